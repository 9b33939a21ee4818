#include "dialogs/TCodFiscDlg.h"

#include "fiscal/ListaTesto.h"
#include "tables/MemTable.h"
#include "widgets/GridView.h"
#include "widgets/ListDialogSize.h"
#include "widgets/ReviewGrid.h"
#include "widgets/UiPrompts.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace ledrix {

namespace {

// Every column keeps its field in the definition; shown = false hides it from the grid without
// removing it. The last four have no caption.
ViewDef conflictView(TMemTable& list) {
    const auto c = [](const char* f, const char* caption, bool shown = true) {
        return TabColumn{f, caption, 0, shown};
    };
    ViewDef v;
    v.caption = "Controllo Codice Fiscale";
    v.table = &list;
    v.columns = {c("COG_AN", "Cognome AN"),
                 c("NOM_AN", "Nome AN"),
                 c("COGNOME", "Cognome"),
                 c("NOME", "Nome"),
                 c("CF", "CF"),
                 c("CF_AN", "CF Anagrafica"),
                 c("CODICE_CLIENTE", "Cod. Cliente"),
                 c("NUMERO_CARTELLA", "Num. Cartella", false),
                 c("AUTOID", "AutoId", false),
                 c("TIPO", "Tipo", false),
                 c("CODCLI", "CodCli"),
                 c("NUMERO", "Numero"),
                 c("DATA", "Data"),
                 c("IMPORTO", "Importo", false),
                 c("CITTA", "", false),
                 c("INDIRIZZO", "", false),
                 c("CAP", "", false),
                 c("PRVINCIA", "", false)};
    return v;
}

// The static lasts for the process, so every instance shares the size recorded by the last one
// closed.
ListDialogSize& sessionSize() {
    // The dialog's designed client area is the least it opens at.
    static ListDialogSize size(QSize(727, 312));
    return size;
}

// An empty string, a zero integer or a null monostate counts as missing. Any other alternative of
// Value counts as present.
bool missing(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v))
        return s->empty();
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i == 0;
    return std::holds_alternative<std::monostate>(v);
}

} // namespace

void TCodFiscDlg::forgetSessionSize() {
    sessionSize().forget();
}

