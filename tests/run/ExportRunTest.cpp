/*
 * Tests TDataModule1::runExport from start to finish in a temporary folder. Each test builds a
 * data module on a generated config.ini and fills its in-memory tables with sample rows. It then
 * runs the export and checks the bytes of each file, the steps and questions recorded by the
 * scripted operator, and the folder's listing. Other tests cover unwritable paths, a failed write,
 * an exception mid-run, leftovers of a killed run, a lock link and a concurrent run. POSIX-only
 * tests use fork() so a resource limit or a killed commit stays in the child.
 */
#include "data/TDataModule1.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

#include "support/AltroProcesso.h"
#include "support/EsempiTracciati.h"
#include "support/ExportFixtures.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include "support/LeggiFile.h"
#include "support/SenzaPrivilegi.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace ledrix::test {
namespace {

// The five export files in the order the run writes them, with the default suffix "RA". The step
// test expects this same order, and the listing tests sort a copy of it.
const char* const kFiles[] = {"RAODO_Clienti.txt", "RAODO_Fatture.txt", "RAODO_Deposito.txt",
                              "RAODO_Incassi.txt", "RAODO_Ricavi.txt"};
// The summary written with them.
constexpr const char* kRiepilogo = "RARiepilogo.txt";

// Opened in binary mode, so CR LF and Windows-1252 bytes reach the file unchanged, with no newline
// translation.
void scrivi(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The bytes of a file holding these lines (dots for spaces).
std::string file(std::initializer_list<std::string> righe) {
    // Each line goes through conPunti, then becomes Windows-1252 and gets CR LF. An empty list
    // gives an empty string, which matches an empty file.
    std::string out;
    for (const auto& r : righe)
        out += Utf8ToWin1252(conPunti(r)) + "\r\n";
    return out;
}

// Every test starts with a data module on suffix "RA" that saves into dir_/out/ledrix. That folder
// does not exist yet, because the run must create it.
class ExportRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep the folders of different tests and of parallel
        // test processes apart.
        dir_ = fs::temp_directory_path() /
               (std::string("ledrix-export-") + info->name() + "-" + std::to_string(::getpid()));
        // Clears whatever a crashed earlier run with the same name left, so each test starts from
        // an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        cartella_ = dir_ / "out" / "ledrix";
        apri("RA");
    }
    void TearDown() override {
        // The module built on dir_/config.ini is destroyed before the folder holding that file is
        // removed.
        dm_.reset();
        fs::remove_all(dir_);
    }

    // A data module on a config.ini without practice databases, saving to `cartella_`.
    void apri(const std::string& suffisso, const fs::path& cartella = {}) {
        // An empty `cartella` means the fixture's default folder. A test passes its own only to
        // point the run at a path it cannot use.
        const fs::path destinazione = cartella.empty() ? cartella_ : cartella;
        scrivi(dir_ / "config.ini",
               "[Generale]\r\nCartellaSalvataggio=" + destinazione.string() +
                   "\r\nCreaSottocartelle=0\r\nSuffissoSalvataggio=" + suffisso + "\r\n");
        // The old module goes before the new one is constructed, so two modules never live on the
        // same config.ini at once.
        dm_.reset();
        dm_ = std::make_unique<TDataModule1>(dir_ / "config.ini", op_);
        applicaImpostazioniEsempio(*dm_->configurazione);
    }

    // Adds one sample row to each of the five tables, so every file gets the lines of the worked
    // examples.
    void riempiConGliEsempi() {
        aggiungiRiga(dm_->tabelle.dxMemDataAnagr, esempioCliente());
        aggiungiRiga(dm_->tabelle.dxMemDataFatture, esempioFattura());
        aggiungiRiga(dm_->tabelle.dxMemDataDepositi, esempioDeposito());
        aggiungiRiga(dm_->tabelle.dxMemDataPagamenti, esempioIncasso());
        aggiungiRiga(dm_->tabelle.dxMemDataRicavi, esempioRicavi());
    }

    std::string leggi(const char* nome) const { return leggiFile(cartella_ / nome); }
    std::vector<std::string> nomiNellaCartella() const {
        return test::nomiNellaCartella(cartella_);
    }

