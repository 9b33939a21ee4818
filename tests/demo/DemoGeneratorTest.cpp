/*
 * Checks the demo data generator and its helpers: Italian fiscal codes and VAT check digits, the
 * seeded random source, the splitter that turns an SQL script into statements, and GeneraDemo
 * itself. GeneraDemo takes a ParametriDemo and a DemoSink. The Registro sink below records each
 * patient, movement and treatment it receives twice: as objects and as one text line per row. That
 * lets whole runs be compared as strings and their contents be counted. Every GeneraDemo test
 * builds its parameters through parametri, which fixes today at 11 March 2026, so dates and counts
 * repeat for a given seed.
 */
#include "demo/DemoGenerator.h"
#include "demo/CodiceFiscale.h"
#include "demo/DemoRandom.h"
#include "demo/SqlScript.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace ledrix;
using namespace ledrix::demo;

namespace {

TEST(CodiceFiscale, KnownCodes) {
    // Mario has only two consonants, M and R, so its first vowel A fills the third place; 80 is
    // the year's last two digits, A is the January letter and 01 the day.
    EXPECT_EQ(CalcolaCodiceFiscale("Rossi", "Mario", false, 1980, 1, 1, "H501"),
              "RSSMRA80A01H501U");
    // Four consonants in the first name: first, third and fourth; women's day plus 40.
    EXPECT_EQ(CalcolaCodiceFiscale("Bianchi", "Francesca", true, 1990, 7, 15, "F205").substr(0, 11),
              "BNCFNC90L55");
    // Short surnames are padded with X; accents and apostrophes are dropped; few
    // consonants are followed by the vowels.
    EXPECT_EQ(CalcolaCodiceFiscale("Fo", "Niccolò", false, 2001, 12, 31, "D704").substr(0, 6),
              "FOXNCL");
    // The apostrophe is dropped, so D'Amico gives consonants D, M, C; Ugo has the single consonant
    // G, followed by its vowels U and O.
    EXPECT_EQ(CalcolaCodiceFiscale("D'Amico", "Ugo", false, 1970, 2, 3, "A944").substr(0, 6),
              "DMCGUO");
    // Takes the first fifteen characters of a code and returns only the sixteenth, the check
    // character.
    EXPECT_EQ(CarattereControllo("PLCTRN90A01F205"), 'A');
}

TEST(CodiceFiscale, VatNumberCheckDigit) {
    // Under the usual VAT check rule, odd places 0+2+4+6+8 sum to 20 and the doubled even places
    // give 2+6+1+5+9=23. The total 43 leaves 7 to reach 50, which becomes the eleventh digit.
    EXPECT_EQ(PartitaIva("0123456789"), "01234567897");
    EXPECT_EQ(PartitaIva("0987654321").size(), 11u);
}

TEST(DemoRandom, SameSeedSameSequenceAndBoundsHold) {
    DemoRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const auto x = a.between(-3, 7);
        EXPECT_EQ(x, b.between(-3, 7));
        EXPECT_GE(x, -3);
        EXPECT_LE(x, 7);
        // a and c start from different seeds, so at least one of the 1000 draws must differ.
        const bool diversi = a.next() != c.next();
        differs = differs || diversi;
        // a draws one extra value at each step through next(), so b draws one too to stay on the
        // same position of the sequence.
        b.next();
    }
    EXPECT_TRUE(differs);
}

TEST(SqlScript, SplitsOutsideQuotesAndCommentsAndDropsIsqlCommands) {
    const auto s = statementiSql("SET SQL DIALECT 1;\n"
                                 "CREATE DATABASE 'x.fdb';\n"
                                 "-- a comment; with a semicolon\n"
                                 "CREATE TABLE T (A VARCHAR(5)); /* b; */\n"
                                 "INSERT INTO T VALUES ('a;b');\n"
                                 "COMMIT;\n"
                                 "-- only a comment\n");
    // The isql commands SET SQL DIALECT, CREATE DATABASE and COMMIT are dropped, and semicolons
    // inside comments and quotes do not split. A trailing piece holding only a comment yields no
    // statement, which leaves exactly two.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NE(s[0].find("CREATE TABLE T (A VARCHAR(5))"), std::string::npos);
    EXPECT_NE(s[1].find("INSERT INTO T VALUES ('a;b')"), std::string::npos);
}

