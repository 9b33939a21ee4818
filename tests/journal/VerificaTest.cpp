// The check of an export folder: an export of the example rows, then one fault at a time put
// into its files, each found with its file, line and column; and nothing written by the check.
#include "journal/Verifica.h"
#include "data/TDataModule1.h"
#include "journal/Giornale.h"
#include "platform/AtomicFile.h"
#include "platform/Sha256.h"

#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace ledrix::test {
namespace {

void scrivi(const fs::path& p, const std::string& testo) {
    std::ofstream(p, std::ios::binary) << testo;
}

// The lines of a file (without CR LF) and back.
std::vector<std::string> righe(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t inizio = 0;
    for (std::size_t fine; (fine = bytes.find("\r\n", inizio)) != std::string::npos;
         inizio = fine + 2)
        out.push_back(bytes.substr(inizio, fine - inizio));
    return out;
}
std::string unisci(const std::vector<std::string>& r) {
    std::string out;
    for (const std::string& x : r)
        out += x + "\r\n";
    return out;
}

// An export of the example rows (a customer, an invoice and a credit note with stamp duty,
// a deposit, a receipt, a day's revenue) into `cartella`, with its journal beside config.ini.
class VerificaTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() /
            (std::string("ledrix-verifica-") + info->name() + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        cartella_ = dir_ / "out";
        scrivi(dir_ / "config.ini", "[Generale]\r\nCartellaSalvataggio=" + cartella_.string() +
                                        "\r\nCreaSottocartelle=0\r\nSuffissoSalvataggio=RA\r\n");
        dm_ = std::make_unique<TDataModule1>(dir_ / "config.ini", op_);
        applicaImpostazioniEsempio(*dm_->configurazione);
        aggiungiRiga(dm_->tabelle.dxMemDataAnagr, esempioCliente());
        aggiungiRiga(dm_->tabelle.dxMemDataFatture, esempioFattura());
        aggiungiRiga(dm_->tabelle.dxMemDataFatture,
                     con(esempioFattura(), {{"numero", std::int64_t{46}},
                                            {"Totale", euro(-61.00)},
                                            {"Bollo", euro(-1.00)},
                                            {"Importo", euro(-60.00)},
                                            {"descrizione", std::string("NOTA 46")}}));
        aggiungiRiga(dm_->tabelle.dxMemDataDepositi, esempioDeposito());
        aggiungiRiga(dm_->tabelle.dxMemDataPagamenti, esempioIncasso());
        aggiungiRiga(dm_->tabelle.dxMemDataRicavi, esempioRicavi());
        ASSERT_TRUE(dm_->runExport());
    }
    void TearDown() override {
        dm_.reset();
        fs::remove_all(dir_);
    }

    EsitoVerifica verifica() const {
        return VerificaCartella(cartella_, percorsoGiornale(dir_ / "config.ini"));
    }
    // Replaces line `n` (1-based) of `file` by what `cambia` makes of it.
    void cambiaRiga(const char* file, std::size_t n,
                    const std::function<void(std::string&)>& cambia) const {
        std::vector<std::string> r = righe(leggiFile(cartella_ / file));
        ASSERT_LE(n, r.size()) << file;
        cambia(r[n - 1]);
        scrivi(cartella_ / file, unisci(r));
    }

    fs::path dir_, cartella_;
    ScriptedOperator op_;
    std::unique_ptr<TDataModule1> dm_;
};

std::string elenco(const EsitoVerifica& e) {
    return testoVerifica(e, "cartella");
}

TEST_F(VerificaTest, ASoundExportHasNoFault) {
    const EsitoVerifica e = verifica();
    EXPECT_TRUE(e.difetti.empty()) << elenco(e);
    EXPECT_EQ(e.fileVerificati.size(), 5u);
    const std::string testo = elenco(e);
    EXPECT_NE(testo.find("Verifica di cartella: nessun errore in 5 file."), std::string::npos)
        << testo;
    EXPECT_NE(testo.find("confrontati con il giornale"), std::string::npos) << testo;
}

