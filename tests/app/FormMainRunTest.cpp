/*
 * Drives the main window end to end over a practice database that each test builds afresh,
 * clicking its command buttons and checking the outcome. The checks look at the grid views' models
 * and footers, the files written under the export folder, the rows in the database, and the calls
 * recorded by the scripted operator and the window's prompt recorder. Most tests click Genera
 * first, because the follow-up commands are enabled only after an extraction succeeds. A Sonda
 * operator, installed with setOperatore, runs a probe at each progress report so a test can
 * inspect or poke the window while a command is still running. Each test that installs one puts
 * run->op back afterwards.
 */
#include "app/ColumnsWhole.h"
#include "app/FinestraDiMarzo.h"
#include "app/ProgressOperator.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "dialogs/TConfigDlg.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"
#include "widgets/FooterBar.h"
#include "widgets/GridView.h"
#include "widgets/MemTableModel.h"
#include "widgets/ReviewGrid.h"

#include "widgets/DateField.h"
#include <QApplication>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::D;
using test::E;
using test::leggiFile;
using test::Pratica;
using test::ScriptedOperator;

// One practice database with two invoices and a deposit in March 2024, and the window over
// it with the range of March.
class FormMainRun : public test::FinestraDiMarzo {
protected:
    // The base fixture already exists when this initializer runs, since base classes are built
    // before members, so its dir can hold the database. Invoice 123 is dated 5 March for 100 and
    // invoice 124 is dated 3 March for 80. The rows are committed before apriFinestra opens the
    // window on the database name.
    FormMainRun() : pratica(dir, "a.fdb") {
        pratica.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        pratica.paziente(20, "Verdi", "Luca", "VRDLCU70C10L219K");
        pratica.movimento(10, 1, "123", D(2024, 3, 5), E(100));
        pratica.movimento(20, 1, "124", D(2024, 3, 3), E(80));
        pratica.commit();
        apriFinestra({pratica.nome()});
    }
    // Looked up by caption through the grid on every call, so it stays usable after each Genera.
    GridView* fatture() const { return window->Griglia->view("Fatture"); }

    Pratica pratica;
};

// After one Genera, both patients fill Anagrafica and both invoices fill Fatture. The 3 March
// invoice comes first although it was inserted second.
TEST_F(FormMainRun, GeneraFillsTheTabsAndEnablesTheFollowUpCommands) {
    window->ButtonGenera->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    EXPECT_TRUE(window->ButtonEsporta->isEnabled());
    EXPECT_TRUE(window->ButtonAutoNum->isEnabled());
    EXPECT_TRUE(window->ButtonEsportaExcel->isEnabled());
    EXPECT_EQ(window->Griglia->view("Anagrafica")->tableView()->model()->rowCount(), 2);
    QAbstractItemModel* m = fatture()->tableView()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, fatture()->columnOf("data")).data().toString(), "03/03/2024");
    // The footer sums the two amounts, 100 + 80 = 180, shown with a comma as the decimal
    // separator.
    EXPECT_EQ(fatture()->footerText(fatture()->columnOf("Importo")), "180,00");
    // The progress of the extraction went through the operator of the window's command.
    EXPECT_FALSE(run->op.progressCalls.empty());
    // Compared by address: the data module must hold the fixture's own operator, not a copy of it.
    EXPECT_EQ(&run->dm->operatore(), &run->op);
    EXPECT_FALSE(window->busy());
}

