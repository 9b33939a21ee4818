// Movement extraction over real dialect-1 practice databases (embedded engine).
#include "support/PraticaScenario.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ledrix::test {
namespace {

using Kind = ScriptedOperator::Kind;

const char* const kIniAssociazioni = "[Associazione Pagamenti]\n"
                                     "00=D00010\n"
                                     "BB=B000000001 CN77\n"
                                     "[Pagamenti Cantorel]\n"
                                     "D00010=Bonifico bancario\n"
                                     "[Associazione Enti]\n"
                                     "01234567890=77\n";

// One practice database with the movements that follow rules of their own; the
// range ends in 2025 while the documents are of 2024.
class UnDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        Pratica p(dir, "a.fdb");
        p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        p.paziente(11, "Bianchi", "Anna", "BNCNNA85B41F205X",
                   {{"CAP", "8100"}, {"CITTA", "Caserta"}, {"PROVINCIA", "CE"}});
        p.paziente(20, "Verdi", "Luca", "VRDLCU70C10L219K");
        p.paziente(30, "Neri", "Paolo", "NREPLA60D20F205Z");

        // Invoice 123 with stamp duty, payment type 00.
        p.movimento(10, 1, "123", D(2024, 3, 5), E(100),
                    {{"IMPORTO_TASSE", E(2)},
                     {"IMPORTOIVA", E(0)},
                     {"IMPORTORA", E(0)},
                     {"TIPOPAG", "00"},
                     {"CONVENZIONATO", "Fondo Dentale"},
                     {"NATO_A", "ROMA"},
                     {"SESSO", "M"},
                     {"DATA_DI_NASCITA", D(1980, 1, 1)}});
        // Its receipt, in 2025, with other names: the invoice gives year and names.
        p.movimento(10, 0, "123", D(2025, 1, 10), E(100),
                    {{"IMPORTO_TASSE", E(2)},
                     {"TIPOPAG", "00"},
                     {"COGNOME", "ROSSI M."},
                     {"DESCRIZIONE", "Saldo"},
                     {"DATASCAD", D(2025, 2, 28)}});
        // A credit note.
        p.movimento(10, 1, "7", D(2024, 3, 6), E(-50), {{"TIPOPAG", "ZZ"}});
        // Deposits: numbered 45, without number, returned 46 with an unknown payment type.
        p.movimento(11, 12, "45", D(2024, 5, 10), E(30),
                    {{"IMPORTO_TASSE", E(2)}, {"TIPOPAG", "00"}});
        p.movimento(11, 12, Value{}, D(2024, 5, 11), E(40));
        p.movimento(11, 12, "46", D(2024, 5, 12), E(-30), {{"TIPOPAG", "99"}});
        // A receipt with an empty number, payment type with COIN code.
        p.movimento(11, 0, "", D(2024, 6, 1), E(25),
                    {{"TIPOPAG", "BB"}, {"DESCRIZIONE", "Acconto"}});
        // A receipt of invoice 200, which lies in another patient file.
        p.movimento(20, 1, "200", D(2023, 12, 20), E(80), {{"NUMERO_CARTELLA", std::int64_t{2}}});
        p.movimento(20, 0, "200", D(2024, 2, 1), E(80),
                    {{"INDIRIZZO", Value{}}, {"CAP", Value{}}, {"DESCRIZIONE", "Rata"}});
        // A paying body: no personal code, VAT number listed with code 77.
        p.movimento(30, 1, "300", D(2024, 7, 1), E(500),
                    {{"PIVA", "01234567890"}, {"CF", Value{}}, {"COGNOME", "ASL Roma"}});
        p.movimento(30, 0, "300", D(2024, 7, 2), E(500),
                    {{"PIVA", "01234567890"}, {"CF", Value{}}, {"COGNOME", "ASL Roma"}});
        // Outside the range: not read.
        p.movimento(10, 1, "999", D(2025, 2, 1), E(10));
        p.commit();
        pratica = p.nome();
    }

    TempDir dir;
    std::string pratica;
};

