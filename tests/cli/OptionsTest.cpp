/*
 * Tests the command-line parsers by feeding argument vectors and checking either the fields they
 * fill or that they throw UsageError. leggiComando picks the command from anywhere on the line and
 * hands the remaining words to that command's parser. For the demo and verifica commands, the
 * folder value is moved to the front of those words, because parseDemoOptions and
 * parseVerificaOptions take the folder as their first word. The date rules of parseDate are the
 * ones parseBatchOptions applies to --dal and --al.
 */
#include "cli/Options.h"

#include <gtest/gtest.h>

using namespace ledrix;
using namespace ledrix::cli;

namespace {

// Two forms are accepted: year-first with two-digit month and day, and day-first with one or two
// digits. Impossible calendar days (29 February 2023, 31 April), two-digit years, day-first with
// dashes, trailing text and the empty string are all refused.
TEST(CommandLineOptions, DatesInBothForms) {
    struct Case {
        const char* text;
        bool valid;
        // Invalid cases leave the date at zero; it is never compared, because the check below also
        // needs c.valid.
        int y = 0, m = 0, d = 0;
    };
    for (const Case& c :
         {Case{"2024-03-05", true, 2024, 3, 5}, Case{"05/03/2024", true, 2024, 3, 5},
          Case{"5/3/2024", true, 2024, 3, 5}, Case{"2024-02-29", true, 2024, 2, 29},
          Case{"2023-02-29", false}, Case{"31/04/2024", false}, Case{"2024-3-5", false},
          Case{"05/03/24", false}, Case{"05-03-2024", false}, Case{"", false}, Case{"oggi", false},
          Case{"2024-03-05x", false}}) {
        const auto d = parseDate(c.text);
        EXPECT_EQ(d.has_value(), c.valid) << c.text;
        // The c.valid test keeps a wrongly accepted invalid text from being compared with a zero
        // date, since the has_value check has already reported it.
        if (d && c.valid) {
            EXPECT_EQ(*d, TDateTime::fromDate(c.y, c.m, c.d)) << c.text;
        }
    }
}

TEST(CommandLineOptions, BatchDefaultsAndEveryOption) {
    // With no words at all, every optional field stays empty and every switch is off, except
    // continuaPagamentiNonAssociati, which starts true.
    const BatchOptions def = parseBatchOptions({});
    EXPECT_FALSE(def.config);
    EXPECT_FALSE(def.dal);
    EXPECT_FALSE(def.al);
    EXPECT_FALSE(def.cartella);
    EXPECT_TRUE(def.continuaPagamentiNonAssociati);
    EXPECT_FALSE(def.risolviConflitti);
    EXPECT_FALSE(def.attesa);
    EXPECT_FALSE(def.documentiSingoli);
    EXPECT_FALSE(def.fermaSeGiaEsportato);

    // Mixes the "--opt value" and "--opt=value" forms. The words map to switches: salta clears
    // continuaPagamentiNonAssociati, risolvi sets risolviConflitti and singoli sets
    // documentiSingoli.
    const BatchOptions o =
        parseBatchOptions({"--config", "/x/config.ini", "--dal", "2024-02-01", "--al=29/02/2024",
                           "--cartella", "/tmp/out", "--pagamenti-non-associati", "salta",
                           "--conflitti=risolvi", "--attesa", "45", "--documenti", "singoli"});
    EXPECT_EQ(o.config->string(), "/x/config.ini");
    EXPECT_EQ(*o.dal, TDateTime::fromDate(2024, 2, 1));
    EXPECT_EQ(*o.al, TDateTime::fromDate(2024, 2, 29));
    EXPECT_EQ(*o.cartella, "/tmp/out");
    EXPECT_FALSE(o.continuaPagamentiNonAssociati);
    EXPECT_TRUE(o.risolviConflitti);
    EXPECT_EQ(o.attesa, 45);
    EXPECT_TRUE(o.documentiSingoli);
    EXPECT_FALSE(parseBatchOptions({"--documenti=blocchi"}).documentiSingoli);
    // Zero is a valid wait, so the lower bound of --attesa is inclusive.
    EXPECT_EQ(parseBatchOptions({"--attesa=0"}).attesa, 0);

    EXPECT_TRUE(
        parseBatchOptions({"--pagamenti-non-associati", "continua"}).continuaPagamentiNonAssociati);
    EXPECT_FALSE(parseBatchOptions({"--conflitti", "ignora"}).risolviConflitti);
    EXPECT_TRUE(parseBatchOptions({"--gia-esportato", "ferma"}).fermaSeGiaEsportato);
    EXPECT_FALSE(parseBatchOptions({"--gia-esportato=avvisa"}).fermaSeGiaEsportato);
}

TEST(CommandLineOptions, BadBatchOptionsAreUsageErrors) {
    // Covers a missing value, an unreadable or impossible date, unknown values and options, a bare
    // positional word, an empty value after "=", --dal later than --al, and a wait that is
    // negative, carries a suffix or is too large for its field.
    const std::vector<std::vector<std::string>> bad = {
        {"--dal"},
        {"--dal", "ieri"},
        {"--al", "2024-13-01"},
        {"--conflitti", "forse"},
        {"--pagamenti-non-associati", "si"},
        {"--sconosciuta", "1"},
        {"posizionale"},
        {"--config="},
        {"--dal", "2024-03-02", "--al", "2024-03-01"},
        {"--attesa", "-1"},
        {"--attesa", "5s"},
        {"--attesa", "99999999999"},
        {"--documenti", "tutti"},
        {"--documenti"},
        {"--gia-esportato", "chiedi"},
        {"--gia-esportato"},
    };
    // args[0] is streamed so that a failure shows which case was accepted.
    for (const auto& args : bad)
        EXPECT_THROW(parseBatchOptions(args), UsageError) << args[0];
}

TEST(CommandLineOptions, DemoOptions) {
    // Only the folder is given, so the other fields show the defaults: 600 movements, seed 1, 13
    // months, 0 patients.
    const DemoOptions d = parseDemoOptions({"demo"});
    EXPECT_EQ(d.cartella, "demo");
    EXPECT_EQ(d.movimenti, 600);
    EXPECT_EQ(d.seme, 1u);
    EXPECT_EQ(d.mesi, 13);
    EXPECT_EQ(d.pazienti, 0);

    // --anni is stored as months: 10 years gives mesi 120.
    const DemoOptions big = parseDemoOptions(
        {"/d", "--movimenti", "1000000", "--seme=7", "--anni", "10", "--pazienti", "50000"});
    EXPECT_EQ(big.movimenti, 1000000);
    EXPECT_EQ(big.seme, 7u);
    EXPECT_EQ(big.mesi, 120);
    EXPECT_EQ(big.pazienti, 50000);
    EXPECT_EQ(parseDemoOptions({"/d", "--mesi", "25"}).mesi, 25);

    // The empty line is refused because the folder is required. --pazienti 0 is refused when
    // given, even though 0 is the default. 101 years and 1201 months lie above the ceilings that
    // the next test accepts.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--movimenti", "5"},
                                               {"d", "--movimenti", "-1"},
                                               {"d", "--movimenti", "1e5"},
                                               {"d", "--seme"},
                                               {"d", "--anni", "0"},
                                               {"d", "--anni", "101"},
                                               {"d", "--anni", "357913942"},
                                               {"d", "--mesi", "1201"},
                                               {"d", "--movimenti", "10000001"},
                                               {"d", "--pazienti", "1000001"},
                                               {"d", "--pazienti", "99999999999999999999"},
                                               {"d", "--pazienti", "0"},
                                               {"d", "--x", "1"}})
        EXPECT_THROW(parseDemoOptions(args), UsageError);
}