// The journal's record is the one of this summary: a later export of the same day and
// computer, with the same prefix, into another folder is not the record of this one, even
// when both ended in the same second.
TEST_F(VerificaTest, ALaterExportElsewhereTheSameDayIsNotItsRecord) {
    const fs::path altra = dir_ / "altra.ini";
    scrivi(altra, "[Generale]\r\nCartellaSalvataggio=" + (dir_ / "altrove").string() +
                      "\r\nCreaSottocartelle=0\r\nSuffissoSalvataggio=RA\r\n");
    TDataModule1 dm(altra, op_);
    applicaImpostazioniEsempio(*dm.configurazione);
    aggiungiRiga(dm.tabelle.dxMemDataAnagr, esempioCliente());
    ASSERT_TRUE(dm.runExport());
    // Both records of one day at two times, whenever the two ran.
    const fs::path giornale = percorsoGiornale(dir_ / "config.ini");
    std::vector<std::string> linee;
    {
        std::ifstream in(giornale, std::ios::binary);
        for (std::string l; std::getline(in, l);)
            linee.push_back(l);
    }
    ASSERT_EQ(linee.size(), 3u);
    struct Riga {
        std::string giorno, ora, resto;
    };
    const auto dividi = [](const std::string& l) {
        const std::size_t a = l.find('\t'), b = l.find('\t', a + 1);
        return Riga{l.substr(0, a), l.substr(a + 1, b - a - 1), l.substr(b)};
    };
    const Riga prima = dividi(linee[1]);
    const std::string altraOra = prima.ora == "23:59:59" ? "00:00:00" : "23:59:59";
    // Later the same day, and in the very same second: the summary's own fingerprint tells.
    for (const std::string& ora : {altraOra, prima.ora}) {
        SCOPED_TRACE(ora);
        std::string testo;
        for (std::size_t i = 0; i < linee.size(); ++i)
            testo +=
                (i == 2 ? prima.giorno + "\t" + ora + dividi(linee[2]).resto : linee[i]) + "\n";
        scrivi(giornale, testo);
        const EsitoVerifica e = verifica();
        EXPECT_TRUE(e.difetti.empty()) << elenco(e);
        EXPECT_NE(elenco(e).find("alle " + prima.ora + " su "), std::string::npos) << elenco(e);
    }
}

