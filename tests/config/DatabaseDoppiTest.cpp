#include "config/DatabaseDoppi.h"
#include "platform/Identity.h"
#include "platform/Utf8.h"

#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ledrix {
namespace {

namespace fs = std::filesystem;

// Names of one database written in different ways, and names of different databases.
TEST(DatabaseDoppi, LoStessoDatabaseComunqueScritto) {
    test::TempDir dir;
    const fs::path a = dir.path() / "dati" / "a.fdb";
    fs::create_directories(a.parent_path());
    std::ofstream(a) << "x";
    std::ofstream(dir.path() / "dati" / "b.fdb") << "y";
    fs::create_symlink(a, dir.path() / "collegamento.fdb");
    fs::create_hard_link(a, dir.path() / "fisso.fdb");
    const std::string pa = a.string();
    const std::string d = dir.path().string();

    const struct {
        std::string x, y;
        bool stesso;
    } casi[] = {
        {pa, pa, true},
        {pa, d + "/dati/../dati/a.fdb", true},
        {pa, d + "/dati//a.fdb", true},
        {pa, d + "/collegamento.fdb", true},
        {pa, d + "/fisso.fdb", true},
        {pa, "  " + pa + "  ", true},
        // The server of this machine reads the same file as the embedded engine.
        {pa, "localhost:" + pa, true},
        {pa, "127.0.0.1/3050:" + pa, true},
        {pa, "inet://localhost/" + pa, true},
        // Other names of this machine: a short loopback address, its own host name.
        {pa, "127.1:" + pa, true},
        {pa, "127.0.0.2/3050:" + pa, true},
        {pa, computerName() + ":" + pa, true},
        {pa, Utf8Upper(computerName()) + "/3050:" + pa, true},
        {"10.0.0.1:/dati/a.fdb", "10.1:/dati/a.fdb", true},
        {"10.0.0.1:/dati/a.fdb", "10.0.0.2:/dati/a.fdb", false},
        {pa, d + "/dati/b.fdb", false},
        {pa, d + "/dati/manca.fdb", false},
        {pa, "srv01:" + pa, false},
        // A server: the same path whatever the port or the form of the name.
        {"srv01:/dati/a.fdb", "SRV01/3050:/dati/a.fdb", true},
        {"srv01:/dati/a.fdb", "inet://srv01:3050//dati/a.fdb", true},
        {"srv01:/dati/a.fdb", "srv01:/dati/../dati/a.fdb", true},
        {"srv01:/dati/a.fdb", "srv02:/dati/a.fdb", false},
        {"srv01:/dati/a.fdb", "srv01:/dati/A.fdb", false},
        // A Windows server ignores letter case and the kind of slash.
        {"srv01:C:\\Vort\\PAZIENTI.GDB", "srv01:c:/vort/pazienti.gdb", true},
        {"srv01:C:\\Vort\\PAZIENTI.GDB", "srv01:C:\\Vort\\ALTRO.GDB", false},
        {"\\\\srv01\\C:\\Vort\\PAZIENTI.GDB", "srv01:C:\\Vort\\PAZIENTI.GDB", true},
        {"[fe80::1]:/dati/a.fdb", "inet6://[fe80::1]:3050//dati/a.fdb", true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.x + " | " + c.y);
        EXPECT_EQ(stessoDatabase(c.x, c.y), c.stesso);
        EXPECT_EQ(stessoDatabase(c.y, c.x), c.stesso);
    }
}

} // namespace
} // namespace ledrix
