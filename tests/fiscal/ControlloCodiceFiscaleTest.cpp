// The fiscal-code check inside a real extraction: which movements are listed, what OK and
// Cancel do, the completion run from the dialog, the list file.
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"

#include "extract/Movimenti.h"
#include "fiscal/ListaTesto.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ledrix::test {
namespace {

using Kind = ScriptedOperator::Kind;
using ConflictAnswer = ScriptedOperator::ConflictAnswer;

const char* const kRossi = "RSSMRA80A01H501U";
const char* const kVerdi = "VRDLCU70C10L219K";
const char* const kIniEnti = "[Associazione Enti]\n01234567890=77\n";

// Row of the conflict list whose field has the given text (the tests edit through it).
int rigaLista(TMemTable& lista, std::string_view field, std::string_view text) {
    return rigaCon(snapshot(lista), field, text);
}

class Controllo : public ::testing::Test {
protected:
    void SetUp() override {
        Pratica p(dir, "a.fdb");
        p.paziente(10, "Rossi", "Mario", kRossi);
        p.paziente(11, "Bianchi", "Anna", Value{});
        p.paziente(12, "Verdi", "Luca", kVerdi);
        p.paziente(13, "Studio", "Associato", "12345678901");
        // Complete: not listed.
        p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
        // Made out to Rossi for patient Bianchi, who has no code: CF_AN missing.
        p.movimento(11, 1, "2", D(2024, 3, 5), E(100), {{"CF", kRossi}});
        // No code on the movement: CF and CODCLI missing.
        p.movimento(12, 1, "3", D(2024, 3, 5), E(100), {{"CF", Value{}}});
        // An eleven-digit code is a code: complete.
        p.movimento(13, 1, "4", D(2024, 3, 5), E(100));
        // A paying body without code: skipped; an unlisted VAT number: listed.
        p.movimento(10, 1, "5", D(2024, 3, 5), E(100), {{"CF", Value{}}, {"PIVA", "01234567890"}});
        p.movimento(10, 1, "6", D(2024, 3, 5), E(100), {{"CF", Value{}}, {"PIVA", "99999999999"}});
        // CF differs from CF_AN but belongs to a master record: presence, not equality.
        p.movimento(12, 1, "7", D(2024, 3, 5), E(100), {{"CF", kRossi}});
        p.commit();
        pratica = p.nome();
    }

    void estrai(Estrazione& e) { e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31)); }

    TempDir dir;
    std::string pratica;
};

TEST_F(Controllo, ElencaSoloICollegamentiIncompleti) {
    Estrazione e(dir, {pratica}, kIniEnti + std::string("[Anagrafica]\nCFStandard=STDSTD\n"));
    estrai(e);
    ASSERT_EQ(e.op.count(Kind::Conflict), 1);
    const ScriptedOperator::Call& c = *e.op.callsOf(Kind::Conflict)[0];
    EXPECT_EQ(c.text, "STDSTD");
    const TableSnapshot& l = c.table;
    EXPECT_EQ(l.fields, (std::vector<std::string>{
                            "CODICE_CLIENTE", "NUMERO_CARTELLA", "AUTOID", "TIPO", "NUMERO", "DATA",
                            "IMPORTO", "COGNOME", "NOME", "CF", "CF_AN", "CODCLI", "COG_AN",
                            "NOM_AN", "CITTA", "INDIRIZZO", "CAP", "PRVINCIA"}));
    EXPECT_EQ(l.column("NUMERO"), (std::vector<std::string>{"2", "3", "6"}));
    const int r3 = rigaCon(l, "NUMERO", "3");
    EXPECT_EQ(l.text(r3, "CODCLI"), "0");
    EXPECT_EQ(l.text(r3, "CF"), "");
    EXPECT_EQ(l.text(r3, "CF_AN"), kVerdi);
    EXPECT_EQ(l.text(r3, "PRVINCIA"), "MI");
    EXPECT_EQ(l.text(r3, "IMPORTO"), "100,00");
    EXPECT_EQ(l.text(r3, "DATA"), "05/03/2024");
    // Cancel by default: the movements stay as read.
    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "3"), "codcli"), "00000000");
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "7"), "codcli"), "00000010");
    EXPECT_EQ(e.dm->tabelle.dxMemDataCodFisc.RecordCount(), 0); // discarded after the check
}