    // dir_ holds config.ini and the export folder. TearDown removes all of it.
    fs::path dir_;
    fs::path cartella_;
    // op_ is declared before dm_, so it is constructed first and destroyed after the module built
    // on it.
    ScriptedOperator op_;
    std::unique_ptr<TDataModule1> dm_;
};

TEST_F(ExportRunTest, TheFiveFilesOfTheWorkedExamples) {
    riempiConGliEsempi();
    // A second row in the counted files: deposits and receipts count on, revenue does not.
    aggiungiRiga(
        dm_->tabelle.dxMemDataDepositi,
        con(esempioDeposito(),
            {{"data", giorno(2024, 3, 6)}, {"Bollo", Currency()}, {"Totale", euro(100.00)}}));
    // A second receipt dated 21 March. Its expected lines come from secondoIncasso below.
    aggiungiRiga(dm_->tabelle.dxMemDataPagamenti,
                 con(esempioIncasso(), {{"data", giorno(2024, 3, 21)}}));
    aggiungiRiga(dm_->tabelle.dxMemDataRicavi,
                 con(esempioRicavi(), {{"Data", giorno(2024, 3, 6)}}));
    // The expected lines are the constants from esempi. Each second-row line is derived by
    // replacing substrings in the first row's line.
    dm_->runExport();

    using namespace esempi;
    EXPECT_EQ(leggi("RAODO_Clienti.txt"), file({kClientePersona}));
    EXPECT_EQ(leggi("RAODO_Fatture.txt"), file({kFatturaCliente, kFatturaBollo, kFatturaRicavo,
                                                kFatturaIva, kFatturaIvaBollo}));

    // Replaces every occurrence of `da`. Moving p past the inserted text keeps a replacement that
    // itself contains `da` from being scanned again.
    auto cambia = [](std::string riga, const std::string& da, const std::string& a) {
        for (std::size_t p = 0; (p = riga.find(da, p)) != std::string::npos; p += a.size())
            riga.replace(p, da.size(), a);
        return riga;
    };
    // The second deposit has an empty Bollo, so its expected lines leave out kDepositoR2. Its
    // remaining lines differ from the first deposit's in three substrings, and the date 20240305
    // becomes 20240306.
    auto secondoDeposito = [&](const char* riga) {
        return cambia(cambia(cambia(riga, "0000002COG", "0000003COG"), "20240305", "20240306"),
                      "000000000010200", "000000000010000");
    };
    EXPECT_EQ(leggi("RAODO_Deposito.txt"),
              file({kDepositoR1, kDepositoR2, kDepositoR3, kDepositoC4, kDepositoC5,
                    secondoDeposito(kDepositoR1), secondoDeposito(kDepositoR3),
                    secondoDeposito(kDepositoC4), secondoDeposito(kDepositoC5)}));
    auto secondoIncasso = [&](const char* riga) {
        return cambia(cambia(riga, "0000002COG", "0000003COG"), "20240320", "20240321");
    };
    EXPECT_EQ(leggi("RAODO_Incassi.txt"),
              file({kIncassoCliente, kIncassoConto, secondoIncasso(kIncassoCliente),
                    secondoIncasso(kIncassoConto)}));
    auto secondoRicavo = [&](const char* riga) {
        return cambia(cambia(riga, "0000065COG", "0000066COG"), "20240305", "20240306");
    };
    EXPECT_EQ(leggi("RAODO_Ricavi.txt"),
              file({kRicaviTotale, kRicaviRicavo, secondoRicavo(kRicaviTotale),
                    secondoRicavo(kRicaviRicavo)}));
    // Adds the summary to the five files and sorts, so nomiNellaCartella must return exactly these
    // six names in sorted order.
    std::vector<std::string> attesi(std::begin(kFiles), std::end(kFiles));
    attesi.push_back(kRiepilogo);
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(nomiNellaCartella(), attesi);
}

