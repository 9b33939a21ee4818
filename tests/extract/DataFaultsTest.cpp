// Data that used to export silently wrong: timestamps on the last day of the period, customer
// codes without a record, values that do not convert. Real dialect-1 databases (embedded).
#include "support/PraticaScenario.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ledrix::test {
namespace {

using Kind = ScriptedOperator::Kind;

TDateTime alle(int y, int m, int d, int h, int min, int s) {
    return TDateTime::fromDateTime(y, m, d, h, min, s);
}

// DATE holds a time of day in dialect 1. Whatever the time on the last day of the period,
// that day counts whole: the movements, the unnumbered-receipts question, the daily revenue
// and the payments up to the end date. The first day of the next period stays out.
class UltimoGiorno : public ::testing::TestWithParam<TDateTime> {};

TEST_P(UltimoGiorno, PresoPerIntero) {
    const TDateTime ora = GetParam();
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "1", ora, E(100));           // invoice on the last day
    p.movimento(10, 1, "2", D(2024, 3, 15), E(50)); // invoice paid on the last day
    p.movimento(10, 0, "2", ora, E(50));            // its payment
    p.movimento(10, 0, Value{}, ora, E(5));         // a receipt without a number
    p.movimento(10, 12, "4", ora, E(30));           // deposit
    p.movimento(10, 1, "3", D(2024, 4, 1), E(70));  // next period
    p.movimento(10, 0, Value{}, alle(2024, 4, 1, 0, 0, 0), E(9));
    p.commit();
    Estrazione e(dir, {p.nome()}, "[Ledrix]\nRicavisuFatture=1\n");
    e.op.queueYesNo(true);
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));

    const auto domande = e.op.callsOf(Kind::YesNo);
    ASSERT_EQ(domande.size(), 1u);
    EXPECT_NE(domande[0]->text.find(" risultano pagamenti 1 non associati"), std::string::npos)
        << domande[0]->text;

    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    EXPECT_EQ(ft.column("numero"), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataDepositi).column("numero"),
              std::vector<std::string>{"4"});
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataPagamenti).size(), 2);

    // Invoice 2 is fully paid by the end date: only invoice 1 stays open.
    const TableSnapshot aperte = snapshot(e.dm->tabelle.dxMemDataFtPartAperte);
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_EQ(aperte.text(0, "numero"), "1");

    const TableSnapshot ricavi = snapshot(e.dm->tabelle.dxMemDataRicavi);
    ASSERT_EQ(ricavi.size(), 2);
    EXPECT_EQ(ricavi.text(1, "Data"), "31/03/2024");
    EXPECT_EQ(ricavi.text(1, "TotImponibile"), "100,00");
}

INSTANTIATE_TEST_SUITE_P(Orari, UltimoGiorno,
                         ::testing::Values(D(2024, 3, 31), alle(2024, 3, 31, 10, 30, 0),
                                           alle(2024, 3, 31, 23, 59, 59)),
                         [](const auto& info) { return "caso" + std::to_string(info.index); });

// Every customer code that an invoice, deposit or receipt names has its record.
std::set<std::string> codiciSenzaCliente(TDataModule1& dm) {
    std::set<std::string> clienti, mancanti;
    for (const std::string& c : snapshot(dm.tabelle.dxMemDataAnagr).column("codcli"))
        clienti.insert(c);
    for (TMemTable* t : {&dm.tabelle.dxMemDataFatture, &dm.tabelle.dxMemDataDepositi,
                         &dm.tabelle.dxMemDataPagamenti})
        for (const std::string& c : snapshot(*t).column("codcli"))
            if (!clienti.contains(c))
                mancanti.insert(c);
    return mancanti;
}

