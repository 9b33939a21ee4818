// The completion of the conflict list, rule by rule, and the list text import.
#include "support/PraticaScenario.h"

#include "fiscal/ListaTesto.h"
#include "platform/Errors.h"
#include "tables/TableGuards.h"

#include <gtest/gtest.h>

namespace ledrix::test {
namespace {

struct Caso {
    const char *cognome, *nome, *cogAn, *nomAn;
    Value cf, cfAn;
    // Expected after the completion with the given check box and standard code.
    bool check;
    const char* standard;
    const char *cfDopo, *cfAnDopo;
    std::int64_t codcliDopo;
};

const Caso kCasi[] = {
    // Rule 1: the master record's code goes to the movement.
    {"Rossi", "Mario", "Rossi", "Mario", Value{}, "RSSMRA", false, "STD", "RSSMRA", "RSSMRA", 7},
    // First name differing in letter case, or by a blank: unchanged.
    {"Rossi", "mario", "Rossi", "Mario", Value{}, "RSSMRA", true, "STD", "", "RSSMRA", 0},
    {"Rossi ", "Mario", "Rossi", "Mario", "", "RSSMRA", true, "STD", "", "RSSMRA", 0},
    // Rule 2: the movement's code goes to the master record's column.
    {"Rossi", "Mario", "Rossi", "Mario", "RSSMRA", Value{}, false, "STD", "RSSMRA", "RSSMRA", 7},
    // Rule 3: both missing.
    {"Rossi", "Mario", "Rossi", "Mario", Value{}, "", true, "STD", "STD", "STD", 7},
    {"Rossi", "Mario", "Rossi", "Mario", Value{}, Value{}, false, "STD", "", "", 7},
    {"Rossi", "Mario", "Rossi", "Mario", Value{}, Value{}, true, "", "", "", 7},
    // Both present, listed for a missing CODCLI: unchanged.
    {"Rossi", "Mario", "Rossi", "Mario", "AAA", "BBB", true, "STD", "AAA", "BBB", 0},
    // Missing names count as empty text: they match.
    {"", "", "", "", Value{}, "XYZ", false, "STD", "XYZ", "XYZ", 7},
};

class Completamento : public ::testing::Test {
protected:
    void riempi(TMemTable& lista, const Caso& c) {
        PendingRow row(lista);
        lista.FieldByName("CODICE_CLIENTE").setInteger(7);
        lista.FieldByName("CODCLI").setInteger(0);
        lista.FieldByName("COGNOME").setString(c.cognome);
        lista.FieldByName("NOME").setString(c.nome);
        lista.FieldByName("COG_AN").setString(c.cogAn);
        lista.FieldByName("NOM_AN").setString(c.nomAn);
        lista.FieldByName("CF").setValue(c.cf);
        lista.FieldByName("CF_AN").setValue(c.cfAn);
        row.post();
    }
    TempDir dir;
    Estrazione e{dir, {}};
};

TEST_F(Completamento, RegoleCasoPerCaso) {
    TMemTable& lista = e.dm->tabelle.dxMemDataCodFisc;
    for (const Caso& c : kCasi) {
        SCOPED_TRACE(std::string(c.cognome) + "/" + c.nome + " check " + (c.check ? "1" : "0") +
                     " standard '" + c.standard + "'");
        lista.Close();
        lista.Open();
        riempi(lista, c);
        e.dm->autocompletamentocodfisc(c.check, c.standard);
        const TableSnapshot s = snapshot(lista);
        EXPECT_EQ(s.text(0, "CF"), c.cfDopo);
        EXPECT_EQ(s.text(0, "CF_AN"), c.cfAnDopo);
        EXPECT_EQ(s.text(0, "CODCLI"), std::to_string(c.codcliDopo));
    }
}

TEST_F(Completamento, DueVolteComeUna) {
    TMemTable& lista = e.dm->tabelle.dxMemDataCodFisc;
    for (const bool check : {false, true}) {
        lista.Close();
        lista.Open();
        for (const Caso& c : kCasi)
            riempi(lista, c);
        e.dm->autocompletamentocodfisc(check, "STD");
        const TableSnapshot una = snapshot(lista);
        e.dm->autocompletamentocodfisc(check, "STD");
        EXPECT_EQ(snapshot(lista).rows, una.rows);
    }
}

TEST_F(Completamento, ImportazioneListaTesto) {
    TMemTable& lista = e.dm->tabelle.dxMemDataCodFisc;
    lista.Close();
    lista.Open();
    riempi(lista, kCasi[0]);

    // A file without lines changes nothing.
    CaricaListaDaTesto(lista, "");
    EXPECT_EQ(lista.RecordCount(), 1);

    // Unknown columns are ignored; typed values converted; rows in file order.
    CaricaListaDaTesto(lista, "CODICE_CLIENTE\tIGNOTA\tCF\tIMPORTO\tDATA\r\n"
                              "12\tzz\tABC\t45,5\t06/03/2024\r\n"
                              "13\t\t\t\t\r\n");
    TableSnapshot s = snapshot(lista);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s.text(0, "CODICE_CLIENTE"), "12");
    EXPECT_EQ(s.text(0, "CF"), "ABC");
    EXPECT_EQ(s.text(0, "IMPORTO"), "45,50");
    EXPECT_EQ(s.text(0, "DATA"), "06/03/2024");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(s.value(1, "CF")));

    // A line with another number of values is skipped; the error comes at the end and the
    // rows read stay.
    try {
        CaricaListaDaTesto(lista, "CODICE_CLIENTE\tCF\r\n1\tA\r\n2\r\n3\tC\r\n");
        FAIL() << "no error";
    } catch (const Error& err) {
        EXPECT_STREQ(err.what(), "Formato del file non valido: le righe con un numero di valori "
                                 "diverso dalla prima sono state saltate; le altre sono nella "
                                 "lista");
    }
    s = snapshot(lista);
    EXPECT_EQ(s.column("CODICE_CLIENTE"), (std::vector<std::string>{"1", "3"}));

    // A value that is not a number for a numeric field: the conversion error, no half row.
    EXPECT_THROW(CaricaListaDaTesto(lista, "CODICE_CLIENTE\r\n4\r\nX\r\n"), EConvertError);
    EXPECT_EQ(snapshot(lista).column("CODICE_CLIENTE"), std::vector<std::string>{"4"});
    EXPECT_EQ(lista.State(), TableState::Browse);

    EXPECT_THROW(CaricaListaDaFile(lista, dir.path() / "manca.txt"), EFileError);
}

} // namespace
} // namespace ledrix::test
