/*
 * Answers operator questions from queues filled by the test and records every call in `calls`,
 * with reports, progress and steps kept in lists of their own for later checks. Each question
 * takes the front of its own queue and uses the matching default field when that queue is empty.
 * TableSnapshot copies a TMemTable's fields and rows from index 1 on, so a dialog's table can be
 * checked after the code under test has changed it, and turns values into text for comparisons.
 */
#include "support/ScriptedOperator.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ledrix::test {

namespace {

// Case-insensitive comparison per byte; the unsigned char cast keeps tolower defined for bytes
// above 127.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// `raw` holds four decimals and is rounded to cents: raw 123456 gives (123456 + 50) / 100 = 1235
// cents, "12,35"; raw -50 gives "-0,01"; raw -49 rounds to 0 cents and prints "0,00" without a
// minus.
std::string amountText(Currency c) {
    // Two decimals, "," separator, rounded half away from zero.
    std::int64_t raw = c.raw();
    const bool neg = raw < 0;
    // Negating raw + 1 and adding 1 in unsigned arithmetic gives the magnitude of the most
    // negative int64 without overflow.
    std::uint64_t mag = neg ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : raw;
    std::uint64_t cents = (mag + 50) / 100;
    std::string s = std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") +
                    std::to_string(cents % 100);
    return (neg && cents != 0 ? "-" : "") + s;
}

} // namespace

// The first field whose name matches wins; an unknown name throws Error.
int TableSnapshot::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (sameName(fields[i], name))
            return static_cast<int>(i);
    throw Error("snapshot has no field " + std::string(name));
}

// at() throws std::out_of_range for a row outside the snapshot.
const Value& TableSnapshot::value(int row, std::string_view field) const {
    return rows.at(row).at(fieldIndex(field));
}

std::string TableSnapshot::text(int row, std::string_view field) const {
    const Value& v = value(row, field);
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (const auto* d = std::get_if<TDateTime>(&v))
        return DateToStr(*d);
    if (const auto* c = std::get_if<Currency>(&v))
        return amountText(*c);
    // Any other kind of value gives an empty string.
    return {};
}

std::vector<std::string> TableSnapshot::column(std::string_view field) const {
    std::vector<std::string> out;
    for (int r = 0; r < size(); ++r)
        out.push_back(text(r, field));
    return out;
}

// Field 0 is left out of both the names and the values, so snapshot column i is table field i + 1.
TableSnapshot snapshot(const TMemTable& table) {
    TableSnapshot s;
    const auto& defs = table.fields();
    for (std::size_t f = 1; f < defs.size(); ++f)
        s.fields.push_back(defs[f].name);
    for (int r = 0; r < table.RecordCount(); ++r) {
        std::vector<Value> row;
        for (int f = 1; f < table.fieldCount(); ++f)
            row.push_back(table.valueAt(r, f));
        s.rows.push_back(std::move(row));
    }
    return s;
}

std::vector<const ScriptedOperator::Call*> ScriptedOperator::callsOf(Kind k) const {
    std::vector<const Call*> out;
    for (const auto& c : calls)
        if (c.kind == k)
            out.push_back(&c);
    return out;
}

// Queued answers are used in order; once the queue is empty every further call gets defaultYesNo.
bool ScriptedOperator::askYesNo(const std::string& text) {
    bool answer = defaultYesNo;
    if (!yesNo_.empty()) {
        answer = yesNo_.front();
        yesNo_.pop_front();
    }
    calls.push_back({Kind::YesNo, text, {}, answer});
    return answer;
}

bool ScriptedOperator::confirmGoOn(const std::string& text) {
    bool answer = defaultGoOn;
    if (!goOn_.empty()) {
        answer = goOn_.front();
        goOn_.pop_front();
    }
    calls.push_back({Kind::GoOn, text, {}, answer});
    return answer;
}

bool ScriptedOperator::goOnDespite(Lacuna lacuna, const std::string& text) {
    bool answer = defaultDespite;
    if (!despite_.empty()) {
        answer = despite_.front();
        despite_.pop_front();
    }
    Call call{Kind::Despite, text, {}, answer};
    call.lacuna = lacuna;
    calls.push_back(std::move(call));
    return answer;
}

void ScriptedOperator::warning(const std::string& text) {
    calls.push_back({Kind::Warning, text, {}, false});
}

void ScriptedOperator::showMessage(const std::string& text) {
    calls.push_back({Kind::Message, text, {}, false});
}

bool ScriptedOperator::confirmAlreadyExported(const std::string& text) {
    bool answer = defaultAlreadyExported;
    if (!alreadyExported_.empty()) {
        answer = alreadyExported_.front();
        alreadyExported_.pop_front();
    }
    calls.push_back({Kind::AlreadyExported, text, {}, answer});
    return answer;
}

void ScriptedOperator::showReport(const std::string& title, const std::string& text,
                                  const std::string& folder) {
    // A report is recorded both as a Message call carrying its title and in full in `reports`.
    calls.push_back({Kind::Message, title, {}, false});
    reports.push_back({title, text, folder});
}

bool ScriptedOperator::conflictDialog(
    TMemTable& conflicts, const std::string& cfStandard,
    const std::function<void(bool check, const std::string& cf)>& resolve) {
    // The snapshot is taken before any scripted edit, so the call shows the table as the dialog
    // received it.
    Call call{Kind::Conflict, cfStandard, snapshot(conflicts), defaultConflictOk};
    if (!conflicts_.empty()) {
        ConflictAnswer a = std::move(conflicts_.front());
        conflicts_.pop_front();
        // `edit` may change the real table and `resolve` calls the code's callback with the queued
        // (check, cf) pair, both before the answer is returned.
        if (a.edit)
            a.edit(conflicts);
        if (a.resolve)
            resolve(a.resolve->first, a.resolve->second);
        call.answer = a.ok;
    }
    calls.push_back(std::move(call));
    return calls.back().answer;
}

void ScriptedOperator::incompleteCustomersDialog(TMemTable& customers) {
    calls.push_back({Kind::Incomplete, {}, snapshot(customers), false});
}

void ScriptedOperator::beep(const std::string& reason) {
    calls.push_back({Kind::Beep, reason, {}, false});
}

std::optional<std::string> ScriptedOperator::inputQuery(const std::string& caption,
                                                        const std::string& prompt,
                                                        const std::string& preset) {
    std::optional<std::string> answer = defaultInput;
    if (!inputs_.empty()) {
        answer = inputs_.front();
        inputs_.pop_front();
    }
    // The three texts are joined with "|", and the recorded answer says only whether a value was
    // returned.
    calls.push_back({Kind::Input, caption + "|" + prompt + "|" + preset, {}, answer.has_value()});
    return answer;
}

void ScriptedOperator::progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) {
    progressCalls.push_back({dbIndex, dbCount, dbName, rowsDone});
}

void ScriptedOperator::step(const std::string& name, long long done, long long total) {
    stepCalls.push_back({name, done, total});
}

// Consecutive repeats collapse: steps A, A, B, A give A, B, A.
std::vector<std::string> ScriptedOperator::stepNames() const {
    std::vector<std::string> names;
    for (const Step& s : stepCalls)
        if (names.empty() || names.back() != s.name)
            names.push_back(s.name);
    return names;
}

} // namespace ledrix::test
