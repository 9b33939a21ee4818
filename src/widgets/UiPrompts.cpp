#include "widgets/UiPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ledrix {

namespace {

UiPrompts makeDefaults() {
    UiPrompts p;
    p.confirm = defaultConfirm;
    p.confirmNo = defaultConfirmNo;
    p.showWarning = defaultShowWarning;
    p.showError = defaultShowError;
    p.saveFileName = [](QWidget* parent, const QString& filter, const QString& suffix) {
        QFileDialog dlg(parent);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setNameFilter(filter);
        dlg.setDefaultSuffix(suffix);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    };
    p.openFileName = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    p.existingDirectory = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QString(), start);
    };
    return p;
}

} // namespace

UiPrompts& uiPrompts() {
    static UiPrompts prompts = makeDefaults();
    return prompts;
}

void resetUiPrompts() {
    uiPrompts() = makeDefaults();
}

namespace {

bool chiedi(QWidget* parent, const QString& text, bool siPredefinito) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Conferma"), text, QMessageBox::NoButton,
                    parent);
    // The operator sees Italian whatever translation is installed.
    QPushButton* yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(siPredefinito ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

bool defaultConfirm(QWidget* parent, const QString& text) {
    return chiedi(parent, text, true);
}

bool defaultConfirmNo(QWidget* parent, const QString& text) {
    return chiedi(parent, text, false);
}

void defaultShowWarning(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void defaultShowError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

} // namespace ledrix
