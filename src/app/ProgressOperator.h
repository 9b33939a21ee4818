#pragma once

#include "platform/Operator.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace ledrix {

class TDataModule1;

// Stands in front of the data module's operator while a window command runs: shows which
// database is being read (or which file written) and how many movements are done, and hands
// every question on to the operator behind it. Installed for one command and removed when it
// goes.
class ProgressOperator : public Operator {
public:
    enum class Kind { Reading, Writing };
    ProgressOperator(TDataModule1& dm, QWidget* window, const QString& title,
                     Kind kind = Kind::Reading);
    ~ProgressOperator() override;
    ProgressOperator(const ProgressOperator&) = delete;
    ProgressOperator& operator=(const ProgressOperator&) = delete;

    QProgressDialog* dialog() const { return dialog_.get(); }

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
    // Under the database (or file) line: the step that runs and how far it is.
    void step(const std::string& name, long long done, long long total) override;

private:
    void repaint(bool now);

    TDataModule1& dm_;
    Operator& inner_;
    Kind kind_;
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sinceRepaint_;
    QString heading_; // the database or file line of the last progress report
};

} // namespace ledrix
