#pragma once

#include "platform/Errors.h"
#include "platform/Operator.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace ledrix {

class TDataModule1;

// A command stopped at the operator's request; what() says what the tables hold now.
class ComandoInterrotto : public Error {
public:
    using Error::Error;
};

// The progress box of a window command. Not modal, so that the main window still hears its
// close button (the window's controls are disabled meanwhile); closing the box or Esc asks
// to stop instead of hiding it.
class ProgressBox : public QProgressDialog {
    Q_OBJECT
public:
    ProgressBox(const QString& title, QWidget* window);

signals:
    void stopRequested();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

// Stands in front of the data module's operator while a window command runs: shows which
// database is being read (or which file written), how many movements are done and, where a
// total is known, how far the bar has come; hands every question on to the operator behind
// it. Installed for one command and removed when it goes.
class ProgressOperator : public Operator {
public:
    enum class Kind { Reading, Writing };
    ProgressOperator(TDataModule1& dm, QWidget* window, const QString& title,
                     Kind kind = Kind::Reading);
    ~ProgressOperator() override;
    ProgressOperator(const ProgressOperator&) = delete;
    ProgressOperator& operator=(const ProgressOperator&) = delete;

    QProgressDialog* dialog() const { return dialog_.get(); }

    // `wanted` is asked after the window has taken its events; when it says so the command
    // stops with ComandoInterrotto(`why`). `onBoxClosed` runs when the operator closes the box.
    void setInterruption(std::function<bool()> wanted, std::function<void()> onBoxClosed,
                         std::string why);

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

    // The bar's steps for one database or file.
    static constexpr int kStepsPerPart = 1000;

private:
    void repaint(bool now);
    void setLabel(const QString& text);

    TDataModule1& dm_;
    Operator& inner_;
    Kind kind_;
    std::unique_ptr<ProgressBox> dialog_;
    QElapsedTimer sinceRepaint_;
    QString heading_; // the database or file line of the last progress report
    int part_ = 0;    // 0-based database or file being done
    std::function<bool()> stopWanted_;
    std::string stopWhy_;
};

} // namespace ledrix
