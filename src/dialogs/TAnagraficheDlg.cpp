/*
 * Shows a read-only grid over a caller's in-memory table of customers with incomplete master data.
 * A label under it counts the rows and follows the grid model's resets, inserts and removals. A
 * button writes the table to a text file chosen by the operator. The window size lives in a
 * function-local ListDialogSize shared by every instance in the process. It is applied when the
 * program shows the dialog and recorded whenever the dialog closes through done.
 */
#include "dialogs/TAnagraficheDlg.h"

#include "tables/MemTable.h"
#include "widgets/GridView.h"
#include "widgets/ListDialogSize.h"
#include "widgets/ReviewGrid.h"
#include "widgets/UiPrompts.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace ledrix {

namespace {

// The static is built on first call and lasts for the process, so each dialog opened later starts
// from the size the previous one recorded.
ListDialogSize& sessionSize() {
    // The dialog's designed client area is the least it opens at.
    static ListDialogSize size(QSize(653, 411));
    return size;
}

} // namespace

void TAnagraficheDlg::forgetSessionSize() {
    sessionSize().forget();
}

// Only a pointer to the table is kept, so the table must outlive the dialog.
TAnagraficheDlg::TAnagraficheDlg(TMemTable& list, QWidget* parent) : QDialog(parent), list_(&list) {
    setObjectName(QStringLiteral("AnagraficheDlg"));
    setWindowTitle(QStringLiteral("Anagrafiche incomplete"));

    ViewDef def;
    def.caption = "Anagrafiche incomplete";
    def.table = &list;
    def.readOnly = true;
    def.columns = {{"Cognome", "Cognome"},     {"Nome", "Nome"}, {"cf", "c.f."},
                   {"indirizzo", "Indirizzo"}, {"cap", "Cap"},   {"citta", "Città"},
                   {"provincia", "Pr."}};
    auto* grid = new ReviewGrid(this);
    view_ = grid->addView(def);

    ButtonSalva = new QPushButton(QStringLiteral("Salva Su File"), this);
    ButtonSalva->setObjectName(QStringLiteral("ButtonSalva"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    LabelConteggio = new QLabel(this);
    LabelConteggio->setObjectName(QStringLiteral("LabelConteggio"));
    connect(ButtonSalva, &QPushButton::clicked, this, [this] { SalvaSuFileClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // The grid is read only, so only changes in the number of rows need a new count; dataChanged
    // is not connected.
    QAbstractItemModel* m = view_->tableView()->model();
    const auto count = [this] { showCount(); };
    connect(m, &QAbstractItemModel::modelReset, this, count);
    connect(m, &QAbstractItemModel::rowsInserted, this, count);
    connect(m, &QAbstractItemModel::rowsRemoved, this, count);
    // Sets the label once now, because no model signal has fired yet.
    showCount();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonSalva);
    bottom->addSpacing(8);
    bottom->addWidget(LabelConteggio, 1);
    bottom->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);

    setSizeGripEnabled(true);
    resize(653, 411);
    view_->fitColumns();
}

void TAnagraficheDlg::showCount() {
    // An inactive table counts as zero rows, and RecordCount is not asked.
    const int n = list_->Active() ? list_->RecordCount() : 0;
    LabelConteggio->setText(n == 1 ? QStringLiteral("1 anagrafica incompleta")
                                   : QStringLiteral("%1 anagrafiche incomplete").arg(n));
}

void TAnagraficheDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Only a show asked for by the program applies the stored size.
    if (!e->spontaneous())
        sessionSize().open(*this, *view_);
}

void TAnagraficheDlg::done(int result) {
    // OK and closing the window both pass through done, so the size is recorded however the dialog
    // ends.
    sessionSize().close(*this);
    QDialog::done(result);
}

void TAnagraficheDlg::SalvaSuFileClick() {
    try {
        const QString file = uiPrompts().saveFileName(this, QStringLiteral("txt (*.txt)"), "txt");
        // An empty name means the operator cancelled the prompt, and nothing is written.
        if (!file.isEmpty())
            list_->SaveToTextFile(file.toStdString());
    } catch (const std::exception& e) {
        uiPrompts().showError(this, QString::fromStdString(e.what()));
    }
}

} // namespace ledrix
