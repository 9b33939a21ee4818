/*
 * Tests two list dialogs, TCodFiscDlg and TAnagraficheDlg. It covers their layout and columns,
 * placement and resizing, the counts label, saving and importing, and how
 * TDataModule1::controllocodicefiscale writes back what the clerk corrected. PromptScript supplies
 * file names and confirmation answers and records the prompts shown. The ConflictWriteBack fixture
 * stages one movement and starts the check. A zero-interval timer then answers the modal dialog
 * from inside the check's own event loop.
 */
#include "app/QtOperator.h"
#include "app/QtTestEnvironment.h"
#include "data/TDataModule1.h"
#include "dialogs/TAnagraficheDlg.h"
#include "dialogs/TCodFiscDlg.h"
#include "support/FixtureDb.h"
#include "support/LeggiFile.h"
#include "tables/WorkingTables.h"
#include "widgets/GridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace ledrix {
namespace {

using test::leggiFile;
using test::PromptScript;
using test::TempDir;

// Appends one list row with fixed file number, type and first name. The name is copied into both
// the movement and registry columns. CODCLI is 0, which the count test treats as a missing
// customer code.
void addConflict(TMemTable& t, int cliente, int autoid, const char* cognome, const char* cf,
                 const char* cfAn) {
    t.Append();
    t.FieldByName("CODICE_CLIENTE").setInteger(cliente);
    t.FieldByName("NUMERO_CARTELLA").setInteger(1);
    t.FieldByName("AUTOID").setInteger(autoid);
    t.FieldByName("TIPO").setInteger(1);
    t.FieldByName("COGNOME").setString(cognome);
    t.FieldByName("COG_AN").setString(cognome);
    t.FieldByName("NOME").setString("Mario");
    t.FieldByName("NOM_AN").setString("Mario");
    t.FieldByName("CF").setString(cf);
    t.FieldByName("CF_AN").setString(cfAn);
    t.FieldByName("CODCLI").setInteger(0);
    t.Post();
}

TEST(TCodFiscDlg, LayoutColumnsAndStandardCodeBox) {
    TMemTable list(tableDxMemDataCodFisc());
    TCodFiscDlg dlg(list);
    // Setting the standard code both fills the code box and ticks its check box, as checked below.
    dlg.setCFStandard("PLCTRN90A01F205A");
    EXPECT_EQ(dlg.windowTitle(), "Controllo Codice Fiscale");
    EXPECT_EQ(dlg.size(), QSize(727, 312));

    GridView* v = dlg.view();
    const QStringList shown{"Cognome AN",    "Nome AN",      "Cognome", "Nome",   "CF",
                            "CF Anagrafica", "Cod. Cliente", "CodCli",  "Numero", "Data"};
    QStringList visible, hidden;
    for (int c = 0; c < v->columnCount(); ++c)
        (v->isColumnShown(c) ? visible : hidden) << v->columnCaption(c);
    EXPECT_EQ(visible, shown);
    EXPECT_EQ(hidden, (QStringList{"Num. Cartella", "AutoId", "Tipo", "Importo", "CITTA",
                                   "INDIRIZZO", "CAP", "PRVINCIA", "RecId"}));
    // Hidden columns are reachable through the column chooser.
    auto menu = v->columnChooserMenu();
    // Relies on the chooser's actions being in column order, so the action at CAP's index toggles
    // CAP.
    menu->actions().at(v->columnOf("CAP"))->trigger();
    EXPECT_TRUE(v->isColumnShown(v->columnOf("CAP")));

    EXPECT_EQ(dlg.CheckBoxCFStandard->text(), "Usa CF Standard per campi mancanti");
    EXPECT_TRUE(dlg.CheckBoxCFStandard->isChecked());
    EXPECT_TRUE(dlg.EditCFStandard->isEnabled());
    EXPECT_EQ(dlg.EditCFStandard->text(), "PLCTRN90A01F205A");
    dlg.CheckBoxCFStandard->setChecked(false);
    EXPECT_FALSE(dlg.EditCFStandard->isEnabled());
    dlg.CheckBoxCFStandard->setChecked(true);
    EXPECT_TRUE(dlg.EditCFStandard->isEnabled());

    EXPECT_EQ(dlg.ButtonE->toolTip(), "Esporta la lista su file esterno");
    // The import button is hidden; the import is reached through ImportaClick, as in the save
    // test.
    EXPECT_TRUE(dlg.ButtonI->isHidden());
    EXPECT_EQ(dlg.OKBtn->text(), "OK");
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    EXPECT_EQ(dlg.CancelBtn->text(), "Annulla");
}

TEST(TCodFiscDlg, RisolviConflittiPassesCheckAndCodeAndShowsTheResult) {
    TMemTable list(tableDxMemDataCodFisc());
    addConflict(list, 10, 1, "Rossi", "", "");
    TCodFiscDlg dlg(list);
    dlg.setCFStandard("STD");
    std::vector<std::pair<bool, std::string>> calls;
    // The resolver gets the check box state and the code box text at click time. Here that is
    // (false, "XYZ"), not the "STD" set earlier.
    dlg.setResolver([&](bool check, const std::string& cf) {
        calls.emplace_back(check, cf);
        // The resolver writes to the table directly. The grid shows "XYZ" afterwards, so the view
        // follows changes made to the table.
        list.setValueAt(0, list.fieldIndex("CF"), std::string(cf));
    });
    dlg.EditCFStandard->setText("XYZ");
    dlg.CheckBoxCFStandard->setChecked(false);
    dlg.ButtonRisolvi->click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(false, std::string("XYZ")));
    QAbstractItemModel* m = dlg.view()->tableView()->model();
    EXPECT_EQ(m->index(0, dlg.view()->columnOf("CF")).data().toString(), "XYZ");
}

