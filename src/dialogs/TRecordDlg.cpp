/*
 * Builds the "Gestione Record" dialog, with a name and a value field and OK/Annulla buttons, and
 * on OK writes "name=value" into the list it was given. done sends an accepted close through
 * FormCloseQuery before QDialog::done, so the list changes only on OK and Annulla leaves it as it
 * was. ListBox and TipoAzione must be set before the dialog closes; with no ListBox, OK changes
 * nothing.
 */
#include "dialogs/TRecordDlg.h"

#include "widgets/Placement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace ledrix {

// Takes the row of the first item that selectedItems returns, so with several lines selected only
// that one counts.
int selectedLine(const QListWidget* list) {
    const QList<QListWidgetItem*> sel = list->selectedItems();
    return sel.isEmpty() ? -1 : list->row(sel.first());
}

TRecordDlg::TRecordDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RecordDlg"));
    setWindowTitle(QStringLiteral("Gestione Record"));
    LabelName = new QLabel(this);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    LabelValue = new QLabel(this);
    LabelValue->setObjectName(QStringLiteral("LabelValue"));
    EditValue = new QLineEdit(this);
    EditValue->setObjectName(QStringLiteral("EditValue"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annulla"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelName, 0, 0);
    grid->addWidget(EditName, 0, 1);
    grid->addWidget(LabelValue, 1, 0);
    grid->addWidget(EditValue, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setFixedSize(320, 110);
}

void TRecordDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; centring only on the dialog's own show keeps it from jumping back to the centre.
    if (!e->spontaneous())
        centreOnMainWindow(*this);
}

void TRecordDlg::done(int result) {
    // The list is updated before QDialog::done closes the dialog, and only for Accepted.
    if (result == QDialog::Accepted)
        FormCloseQuery();
    QDialog::done(result);
}

void TRecordDlg::FormCloseQuery() {
    if (!ListBox)
        return;
    // For example, name "Bonifico" and value "12" give "Bonifico=12"; an '=' typed in either field
    // is kept as it is.
    const QString line = EditName->text() + QLatin1Char('=') + EditValue->text();
    // Any other TipoAzione, such as "E" or an empty one, writes nothing.
    if (TipoAzione == QLatin1String("A")) {
        ListBox->addItem(line);
    } else if (TipoAzione == QLatin1String("M")) {
        // Under "M" with no line selected, the edited line is dropped and the list stays as it
        // was.
        const int row = selectedLine(ListBox);
        if (row >= 0)
            ListBox->item(row)->setText(line);
    }
}

} // namespace ledrix
