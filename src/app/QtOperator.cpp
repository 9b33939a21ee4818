#include "app/QtOperator.h"

#include "dialogs/TAnagraficheDlg.h"
#include "dialogs/TCodFiscDlg.h"
#include "dialogs/TRiepilogoDlg.h"
#include "widgets/MessageBox.h"
#include "widgets/Placement.h"
#include "widgets/UiPrompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ledrix {

QWidget* QtOperator::parentWidget() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parent_ ? parent_ : QApplication::activeWindow();
}

bool QtOperator::askYesNo(const std::string& text) {
    // Whether to read a database whose receipts lack an invoice number: "No" would leave the
    // whole database out of the run, so Enter reads it as it always did.
    return uiPrompts().confirm(parentWidget(), QString::fromStdString(text), DefaultAnswer::Yes);
}

bool QtOperator::confirmGoOn(const std::string& text) {
    // Yes merges movements into one customer or replaces files: never by a stray Enter.
    return uiPrompts().confirm(parentWidget(), QString::fromStdString(text), DefaultAnswer::No);
}

bool QtOperator::goOnDespite(Lacuna, const std::string& text) {
    // Yes would export a set that lacks movements or posts them without an account.
    return uiPrompts().confirm(parentWidget(), QString::fromStdString(text), DefaultAnswer::No);
}

void QtOperator::warning(const std::string& text) {
    uiPrompts().showWarning(parentWidget(), QString::fromStdString(text));
}

void QtOperator::showMessage(const std::string& text) {
    MessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                   QString::fromStdString(text), QMessageBox::Ok, parentWidget());
    box.exec();
}

bool QtOperator::confirmAlreadyExported(const std::string& text) {
    MessageBox box(QMessageBox::Warning, QStringLiteral("Periodo già esportato"),
                   QString::fromStdString(text), QMessageBox::NoButton, parentWidget());
    QPushButton* yes = box.addButton(QStringLiteral("&Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void QtOperator::showReport(const std::string& title, const std::string& text,
                            const std::string& folder) {
    if (text.empty()) {
        showMessage(title);
        return;
    }
    TRiepilogoDlg dlg(QString::fromStdString(title), QString::fromStdString(text),
                      QString::fromStdString(folder), parentWidget());
    dlg.exec();
}

bool QtOperator::conflictDialog(TMemTable& conflicts, const std::string& cfStandard,
                                const std::function<void(bool, const std::string&)>& resolve) {
    TCodFiscDlg dlg(conflicts, parentWidget());
    dlg.setCFStandard(cfStandard);
    dlg.setResolver(resolve);
    return dlg.exec() == QDialog::Accepted;
}

void QtOperator::incompleteCustomersDialog(TMemTable& customers) {
    TAnagraficheDlg dlg(customers, parentWidget());
    dlg.exec();
}

void QtOperator::beep(const std::string&) {
    QApplication::beep();
}

std::optional<std::string> QtOperator::inputQuery(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& preset) {
    QInputDialog dlg(parentWidget());
    dlg.setObjectName(QStringLiteral("InputQuery"));
    dlg.setWindowTitle(QString::fromStdString(caption));
    dlg.setLabelText(QString::fromStdString(prompt));
    dlg.setTextValue(QString::fromStdString(preset));
    // Italian whether or not Qt's translation is installed.
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Annulla"));
    centreWhenShown(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue().toStdString();
}

void QtOperator::progress(int, int, const std::string&, int) {
    // The window's commands put a ProgressOperator in front of this one, which shows it.
}

void QtOperator::step(const std::string&, long long, long long) {
    // Shown by the ProgressOperator as well.
}

} // namespace ledrix