// Each fault, put alone into the export, is found where it is.
TEST_F(VerificaTest, EachFaultIsFoundWithItsFileLineAndColumn) {
    struct Atteso {
        std::string file;
        std::int64_t riga;
        std::size_t colonna;
        std::string testo; // the start of the fault's text, or a part of it
    };
    const struct {
        const char* caso;
        std::function<void()> guasta;
        std::vector<Atteso> attesi;
    } casi[] = {
        {"a letter in an amount",
         [&] { cambiaRiga("RAODO_Fatture.txt", 1, [](std::string& r) { r[130] = 'X'; }); },
         {{"RAODO_Fatture.txt", 0, 0, "modificato dopo l'esportazione"},
          {"RAODO_Fatture.txt", 1, 131, "«00X000000012200» non è un numero (importo"}}},
        {"one digit of an amount changed",
         [&] { cambiaRiga("RAODO_Incassi.txt", 1, [](std::string& r) { r[140] = '3'; }); },
         {{"RAODO_Incassi.txt", 0, 0, "modificato dopo l'esportazione"},
          {"RAODO_Incassi.txt", 1, 129, "documento n. 0000045 del 20/03/2024 non in pareggio"}}},
        {"a line cut",
         [&] { cambiaRiga("RAODO_Fatture.txt", 2, [](std::string& r) { r.resize(100); }); },
         {{"RAODO_Fatture.txt", 0, 0, "modificato dopo l'esportazione"},
          {"RAODO_Fatture.txt", 2, 101,
           "riga di 100 caratteri, il tracciato ne vuole 173, "
           "189 o 47"}}},
        {"the file cut in its last line",
         [&] {
             const std::string b = leggiFile(cartella_ / "RAODO_Deposito.txt");
             scrivi(cartella_ / "RAODO_Deposito.txt", b.substr(0, b.size() - 50));
         },
         {{"RAODO_Deposito.txt", 0, 0, "modificato dopo l'esportazione"},
          {"RAODO_Deposito.txt", 5, 142, "l'ultima riga non termina con CR LF"},
          {"RAODO_Deposito.txt", 5, 142, "riga di 141 caratteri, il tracciato ne vuole 189"}}},
        {"a customer record missing",
         [&] { scrivi(cartella_ / "RAODO_Clienti.txt", ""); },
         {{"RAODO_Clienti.txt", 0, 0, "modificato dopo l'esportazione"},
          {"RAODO_Deposito.txt", 1, 24, "cliente «RA00001045» assente da RAODO_Clienti.txt"},
          {"RAODO_Deposito.txt", 4, 24, "cliente «RA00001045» assente"},
          {"RAODO_Fatture.txt", 1, 24, "cliente «RA00001045» assente"},
          {"RAODO_Fatture.txt", 6, 24, "cliente «RA00001045» assente"},
          {"RAODO_Incassi.txt", 1, 24, "cliente «RA00001045» assente"}}},
        {"a byte outside Windows-1252",
         [&] { cambiaRiga("RAODO_Ricavi.txt", 2, [](std::string& r) { r[60] = '\x81'; }); },
         {{"RAODO_Ricavi.txt", 0, 0, "modificato dopo l'esportazione"},
          {"RAODO_Ricavi.txt", 2, 61, "byte 0x81: non è un carattere Windows-1252"}}},
        {"a date that does not exist",
         [&] {
             cambiaRiga("RAODO_Incassi.txt", 2,
                        [](std::string& r) { r.replace(33, 8, "20240230"); });
         },
         {{"RAODO_Incassi.txt", 0, 0, "modificato dopo l'esportazione"},
          {"RAODO_Incassi.txt", 2, 34, "«20240230» non è una data valida"}}},
        {"a line ended by LF alone",
         [&] {
             std::string b = leggiFile(cartella_ / "RAODO_Fatture.txt");
             b.erase(b.find("\r\n"), 1);
             scrivi(cartella_ / "RAODO_Fatture.txt", b);
         },
         {{"RAODO_Fatture.txt", 0, 0, "modificato dopo l'esportazione"},
          {"RAODO_Fatture.txt", 1, 174, "la riga termina con LF senza CR"}}},
        {"the summary missing",
         [&] { fs::remove(cartella_ / "RARiepilogo.txt"); },
         {{"RARiepilogo.txt", 0, 0, "manca il riepilogo dell'esportazione"}}},
        {"the summary changed",
         [&] {
             std::string b = leggiFile(cartella_ / "RARiepilogo.txt");
             b.replace(b.find("Cartella: "), 10, "CARTELLA: ");
             scrivi(cartella_ / "RARiepilogo.txt", b);
         },
         {{"RARiepilogo.txt", 0, 0,
           "modificato dopo l'esportazione: le sue cifre non corrispondono più all'impronta"},
          {"RARiepilogo.txt", 0, 0,
           "modificato dopo l'esportazione: l'impronta SHA-256 non è quella registrata nel "
           "giornale"}}},
        {"a file missing",
         [&] { fs::remove(cartella_ / "RAODO_Ricavi.txt"); },
         {{"RAODO_Ricavi.txt", 0, 0, "manca"}}},
    };
    const std::map<std::string, std::string> originali = [&] {
        std::map<std::string, std::string> m;
        for (const auto& f : fs::directory_iterator(cartella_))
            m[f.path().filename().string()] = leggiFile(f.path());
        return m;
    }();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        for (const auto& [nome, bytes] : originali)
            scrivi(cartella_ / nome, bytes);
        c.guasta();
        const EsitoVerifica e = verifica();
        ASSERT_EQ(e.difetti.size(), c.attesi.size()) << elenco(e);
        for (std::size_t i = 0; i < c.attesi.size(); ++i) {
            const Difetto& d = e.difetti[i];
            EXPECT_EQ(d.file, c.attesi[i].file) << elenco(e);
            EXPECT_EQ(d.riga, c.attesi[i].riga) << elenco(e);
            EXPECT_EQ(d.colonna, c.attesi[i].colonna) << elenco(e);
            EXPECT_NE(d.testo.find(c.attesi[i].testo), std::string::npos) << d.testo;
        }
    }
}