TEST_F(UnDatabase, SmistaOgniMovimentoSecondoLeRegole) {
    Estrazione e(dir, {pratica}, kIniAssociazioni + std::string("[Ledrix]\nRicavisuFatture=1\n"));
    e.dm->estrai(D(2024, 1, 1), D(2025, 1, 31));

    // The question about the receipt without number, answered Yes by default.
    ASSERT_EQ(e.op.count(Kind::YesNo), 1);
    EXPECT_EQ(e.op.callsOf(Kind::YesNo)[0]->text,
              "Per il file " + pratica +
                  " risultano pagamenti 1 non associati a fatture. Continuare comunque?");
    // Every movement has CF, CF_AN and CODCLI, or is a paying body: no conflict dialog.
    EXPECT_EQ(e.op.count(Kind::Conflict), 0);

    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    ASSERT_EQ(ft.size(), 3); // 123, 7, 300 (200 is of 2023)
    const int f123 = rigaCon(ft, "numero", "123");
    ASSERT_GE(f123, 0);
    EXPECT_EQ(ft.text(f123, "Esercizio"), "2025");
    EXPECT_EQ(ft.text(f123, "partita"), "20240000123");
    EXPECT_EQ(ft.text(f123, "Totale"), "102,00");
    EXPECT_EQ(ft.text(f123, "descrizione"), "Fattura n.123 del 05/03/2024");
    EXPECT_EQ(ft.text(f123, "descrizione2"), "Ft. N.0000123 del 05/03/2024");
    EXPECT_EQ(ft.text(f123, "codcli"), "00000010");
    EXPECT_EQ(ft.text(f123, "codice_cliente"), "10");
    EXPECT_EQ(ft.text(f123, "TipoPag"), "00");
    EXPECT_EQ(ft.text(f123, "TipoPagLedrix"), "D00010");
    EXPECT_EQ(ft.text(f123, "Convenzione"), "Fondo Dentale");
    EXPECT_EQ(ft.text(f123, "ente"), "0");

    const int f7 = rigaCon(ft, "numero", "7");
    EXPECT_EQ(ft.text(f7, "descrizione"), "NOTA DI ACCR. DEL 06/03/2024");
    EXPECT_EQ(ft.text(f7, "descrizione2"), "Rossi,Mario");
    EXPECT_EQ(ft.text(f7, "TipoPagLedrix"), ""); // ZZ has no association

    const int f300 = rigaCon(ft, "numero", "300");
    EXPECT_EQ(ft.text(f300, "ente"), "1");
    EXPECT_EQ(ft.text(f300, "codcli"), "00000077");

    const TableSnapshot dep = snapshot(e.dm->tabelle.dxMemDataDepositi);
    ASSERT_EQ(dep.size(), 2); // the deposit without number adds no row
    EXPECT_EQ(dep.text(0, "partita"), "2024000045");
    EXPECT_EQ(dep.text(0, "Esercizio"), "2025");
    EXPECT_EQ(dep.text(0, "Totale"), "32,00");
    EXPECT_EQ(dep.text(0, "tipopagledrix"), "D00010");
    EXPECT_EQ(dep.text(0, "descrpag"), "Bonifico bancario");
    EXPECT_EQ(dep.text(0, "descrizione"), "RIC. DEPOSITO DEL 10/05/2024");
    EXPECT_EQ(dep.text(0, "descrizione2"), "INCASSO DEPOSITO 10/05/2024");
    EXPECT_EQ(dep.text(0, "ccli"), "11");
    EXPECT_EQ(dep.text(0, "dbindex"), "0");
    EXPECT_EQ(dep.text(1, "descrizione"), "RES. DEPOSITO DEL 12/05/2024");
    EXPECT_EQ(dep.text(1, "descrizione2"), "Bianchi,Anna");
    EXPECT_EQ(dep.text(1, "tipopagledrix"), "");
    ASSERT_EQ(e.op.count(Kind::Beep), 1); // payment type 99 of the returned deposit

    const TableSnapshot pag = snapshot(e.dm->tabelle.dxMemDataPagamenti);
    ASSERT_EQ(pag.size(), 4);
    // Sorted by date: 01/02/2024, 01/06/2024, 02/07/2024, 10/01/2025.
    EXPECT_EQ(pag.text(0, "numero"), "200");
    EXPECT_EQ(pag.text(0, "partita"), "20240000200"); // lookup failed: the receipt's year
    EXPECT_EQ(pag.text(0, "Cognome"), "Verdi");
    EXPECT_EQ(pag.text(0, "descrizione"), "Rata Verdi Luca");
    EXPECT_EQ(pag.text(0, "datapartita"), "");

    EXPECT_EQ(pag.text(1, "numero"), "0");
    EXPECT_EQ(pag.text(1, "partita"), "20240000000");
    EXPECT_EQ(pag.text(1, "TIPOPAGLEDRIX"), "B000000001");
    EXPECT_EQ(pag.text(1, "COIN"), "CN77");

    EXPECT_EQ(pag.text(2, "ente"), "1");
    EXPECT_EQ(pag.text(2, "codcli"), "00000077");

    EXPECT_EQ(pag.text(3, "partita"), "20240000123"); // the invoice's year
    EXPECT_EQ(pag.text(3, "Esercizio"), "2025");
    EXPECT_EQ(pag.text(3, "Cognome"), "Rossi"); // the invoice's names
    EXPECT_EQ(pag.text(3, "TIPOPAGLEDRIX"), "D00010");
    EXPECT_EQ(pag.text(3, "COIN"), "");
    EXPECT_EQ(pag.text(3, "datapartita"), "28/02/2025");
    EXPECT_EQ(pag.text(3, "Totale"), "102,00");
    EXPECT_EQ(pag.text(3, "ente"), "0");

    // Customers: one per CODCLI, in codcli order, the paying body's code for it.
    const TableSnapshot an = snapshot(e.dm->tabelle.dxMemDataAnagr);
    EXPECT_EQ(an.column("codcli"),
              (std::vector<std::string>{"00000010", "00000011", "00000020", "00000077"}));
    const int rossi = rigaCon(an, "codice_cliente", "10");
    EXPECT_EQ(an.text(rossi, "NATO_A"), "ROMA");
    EXPECT_EQ(an.text(rossi, "PROV_NASCITA"), "RM");
    EXPECT_EQ(an.text(rossi, "SESSO"), "M");
    EXPECT_EQ(an.text(rossi, "DATA_DI_NASCITA"), "01/01/1980");
    const int bianchi = rigaCon(an, "codice_cliente", "11");
    EXPECT_EQ(an.text(bianchi, "cap"), "08100");
    // The body has no CODCLI (no fiscal code): its customer is number 0 with code 77.
    const int ente = rigaCon(an, "codice_cliente", "0");
    ASSERT_GE(ente, 0);
    EXPECT_EQ(an.text(ente, "ente"), "1");
    EXPECT_EQ(an.text(ente, "cf"), "");

    // Verdi's first movement (the receipt) has no address; the body, also incomplete, is
    // not listed.
    ASSERT_EQ(e.op.count(Kind::Incomplete), 1);
    const TableSnapshot mancanti = snapshot(e.dm->tabelle.dxMemDataAnagrMancanti);
    ASSERT_EQ(mancanti.size(), 1);
    EXPECT_EQ(mancanti.text(0, "Cognome"), "Verdi");
    EXPECT_EQ(mancanti.text(0, "cap"), "00000");
    EXPECT_EQ(mancanti.text(0, "indirizzo"), "");

    // Invoice 123 is paid by its receipt; 7 is open, and so is 300: without CODCLI its
    // customer parameter is null and no payment matches.
    const TableSnapshot aperte = snapshot(e.dm->tabelle.dxMemDataFtPartAperte);
    EXPECT_EQ(rigaCon(aperte, "numero", "123"), -1);
    const int nc = rigaCon(aperte, "numero", "7");
    ASSERT_GE(nc, 0);
    EXPECT_EQ(aperte.text(nc, "Saldo"), "-50,00");
    EXPECT_EQ(aperte.text(nc, "descrizione"), "N.ACCR. del. 06/03/2024");
    EXPECT_EQ(aperte.text(nc, "descrizione2"), "Ripresa partite");
    EXPECT_EQ(aperte.text(nc, "datareg"), "31/01/2025");
    const int aperta300 = rigaCon(aperte, "numero", "300");
    ASSERT_GE(aperta300, 0);
    EXPECT_EQ(aperte.text(aperta300, "Saldo"), "500,00");
    EXPECT_EQ(aperte.text(aperta300, "Esercizio"), "2025");

    // Display resumed, staging emptied, configuration connection let go.
    EXPECT_FALSE(e.dm->tabelle.dxMemDataFatture.ControlsDisabled());
    EXPECT_FALSE(e.dm->tabelle.dxMemDataAnagr.ControlsDisabled());
    EXPECT_EQ(e.dm->tabelle.IBDataSetExport.RecordCount(), 0);
    EXPECT_FALSE(e.dm->connessioni.IBDatabaseConfig.connected());
    EXPECT_TRUE(e.dm->connessioni.listDB[0]->connected());
}