// A second [File] section is not read: "Genera" says so and reads the first one's databases.
TEST_F(FormMainRun, GeneraReportsASecondFileSection) {
    {
        // Appended in binary mode so the "\r\n" bytes land as written. b.fdb is never created, so
        // a read of it would show up as an error.
        std::ofstream(run->configIni, std::ios::binary | std::ios::app)
            << "[File]\r\nSede2=" << dir.file("b.fdb") << "\r\n";
    }
    window->ButtonGenera->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    const auto messages = run->op.callsOf(ScriptedOperator::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 finds a match only at the start, so this is a starts-with check on the
    // message.
    EXPECT_EQ(messages[0]->text.rfind(run->configIni.string() + " contiene 2 sezioni [File]", 0),
              0u)
        << messages[0]->text;
    // Two rows means only a.fdb, from the first section, was read.
    EXPECT_EQ(fatture()->tableView()->model()->rowCount(), 2);
}

// The first Genera succeeds, so the buttons are known to be on before the database file
// disappears.
TEST_F(FormMainRun, UnreachableDatabaseDisablesTheCommandsAndSaysWhy) {
    window->ButtonGenera->click();
    ASSERT_TRUE(window->ButtonEsporta->isEnabled());
    // Deleting the file makes the second Genera fail to reach the database.
    fs::remove(pratica.file());
    window->ButtonGenera->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_FALSE(prompts.errors.first().isEmpty());
    // The whole text of the error: which database, and what to check.
    EXPECT_TRUE(prompts.errors.first().contains(QStringLiteral("Database «DB1»")))
        << prompts.errors.first().toStdString();
    EXPECT_TRUE(prompts.errors.first().contains(QStringLiteral("controllare il percorso")))
        << prompts.errors.first().toStdString();
    // A failed Genera turns off the follow-up commands that an earlier success had enabled.
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());
    EXPECT_FALSE(window->ButtonAutoNum->isEnabled());
    EXPECT_FALSE(window->ButtonEsportaExcel->isEnabled());
    EXPECT_TRUE(window->ButtonGenera->isEnabled()); // the window stays usable
}

// Settings that would export somewhere wrong stop "Esporta" and "Genera" with a message box
// before anything is read or written.
TEST_F(FormMainRun, SettingsThatWouldExportElsewhereAreRefused) {
    // Genera first, so Esporta is enabled and only the bad setting can stop it.
    window->ButtonGenera->click();
    ASSERT_TRUE(window->ButtonEsporta->isEnabled());
    const std::string ini = run->configIni.string();
    // A suffix that climbs out of the folder is refused, and the error quotes the ini path, the
    // section, the key and the value.
    run->dm->configurazione->setSuffissoSalvataggio("../fuori");
    window->ButtonEsporta->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith(QString::fromStdString(
        "Impostazione non valida in " + ini + ": [Generale] SuffissoSalvataggio=\"../fuori\"")))
        << prompts.errors[0].toStdString();
    // Nothing was created under the export folder, so the refusal came before any write.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(run->op.count(ScriptedOperator::Kind::Message), 0) << "no \"Esportazione Terminata\"";

    // The suffix is restored and the save folder emptied, so only the empty folder can stop this
    // Genera.
    run->dm->configurazione->setSuffissoSalvataggio("RA");
    run->dm->configurazione->setCartellaSalvataggio("");
    // Counting progress reports before and after proves no database was opened.
    const auto letture = run->op.progressCalls.size();
    window->ButtonGenera->click();
    ASSERT_EQ(prompts.errors.size(), 2);
    EXPECT_TRUE(prompts.errors[1].contains("[Generale] CartellaSalvataggio è vuota"))
        << prompts.errors[1].toStdString();
    EXPECT_EQ(run->op.progressCalls.size(), letture) << "a database was read";
    // The refused Genera disables Esporta even though the previous Genera had succeeded.
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());

    // A folder picked for the run is where the files go: nothing to refuse.
    run->dm->configurazione->setCartellaEsportazione((dir.path() / "scelta").string());
    window->ButtonGenera->click();
    window->ButtonEsporta->click();
    // Still two errors: neither click added one.
    EXPECT_EQ(prompts.errors.size(), 2);
    EXPECT_TRUE(fs::exists(dir.path() / "scelta" / "RAODO_Fatture.txt"));
}