// Keeps every generated row as text, in order.
class Registro : public DemoSink {
public:
    std::vector<Paziente> pazienti;
    std::vector<Movimento> movimenti;
    std::vector<Trattamento> trattamenti;
    // One line per row, prefixed P, M or T, with its fields joined by '|', so two runs are equal
    // exactly when these strings are.
    std::ostringstream testo;

    void paziente(const Paziente& p) override {
        pazienti.push_back(p);
        testo << "P|" << p.codice << '|' << p.cognome << '|' << p.nome << '|' << p.cf << '|'
              << p.cfAnagrafica << '|' << p.indirizzo << '|' << p.cap << '|' << p.natoA << '|'
              << p.email << '\n';
    }
    void movimento(const Movimento& m) override {
        movimenti.push_back(m);
        // A missing number prints as null and a present one in quotes, so an empty number and no
        // number stay distinct.
        testo << "M|" << m.codiceCliente << '|' << m.numeroCartella << '|' << m.autoid << '|'
              << m.tipo << '|' << (m.numero ? "'" + *m.numero + "'" : "null") << '|'
              << m.data.value() << '|' << m.importo.raw() << '|' << m.importoTasse.raw() << '|'
              << m.cf << '|' << m.cognome << '|' << m.piva << '|' << m.tipoPag << '\n';
    }
    void trattamento(const Trattamento& t) override {
        trattamenti.push_back(t);
        // A missing discounted price prints as -1.
        testo << "T|" << t.id << '|' << t.codiceCliente << '|' << t.dataFatto.value() << '|'
              << (t.prezzoSc ? t.prezzoSc->raw() : -1) << '|' << t.fatto << '|' << t.stato << '\n';
    }
};

// Only the movement count and seed vary; the other parameters keep their defaults.
ParametriDemo parametri(std::int64_t movimenti, std::uint64_t seme) {
    ParametriDemo p;
    p.movimenti = movimenti;
    p.seme = seme;
    p.oggi = TDateTime::fromDate(2026, 3, 11);
    return p;
}

TEST(GeneraDemo, SameSeedGivesTheSameRowsAnotherSeedOthers) {
    Registro a, b, c;
    GeneraDemo(parametri(600, 7), a);
    GeneraDemo(parametri(600, 7), b);
    GeneraDemo(parametri(600, 8), c);
    EXPECT_EQ(a.testo.str(), b.testo.str());
    EXPECT_NE(a.testo.str(), c.testo.str());
}

TEST(GeneraDemo, MakesExactlyTheMovementsAskedWithinTheThirteenMonthsBeforeToday) {
    for (std::int64_t n : {0, 1, 37, 600, 5000}) {
        Registro r;
        const RiepilogoDemo s = GeneraDemo(parametri(n, 3), r);
        EXPECT_EQ(static_cast<std::int64_t>(r.movimenti.size()), n);
        EXPECT_EQ(s.movimenti, n);
        // With today 11 March 2026, the thirteen months run from 11 February 2025 to the day
        // before today.
        EXPECT_EQ(DateToStr(s.primoGiorno), "11/02/2025");
        EXPECT_EQ(DateToStr(s.ultimoGiorno), "10/03/2026");
        std::set<std::tuple<int, int, int>> chiavi;
        for (const Movimento& m : r.movimenti) {
            EXPECT_GE(m.data, s.primoGiorno);
            EXPECT_LE(m.data, s.ultimoGiorno);
            // The triple of customer, folder number and autoid must be unique across the whole
            // run.
            EXPECT_TRUE(chiavi.insert({m.codiceCliente, m.numeroCartella, m.autoid}).second);
        }
    }
}

