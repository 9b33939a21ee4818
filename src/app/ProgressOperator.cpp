#include "app/ProgressOperator.h"

#include "data/TDataModule1.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace ledrix {

namespace {
// Repainting after every movement would cost more than the reading itself.
constexpr int kRepaintEveryMs = 50;
} // namespace

ProgressOperator::ProgressOperator(TDataModule1& dm, QWidget* window, const QString& title,
                                   Kind kind)
    : dm_(dm), inner_(dm.operatore()), kind_(kind),
      dialog_(std::make_unique<QProgressDialog>(title, QString(), 0, 0, window)) {
    dialog_->setWindowTitle(title);
    dialog_->setCancelButton(nullptr);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
    // At once, not after the dialog's own delay: the command may report before that.
    dialog_->show();
    dm_.setOperatore(*this);
    sinceRepaint_.start();
}

ProgressOperator::~ProgressOperator() {
    dm_.setOperatore(inner_);
    dialog_->close();
}

bool ProgressOperator::askYesNo(const std::string& text) {
    return inner_.askYesNo(text);
}

void ProgressOperator::showMessage(const std::string& text) {
    inner_.showMessage(text);
}

bool ProgressOperator::conflictDialog(
    TMemTable& conflicts, const std::string& cfStandard,
    const std::function<void(bool, const std::string&)>& resolve) {
    return inner_.conflictDialog(conflicts, cfStandard, resolve);
}

void ProgressOperator::incompleteCustomersDialog(TMemTable& customers) {
    inner_.incompleteCustomersDialog(customers);
}

void ProgressOperator::beep(const std::string& reason) {
    inner_.beep(reason);
}

std::optional<std::string> ProgressOperator::inputQuery(const std::string& caption,
                                                        const std::string& prompt,
                                                        const std::string& preset) {
    return inner_.inputQuery(caption, prompt, preset);
}

void ProgressOperator::progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) {
    dialog_->setMaximum(dbCount);
    dialog_->setValue(dbIndex > 0 ? dbIndex - 1 : 0);
    const QString format = kind_ == Kind::Reading
                               ? QStringLiteral("Database %1 di %2: %3\n%4 movimenti elaborati")
                               : QStringLiteral("File %1 di %2: %3\n%4 record esportati");
    // One pass: a "%" in the database's path stays as it is.
    dialog_->setLabelText(format.arg(QString::number(dbIndex), QString::number(dbCount),
                                     QString::fromStdString(dbName), QString::number(rowsDone)));
    inner_.progress(dbIndex, dbCount, dbName, rowsDone);
    if (sinceRepaint_.elapsed() >= kRepaintEveryMs || rowsDone == 0) {
        // The window repaints; input waits until the command is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceRepaint_.restart();
    }
}

} // namespace ledrix
