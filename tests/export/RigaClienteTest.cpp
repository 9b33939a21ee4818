#include "export/RigaCliente.h"
#include "export/ValoriCampo.h"

#include "support/EsempiTracciati.h"
#include "support/ExportFixtures.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

namespace ledrix::test {
namespace {

class RigaClienteTest : public ::testing::Test {
protected:
    std::string riga(const ValoriRiga& valori) {
        auto t = tabellaAnagrafica();
        aggiungiRiga(*t, valori);
        t->First();
        std::string line = RigaCliente(CampiAnagrafica(*t), *cfg_);
        EXPECT_EQ(caratteri(line), 627u) << line;
        return line;
    }
    std::unique_ptr<TConfigurazione> cfg_ = impostazioniEsempio();
};

const ValoriRiga kSocieta = {{"Cognome", std::string("ESEMPIO SRL")},
                             {"Nome", std::string()},
                             {"cf", std::string("01234567890")},
                             {"DATA_DI_NASCITA", Value()},
                             {"SESSO", std::string()},
                             {"NATO_A", std::string()},
                             {"PROV_NASCITA", std::string()}};

TEST_F(RigaClienteTest, WorkedExamples) {
    EXPECT_EQ(riga(esempioCliente()), conPunti(esempi::kClientePersona));
    EXPECT_EQ(riga(con(esempioCliente(), kSocieta)), conPunti(esempi::kClienteSocieta));
}

// The "S"/"N" rule and the four birth fields after it.
TEST_F(RigaClienteTest, VatNumberRule) {
    const std::string nascita = "19800101FMILANO" + std::string(34, ' ') + "MI";
    struct {
        const char* cf;
        const char* quintor;
        char atteso;
    } casi[] = {
        {"SMPPZN80A41F205X", "", 'N'},
        {"SMPPZN80A41F205X", "01234567890", 'S'},
        {"01234567890", "", 'S'},
        {"SMPPZN80A41F205X", "IT01234567890", 'S'}, // the EU form is the Italian number
        {"", "", 'N'},
        {"0123456789", "", 'N'},
        {"012345678901", "", 'N'},
        {"", "0123456789", 'N'},
        {"", "01234567890", 'S'},
        {"ÀÈÌÒÙàèìòùé", "", 'S'}, // eleven characters, more bytes
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.cf) + "/" + c.quintor);
        const std::string line = riga(con(
            esempioCliente(), {{"cf", std::string(c.cf)}, {"CF_QUINTOR", std::string(c.quintor)}}));
        // The tail is ASCII, so bytes from the end are characters.
        const std::string coda = line.substr(line.size() - 52);
        EXPECT_EQ(coda[0], c.atteso);
        EXPECT_EQ(coda.substr(1), c.atteso == 'S' ? std::string(51, ' ') : nascita);
    }
}

// Descriptive texts are cut to their fields; a customer code that does not fit is refused
// (ValoriCampoTest).
TEST_F(RigaClienteTest, LongValuesAreCutAndEmptyOnesBlank) {
    cfg_->FMastro = "9";
    const std::string line = riga(con(esempioCliente(), {{"Cognome", std::string()},
                                                         {"Nome", std::string()},
                                                         {"EMAIL", std::string(45, 'e')},
                                                         {"DATA_DI_NASCITA", Value()}}));
    EXPECT_EQ(line.substr(0, 10), "RA00001045");
    EXPECT_EQ(line.substr(10, 70), "/" + std::string(69, ' '));
    EXPECT_EQ(line.substr(322, 40), std::string(40, 'e'));
    EXPECT_EQ(line.substr(362, 30), std::string(30, ' '));
    EXPECT_EQ(line.substr(562, 4), "9   ");
    EXPECT_EQ(line.substr(575, 10), "N        F"); // null birth date: eight spaces
}

// A code cut to its field would be another person's: the EU form of an Italian VAT number is
// written as its 11 digits, anything longer than the field is refused.
TEST_F(RigaClienteTest, CodesAreNeverCut) {
    const struct {
        const char* cf;
        const char* quintor;
        const char* scritto; // the VAT number field, or the refusal
    } casi[] = {
        {"", "IT01234567890", "01234567890"},
        {"", "it01234567890", "01234567890"},
        {"", "IT0123456789", "campo partita IVA (11 caratteri): «IT0123456789» ha 12 caratteri"},
        {"", "DE123456789012",
         "campo partita IVA (11 caratteri): «DE123456789012» ha 14 caratteri"},
        // A payer's fiscal code: its first 11 characters, as the layout has always written.
        {"", "SMPPZN80A41F205Y", "SMPPZN80A41"},
        {"SMPPZN80A41F205XY", "",
         "campo codice fiscale (16 caratteri): «SMPPZN80A41F205XY» ha 17 caratteri"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.cf) + "/" + c.quintor);
        auto t = tabellaAnagrafica();
        aggiungiRiga(*t, con(esempioCliente(),
                             {{"cf", std::string(c.cf)}, {"CF_QUINTOR", std::string(c.quintor)}}));
        t->First();
        try {
            const std::string line = RigaCliente(CampiAnagrafica(*t), *cfg_);
            EXPECT_EQ(line.substr(392, 11), c.scritto);
        } catch (const ECampoNonValido& e) {
            EXPECT_EQ(std::string(e.what()), c.scritto);
        }
    }
}

TEST_F(RigaClienteTest, MastroOfFiveCharactersKeepsFour) {
    cfg_->FMastro = "11290";
    EXPECT_EQ(riga(esempioCliente()).substr(562, 5), "1129 ");
}

TEST_F(RigaClienteTest, AccentedLettersCountAsOneCharacter) {
    const std::string line = riga(
        con(esempioCliente(), {{"Cognome", std::string("PERÒ")}, {"citta", std::string("CANTÙ")}}));
    EXPECT_EQ(line.substr(10, 14), "PERÒ/PAZIENTE");
    EXPECT_EQ(line.size(), 629u); // two letters of two bytes each
}

TEST_F(RigaClienteTest, ControlCharactersBecomeSpaces) {
    const std::string line =
        riga(con(esempioCliente(), {{"indirizzo", std::string("VIA\r\nROMA\t1")},
                                    {"NATO_A", std::string("MI\u0085LANO\u2028")}}));
    EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos);
    EXPECT_EQ(line.substr(80, 12), "VIA  ROMA 1 ");
    EXPECT_EQ(line.substr(585, 9), "MI LANO  ");
}

} // namespace
} // namespace ledrix::test
