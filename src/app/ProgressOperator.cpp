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

bool ProgressOperator::confirmGoOn(const std::string& text) {
    return inner_.confirmGoOn(text);
}

bool ProgressOperator::goOnDespite(Lacuna lacuna, const std::string& text) {
    return inner_.goOnDespite(lacuna, text);
}

void ProgressOperator::warning(const std::string& text) {
    inner_.warning(text);
}

void ProgressOperator::showMessage(const std::string& text) {
    inner_.showMessage(text);
}

bool ProgressOperator::confirmAlreadyExported(const std::string& text) {
    return inner_.confirmAlreadyExported(text);
}

void ProgressOperator::showReport(const std::string& title, const std::string& text,
                                  const std::string& folder) {
    inner_.showReport(title, text, folder);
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
    const QString heading = kind_ == Kind::Reading ? QStringLiteral("Database %1 di %2: %3")
                                                   : QStringLiteral("File %1 di %2: %3");
    const QString count = kind_ == Kind::Reading ? QStringLiteral("%1 movimenti elaborati")
                                                 : QStringLiteral("%1 record esportati");
    // One pass: a "%" in the database's path stays as it is.
    heading_ = heading.arg(QString::number(dbIndex), QString::number(dbCount),
                           QString::fromStdString(dbName));
    dialog_->setLabelText(heading_ + "\n" + count.arg(rowsDone));
    inner_.progress(dbIndex, dbCount, dbName, rowsDone);
    repaint(rowsDone == 0);
}

void ProgressOperator::step(const std::string& name, long long done, long long total) {
    QString line = QString::fromStdString(name);
    if (total > 0)
        line += QStringLiteral(": %1 di %2").arg(done).arg(total);
    else if (done > 0)
        line += QStringLiteral(": %1").arg(done);
    dialog_->setLabelText(heading_.isEmpty() ? line : heading_ + "\n" + line);
    inner_.step(name, done, total);
    repaint(done == 0);
}

void ProgressOperator::repaint(bool now) {
    if (now || sinceRepaint_.elapsed() >= kRepaintEveryMs) {
        // The window repaints; input waits until the command is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceRepaint_.restart();
    }
}

} // namespace ledrix
