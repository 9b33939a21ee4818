#include "firebird/FbClientLibrary.h"
#include "firebird/Firebird.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace ledrix {
namespace {

struct ClientMancante {
    const char* nome;
    const char* messaggio; // part of the operator's message
};

#ifdef _WIN32
// kernel32.dll is on every Windows and is no Firebird client.
constexpr ClientMancante kCasi[] = {
    {"ledrix-nessun-client.dll", "Client di Firebird non disponibile. Impossibile caricare la "
                                 "libreria ledrix-nessun-client.dll"},
    {"kernel32.dll", "non contiene la funzione fb_interpret"},
};
constexpr const char* kComeRimediare = "Copiare fbclient.dll";
#else
constexpr ClientMancante kCasi[] = {
    {"libledrix-nessun-client.so", "Client di Firebird non disponibile. Impossibile caricare la "
                                   "libreria libledrix-nessun-client.so"},
    {"libc.so.6", "non contiene la funzione fb_interpret"},
};
constexpr const char* kComeRimediare = "libfbclient2";
#endif

class FbClientMancante : public ::testing::TestWithParam<ClientMancante> {};

TEST_P(FbClientMancante, MessaggioNominaLaLibreriaEDiceCheFare) {
    try {
        fbclient::probeClient({GetParam().nome});
        FAIL() << "caricata";
    } catch (const EDatabaseError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find(GetParam().messaggio), std::string::npos) << m;
        EXPECT_NE(m.find(kComeRimediare), std::string::npos) << m;
    }
}

INSTANTIATE_TEST_SUITE_P(Casi, FbClientMancante, ::testing::ValuesIn(kCasi));

TEST(FbClient, IlPrimoCandidatoCheSiCaricaVale) {
    // Nothing of the client in the program's own folder here: the system's search finds it.
    const auto candidati = fbclient::clientCandidates();
    ASSERT_GE(candidati.size(), 2u);
#ifdef _WIN32
    // Beside the program, then the system's search, then the installer's own copy.
    ASSERT_EQ(candidati.size(), 3u);
    EXPECT_EQ(candidati[0].filename(), "fbclient.dll");
    EXPECT_TRUE(candidati[0].is_absolute());
    EXPECT_EQ(candidati[1], "fbclient.dll");
    EXPECT_EQ(candidati[2], candidati[0].parent_path() / "firebird" / "fbclient.dll");
#else
    EXPECT_EQ(candidati.front(), "libfbclient.so.2");
#endif
}

#ifdef _WIN32
// Without any client the first database call reports it in Italian instead of the system
// loader's box. The Linux machines that run these tests always have the client; the Windows
// test run under Wine never has one.
TEST(FbClient, SenzaClientLaConnessioneDiceCosaManca) {
    try {
        fbclient::probeClient(fbclient::clientCandidates());
        GTEST_SKIP() << "un client Firebird è installato su questa macchina";
    } catch (const EDatabaseError&) {
    }
    FbConnection db;
    db.setDatabaseName("C:\\Vort\\Tavelin\\database\\PRATICA.GDB");
    try {
        db.connect();
        FAIL() << "connesso";
    } catch (const EDatabaseError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Client di Firebird non disponibile"), std::string::npos) << m;
        EXPECT_NE(m.find(fbclient::clientCandidates().front().filename().string()),
                  std::string::npos)
            << m;
    }
    EXPECT_FALSE(db.connected());
}
#endif

} // namespace
} // namespace ledrix