TEST_F(Controllo, NessunDialogoQuandoTuttoECompleto) {
    Pratica p(dir, "b.fdb");
    p.paziente(10, "Rossi", "Mario", kRossi);
    p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    p.movimento(10, 0, "1", D(2024, 3, 6), E(100), {{"CF", ""}}); // empty text is present...
    p.commit();
    Estrazione e(dir, {p.nome()});
    estrai(e);
    // ...but "" matches no master record, so CODCLI is missing and the receipt is listed.
    ASSERT_EQ(e.op.count(Kind::Conflict), 1);
    EXPECT_EQ(e.op.callsOf(Kind::Conflict)[0]->table.size(), 1);

    Pratica q(dir, "c.fdb");
    q.paziente(10, "Rossi", "Mario", kRossi);
    q.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    q.commit();
    Estrazione f(dir, {q.nome()});
    estrai(f);
    EXPECT_EQ(f.op.count(Kind::Conflict), 0);
}

TEST_F(Controllo, AnnullaNonRiscriveNulla) {
    Estrazione e(dir, {pratica}, kIniEnti);
    const auto iniPrima = leggiFile(e.configIni);
    e.op.queueConflict(ConflictAnswer{false,
                                      [](TMemTable& l) {
                                          const int r = rigaLista(l, "NUMERO", "3");
                                          l.setValueAt(r, l.fieldIndex("CODCLI"), std::int64_t{12});
                                          l.setValueAt(r, l.fieldIndex("CAP"), "00199");
                                      },
                                      std::pair<bool, std::string>{true, "STD"}});
    estrai(e);
    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "3"), "codcli"), "00000000");
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "2"), "codcli"), "00000010");
    const TableSnapshot an = snapshot(e.dm->tabelle.dxMemDataAnagr);
    // Customer 00000000 carries nobody's data, the edited list's neither.
    EXPECT_EQ(an.text(rigaCon(an, "codice_cliente", "0"), "cognome"), kClienteNonIdentificato);
    EXPECT_EQ(an.text(rigaCon(an, "codice_cliente", "0"), "cap"), "");
    EXPECT_EQ(leggiFile(e.configIni), iniPrima); // nothing saved
}

TEST_F(Controllo, OkRiscriveCapMaNonCognome) {
    Estrazione e(dir, {pratica}, kIniEnti);
    e.op.queueConflict(ConflictAnswer{true,
                                      [](TMemTable& l) {
                                          const int r = rigaLista(l, "NUMERO", "3");
                                          l.setValueAt(r, l.fieldIndex("CODCLI"), std::int64_t{12});
                                          l.setValueAt(r, l.fieldIndex("CAP"), "00199");
                                          l.setValueAt(r, l.fieldIndex("COGNOME"), "Verdone");
                                      },
                                      std::nullopt});
    estrai(e);
    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    const int f3 = rigaCon(ft, "numero", "3");
    EXPECT_EQ(ft.text(f3, "codcli"), "00000012");
    EXPECT_EQ(ft.text(f3, "Cognome"), "Verdi");
    const TableSnapshot an = snapshot(e.dm->tabelle.dxMemDataAnagr);
    const int verdi = rigaCon(an, "codice_cliente", "12");
    ASSERT_GE(verdi, 0);
    EXPECT_EQ(an.text(verdi, "cap"), "00199");
    EXPECT_EQ(an.text(verdi, "Cognome"), "Verdi");
    // Listed movements nobody completed: CODCLI written back as 0.
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "6"), "codice_cliente"), "0");
}

// OK saves the settings changed in memory, and only those: the dialog changes none, and a
// protected config.ini must not stop the run.
TEST_F(Controllo, OkSalvaSoloImpostazioniCambiate) {
    Estrazione e(dir, {pratica}, kIniEnti);
    const auto iniPrima = leggiFile(e.configIni);
    e.op.queueConflict(ConflictAnswer{true, {}, std::nullopt});
    estrai(e);
    EXPECT_EQ(leggiFile(e.configIni), iniPrima);

    // A setting changed in memory and not saved since (as "Configura" could leave it) is.
    e.dm->configurazione->FRecordAn = "XY";
    e.op.queueConflict(ConflictAnswer{true, {}, std::nullopt});
    estrai(e);
    EXPECT_NE(leggiFile(e.configIni).find("[Ledrix]\r\nRecordAn=XY\r\n"), std::string::npos)
        << leggiFile(e.configIni);
}