TEST_F(UnDatabase, UnaSecondaEstrazioneRiparteDaTabelleVuote) {
    Estrazione e(dir, {pratica}, kIniAssociazioni);
    e.dm->estrai(D(2024, 1, 1), D(2025, 1, 31));
    const int fatture = e.dm->tabelle.dxMemDataFatture.RecordCount();
    const int clienti = e.dm->tabelle.dxMemDataAnagr.RecordCount();
    e.dm->estrai(D(2024, 1, 1), D(2025, 1, 31));
    EXPECT_EQ(e.dm->tabelle.dxMemDataFatture.RecordCount(), fatture);
    EXPECT_EQ(e.dm->tabelle.dxMemDataAnagr.RecordCount(), clienti);
    EXPECT_EQ(e.dm->tabelle.dxMemDataAnagrMancanti.RecordCount(), 1);
}

TEST_F(UnDatabase, OgniPassoSiAnnunciaAllOperatore) {
    Estrazione e(dir, {pratica}, kIniAssociazioni);
    e.dm->estrai(D(2024, 1, 1), D(2025, 1, 31));
    EXPECT_EQ(e.op.stepNames(),
              (std::vector<std::string>{"Lettura comuni", "Controllo pagamenti senza numero",
                                        "Lettura movimenti", "Controllo codice fiscale",
                                        "Lettura documenti collegati", "Smistamento movimenti",
                                        "Ricavi giornalieri"}));
    // The reading steps end with all they did: the 10 movements of the range, every key of
    // the linked documents.
    auto ultimo = [&](const std::string& nome) {
        const ScriptedOperator::Step* u = nullptr;
        for (const auto& s : e.op.stepCalls)
            if (s.name == nome)
                u = &s;
        return u;
    };
    ASSERT_NE(ultimo("Lettura movimenti"), nullptr);
    EXPECT_EQ(ultimo("Lettura movimenti")->done, 10);
    EXPECT_EQ(ultimo("Lettura movimenti")->total, 10);
    ASSERT_NE(ultimo("Lettura documenti collegati"), nullptr);
    EXPECT_EQ(ultimo("Lettura documenti collegati")->done,
              ultimo("Lettura documenti collegati")->total);
    EXPECT_GT(ultimo("Lettura documenti collegati")->total, 0);
    EXPECT_EQ(ultimo("Smistamento movimenti")->total, 10);
}

