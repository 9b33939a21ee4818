/*
 * A three-page settings dialog over the TConfigurazione that Config points to. The pages hold the
 * save destination, a grid of text settings, and two name=value association lists edited through
 * TRecordDlg. Each text setting is registered in texts_ as an edit box paired with a pointer to a
 * string member, so ConfigInDialogo and DialogoInConfig copy every setting with one loop each, in
 * opposite directions. Each show asked for by the program reloads the controls from Config and
 * fixes the dialog to its content size, limited by the screen. OK writes the controls back and
 * saves; a failed save keeps the dialog open. Association buttons carry a tag property, 2 or 3,
 * which picks the list, and a caption letter, which picks the action.
 */
#include "dialogs/TConfigDlg.h"

#include "config/TConfigurazione.h"
#include "dialogs/TRecordDlg.h"
#include "platform/Errors.h"
#include "widgets/Placement.h"
#include "widgets/TextFit.h"
#include "widgets/UiPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace ledrix {

namespace {

// Names of the dynamic properties the helpers store on widgets and read back.
constexpr const char* kTag = "tag";
constexpr const char* kDesignWidth = "designWidth";

// The designed width is kept as a property, so showWhole never makes the box narrower than
// designed.
QLineEdit* edit(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty(kDesignWidth, width);
    e->setFixedWidth(width);
    return e;
}

// A code shown from its first character and whole: a box that showed only its end would
// invite the operator to "correct" a code that is right.
void showWhole(QLineEdit* e, const QString& text) {
    e->setText(text);
    e->setCursorPosition(0);
    // The width is the larger of the designed width and what the text needs. A 60-pixel box with
    // text needing 90 becomes 90; a later, shorter value brings it back to 60.
    e->setFixedWidth(std::max(e->property(kDesignWidth).toInt(), lineEditWidthFor(*e, text)));
}

QToolButton* speedButton(QWidget* parent, const char* name, const char* caption, int tag) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(caption));
    // The tag is read by listOf: 3 picks the entities list and anything else the payments list.
    // The folder button's 0 is never read.
    b->setProperty(kTag, tag);
    b->setFixedSize(23, 22);
    return b;
}

// Forgets the sizes that `l` and the layouts inside it have worked out.
void invalidateAll(QLayout* l) {
    // Items that are widgets or spacers give a null layout and stop the recursion here.
    if (!l)
        return;
    l->invalidate();
    for (int i = 0; i < l->count(); ++i)
        invalidateAll(l->itemAt(i)->layout());
}

// A page of the dialog: as large as its controls ask, scrolled only when the screen is too
// small for it (1024x768 at 150%), so that OK and Annulla below it stay on the screen.
class ScrollPage : public QScrollArea {
public:
    explicit ScrollPage(QWidget* page) {
        setFrameShape(QFrame::NoFrame);
        // With widgetResizable the page fills the area when there is room, and scroll bars appear
        // only when the area is smaller than the page.
        setWidgetResizable(true);
        setWidget(page);
    }
    // Asks for the page's full size, so the dialog opens without scroll bars whenever the screen
    // allows it.
    QSize sizeHint() const override {
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    }
    // The small minimum lets the dialog be made smaller than the page when the screen is short of
    // room; the scroll bars then take over.
    QSize minimumSizeHint() const override { return {120, 80}; }
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The lines in display order, the same order that fill used.
std::vector<std::string> itemsOf(const QListWidget* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

void fill(QListWidget* list, const TNameValueList& lines) {
    // Cleared first, so showing the dialog again does not repeat the lines.
    list->clear();
    for (const std::string& l : lines.lines())
        list->addItem(q(l));
}

} // namespace

TConfigDlg::TConfigDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ConfigDlg"));
    setWindowTitle(QStringLiteral("Configurazione"));
    Pagine = new QTabWidget(this);
    Pagine->setObjectName(QStringLiteral("Pagine"));
    // Every page is wrapped in a ScrollPage; showEvent relies on this when it casts each tab to
    // QScrollArea.
    Pagine->addTab(new ScrollPage(buildGenerali()), QStringLiteral("Generali"));
    Pagine->addTab(new ScrollPage(buildImpostazioni()), QStringLiteral("Impostazioni"));
    Pagine->addTab(new ScrollPage(buildAssociazioni()),
                   QStringLiteral("Associazione Pagamenti/Enti"));
    Pagine->setCurrentIndex(0);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annulla"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pagine);
    layout->addLayout(buttons);
}

