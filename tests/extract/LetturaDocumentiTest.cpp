// The documents linked to the movements read one statement per document and read in blocks
// give the same working tables, row by row.
#include "demo/CreaDemo.h"
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

namespace ledrix::test {
namespace {

struct Tabelle {
    std::vector<std::pair<std::string, TableSnapshot>> tabelle;
    std::vector<ScriptedOperator::Call> chiamate;
};

Tabelle estrai(const std::filesystem::path& configIni, LetturaDocumenti lettura, TDateTime dal,
               TDateTime al) {
    ScriptedOperator op;
    TDataModule1 dm(configIni, op);
    dm.letturaDocumenti = lettura;
    dm.estrai(dal, al);
    Tabelle t;
    for (const TMemTable* tab : {&dm.tabelle.dxMemDataAnagr, &dm.tabelle.dxMemDataAnagrMancanti,
                                 &dm.tabelle.dxMemDataFatture, &dm.tabelle.dxMemDataFtPartAperte,
                                 &dm.tabelle.dxMemDataPagPartAperte, &dm.tabelle.dxMemDataDepositi,
                                 &dm.tabelle.dxMemDataPagamenti, &dm.tabelle.dxMemDataRicavi})
        t.tabelle.emplace_back(tab->name(), snapshot(*tab));
    t.chiamate = op.calls;
    return t;
}

void confronta(const Tabelle& perDocumento, const Tabelle& inBlocco) {
    ASSERT_EQ(perDocumento.tabelle.size(), inBlocco.tabelle.size());
    for (std::size_t i = 0; i < perDocumento.tabelle.size(); ++i) {
        const auto& [nome, a] = perDocumento.tabelle[i];
        const TableSnapshot& b = inBlocco.tabelle[i].second;
        ASSERT_EQ(a.fields, b.fields) << nome;
        ASSERT_EQ(a.size(), b.size()) << nome;
        for (int r = 0; r < a.size(); ++r)
            for (std::size_t f = 0; f < a.fields.size(); ++f)
                ASSERT_EQ(a.rows[r][f], b.rows[r][f])
                    << nome << " riga " << r << " campo " << a.fields[f] << ": "
                    << a.text(r, a.fields[f]) << " / " << b.text(r, b.fields[f]);
    }
    ASSERT_EQ(perDocumento.chiamate.size(), inBlocco.chiamate.size());
    for (std::size_t i = 0; i < perDocumento.chiamate.size(); ++i) {
        EXPECT_EQ(perDocumento.chiamate[i].kind, inBlocco.chiamate[i].kind);
        EXPECT_EQ(perDocumento.chiamate[i].text, inBlocco.chiamate[i].text);
    }
}

// A generated practice: thousands of documents over two years, partial and late payments,
// credit notes, receipts without a number, customers found through another patient's code.
TEST(LetturaDocumenti, PraticaGenerataStesseTabelleNeiDueModi) {
    TempDir dir;
    demo::ParametriDemo p;
    p.movimenti = 6000;
    p.mesi = 24;
    p.seme = 7;
    p.oggi = D(2026, 3, 11);
    const demo::DemoCreata d = demo::CreaDemo(dir.path() / "demo", p);

    for (const auto& [dal, al] :
         {std::pair{D(2025, 3, 1), D(2026, 2, 28)}, std::pair{D(2026, 2, 1), D(2026, 2, 10)}}) {
        const Tabelle a = estrai(d.configIni, LetturaDocumenti::PerDocumento, dal, al);
        const Tabelle b = estrai(d.configIni, LetturaDocumenti::InBlocco, dal, al);
        if (al == D(2026, 2, 28)) {
            EXPECT_GT(a.tabelle[2].second.size(), 200); // invoices
            EXPECT_GT(a.tabelle[3].second.size(), 20);  // open items
            EXPECT_GT(a.tabelle[4].second.size(), 5);   // their payments
            EXPECT_GT(a.tabelle[6].second.size(), 200); // receipts
        }
        confronta(a, b);
    }
}

// The comparison rules of the database, case by case.
TEST(LetturaDocumenti, RegoleDiConfrontoDelDatabase) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.paziente(11, "Rossi", "Anna", "RSSNNA05A41H501X");
    p.paziente(12, "Verdi", "Carlo", "VRDCRL70A01F205Y");
    const Colonne conTipo{{"TIPOPAG", "00"}, {"DESCRIZIONE", "Acconto"}};
    // 15: paid before the period by two payments stored with trailing blanks.
    p.movimento(10, 1, "15", D(2024, 3, 5), C(10010), {{"IMPORTO_TASSE", E(2)}});
    p.movimento(10, 0, "15  ", D(2024, 2, 20), C(4010), conTipo);
    p.movimento(10, 0, "15 ", D(2024, 2, 25), C(6200), conTipo);
    // 16: leading zeros and a null date do not count; the end date counts whole, at midnight
    // and with a time of day.
    p.movimento(10, 1, "16", D(2024, 3, 6), E(70));
    p.movimento(10, 0, "016", D(2024, 3, 7), E(10));
    p.movimento(10, 0, "16", D(2024, 3, 7), E(10), {{"DATA", Value{}}});
    p.movimento(10, 0, "16", TDateTime(D(2024, 3, 31).value() + 0.5), E(10));
    p.movimento(10, 0, "16", D(2024, 3, 31), E(10));
    // 17: three payments of one day stored out of key order, and a payment before the period;
    // amounts whose double sum is not exact.
    p.movimento(10, 1, "17", D(2024, 3, 8), E(100));
    p.movimento(10, 0, "17", D(2024, 3, 9), C(10), {{"AUTOID", std::int64_t{900}}});
    p.movimento(10, 0, "17", D(2024, 3, 9), C(20), {{"AUTOID", std::int64_t{800}}});
    p.movimento(10, 0, "17", D(2023, 1, 2), C(30), conTipo);
    p.movimento(10, 0, "17", D(2024, 3, 9), C(70), {{"AUTOID", std::int64_t{850}}});
    // 18: two payments of one day, the afternoon one stored first: the morning one comes
    // first in the open-items detail.
    p.movimento(10, 1, "18", D(2024, 3, 8), E(100));
    p.movimento(10, 0, "18", TDateTime(D(2024, 3, 9).value() + 15.0 / 24), C(10),
                {{"AUTOID", std::int64_t{700}}});
    p.movimento(10, 0, "18", TDateTime(D(2024, 3, 9).value() + 9.0 / 24), C(20),
                {{"AUTOID", std::int64_t{950}}});
    // 30: the daughter's invoice made out to the father (customer 10 through his fiscal
    // code), paid under his code; the daughter's own payment does not count.
    p.movimento(11, 1, "30", D(2024, 3, 10), E(80), {{"CF", "RSSMRA80A01H501U"}});
    p.movimento(10, 0, "30", D(2024, 3, 11), E(30), {{"NUMERO_CARTELLA", std::int64_t{1}}});
    p.movimento(11, 0, "30", D(2024, 3, 12), E(50));
    // 31: no customer linked by fiscal code: nothing matches a null code.
    p.movimento(12, 1, "31", D(2024, 3, 13), E(40), {{"CF", "XXXXXXXXXXXXXXXX"}});
    p.movimento(12, 0, "31", D(2024, 3, 14), E(40), {{"CF", "XXXXXXXXXXXXXXXX"}});
    // Receipts: of an invoice two years back, of a number held by two invoices (the first
    // in the database's order), of another patient file, and with an unknown number.
    p.movimento(12, 1, "7", D(2022, 5, 1), E(60), {{"COGNOME", "Verdi vecchio"}});
    p.movimento(12, 0, "7", D(2024, 3, 15), E(60));
    p.movimento(12, 1, "8", D(2021, 1, 1), E(60), {{"COGNOME", "Primo"}});
    p.movimento(12, 1, "8", D(2020, 1, 1), E(60),
                {{"COGNOME", "Secondo"}, {"AUTOID", std::int64_t{1}}});
    p.movimento(12, 0, "8", D(2024, 3, 16), E(60));
    p.movimento(12, 0, "7", D(2024, 3, 17), E(60), {{"NUMERO_CARTELLA", std::int64_t{2}}});
    p.movimento(12, 0, "99", D(2024, 3, 18), E(60));
    p.commit();

