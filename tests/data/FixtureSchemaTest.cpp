// The fixture schemas fit every statement that the program runs on a practice database and
// on the configuration database.
#include "firebird/Firebird.h"
#include "support/FixtureDb.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ledrix;
using namespace ledrix::test;

namespace {

// The movements query joins contab to anagrafica on CODICE_CLIENTE, returns the master record's
// names as COG_AN and NOM_AN, takes CODCLI as the first client whose fiscal code equals the
// movement's, and keeps types 0, 1 and 12 within a date range.
const char* const kMovimenti =
    "select contab.*,anagrafica.COGNOME as COG_AN,anagrafica.NOME as NOM_AN ,anagrafica.cf as "
    "CF_AN,anagrafica.cf_quintor as CF_QUINTOR, (select first 1  codice_cliente from anagrafica "
    "where anagrafica.cf= contab.cf )as codcli, "
    "anagrafica.telefono,anagrafica.telcell,anagrafica.fax,anagrafica.email from "
    "contab,anagrafica where contab.codice_cliente=anagrafica.codice_cliente and  tipo in "
    "(0,1,12) and data between :Data1 and  :Data2";

// The renumbering update of one CONTAB row: 43 SET parameters plus three OLD_ key parameters,
// which pick the row by its key before the change.
const char* const kAggiornaContab =
    "update CONTAB\nset\n"
    "APICE = :APICE, AUTOID = :AUTOID, BANCA_DI_GIRO = :BANCA_DI_GIRO, CAP = :CAP, "
    "CASSA_BANCA = :CASSA_BANCA, CF = :CF, CITTA = :CITTA, CODICE_CLIENTE = :CODICE_CLIENTE, "
    "COGNOME = :COGNOME, COMPFAT = :COMPFAT, CONIVA = :CONIVA, CONRA = :CONRA, CONTO = :CONTO, "
    "CONVENZIONATO = :CONVENZIONATO, DATA = :DATA, DATASCAD = :DATASCAD, "
    "DESCRIZIONE = :DESCRIZIONE, DESCRMOV = :DESCRMOV, DESCRPAG = :DESCRPAG, "
    "DOTTORE = :DOTTORE, IMPORTO = :IMPORTO, IMPORTO_ARROT = :IMPORTO_ARROT, "
    "IMPORTO_TASSE = :IMPORTO_TASSE, IMPORTOCONV = :IMPORTOCONV, IMPORTOIVA = :IMPORTOIVA, "
    "IMPORTORA = :IMPORTORA, INDIRIZZO = :INDIRIZZO, INSCADENZA = :INSCADENZA, "
    "INTESTAZIONE = :INTESTAZIONE, NOME = :NOME, NUMERO = :NUMERO, "
    "NUMERO_CARTELLA = :NUMERO_CARTELLA, PAGATO = :PAGATO, PARENTELA = :PARENTELA, "
    "PROVINCIA = :PROVINCIA, SALDATA_STESSO_ANNO = :SALDATA_STESSO_ANNO, SCANDOC = :SCANDOC, "
    "SPESOMETRO = :SPESOMETRO, STUDISETT = :STUDISETT, SUFFISSO = :SUFFISSO, TIPO = :TIPO, "
    "TIPOFAT = :TIPOFAT, TIPOPAG = :TIPOPAG\n"
    "where\nAUTOID = :OLD_AUTOID and\nCODICE_CLIENTE = :OLD_CODICE_CLIENTE and\n"
    "NUMERO_CARTELLA = :OLD_NUMERO_CARTELLA";

class FixtureSchema : public ::testing::Test {
protected:
    // Each test gets a fresh practice database with two clients sharing a surname, two movements
    // and one clinic row, all committed before the test opens its own connection.
    void SetUp() override {
        name_ = createPracticeDb(dir_.file("pratica.fdb"));
        FixtureConnection db(name_);
        insertRow(db, "ANAGRAFICA",
                  {{"CODICE_CLIENTE", 10},
                   {"COGNOME", "Rossi"},
                   {"NOME", "Mario"},
                   {"CF", "RSSMRA80A01H501U"},
                   {"TELEFONO", "06 1234"}});
        insertRow(db, "ANAGRAFICA",
                  {{"CODICE_CLIENTE", 11},
                   {"COGNOME", "Rossi"},
                   {"NOME", "Luca"},
                   {"CF", "RSSLCU10A01H501X"}});
        // The son is treated, the father pays: CODCLI is the father's record.
        insertRow(db, "CONTAB",
                  {{"CODICE_CLIENTE", 11},
                   {"NUMERO_CARTELLA", 1},
                   {"AUTOID", 1},
                   {"TIPO", 1},
                   {"NUMERO", "123"},
                   {"DATA", TDateTime::fromDate(2024, 3, 5)},
                   {"IMPORTO", Currency::fromInt(100)},
                   {"IMPORTO_TASSE", Currency::fromInt(2)},
                   {"CF", "RSSMRA80A01H501U"},
                   {"COGNOME", "Rossi"},
                   {"NOME", "Mario"},
                   {"SESSO", "M"},
                   {"NATO_A", "ROMA"},
                   {"PIVA", {}}});
        // The second movement has type 0, no NUMERO and a fiscal code no client has, so its CODCLI
        // is null and it is the row counted by the first query of OtherStatementsOfTheProgramRun.
        insertRow(db, "CONTAB",
                  {{"CODICE_CLIENTE", 11},
                   {"NUMERO_CARTELLA", 1},
                   {"AUTOID", 2},
                   {"TIPO", 0},
                   {"DATA", TDateTime::fromDate(2024, 3, 6)},
                   {"CF", "XXXXXXXXXXXXXXXX"},
                   {"IMPORTO", Currency::fromInt(50)}});
        // PREZZOSC is set from a raw currency value; the revenue query below must give back
        // exactly the same amount.
        insertRow(db, "CLINICA",
                  {{"ID", 1},
                   {"CODICE_CLIENTE", 11},
                   {"DATAFATTO", TDateTime::fromDate(2024, 3, 5)},
                   {"PREZZOSC", Currency::fromRaw(805000)},
                   {"FATTO", "1"},
                   {"STATO", 0}});
        db.commit();
    }