// Sorting reorders the records of the in-memory table itself, not only the view, which is what
// lets the export follow the order.
TEST_F(FormMainRun, HeaderClicksOrderTheTableAndTheExport) {
    window->ButtonGenera->click();
    GridView* v = fatture();
    const int numero = v->columnOf("numero");
    TMemTable& t = run->dm->tabelle.dxMemDataFatture;
    // Reads the numero field of each record in table order. std::get throws if the stored value is
    // not an int64.
    const auto numeri = [&] {
        std::vector<std::int64_t> n;
        for (int r = 0; r < t.RecordCount(); ++r)
            n.push_back(std::get<std::int64_t>(t.valueAt(r, t.fieldIndex("numero"))));
        return n;
    };
    // First click on a column sorts ascending: 123, 124.
    v->cxColHeaderClick(numero);
    EXPECT_EQ(numeri(), (std::vector<std::int64_t>{123, 124}));
    // Second click on the same column flips it to descending: 124, 123.
    v->cxColHeaderClick(numero);
    EXPECT_EQ(numeri(), (std::vector<std::int64_t>{124, 123}));
    // A click on another column starts ascending again: the 3 March invoice 124 comes before the 5
    // March invoice 123.
    v->cxColHeaderClick(v->columnOf("data"));
    EXPECT_EQ(numeri(), (std::vector<std::int64_t>{124, 123})); // another column: ascending
    // The view shows the reordered table, with 124 in its first row.
    EXPECT_EQ(v->tableView()->model()->index(0, numero).data().toString(), "124");
}

// An edit made through the view's model must reach the exported Clienti file.
TEST_F(FormMainRun, ACellEditReachesTheExportFiles) {
    window->ButtonGenera->click();
    GridView* anagr = window->Griglia->view("Anagrafica");
    QAbstractItemModel* m = anagr->tableView()->model();
    const int cognome = anagr->columnOf("Cognome");
    int rossi = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, cognome).data().toString() == "Rossi")
            rossi = r;
    ASSERT_GE(rossi, 0);
    // setData returns false if the model refuses the value. The ASSERT stops the test before
    // exporting.
    ASSERT_TRUE(m->setData(m->index(rossi, cognome), "Rossini"));

    window->ButtonEsporta->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    const auto messages = run->op.callsOf(ScriptedOperator::Kind::Message);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()->text, "Esportazione Terminata");
    // The file name sits under out, the fixture's export folder.
    const std::string clienti = leggiFile(out / "RAODO_Clienti.txt");
    EXPECT_NE(clienti.find("Rossini"), std::string::npos) << clienti;

    // A second export writes the same files again.
    fs::remove(out / "RAODO_Clienti.txt");
    window->ButtonEsporta->click();
    EXPECT_EQ(leggiFile(out / "RAODO_Clienti.txt"), clienti);
}

// Genera first, so the only thing that can fail is creating the folder.
TEST_F(FormMainRun, EsportaErrorGoesToTheErrorBoxWithoutTheEndMessage) {
    window->ButtonGenera->click();
    // A file where the export folder should be: the folder cannot be created.
    fs::create_directories(out.parent_path());
    // A plain file at the folder's path makes directory creation fail.
    std::ofstream(out) << "x";
    window->ButtonEsporta->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    // The failure must skip the "Esportazione Terminata" message.
    for (const auto* c : run->op.callsOf(ScriptedOperator::Kind::Message))
        EXPECT_NE(c->text, "Esportazione Terminata");
    // Esporta stays enabled after a failure, so the clerk can retry once the path is fixed.
    EXPECT_TRUE(window->ButtonEsporta->isEnabled());
}

// The operator behind the window's commands, running `probe` at every progress report: a
// look at the window while the command is still running.
class Sonda : public ScriptedOperator {
public:
    // Empty by default: progress is then only recorded.
    std::function<void()> probe;
    void progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) override {
        ScriptedOperator::progress(dbIndex, dbCount, dbName, rowsDone);
        if (probe)
            probe();
    }
};