// Both list dialogs: resizable, the grid growing with them, the columns showing their
// codes whole, and in the middle of the main window (as far as the screen lets them) even when
// their parent is a progress box at the screen's corner.
TEST(ListDialogs, ResizableWithAGrowingGridWholeCodesAndCentred) {
    TMemTable conflicts(tableDxMemDataCodFisc());
    addConflict(conflicts, 10, 1, "Sannino", "SNNMHL55A01F839X", "SNNMHL55A01F839Y");
    TMemTable customers(tableDxMemDataAnagrMancanti());
    customers.Append();
    customers.FieldByName("Cognome").setString("Sannino");
    customers.FieldByName("cf").setString("SNNMHL55A01F839X");
    customers.Post();
    QWidget mainWindow;
    mainWindow.setGeometry(260, 160, 500, 400);
    mainWindow.show();
    QDialog progress(&mainWindow);
    progress.setGeometry(0, 0, 200, 100); // the progress box at the corner, say
    progress.show();
    // Cleared before constructing, so that sizes kept from earlier dialogs do not change the
    // placement and resize checks.
    TCodFiscDlg::forgetSessionSize();
    TAnagraficheDlg::forgetSessionSize();
    TCodFiscDlg codFisc(conflicts, &progress);
    TAnagraficheDlg anagrafiche(customers, &progress);
    for (QDialog* dlg : std::initializer_list<QDialog*>{&codFisc, &anagrafiche}) {
        SCOPED_TRACE(dlg->windowTitle().toStdString());
        GridView* v = dlg == &codFisc ? codFisc.view() : anagrafiche.view();
        dlg->show();
        QApplication::processEvents();
        const QRect screen = dlg->screen()->availableGeometry();
        const QRect frame = dlg->frameGeometry();
        EXPECT_TRUE(screen.contains(frame));
        const QPoint centre = mainWindow.frameGeometry().center();
        // Clamps v into [lo, hi]. QRect::right() is left+width−1, so screen.right()+1−width is the
        // last left edge that still fits. For example, a 727-wide dialog centred on x=510 gets
        // left 147 if the screen allows it.
        const auto within = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
        EXPECT_EQ(frame.left(), within(centre.x() - frame.width() / 2, screen.left(),
                                       screen.right() + 1 - frame.width()));
        EXPECT_EQ(frame.top(), within(centre.y() - frame.height() / 2, screen.top(),
                                      screen.bottom() + 1 - frame.height()));

        EXPECT_LT(dlg->minimumWidth(), dlg->maximumWidth());
        const QSize grid = v->size();
        // All of the extra 200×150 must go to the grid, which grows by exactly that amount.
        dlg->resize(dlg->size() + QSize(200, 150));
        QApplication::processEvents();
        EXPECT_EQ(v->size(), grid + QSize(200, 150));

        QTableView* t = v->tableView();
        for (int c = 0; c < v->columnCount(); ++c) {
            if (!v->isColumnShown(c))
                continue;
            const QString text = t->model()->index(0, c).data().toString();
            // Each shown cell must fit its first row's text with at least 4 pixels to spare, and
            // its header caption whole.
            EXPECT_GE(t->columnWidth(c), t->fontMetrics().horizontalAdvance(text) + 4)
                << text.toStdString();
            EXPECT_GE(t->columnWidth(c),
                      t->horizontalHeader()->fontMetrics().horizontalAdvance(v->columnCaption(c)))
                << v->columnCaption(c).toStdString();
        }
        // Each dialog is hidden before the next one is checked.
        dlg->hide();
    }
}

