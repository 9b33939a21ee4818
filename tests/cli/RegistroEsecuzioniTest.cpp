// The log of the batch runs stays bounded: past its limit it keeps its newest whole lines
// within half of it.
#include "cli/TracciaEsecuzione.h"
#include "platform/RegistroLimitato.h"
#include "support/LeggiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace ledrix;
using namespace ledrix::cli;
using namespace ledrix::test;
namespace fs = std::filesystem;

namespace {

// A folder of the test's own, without a database: these tests run in the Windows build too.
class Cartella {
public:
    Cartella() {
        // "Test/Caso" of a parameterised test names one folder.
        std::string nome = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(nome.begin(), nome.end(), '/', '-');
        path_ = fs::temp_directory_path() / ("ledrix-registro-" + nome);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Cartella() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Lines `da` to `a` of 20 bytes with the system's line end: "riga 00001 ........".
std::string righeVecchie(int da, int a) {
    const std::string fine = fineRigaRegistro();
    std::string s;
    for (int i = da; i <= a; ++i) {
        char riga[32];
        std::snprintf(riga, sizeof riga, "riga %05d %.*s", i, static_cast<int>(9 - fine.size()),
                      ".........");
        s += std::string(riga) + fine;
    }
    return s;
}

struct CasoLimite {
    const char* nome;
    std::uintmax_t limite;
    int righePrima;   // old lines of 20 bytes in the log
    int primaRimasta; // the oldest old line kept; 0: none
    bool nuovaRimasta;
};

void PrintTo(const CasoLimite& c, std::ostream* os) {
    *os << c.nome;
}

class RegistroLimitato : public ::testing::TestWithParam<CasoLimite> {};

TEST_P(RegistroLimitato, KeepsTheNewestWholeLinesWithinHalfTheLimit) {
    const CasoLimite& c = GetParam();
    Cartella dir;
    const fs::path file = dir.path() / "registro.log";
    if (c.righePrima > 0)
        std::ofstream(file, std::ios::binary) << righeVecchie(1, c.righePrima);
    // 20 bytes with its line end, as the old ones.
    const std::string nuova =
        std::string("nuova riga ........").substr(0, 20 - std::string(fineRigaRegistro()).size());
    aggiungiAlRegistro(file, nuova, c.limite);
    const std::string attesa =
        (c.primaRimasta > 0 ? righeVecchie(c.primaRimasta, c.righePrima) : "") +
        (c.nuovaRimasta ? nuova + fineRigaRegistro() : "");
    EXPECT_EQ(leggiFile(file), attesa);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RegistroLimitato,
    ::testing::Values(
        // A new log, and one under its limit: the line is appended.
        CasoLimite{"Nuovo", 1000, 0, 0, true}, CasoLimite{"SottoIlLimite", 1000, 10, 1, true},
        // 220 bytes within a limit of 220: nothing is cut.
        CasoLimite{"AlLimite", 220, 10, 1, true},
        // 220 bytes over 219: the newest 109 bytes start inside line 6 (bytes 100-119), so
        // lines 7 to 10 and the new one stay (100 bytes).
        CasoLimite{"OltreIlLimite", 219, 10, 7, true},
        // 220 over 200: the newest 100 bytes start exactly at line 7, which stays whole.
        CasoLimite{"MetaSuUnaRiga", 200, 10, 7, true},
        // A limit of 15: half of it cannot hold even the new line.
        CasoLimite{"RigaPiuLungaDellaMeta", 15, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// The log that a run writes, beside config.ini, with its bound of 1 MB: a log of 1,100,000
// bytes passes it with the run's first line and keeps its newest half (524,288 bytes) from a
// whole line; the last line is appended to that.
TEST(RegistroEsecuzioni, BesideConfigIniAndBoundedToOneMegabyte) {
    Cartella dir;
    const fs::path config = dir.path() / "config.ini";
    const fs::path registro = TracciaEsecuzione::percorsoRegistro(config);
    EXPECT_EQ(registro, dir.path() / "RegistroEsecuzioni.log");
    EXPECT_EQ(kLimiteRegistroEsecuzioni, 1'048'576u);
    std::ofstream(registro, std::ios::binary) << righeVecchie(1, 55'000);
    std::ostringstream err;
    {
        TracciaEsecuzione t(config, err, false);
        t.inizio("dal 01/03/2024 al 31/03/2024");
        t.fine(0);
    }
    const std::string testo = leggiFile(registro);
    // Whole old lines, consecutive up to the last one, then the two lines of the run.
    const std::string fine = fineRigaRegistro();
    std::istringstream in(err.str());
    std::string prima, ultima;
    std::getline(in, prima);
    std::getline(in, ultima);
    const std::string nuove = prima + fine + ultima + fine;
    ASSERT_GT(testo.size(), nuove.size());
    ASSERT_EQ(testo.substr(testo.size() - nuove.size()), nuove);
    const std::size_t vecchie = testo.size() - nuove.size();
    ASSERT_EQ(vecchie % 20, 0u);
    const int da = 55'000 - static_cast<int>(vecchie / 20) + 1;
    EXPECT_EQ(testo.substr(0, vecchie), righeVecchie(da, 55'000));
    // What the cut kept (old lines and the first line) fits the half, and one more old line
    // would not have.
    const std::size_t tenuto = testo.size() - ultima.size() - fine.size();
    EXPECT_LE(tenuto, 524'288u);
    EXPECT_GT(tenuto + 20, 524'288u);
}

} // namespace