// The ceilings are inclusive: 100 years (1200 months), 10000000 movements and 1000000 patients.
TEST(CommandLineOptions, DemoLimitsAreAccepted) {
    const DemoOptions d = parseDemoOptions(
        {"d", "--anni", "100", "--movimenti", "10000000", "--pazienti", "1000000"});
    EXPECT_EQ(d.mesi, 1200);
    EXPECT_EQ(d.movimenti, 10000000);
    EXPECT_EQ(d.pazienti, 1000000);
    try {
        parseDemoOptions({"d", "--anni", "1000000000"});
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        // The message quotes the rejected text and states the allowed range.
        EXPECT_EQ(std::string(e.what()),
                  "valore non valido per --anni: \"1000000000\" (da 1 a 100)");
    }
}

// verifica takes exactly one folder and an optional --config. No folder, any other option, or an
// empty --config value is a usage error.
TEST(CommandLineOptions, VerificaTakesAFolderAndConfigAlone) {
    const VerificaOptions o = parseVerificaOptions({"/e", "--config", "/x.ini"});
    EXPECT_EQ(o.cartella.string(), "/e");
    EXPECT_EQ(o.config->string(), "/x.ini");
    EXPECT_FALSE(parseVerificaOptions({"/e"}).config);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--config", "/x.ini"}, {"/e", "--dal", "2024-01-01"}, {"/e", "--config="}})
        EXPECT_THROW(parseVerificaOptions(args), UsageError) << ::testing::PrintToString(args);
}