TCodFiscDlg::TCodFiscDlg(TMemTable& list, QWidget* parent) : QDialog(parent), list_(&list) {
    setObjectName(QStringLiteral("CodFiscDlg"));
    setWindowTitle(QStringLiteral("Controllo Codice Fiscale"));

    grid_ = new ReviewGrid(this);
    view_ = grid_->addView(conflictView(list));
    connect(grid_, &ReviewGrid::errorRaised, this,
            [this](const QString& m) { uiPrompts().showError(this, m); });
    // Rows still without a fiscal code or a customer code stand out.
    view_->setRowAttention([this](int row) { return incomplete(row); });

    ButtonE = new QPushButton(QStringLiteral("E"), this);
    ButtonE->setObjectName(QStringLiteral("ButtonE"));
    ButtonE->setToolTip(QStringLiteral("Esporta la lista su file esterno"));
    ButtonE->setFixedWidth(25);
    ButtonI = new QPushButton(QStringLiteral("I"), this);
    ButtonI->setObjectName(QStringLiteral("ButtonI"));
    ButtonI->setToolTip(QStringLiteral("Importa la lista da file esterno"));
    ButtonI->setFixedWidth(25);
    ButtonI->hide(); // stands in the dialog, nothing shows it

    CheckBoxCFStandard = new QCheckBox(QStringLiteral("Usa CF Standard per campi mancanti"), this);
    CheckBoxCFStandard->setObjectName(QStringLiteral("CheckBoxCFStandard"));
    EditCFStandard = new QLineEdit(this);
    EditCFStandard->setObjectName(QStringLiteral("EditCFStandard"));
    EditCFStandard->setFixedWidth(130);
    // The edit box follows the check box: unticking it disables the standard code.
    connect(CheckBoxCFStandard, &QCheckBox::toggled, EditCFStandard, &QWidget::setEnabled);
    // A check box starts unticked, so ticking it here fires toggled and enables the box. The
    // setEnabled call that follows gives the same result even without the signal.
    CheckBoxCFStandard->setChecked(true);
    EditCFStandard->setEnabled(true);

    ButtonRisolvi = new QPushButton(QStringLiteral("Risolvi Conflitti"), this);
    ButtonRisolvi->setObjectName(QStringLiteral("ButtonRisolvi"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annulla"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    connect(ButtonE, &QPushButton::clicked, this, [this] { EsportaClick(); });
    connect(ButtonI, &QPushButton::clicked, this, [this] { ImportaClick(); });
    connect(ButtonRisolvi, &QPushButton::clicked, this, [this] { RisolviConflittiClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    LabelConteggio = new QLabel(this);
    LabelConteggio->setObjectName(QStringLiteral("LabelConteggio"));
    QAbstractItemModel* m = view_->tableView()->model();
    const auto counts = [this] { showCounts(); };
    connect(m, &QAbstractItemModel::modelReset, this, counts);
    connect(m, &QAbstractItemModel::rowsInserted, this, counts);
    connect(m, &QAbstractItemModel::rowsRemoved, this, counts);
    // Unlike the list of customers, dataChanged is connected too. Editing a cell can fill or clear
    // a link field and so change the number of incomplete rows.
    connect(m, &QAbstractItemModel::dataChanged, this, counts);
    // Sets the label once now, before any model signal.
    showCounts();

    // Two rows of controls under the grid, so that the dialog fits a small screen: the
    // completion on the first, the counter and the closing buttons on the second.
    auto* tools = new QHBoxLayout;
    tools->addWidget(ButtonE);
    tools->addWidget(ButtonI);
    tools->addSpacing(8);
    tools->addWidget(CheckBoxCFStandard);
    tools->addWidget(EditCFStandard);
    tools->addWidget(ButtonRisolvi);
    tools->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelConteggio, 1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(grid_, 1);
    layout->addLayout(tools);
    layout->addLayout(bottom);

    // Resizable, the grid growing with it: long names and codes can be read whole.
    setSizeGripEnabled(true);
    // The minimum is at least 480x240, and larger if the layout needs more, so the two rows of
    // controls are never squeezed.
    setMinimumSize(layout->minimumSize().expandedTo(QSize(480, 240)));
    resize(727, 312);
    view_->fitColumns();
}

void TCodFiscDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous())
        sessionSize().open(*this, *view_);
}

bool TCodFiscDlg::incomplete(int row) const {
    // The three link fields are looked up by name on every call. A row is incomplete as soon as
    // one of them is missing; for example, CF filled and CF_AN filled but CODCLI equal to 0.
    static const char* const kLink[] = {"CF", "CF_AN", "CODCLI"};
    for (const char* f : kLink)
        if (missing(list_->valueAt(row, list_->fieldIndex(f))))
            return true;
    return false;
}

void TCodFiscDlg::showCounts() {
    int incompleti = 0;
    // The whole table is checked again on every model signal, so the work grows with rows times
    // signals.
    const int righe = list_->Active() ? list_->RecordCount() : 0;
    for (int r = 0; r < righe; ++r)
        if (incomplete(r))
            ++incompleti;
    // Noun and adjective each take their own singular or plural. Three rows, one of them
    // incomplete, read "3 movimenti in elenco, 1 ancora incompleto".
    LabelConteggio->setText(
        QStringLiteral("%1 %2 in elenco, %3 ancora %4")
            .arg(righe)
            .arg(righe == 1 ? QStringLiteral("movimento") : QStringLiteral("movimenti"))
            .arg(incompleti)
            .arg(incompleti == 1 ? QStringLiteral("incompleto") : QStringLiteral("incompleti")));
}

// The callback is only stored here; RisolviConflittiClick calls it.
void TCodFiscDlg::setResolver(std::function<void(bool, const std::string&)> resolve) {
    resolve_ = std::move(resolve);
}

void TCodFiscDlg::setCFStandard(const std::string& cf) {
    EditCFStandard->setText(QString::fromStdString(cf));
}

std::string TCodFiscDlg::CFStandard() const {
    return EditCFStandard->text().toStdString();
}

// Only std::exception is caught; any other throw leaves the slot.
void TCodFiscDlg::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        uiPrompts().showError(this, QString::fromStdString(e.what()));
    }
}

void TCodFiscDlg::RisolviConflittiClick() {
    guarded([this] {
        // The cell being typed is committed first, so the callback works on the table as it
        // appears on screen.
        view_->postPendingEdit();
        // Without a callback, the button only commits the edit and refits the columns.
        if (resolve_)
            resolve_(CheckBoxCFStandard->isChecked(), CFStandard());
        // Columns are refitted because the completion may have put longer values into cells.
        view_->fitColumns();
    });
}

void TCodFiscDlg::EsportaClick() {
    guarded([this] {
        // Committed before the prompt, so the file holds the cell being edited.
        view_->postPendingEdit();
        const QString file =
            uiPrompts().saveFileName(this, QStringLiteral("File Testo (*.txt)"), "txt");
        // An empty name means the prompt was cancelled, and nothing is written.
        if (!file.isEmpty())
            list_->SaveToTextFile(file.toStdString());
    });
}

void TCodFiscDlg::ImportaClick() {
    guarded([this] {
        // A pending edit is committed before CaricaListaDaFile runs, so it does not hang over the
        // rows the file brings in.
        view_->postPendingEdit();
        const QString file = uiPrompts().openFileName(this, QStringLiteral("File Testo (*.txt)"));
        if (!file.isEmpty())
            CaricaListaDaFile(*list_, file.toStdString());
    });
}

void TCodFiscDlg::done(int result) {
    // A cell still being edited belongs to the list that goes back to the movements.
    view_->postPendingEdit();
    // Recorded on every way out (OK, Annulla or closing the window), after the commit.
    sessionSize().close(*this);
    QDialog::done(result);
}

} // namespace ledrix