TEST(ClientiPerCoppia, OgniCodiceEsportatoHaLaSuaAnagrafica) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.paziente(11, "Bianchi", "Anna", "BNCNNA85B41F205X");
    // Patient 10: first billed to the paying body, then to himself; a deposit with the
    // paying body's VAT number names his own code.
    p.movimento(10, 1, "1", D(2024, 3, 1), E(100), {{"PIVA", "01234567890"}});
    p.movimento(10, 1, "2", D(2024, 3, 2), E(100));
    p.movimento(10, 12, "3", D(2024, 3, 3), E(20), {{"PIVA", "01234567890"}});
    // Fiscal codes that match no record: no linked customer (code 0), once with the paying
    // body, then without it.
    p.movimento(11, 1, "4", D(2024, 3, 4), E(40),
                {{"CF", "XXXXXX00X00X000X"}, {"PIVA", "01234567890"}});
    p.movimento(11, 0, Value{}, D(2024, 3, 5), E(40), {{"CF", "YYYYYY00Y00Y000Y"}});
    p.commit();
    Estrazione e(dir, {p.nome()}, "[Associazione Enti]\n01234567890=77\n");
    e.op.queueYesNo(true);
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));

    EXPECT_EQ(codiciSenzaCliente(*e.dm), std::set<std::string>{});
    const TableSnapshot an = snapshot(e.dm->tabelle.dxMemDataAnagr);
    EXPECT_EQ(an.column("codcli"),
              (std::vector<std::string>{"00000000", "00000010", "00000077", "00000077"}));
    EXPECT_EQ(an.column("codice_cliente"), (std::vector<std::string>{"0", "10", "10", "0"}));
}

// A patient billed only to the paying body still has a numbered deposit under his own code:
// that deposit's lines need his own record, although no movement of his is self-billed.
TEST(ClientiPerCoppia, DepositoConEnteSenzaFatturaPropria) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(12, "Verdi", "Carlo", "VRDCRL70A01F205Y");
    p.movimento(12, 1, "1", D(2024, 3, 1), E(100), {{"PIVA", "01234567890"}});
    p.movimento(12, 12, "2", D(2024, 3, 2), E(20), {{"PIVA", "01234567890"}});
    p.commit();
    Estrazione e(dir, {p.nome()}, "[Associazione Enti]\n01234567890=77\n");
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));

    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataDepositi).column("codcli"),
              std::vector<std::string>{"00000012"});
    EXPECT_EQ(codiciSenzaCliente(*e.dm), std::set<std::string>{});
    const TableSnapshot an = snapshot(e.dm->tabelle.dxMemDataAnagr);
    EXPECT_EQ(an.column("codcli"), (std::vector<std::string>{"00000012", "00000077"}));
    EXPECT_EQ(an.column("codice_cliente"), (std::vector<std::string>{"12", "12"}));
}

// Where every code already had its record, nothing is added: one record per customer, as
// before, also for a paying body named by several movements of one patient.
TEST(ClientiPerCoppia, NessunDoppioneInPiu) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.paziente(11, "Bianchi", "Anna", "BNCNNA85B41F205X");
    p.movimento(10, 1, "1", D(2024, 3, 1), E(100));
    p.movimento(10, 0, "1", D(2024, 3, 2), E(100));
    p.movimento(10, 12, "2", D(2024, 3, 3), E(20));
    p.movimento(11, 1, "3", D(2024, 3, 4), E(40), {{"PIVA", "01234567890"}});
    p.movimento(11, 0, "3", D(2024, 3, 5), E(40), {{"PIVA", "01234567890"}});
    p.commit();
    Estrazione e(dir, {p.nome()}, "[Associazione Enti]\n01234567890=77\n");
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataAnagr).column("codcli"),
              (std::vector<std::string>{"00000010", "00000077"}));
}

// A value that does not convert names the database and the movement, with control bytes
// shown; an amount beyond the currency range is refused, not wrapped.
struct ValoreIllegibile {
    const char* nome;
    int tipo;
    Value numero;
    const char* sql;    // run after the insert, "" for none
    const char* atteso; // after "movimento CODICE_CLIENTE 10, NUMERO_CARTELLA 1, AUTOID 1, "
};

void PrintTo(const ValoreIllegibile& v, std::ostream* os) {
    *os << v.nome;
}

