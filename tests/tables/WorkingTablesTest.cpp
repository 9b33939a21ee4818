/*
 * Checks the fixed table definitions from allWorkingTables and the table* functions, and the
 * Campi* structs that bind named TField members to a TMemTable built from them. One test walks
 * every definition in list order, checking name, sort field and field count. It also checks that
 * names are unique and that only Text fields carry a width. Others fix the exact field order, the
 * widths and types that differ between tables, and cutting text to its width. The last test checks
 * that each binder's members, in order, take field indexes 1 to n, index 0 being the RecId a
 * TMemTable adds.
 */
#include "tables/WorkingTables.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

using namespace ledrix;

namespace {

// Joins the field names with commas in definition order, so one string comparison catches a
// rename, a missing field or a swap.
std::string names(const TableDef& d) {
    std::string out;
    for (const FieldDef& f : d.fields)
        out += (out.empty() ? "" : ",") + f.name;
    return out;
}

// Matches the name exactly, case included; returns -1 for an absent field so the width comparison
// fails.
int width(const TableDef& d, const std::string& field) {
    for (const FieldDef& f : d.fields)
        if (f.name == field)
            return f.size;
    return -1;
}

// Returns AutoInc for an absent field; none of the types expected below is AutoInc, so a misspelt
// name fails the check.
FieldType typeOf(const TableDef& d, const std::string& field) {
    for (const FieldDef& f : d.fields)
        if (f.name == field)
            return f.type;
    return FieldType::AutoInc;
}

} // namespace

TEST(WorkingTables, NamesSortFieldsAndFieldCounts) {
    struct Expect {
        const char* name;
        const char* sort;
        std::size_t fields;
    };
    // Listed in the order allWorkingTables returns them; an empty sort string means the table has
    // no sort field.
    const Expect expected[] = {{"dxMemDataAnagr", "codcli", 20},
                               {"dxMemDataFatture", "data", 22},
                               {"dxMemDataDepositi", "data", 20},
                               {"dxMemDataPagamenti", "data", 24},
                               {"dxMemDataRicavi", "Data", 6},
                               {"dxMemDataFtPartAperte", "data", 20},
                               {"dxMemDataPagPartAperte", "data", 21},
                               {"dxMemDataAnagrMancanti", "", 7},
                               {"IBDataSetExport", "", 57},
                               {"dxMemDataCodFisc", "", 18}};
    const auto all = allWorkingTables();
    // ASSERT stops on a count mismatch, since the loop below indexes both arrays with the same i.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, expected[i].name);
        EXPECT_EQ(all[i].sortField, expected[i].sort) << expected[i].name;
        EXPECT_EQ(all[i].fields.size(), expected[i].fields) << expected[i].name;
        // The set compares names exactly, so insert reporting false flags a second field with the
        // same spelling; names differing only in case pass.
        std::set<std::string> seen;
        for (const FieldDef& f : all[i].fields) {
            EXPECT_TRUE(seen.insert(f.name).second) << expected[i].name << " " << f.name;
            // A positive size goes with Text and only with Text: zero for every other type, never
            // zero for text.
            EXPECT_EQ(f.type == FieldType::Text, f.size > 0) << expected[i].name << " " << f.name;
        }
        // Each builds a table whose sort field exists.
        TMemTable t(all[i]);
        // The table adds RecId in front, so it has one field more than its definition: 20 defined
        // fields give 21.
        EXPECT_EQ(t.fieldCount(), static_cast<int>(expected[i].fields) + 1);
        // A non-zero first character means a sort field is named, and it must then resolve through
        // FindField's case-insensitive match.
        if (*expected[i].sort) {
            EXPECT_TRUE(t.FindField(expected[i].sort));
        }
    }
}

