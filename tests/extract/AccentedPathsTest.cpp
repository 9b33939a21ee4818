// Practice and configuration databases in a folder whose name holds letters of Windows-1252
// beyond ASCII ("Attività €"): the names reach the engine as UTF-8, embedded and through the
// server, and the extraction reads them as from any other folder.
#include "support/PraticaScenario.h"

#include "demo/CreaDemo.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

const char* const kCartella = "Attività €";

struct Accesso {
    const char* nome;
    bool server;
};

class PercorsiAccentati : public ::testing::TestWithParam<Accesso> {};

TEST_P(PercorsiAccentati, LEstrazioneLeggeIDatabase) {
    const bool server = GetParam().server;
    if (server)
        LEDRIX_REQUIRE_SERVER();
    TempDir dir;
    const fs::path cartella = dir.file(kCartella);
    fs::create_directory(cartella);
    fs::permissions(cartella, fs::perms::all);
    Pratica p(dir, std::string(kCartella) + "/PAZIENTI.GDB");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    p.commit();
    const std::string configDb = createConfigDb(dir.file(std::string(kCartella) + "/CONFIG.GDB"));
    std::string nome = p.nome();
    if (server) {
        for (const std::string& f : {p.nome(), configDb})
            fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::group_write |
                                   fs::perms::others_read | fs::perms::others_write);
        nome = serverHost() + ":" + p.nome();
    }
    Estrazione e(dir, {nome});
    {
        IniFile ini = IniFile::load(e.configIni);
        ini.WriteString("Database", "config", configDb);
        if (server) {
            ini.WriteString("Database", "host", serverHost());
            ini.WriteString("Database", "pwd", serverLogin().password);
        }
        ini.save(e.configIni);
    }
    e.dm = std::make_unique<TDataModule1>(e.configIni, e.op);
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataFatture).column("numero"),
              std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(Accessi, PercorsiAccentati,
                         ::testing::Values(Accesso{"Incorporato", false}, Accesso{"Server", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The demonstration archive made in such a folder, read back through its own config.ini.
TEST(PercorsiAccentati, ArchivioDimostrativo) {
    TempDir dir;
    demo::ParametriDemo parametri;
    parametri.movimenti = 200;
    parametri.oggi = D(2026, 3, 11);
    const demo::DemoCreata d =
        demo::CreaDemo(dir.path() / fs::path(std::u8string(u8"Attività €")) / "demo", parametri);
    ScriptedOperator op;
    TDataModule1 dm(d.configIni, op);
    dm.estrai(D(2025, 1, 1), D(2026, 3, 11));
    EXPECT_GT(dm.tabelle.dxMemDataFatture.RecordCount(), 0);
    EXPECT_GT(dm.tabelle.dxMemDataAnagr.RecordCount(), 0);
}

} // namespace
} // namespace ledrix::test