// The figures that changed are named beside the changed fingerprint.
TEST_F(VerificaTest, AChangedFileSaysWhichFiguresDiffer) {
    cambiaRiga("RAODO_Ricavi.txt", 1, [](std::string& r) { r[139] = '9'; });
    const EsitoVerifica e = verifica();
    ASSERT_FALSE(e.difetti.empty());
    EXPECT_EQ(e.difetti[0].testo,
              "modificato dopo l'esportazione: l'impronta SHA-256 non è quella del riepilogo né "
              "quella del giornale (dare 390,50 invece di 350,50)");
    EXPECT_EQ(testoVerifica(e, "X").substr(0, 34), "RAODO_Ricavi.txt: modificato dopo ");
}

// The check reads and never writes: not a file, not a lock, not a byte of the journal.
TEST_F(VerificaTest, TheCheckWritesNothing) {
    cambiaRiga("RAODO_Fatture.txt", 1, [](std::string& r) { r[130] = 'X'; });
    const auto fotografia = [&] {
        std::map<std::string, std::pair<std::string, fs::file_time_type>> m;
        for (const fs::path& d : {cartella_, dir_})
            for (const auto& f : fs::directory_iterator(d))
                if (f.is_regular_file())
                    m[f.path().string()] = {leggiFile(f.path()), f.last_write_time()};
        return m;
    };
    const auto prima = fotografia();
    EXPECT_FALSE(verifica().difetti.empty());
    EXPECT_EQ(fotografia(), prima);
}

// Away from the journal (the accountant's computer) the summary alone is the reference.
TEST_F(VerificaTest, WithoutTheJournalTheSummaryIsTheReference) {
    const fs::path altrove = dir_ / "ricevuta";
    fs::copy(cartella_, altrove);
    const fs::path nessunGiornale = dir_ / "manca" / "GiornaleEsportazioni.tsv";
    EXPECT_TRUE(VerificaCartella(altrove, nessunGiornale).difetti.empty());
    std::vector<std::string> r = righe(leggiFile(altrove / "RAODO_Incassi.txt"));
    r.pop_back();
    scrivi(altrove / "RAODO_Incassi.txt", unisci(r));
    const EsitoVerifica e = VerificaCartella(altrove, nessunGiornale);
    ASSERT_EQ(e.difetti.size(), 2u) << elenco(e);
    EXPECT_EQ(e.difetti[0].testo,
              "modificato dopo l'esportazione: l'impronta SHA-256 non è quella del riepilogo "
              "(1 righe invece di 2, 175 byte invece di 366, dare 0,00 invece di 122,00)");
    EXPECT_EQ(e.difetti[1].testo,
              "documento n. 0000045 del 20/03/2024 non in pareggio: dare 0,00, avere 122,00");
    EXPECT_NE(elenco(e).find("Giornale delle esportazioni non trovato"), std::string::npos);
}

