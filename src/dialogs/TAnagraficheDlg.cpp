#include "dialogs/TAnagraficheDlg.h"

#include "data/MemTable.h"
#include "widgets/GridView.h"
#include "widgets/Placement.h"
#include "widgets/ReviewGrid.h"
#include "widgets/UiPrompts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ledrix {

TAnagraficheDlg::TAnagraficheDlg(TMemTable& list, QWidget* parent) : QDialog(parent), list_(&list) {
    setObjectName(QStringLiteral("AnagraficheDlg"));
    setWindowTitle(QStringLiteral("Anagrafiche incomplete"));

    ViewDef def;
    def.caption = windowTitle();
    def.table = &list;
    def.readOnly = true;
    const auto c = [](const char* f, const char* caption) {
        return ColumnDef{f, QString::fromUtf8(caption), 0, true};
    };
    def.columns = {c("Cognome", "Cognome"),     c("Nome", "Nome"), c("cf", "c.f."),
                   c("indirizzo", "Indirizzo"), c("cap", "Cap"),   c("citta", "Città"),
                   c("provincia", "Pr.")};
    auto* grid = new ReviewGrid(this);
    view_ = grid->addView(def);

    ButtonSalva = new QPushButton(QStringLiteral("Salva Su File"), this);
    ButtonSalva->setObjectName(QStringLiteral("ButtonSalva"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(ButtonSalva, &QPushButton::clicked, this, [this] { SalvaSuFileClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonSalva);
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);

    setSizeGripEnabled(true);
    resize(653, 411);
    view_->fitColumns();
}

void TAnagraficheDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(*this);
}

void TAnagraficheDlg::SalvaSuFileClick() {
    try {
        const QString file = uiPrompts().saveFileName(this, QStringLiteral("txt (*.txt)"), "txt");
        if (!file.isEmpty())
            list_->SaveToTextFile(file.toStdString());
    } catch (const std::exception& e) {
        uiPrompts().showError(this, QString::fromStdString(e.what()));
    }
}

} // namespace ledrix
