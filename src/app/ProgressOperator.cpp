#include "app/ProgressOperator.h"

#include "data/TDataModule1.h"
#include "widgets/Placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>

#include <algorithm>

namespace ledrix {

namespace {
// Repainting after every movement would cost more than the reading itself.
constexpr int kRepaintEveryMs = 50;
// A database path longer than this many pixels loses its middle in the box.
constexpr int kWidestName = 420;
} // namespace

ProgressBox::ProgressBox(const QString& title, QWidget* window)
    : QProgressDialog(title, QString(), 0, 0, window) {
    setObjectName(QStringLiteral("Avanzamento"));
    setWindowTitle(title);
    setCancelButton(nullptr);
    setWindowModality(Qt::NonModal);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setValue(0);
}

void ProgressBox::reject() {
    emit stopRequested();
}

void ProgressBox::closeEvent(QCloseEvent* e) {
    e->ignore();
    emit stopRequested();
}

void ProgressBox::showEvent(QShowEvent* e) {
    QProgressDialog::showEvent(e);
    centreOnMainWindow(*this);
}

ProgressOperator::ProgressOperator(TDataModule1& dm, QWidget* window, const QString& title,
                                   Kind kind)
    : dm_(dm), inner_(dm.operatore()), kind_(kind),
      dialog_(std::make_unique<ProgressBox>(title, window)) {
    // At once, not after the dialog's own delay: the command may report before that.
    dialog_->show();
    dm_.setOperatore(*this);
    sinceRepaint_.start();
}

ProgressOperator::~ProgressOperator() {
    dm_.setOperatore(inner_);
    const bool hadFocus = QApplication::activeWindow() == dialog_.get();
    dialog_->hide();
    // The keyboard goes back to the window the command ran in.
    if (QWidget* window = dialog_->parentWidget(); window && hadFocus)
        window->activateWindow();
}

void ProgressOperator::setInterruption(std::function<bool()> wanted,
                                       std::function<void()> onBoxClosed, std::string why) {
    stopWanted_ = std::move(wanted);
    stopWhy_ = std::move(why);
    QObject::connect(dialog_.get(), &ProgressBox::stopRequested, dialog_.get(),
                     std::move(onBoxClosed));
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
    // Each database (or file) is an equal part of the bar; a step with a total moves it
    // inside its part.
    part_ = std::max(0, dbIndex - 1);
    dialog_->setMaximum(std::max(1, dbCount) * kStepsPerPart);
    dialog_->setValue(std::min(dialog_->maximum(), part_ * kStepsPerPart));
    const QString heading = kind_ == Kind::Reading ? QStringLiteral("Database %1 di %2: %3")
                                                   : QStringLiteral("File %1 di %2: %3");
    const QString count = kind_ == Kind::Reading ? QStringLiteral("%1 movimenti elaborati")
                                                 : QStringLiteral("%1 record esportati");
    const QString name = dialog_->fontMetrics().elidedText(QString::fromStdString(dbName),
                                                           Qt::ElideMiddle, kWidestName);
    // One pass: a "%" in the database's path stays as it is.
    heading_ = heading.arg(QString::number(dbIndex), QString::number(dbCount), name);
    setLabel(heading_ + "\n" + count.arg(rowsDone));
    inner_.progress(dbIndex, dbCount, dbName, rowsDone);
    repaint(rowsDone == 0);
}

void ProgressOperator::step(const std::string& name, long long done, long long total) {
    QString line = QString::fromStdString(name);
    if (total > 0) {
        line += QStringLiteral(": %1 di %2").arg(done).arg(total);
        const long long inside = std::clamp(done, 0LL, total) * kStepsPerPart / total;
        dialog_->setValue(std::min<long long>(dialog_->maximum(), part_ * kStepsPerPart + inside));
    } else if (done > 0) {
        line += QStringLiteral(": %1").arg(done);
    }
    setLabel(heading_.isEmpty() ? line : heading_ + "\n" + line);
    inner_.step(name, done, total);
    repaint(done == 0);
}

void ProgressOperator::setLabel(const QString& text) {
    const QSize before = dialog_->size();
    dialog_->setLabelText(text);
    // A box that grew with its text stays in the middle of the window.
    if (dialog_->size() != before && dialog_->isVisible())
        centreOnMainWindow(*dialog_);
}

void ProgressOperator::repaint(bool now) {
    if (now || sinceRepaint_.elapsed() >= kRepaintEveryMs) {
        // The window repaints and hears its close button; its controls are disabled while
        // the command runs, so no click reaches them.
        QCoreApplication::processEvents();
        sinceRepaint_.restart();
    }
    if (stopWanted_ && stopWanted_())
        throw ComandoInterrotto(stopWhy_);
}

} // namespace ledrix