// An edit of config.ini made while the dialog is open (by hand, by another program) survives
// "Risolvi Conflitti" and OK: they change no setting, so they write none over it.
TEST_F(Controllo, OkTieneLaModificaDiConfigIniFattaDuranteLaCorsa) {
    Estrazione e(dir, {pratica}, kIniEnti);
    std::string modificato;
    e.op.queueConflict(
        ConflictAnswer{true,
                       [&](TMemTable&) {
                           modificato = leggiFile(e.configIni) + "[Ledrix]\r\nMastro=99999\r\n";
                           std::ofstream(e.configIni, std::ios::binary) << modificato;
                       },
                       std::pair<bool, std::string>{true, "STD"}});
    estrai(e);
    EXPECT_EQ(leggiFile(e.configIni), modificato);
}

TEST_F(Controllo, OkConMovimentiSenzaCodiceClienteChiedeEConNoTornaAllaLista) {
    Estrazione e(dir, {pratica}, kIniEnti);
    e.op.queueConflict(ConflictAnswer{true, {}, std::nullopt});
    e.op.queueGoOn(false);
    e.op.queueConflict(ConflictAnswer{true,
                                      [](TMemTable& l) {
                                          const int r = rigaLista(l, "NUMERO", "3");
                                          l.setValueAt(r, l.fieldIndex("CODCLI"), std::int64_t{12});
                                      },
                                      std::nullopt});
    e.op.queueGoOn(true);
    estrai(e);

    const auto domande = e.op.callsOf(Kind::GoOn);
    ASSERT_EQ(domande.size(), 2u);
    EXPECT_EQ(domande[0]->text, "2 movimenti senza codice cliente (Verdi Luca, Rossi Mario) "
                                "saranno attribuiti al cliente 00000000 (cliente non "
                                "identificato). Continuare?");
    EXPECT_EQ(domande[1]->text, "1 movimento senza codice cliente (Rossi Mario) sarà attribuito "
                                "al cliente 00000000 (cliente non identificato). Continuare?");
    // No went back to the same list, nothing written back in between.
    ASSERT_EQ(e.op.count(Kind::Conflict), 2);
    EXPECT_EQ(e.op.callsOf(Kind::Conflict)[1]->table.size(), 3);
    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "3"), "codcli"), "00000012");
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "6"), "codcli"), "00000000");
}

// Cancel books the movements without a customer code to 00000000 just as OK does: the same
// question comes first, and No shows the list again.
TEST_F(Controllo, AnnullaConMovimentiSenzaCodiceClienteChiedeEConNoTornaAllaLista) {
    Estrazione e(dir, {pratica}, kIniEnti);
    e.op.queueConflict(ConflictAnswer{false,
                                      [](TMemTable& l) {
                                          const int r = rigaLista(l, "NUMERO", "3");
                                          l.setValueAt(r, l.fieldIndex("CODCLI"), std::int64_t{12});
                                      },
                                      std::nullopt});
    e.op.queueGoOn(false);
    e.op.queueConflict(ConflictAnswer{false, {}, std::nullopt});
    e.op.queueGoOn(true);
    estrai(e);

    const auto domande = e.op.callsOf(Kind::GoOn);
    ASSERT_EQ(domande.size(), 2u);
    // Cancel writes nothing back: the question counts the movements as they were listed.
    for (const auto* d : domande)
        EXPECT_EQ(d->text, "2 movimenti senza codice cliente (Verdi Luca, Rossi Mario) saranno "
                           "attribuiti al cliente 00000000 (cliente non identificato). "
                           "Continuare?");
    ASSERT_EQ(e.op.count(Kind::Conflict), 2);
    // Back to the same list, with what the operator had typed in it.
    const TableSnapshot seconda = e.op.callsOf(Kind::Conflict)[1]->table;
    EXPECT_EQ(seconda.text(rigaCon(seconda, "NUMERO", "3"), "CODCLI"), "12");
    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "3"), "codcli"), "00000000");
}