TEST(WorkingTables, FieldOrder) {
    EXPECT_EQ(names(tableDxMemDataAnagr()),
              "Cognome,Nome,cf,indirizzo,cap,citta,provincia,codcli,codice_cliente,"
              "DATA_DI_NASCITA,NATO_A,SESSO,PROV_NASCITA,TELEFONO,TELCELL,FAX,EMAIL,CF_QUINTOR,"
              "ente,dbindex");
    EXPECT_EQ(names(tableDxMemDataCodFisc()),
              "CODICE_CLIENTE,NUMERO_CARTELLA,AUTOID,TIPO,NUMERO,DATA,IMPORTO,COGNOME,NOME,CF,"
              "CF_AN,CODCLI,COG_AN,NOM_AN,CITTA,INDIRIZZO,CAP,PRVINCIA");
    EXPECT_EQ(names(tableIBDataSetExport()),
              "CODICE_CLIENTE,NUMERO_CARTELLA,AUTOID,TIPO,NUMERO,DATA,IMPORTO,DESCRIZIONE,"
              "DOTTORE,IMPORTO_TASSE,DATASCAD,CONTO,DESCRMOV,IMPORTOIVA,IMPORTORA,PAGATO,"
              "INSCADENZA,CONIVA,CONRA,SUFFISSO,INTESTAZIONE,COGNOME,NOME,INDIRIZZO,CITTA,CAP,"
              "PROVINCIA,CF,PARENTELA,TIPOPAG,DESCRPAG,COMPFAT,TIPOFAT,CASSA_BANCA,BANCA_DI_GIRO,"
              "IMPORTOCONV,APICE,STUDISETT,IMPORTO_ARROT,SPESOMETRO,SALDATA_STESSO_ANNO,"
              "CONVENZIONATO,CF_AN,CODCLI,COG_AN,NOM_AN,CONV_AN,SESSO,DATA_DI_NASCITA,NATO_A,"
              "PROV_NASCITA,TELEFONO,TELCELL,FAX,EMAIL,CF_QUINTOR,PIVA");
}

// The same field name can have a different width or type in different tables, provincia being 20
// wide in one and 2 in another, so each check names its table.
TEST(WorkingTables, WidthsAndTypesThatDiffer) {
    EXPECT_EQ(width(tableDxMemDataAnagr(), "provincia"), 20);
    EXPECT_EQ(width(tableDxMemDataAnagrMancanti(), "provincia"), 2);
    EXPECT_EQ(width(tableDxMemDataAnagr(), "EMAIL"), 60);
    EXPECT_EQ(width(tableIBDataSetExport(), "EMAIL"), 20);
    EXPECT_EQ(width(tableDxMemDataPagamenti(), "descrizione"), 50);
    EXPECT_EQ(width(tableDxMemDataFatture(), "TipoPagLedrix"), 10);
    EXPECT_EQ(typeOf(tableIBDataSetExport(), "NUMERO_CARTELLA"), FieldType::SmallInt);
    EXPECT_EQ(typeOf(tableIBDataSetExport(), "DATA_DI_NASCITA"), FieldType::DateTime);
    EXPECT_EQ(typeOf(tableDxMemDataFtPartAperte(), "datareg"), FieldType::DateTime);
    EXPECT_EQ(typeOf(tableDxMemDataFatture(), "codice_cliente"), FieldType::Text);
    EXPECT_EQ(typeOf(tableDxMemDataFatture(), "Bollo"), FieldType::Amount);
}

TEST(WorkingTables, LongDescriptionIsCutToThirty) {
    TMemTable t(tableDxMemDataFatture());
    t.Append();
    t.FieldByName("descrizione").setString("Fattura n.123456 del 05/03/2024 extra");
    t.Post();
    // The input has 37 characters; the last seven are dropped to fit the width of 30.
    EXPECT_EQ(t.FieldByName("descrizione").asString(), "Fattura n.123456 del 05/03/202");
}

