// The journal of exports as a file: what a record keeps, a line cut off by a power failure,
// and a file that only ever grows.
#include "journal/Giornale.h"
#include "platform/Errors.h"
#include "support/LeggiFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using ledrix::test::leggiFile;

namespace ledrix {
namespace {

class GiornaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() /
            (std::string("ledrix-giornale-") + info->name() + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        giornale_ = percorsoGiornale(dir_ / "config.ini");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static Esportazione esempio(const std::string& ora) {
        Esportazione e;
        e.data = "05/04/2024";
        e.ora = ora;
        e.computer = "STUDIO-PC";
        e.utente = "segreteria";
        e.periodoNoto = true;
        e.dal = TDateTime::fromDate(2024, 3, 1);
        e.al = TDateTime::fromDate(2024, 3, 31);
        e.database = {{"Studio", "/srv/pratica/PAZIENTI.GDB"},
                      {"Sede Due", "192.168.1.20:C:\\Vort\\Attività.GDB"}};
        e.cartella = "/srv/esportazioni/050424/";
        e.prefisso = "RA";
        FileRegistrato fatture;
        fatture.nome = "RAODO_Fatture.txt";
        fatture.totali.righe = 40;
        fatture.totali.byte = 7560;
        fatture.totali.documenti = 10;
        fatture.totali.dare = 123456;
        fatture.totali.avere = 123456;
        fatture.totali.iva = -1200;
        fatture.sha256 = std::string(64, 'a');
        FileRegistrato riepilogo;
        riepilogo.nome = "RARiepilogo.txt";
        riepilogo.totali.righe = 41;
        riepilogo.totali.byte = 3000;
        riepilogo.sha256 = std::string(64, 'b');
        e.file = {fatture, riepilogo};
        return e;
    }

    fs::path dir_, giornale_;
};

TEST_F(GiornaleTest, ARecordKeepsEveryValueAndTheFileOpensInASpreadsheet) {
    {
        GiornaleAperto g(giornale_);
        EXPECT_FALSE(g.aggiungi(esempio("10:15:32")));
    }
    const std::string testo = leggiFile(giornale_);
    // UTF-8 with its mark, a header line, tabs between the cells.
    EXPECT_EQ(testo.rfind("\xEF\xBB\xBF"
                          "Data\tOra\tComputer\tUtente\tDal\tAl\tDatabase\tCartella\t"
                          "Prefisso\tClienti file\t",
                          0),
              0u)
        << testo;
    EXPECT_NE(
        testo.find("\n05/04/2024\t10:15:32\tSTUDIO-PC\tsegreteria\t01/03/2024\t"
                   "31/03/2024\tStudio=/srv/pratica/PAZIENTI.GDB | Sede "
                   "Due=192.168.1.20:C:\\Vort\\Attività.GDB\t/srv/esportazioni/050424/\tRA\t"),
        std::string::npos)
        << testo;
    EXPECT_NE(testo.find("\tRAODO_Fatture.txt\t40\t7560\t" + std::string(64, 'a') +
                         "\t10\t1234,56\t1234,56\t-12,00\t"),
              std::string::npos)
        << testo;

    const LetturaGiornale l = leggiGiornale(giornale_);
    ASSERT_EQ(l.esportazioni.size(), 1u);
    EXPECT_FALSE(l.rigaInterrotta);
    const Esportazione& e = l.esportazioni[0];
    const Esportazione atteso = esempio("10:15:32");
    EXPECT_EQ(e.data, atteso.data);
    EXPECT_EQ(e.ora, atteso.ora);
    EXPECT_EQ(e.computer, atteso.computer);
    EXPECT_EQ(e.utente, atteso.utente);
    EXPECT_EQ(e.dal, atteso.dal);
    EXPECT_EQ(e.al, atteso.al);
    ASSERT_EQ(e.database.size(), 2u);
    EXPECT_EQ(e.database[1].etichetta, "Sede Due");
    EXPECT_EQ(e.database[1].percorso, "192.168.1.20:C:\\Vort\\Attività.GDB");
    EXPECT_EQ(e.cartella, atteso.cartella);
    ASSERT_EQ(e.file.size(), 2u);
    EXPECT_EQ(e.file[0].nome, "RAODO_Fatture.txt");
    EXPECT_EQ(e.file[0].totali.righe, 40);
    EXPECT_EQ(e.file[0].totali.byte, 7560);
    EXPECT_EQ(e.file[0].totali.documenti, 10);
    EXPECT_EQ(e.file[0].totali.dare, 123456);
    EXPECT_EQ(e.file[0].totali.iva, -1200);
    EXPECT_EQ(e.file[1].nome, "RARiepilogo.txt");
    EXPECT_EQ(e.file[1].sha256, std::string(64, 'b'));
}

// Appending never touches what is there: the file only grows.
TEST_F(GiornaleTest, TheJournalIsNeverRewritten) {
    GiornaleAperto(giornale_).aggiungi(esempio("10:00:00"));
    const std::string primo = leggiFile(giornale_);
    GiornaleAperto(giornale_).aggiungi(esempio("11:00:00"));
    const std::string secondo = leggiFile(giornale_);
    EXPECT_EQ(secondo.substr(0, primo.size()), primo);
    EXPECT_EQ(leggiGiornale(giornale_).esportazioni.size(), 2u);
}

// A record cut off half-way (the power failed while it was written) is recognised and left
// out; ended once, it is never again taken for a record or reported, and the next record
// starts on a line of its own.
TEST_F(GiornaleTest, ALastLineCutOffIsRecognisedOnceAndIgnored) {
    GiornaleAperto(giornale_).aggiungi(esempio("10:00:00"));
    const std::string intero = rigaGiornale(esempio("11:00:00"));
    {
        std::ofstream(giornale_, std::ios::binary | std::ios::app)
            << intero.substr(0, intero.size() / 2);
    }
    LetturaGiornale l = leggiGiornale(giornale_);
    EXPECT_EQ(l.esportazioni.size(), 1u);
    ASSERT_TRUE(l.rigaInterrotta);
    EXPECT_EQ(*l.rigaInterrotta, 3);

    sigillaGiornale(giornale_);
    l = leggiGiornale(giornale_);
    EXPECT_EQ(l.esportazioni.size(), 1u);
    EXPECT_FALSE(l.rigaInterrotta);
    sigillaGiornale(giornale_); // nothing more to end
    EXPECT_EQ(leggiFile(giornale_).back(), '\n');

    EXPECT_FALSE(GiornaleAperto(giornale_).aggiungi(esempio("12:00:00")));
    l = leggiGiornale(giornale_);
    ASSERT_EQ(l.esportazioni.size(), 2u);
    EXPECT_EQ(l.esportazioni[1].ora, "12:00:00");
    EXPECT_FALSE(l.rigaInterrotta);
}

// A journal that does not start with its header would read as one without exports, and the
// days it records would pass as never exported: it is refused, by the reading and by the next
// export, naming it. A header cut off by a power failure is a journal without exports.
TEST_F(GiornaleTest, AJournalThatIsNoLongerOneIsRefusedNotReadAsEmpty) {
    GiornaleAperto(giornale_).aggiungi(esempio("10:00:00"));
    const std::string utf8 = leggiFile(giornale_);
    std::string utf16 = "\xFF\xFE"; // as an editor saves it again: UTF-16 LE
    for (const char c : utf8.substr(3)) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string crlf;
    for (const char c : utf8)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string intestazione = intestazioneGiornale();
    const struct {
        const char* caso;
        std::string testo;
        int esportazioni; // -1: refused
    } casi[] = {
        {"UTF-16", utf16, -1},
        {"another file", "Nome;Cognome\nRossi;Mario\n", -1},
        {"records without header", utf8.substr(3 + intestazione.size()), -1},
        {"CR LF line ends", crlf, 1},
        {"header cut off", intestazione.substr(0, 20), 0},
        {"empty", "", 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        std::ofstream(giornale_, std::ios::binary | std::ios::trunc) << c.testo;
        if (c.esportazioni >= 0) {
            EXPECT_EQ(leggiGiornale(giornale_).esportazioni.size(),
                      static_cast<std::size_t>(c.esportazioni));
            continue;
        }
        for (const bool esporta : {false, true}) {
            try {
                if (esporta)
                    GiornaleAperto{giornale_};
                else
                    leggiGiornale(giornale_);
                ADD_FAILURE() << "accepted, export " << esporta;
            } catch (const EFileError& e) {
                EXPECT_NE(std::string(e.what()).find(giornale_.string() + " non è leggibile"),
                          std::string::npos)
                    << e.what();
            }
        }
        EXPECT_EQ(leggiFile(giornale_), c.testo); // nothing appended
    }
}

// An export that finds the cut line still open ends it itself and says so.
TEST_F(GiornaleTest, AnExportAfterACutLineStartsOnALineOfItsOwn) {
    GiornaleAperto(giornale_).aggiungi(esempio("10:00:00"));
    std::ofstream(giornale_, std::ios::binary | std::ios::app) << "05/04/2024\t11:0";
    EXPECT_TRUE(GiornaleAperto(giornale_).aggiungi(esempio("12:00:00")));
    const LetturaGiornale l = leggiGiornale(giornale_);
    ASSERT_EQ(l.esportazioni.size(), 2u);
    EXPECT_EQ(l.esportazioni[1].ora, "12:00:00");
    EXPECT_FALSE(l.rigaInterrotta);
    EXPECT_NE(avvisoGiornaleInterrotto(giornale_).find("riga interrotta"), std::string::npos);
}

TEST_F(GiornaleTest, AnExportOfTablesFilledOtherwiseHasNoPeriod) {
    Esportazione e = esempio("10:00:00");
    e.periodoNoto = false;
    GiornaleAperto(giornale_).aggiungi(e);
    const LetturaGiornale l = leggiGiornale(giornale_);
    ASSERT_EQ(l.esportazioni.size(), 1u);
    EXPECT_FALSE(l.esportazioni[0].periodoNoto);
    EXPECT_EQ(leggiGiornale(dir_ / "manca.tsv").esportazioni.size(), 0u);
}

#ifndef _WIN32
// A link in the journal's place is never written through.
TEST_F(GiornaleTest, ALinkInTheJournalsPlaceIsRefused) {
    fs::create_symlink(dir_ / "altrove.tsv", giornale_);
    try {
        GiornaleAperto g(giornale_);
        ADD_FAILURE() << "opened";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Giornale delle esportazioni non scrivibile: ", 0),
                  0u)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("I file dell'esportazione non sono stati "
                                             "sostituiti"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(dir_ / "altrove.tsv"));
}
#endif

} // namespace
} // namespace ledrix