    TempDir dir_;
    std::string name_;
};

} // namespace

TEST_F(FixtureSchema, MovementsQueryFillsEveryStagingFieldButTheComputedOnes) {
    FixtureConnection db(name_);
    FbQuery q(db.connection(), db.transaction(), kMovimenti);
    q.setParamDate("Data1", TDateTime::fromDate(2024, 3, 1));
    q.setParamDate("Data2", TDateTime::fromDate(2024, 3, 31));
    q.open();
    // Every field of the export staging table must come out of the query, except the three skipped
    // here.
    for (const FieldDef& f : tableIBDataSetExport().fields) {
        if (f.name == "RecId" || f.name == "CONV_AN" || f.name == "PROV_NASCITA")
            continue;
        EXPECT_TRUE(q.findField(f.name)) << f.name;
    }
    std::vector<std::string> names = q.fieldNames();
    std::sort(names.begin(), names.end());
    // After sorting, adjacent_find returns end only when no two column names are equal, so no
    // alias collides with a contab column.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "duplicate column";

    int righe = 0;
    for (; !q.eof(); q.next()) {
        ++righe;
        // Movement 1 belongs to client 11 (Luca) but carries Mario's fiscal code, so the join
        // gives COG_AN Rossi and NOM_AN Luca while CODCLI is 10.
        if (q.asInteger("AUTOID") == 1) {
            EXPECT_EQ(q.asInteger("CODCLI"), 10);
            EXPECT_EQ(q.asString("COG_AN"), "Rossi");
            EXPECT_EQ(q.asString("NOM_AN"), "Luca");
            EXPECT_EQ(q.asString("SESSO"), "M");
            EXPECT_EQ(q.asCurrency("IMPORTO_TASSE"), Currency::fromInt(2));
        } else {
            EXPECT_TRUE(q.isNull("CODCLI")); // no master record with that fiscal code
            // Read as an integer, the null CODCLI gives 0.
            EXPECT_EQ(q.asInteger("CODCLI"), 0);
        }
    }
    EXPECT_EQ(righe, 2);
}

