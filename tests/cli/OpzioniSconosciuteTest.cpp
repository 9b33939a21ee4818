// What the command line answers to options it does not take, to a value missing, and to
// --version.
#include "cli/RunCommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ledrix;

namespace {

struct Risposta {
    int codice;
    std::string out, err;
};

Risposta esegui(const std::vector<std::string>& args, bool conFinestra = true) {
    std::ostringstream out, err;
    const int codice =
        conFinestra ? cli::runCommandLine(args, out, err) : cli::runBatchProgram(args, out, err);
    return {codice, out.str(), err.str()};
}

struct CasoOpzione {
    std::vector<std::string> args;
    const char* messaggio; // the line before the usage text
};

void PrintTo(const CasoOpzione& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.args);
}

class OpzioneRifiutata : public ::testing::TestWithParam<CasoOpzione> {};

// The option is named for what it is, before anything is taken as its value; the usage
// follows, exit 2.
TEST_P(OpzioneRifiutata, NamedThenTheUsage) {
    const CasoOpzione& c = GetParam();
    const Risposta r = esegui(c.args);
    EXPECT_EQ(r.codice, 2);
    EXPECT_EQ(r.out, "");
    const std::string inizio = std::string("ledrix-export: ") + c.messaggio + "\nUso:\n";
    EXPECT_EQ(r.err.substr(0, inizio.size()), inizio) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OpzioneRifiutata,
    ::testing::Values(
        // Unknown, last on the line: it used to be "manca il valore di --foo".
        CasoOpzione{{"--batch", "--foo"}, "opzione sconosciuta: --foo"},
        CasoOpzione{{"--foo", "--batch"}, "opzione sconosciuta: --foo"},
        CasoOpzione{{"--batch", "--foo=1"}, "opzione sconosciuta: --foo"},
        CasoOpzione{{"--batch", "--foo", "--dal", "2024-03-01"}, "opzione sconosciuta: --foo"},
        CasoOpzione{{"--batch", "--dal", "2024-03-01", "--foo"}, "opzione sconosciuta: --foo"},
        CasoOpzione{{"--foo"}, "opzione sconosciuta: --foo"},
        CasoOpzione{{"--batch", "--movimenti", "5"}, "opzione sconosciuta: --movimenti"},
        CasoOpzione{{"--crea-demo", "d", "--foo"}, "opzione sconosciuta: --foo"},
        CasoOpzione{{"--verifica", "e", "--foo"}, "opzione sconosciuta per --verifica: --foo"},
        // A value missing: at the end, or where the next option stands.
        CasoOpzione{{"--batch", "--dal"}, "manca il valore di --dal"},
        CasoOpzione{{"--batch", "--dal", "--al", "2024-03-01"}, "manca il valore di --dal"},
        CasoOpzione{{"--batch", "--config", "--silenzioso"}, "manca il valore di --config"},
        CasoOpzione{{"--config"}, "manca il valore di --config"},
        CasoOpzione{{"--crea-demo", "d", "--seme"}, "manca il valore di --seme"},
        // A flag with a value, and given twice.
        CasoOpzione{{"--batch", "--silenzioso=si"}, "--silenzioso non vuole un valore"},
        CasoOpzione{{"--batch", "--silenzioso", "--silenzioso"},
                    "opzione indicata due volte: --silenzioso"},
        // A batch option without --batch is not the window's.
        CasoOpzione{{"--silenzioso"}, "opzione sconosciuta: --silenzioso"}));

// --version: the program's name and the project's version on standard output, exit 0,
// whatever else the line holds.
TEST(Versione, NameAndVersion) {
    const struct {
        std::vector<std::string> args;
        bool conFinestra;
        std::string out;
    } casi[] = {
        {{"--version"}, true, std::string("ledrix-export ") + LEDRIX_VERSIONE_ATTESA + "\n"},
        {{"--batch", "--version"},
         true,
         std::string("ledrix-export ") + LEDRIX_VERSIONE_ATTESA + "\n"},
        {{"--version"}, false, std::string("ledrix-export-batch ") + LEDRIX_VERSIONE_ATTESA + "\n"},
        {{"--version", "--batch", "--dal", "ieri"},
         false,
         std::string("ledrix-export-batch ") + LEDRIX_VERSIONE_ATTESA + "\n"},
    };
    for (const auto& c : casi) {
        const Risposta r = esegui(c.args, c.conFinestra);
        EXPECT_EQ(r.codice, 0) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(cli::isCommandLine({"--version"}));
    // The usage names it, and the meaning of every exit code.
    const Risposta aiuto = esegui({"--help"});
    for (const char* riga :
         {"  ledrix-export --version\n", "  0 esportazione riuscita\n", "  1 errore\n",
          "  2 opzioni o impostazioni non valide\n",
          "  3 interrotto prima di sostituire i file (SIGINT, SIGTERM, SIGHUP;\n",
          "  4 dati da correggere, nessun file scritto\n",
          "  5 periodo già esportato (--gia-esportato ferma), nessun file scritto\n"})
        EXPECT_NE(aiuto.out.find(riga), std::string::npos) << riga;
}

} // namespace
