// A value that its field cannot hold is refused by the builders, naming the field; values at
// the edge of their fields are written.
#include "export/ValoriCampo.h"
#include "export/RigaCliente.h"
#include "export/RigheDeposito.h"
#include "export/RigheFattura.h"
#include "export/RigheIncassi.h"
#include "export/RigheRicavi.h"

#include "support/ExportFixtures.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ledrix::test {
namespace {

// Picks which builder costruisci runs, and thus which table and example row it uses.
enum class File { Clienti, Fatture, Depositi, Incassi, Ricavi };

// The lines of one row of `file` built from its example row with `cambi`.
Righe costruisci(File file, const ValoriRiga& cambi, const TConfigurazione& cfg) {
    // Customers produce one line returned by RigaCliente; the other files append to out. Each call
    // starts its counter at 1 and drops its final value.
    Righe out;
    int progressivo = 1;
    switch (file) {
    case File::Clienti: {
        auto t = tabellaAnagrafica();
        aggiungiRiga(*t, con(esempioCliente(), cambi));
        t->First();
        out.push_back(RigaCliente(CampiAnagrafica(*t), cfg));
        break;
    }
    case File::Fatture: {
        auto t = tabellaFatture();
        aggiungiRiga(*t, con(esempioFattura(), cambi));
        t->First();
        RigheFattura(CampiFatture(*t), cfg, out);
        break;
    }
    case File::Depositi: {
        auto t = tabellaDepositi();
        aggiungiRiga(*t, con(esempioDeposito(), cambi));
        t->First();
        RigheDeposito(CampiDepositi(*t), cfg, progressivo, out);
        break;
    }
    case File::Incassi: {
        auto t = tabellaPagamenti();
        aggiungiRiga(*t, con(esempioIncasso(), cambi));
        t->First();
        RigheIncassi(CampiIncassi(*t), cfg, progressivo, out);
        break;
    }
    case File::Ricavi: {
        auto t = tabellaRicavi();
        aggiungiRiga(*t, con(esempioRicavi(), cambi));
        t->First();
        RigheRicavi(CampiRicavi(*t), cfg, progressivo, out);
        break;
    }
    }
    return out;
}

// Short helpers that wrap an integer or a C string as a row Value for the change lists.
Value intero(std::int64_t v) {
    return Value{v};
}
Value testo(const char* v) {
    return Value{std::string(v)};
}

// Each case names the file, the changed column, the field name expected from campo() and a piece
// of the message. The birth case shows that the field name can differ from the column name:
// DATA_DI_NASCITA is reported as data di nascita. The limits are 7 digits with no sign for
// numbers, a four-digit year for dates and 13 integer digits for amounts, in either sign.
TEST(ValoriCampo, ValueThatDoesNotFitItsFieldIsRefusedNamingTheField) {
    const struct {
        const char* caso;
        File file;
        ValoriRiga cambi;
        const char* campo;
        const char* motivo;
    } casi[] = {
        {"eight-digit number",
         File::Fatture,
         {{"numero", intero(20260001)}},
         "numero",
         "campo numero (7 cifre): «20260001» ha 8 cifre"},
        {"negative number",
         File::Fatture,
         {{"numero", intero(-5)}},
         "numero",
         "campo numero (7 cifre): «-5» è negativo, e il campo non ha posto per il segno"},
        {"year 1",
         File::Fatture,
         {{"data", giorno(1, 1, 1)}},
         "data",
         "campo data (anno di 4 cifre): la data 01/01/0001 ha l'anno 1, che non ha 4 cifre"},
        {"fourteen-digit total",
         File::Fatture,
         {{"Totale", euro(10000000000000.0)}},
         "Totale",
         "campo Totale (13 cifre intere): l'importo 10000000000000 ha più di 13 cifre intere"},
        {"deposit number",
         File::Depositi,
         {{"numero", intero(12345678)}},
         "numero",
         "«12345678» ha 8 cifre"},
        {"deposit stamp duty",
         File::Depositi,
         {{"Bollo", euro(-10000000000000.0)}},
         "Bollo",
         "l'importo -10000000000000 ha più di 13 cifre intere"},
        {"receipt of a negative number",
         File::Incassi,
         {{"numero", intero(-1)}},
         "numero",
         "«-1» è negativo"},
        {"receipt of year 999",
         File::Incassi,
         {{"data", giorno(999, 12, 31)}},
         "data",
         "la data 31/12/0999 ha l'anno 999"},
        {"birth in year 1",
         File::Clienti,
         {{"DATA_DI_NASCITA", giorno(1, 1, 1)}},
         "data di nascita",
         "la data 01/01/0001 ha l'anno 1"},
        {"revenue of year 1",
         File::Ricavi,
         {{"Data", giorno(1, 3, 5)}},
         "Data",
         "la data 05/03/0001 ha l'anno 1"},
    };
    const auto cfg = impostazioniEsempio();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        // A build that returns means the value was written, so the case fails. Only
        // ECampoNonValido is caught here; any other exception fails the whole test.
        try {
            costruisci(c.file, c.cambi, *cfg);
            ADD_FAILURE() << "written";
        } catch (const ECampoNonValido& e) {
            EXPECT_EQ(e.campo(), c.campo);
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
        }
    }
}