TEST(GeneraDemo, TheMonthBeforeTodayHoldsEveryKindOfMovementAndFault) {
    Registro r;
    GeneraDemo(parametri(600, 1), r);
    // February 2026 has 28 days, so this spans the whole month before today.
    const TDateTime dal = TDateTime::fromDate(2026, 2, 1), al = TDateTime::fromDate(2026, 2, 28);
    std::map<std::string, int> visti;
    std::map<std::int32_t, const Paziente*> perCodice;
    for (const Paziente& p : r.pazienti)
        perCodice[p.codice] = &p;
    std::set<Anomalia> anomalie;
    for (const Movimento& m : r.movimenti) {
        if (m.data < dal || m.data > al)
            continue;
        // A missing number and an empty one both count as unnumbered.
        const bool numerato = m.numero && !m.numero->empty();
        const bool positivo = m.importo >= Currency{};
        if (m.tipo == 1 && positivo)
            ++visti[m.importoTasse == Currency{} ? "fattura senza bollo" : "fattura con bollo"];
        if (m.tipo == 1 && !positivo)
            ++visti["nota di credito"];
        if (m.tipo == 12)
            ++visti[!positivo  ? "restituzione deposito"
                    : numerato ? "deposito numerato"
                               : "deposito senza numero"];
        if (m.tipo == 0)
            ++visti[numerato ? "incasso" : "incasso senza numero"];
        if (!m.piva.empty())
            ++visti["ente"];
        // at() throws if a movement names a code no patient has, so this also checks that each
        // movement points to a generated patient.
        const Paziente& p = *perCodice.at(m.codiceCliente);
        if (p.pagante)
            ++visti["intestata al genitore"];
        anomalie.insert(p.anomalia);
    }
    for (const char* k : {"fattura con bollo", "fattura senza bollo", "nota di credito",
                          "deposito numerato", "deposito senza numero", "restituzione deposito",
                          "incasso", "incasso senza numero", "ente", "intestata al genitore"})
        EXPECT_GT(visti[k], 0) << k;
    // One sound value plus six faults makes seven distinct values.
    EXPECT_EQ(anomalie.size(), 7u); // the six faults and the sound records
}

TEST(GeneraDemo, ReceiptsSettleInvoicesFullyOrPartly) {
    Registro r;
    GeneraDemo(parametri(2000, 5), r);
    // The key is customer code and document number; first sums the invoiced totals, second sums
    // the receipts.
    std::map<std::string, std::pair<Currency, Currency>> dovutoPagato; // by year/number
    for (const Movimento& m : r.movimenti) {
        if (!m.numero || m.numero->empty())
            continue;
        if (m.tipo == 1 && m.importo >= Currency{})
            dovutoPagato[std::to_string(m.codiceCliente) + "/" + *m.numero].first +=
                m.importo + m.importoTasse;
        if (m.tipo == 0)
            dovutoPagato[std::to_string(m.codiceCliente) + "/" + *m.numero].second +=
                m.importo + m.importoTasse;
    }
    int pagate = 0, parziali = 0, aperte = 0;
    for (const auto& [k, v] : dovutoPagato) {
        // Receipts whose number matches no positive invoice leave nothing due, so they are
        // skipped.
        if (v.first == Currency{})
            continue;
        EXPECT_LE(v.second, v.first) << k;
        if (v.second == v.first)
            ++pagate;
        else if (v.second > Currency{})
            ++parziali;
        else
            ++aperte;
    }
    EXPECT_GT(pagate, parziali);
    EXPECT_GT(parziali, 0);
    EXPECT_GT(aperte, 0);
}

TEST(GeneraDemo, TenYearsSpreadTheMovementsOverEveryYear) {
    ParametriDemo p = parametri(20000, 9);
    p.mesi = 120;
    p.pazienti = 1000;
    Registro r;
    const RiepilogoDemo s = GeneraDemo(p, r);
    EXPECT_EQ(s.pazienti, 1000);
    std::map<int, int> perAnno;
    for (const Movimento& m : r.movimenti)
        ++perAnno[m.data.year()];
    // 2016 (from 11 March) to 2026 (to 10 March): every full year holds about a tenth.
    for (int y = 2017; y <= 2025; ++y) {
        // 20000 movements over ten years is about 2000 a year; the bounds allow 15% either way.
        EXPECT_GT(perAnno[y], 1700) << y;
        EXPECT_LT(perAnno[y], 2300) << y;
    }
}

} // namespace