// The progress box on screen, if any.
QProgressDialog* progressBox() {
    // Returns the first visible QProgressDialog among the top-level widgets. A hidden one left
    // behind does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The title and text of the progress dialog on screen; "" when none is shown.
QString progressShown() {
    QProgressDialog* d = progressBox();
    if (!d)
        return {};
    // Joined with "|" so tests can compare the title and the text in one string.
    return d->windowTitle() + "|" + d->labelText();
}

// The Sonda is installed only after the first Genera, so the probe runs only during the commands
// under test.
TEST_F(FormMainRun, WhileACommandRunsItsProgressShowsAndNoOtherCommandIsTaken) {
    window->ButtonGenera->click();
    ASSERT_TRUE(window->ButtonEsporta->isEnabled());
    Sonda sonda;
    run->dm->setOperatore(sonda);
    // A configuration dialog opened by mistake is closed, so that the test ends either way.
    int configDialogs = 0;
    // Polls every 5 ms for a modal configuration dialog and rejects it. If Configura wrongly
    // opened one mid-command, the test would otherwise block in its event loop.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TConfigDlg*>(QApplication::activeModalWidget())) {
            ++configDialogs;
            d->reject();
        }
    });
    closer.start(5);

    QStringList shown;
    // On every progress report the probe records the box and clicks all three commands. All of
    // those clicks must be ignored while the command runs.
    sonda.probe = [&] {
        shown << progressShown();
        EXPECT_TRUE(window->busy());
        window->ButtonGenera->click();
        window->ButtonConfigura->click();
        window->ButtonEsporta->click();
    };
    window->ButtonGenera->click();
    ASSERT_FALSE(shown.isEmpty());
    // A long name (the Windows tests reach theirs through the server) keeps both its ends.
    const QString nome = QString::fromStdString(pratica.nome());
    const QString atteso = "Genera|Database 1 di 1: " + nome + "\n0 movimenti elaborati";
    // If the label was elided with an ellipsis character, only the name's first 12 characters and
    // its "a.fdb" tail are required.
    if (shown.first().contains(QChar(0x2026))) {
        EXPECT_TRUE(shown.first().startsWith("Genera|Database 1 di 1: " + nome.left(12)))
            << shown.first().toStdString();
        EXPECT_TRUE(shown.first().endsWith("a.fdb\n0 movimenti elaborati"))
            << shown.first().toStdString();
    } else {
        EXPECT_EQ(shown.first(), atteso) << shown.first().toStdString();
    }
    // Every report seen belongs to Genera: no other command replaced it mid-run.
    for (const QString& s : shown)
        EXPECT_TRUE(s.startsWith("Genera|Database 1 di 1: ")) << s.toStdString();
    // None of the clicks ran: no second extraction, no export, no dialog.
    EXPECT_EQ(fatture()->tableView()->model()->rowCount(), 2);
    // No export folder and no message confirm the Esporta clicks were dropped.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(sonda.count(ScriptedOperator::Kind::Message), 0);
    EXPECT_EQ(configDialogs, 0);
    EXPECT_FALSE(window->busy());
    // Once the command ends, no progress box remains on screen.
    EXPECT_EQ(progressShown(), "");

    // "Esporta" shows the file being written and the records it took.
    shown.clear();
    // Cleared so the count below covers only the export.
    sonda.progressCalls.clear();
    window->ButtonEsporta->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    // Each file of the export is reported with its position out of five and the records written so
    // far.
    EXPECT_TRUE(shown.contains("Esporta|File 1 di 5: RAODO_Clienti.txt\n0 record esportati"))
        << shown.join(" / ").toStdString();
    EXPECT_TRUE(shown.contains("Esporta|File 2 di 5: RAODO_Fatture.txt\n2 record esportati"))
        << shown.join(" / ").toStdString();
    // Ten reports over the five files, the last naming the fifth file, RAODO_Ricavi.txt, with
    // index 5.
    ASSERT_EQ(sonda.progressCalls.size(), 10u);
    EXPECT_EQ(sonda.progressCalls.back().dbName, "RAODO_Ricavi.txt");
    EXPECT_EQ(sonda.progressCalls.back().dbIndex, 5);
    // Only the one export ran: the clicks during it were not taken.
    EXPECT_EQ(sonda.count(ScriptedOperator::Kind::Message), 1);
    EXPECT_EQ(sonda.callsOf(ScriptedOperator::Kind::Message).back()->text,
              "Esportazione Terminata");
    EXPECT_EQ(configDialogs, 0);
    // Restores the fixture's operator before the local Sonda is destroyed.
    run->dm->setOperatore(run->op);
}