TEST(TCodFiscDlg, ShowsHowManyRowsAndHowManyStillIncomplete) {
    TMemTable list(tableDxMemDataCodFisc());
    addConflict(list, 10, 1, "Rossi", "", "RSSMRA80A01H501U");
    addConflict(list, 11, 2, "Bianchi", "BNCMRA80A01H501U", "BNCMRA80A01H501U");
    TCodFiscDlg dlg(list);
    // Rossi lacks CF and Bianchi has CODCLI 0, so both count as incomplete.
    EXPECT_EQ(dlg.LabelConteggio->text(), "2 movimenti in elenco, 2 ancora incompleti");
    // CODCLI 0 counts as missing; completing Bianchi's leaves one.
    QAbstractItemModel* m = dlg.view()->tableView()->model();
    // An edit through the view's model updates the label, which uses the singular "incompleto" for
    // 1.
    ASSERT_TRUE(m->setData(m->index(1, dlg.view()->columnOf("CODCLI")), "11"));
    EXPECT_EQ(dlg.LabelConteggio->text(), "2 movimenti in elenco, 1 ancora incompleto");
    // Deleting a row from the table, outside the view, also updates the label.
    list.deleteRowAt(0);
    EXPECT_EQ(dlg.LabelConteggio->text(), "1 movimento in elenco, 0 ancora incompleti");
}

TEST(TCodFiscDlg, SavesTheListAndImportsItBack) {
    PromptScript prompts;
    TempDir dir;
    TMemTable list(tableDxMemDataCodFisc());
    addConflict(list, 10, 1, "Rossi", "", "RSSMRA80A01H501U");
    addConflict(list, 11, 2, "Bianchi", "BNCMRA80A01H501U", "");
    TCodFiscDlg dlg(list);

    dlg.ButtonE->click(); // cancelled: nothing written
    const std::string file = dir.file("lista.txt");
    prompts.fileNames = {QString::fromStdString(file)};
    dlg.ButtonE->click();
    // Both clicks asked for a file, the cancelled one included, so each filter and suffix is
    // recorded twice.
    EXPECT_EQ(prompts.fileFilters, (QStringList{"File Testo (*.txt)", "File Testo (*.txt)"}));
    EXPECT_EQ(prompts.saveSuffixes, (QStringList{"txt", "txt"}));
    const std::string text = leggiFile(file);
    EXPECT_EQ(text.rfind("CODICE_CLIENTE\tNUMERO_CARTELLA\tAUTOID\tTIPO\t", 0), 0u);
    // Three newlines: the header plus the two rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    // Empty values are written as nothing between tabs, and a CODCLI of 0 is written as 0.
    EXPECT_NE(text.find("\tRossi\tMario\t\tRSSMRA80A01H501U\t0\t"), std::string::npos) << text;

    // The hidden import: a damaged line is skipped and reported, good rows stay.
    std::ofstream(dir.file("rotta.txt"), std::ios::binary)
        << "CODICE_CLIENTE\tCOGNOME\r\n20\tVerdi\r\nsolo-un-valore-in-piu\tx\ty\r\n";
    prompts.fileNames = {QString::fromStdString(dir.file("rotta.txt"))};
    dlg.ImportaClick();
    EXPECT_EQ(prompts.errors,
              QStringList{"Formato del file non valido: le righe con un numero di valori diverso "
                          "dalla prima sono state saltate; le altre sono nella "
                          "lista"});
    // The list had two rows and now has one, so the import replaces the list instead of adding to
    // it.
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.valueAt(0, list.fieldIndex("COGNOME")), Value(std::string("Verdi")));
}

