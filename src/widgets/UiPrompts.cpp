/*
 * Builds the program's single set of prompt function objects and fills each slot with a real Qt
 * dialog: message boxes through MessageBox, and file or folder pickers through QFileDialog centred
 * over their main window before they run modally. uiPrompts hands out one function-local static
 * that tests overwrite slot by slot. resetUiPrompts rebuilds that static from makeDefaults. The
 * default* functions stay callable by code that replaces only some of the slots.
 */
#include "widgets/UiPrompts.h"

#include "widgets/MessageBox.h"
#include "widgets/Placement.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

namespace ledrix {

namespace {

UiPrompts makeDefaults() {
    UiPrompts p;
    p.confirm = defaultConfirm;
    p.showWarning = defaultShowWarning;
    p.showError = defaultShowError;
    p.saveFileName = [](QWidget* parent, const QString& filter, const QString& suffix) {
        QFileDialog dlg(parent);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setNameFilter(filter);
        dlg.setDefaultSuffix(suffix);
        // Registered before exec, because exec is what shows the dialog.
        centreWhenShown(dlg);
        // A rejected dialog and an accepted one with no selection both return an empty string, the
        // value callers treat as cancel.
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    };
    p.openFileName = [](QWidget* parent, const QString& filter) {
        QFileDialog dlg(parent);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setNameFilter(filter);
        centreWhenShown(dlg);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    };
    p.existingDirectory = [](QWidget* parent, const QString& start) {
        QFileDialog dlg(parent);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        dlg.setDirectory(start);
        centreWhenShown(dlg);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first()
                   : QString();
    };
    return p;
}

} // namespace

UiPrompts& uiPrompts() {
    // Built on the first call, so the defaults exist before any test replaces a slot.
    static UiPrompts prompts = makeDefaults();
    return prompts;
}

void resetUiPrompts() {
    // Assigning a whole new set drops every replaced slot, including any that captured test state.
    uiPrompts() = makeDefaults();
}

bool defaultConfirm(QWidget* parent, const QString& text, DefaultAnswer byDefault) {
    MessageBox box(QMessageBox::Question, QStringLiteral("Conferma"), text, QMessageBox::NoButton,
                   parent);
    box.setObjectName(QStringLiteral("Conferma"));
    // The operator sees Italian whatever translation is installed.
    QPushButton* yes = box.addButton(QStringLiteral("&Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    // Enter presses No unless the caller asks for Yes, which guards questions that lose data.
    box.setDefaultButton(byDefault == DefaultAnswer::Yes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // Any other outcome, the No button or Escape through the escape button, reads as No.
    return box.clickedButton() == yes;
}

void defaultShowWarning(QWidget* parent, const QString& text) {
    MessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                   parent);
    box.exec();
}

void defaultShowError(QWidget* parent, const QString& text) {
    MessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                   parent);
    box.exec();
}

} // namespace ledrix