// One step per file, named "Scrittura " plus the file name. Each file reports twice, once with 0
// done and once with all its rows done.
TEST_F(ExportRunTest, EachFileIsAStepWithItsRows) {
    riempiConGliEsempi();
    aggiungiRiga(dm_->tabelle.dxMemDataDepositi,
                 con(esempioDeposito(), {{"data", giorno(2024, 3, 6)}}));
    dm_->runExport();
    std::vector<std::string> attesi;
    for (const char* f : kFiles)
        attesi.push_back(std::string("Scrittura ") + f);
    EXPECT_EQ(op_.stepNames(), attesi);
    // Each file starts at 0 and ends with all the rows of its table.
    ASSERT_EQ(op_.stepCalls.size(), 10u);
    EXPECT_EQ(op_.stepCalls[4].name, "Scrittura RAODO_Deposito.txt");
    EXPECT_EQ(op_.stepCalls[4].done, 0);
    EXPECT_EQ(op_.stepCalls[4].total, 2);
    EXPECT_EQ(op_.stepCalls[5].done, 2);
    EXPECT_EQ(op_.stepCalls[5].total, 2);
}

TEST_F(ExportRunTest, EmptyTablesGiveEmptyFilesInANewFolder) {
    // The folder is missing before the run, so the run itself must create out/ledrix.
    ASSERT_FALSE(fs::exists(dir_ / "out"));
    EXPECT_TRUE(dm_->runExport());
    for (const char* nome : kFiles) {
        ASSERT_TRUE(fs::is_regular_file(cartella_ / nome)) << nome;
        EXPECT_EQ(fs::file_size(cartella_ / nome), 0u) << nome;
    }
    // Asked first, naming the folder whose files go.
    const auto domande = op_.callsOf(ScriptedOperator::Kind::GoOn);
    ASSERT_EQ(domande.size(), 1u);
    EXPECT_EQ(domande[0]->text, "Nessun movimento da esportare: i file in " +
                                    dm_->configurazione->CartellaEsportazione() +
                                    " saranno sostituiti da file vuoti. Continuare?");
}

TEST_F(ExportRunTest, EmptyTablesAnsweredNoLeaveThePreviousFiles) {
    riempiConGliEsempi();
    ASSERT_TRUE(dm_->runExport());
    // The tables hold rows, so no GoOn question is asked and the run returns true.
    EXPECT_EQ(op_.count(ScriptedOperator::Kind::GoOn), 0); // rows to export: nothing asked
    std::vector<std::string> prima;
    for (const char* nome : kFiles)
        prima.push_back(leggi(nome));
    // Closing and reopening leaves the tables with no rows. The next run therefore asks the GoOn
    // question.
    for (TMemTable* t : {&dm_->tabelle.dxMemDataAnagr, &dm_->tabelle.dxMemDataFatture,
                         &dm_->tabelle.dxMemDataDepositi, &dm_->tabelle.dxMemDataPagamenti,
                         &dm_->tabelle.dxMemDataRicavi}) {
        t->Close();
        t->Open();
    }
    // The queued answer "no" makes runExport return false, and the files of the first run must
    // stay byte for byte.
    op_.queueGoOn(false);
    EXPECT_FALSE(dm_->runExport());
    std::vector<std::string> dopo;
    for (const char* nome : kFiles)
        dopo.push_back(leggi(nome));
    EXPECT_EQ(dopo, prima);
    // Only the first run wrote: 5 files times 2 progress calls. The refused run added none.
    EXPECT_EQ(op_.progressCalls.size(), 10u); // only the first run wrote
}

TEST_F(ExportRunTest, EmptySuffixGivesTheBareNames) {
    // Rebuilds the module with an empty suffix, so "RAODO_Clienti.txt" becomes "ODO_Clienti.txt"
    // and "RARiepilogo.txt" becomes "Riepilogo.txt". The list is in sorted order.
    apri("");
    riempiConGliEsempi();
    dm_->runExport();
    EXPECT_EQ(nomiNellaCartella(),
              (std::vector<std::string>{"ODO_Clienti.txt", "ODO_Deposito.txt", "ODO_Fatture.txt",
                                        "ODO_Incassi.txt", "ODO_Ricavi.txt", "Riepilogo.txt"}));
}