    Estrazione e(dir, {p.nome()},
                 "[Associazione Pagamenti]\n00=D00010\n[Pagamenti Cantorel]\nD00010=Contanti\n");
    const Tabelle a =
        estrai(e.configIni, LetturaDocumenti::PerDocumento, D(2024, 3, 1), D(2024, 3, 31));
    const Tabelle b =
        estrai(e.configIni, LetturaDocumenti::InBlocco, D(2024, 3, 1), D(2024, 3, 31));
    confronta(a, b);

    // The cases did what they are there for.
    const TableSnapshot& aperte = b.tabelle[3].second;
    EXPECT_EQ(aperte.column("numero"), (std::vector<std::string>{"16", "17", "18", "30", "31"}));
    EXPECT_EQ(aperte.value(rigaCon(aperte, "numero", "17"), "Saldo"), Value{C(9870)});
    const TableSnapshot& pagate = b.tabelle[4].second;
    std::vector<Value> importi;
    for (int r = 0; r < pagate.size(); ++r)
        importi.push_back(pagate.value(r, "Importo"));
    EXPECT_EQ(importi,
              (std::vector<Value>{C(30), C(10), C(20), C(70), C(20), C(10), E(30), E(10), E(10)}));
    const TableSnapshot& incassi = b.tabelle[6].second;
    EXPECT_EQ(incassi.text(rigaCon(incassi, "partita", "20220000007"), "Cognome"), "Verdi vecchio");
    EXPECT_EQ(incassi.text(rigaCon(incassi, "partita", "20210000008"), "Cognome"), "Primo");
}

} // namespace
} // namespace ledrix::test