// Away from the journal, a figure edited anywhere in the summary is found by the summary's
// own last line: in the period, the table, the control lines, or that line itself.
TEST_F(VerificaTest, AnEditedSummaryIsFoundWithoutTheJournal) {
    const fs::path altrove = dir_ / "ricevuta";
    fs::copy(cartella_, altrove);
    const fs::path nessunGiornale = dir_ / "manca" / "GiornaleEsportazioni.tsv";
    const std::string originale = leggiFile(altrove / "RARiepilogo.txt");
    ASSERT_TRUE(VerificaCartella(altrove, nessunGiornale).difetti.empty());
    // The last digit or letter of the line that starts with `inizio`, made another one.
    const auto cambia = [&](const std::string& inizio) {
        std::string b = originale;
        const std::size_t riga = b.find("\r\n" + inizio);
        EXPECT_NE(riga, std::string::npos) << inizio;
        if (riga == std::string::npos)
            return b;
        char& c = b[b.find("\r\n", riga + 2) - 1];
        c = c == '1' ? '2' : '1';
        return b;
    };
    for (const char* inizio : {"Periodo: ", "  RAODO_Fatture.txt ",
                               "  RAODO_Fatture.txt: ", "Controllo del riepilogo: "}) {
        SCOPED_TRACE(inizio);
        scrivi(altrove / "RARiepilogo.txt", cambia(inizio));
        const EsitoVerifica e = VerificaCartella(altrove, nessunGiornale);
        EXPECT_NE(elenco(e).find("RARiepilogo.txt: modificato dopo l'esportazione: le sue cifre "
                                 "non corrispondono più"),
                  std::string::npos)
            << elenco(e);
    }
}

// A journal line changed after the export (a fingerprint edited, by hand or by a spreadsheet)
// is the journal's fault: the files, whole as the summary says, are not called changed.
TEST_F(VerificaTest, AChangedJournalLineIsTheJournalsFault) {
    const fs::path giornale = percorsoGiornale(dir_ / "config.ini");
    const std::string originale = leggiFile(giornale);
    for (const char* nome : {"RAODO_Fatture.txt", "RARiepilogo.txt"}) {
        SCOPED_TRACE(nome);
        const std::string sha = sha256Hex(leggiFile(cartella_ / nome));
        std::string cambiato = originale;
        const std::size_t dove = cambiato.find(sha);
        ASSERT_NE(dove, std::string::npos);
        cambiato[dove] = cambiato[dove] == '0' ? '1' : '0';
        scrivi(giornale, cambiato);
        const EsitoVerifica e = verifica();
        ASSERT_EQ(e.difetti.size(), 1u) << elenco(e);
        EXPECT_EQ(e.difetti[0].file, "GiornaleEsportazioni.tsv");
        EXPECT_NE(e.difetti[0].testo.find("la riga di questa esportazione è stata cambiata dopo "
                                          "l'esportazione: registra per " +
                                          std::string(nome)),
                  std::string::npos)
            << elenco(e);
    }
}

// The line of the last export into the folder removed from the journal: with the summary
// whole by its own check, the journal is at fault, not the summary.
TEST_F(VerificaTest, ARemovedJournalLineIsTheJournalsFault) {
    aggiungiRiga(dm_->tabelle.dxMemDataRicavi, esempioRicavi());
    ASSERT_TRUE(dm_->runExport());
    const fs::path giornale = percorsoGiornale(dir_ / "config.ini");
    std::vector<std::string> linee;
    {
        std::ifstream in(giornale, std::ios::binary);
        for (std::string l; std::getline(in, l);)
            linee.push_back(l);
    }
    ASSERT_EQ(linee.size(), 3u);
    // The earlier export at another time, the last one's line gone.
    const std::size_t a = linee[1].find('\t'), b = linee[1].find('\t', a + 1);
    const std::string ora =
        linee[1].substr(a + 1, b - a - 1) == "00:00:00" ? "00:00:01" : "00:00:00";
    linee[1] = linee[1].substr(0, a + 1) + ora + linee[1].substr(b);
    linee.pop_back();
    std::string testo;
    for (const std::string& l : linee)
        testo += l + "\n";
    scrivi(giornale, testo);
    const EsitoVerifica e = verifica();
    ASSERT_EQ(e.difetti.size(), 1u) << elenco(e);
    EXPECT_EQ(e.difetti[0].file, "GiornaleEsportazioni.tsv");
    EXPECT_NE(e.difetti[0].testo.find("manca la riga dell'esportazione del "), std::string::npos)
        << elenco(e);
}