TEST_F(ExportRunTest, RevenueFromInvoicesLeavesAnOldRevenueFileAlone) {
    fs::create_directories(cartella_);
    scrivi(cartella_ / "RAODO_Ricavi.txt", "vecchio");
    riempiConGliEsempi();
    // With revenue taken from invoices, the run does not write the revenue file. The old "vecchio"
    // content survives.
    dm_->configurazione->FRicavisuFatture = true;
    dm_->runExport();
    EXPECT_EQ(leggi("RAODO_Ricavi.txt"), "vecchio");
    // One line of 175 bytes, two of 191 and two of 49 gives 175 + 382 + 98 = 655 bytes.
    EXPECT_EQ(fs::file_size(cartella_ / "RAODO_Fatture.txt"), 175u + 2 * 191u + 2 * 49u);
    // Six entries: four new files, the untouched old revenue file and the summary.
    EXPECT_EQ(nomiNellaCartella().size(), 6u);

    // With the flag off again, the revenue file is written from the table as usual.
    dm_->configurazione->FRicavisuFatture = false;
    dm_->runExport();
    EXPECT_EQ(leggi("RAODO_Ricavi.txt"), file({esempi::kRicaviTotale, esempi::kRicaviRicavo}));
}

// Three invoices with the same date, numbered 1 to 3, with totals 300, 100 and 200. The export
// follows the table's current sort order and leaves the record cursor where it was.
TEST_F(ExportRunTest, HeaderClickOrderIsTheFileOrderAndTheCursorStays) {
    const double totali[] = {300, 100, 200};
    aggiungiRiga(dm_->tabelle.dxMemDataAnagr, esempioCliente());
    for (int i = 0; i < 3; ++i)
        aggiungiRiga(dm_->tabelle.dxMemDataFatture,
                     con(esempioFattura(), {{"numero", std::int64_t{i + 1}},
                                            {"Bollo", Currency()},
                                            {"Importo", euro(totali[i])},
                                            {"Totale", euro(totali[i])}}));
    // The invoice numbers of the customer lines, in file order; a line without CR LF ends the
    // walk with a failure.
    auto numeri = [&] {
        std::string n;
        const std::string testo = leggi("RAODO_Fatture.txt");
        for (std::size_t p = 0; p < testo.size();) {
            const std::size_t fine = testo.find("\r\n", p);
            if (fine == std::string::npos) {
                ADD_FAILURE() << "line without CR LF at byte " << p;
                break;
            }
            // A customer line has "COG" at offsets 7 to 9 and ten blanks at 13 to 22. Its invoice
            // number is the single character at offset 6, so the walk only reads numbers of one
            // digit.
            if (testo.compare(p + 7, 3, "COG") == 0 && testo.compare(p + 13, 10, "          ") == 0)
                n += testo.substr(p + 6, 1);
            p = fine + 2;
        }
        return n;
    };
    dm_->runExport();
    // With no sort, equal dates keep the order in which the rows were added: "123".
    EXPECT_EQ(numeri(), "123"); // same date: order of adding

    // Ascending by Totale gives 100, 200, 300, which are invoices 2, 3 and 1, so "231" is
    // expected. Descending below gives "132".
    dm_->tabelle.dxMemDataFatture.HeaderClick("Totale", false);
    // The cursor is moved to record 1 before the run, and the check after the run sees it still
    // there.
    dm_->tabelle.dxMemDataFatture.moveTo(1);
    dm_->runExport();
    EXPECT_EQ(numeri(), "231");
    EXPECT_EQ(dm_->tabelle.dxMemDataFatture.RecNo(), 1);

    dm_->tabelle.dxMemDataFatture.HeaderClick("Totale", true); // now descending
    dm_->runExport();
    EXPECT_EQ(numeri(), "132");
}

TEST_F(ExportRunTest, TwoExportsAreByteIdentical) {
    riempiConGliEsempi();
    dm_->runExport();
    std::vector<std::string> prima;
    for (const char* nome : kFiles)
        prima.push_back(leggi(nome));
    dm_->runExport();
    for (std::size_t i = 0; i < prima.size(); ++i)
        EXPECT_EQ(leggi(kFiles[i]), prima[i]) << kFiles[i];
}