TEST_F(FormMainRun, PartiteAperteShowsEachOpenItemWithItsPayments) {
    // A payment of 40 against invoice 123 leaves 60 open on it, while 124 stays fully open at 80.
    pratica.movimento(10, 0, "123", D(2024, 3, 20), E(40));
    pratica.commit();
    window->ButtonGenera->click();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    GridView* partite = window->Griglia->view("Partite Aperte");
    ASSERT_NE(partite, nullptr);
    // The tab exists but is not shown, yet its view is filled.
    EXPECT_FALSE(window->Griglia->isTabShown(window->Griglia->tabs()->indexOf(partite)));
    QAbstractItemModel* master = partite->tableView()->model();
    ASSERT_EQ(master->rowCount(), 2);
    EXPECT_EQ(partite->footerText(partite->columnOf("Saldo")), "140,00"); // 60 + 80

    GridView* pagamenti = partite->detailView();
    ASSERT_NE(pagamenti, nullptr);
    // The payments view shows no footer of its own.
    EXPECT_FALSE(pagamenti->footerShown());
    QStringList captions;
    for (int c = 0; c < pagamenti->columnCount(); ++c)
        if (pagamenti->isColumnShown(c))
            captions << pagamenti->columnCaption(c);
    EXPECT_EQ(captions,
              (QStringList{"Esercizio", "partita", "data", "numero", "Importo", "Bollo", "Totale",
                           "tipopagLedrix", "descrpag", "Cognome", "nome", "descrizione"}));
    QAbstractItemModel* detail = pagamenti->tableView()->model();
    const int numero = partite->columnOf("numero");
    for (int r = 0; r < master->rowCount(); ++r) {
        // Selecting a master row makes the detail model show that invoice's payments only.
        partite->setCurrentTableRow(r);
        const QString invoice = master->index(r, numero).data().toString();
        if (invoice == "123") {
            ASSERT_EQ(detail->rowCount(), 1);
            EXPECT_EQ(detail->index(0, pagamenti->columnOf("Importo")).data().toString(), "40,00");
            EXPECT_EQ(detail->index(0, pagamenti->columnOf("numero")).data().toString(), "123");
        } else {
            EXPECT_EQ(invoice, "124");
            EXPECT_EQ(detail->rowCount(), 0);
        }
    }
}

TEST_F(FormMainRun, EsportaExcelWritesEveryTabThroughTheOperator) {
    window->ButtonGenera->click();
    // Clicked directly: the button is hidden, so a clerk cannot reach it, but the handler still
    // runs.
    window->ButtonEsportaExcel->click(); // hidden, but its handler stands in the window
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    // One .xls per tab, named after the tab's caption, in the export folder.
    for (const char* tab :
         {"Anagrafica", "Fatture", "Depositi", "Incassi", "Ricavi", "Partite Aperte"})
        EXPECT_TRUE(fs::exists(out / (std::string(tab) + ".xls"))) << tab;
    const auto messages = run->op.callsOf(ScriptedOperator::Kind::Message);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()->text, "Esportazione Excel Terminata");
}

TEST_F(FormMainRun, AutoNumRenumbersTheDepositsInTheOrderOfTheirTab) {
    // The deposit of 10 March is inserted first but listed second, because the tab puts 8 March
    // first.
    pratica.movimento(10, 12, "7", D(2024, 3, 10), E(20)); // AUTOID 3
    pratica.movimento(20, 12, "8", D(2024, 3, 8), E(30));  // AUTOID 4
    pratica.commit();
    window->ButtonGenera->click();
    ASSERT_TRUE(window->ButtonAutoNum->isEnabled());
    // The answer given when AutoNum asks for the first number.
    run->op.queueInput("100");
    window->ButtonAutoNum->click(); // hidden, but its handler stands in the window
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();

    // A separate connection reads what AutoNum committed to the database.
    test::FixtureConnection c(pratica.nome());
    FbQuery q(c.connection(), c.transaction(),
              "select AUTOID, NUMERO from CONTAB where TIPO = 12 order by AUTOID");
    std::vector<std::string> numeri;
    for (q.open(); !q.eof(); q.next())
        numeri.push_back(std::to_string(q.asInteger("AUTOID")) + "=" + q.asString("NUMERO"));
    // The tab lists the deposit of 8 March first.
    EXPECT_EQ(numeri, (std::vector<std::string>{"3=101", "4=100"}));
    // ...and shows the numbers the database now holds, with the references built from them.
    GridView* dep = window->Griglia->view("Depositi");
    QAbstractItemModel* m = dep->tableView()->model();
    ASSERT_EQ(m->rowCount(), 2);
    QStringList shown;
    for (int r = 0; r < 2; ++r)
        shown << m->index(r, dep->columnOf("numero")).data().toString() + "/" +
                     m->index(r, dep->columnOf("partita")).data().toString();
    // The reference is the year followed by the number padded to six digits: 100 becomes
    // 2024000100.
    EXPECT_EQ(shown, (QStringList{"100/2024000100", "101/2024000101"}));
}