// A prefix that leaves no room for the eight digits would turn 00001045 and 00001046 into
// one customer: refused in every file that writes the customer code.
TEST(ValoriCampo, PrefixLongerThanTwoLeavesNoRoomForTheCustomerCode) {
    // The prefix RAX plus the eight-digit code 00001045 makes 11 characters against a field of 10.
    // Revenue lines are left out of the loop because the list covers only the files that write the
    // customer code.
    auto cfg = impostazioniEsempio();
    cfg->FRecordAn = "RAX";
    for (const File f : {File::Clienti, File::Fatture, File::Depositi, File::Incassi}) {
        try {
            costruisci(f, {}, *cfg);
            ADD_FAILURE() << static_cast<int>(f) << " written";
        } catch (const ECampoNonValido& e) {
            EXPECT_EQ(e.campo(), "codice cliente");
            EXPECT_NE(std::string(e.what()).find("campo codice cliente (10 caratteri): "
                                                 "«RAX00001045» (Tipo Record Anagr. «RAX» e "
                                                 "codice «00001045») ha 11 caratteri"),
                      std::string::npos)
                << e.what();
        }
    }
}

// At the edge of their fields the values are written whole.
TEST(ValoriCampo, ValuesAtTheEdgeOfTheirFieldsAreWritten) {
    // The highest values each field holds: 9999999 has 7 digits, the year 9999 has 4, and
    // 9999999999999.99 has 13 integer digits, written as 15 digits in cents with letter D.
    const auto cfg = impostazioniEsempio();
    const Righe fattura = costruisci(File::Fatture,
                                     {{"numero", intero(9999999)},
                                      {"data", giorno(9999, 12, 31)},
                                      {"Totale", euro(9999999999999.99)},
                                      {"Importo", euro(-9999999999999.99)}},
                                     *cfg);
    ASSERT_FALSE(fattura.empty());
    EXPECT_EQ(fattura[0].substr(0, 7), "9999999");
    EXPECT_EQ(fattura[0].substr(33, 8), "99991231");
    EXPECT_EQ(fattura[0].substr(128, 16), "999999999999999D");
    // The year 1000, the lowest with four digits, is accepted and written as 10000101.
    EXPECT_EQ(costruisci(File::Incassi, {{"data", giorno(1000, 1, 1)}}, *cfg)[0].substr(33, 8),
              "10000101");
    // A company has no birth data: its date is not written, so not checked.
    const Righe societa = costruisci(
        File::Clienti, {{"cf", testo("01234567890")}, {"DATA_DI_NASCITA", giorno(1, 1, 1)}}, *cfg);
    EXPECT_EQ(societa[0].substr(575, 1), "S");
}

// Told for its row, the fault names the place first and ends with what to do.
TEST(ValoriCampo, ToldForItsMovement) {
    try {
        // richiediNumero is called directly with an 8-digit value for a 7-digit field, to get the
        // bare exception.
        richiediNumero("numero", 20260001, 7);
        ADD_FAILURE();
    } catch (const ECampoNonValido& e) {
        // conLuogo returns a new exception whose text is the place, a colon, the original message,
        // a full stop and the advice, while campo() and valore() keep the field and the value as
        // text.
        const ECampoNonValido detto = e.conLuogo(
            "Database «Studio» (/dati/a.fdb), fattura n. 20260001 del 05/03/2024", "Correggere.");
        EXPECT_STREQ(detto.what(), "Database «Studio» (/dati/a.fdb), fattura n. 20260001 del "
                                   "05/03/2024: campo numero (7 cifre): «20260001» ha 8 cifre. "
                                   "Correggere.");
        EXPECT_EQ(detto.campo(), "numero");
        EXPECT_EQ(detto.valore(), "20260001");
    }
}

} // namespace
} // namespace ledrix::test
