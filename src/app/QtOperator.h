#pragma once

#include "platform/Operator.h"

class QWidget;

namespace ledrix {

// The window's answers to the operations' questions: modal Qt dialogs.
class QtOperator : public Operator {
public:
    // `parent`: the window the dialogs belong to (may be null, then the active window).
    explicit QtOperator(QWidget* parent = nullptr) : parent_(parent) {}
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    bool askYesNo(const std::string& text) override;
    bool confirmGoOn(const std::string& text) override;
    bool goOnDespite(Lacuna lacuna, const std::string& text) override;
    void warning(const std::string& text) override;
    void showMessage(const std::string& text) override;
    // Yes and No, "No" the default: importing the same days again posts them twice.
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
    // Nothing: the progress dialog belongs to the window command that runs
    // (ProgressOperator).
    void progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) override;
    void step(const std::string& name, long long done, long long total) override;

private:
    QWidget* parentWidget() const;
    QWidget* parent_;
};

} // namespace ledrix