TEST(TCodFiscDlg, UnwritableFileIsReportedAndTheDialogStays) {
    PromptScript prompts;
    TMemTable list(tableDxMemDataCodFisc());
    TCodFiscDlg dlg(list);
    dlg.show();
    // The folder does not exist, so the write fails. It must give exactly one error and leave the
    // dialog open.
    prompts.fileNames = {"/nonexistent-folder/lista.txt"};
    dlg.ButtonE->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(dlg.isVisible());
}

// The check of the data module with the real dialog, answered by `answer`.
class ConflictWriteBack : public ::testing::Test {
protected:
    ConflictWriteBack() {
        // The check reads CFStandard from this ini into the dialog's code box, as checked below.
        test::writeConfigIni(dir.file("config.ini"), "[Anagrafica]\nCFStandard=STDCODE\n");
        dm = std::make_unique<TDataModule1>(dir.file("config.ini"), op);
        // Stages one movement with CF_AN and CAP set, but no CF and no CODCLI. This is the case
        // the check opens the list for.
        TMemTable& s = dm->tabelle.IBDataSetExport;
        s.Append();
        s.FieldByName("CODICE_CLIENTE").setInteger(10);
        s.FieldByName("NUMERO_CARTELLA").setInteger(1);
        s.FieldByName("AUTOID").setInteger(7);
        s.FieldByName("TIPO").setInteger(1);
        s.FieldByName("COGNOME").setString("Rossi");
        s.FieldByName("NOME").setString("Mario");
        s.FieldByName("COG_AN").setString("Rossi");
        s.FieldByName("NOM_AN").setString("Mario");
        s.FieldByName("CF_AN").setString("RSSMRA80A01H501U");
        s.FieldByName("CAP").setString("20100");
        s.Post();
    }
    // Runs the check; `answer` gets the dialog shown.
    void check(std::function<void(TCodFiscDlg&)> answer) {
        EXPECT_EQ(check(std::vector<std::function<void(TCodFiscDlg&)>>{std::move(answer)}), 1);
    }
    // Runs the check; each showing of the dialog gets the next of `answers`. A showing beyond
    // them is closed with OK and its question answered Yes, so that the test always ends.
    // Returns how many times the dialog was shown.
    int check(std::vector<std::function<void(TCodFiscDlg&)>> answers) {
        std::size_t next = 0;
        int shown = 0;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* d = qobject_cast<TCodFiscDlg*>(QApplication::activeModalWidget());
            // The property marks a showing that has been answered, so that later ticks of the
            // timer do not answer it again.
            if (!d || d->property("answered").toBool())
                return;
            d->setProperty("answered", true);
            ++shown;
            if (next < answers.size()) {
                answers[next++](*d);
                return;
            }
            // A showing beyond the script may ask about customer 00000000 when it closes, so a Yes
            // is queued before OK.
            prompts.confirmAnswers.push_back(true);
            d->OKBtn->click();
        });
        answerer.start(0);
        // Blocks in the dialog's modal loop until the dialog closes. The timer answers it from
        // inside that loop.
        dm->controllocodicefiscale();
        return shown;
    }
    Value staged(const char* field) {
        return dm->tabelle.IBDataSetExport.valueAt(0,
                                                   dm->tabelle.IBDataSetExport.fieldIndex(field));
    }
    // Types `text` into the cell of `field` in the first row, leaving the editor open.
    static void typeInto(TCodFiscDlg& d, const char* field, const QString& text) {
        GridView* v = d.view();
        // CAP and similar columns start hidden, so the column is shown first to reach its cell.
        v->setColumnShown(v->columnOf(field), true);
        QTableView* tv = v->tableView();
        const QModelIndex cell = tv->model()->index(0, v->columnOf(field));
        tv->setCurrentIndex(cell);
        tv->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(tv->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        // The text is only set in the editor and not committed. Whatever closes the dialog decides
        // whether it is posted.
        editor->setText(text);
    }

    PromptScript prompts;
    TempDir dir;
    QtOperator op;
    std::unique_ptr<TDataModule1> dm;
};