QWidget* TConfigDlg::buildGenerali() {
    auto* page = new QWidget;
    EditFolder = edit(page, "EditFolder", 300);
    // Tag 0: listOf never reads it for this button.
    ButtonSceltaCartella = speedButton(page, "ButtonSceltaCartella", "...", 0);
    connect(ButtonSceltaCartella, &QToolButton::clicked, this, [this] { SceltaCartellaClick(); });
    EditSuffissoSalvataggio = edit(page, "EditSuffissoSalvataggio", 60);
    CheckBoxSottocartelle = new QCheckBox(QStringLiteral("Crea Sottocartelle Periodo"), page);
    CheckBoxSottocartelle->setObjectName(QStringLiteral("CheckBoxSottocartelle"));
    ComboBoxPeriodo = new QComboBox(page);
    ComboBoxPeriodo->setObjectName(QStringLiteral("ComboBoxPeriodo"));
    ComboBoxPeriodo->addItems(
        {QStringLiteral("Giorno Corrente"), QStringLiteral("Settimana Corrente"),
         QStringLiteral("Mese Corrente"), QStringLiteral("Anno Corrente"),
         QStringLiteral("Giorno Precedente"), QStringLiteral("Settimana Precedente"),
         QStringLiteral("Mese Precedente")});

    auto* folder = new QHBoxLayout;
    folder->addWidget(EditFolder);
    folder->addWidget(ButtonSceltaCartella);
    folder->addStretch();
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Destinazione"), folder);
    form->addRow(QStringLiteral("Società "), EditSuffissoSalvataggio);
    form->addRow(QString(), CheckBoxSottocartelle);
    form->addRow(QStringLiteral("Periodo Predefinito"), ComboBoxPeriodo);
    return page;
}