// Multibyte UTF-8 letters must become one Windows-1252 byte each, so the fixed-width layout keeps
// its offsets.
TEST_F(ExportRunTest, AccentedLettersAreSingleWindows1252Bytes) {
    aggiungiRiga(dm_->tabelle.dxMemDataAnagr,
                 con(esempioCliente(),
                     {{"Cognome", std::string("CANTÙ")}, {"Nome", std::string("NICOLÒ")}}));
    aggiungiRiga(dm_->tabelle.dxMemDataFatture,
                 con(esempioFattura(), {{"descrizione", std::string("CURA \u20ac 10 \u2013 à")}}));
    dm_->runExport();
    const std::string clienti = leggi("RAODO_Clienti.txt");
    // The customer record still takes 629 bytes. "CANTÙ/NICOLÒ " is 13 bytes with Ù as 0xD9 and Ò
    // as 0xD2.
    ASSERT_EQ(clienti.size(), 629u);
    EXPECT_EQ(clienti.substr(10, 13), "CANT\xD9/NICOL\xD2 ");
    const std::string fatture = leggi("RAODO_Fatture.txt");
    EXPECT_EQ(fatture.substr(58, 14), "CURA \x80 10 \x96 \xE0 ");
    // The invoice line still ends at byte 173 even though €, – and à are multibyte in UTF-8. Each
    // became a single byte: 0x80, 0x96 and 0xE0.
    EXPECT_EQ(fatture.find("\r\n"), 173u);
}