TEST(EstraiDati, SenzaDatabasePazientiSoloIlMessaggio) {
    TempDir dir;
    Estrazione e(dir, {});
    const std::function<void()> operazioni[] = {
        [&] { e.dm->estraiEdEsporta(D(2024, 1, 1), D(2024, 12, 31)); },
        [&] { e.dm->estrai(D(2024, 1, 1), D(2024, 12, 31)); }, [&] { e.dm->esporta(); }};
    for (const auto& operazione : operazioni) {
        e.op.calls.clear();
        operazione();
        ASSERT_EQ(e.op.calls.size(), 1u);
        EXPECT_EQ(e.op.calls[0].kind, Kind::Message);
        EXPECT_EQ(e.op.calls[0].text, "Nessun database pazienti impostato");
    }
}

// Two databases: a shared CODCLI, and the answer No for the first one.
class DueDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        Pratica a(dir, "a.fdb");
        a.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        a.movimento(10, 1, "1", D(2024, 3, 5), E(100));
        a.movimento(10, 0, "", D(2024, 3, 5), E(10)); // a receipt without number
        a.commit();
        Pratica b(dir, "b.fdb");
        b.paziente(10, "Gialli", "Carla", "GLLCRL75E50F205Y");
        b.movimento(10, 1, "1", D(2024, 3, 6), E(200));
        b.movimento(10, 12, "5", D(2024, 3, 7), E(20));
        b.commit();
        primo = a.nome();
        secondo = b.nome();
    }
    TempDir dir;
    std::string primo, secondo;
};