// After every "Genera", not only the first: "Descrizione 2" and the codes came one pixel
// short of what the view draws and ended in "...".
TEST_F(FormMainRun, AfterEachGeneraEveryColumnShowsItsValuesAndTotalWhole) {
    // The huge and the negative invoice stress the column widths and the total.
    pratica.paziente(30, "Sannino", "Michele", "SNNMHL55A01F839X");
    pratica.movimento(30, 1, "125", D(2024, 3, 7), E(5033759));
    pratica.movimento(30, 1, "126", D(2024, 3, 13), E(-20));
    pratica.commit();
    // Looping twice checks that widths are fixed on every Genera, not only on the first.
    for (int genera = 1; genera <= 2; ++genera) {
        SCOPED_TRACE("Genera " + std::to_string(genera));
        window->ButtonGenera->click();
        ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
        // 100 + 80 + 5033759 − 20 = 5033919, grouped with dots and shown with two decimals.
        EXPECT_EQ(fatture()->footerText(fatture()->columnOf("Totale")), "5.033.919,00");
        EXPECT_EQ(fatture()->tableView()->model()->rowCount(), 4);
        for (int i = 0; i < window->Griglia->viewCount(); ++i) {
            GridView* v = window->Griglia->view(i);
            for (int c = 0; c < v->columnCount(); ++c) {
                if (v->isColumnShown(c)) {
                    // Each shown column is at least as wide as its minimum, so no cell or total is
                    // cut.
                    EXPECT_GE(v->tableView()->columnWidth(c), v->minimumColumnWidth(c));
                }
            }
            test::expectEveryColumnWhole(*v);
        }
    }
}

TEST_F(FormMainRun, EsportaOfNothingAsksBeforeReplacingTheFiles) {
    // A first export leaves non-empty files that a later empty export would overwrite.
    window->ButtonGenera->click();
    window->ButtonEsporta->click();
    ASSERT_TRUE(fs::exists(out / "RAODO_Fatture.txt"));
    const std::string before = leggiFile(out / "RAODO_Fatture.txt");
    ASSERT_FALSE(before.empty());
    // A period without movements: nothing to export.
    window->DateTimePickerDal->setDate(QDate(2023, 1, 1));
    window->DateTimePickerAl->setDate(QDate(2023, 1, 31));
    window->ButtonGenera->click();
    // Cleared so only this Esporta's question and messages are counted.
    run->op.calls.clear();
    // The clerk declines: the files must stay as they were and no end message appears.
    run->op.queueGoOn(false);
    window->ButtonEsporta->click();
    const auto questions = run->op.callsOf(ScriptedOperator::Kind::GoOn);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]->text, "Nessun movimento da esportare: i file in " +
                                      run->dm->configurazione->CartellaEsportazione() +
                                      " saranno sostituiti da file vuoti. Continuare?");
    EXPECT_EQ(leggiFile(out / "RAODO_Fatture.txt"), before);
    EXPECT_EQ(run->op.count(ScriptedOperator::Kind::Message), 0); // no "Esportazione Terminata"
    EXPECT_TRUE(prompts.errors.isEmpty());

    // Agreeing replaces the files with empty ones and ends with the usual message.
    run->op.queueGoOn(true);
    window->ButtonEsporta->click();
    EXPECT_EQ(leggiFile(out / "RAODO_Fatture.txt"), "");
    ASSERT_EQ(run->op.count(ScriptedOperator::Kind::Message), 1);
    EXPECT_EQ(run->op.callsOf(ScriptedOperator::Kind::Message)[0]->text, "Esportazione Terminata");
}