TEST_F(Controllo, RisolviConflittiDalDialogo) {
    Estrazione e(dir, {pratica}, kIniEnti);
    e.op.queueConflict(ConflictAnswer{true, {}, std::pair<bool, std::string>{false, ""}});
    estrai(e);
    // Every row got its customer code: nothing to confirm.
    EXPECT_EQ(e.op.count(Kind::GoOn), 0);
    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "2"), "codcli"), "00000011"); // rule 2
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "3"), "codcli"), "00000012"); // rule 1
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "6"), "codcli"), "00000010"); // rule 1
    const TableSnapshot an = snapshot(e.dm->tabelle.dxMemDataAnagr);
    EXPECT_EQ(an.text(rigaCon(an, "codice_cliente", "12"), "cf"), kVerdi);
}

TEST_F(Controllo, SalvataggioFallitoFermaLEstrazioneSenzaRiscrivere) {
    Estrazione e(dir, {pratica}, kIniEnti);
    // A setting changed in memory, and the folder of config.ini gone: it cannot be written.
    e.dm->configurazione->FRecordAn = "XY";
    std::filesystem::remove_all(e.configIni.parent_path());
    e.op.queueConflict(ConflictAnswer{true, {}, std::pair<bool, std::string>{true, "STD"}});
    try {
        estrai(e);
        FAIL() << "no error";
    } catch (const Error& err) {
        EXPECT_NE(std::string(err.what()).find("Impossibile scrivere in"), std::string::npos)
            << err.what();
    }
    EXPECT_EQ(e.dm->tabelle.dxMemDataFatture.RecordCount(), 0);
    EXPECT_EQ(e.dm->tabelle.IBDataSetExport.RecordCount(), 0);
    EXPECT_FALSE(e.dm->tabelle.dxMemDataFatture.ControlsDisabled());
}

TEST(ListaConflitti, FileDiDueRigheEReimportazione) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(12, "Verdi", "Luca", kVerdi);
    p.movimento(12, 1, "3", D(2024, 3, 5), E(100), {{"CF", Value{}}});
    p.movimento(12, 0, "3", D(2024, 3, 6), C(4550), {{"CF", Value{}}, {"CITTA", "Forlì"}});
    p.commit();
    Estrazione e(dir, {p.nome()});
    const auto file = dir.path() / "lista.txt";
    TableSnapshot salvata, riletta;
    e.op.queueConflict(ConflictAnswer{false,
                                      [&](TMemTable& l) {
                                          l.SaveToTextFile(file);
                                          salvata = snapshot(l);
                                          CaricaListaDaFile(l, file);
                                          riletta = snapshot(l);
                                      },
                                      std::nullopt});
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(leggiFile(file),
              "CODICE_CLIENTE\tNUMERO_CARTELLA\tAUTOID\tTIPO\tNUMERO\tDATA\tIMPORTO\tCOGNOME\t"
              "NOME\tCF\tCF_AN\tCODCLI\tCOG_AN\tNOM_AN\tCITTA\tINDIRIZZO\tCAP\tPRVINCIA\r\n"
              "12\t1\t1\t1\t3\t05/03/2024\t100,00\tVerdi\tLuca\t\tVRDLCU70C10L219K\t0\tVerdi\t"
              "Luca\tMilano\tVia Roma 12\t20121\tMI\r\n"
              "12\t1\t2\t0\t3\t06/03/2024\t45,50\tVerdi\tLuca\t\tVRDLCU70C10L219K\t0\tVerdi\t"
              "Luca\tForl\xEC\tVia Roma 12\t20121\tMI\r\n");
    // Read back, every value has the same text (an empty text comes back as null).
    ASSERT_EQ(riletta.size(), salvata.size());
    for (const std::string& campo : salvata.fields)
        EXPECT_EQ(riletta.column(campo), salvata.column(campo)) << campo;
}

} // namespace
} // namespace ledrix::test