// A run killed between replacing its files and writing its journal line leaves the record in
// the folder: --verifica compares with it, and the next export into the folder appends it
// first. A record whose files never reached the folder is dropped.
TEST_F(VerificaTest, ARecordLeftByAKilledRunIsCompletedByTheNextExport) {
    EXPECT_FALSE(fs::exists(cartella_ / kRegistrazioneInSospeso)); // a sound export leaves none
    const fs::path giornale = percorsoGiornale(dir_ / "config.ini");
    const std::string intero = leggiFile(giornale);
    const Esportazione record = leggiGiornale(giornale).esportazioni.back();
    // The journal without its last line, the record beside the files: as the run left them.
    scrivi(giornale, intero.substr(0, intero.rfind('\n', intero.size() - 2) + 1));
    scriviRegistrazioneInSospeso(cartella_, giornale, record);
    ASSERT_TRUE(leggiGiornale(giornale).esportazioni.empty());
    const EsitoVerifica e = verifica();
    EXPECT_TRUE(e.difetti.empty()) << elenco(e);
    EXPECT_NE(elenco(e).find("nel giornale è in sospeso"), std::string::npos) << elenco(e);

    ASSERT_TRUE(dm_->runExport());
    const std::vector<Esportazione> dopo = leggiGiornale(giornale).esportazioni;
    ASSERT_EQ(dopo.size(), 2u);
    EXPECT_EQ(dopo[0].ora, record.ora);
    EXPECT_EQ(dopo[0].file.back().sha256, record.file.back().sha256);
    EXPECT_FALSE(fs::exists(cartella_ / kRegistrazioneInSospeso));

    Esportazione fantasma = record;
    fantasma.file.back().sha256 = std::string(64, '0');
    scriviRegistrazioneInSospeso(cartella_, giornale, fantasma);
    EXPECT_FALSE(completaRegistrazioneInSospeso(cartella_));
    EXPECT_EQ(leggiGiornale(giornale).esportazioni.size(), 2u);
    EXPECT_FALSE(fs::exists(cartella_ / kRegistrazioneInSospeso));
}

TEST_F(VerificaTest, AFolderWithoutExportFilesOrNoFolderAtAll) {
    fs::create_directories(dir_ / "vuota");
    for (const fs::path& p : {dir_ / "vuota", dir_ / "manca"}) {
        const EsitoVerifica e = VerificaCartella(p, percorsoGiornale(dir_ / "config.ini"));
        ASSERT_EQ(e.difetti.size(), 1u);
        EXPECT_EQ(e.difetti[0].file, "");
        EXPECT_NE(testoVerifica(e, p.string()).find(p.string() + ": "), std::string::npos);
    }
}

#ifndef _WIN32
// A set whose replacement a killed run left half done is reported, file by file.
TEST_F(VerificaTest, AReplacementLeftHalfDoneIsAFault) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        AtomicFileSet insieme(cartella_);
        for (const char* f : {"RAODO_Clienti.txt", "RAODO_Fatture.txt"})
            insieme.add(f, leggiFile(cartella_ / f));
        insieme.commit([](const std::string&) { ::_exit(0); });
        ::_exit(1);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    const EsitoVerifica e = verifica();
    ASSERT_EQ(e.difetti.size(), 1u) << elenco(e);
    EXPECT_EQ(e.difetti[0].file, "RAODO_Fatture.txt");
    EXPECT_NE(e.difetti[0].testo.find("sostituzione interrotta"), std::string::npos);
}
#endif

} // namespace
} // namespace ledrix::test
