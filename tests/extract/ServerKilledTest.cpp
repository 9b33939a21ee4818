// The Firebird server dies in the middle of an extraction. This test stops the shared test
// server: its suite name makes ctest run it alone (ServerStopped*).
#include "support/ServerScenario.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

pid_t pidDaFile(const std::string& file) {
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

std::string primaRiga(const std::string& file) {
    std::ifstream in(file);
    std::string riga;
    std::getline(in, riga);
    return riga;
}

// The server's guardian is its parent process.
pid_t guardiano(pid_t server) {
    const std::string stat = primaRiga("/proc/" + std::to_string(server) + "/stat");
    const auto fine = stat.rfind(')');
    if (fine == std::string::npos)
        return 0;
    char stato = 0;
    int padre = 0;
    if (std::sscanf(stat.c_str() + fine + 1, " %c %d", &stato, &padre) != 2)
        return 0;
    return primaRiga("/proc/" + std::to_string(padre) + "/comm") == "fbguard" ? padre : 0;
}

// The guardian first, or it would start the server again at once; then the server.
void uccidiServer() {
    const pid_t server = pidDaFile("/run/firebird3.0/firebird.pid");
    ASSERT_GT(server, 0) << "no pid file of the Firebird server";
    if (const pid_t guardia = guardiano(server); guardia > 0)
        ::kill(guardia, SIGKILL);
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    for (int i = 0; i < 100 && ::kill(server, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void avviaServer() {
    const std::string script =
        (fs::path(LEDRIX_FIXTURES_DIR) / ".." / ".." / "scripts" / "start-firebird-server.sh")
            .lexically_normal()
            .string();
    // The lock folder of the tests' embedded engine is not the server's.
    const std::string comando = "env -u FIREBIRD_LOCK " + script;
    ASSERT_EQ(std::system(comando.c_str()), 0) << comando;
}

// Restarts the server however the test ends.
struct ServerRiavviato {
    ~ServerRiavviato() { avviaServer(); }
};

// The conflict dialog of the first database is where the server goes away: the movements are
// read, and the invoice lookups and the open items still need the server.
TEST(ServerStoppedMidExtraction, ErroreAlChiamanteNienteEsportatoPoiRiparte) {
    LEDRIX_REQUIRE_SERVER();
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "123", D(2024, 3, 5), E(100));
    p.movimento(10, 0, "123", D(2024, 3, 6), E(100));
    p.movimento(10, 1, "124", D(2024, 3, 7), E(50), {{"CF", Value{}}}); // listed as a conflict
    p.commit();
    apriAlServer(p);
    const fs::path out = dir.path() / "out";
    Estrazione e(dir, {serverHost() + ":" + p.nome()}, esportaIn(out));
    loginDelServer(e);

    {
        const ServerRiavviato riavvio;
        e.op.queueConflict({true, [](TMemTable&) { uccidiServer(); }, std::nullopt});
        try {
            e.dm->EstraiDati(0, D(2024, 1, 1), D(2024, 12, 31));
            FAIL() << "no error";
        } catch (const EDatabaseError& err) {
            EXPECT_STRNE(err.what(), "");
        }
        ASSERT_EQ(e.op.count(ScriptedOperator::Kind::Conflict), 1);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(e.dm->IBDataSetExport.RecordCount(), 0);
        EXPECT_FALSE(e.dm->dxMemDataFatture.ControlsDisabled());
        EXPECT_EQ(e.dm->dxMemDataFatture.State(), TableState::Browse);
        EXPECT_FALSE(e.dm->IBDatabaseConfig.connected());
    }

    // With the server back, the next "Genera" reads everything and "Esporta" writes it.
    e.dm->EstraiDati(1, D(2024, 1, 1), D(2024, 12, 31));
    EXPECT_EQ(snapshot(e.dm->dxMemDataFatture).column("numero"),
              (std::vector<std::string>{"123", "124"}));
    EXPECT_EQ(e.dm->dxMemDataPagamenti.RecordCount(), 1);
    e.dm->EstraiDati(2, D(2024, 1, 1), D(2024, 12, 31));
    EXPECT_TRUE(fs::exists(out / "RAODO_Fatture.txt"));
}

} // namespace
} // namespace ledrix::test
