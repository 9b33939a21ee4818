// Saving config.ini where the file system refuses it: a read-only file, a read-only folder.
// The tests drop root's privileges in a child process, so they hold in CI too.
#include "config/TConfigurazione.h"
#include "platform/Errors.h"

#include "support/LeggiFile.h"
#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::leggiFile;

struct SolaLettura {
    const char* nome;
    fs::perms cartella;
    fs::perms file;
};

void PrintTo(const SolaLettura& s, std::ostream* os) {
    *os << s.nome;
}

constexpr fs::perms kLettura =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kAttraversa =
    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

const SolaLettura kCasi[] = {
    {"FileSolaLettura", fs::perms::all, kLettura},
#ifndef _WIN32
    // POSIX folder permissions: a read-only folder does not stop writes on Windows.
    {"CartellaSolaLettura", kLettura | kAttraversa, kLettura | fs::perms::owner_write},
#endif
};

class SalvataggioRifiutato : public ::testing::TestWithParam<SolaLettura> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ledrix-config-ro-" + std::to_string(::getpid()) + "-" + GetParam().nome);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ini_ = dir_ / "config.ini";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::all, ec);
        // On Windows a read-only file cannot be removed.
        fs::permissions(ini_, fs::perms::owner_read | fs::perms::owner_write, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    fs::path ini_;
};

TEST_P(SalvataggioRifiutato, ErroreEFileInvariato) {
    std::ofstream(ini_, std::ios::binary)
        << "[Ledrix]\r\nRecordAn=VECCHIO\r\n; nota di mano\r\n[Altro]\r\nk=v\r\n";
    const std::string prima = leggiFile(ini_);
    TConfigurazione c(ini_);
    c.FRecordAn = "NUOVO";
    c.AssociazioneEnti.Add("01234567890", "77");
    fs::permissions(ini_, GetParam().file);
    fs::permissions(dir_, GetParam().cartella);

    const std::string atteso = "Impossibile scrivere in " + ini_.string() +
                               ": controllare che il file e la sua cartella non siano protetti e "
                               "che il disco non sia pieno, poi salvare di nuovo";
    const int esito = test::senzaPrivilegi([&] {
        try {
            c.salvaconfig();
            return 1;
        } catch (const EFileError& e) {
            return e.what() == atteso ? 0 : 2;
        }
    });
    EXPECT_EQ(esito, 0) << "1: saved, 2: another text than \"" << atteso << "\"";
    EXPECT_EQ(leggiFile(ini_), prima);
    EXPECT_EQ(fs::status(ini_).permissions(), GetParam().file);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "a temporary file was left";
    EXPECT_EQ(c.FRecordAn, "NUOVO");
}

INSTANTIATE_TEST_SUITE_P(Casi, SalvataggioRifiutato, ::testing::ValuesIn(kCasi),
                         [](const auto& info) { return std::string(info.param.nome); });

// Owners, inodes and an unprivileged user are POSIX matters; Windows applies the folder's
// access rules.
#ifndef _WIN32
class FileDiUnAltro : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ledrix-config-altro-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms::all);
        ini_ = dir_ / "config.ini";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static struct stat statDi(const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st;
    }
    fs::path dir_;
    fs::path ini_;
};

// The fiscal-code step saves settings that it did not change: a protected config.ini, with
// its comments, blanks and lists where the hand put them, is neither written nor refused.
TEST_F(FileDiUnAltro, UnSalvataggioCheNonCambiaNullaNonScrive) {
    TConfigurazione iniziale(ini_);
    iniziale.AssociazioneEnti.Add("01234567890", "77");
    iniziale.AssociazionePagamenti.Add("00", "D00010");
    iniziale.salvaconfig();
    // By hand: a comment, blanks around "=", quotes, and a list moved before [Generale].
    std::string testo = leggiFile(ini_);
    const auto lista = testo.find("[Associazione Pagamenti]");
    const std::string righeLista = testo.substr(lista, testo.find("\r\n\r\n", lista) + 4 - lista);
    testo.erase(lista, righeLista.size());
    testo.insert(testo.find("[Generale]"),
                 "[Associazione Pagamenti]\r\n; contanti\r\n00 = D00010\r\n\r\n");
    const auto recordAn = testo.find("RecordAn=RA");
    testo.replace(recordAn, 11, "  RecordAn = \"RA\"");
    std::ofstream(ini_, std::ios::binary | std::ios::trunc) << testo;
    fs::permissions(ini_, kLettura);
    const ino_t inode = statDi(ini_).st_ino;

    EXPECT_EQ(test::senzaPrivilegi([&] {
                  TConfigurazione c(ini_);
                  c.salvaconfig();
                  return 0;
              }),
              0);
    EXPECT_EQ(leggiFile(ini_), testo);
    EXPECT_EQ(statDi(ini_).st_ino, inode);
}

// A run as root over a user's private config.ini leaves it the user's: the user's own run
// can still save it.
TEST_F(FileDiUnAltro, IlSalvataggioTieneProprietarioGruppoEPermessi) {
    std::ofstream(ini_, std::ios::binary) << "[Ledrix]\r\nRecordAn=VECCHIO\r\n";
    ASSERT_EQ(::chown(ini_.c_str(), 65534, 65534), 0);
    fs::permissions(ini_, fs::perms::owner_read | fs::perms::owner_write);
    {
        TConfigurazione c(ini_);
        c.FRecordAn = "DI ROOT";
        c.salvaconfig();
    }
    const struct stat st = statDi(ini_);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(test::senzaPrivilegi([&] {
                  TConfigurazione c(ini_);
                  c.FRecordAn = "DELL'UTENTE";
                  c.salvaconfig();
                  return 0;
              }),
              0);
    EXPECT_NE(leggiFile(ini_).find("RecordAn=DELL'UTENTE\r\n"), std::string::npos);
}

// Defaults in place of the settings of a file that is there would export somewhere else.
TEST_F(FileDiUnAltro, UnConfigIniIlleggibileEUnErrore) {
    std::ofstream(ini_, std::ios::binary) << "[Generale]\r\nCartellaSalvataggio=/srv\r\n";
    fs::permissions(ini_, fs::perms::owner_read | fs::perms::owner_write);
    const std::string atteso = "Impossibile leggere " + ini_.string() + ": permesso negato";
    EXPECT_EQ(test::senzaPrivilegi([&] {
                  try {
                      TConfigurazione c(ini_);
                  } catch (const EFileError& e) {
                      return e.what() == atteso ? 0 : 2;
                  }
                  return 1;
              }),
              0)
        << "1: read as defaults, 2: another text than \"" << atteso << "\"";
}

#endif

} // namespace
} // namespace ledrix