TEST_F(ConflictWriteBack, OkWritesThePendingEditAndTheCompletion) {
    QString standard;
    check([&](TCodFiscDlg& d) {
        standard = d.EditCFStandard->text();
        d.ButtonRisolvi->click(); // CF taken from CF_AN, CODCLI from CODICE_CLIENTE
        typeInto(d, "CAP", "20121");
        typeInto(d, "COGNOME", "Changed"); // never written back
        d.OKBtn->click();
    });
    EXPECT_EQ(standard, "STDCODE");
    EXPECT_EQ(staged("CAP"), Value(std::string("20121")));
    EXPECT_EQ(staged("CF"), Value(std::string("RSSMRA80A01H501U")));
    // CODICE_CLIENTE 10 is written to CODCLI as an integer, and CF comes from CF_AN.
    EXPECT_EQ(staged("CODCLI"), Value(std::int64_t{10}));
    EXPECT_EQ(staged("COGNOME"), Value(std::string("Rossi")));
}

// Each field that OK writes back, typed with a value of its own, lands in its own field of
// the movement: list field, movement field, text typed, value expected.
TEST_F(ConflictWriteBack, OkWritesEveryFieldIntoItsOwn) {
    // PRVINCIA in the list lands in PROVINCIA on the movement. CODCLI typed as "77" lands as the
    // integer 77.
    const struct {
        const char* lista;
        const char* movimento;
        QString testo;
        Value atteso;
    } campi[] = {
        {"CF", "CF", "BNCLRA85M41F205X", std::string("BNCLRA85M41F205X")},
        {"CF_AN", "CF_AN", "VRDGPP70C12L219K", std::string("VRDGPP70C12L219K")},
        {"CODCLI", "CODCLI", "77", std::int64_t{77}},
        {"CITTA", "CITTA", "Forlì", std::string("Forlì")},
        {"CAP", "CAP", "47121", std::string("47121")},
        {"INDIRIZZO", "INDIRIZZO", "Via Emilia 5", std::string("Via Emilia 5")},
        {"PRVINCIA", "PROVINCIA", "FC", std::string("FC")},
    };
    check([&](TCodFiscDlg& d) {
        for (const auto& c : campi)
            typeInto(d, c.lista, c.testo);
        d.OKBtn->click();
    });
    for (const auto& c : campi)
        EXPECT_EQ(staged(c.movimento), c.atteso) << c.lista << " -> " << c.movimento;
}

TEST_F(ConflictWriteBack, CancelLeavesTheMovementAsItWas) {
    // Cancel with CODCLI still missing asks about customer 00000000. Yes lets it close, and CAP,
    // CF and CODCLI stay as read.
    prompts.confirmAnswers = {true}; // yes, customer 00000000
    check([&](TCodFiscDlg& d) {
        d.ButtonRisolvi->click();
        typeInto(d, "CAP", "20121");
        d.CancelBtn->click();
    });
    EXPECT_EQ(staged("CAP"), Value(std::string("20100")));
    EXPECT_EQ(staged("CF"), Value());
    EXPECT_EQ(staged("CODCLI"), Value());
}