TEST_F(FormMainRun, AutoNumTellsHowManyDepositsAndWhichNumbers) {
    pratica.movimento(10, 12, "7", D(2024, 3, 10), E(20));
    pratica.movimento(20, 12, "8", D(2024, 3, 8), E(30));
    pratica.commit();
    window->ButtonGenera->click();
    // answer is the typed reply. message is null when no operator message is expected, and error
    // is null when the error box must stay empty.
    struct Case {
        const char* answer;
        const char* message; // to the operator through the operator seam
        const char* error;   // in the window's error box
    };
    const Case cases[] = {
        {"100", "2 depositi rinumerati, da 100 a 101", nullptr},
        {"1x", nullptr,
         "'1x' non è un numero intero: scrivere il numero da dare al primo deposito (per "
         "esempio 1). Nessun deposito è stato rinumerato."},
    };
    // Calls and errors are cleared for each case, so each is judged alone.
    for (const Case& c : cases) {
        run->op.calls.clear();
        prompts.errors.clear();
        // A valid number renumbers both deposits, from 100 to 101. A non-integer renumbers none
        // and only reports the error.
        run->op.queueInput(std::string(c.answer));
        window->ButtonAutoNum->click();
        const auto messages = run->op.callsOf(ScriptedOperator::Kind::Message);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0]->text, c.message);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_EQ(prompts.errors,
                  c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList{});
    }
}

// Typing into a cell of the window's grid as the clerk does: the first key opens the cell.
void typeIntoCell(GridView* v, int row, const char* field, const QString& text) {
    QTableView* t = v->tableView();
    t->setFocus();
    t->setCurrentIndex(t->model()->index(row, v->columnOf(field)));
    // The first key starts editing and goes into the editor that opens.
    QTest::keyClicks(t, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    // Focus must have moved to an editor inside the table, not stayed on the table itself.
    ASSERT_TRUE(editor && t->isAncestorOf(editor) && editor != t);
    QTest::keyClicks(editor, text.mid(1));
    // Return commits the edit. Posted events are then delivered so the model sees the commit
    // before the caller checks it.
    QTest::keyClick(editor, Qt::Key_Return);
    test::deliverPostedEvents();
}

TEST_F(FormMainRun, GeneraOverCorrectionsAsksFirstAndNoKeepsThem) {
    window->ButtonGenera->click();
    window->activateWindow();
    // Key events reach the grid only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    GridView* anagr = window->Griglia->view("Anagrafica");
    typeIntoCell(anagr, 0, "provincia", "TO");
    const QModelIndex cell = anagr->tableView()->model()->index(0, anagr->columnOf("provincia"));
    ASSERT_EQ(cell.data().toString(), "TO");
    // A corrected cell carries a background colour, and that is how it is counted as edited.
    EXPECT_TRUE(cell.data(Qt::BackgroundRole).isValid()); // marked as corrected

    const auto letture = run->op.progressCalls.size();
    // No answer is queued, so the confirmation comes back No and the reading is skipped.
    window->ButtonGenera->click(); // no answer queued: No
    ASSERT_EQ(prompts.confirmations.size(), 1);
    EXPECT_EQ(prompts.confirmations[0],
              QString::fromUtf8("Nella griglia c'è 1 valore corretto a mano. «Genera» rilegge i "
                                "movimenti dai database e le correzioni andranno perse. "
                                "Continuare?"));
    // The dialog's default is No, so a careless Return keeps the corrections.
    EXPECT_EQ(prompts.confirmDefaults.front(), DefaultAnswer::No);
    EXPECT_EQ(run->op.progressCalls.size(), letture) << "read again";
    EXPECT_EQ(cell.data().toString(), "TO");
    EXPECT_TRUE(cell.data(Qt::BackgroundRole).isValid());

    // Yes re-reads: the correction is lost and the database value MI returns, unmarked.
    prompts.confirmAnswers = {true};
    window->ButtonGenera->click();
    EXPECT_GT(run->op.progressCalls.size(), letture);
    const QModelIndex again = anagr->tableView()->model()->index(0, anagr->columnOf("provincia"));
    EXPECT_EQ(again.data().toString(), "MI");
    EXPECT_FALSE(again.data(Qt::BackgroundRole).isValid());
    // No edited cells remain after the re-read.
    EXPECT_EQ(window->Griglia->editedCells(), 0);
}

TEST_F(FormMainRun, ARefusedValueKeepsTheKeyboardInTheCellNotOnGenera) {
    window->ButtonGenera->click();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Griglia->setActiveView(1);
    GridView* f = fatture();
    // "cento" is not an amount, so the edit is refused with an error.
    typeIntoCell(f, 0, "Importo", "cento");
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("non è un importo")))
        << prompts.errors[0].toStdString();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // After the refusal, focus stays inside the table, not on a button.
    EXPECT_TRUE(f->tableView()->isAncestorOf(focus)) << focus->metaObject()->className();
    // A Space typed now lands in the cell: nothing is read again, nothing is asked.
    const auto letture = run->op.progressCalls.size();
    // Had focus gone to Genera, the Space would have started a reading or asked about corrections.
    QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_EQ(run->op.progressCalls.size(), letture);
    EXPECT_TRUE(prompts.confirmations.isEmpty());
}

