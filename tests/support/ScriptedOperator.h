#pragma once

#include "platform/Operator.h"
#include "tables/MemTable.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix::test {

// A copy of a working table's rows as they stood at one moment (RecId left out).
struct TableSnapshot {
    std::vector<std::string> fields;
    std::vector<std::vector<Value>> rows;

    int size() const { return static_cast<int>(rows.size()); }
    int fieldIndex(std::string_view name) const; // case-insensitive; throws when absent
    const Value& value(int row, std::string_view field) const;
    // Text of a value as the table would show it: "" for null, decimal for numbers,
    // dd/mm/yyyy for dates, the fixed-point text for amounts.
    std::string text(int row, std::string_view field) const;
    std::vector<std::string> column(std::string_view field) const;
};

TableSnapshot snapshot(const TMemTable& table);

// The operator of the tests: replays queued answers and records every call.
class ScriptedOperator : public Operator {
public:
    enum class Kind {
        YesNo,
        Message,
        Conflict,
        Incomplete,
        Beep,
        Input,
        GoOn,
        AlreadyExported,
        Despite,
        Warning
    };

    struct Call {
        Kind kind;
        std::string text;    // question, message, beep reason, input prompt, cfStandard
        TableSnapshot table; // conflict list or incomplete list as shown
        bool answer = false; // YesNo / GoOn / Despite / Conflict: what was answered
        Lacuna lacuna{};     // Despite: what would be lost
    };

    // What the conflict dialog does before closing: optional cell edits, optional
    // "Risolvi Conflitti" with the check box state and the standard-code box text, then
    // OK or Cancel. Edits run before the completion.
    struct ConflictAnswer {
        bool ok = false;
        std::function<void(TMemTable&)> edit;
        std::optional<std::pair<bool, std::string>> resolve;
    };

    struct Progress {
        int dbIndex, dbCount;
        std::string dbName;
        int rowsDone;
    };

    struct Step {
        std::string name;
        long long done, total;
    };

    void queueYesNo(bool yes) { yesNo_.push_back(yes); }
    void queueGoOn(bool yes) { goOn_.push_back(yes); }
    void queueDespite(bool yes) { despite_.push_back(yes); }
    void queueConflict(ConflictAnswer a) { conflicts_.push_back(std::move(a)); }
    void queueInput(std::optional<std::string> answer) { inputs_.push_back(std::move(answer)); }
    void queueAlreadyExported(bool yes) { alreadyExported_.push_back(yes); }

    // Answers when the queue is empty.
    bool defaultYesNo = true;
    bool defaultGoOn = true;
    bool defaultAlreadyExported = true;
    bool defaultDespite = true;
    bool defaultConflictOk = false;
    std::optional<std::string> defaultInput;

    std::vector<Call> calls;
    // Reports shown (each also a Message call with its title).
    struct Report {
        std::string title, text, folder;
    };
    std::vector<Report> reports;
    std::vector<Progress> progressCalls;
    std::vector<Step> stepCalls;
    // Names of the steps in the order they started (a name repeated only when another step
    // came in between).
    std::vector<std::string> stepNames() const;

    std::vector<const Call*> callsOf(Kind k) const;
    int count(Kind k) const { return static_cast<int>(callsOf(k).size()); }

    bool askYesNo(const std::string& text) override;
    bool confirmGoOn(const std::string& text) override;
    bool goOnDespite(Lacuna lacuna, const std::string& text) override;
    void warning(const std::string& text) override;
    void showMessage(const std::string& text) override;
    bool confirmAlreadyExported(const std::string& text) override;
    void showReport(const std::string& title, const std::string& text,
                    const std::string& folder) override;
    bool
    conflictDialog(TMemTable& conflicts, const std::string& cfStandard,
                   const std::function<void(bool check, const std::string& cf)>& resolve) override;
    void incompleteCustomersDialog(TMemTable& customers) override;
    void beep(const std::string& reason) override;
    std::optional<std::string> inputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& preset) override;
    void progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) override;
    void step(const std::string& name, long long done, long long total) override;

private:
    std::deque<bool> yesNo_;
    std::deque<bool> goOn_;
    std::deque<bool> alreadyExported_;
    std::deque<bool> despite_;
    std::deque<ConflictAnswer> conflicts_;
    std::deque<std::optional<std::string>> inputs_;
};

} // namespace ledrix::test