// However the list is closed while a movement still has no customer code, the operator is
// asked before it goes to customer 00000000 (No by default); No shows the list again with
// what he had corrected, and OK then writes it back.
TEST_F(ConflictWriteBack, EveryWayOfClosingWithoutACustomerCodeAsksAndNoGoesBackToTheList) {
    const struct {
        const char* way;
        std::function<void(TCodFiscDlg&)> close;
    } ways[] = {
        {"Annulla", [](TCodFiscDlg& d) { d.CancelBtn->click(); }},
        {"Esc",
         [](TCodFiscDlg& d) {
             QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
         }},
        {"close button", [](TCodFiscDlg& d) { d.close(); }},
        {"OK", [](TCodFiscDlg& d) { d.OKBtn->click(); }},
    };
    const QString question = QString::fromUtf8(
        "1 movimento senza codice cliente (Rossi Mario) sarà attribuito al cliente 00000000 "
        "(cliente non identificato). Continuare?");
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        prompts.confirmations.clear();
        prompts.confirmDefaults.clear();
        // The first No must show the list again. The second showing closes with OK and gets Yes.
        prompts.confirmAnswers = {false, true}; // back to the list, then go on
        QString capShownAgain;
        const int shown =
            check({[&](TCodFiscDlg& d) {
                       typeInto(d, "CAP", "20121");
                       // Commits the typed CAP before closing, so the list shown again must still
                       // hold 20121.
                       d.view()->postPendingEdit();
                       w.close(d);
                   },
                   [&](TCodFiscDlg& d) {
                       GridView* v = d.view();
                       capShownAgain =
                           v->tableView()->model()->index(0, v->columnOf("CAP")).data().toString();
                       d.OKBtn->click();
                   }});
        EXPECT_EQ(shown, 2);
        // The same question is asked once per closing, and No is the default both times.
        EXPECT_EQ(prompts.confirmations, (QStringList{question, question}));
        EXPECT_EQ(prompts.confirmDefaults,
                  (std::deque<DefaultAnswer>{DefaultAnswer::No, DefaultAnswer::No}));
        EXPECT_EQ(capShownAgain, "20121");
        EXPECT_EQ(staged("CAP"), Value(std::string("20121")));
        // The next check starts from the movement as it was read.
        dm->tabelle.IBDataSetExport.setValueAt(0, dm->tabelle.IBDataSetExport.fieldIndex("CAP"),
                                               std::string("20100"));
        for (const char* f : {"CF", "CODCLI", "CITTA", "INDIRIZZO", "PROVINCIA"})
            dm->tabelle.IBDataSetExport.setValueAt(0, dm->tabelle.IBDataSetExport.fieldIndex(f),
                                                   Value());
    }
}

TEST(TAnagraficheDlg, ReadOnlyListWithItsCaptionsSavedToFile) {
    PromptScript prompts;
    TempDir dir;
    TMemTable list(tableDxMemDataAnagrMancanti());
    list.Append();
    list.FieldByName("Cognome").setString("Rossi");
    list.FieldByName("citta").setString("Città");
    list.Post();
    TAnagraficheDlg::forgetSessionSize();
    TAnagraficheDlg dlg(list);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Anagrafiche incomplete");
    EXPECT_EQ(dlg.size(), QSize(653, 411));
    EXPECT_NE(dlg.minimumSize(), dlg.maximumSize()); // resizable
    GridView* v = dlg.view();
    QStringList captions;
    for (int c = 0; c < v->columnCount(); ++c)
        if (v->isColumnShown(c))
            captions << v->columnCaption(c);
    EXPECT_EQ(captions,
              (QStringList{"Cognome", "Nome", "c.f.", "Indirizzo", "Cap", "Città", "Pr."}));
    QAbstractItemModel* m = v->tableView()->model();
    // Cells are neither editable nor settable through the model.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 0), "X"));

    const std::string file = dir.file("mancanti.txt");
    prompts.fileNames = {QString::fromStdString(file)};
    dlg.ButtonSalva->click();
    EXPECT_EQ(prompts.fileFilters, QStringList{"txt (*.txt)"});
    EXPECT_EQ(prompts.saveSuffixes, QStringList{"txt"});
    // The file header uses the field names, not the captions. Lines end in CRLF, and "Città" is
    // written with one byte, 0xE0, for the à, as in Latin-1.
    EXPECT_EQ(leggiFile(file), "Cognome\tNome\tcf\tindirizzo\tcap\tcitta\tprovincia\r\n"
                               "Rossi\t\t\t\t\tCitt\xE0\t\r\n");
    // Saving leaves the dialog open; only OK closes it, as accepted.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ButtonSalva->text(), "Salva Su File");
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace
} // namespace ledrix