QWidget* TConfigDlg::buildImpostazioni() {
    auto* page = new QWidget;
    // One table drives both how each box is built and how it is copied: field is a pointer to a
    // std::string member of TConfigurazione, followed through .* in both directions.
    struct Row {
        const char* label;
        const char* name;
        QLineEdit** control;
        std::string TConfigurazione::*field;
    };
    // Boxes in the left column are designed 60 pixels wide; those on the right are 37.
    const Row left[] = {
        {"Tipo Record Anagr. (KVXAN-CODICE)", "EditRAn", &EditRAn, &TConfigurazione::FRecordAn},
        {"Mastro (KVXAN-MASTRO)", "EditMastro", &EditMastro, &TConfigurazione::FMastro},
        {"Conto Bollo Fatt. (KVXCG-CODICE-PDC)", "EditPDCBollo", &EditPDCBollo,
         &TConfigurazione::FPDCBollo},
        {"Conto Ricavi (KVXCG-CODICE-PDC)", "EditPDCDare", &EditPDCDare,
         &TConfigurazione::FPDCRicavi},
        {"Conto Fatt.Da emettere (KVXCG-CODICE-PDC)", "EditPDCFatture", &EditPDCFatture,
         &TConfigurazione::FPDCFatture},
        {"Conto Deposito (KVXCG-CODICE-PDC)", "EditPDCDeposito", &EditPDCDeposito,
         &TConfigurazione::FPDCDeposito},
        {"Conto Incasso Deposito (KVXCG-CODICE-PDC)", "EditPDCIncassoDeposito",
         &EditPDCIncassoDeposito, &TConfigurazione::FPDCIncassoDeposito},
        {"Coin Bollo(KVXCG-CODICE-COIN)", "EditCCoinBollo", &EditCCoinBollo,
         &TConfigurazione::FCCoinFatBollo},
        {"Coin Ricavi Tot  (KVXCG-CODICE-COIN)", "EditCCoinRicTot", &EditCCoinRicTot,
         &TConfigurazione::FCCoinRicTot},
        {"Filiale (KVX-FILIALE)", "EditFiliale", &EditFiliale, &TConfigurazione::FFiliale},
        {"Filiale Ente (KVX-FILIALE)", "EditFilialeEnte", &EditFilialeEnte,
         &TConfigurazione::FFilialeEnte},
        {"Partita Filiale (KVXCG-FILIALE-PARTITA)", "EditFilialePartita", &EditFilialePartita,
         &TConfigurazione::FFilialePartita},
        {"Partita Filiale Ente (KVXCG-FILIALE-PARTITA)", "EditFilialePartitaEnte",
         &EditFilialePartitaEnte, &TConfigurazione::FFilialePartitaEnte},
    };
    const Row right[] = {
        {"Tipo Record Movimenti (KVXCG-TREC)", "EditTipoRecordFattura", &EditTipoRecordFattura,
         &TConfigurazione::FTipoRecordFattura},
        {"Tipo Movimento Fattura (KVXCG-TIPO-MOVIMENTO)", "EditTipoMovimentoFattura",
         &EditTipoMovimentoFattura, &TConfigurazione::FTipoMovimentoFattura},
        {"Tipo Movimento N.C. (KVXCG-TIPO-MOVIMENTO)", "EditTipoMovimentoNC", &EditTipoMovimentoNC,
         &TConfigurazione::FTipoMovimentoNotaDiCredito},
        {"Tipo Movimento Incassi (KVXCG-TREC)", "EditTipoMovimentoIncassi",
         &EditTipoMovimentoIncassi, &TConfigurazione::FTipoMovimentoIncassi},
        {"Tipo Movimento Ricavi (KVXCG-TREC)", "EditTipoMovimentoRicavi", &EditTipoMovimentoRicavi,
         &TConfigurazione::FTipoMovimentoRicavi},
        {"Tipo Movimento Incasso Deposito (KVXCG-TREC)", "EditTipoMovimentoIncassoDeposito",
         &EditTipoMovimentoIncassoDeposito, &TConfigurazione::FTipoMovimentoIncassoDeposito},
        {"Tipo Movimento Ricevuta Deposito (KVXCG-TREC)", "EditTipoMovimentoRicevutaDeposito",
         &EditTipoMovimentoRicevutaDeposito, &TConfigurazione::FTipoMovimentoRicevutaDeposito},
        {"Tipo Movimento Restituzione Deposito (KVXCG-TREC)",
         "EditTipoMovimentoRestituzioneDeposito", &EditTipoMovimentoRestituzioneDeposito,
         &TConfigurazione::FTipoMovimentoRestituzioneDeposito},
        {"Tipo Record IVA (KVXIV-TREC)", "EditTipoRecordIVA", &EditTipoRecordIVA,
         &TConfigurazione::FTipoRecordIVA},
        {"Iva Esente (KVXIV-COD-IVA)", "EditSiglaIvaPaz", &EditSiglaIvaPaz,
         &TConfigurazione::FSiglaIva},
        {"Fuori Campo Iva (KVXIV-COD-IVA)", "EditSiglaIvaBollo", &EditSiglaIvaBollo,
         &TConfigurazione::FSiglaIvaBollo},
    };
    auto* leftForm = new QFormLayout;
    leftForm->setLabelAlignment(Qt::AlignRight);
    for (const Row& r : left) {
        *r.control = edit(page, r.name, 60);
        leftForm->addRow(QString::fromUtf8(r.label), *r.control);
        // texts_ holds the left boxes first, then the right ones. Building this page more than
        // once would register every setting twice.
        texts_.push_back({*r.control, r.field});
    }
    auto* rightForm = new QFormLayout;
    rightForm->setLabelAlignment(Qt::AlignRight);
    for (const Row& r : right) {
        *r.control = edit(page, r.name, 37);
        rightForm->addRow(QString::fromUtf8(r.label), *r.control);
        texts_.push_back({*r.control, r.field});
    }
    // A bool setting, so it is outside texts_ and is copied on its own in ConfigInDialogo and
    // DialogoInConfig.
    CheckRicaviSuFatture = new QCheckBox(
        QStringLiteral("Calcola i ricavi sulle fatture e non sulle prestazioni"), page);
    CheckRicaviSuFatture->setObjectName(QStringLiteral("CheckRicaviSuFatture"));
    CheckRicaviSuFatture->setLayoutDirection(Qt::RightToLeft); // text left of the box
    rightForm->addRow(CheckRicaviSuFatture);

    auto* columns = new QHBoxLayout(page);
    columns->addLayout(leftForm);
    columns->addSpacing(12);
    columns->addLayout(rightForm);
    return page;
}