// A line break inside a text never splits a record: every file keeps one line per record.
TEST_F(ExportRunTest, LineBreaksInTextsStayInsideTheirLine) {
    aggiungiRiga(dm_->tabelle.dxMemDataDepositi,
                 con(esempioDeposito(), {{"descrizione", std::string("INCASSO\r\nDEPOSITO\n12")},
                                         {"Cognome", std::string("ESEMPIO\r")}}));
    aggiungiRiga(dm_->tabelle.dxMemDataAnagr,
                 con(esempioCliente(), {{"indirizzo", std::string("VIA\nX")}}));
    dm_->runExport();
    const std::string depositi = leggi("RAODO_Deposito.txt");
    // Five deposit lines of 191 bytes each, with CR LF at bytes 189 and 190 of every line, so no
    // embedded break became a line end.
    ASSERT_EQ(depositi.size(), 5u * 191u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(depositi.substr(i * 191 + 189, 2), "\r\n") << i;
    // In the fourth line, "INCASSO\r\nDEPOSITO\n12" becomes "INCASSO  DEPOSITO 12". Each of CR, LF
    // and the lone LF is one space, giving 20 bytes, padded to the 22 of the field.
    EXPECT_EQ(depositi.substr(191 * 3 + 58, 22), "INCASSO  DEPOSITO 12  ");
    // The customer record with "VIA\nX" in its address keeps its 629 bytes.
    EXPECT_EQ(leggi("RAODO_Clienti.txt").size(), 629u);
}

TEST_F(ExportRunTest, FolderThatCannotBeCreatedIsAnErrorAndNothingIsWritten) {
    // A regular file where a folder is needed means the folder under it cannot be created.
    scrivi(dir_ / "un-file", "x");
    apri("RA", dir_ / "un-file" / "sotto");
    riempiConGliEsempi();
    try {
        dm_->runExport();
        FAIL() << "no error";
    } catch (const EFileError& e) {
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with "Cartella non raggiungibile".
        EXPECT_EQ(std::string(e.what()).rfind("Cartella non raggiungibile", 0), 0u) << e.what();
    }
    EXPECT_EQ(leggiFile(dir_ / "un-file"), "x");
    // The blocking file is unchanged, and nothing was created under it.
    EXPECT_FALSE(fs::exists(dir_ / "un-file" / "sotto"));
}

// A file that cannot be written stops the run before any file changes: the previous export
// stays whole, and no temporary file is left.
TEST_F(ExportRunTest, UnwritableFileStopsTheRunWithThePreviousSetWhole) {
    riempiConGliEsempi();
    // A directory with a file's name cannot be replaced by the file, so writing the deposits
    // fails.
    fs::create_directories(cartella_ / "RAODO_Deposito.txt"); // cannot become a file
    scrivi(cartella_ / "RAODO_Clienti.txt", "vecchio");
    scrivi(cartella_ / "RAODO_Incassi.txt", "vecchio");
    try {
        dm_->runExport();
        FAIL() << "no error";
    } catch (const EFileError& e) {
        const std::string testo = e.what();
        EXPECT_NE(testo.find("Impossibile scrivere il file"), std::string::npos) << testo;
        EXPECT_NE(testo.find("RAODO_Deposito.txt"), std::string::npos) << testo;
    }
    EXPECT_EQ(leggi("RAODO_Clienti.txt"), "vecchio");
    EXPECT_TRUE(fs::is_directory(cartella_ / "RAODO_Deposito.txt"));
    EXPECT_EQ(leggi("RAODO_Incassi.txt"), "vecchio");
    // Only the three entries made before the run remain. No other export file, no summary and no
    // temporary file appears.
    EXPECT_EQ(
        nomiNellaCartella(),
        (std::vector<std::string>{"RAODO_Clienti.txt", "RAODO_Deposito.txt", "RAODO_Incassi.txt"}));
}

#ifndef _WIN32
// POSIX only: Windows has no file size limit for a process; a full disk is its counterpart.
// A write that fails half way (file size limit, as a full disk would) leaves the previous
// files in place, those already built included. Run in a child so the limit stays there.
TEST_F(ExportRunTest, FailedWriteKeepsThePreviousContent) {
    // Ten invoices make the invoices file larger than the child's 2000-byte limit. The customer
    // file is written earlier in the run and must still be left as "vecchio".
    aggiungiRiga(dm_->tabelle.dxMemDataAnagr, esempioCliente());
    for (int i = 0; i < 10; ++i)
        aggiungiRiga(dm_->tabelle.dxMemDataFatture,
                     con(esempioFattura(), {{"numero", std::int64_t{i}}}));
    fs::create_directories(cartella_);
    scrivi(cartella_ / "RAODO_Clienti.txt", "vecchio");
    scrivi(cartella_ / "RAODO_Fatture.txt", "vecchio");

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child, so the run can throw EFileError.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        // Exit codes: 0 means an EFileError naming the invoices file, 1 means no exception, 2
        // means an EFileError naming another file, and 3 means any other exception.
        int esito = 1;
        try {
            dm_->runExport();
        } catch (const EFileError& e) {
            esito = std::string(e.what()).find("RAODO_Fatture.txt") != std::string::npos ? 0 : 2;
        } catch (...) {
            esito = 3;
        }
        ::_exit(esito);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(leggi("RAODO_Clienti.txt"), "vecchio");
    EXPECT_EQ(leggi("RAODO_Fatture.txt"), "vecchio");
    EXPECT_EQ(nomiNellaCartella(),
              (std::vector<std::string>{"RAODO_Clienti.txt", "RAODO_Fatture.txt"}));
}
#endif

// An exception while the files are built (an interruption, a value that does not fit) leaves
// the previous files and no temporary file: those already built go with the run.
TEST_F(ExportRunTest, AnExceptionWhileBuildingLeavesThePreviousFiles) {
    // Records each step like ScriptedOperator, then throws on the fourth file. Customers, invoices
    // and deposits have been built by then.
    class Interrompe : public ScriptedOperator {
    public:
        void step(const std::string& name, long long done, long long total) override {
            ScriptedOperator::step(name, done, total);
            if (name == "Scrittura RAODO_Incassi.txt")
                throw Error("Esportazione interrotta");
        }
    } interrompe;
    fs::create_directories(cartella_);
    for (const char* f : kFiles)
        scrivi(cartella_ / f, "vecchio");
    riempiConGliEsempi();
    // The module reports to `interrompe` only for this run.
    dm_->setOperatore(interrompe);
    EXPECT_THROW(dm_->runExport(), Error);
    // op_ is restored before `interrompe`, a local, goes out of scope while dm_ lives on until
    // TearDown.
    dm_->setOperatore(op_);
    for (const char* f : kFiles)
        EXPECT_EQ(leggi(f), "vecchio") << f;
    std::vector<std::string> attesi(std::begin(kFiles), std::end(kFiles));
    std::sort(attesi.begin(), attesi.end());
    // Only the five old files: the run left no summary and no temporary file.
    EXPECT_EQ(nomiNellaCartella(), attesi);
}

// A second process by fork().
#ifndef _WIN32
// What a killed run left (the program's own hidden temporary files, under any prefix) goes at
// the start of the next export into the folder; files of anyone else stay as they are, the
// hidden copies a user keeps beside the export files too.
TEST_F(ExportRunTest, TheNextExportRemovesTheLeftoversOfAKilledRun) {
    fs::create_directories(cartella_);
    // Entries the next export must delete. The list mixes prefixes, base names and two other
    // suffix forms.
    const char* const rimasti[] = {".RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp",
                                   ".XXODO_Clienti.txt.ledrix-ffffffff.tmp",
                                   ".ControlloCodiceFiscale.txt.ledrix-12345678.tmp",
                                   ".AnagraficheIncomplete.txt.parte",
                                   ".RAODO_Incassi.txt.4242-17.tmp",
                                   "..ledrix-export.pending.ledrix-00c0ffee.tmp"};
    // Entries that must stay: a name with no leading dot, a hex part of seven characters or with a
    // 'g', a trailing ".bak", a base name nota.txt, and names with no temporary suffix.
    const char* const altrui[] = {".RAODO_Fatture.txt.backup",
                                  ".RAODO_Fatture.txt.a1B2c3",
                                  ".RAODO_Fatture.txt.abc",
                                  ".nota.txt.ledrix-0a1b2c3d.tmp",
                                  "RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp",
                                  ".RAODO_Fatture.txt.ledrix-0a1b2c3.tmp",
                                  ".RAODO_Fatture.txt.ledrix-0a1b2c3g.tmp",
                                  ".ODO_Ricavi.txt.ledrix-0a1b2c3d.tmp.bak",
                                  "appunti.txt"};
    // The first leftover is 2 MiB, so a large leftover is deleted too.
    scrivi(cartella_ / rimasti[0], std::string(2 * 1024 * 1024, 'x'));
    // Every other leftover gets small content. The 2 MiB one already exists and is skipped.
    for (const char* f : rimasti)
        if (!fs::exists(cartella_ / f))
            scrivi(cartella_ / f, "parziale");
    for (const char* f : altrui)
        scrivi(cartella_ / f, "di qualcun altro");
    // A folder or a link is nobody's temporary file, whatever its name.
    fs::create_directory(cartella_ / ".RAODO_Deposito.txt.ledrix-d1e2f3a4.tmp");
    // Both links point to appunti.txt. The check below shows its content survives the run.
    fs::create_symlink(cartella_ / "appunti.txt", cartella_ / ".RAODO_Ricavi.txt.ledrix-1.tmp");
    fs::create_symlink(cartella_ / "appunti.txt",
                       cartella_ / ".RAODO_Ricavi.txt.ledrix-a1b2c3d4.tmp");
    riempiConGliEsempi();
    dm_->runExport();

    std::vector<std::string> attesi(std::begin(kFiles), std::end(kFiles));
    attesi.insert(attesi.end(), std::begin(altrui), std::end(altrui));
    attesi.push_back(kRiepilogo);
    attesi.push_back(".RAODO_Deposito.txt.ledrix-d1e2f3a4.tmp");
    attesi.push_back(".RAODO_Ricavi.txt.ledrix-1.tmp");
    attesi.push_back(".RAODO_Ricavi.txt.ledrix-a1b2c3d4.tmp");
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(nomiNellaCartella(), attesi);
    // Every entry that is not the program's keeps its exact content.
    for (const char* f : altrui)
        EXPECT_EQ(leggi(f), "di qualcun altro") << f;
}

// A run killed between its replacements left one new file among the old ones: the next
// export into the folder first completes that set and says so, then replaces the whole set
// with its own files.
TEST_F(ExportRunTest, ASetLeftHalfReplacedIsCompletedAndReported) {
    fs::create_directories(cartella_);
    for (const char* f : kFiles)
        scrivi(cartella_ / f, "vecchio");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child starts a real set replacement and dies inside it: the commit callback calls
        // _exit(0).
        AtomicFileSet insieme(cartella_);
        for (const char* f : kFiles)
            insieme.add(f, "interrotto");
        insieme.commit([](const std::string&) { ::_exit(0); });
        ::_exit(1);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    // One new file in place and the next still old shows the set was left half replaced.
    ASSERT_EQ(leggi(kFiles[0]), "interrotto");
    ASSERT_EQ(leggi(kFiles[1]), "vecchio");

    riempiConGliEsempi();
    ASSERT_TRUE(dm_->runExport());
    const auto messaggi = op_.callsOf(ScriptedOperator::Kind::Message);
    ASSERT_EQ(messaggi.size(), 1u);
    // One message names the folder and the four files the recovery put in place, in set order.
    EXPECT_EQ(messaggi[0]->text,
              "Un'esportazione precedente in " + dm_->configurazione->CartellaEsportazione() +
                  " era stata interrotta mentre sostituiva i file; ora sono stati messi al loro "
                  "posto: RAODO_Fatture.txt, RAODO_Deposito.txt, RAODO_Incassi.txt, "
                  "RAODO_Ricavi.txt.");
    // After the recovery the run replaces the whole set with its own files. The customer file ends
    // up with this export's line, not "interrotto".
    EXPECT_EQ(leggi("RAODO_Clienti.txt"), file({esempi::kClientePersona}));
    std::vector<std::string> attesi(std::begin(kFiles), std::end(kFiles));
    attesi.push_back(kRiepilogo);
    std::sort(attesi.begin(), attesi.end());
    EXPECT_EQ(nomiNellaCartella(), attesi);
}

// A link named as the lock file would make the run create a file wherever it points (as root,
// anywhere): the export stops before writing, and nothing appears there.
TEST_F(ExportRunTest, ALinkInPlaceOfTheLockFileStopsTheRun) {
    fs::create_directories(cartella_);
    fs::create_directories(dir_ / "altrove");
    // The link points to a path that does not exist, so opening the lock through it would create a
    // file outside the folder.
    fs::create_symlink(dir_ / "altrove" / "creato", cartella_ / ".ledrix-export.lock");
    riempiConGliEsempi();
    try {
        dm_->runExport();
        ADD_FAILURE() << "exported";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("rimuoverlo e ripetere l'esportazione"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(dir_ / "altrove" / "creato"));
    // The folder holds only the link, and the run created no export file.
    EXPECT_EQ(nomiNellaCartella(), (std::vector<std::string>{".ledrix-export.lock"}));
}

// Two runs into one folder never mix their files: the second stops before writing anything.
TEST_F(ExportRunTest, AnotherRunIntoTheFolderStopsThisOne) {
    fs::create_directories(cartella_);
    scrivi(cartella_ / "RAODO_Clienti.txt", "dell'altra esportazione");
    riempiConGliEsempi();
    AltroProcesso altro(cartella_);
    // The other process holds the folder's lock before this run starts.
    ASSERT_TRUE(altro.preso);
    try {
        dm_->runExport();
        ADD_FAILURE() << "exported";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Un'altra esportazione è in corso in " +
                                                  dm_->configurazione->CartellaEsportazione(),
                                              0),
                  0u)
            << e.what();
    }
    // The refused run added nothing and left the other run's file as it was.
    EXPECT_EQ(nomiNellaCartella(),
              (std::vector<std::string>{".ledrix-export.lock", "RAODO_Clienti.txt"}));
    EXPECT_EQ(leggi("RAODO_Clienti.txt"), "dell'altra esportazione");
    // Once the other process ends, the same module exports normally.
    altro.termina();
    dm_->runExport();
    EXPECT_EQ(leggi("RAODO_Clienti.txt"), file({esempi::kClientePersona}));
    // Six entries means the five files plus the summary, with no lock file left behind.
    EXPECT_EQ(nomiNellaCartella().size(), 6u) << "the lock file goes with the lock";
}
#endif

} // namespace
} // namespace ledrix::test