// Closing the window while "Genera" reads: the clerk is asked (No by default); Yes stops the
// reading at its next step, leaves "Esporta" off and closes the window; No lets it finish.
TEST_F(FormMainRun, ClosingTheWindowDuringGeneraAsksThenStopsTheReading) {
    // false runs first because the true pass closes the window. Each pass calls show() again.
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Sì" : "No");
        window->show();
        prompts.confirmations.clear();
        prompts.confirmDefaults.clear();
        // The single queued answer decides whether closing stops the reading.
        prompts.confirmAnswers = {stop};
        Sonda sonda;
        run->dm->setOperatore(sonda);
        bool closed = false;
        // Closes only once, at the first progress report, while Genera is still running.
        sonda.probe = [&] {
            if (closed)
                return;
            closed = true;
            EXPECT_TRUE(window->busy());
            window->windowHandle()->close(); // the window's close button
        };
        window->ButtonGenera->click();
        // Lets the pending close take effect before the window's state is checked.
        QCoreApplication::processEvents();
        run->dm->setOperatore(run->op);
        ASSERT_EQ(prompts.confirmations.size(), 1);
        EXPECT_EQ(prompts.confirmations[0],
                  QString::fromUtf8("La lettura dei movimenti è in corso. Interromperla e "
                                    "chiudere il programma?"));
        EXPECT_EQ(prompts.confirmDefaults.front(), DefaultAnswer::No);
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
        EXPECT_FALSE(window->busy());
        // Yes hides the window, leaves Esporta off and leaves Fatture empty. No lets the reading
        // finish with both rows.
        EXPECT_EQ(window->isVisible(), !stop);
        EXPECT_EQ(window->ButtonEsporta->isEnabled(), !stop);
        EXPECT_EQ(fatture()->tableView()->model()->rowCount(), stop ? 0 : 2);
    }
}

TEST_F(FormMainRun, TheProgressBarMovesAndTheBoxStandsOverTheWindow) {
    // Moved off its default spot, so that a box centred on the screen would fail the check.
    window->move(40, 30);
    Sonda sonda;
    run->dm->setOperatore(sonda);
    QList<int> values;
    QPoint boxCentre;
    // Samples the bar's value and the box's position at every report of Genera and Esporta.
    sonda.probe = [&] {
        QProgressDialog* box = progressBox();
        ASSERT_NE(box, nullptr);
        values << box->value();
        boxCentre = box->frameGeometry().center();
    };
    window->ButtonGenera->click();
    window->ButtonEsporta->click();
    run->dm->setOperatore(run->op);
    ASSERT_FALSE(values.isEmpty());
    // The export's five files are five equal parts of the bar.
    EXPECT_TRUE(values.contains(4 * ProgressOperator::kStepsPerPart)) << values.size();
    // The box centre lies within 2 pixels of the window's centre.
    EXPECT_LE((boxCentre - window->frameGeometry().center()).manhattanLength(), 2);
}
} // namespace
} // namespace ledrix