// Patient 10 of each practice is another person: one customer code for both would post the
// second one's invoice to the first, so the extraction stops naming both.
TEST_F(DueDatabase, UnCodcliPerDuePersoneFermaLEstrazione) {
    Estrazione e(dir, {primo, secondo}, "[Ledrix]\nRicavisuFatture=1\n");
    try {
        e.dm->estrai(D(2024, 1, 1), D(2024, 12, 31));
        ADD_FAILURE() << "extracted";
    } catch (const EDatiDaCorreggere& err) {
        EXPECT_EQ(std::string(err.what()),
                  "Il codice cliente RA00000010 indicherebbe due persone diverse: Rossi Mario "
                  "(codice fiscale RSSMRA80A01H501U) del Database «DB1» (" +
                      primo +
                      ") e Gialli Carla (codice fiscale GLLCRL75E50F205Y) del Database «DB2» (" +
                      secondo +
                      "), fattura n. 1 del 06/03/2024 (paziente 10, cartella 1, Gialli Carla). "
                      "Nessun file è stato scritto. Le pratiche numerano i pazienti ciascuna per "
                      "conto proprio: esportare ogni pratica con un proprio config.ini (una sola "
                      "riga in [File]) e una propria cartella di esportazione.");
    }
    // The first database's rows stay, as after any error.
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataAnagr).column("Cognome"),
              std::vector<std::string>{"Rossi"});
    // Only the last practice connection stays connected.
    EXPECT_FALSE(e.dm->connessioni.listDB[0]->connected());
    EXPECT_TRUE(e.dm->connessioni.listDB[1]->connected());
}

