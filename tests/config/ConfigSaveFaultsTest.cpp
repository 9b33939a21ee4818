// Saving config.ini where the file system refuses it: a read-only file, a read-only folder.
// The tests drop root's privileges in a child process, so they hold in CI too.
#include "config/TConfigurazione.h"
#include "platform/Errors.h"

#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ledrix {
namespace {

namespace fs = std::filesystem;

std::string leggi(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
    const std::string prima = leggi(ini_);
    TConfigurazione c(ini_);
    c.FRecordAn = "NUOVO";
    c.AssociazioneEnti.Add("01234567890", "77");
    fs::permissions(ini_, GetParam().file);
    fs::permissions(dir_, GetParam().cartella);

    const std::string atteso = "Unable to write to " + ini_.string();
    const int esito = test::senzaPrivilegi([&] {
        try {
            c.salvaconfig();
            return 1;
        } catch (const EFileError& e) {
            return e.what() == atteso ? 0 : 2;
        }
    });
    EXPECT_EQ(esito, 0) << "1: saved, 2: another text than \"" << atteso << "\"";
    EXPECT_EQ(leggi(ini_), prima);
    EXPECT_EQ(fs::status(ini_).permissions(), GetParam().file);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "a temporary file was left";
    EXPECT_EQ(c.FRecordAn, "NUOVO");
}

INSTANTIATE_TEST_SUITE_P(Casi, SalvataggioRifiutato, ::testing::ValuesIn(kCasi),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace ledrix