class ValoriIllegibili : public ::testing::TestWithParam<ValoreIllegibile> {};

TEST_P(ValoriIllegibili, MessaggioConDatabaseEMovimento) {
    const ValoreIllegibile& v = GetParam();
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, v.tipo, v.numero, D(2024, 3, 5), E(10));
    if (*v.sql)
        p.sql(v.sql);
    p.commit();
    Estrazione e(dir, {p.nome()});
    try {
        e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
        FAIL() << "no error";
    } catch (const EConvertError& err) {
        EXPECT_EQ(std::string(err.what()),
                  "Database «DB1» (" + p.nome() +
                      "), movimento CODICE_CLIENTE 10, NUMERO_CARTELLA 1, AUTOID 1, " + v.atteso);
    }
    EXPECT_EQ(e.dm->tabelle.IBDataSetExport.RecordCount(), 0);
    EXPECT_EQ(e.dm->tabelle.dxMemDataFatture.RecordCount(), 0);
}

const ValoreIllegibile kValori[] = {
    {"NumeroConControlli", 1, std::string("7\t8\x01"), "",
     "TIPO 1: NUMERO «7\\t8\\x01» non è un numero intero: correggerlo nel programma della "
     "pratica"},
    {"NumeroDepositoConACapo", 12, std::string("9\r\n"), "",
     "TIPO 12: NUMERO «9\\r\\n» non è un numero intero: correggerlo nel programma della "
     "pratica"},
    {"ImportoOltreIlLimite", 1, std::string("1"), "update CONTAB set IMPORTO = 1e20",
     "TIPO 1: campo IMPORTO: importo 1e+20 fuori dall'intervallo degli importi (massimo "
     "922337203685477,5807)"},
    {"BolloOltreIlLimiteNegativo", 0, std::string("1"), "update CONTAB set IMPORTO_TASSE = -1e15",
     "TIPO 0: campo IMPORTO_TASSE: importo -1e+15 fuori dall'intervallo degli importi "
     "(massimo 922337203685477,5807)"},
};

INSTANTIATE_TEST_SUITE_P(Casi, ValoriIllegibili, ::testing::ValuesIn(kValori),
                         [](const auto& info) { return std::string(info.param.nome); });

// A database that cannot be opened is named by its [File] label and path, or as the
// configuration database, with the cause in Italian before the engine's own text.
TEST(DatabaseMancante, MessaggioConEtichettaEPercorso) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.commit();
    const std::string manca = dir.file("manca.fdb");
    const std::string causa =
        "il file del database non esiste: controllare il percorso in config.ini. Dettagli: ";
    {
        Estrazione e(dir, {p.nome(), manca});
        try {
            e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
            FAIL() << "no error";
        } catch (const EDatabaseError& err) {
            const std::string testo = err.what();
            EXPECT_EQ(testo.rfind("Database «DB2» (" + manca + "): " + causa, 0), 0u) << testo;
            EXPECT_NE(testo.find("I/O error"), std::string::npos) << testo;
        }
    }
    {
        Estrazione e(dir, {p.nome()});
        IniFile ini = IniFile::load(e.configIni);
        ini.WriteString("Database", "config", manca);
        ini.save(e.configIni);
        e.dm = std::make_unique<TDataModule1>(e.configIni, e.op);
        // A row of an earlier run does not outlive a run that could not even begin.
        e.dm->tabelle.dxMemDataAnagr.Append();
        e.dm->tabelle.dxMemDataAnagr.FieldByName("Cognome").setString("vecchio");
        e.dm->tabelle.dxMemDataAnagr.Post();
        try {
            e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
            FAIL() << "no error";
        } catch (const EDatabaseError& err) {
            const std::string testo = err.what();
            EXPECT_EQ(testo.rfind("Database di configurazione (" + manca + "): " + causa, 0), 0u)
                << testo;
        }
        EXPECT_EQ(e.dm->tabelle.dxMemDataAnagr.RecordCount(), 0);
    }
}

} // namespace
} // namespace ledrix::test