TEST_F(DueDatabase, NoAllaDomandaEscludeIlPrimoDatabase) {
    Estrazione e(dir, {primo, secondo}, "[Ledrix]\nRicavisuFatture=1\n");
    e.op.queueYesNo(false);
    e.dm->estrai(D(2024, 1, 1), D(2024, 12, 31));
    ASSERT_EQ(e.op.count(Kind::YesNo), 1);
    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    ASSERT_EQ(ft.size(), 1);
    EXPECT_EQ(ft.text(0, "Cognome"), "Gialli");
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataAnagr).column("Cognome"),
              std::vector<std::string>{"Gialli"});
    EXPECT_EQ(e.dm->tabelle.dxMemDataPagamenti.RecordCount(), 0);
    const TableSnapshot dep = snapshot(e.dm->tabelle.dxMemDataDepositi);
    ASSERT_EQ(dep.size(), 1);
    EXPECT_EQ(dep.text(0, "dbindex"), "1");
    const TableSnapshot ricavi = snapshot(e.dm->tabelle.dxMemDataRicavi);
    ASSERT_EQ(ricavi.size(), 1);
    EXPECT_EQ(ricavi.text(0, "Data"), "06/03/2024");
    // What the extraction found: the database left out, said once for the summary, and the
    // second database's rows known as its own.
    ASSERT_TRUE(e.dm->estratto);
    const EsitoEstrazione& esito = *e.dm->estratto;
    EXPECT_EQ(esito.databaseSaltati, 1);
    EXPECT_EQ(std::count_if(esito.avvisi.begin(), esito.avvisi.end(),
                            [](const std::string& a) {
                                return a.find("lasciato fuori") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(DateToStr(esito.periodo.dal), "01/01/2024");
    EXPECT_EQ(DateToStr(esito.periodo.al), "31/12/2024");
    EXPECT_EQ(esito.origineRighe.database(e.dm->tabelle.dxMemDataFatture,
                                          TField(e.dm->tabelle.dxMemDataFatture, 0).asInteger()),
              1);
}

// Errors end the extraction and reach the caller; the tables stay consistent.
TEST(EstraiDatiErrori, NumeroIllegibileFermaLEstrazione) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    p.movimento(10, 1, "12A", D(2024, 3, 6), E(100));
    p.movimento(10, 1, "3", D(2024, 3, 7), E(100));
    p.commit();
    Estrazione e(dir, {p.nome()});
    // A day without the unreadable number is read first.
    e.dm->estrai(D(2024, 3, 5), D(2024, 3, 5));
    ASSERT_TRUE(e.dm->estratto);
    try {
        e.dm->estrai(D(2024, 1, 1), D(2024, 12, 31));
        FAIL() << "no error";
    } catch (const EConvertError& err) {
        EXPECT_EQ(std::string(err.what()),
                  "Database «DB1» (" + p.nome() +
                      "), movimento CODICE_CLIENTE 10, NUMERO_CARTELLA 1, AUTOID 2, TIPO 1: "
                      "NUMERO «12A» non è un numero intero: correggerlo nel programma della "
                      "pratica");
    }
    // The rows before the error stay, nothing half-added; display resumed; staging empty.
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataFatture).column("numero"),
              std::vector<std::string>{"1"});
    EXPECT_FALSE(e.dm->tabelle.dxMemDataFatture.ControlsDisabled());
    EXPECT_FALSE(e.dm->tabelle.dxMemDataPagPartAperte.ControlsDisabled());
    EXPECT_EQ(e.dm->tabelle.dxMemDataFatture.State(), TableState::Browse);
    EXPECT_EQ(e.dm->tabelle.IBDataSetExport.RecordCount(), 0);
    EXPECT_FALSE(e.dm->connessioni.IBDatabaseConfig.connected());
    // Nothing of the day read before stands beside the partial rows: no period to export
    // into, no warnings of another reading.
    EXPECT_FALSE(e.dm->estratto);
}

TEST(EstraiDatiErrori, DatabaseIrraggiungibile) {
    TempDir dir;
    Estrazione e(dir, {dir.file("manca.fdb")});
    EXPECT_THROW(e.dm->estrai(D(2024, 1, 1), D(2024, 12, 31)), EDatabaseError);
    EXPECT_FALSE(e.dm->tabelle.dxMemDataAnagr.ControlsDisabled());
    EXPECT_FALSE(e.dm->connessioni.IBDatabaseConfig.connected());
}

TEST(EstraiDatiErrori, SenzaColonneFacoltativeInContab) {
    TempDir dir;
    Pratica p(dir, "a.fdb",
              "ALTER TABLE CONTAB DROP SESSO; ALTER TABLE CONTAB DROP DATA_DI_NASCITA; "
              "ALTER TABLE CONTAB DROP NATO_A; ALTER TABLE CONTAB DROP PIVA;");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    p.commit();
    Estrazione e(dir, {p.nome()});
    e.dm->estrai(D(2024, 1, 1), D(2024, 12, 31));
    const TableSnapshot an = snapshot(e.dm->tabelle.dxMemDataAnagr);
    ASSERT_EQ(an.size(), 1);
    EXPECT_EQ(an.text(0, "NATO_A"), "");
    EXPECT_EQ(an.text(0, "DATA_DI_NASCITA"), "");
}

} // namespace
} // namespace ledrix::test