// The command may stand anywhere; the window takes --config alone.
TEST(CommandLineOptions, TheCommandInAnyPlace) {
    struct Caso {
        std::vector<std::string> args;
        Comando comando;
        std::vector<std::string> opzioni;
        const char* config;
    };
    // For the window, --config ends up in r.config and opzioni stays empty. For the other
    // commands, --config stays among opzioni and r.config is empty. The folder of --crea-demo or
    // --verifica moves to the front, whether written with "=" or as the next word.
    const Caso casi[] = {
        {{}, Comando::Finestra, {}, ""},
        {{"--config", "/x.ini"}, Comando::Finestra, {}, "/x.ini"},
        {{"--config=/x.ini"}, Comando::Finestra, {}, "/x.ini"},
        {{"--config", "/x.ini", "--batch"}, Comando::Batch, {"--config", "/x.ini"}, ""},
        {{"--dal", "2024-01-01", "--batch", "--al=2024-01-31"},
         Comando::Batch,
         {"--dal", "2024-01-01", "--al=2024-01-31"},
         ""},
        {{"--movimenti", "5", "--crea-demo", "/d"}, Comando::Demo, {"/d", "--movimenti", "5"}, ""},
        {{"--crea-demo=/d", "--seme", "2"}, Comando::Demo, {"/d", "--seme", "2"}, ""},
        {{"--config", "/x.ini", "--verifica", "/e"},
         Comando::Verifica,
         {"/e", "--config", "/x.ini"},
         ""},
        {{"--verifica=/e"}, Comando::Verifica, {"/e"}, ""},
        {{"--config", "/x.ini", "--help"}, Comando::Aiuto, {"--config", "/x.ini"}, ""},
        {{"-h"}, Comando::Aiuto, {}, ""},
    };
    // In the error cases that follow, a misspelt or bare command word, or a batch option without
    // --batch, throws rather than falling back to the window. So do two commands together and a
    // demo or verifica without its folder.
    for (const Caso& c : casi) {
        const RigaDiComando r = leggiComando(c.args);
        EXPECT_EQ(r.comando, c.comando) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.opzioni, c.opzioni) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.config ? r.config->string() : "", c.config) << ::testing::PrintToString(c.args);
    }
    // Never a window by surprise: options that the window does not take are mistakes.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--bacth"},
                                               {"--config", "/x.ini", "--dal", "2024-01-01"},
                                               {"batch"},
                                               {"--config"},
                                               {"--batch", "--crea-demo", "/d"},
                                               {"--crea-demo"},
                                               {"--crea-demo", "--movimenti", "5"},
                                               {"--crea-demo", "/d", "--crea-demo", "/e"},
                                               {"--verifica"},
                                               {"--verifica", "/e", "--batch"},
                                               {"--verifica", "/e", "--crea-demo", "/d"}})
        EXPECT_THROW(leggiComando(args), UsageError) << ::testing::PrintToString(args);
}

// An option given twice: which value counts would be a guess, so the line is refused.
TEST(CommandLineOptions, AnOptionGivenTwiceIsRefused) {
    struct Caso {
        std::vector<std::string> args;
        const char* messaggio;
    };
    // The option is refused whatever form each occurrence takes, and even when both values are the
    // same (--attesa 5 twice). The message names the option.
    const Caso batch[] = {
        {{"--dal", "2024-01-01", "--dal", "2024-02-01"}, "opzione indicata due volte: --dal"},
        {{"--dal=2024-01-01", "--al", "2024-03-01", "--dal", "2024-01-01"},
         "opzione indicata due volte: --dal"},
        {{"--config", "/a.ini", "--config=/b.ini"}, "opzione indicata due volte: --config"},
        {{"--attesa", "5", "--attesa", "5"}, "opzione indicata due volte: --attesa"},
    };
    for (const Caso& c : batch) {
        try {
            parseBatchOptions(c.args);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(c.args);
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.messaggio);
        }
    }
    EXPECT_THROW(parseDemoOptions({"d", "--seme", "1", "--seme", "2"}), UsageError);
    // --mesi and --anni both set the month count, so giving the two together is refused like a
    // repeated option.
    EXPECT_THROW(parseDemoOptions({"d", "--mesi", "2", "--anni", "1"}), UsageError);
    EXPECT_THROW(leggiComando({"--config", "/a.ini", "--config", "/b.ini"}), UsageError);
    // Repeating the command word is refused just as repeating an option is.
    EXPECT_THROW(leggiComando({"--batch", "--batch"}), UsageError);
}

} // namespace