QWidget* TConfigDlg::buildAssociazioni() {
    auto* page = new QWidget;
    // The list is taken by reference to a pointer, so the member it names is assigned here. The
    // lambda returns the column ready to add to the page.
    const auto column = [page](const char* title, QListWidget*& list, const char* listName,
                               QToolButton* a, QToolButton* m, QToolButton* e) {
        list = new QListWidget(page);
        list->setObjectName(QString::fromLatin1(listName));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(a);
        buttons->addWidget(m);
        buttons->addWidget(e);
        buttons->addStretch();
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf8(title), page));
        box->addWidget(list);
        box->addLayout(buttons);
        return box;
    };
    // Tag 2 ties these three buttons to the payments list, and tag 3 the next three to the
    // entities list.
    ButtonAggiungiPagamento = speedButton(page, "ButtonAggiungiPagamento", "A", 2);
    ButtonModificaPagamento = speedButton(page, "ButtonModificaPagamento", "M", 2);
    ButtonEliminaPagamento = speedButton(page, "ButtonEliminaPagamento", "E", 2);
    ButtonAggiungiEnte = speedButton(page, "ButtonAggiungiEnte", "A", 3);
    ButtonModificaEnte = speedButton(page, "ButtonModificaEnte", "M", 3);
    ButtonEliminaEnte = speedButton(page, "ButtonEliminaEnte", "E", 3);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(column("Associazione Pagamenti", ListBoxAssPagamenti, "ListBoxAssPagamenti",
                              ButtonAggiungiPagamento, ButtonModificaPagamento,
                              ButtonEliminaPagamento));
    columns->addLayout(column("Associazione Anagrafiche enti", ListBoxAssEnti, "ListBoxAssEnti",
                              ButtonAggiungiEnte, ButtonModificaEnte, ButtonEliminaEnte));
    // Adding and modifying both go to openRecordDialog, which tells them apart by the button's
    // caption.
    for (QToolButton* b : {ButtonAggiungiPagamento, ButtonAggiungiEnte})
        connect(b, &QToolButton::clicked, this,
                [this, b] { guarded(&TConfigDlg::AggiungiClick, b); });
    for (QToolButton* b : {ButtonModificaPagamento, ButtonModificaEnte})
        connect(b, &QToolButton::clicked, this,
                [this, b] { guarded(&TConfigDlg::ModificaClick, b); });
    for (QToolButton* b : {ButtonEliminaPagamento, ButtonEliminaEnte})
        connect(b, &QToolButton::clicked, this,
                [this, b] { guarded(&TConfigDlg::EliminaClick, b); });
    return page;
}

// The handler is called through a member pointer with the clicked button. Any std::exception
// thrown, such as one for a missing selection, becomes an error message.
void TConfigDlg::guarded(void (TConfigDlg::*handler)(QAbstractButton*), QAbstractButton* sender) {
    try {
        (this->*handler)(sender);
    } catch (const std::exception& e) {
        uiPrompts().showError(this, QString::fromStdString(e.what()));
    }
}