// Each table's bound fields are its defined fields, all of them, in the definition's order:
// a field renamed in one place and not the other fails here, not in the middle of a run.
TEST(WorkingTables, BoundFieldsAreTheDefinedOnes) {
    // Collects each bound TField's index in the order the members are listed, which must follow
    // the definition's order.
    const auto indexes = [](std::initializer_list<TField> campi) {
        std::vector<int> out;
        for (const TField& f : campi)
            out.push_back(f.index());
        return out;
    };
    // The expected indexes are 1 to n for n defined fields, 0 being RecId; the 57 export fields
    // give 1 to 57.
    const auto all = [](const TableDef& d) {
        std::vector<int> out;
        for (std::size_t i = 0; i < d.fields.size(); ++i)
            out.push_back(static_cast<int>(i) + 1); // after RecId
        return out;
    };
    TMemTable staging(tableIBDataSetExport());
    // Built on a table from the matching definition, so binding must succeed; the comparison below
    // then checks positions.
    const CampiStaging st(staging);
    EXPECT_EQ(indexes({st.CODICE_CLIENTE,
                       st.NUMERO_CARTELLA,
                       st.AUTOID,
                       st.TIPO,
                       st.NUMERO,
                       st.DATA,
                       st.IMPORTO,
                       st.DESCRIZIONE,
                       st.DOTTORE,
                       st.IMPORTO_TASSE,
                       st.DATASCAD,
                       st.CONTO,
                       st.DESCRMOV,
                       st.IMPORTOIVA,
                       st.IMPORTORA,
                       st.PAGATO,
                       st.INSCADENZA,
                       st.CONIVA,
                       st.CONRA,
                       st.SUFFISSO,
                       st.INTESTAZIONE,
                       st.COGNOME,
                       st.NOME,
                       st.INDIRIZZO,
                       st.CITTA,
                       st.CAP,
                       st.PROVINCIA,
                       st.CF,
                       st.PARENTELA,
                       st.TIPOPAG,
                       st.DESCRPAG,
                       st.COMPFAT,
                       st.TIPOFAT,
                       st.CASSA_BANCA,
                       st.BANCA_DI_GIRO,
                       st.IMPORTOCONV,
                       st.APICE,
                       st.STUDISETT,
                       st.IMPORTO_ARROT,
                       st.SPESOMETRO,
                       st.SALDATA_STESSO_ANNO,
                       st.CONVENZIONATO,
                       st.CF_AN,
                       st.CODCLI,
                       st.COG_AN,
                       st.NOM_AN,
                       st.CONV_AN,
                       st.SESSO,
                       st.DATA_DI_NASCITA,
                       st.NATO_A,
                       st.PROV_NASCITA,
                       st.TELEFONO,
                       st.TELCELL,
                       st.FAX,
                       st.EMAIL,
                       st.CF_QUINTOR,
                       st.PIVA}),
              all(tableIBDataSetExport()));
    // CampiCodiceFiscale covers the 18 fields of tableDxMemDataCodFisc, PRVINCIA spelled as the
    // definition spells it.
    TMemTable lista(tableDxMemDataCodFisc());
    const CampiCodiceFiscale cf(lista);
    EXPECT_EQ(indexes({cf.CODICE_CLIENTE, cf.NUMERO_CARTELLA, cf.AUTOID, cf.TIPO, cf.NUMERO,
                       cf.DATA, cf.IMPORTO, cf.COGNOME, cf.NOME, cf.CF, cf.CF_AN, cf.CODCLI,
                       cf.COG_AN, cf.NOM_AN, cf.CITTA, cf.INDIRIZZO, cf.CAP, cf.PRVINCIA}),
              all(tableDxMemDataCodFisc()));
    TMemTable an(tableDxMemDataAnagr());
    const CampiAnagrafica a(an);
    EXPECT_EQ(indexes({a.Cognome, a.Nome,      a.cf,           a.indirizzo,      a.cap,
                       a.citta,   a.provincia, a.codcli,       a.codice_cliente, a.DATA_DI_NASCITA,
                       a.NATO_A,  a.SESSO,     a.PROV_NASCITA, a.TELEFONO,       a.TELCELL,
                       a.FAX,     a.EMAIL,     a.CF_QUINTOR,   a.ente,           a.dbindex}),
              all(tableDxMemDataAnagr()));
    // CampiAnagraficaMancante covers the seven fields of the shorter definition, whose names match
    // the first seven of tableDxMemDataAnagr.
    TMemTable mancanti(tableDxMemDataAnagrMancanti());
    const CampiAnagraficaMancante m(mancanti);
    EXPECT_EQ(indexes({m.Cognome, m.Nome, m.cf, m.indirizzo, m.cap, m.citta, m.provincia}),
              all(tableDxMemDataAnagrMancanti()));
    TMemTable fatture(tableDxMemDataFatture());
    // CampiFatture has 22 members; the mancanti table lacks them, so binding it to that table must
    // throw.
    const CampiFatture f(fatture);
    EXPECT_EQ(indexes({f.Esercizio,
                       f.data,
                       f.numero,
                       f.descrizione,
                       f.partita,
                       f.Cognome,
                       f.nome,
                       f.codcli,
                       f.descrizione2,
                       f.codice_cliente,
                       f.numero_cartella,
                       f.ImportoRA,
                       f.ImportoIVA,
                       f.Totale,
                       f.Bollo,
                       f.Importo,
                       f.Convenzione,
                       f.ConvenzioneAn,
                       f.TipoPag,
                       f.TipoPagLedrix,
                       f.ente,
                       f.dbindex}),
              all(tableDxMemDataFatture()));
    TMemTable depositi(tableDxMemDataDepositi());
    const CampiDepositi d(depositi);
    EXPECT_EQ(indexes({d.Esercizio, d.data,          d.numero,   d.descrizione,  d.partita,
                       d.Cognome,   d.nome,          d.codcli,   d.descrizione2, d.codice_cliente,
                       d.tipopag,   d.tipopagledrix, d.descrpag, d.AUTOID,       d.numerocart,
                       d.ccli,      d.Totale,        d.Bollo,    d.Importo,      d.dbindex}),
              all(tableDxMemDataDepositi()));
    TMemTable incassi(tableDxMemDataPagamenti());
    // CampiIncassi binds tableDxMemDataPagamenti's 24 fields, with TIPOPAGLEDRIX and autoid in the
    // definition's spelling.
    const CampiIncassi i(incassi);
    EXPECT_EQ(
        indexes({i.Esercizio,       i.data,      i.numero,     i.descrizione,   i.partita,
                 i.datapartita,     i.Cognome,   i.nome,       i.codcli,        i.descrizione2,
                 i.codice_cliente,  i.tipopag,   i.descrpag,   i.TIPOPAGLEDRIX, i.autoid,
                 i.numero_cartella, i.ImportoRA, i.ImportoIVA, i.Totale,        i.Importo,
                 i.Bollo,           i.COIN,      i.ente,       i.dbindex}),
        all(tableDxMemDataPagamenti()));
    TMemTable ricavi(tableDxMemDataRicavi());
    // CampiRicavi's six members, with Data capitalised as in the definition, whose sort field is
    // also Data.
    const CampiRicavi r(ricavi);
    EXPECT_EQ(
        indexes({r.Esercizio, r.Descrizione, r.Data, r.TotIncassi, r.numGiorno, r.TotImponibile}),
        all(tableDxMemDataRicavi()));
    TMemTable partite(tableDxMemDataFtPartAperte());
    // CampiPartitaAperta's 20 fields end with Saldo, datareg and the two Convenzione fields after
    // the shared invoice columns.
    const CampiPartitaAperta pa(partite);
    EXPECT_EQ(
        indexes(
            {pa.Esercizio,       pa.data,      pa.numero,     pa.descrizione,  pa.partita,
             pa.Cognome,         pa.nome,      pa.codcli,     pa.descrizione2, pa.codice_cliente,
             pa.numero_cartella, pa.ImportoRA, pa.ImportoIVA, pa.Totale,       pa.Bollo,
             pa.Importo,         pa.Saldo,     pa.datareg,    pa.Convenzione,  pa.ConvenzioneAn}),
        all(tableDxMemDataFtPartAperte()));
    TMemTable pagamenti(tableDxMemDataPagPartAperte());
    // CampiPagamentoAperto's 21 fields put Importo, Bollo and Totale in another order from
    // CampiDepositi, so the list follows its own definition.
    const CampiPagamentoAperto pp(pagamenti);
    EXPECT_EQ(
        indexes({pp.Esercizio, pp.data,          pp.numero,   pp.descrizione,  pp.partita,
                 pp.Cognome,   pp.nome,          pp.codcli,   pp.descrizione2, pp.codice_cliente,
                 pp.tipopag,   pp.tipopagledrix, pp.descrpag, pp.AUTOID,       pp.numerocart,
                 pp.ccli,      pp.Importo,       pp.Bollo,    pp.Totale,       pp.ImportoRA,
                 pp.ImportoIVA}),
        all(tableDxMemDataPagPartAperte()));
    // Bound on another table, a missing field is refused at once.
    EXPECT_THROW(CampiFatture{mancanti}, Error);
}