TEST_F(FixtureSchema, OtherStatementsOfTheProgramRun) {
    FixtureConnection db(name_);
    const TDateTime d1 = TDateTime::fromDate(2024, 3, 1), d2 = TDateTime::fromDate(2024, 3, 31);
    struct Caso {
        const char* sql;
        int righe;
    };
    // Each statement is paired with its expected row count for March 2024: the count aggregate
    // always yields one row; the positive type-1 sum groups movement 1 alone on 5 March; the
    // clinic sum has its single row; no type-1 amount is negative, so the last query returns none.
    const Caso casi[] = {
        {"select count(autoid) from contab where (numero is null or numero ='') and tipo=0 and "
         "data between :Data1 and  :Data2",
         1},
        {"select data,sum(importo)As TotImponibile from contab where data between  :Data1 and  "
         ":Data2 and importo >0  and tipo =1 group by data",
         1},
        {"select datafatto as data, coalesce(sum(prezzosc),0)As TotImponibile from clinica where "
         "datafatto between  :Data1 and  :Data2 and fatto ='1' and stato = 0 group by datafatto",
         1},
        {"select data,sum(importo)As TotImponibile from contab where data between  :Data1 and  "
         ":Data2 and importo <0  and tipo =1 group by data",
         0},
    };
    for (const Caso& c : casi) {
        FbQuery q(db.connection(), db.transaction(), c.sql);
        q.setParamDate("Data1", d1);
        q.setParamDate("Data2", d2);
        q.open();
        int n = 0;
        for (; !q.eof(); q.next())
            ++n;
        EXPECT_EQ(n, c.righe) << c.sql;
    }
    // The clinic revenue query is run again to read its single group's total, which equals the one
    // row's PREZZOSC.
    FbQuery ricavi(db.connection(), db.transaction(), casi[2].sql);
    ricavi.setParamDate("Data1", d1);
    ricavi.setParamDate("Data2", d2);
    ricavi.open();
    EXPECT_EQ(ricavi.asCurrency("TotImponibile"), Currency::fromRaw(805000));

    FbStatement lookup(db.connection(), db.transaction(),
                       "Select data,cognome,nome from contab where "
                       "CODICE_CLIENTE=:CODICE_CLIENTE and NUMERO_CARTELLA=:NUMERO_CARTELLA "
                       "and NUMERO=:NUMERO and tipo = 1");
    // CODICE_CLIENTE is bound as text, not as an integer, and must still match movement 1 together
    // with its NUMERO 123.
    lookup.setParamText("CODICE_CLIENTE", "11");
    lookup.setParamInteger("NUMERO_CARTELLA", 1);
    lookup.setParamText("NUMERO", "123");
    lookup.execute();
    EXPECT_FALSE(lookup.eof());

    // The renumbering's update, with the row's values read back and a new NUMERO.
    FbQuery mov(db.connection(), db.transaction(), kMovimenti);
    mov.setParamDate("Data1", d1);
    mov.setParamDate("Data2", d2);
    ASSERT_TRUE(mov.locate("CODICE_CLIENTE;NUMERO_CARTELLA;AUTOID",
                           {std::int64_t{11}, std::int64_t{1}, std::int64_t{1}}));
    FbStatement up(db.connection(), db.transaction(), kAggiornaContab);
    // The 43 assignments in the SET list plus OLD_AUTOID, OLD_CODICE_CLIENTE and
    // OLD_NUMERO_CARTELLA give 46.
    EXPECT_EQ(up.paramNames().size(), 46u);
    for (const std::string& p : up.paramNames()) {
        // An OLD_ parameter takes the current value of the column named after the prefix, so
        // OLD_AUTOID gets AUTOID; NUMERO gets the new text; every other parameter copies the
        // column of the same name, and one absent from the query stays unset.
        if (p.rfind("OLD_", 0) == 0)
            up.setParam(p, mov.value(p.substr(4)));
        else if (p == "NUMERO")
            up.setParamText(p, "100");
        else if (mov.findField(p))
            up.setParam(p, mov.value(p));
    }
    up.execute();
    // Exactly one row must match the three OLD_ key values.
    EXPECT_EQ(up.rowsAffected(), 1);
    mov.close();
    // Reopening rereads the rows in the same transaction, so the new NUMERO is visible while the
    // amount and the date keep their old values.
    mov.open();
    ASSERT_TRUE(mov.locate("AUTOID", {std::int64_t{1}}));
    EXPECT_EQ(mov.asString("NUMERO"), "100");
    EXPECT_EQ(mov.asCurrency("IMPORTO"), Currency::fromInt(100));
    EXPECT_EQ(mov.asDateTime("DATA"), TDateTime::fromDate(2024, 3, 5));
}

TEST(FixtureConfig, ComuniHoldsTheMunicipalities) {
    TempDir dir;
    const std::string name = createConfigDb(dir.file("config.fdb"));
    FixtureConnection db(name);
    FbQuery q(db.connection(), db.transaction(), "select * from COMUNI");
    q.open();
    EXPECT_TRUE(q.findField("COMUNE"));
    EXPECT_TRUE(q.findField("PROVINCIA"));
    // Lookups by an accented name and a mixed-case name check the fixture's municipality rows and
    // their provinces.
    EXPECT_TRUE(q.locate("COMUNE", {std::string("CANTÙ")}));
    EXPECT_EQ(q.asString("PROVINCIA"), "CO");
    EXPECT_TRUE(q.locate("COMUNE", {std::string("Milano")}));
    EXPECT_EQ(q.asString("PROVINCIA"), "XX");
}

TEST(FixtureScript, SplitsAtSemicolonsOutsideQuotesAndComments) {
    // The script mixes a line comment and a block comment that hold semicolons, a quoted
    // semicolon, and SET and COMMIT statements.
    const auto s = splitSqlScript("SET SQL DIALECT 1;\n-- c; d\nCREATE TABLE T (A VARCHAR(5));\n"
                                  "INSERT INTO T VALUES ('x;y'); /* ; */ COMMIT;\n-- fine\n");
    // Two pieces are expected, so SET SQL DIALECT and COMMIT are not returned, and the quoted
    // 'x;y' stays whole inside the INSERT.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NE(s[0].find("CREATE TABLE T"), std::string::npos);
    EXPECT_NE(s[1].find("'x;y'"), std::string::npos);
}