void TConfigDlg::showEvent(QShowEvent* e) {
    // FormShow: every showing starts from the settings object.
    if (e->spontaneous()) {
        QDialog::showEvent(e);
        return;
    }
    // Without a configuration, the controls keep what they already held.
    if (Config)
        ConfigInDialogo();
    // Boxes widened to their values on pages not shown yet: the dialog grows with them, as
    // far as the screen lets it (the pages scroll beyond). Not resizable otherwise.
    for (int i = 0; i < Pagine->count(); ++i) {
        // Valid only because the constructor wrapped every tab in a ScrollPage.
        auto* page = static_cast<QScrollArea*>(Pagine->widget(i));
        // showWhole may have widened boxes on pages never laid out, so every cached size is
        // dropped and the hints are worked out again.
        invalidateAll(page->widget()->layout());
        page->widget()->updateGeometry();
        page->updateGeometry();
    }
    Pagine->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    // The size is fixed to the content, capped by the room on screen. ScrollPage's small minimum
    // lets the cap take effect, and its scroll bars show what is left over.
    setFixedSize(layout()->sizeHint().boundedTo(roomOnScreen(*this)));
    QDialog::showEvent(e);
    // Centred after the base show, using the size just fixed.
    centreOnMainWindow(*this);
}

void TConfigDlg::ConfigInDialogo() {
    const TConfigurazione& c = *Config;
    for (const TextSetting& t : texts_)
        showWhole(t.edit, q(c.*t.field));
    CheckRicaviSuFatture->setChecked(c.FRicavisuFatture);
    showWhole(EditFolder, q(c.CartellaSalvataggio()));
    showWhole(EditSuffissoSalvataggio, q(c.SuffissoSalvataggio()));
    CheckBoxSottocartelle->setChecked(c.CreaSottocartelle());
    const int periodo = c.FPeriodoSalvataggio;
    // A stored period outside the combo's range, such as 7 with seven entries or -1, leaves
    // nothing selected. DialogoInConfig then writes -1 back.
    ComboBoxPeriodo->setCurrentIndex(periodo >= 0 && periodo < ComboBoxPeriodo->count() ? periodo
                                                                                        : -1);
    fill(ListBoxAssPagamenti, c.AssociazionePagamenti);
    fill(ListBoxAssEnti, c.AssociazioneEnti);
    // No control shows these lines; they are kept here so DialogoInConfig writes them back as they
    // were.
    pagamentoCantorel_ = c.PagamentoCantorel.lines();
}

void TConfigDlg::DialogoInConfig() {
    TConfigurazione& c = *Config;
    // Registered boxes go back to their members in the same order they were filled.
    for (const TextSetting& t : texts_)
        c.*t.field = t.edit->text().toStdString();
    c.FRicavisuFatture = CheckRicaviSuFatture->isChecked();
    c.setCartellaSalvataggio(EditFolder->text().toStdString());
    c.setSuffissoSalvataggio(EditSuffissoSalvataggio->text().toStdString());
    c.FPeriodoSalvataggio = ComboBoxPeriodo->currentIndex();
    c.setCreaSottocartelle(CheckBoxSottocartelle->isChecked());
    c.PagamentoCantorel.setLines(pagamentoCantorel_);
    c.AssociazionePagamenti.setLines(itemsOf(ListBoxAssPagamenti));
    c.AssociazioneEnti.setLines(itemsOf(ListBoxAssEnti));
    // Saved only after every field is set. If the save throws, the object in memory already holds
    // the dialog's values.
    c.salvaconfig();
}

void TConfigDlg::done(int result) {
    // Only OK with a configuration writes anything; Annulla leaves the object as it was.
    if (result == QDialog::Accepted && Config) {
        try {
            DialogoInConfig();
        } catch (const std::exception& e) {
            // The save failed: the operator sees why and the dialog stays open.
            uiPrompts().showError(this, QString::fromStdString(e.what()));
            // Returning before QDialog::done leaves the dialog open, so the operator can correct
            // the values and try again.
            return;
        }
    }
    QDialog::done(result);
}

int TConfigDlg::requireSelectedLine(const QListWidget* list, const QAbstractButton* sender) const {
    const int row = selectedLine(list);
    // A negative row counts as no selection.
    if (row < 0) {
        const QString title = list == ListBoxAssEnti
                                  ? QStringLiteral("Associazione Anagrafiche enti")
                                  : QStringLiteral("Associazione Pagamenti");
        // The message names the list and the action. Pressing "M" with nothing selected in the
        // payments list asks for the row "da modificare" and then "M".
        throw Error(QStringLiteral("Nessuna riga selezionata nella lista \"%1\": selezionare "
                                   "prima la riga da %2, poi premere \"%3\".")
                        .arg(title,
                             sender->text() == QLatin1String("E") ? QStringLiteral("eliminare")
                                                                  : QStringLiteral("modificare"),
                             sender->text())
                        .toStdString());
    }
    return row;
}

QListWidget* TConfigDlg::listOf(QAbstractButton* sender) const {
    // Only tag 3 means entities; every other tag falls back to the payments list.
    return sender->property(kTag).toInt() == 3 ? ListBoxAssEnti : ListBoxAssPagamenti;
}

void TConfigDlg::openRecordDialog(QAbstractButton* sender) {
    QListWidget* list = listOf(sender);
    // The caption decides: "M" loads the selected line first, while "A" opens with both boxes
    // empty.
    const bool modify = sender->text() == QLatin1String("M");
    QString name, value;
    if (modify) {
        const int row = requireSelectedLine(list, sender);
        const QString line = list->item(row)->text();
        // The line is split at its first '='. "123=ABC" gives name "123" and value "ABC", and
        // "a=b=c" gives "a" and "b=c". A line without '=' opens with both boxes empty.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            name = line.left(eq);
            value = line.mid(eq + 1);
        }
    }
    // The record dialog gets the target list and the action letter; nothing here reads a result
    // after exec.
    TRecordDlg dlg(this);
    dlg.TipoAzione = sender->text();
    dlg.ListBox = list;
    dlg.EditName->setText(name);
    dlg.EditValue->setText(value);
    const bool enti = list == ListBoxAssEnti;
    dlg.LabelName->setText(enti ? QStringLiteral("P.Iva Ente") : QStringLiteral("Codice Tavelin"));
    dlg.LabelValue->setText(QStringLiteral("Codice Ledrix"));
    dlg.exec();
}

void TConfigDlg::AggiungiClick(QAbstractButton* sender) {
    openRecordDialog(sender);
}

void TConfigDlg::ModificaClick(QAbstractButton* sender) {
    openRecordDialog(sender);
}

void TConfigDlg::EliminaClick(QAbstractButton* sender) {
    QListWidget* list = listOf(sender);
    const int row = requireSelectedLine(list, sender);
    // No is the default answer, so pressing Enter does not delete.
    if (!uiPrompts().confirm(this, QStringLiteral("Eliminare il record selezionato?"),
                             DefaultAnswer::No))
        return;
    // takeItem removes the item from the list without freeing it, so it is deleted here.
    delete list->takeItem(row);
}

void TConfigDlg::SceltaCartellaClick() {
    QString picked = uiPrompts().existingDirectory(this, EditFolder->text());
    // An empty result means the operator cancelled, and the box keeps its text.
    if (picked.isEmpty())
        return;
    // cleanPath drops doubled separators, "." parts and a trailing separator before the native
    // form is applied; on Windows "C:/dati//ledrix/" becomes "C:\dati\ledrix".
    picked = QDir::toNativeSeparators(QDir::cleanPath(picked));
    EditFolder->setText(picked);
}

} // namespace ledrix
