/*
 * Builds a reproducible demo practice: first the patients, then, day by day, invoices, deposits,
 * receipts, payments, credit notes and treatments, each handed to a DemoSink as soon as it is
 * made. Generatore owns the single DemoRandom stream, so the order of every draw is part of the
 * output, and the same parameters give the same rows. Follow-up movements wait in pendenti_ under
 * the day number they fall on, and giornata emits them when it reaches that day. In the month
 * before oggi the twelve scenarios are queued, and emetti refuses every movement once the
 * requested count is reached.
 */
#include "demo/DemoGenerator.h"

#include "demo/CodiceFiscale.h"
#include "demo/DemoRandom.h"
#include "demo/NomiItaliani.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <vector>

namespace ledrix::demo {

namespace {

// Indexed in step with kPesiPagamento; codice is what tipoPag receives, and "03" is the type that
// invoices to the paying body always use.
constexpr TipoPagamentoDemo kTipiPagamento[] = {
    {"00", "D00010", "Contanti"},
    {"01", "D00020", "Bancomat"},
    {"02", "D00030", "Carta di credito"},
    // An account followed by a COIN code, as the accounting system allows.
    {"03", "B000100001 CA112905", "Bonifico bancario"},
    {"04", "D00040", "Assegno"},
};
// Percentages that add up to 100, matching the draw of 0..99 in tipoPagamento.
constexpr int kPesiPagamento[] = {35, 30, 20, 10, 5};

// Whole euros only; every price, deposit and receipt amount goes through here.
Currency euro(std::int64_t e) {
    return Currency::fromInt(e);
}
// Since fromRaw(20000) is 2.00, one raw unit is a ten-thousandth of a euro; fattura relies on this
// when it divides raw amounts by 20000 and 30000.
const Currency kBollo = Currency::fromRaw(20000);        // 2.00
const Currency kSogliaBollo = Currency::fromRaw(774700); // 77.47

// TDateTime holds a day count, so a whole number is a date at midnight; pendenti_ and run work
// with these numbers.
TDateTime giorno(std::int64_t n) {
    return TDateTime(static_cast<double>(n));
}
// Truncates any time of day, so every moment of one day maps to the same key.
std::int64_t numeroGiorno(TDateTime d) {
    return static_cast<std::int64_t>(d.value());
}

// Counts months from year zero, shifts, then splits the count back; the day is clamped to the
// target month, so the 31st moved one month back into February becomes its last day.
TDateTime meseSpostato(TDateTime d, int mesi) {
    const auto ymd = d.decodeDate();
    int totale = ymd.year * 12 + (ymd.month - 1) + mesi;
    const int y = totale / 12, m = totale % 12 + 1;
    return TDateTime::fromDate(y, m, std::min(ymd.day, TDateTime::daysInMonth(y, m)));
}

// Leading zeros are allowed, so the result always has exactly n characters.
std::string cifre(DemoRandom& rnd, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('0' + rnd.between(0, 9));
    return s;
}

// Letters only, in lower case, for e-mail addresses.
std::string perEmail(std::string_view s) {
    std::string out;
    for (char c : Utf8Lower(s))
        if (c >= 'a' && c <= 'z')
            out += c;
    return out;
}

// "ROMA" -> "Roma": a birthplace typed in another case finds no municipality.
std::string capitalizzato(std::string_view s) {
    // Utf8Next moves pos past the first code point, so only that one character is upper-cased,
    // even when it is accented.
    const std::string lower = Utf8Lower(s);
    std::size_t pos = 0;
    Utf8Next(lower, pos);
    return Utf8Upper(lower.substr(0, pos)) + lower.substr(pos);
}

// How an invoice is settled: Intero the same day, Parziale half now and maybe the rest later,
// Differito all later, Mai never.
enum class Pagamento { Intero, Parziale, Differito, Mai };

// run pushes these by casting 0..kScenari-1, so the order here is the order of the month's
// scenarios, and the first six match kAnomalieForzate index by index.
enum class Scenario {
    FatturaConBollo,
    FatturaSenzaBollo,
    FatturaParziale,
    FatturaNonPagata,
    DepositoNumerato,
    FatturaIndirizzoMancante,
    DepositoSenzaNumero,
    IncassoSenzaNumero,
    NotaDiCredito,
    FatturaEnte,
    RestituzioneDeposito,
    FatturaFiglio,
};
// Must equal the number of Scenario enumerators, or run queues too few scenarios or casts past the
// last one.
constexpr int kScenari = 12;
// The patients that carry one fault each, in scenario order.
constexpr std::array kAnomalieForzate = {
    Anomalia::CfAnagraficaMancante,
    Anomalia::CfMovimentoMancante,
    Anomalia::CfErrato,
    Anomalia::CfAssente,
    Anomalia::NomeMaiuscolo,
    Anomalia::IndirizzoMancante,
};

// A movement that is due later, copied out of the document it follows; importo is negative for
// credit notes and returned deposits, and numero stays empty for a return, which gets its own
// number when emitted.
struct Pendente {
    enum class Tipo { Saldo, NotaCredito, Restituzione } tipo;
    std::size_t paziente;
    std::string numero;
    Currency importo, bollo;
    std::string tipoPag;
    TDateTime dataDocumento;
    bool ente = false;
    bool acconto = false; // a first part of the invoice's amount
};

// Used once per GeneraDemo call: all counters and the queue start empty and are never reset.
class Generatore {
public:
    // par_ is kept by reference, so the parameters must outlive run.
    Generatore(const ParametriDemo& par, DemoSink& sink) : par_(par), sink_(sink), rnd_(par.seme) {}

    RiepilogoDemo run();

private:
    void creaPazienti(std::int64_t n);
    Paziente nuovoPaziente(std::int32_t codice, Anomalia forzata, bool adulto);

    void giornata(TDateTime d, std::int64_t quota, bool forzaScenari);
    void episodioCasuale(TDateTime d);
    void scenario(Scenario s, TDateTime d);
    void fattura(TDateTime d, std::size_t pi, Pagamento pag, bool ente, int prestazione = -1,
                 bool notaSubito = false);
    void deposito(TDateTime d, std::size_t pi, bool numerato, bool restituzione);
    void incassoSenzaNumero(TDateTime d, std::size_t pi);
    void pendente(TDateTime d, const Pendente& p);

    bool emetti(Movimento m);
    void intesta(Movimento& m, std::size_t pi, bool ente) const;
    std::string tipoPagamento();
    std::size_t pazienteCasuale();
    // Counters per calendar year, starting from 1; credit notes draw from the invoice counter,
    // returned deposits from the deposit counter.
    std::string numeroFattura(TDateTime d) { return std::to_string(++fatture_[d.year()]); }
    std::string numeroDeposito(TDateTime d) { return std::to_string(++depositi_[d.year()]); }
    // movimenti counts only emitted CONTAB rows; treatments do not count toward the cap.
    bool pieno() const { return riepilogo_.movimenti >= par_.movimenti; }

    const ParametriDemo& par_;
    DemoSink& sink_;
    DemoRandom rnd_;
    std::vector<Paziente> pazienti_;
    // Parallel to pazienti_: the folder number of each patient, 2 for about 6% of them.
    std::vector<std::int16_t> cartella_;
    // Drawn once in run before the patients; about 65% of patients live there.
    std::string cittaStudio_;
    // Keyed by day number; entries of one day come out in the order they were added, since a
    // multimap inserts after equal keys.
    std::multimap<std::int64_t, Pendente> pendenti_;
    std::map<int, int> fatture_, depositi_;
    std::int32_t autoid_ = 0, idTrattamento_ = 0;
    std::deque<Scenario> scenari_;
    RiepilogoDemo riepilogo_;
};

// The patients with a forced fault appear only in their scenarios (when there are enough
// others), so that the conflict list stays a short one.
std::size_t Generatore::pazienteCasuale() {
    const auto n = static_cast<std::int64_t>(pazienti_.size());
    const auto forzati = static_cast<std::int64_t>(kAnomalieForzate.size());
    const std::int64_t primo = n > 3 * forzati ? forzati : 0;
    return static_cast<std::size_t>(rnd_.between(primo, n - 1));
}

// Walks the cumulative weights: a draw of 70 passes 35 and 30, leaving 5, which is below 20 and
// picks "02". The final return is reached only if the weights add up to less than 100.
std::string Generatore::tipoPagamento() {
    int r = static_cast<int>(rnd_.between(0, 99));
    for (std::size_t i = 0; i < std::size(kPesiPagamento); ++i) {
        if (r < kPesiPagamento[i])
            return kTipiPagamento[i].codice;
        r -= kPesiPagamento[i];
    }
    return kTipiPagamento[0].codice;
}

// The order of the draws below fixes the data produced by a seed; inserting a draw changes every
// later patient and movement.
Paziente Generatore::nuovoPaziente(std::int32_t codice, Anomalia forzata, bool adulto) {
    Paziente p;
    p.codice = codice;
    // About 52% women; the sex also chooses the list of first names and goes into the fiscal code.
    const bool femmina = rnd_.chance(520);
    p.sesso = femmina ? "F" : "M";
    p.cognome = std::string(rnd_.pick(cognomi()));
    p.nome = std::string(rnd_.pick(femmina ? nomiFemminili() : nomiMaschili()));
    const int annoOggi = par_.oggi.year();
    // Age is drawn as years back from oggi's year: 18..88 for adults and 4..17 for minors, whose
    // surname creaPazienti later replaces.
    const int anno = adulto ? annoOggi - static_cast<int>(rnd_.between(18, 88))
                            : annoOggi - static_cast<int>(rnd_.between(4, 17));
    const int mese = static_cast<int>(rnd_.between(1, 12));
    // The day is drawn within that month's real length, so 29 February occurs only in leap years.
    const int gg = static_cast<int>(rnd_.between(1, TDateTime::daysInMonth(anno, mese)));
    p.nascita = TDateTime::fromDate(anno, mese, gg);
    const Comune& nascita = rnd_.pick(comuni());
    const int variante = static_cast<int>(rnd_.between(0, 99));
    // 3% of birthplaces are empty and 4% are in mixed case; the fiscal code still uses the place
    // actually drawn.
    p.natoA = variante < 3   ? ""
              : variante < 7 ? capitalizzato(nascita.nome)
                             : std::string(nascita.nome);
    p.cf =
        CalcolaCodiceFiscale(p.cognome, p.nome, femmina, anno, mese, gg, nascita.codiceCatastale);

    const Comune* residenza = &rnd_.pick(comuni());
    // The loop keeps the last municipality whose name matches; cittaStudio_ comes from the same
    // list, so a match always exists.
    if (rnd_.chance(650)) {
        for (const Comune& c : comuni())
            if (c.nome == cittaStudio_)
                residenza = &c;
    }
    p.indirizzo = std::string(rnd_.pick(vie())) + ", " + std::to_string(rnd_.between(1, 180));
    p.cap = std::string(residenza->cap);
    p.citta = std::string(residenza->nome);
    p.provincia = std::string(residenza->provincia);
    // Landline 60%, mobile 90%, fax 4%, e-mail 55%; the rest stay empty, which the sink stores as
    // null.
    if (rnd_.chance(600))
        p.telefono = "0" + cifre(rnd_, 2) + " " + cifre(rnd_, 7);
    if (rnd_.chance(900))
        p.telcell = "3" + cifre(rnd_, 2) + " " + cifre(rnd_, 7);
    if (rnd_.chance(40))
        p.fax = "0" + cifre(rnd_, 2) + " " + cifre(rnd_, 7);
    if (rnd_.chance(550)) {
        static constexpr std::array domini = {"gmail.com", "libero.it",  "alice.it",
                                              "yahoo.it",  "tiscali.it", "virgilio.it"};
        // Built from the letters of name and surname alone, for example "niccol.deluca" for
        // Niccolò De Luca.
        p.email = perEmail(p.nome) + "." + perEmail(p.cognome) + "@" +
                  domini[static_cast<std::size_t>(rnd_.between(0, domini.size() - 1))];
    }

    p.anomalia = forzata;
    // Random faults go only to adults without a forced fault: out of 1000, 12, 12, 8, 6 and 6 for
    // the fiscal-code and name faults, 25 for a missing address, the rest none.
    if (forzata == Anomalia::Nessuna && adulto) {
        const int r = static_cast<int>(rnd_.between(0, 999));
        p.anomalia = r < 12   ? Anomalia::CfAnagraficaMancante
                     : r < 24 ? Anomalia::CfMovimentoMancante
                     : r < 32 ? Anomalia::CfErrato
                     : r < 38 ? Anomalia::CfAssente
                     : r < 44 ? Anomalia::NomeMaiuscolo
                     : r < 69 ? Anomalia::IndirizzoMancante
                              : Anomalia::Nessuna;
    }
    // cfAnagrafica starts as the real code and is blanked for the two faults where the master
    // record lacks it; cf itself stays, because intesta puts it on movements.
    p.cfAnagrafica = p.cf;
    if (p.anomalia == Anomalia::CfAnagraficaMancante || p.anomalia == Anomalia::CfAssente)
        p.cfAnagrafica.clear();
    // Only street and postal code go; town and province stay.
    if (p.anomalia == Anomalia::IndirizzoMancante) {
        p.indirizzo.clear();
        p.cap.clear();
    }
    return p;
}

// Codes run 1..n in vector order, which intesta relies on when it turns a payer code into an index
// with pagante - 1.
void Generatore::creaPazienti(std::int64_t n) {
    pazienti_.reserve(static_cast<std::size_t>(n));
    std::vector<std::size_t> genitori; // adults without faults: payers for minors
    for (std::int64_t i = 0; i < n; ++i) {
        const auto codice = static_cast<std::int32_t>(i + 1);
        const bool forzato = i < static_cast<std::int64_t>(kAnomalieForzate.size());
        // Minors are about 18% of the later patients, and only once a fault-free adult exists to
        // pay for them; the forced-fault patients are always adults.
        const bool minore = !forzato && !genitori.empty() && rnd_.chance(180);
        Paziente p =
            nuovoPaziente(codice, forzato ? kAnomalieForzate[i] : Anomalia::Nessuna, !minore);
        if (minore) {
            // A minor takes a fault-free adult's surname and address, and that adult becomes the
            // payer of the minor's documents.
            const Paziente& g = pazienti_[genitori[static_cast<std::size_t>(
                rnd_.between(0, static_cast<std::int64_t>(genitori.size()) - 1))]];
            p.cognome = g.cognome;
            p.pagante = g.codice;
            p.cfQuintor = g.cf;
            p.indirizzo = g.indirizzo;
            p.cap = g.cap;
            p.citta = g.citta;
            p.provincia = g.provincia;
            const auto ymd = p.nascita.decodeDate();
            // The code is recomputed for the new surname; the four characters at offset 11 of a
            // fiscal code are the birthplace code, reused from the code computed before.
            p.cf = p.cfAnagrafica =
                CalcolaCodiceFiscale(p.cognome, p.nome, p.sesso == "F", ymd.year, ymd.month,
                                     ymd.day, p.cf.substr(11, 4));
        } else if (p.anomalia == Anomalia::Nessuna) {
            // Only fault-free adults can become payers, so a minor's documents never carry a
            // forced fault.
            genitori.push_back(pazienti_.size());
        }
        cartella_.push_back(rnd_.chance(60) ? 2 : 1);
        // Each patient reaches the sink before later patients are drawn; the folder number is
        // drawn first.
        sink_.paziente(p);
        pazienti_.push_back(std::move(p));
    }
    riepilogo_.pazienti = n;
}

// The person a document is made out to: the patient, the parent who pays for a minor, or
// the paying body.
void Generatore::intesta(Movimento& m, std::size_t pi, bool ente) const {
    const Paziente& paziente = pazienti_[pi];
    m.codiceCliente = paziente.codice;
    m.numeroCartella = cartella_[pi];
    if (ente) {
        const EnteDemo e = enteDemo();
        m.piva = e.piva;
        m.cognome = e.nome;
        m.indirizzo = "Via Larga, 12";
        m.cap = "20122";
        m.citta = "MILANO";
        m.provincia = "MI";
        m.convenzionato = "DENTALIA";
        return;
    }
    const Paziente& p =
        paziente.pagante ? pazienti_[static_cast<std::size_t>(paziente.pagante - 1)] : paziente;
    switch (p.anomalia) {
    case Anomalia::CfMovimentoMancante:
    case Anomalia::CfAssente:
    case Anomalia::NomeMaiuscolo:
        break;
    case Anomalia::CfErrato:
        m.cf = p.cf;
        // The last character of a fiscal code is a capital letter; it moves to the next letter, Z
        // wrapping to A, for example X becomes Y.
        m.cf[15] = static_cast<char>('A' + (m.cf[15] - 'A' + 1) % 26);
        break;
    default:
        m.cf = p.cf;
    }
    // The master record keeps the surname in normal case; only the movement gets capitals.
    m.cognome = p.anomalia == Anomalia::NomeMaiuscolo ? Utf8Upper(p.cognome) : p.cognome;
    m.nome = p.nome;
    m.indirizzo = p.indirizzo;
    m.cap = p.cap;
    m.citta = p.citta;
    m.provincia = p.provincia;
    m.sesso = p.sesso;
    m.dataDiNascita = p.nascita;
    m.natoA = p.natoA;
}

// Numbers autoid only for rows that are emitted, so autoid has no gaps; a false return tells
// callers to skip follow-ups.
bool Generatore::emetti(Movimento m) {
    if (pieno())
        return false;
    m.autoid = ++autoid_;
    sink_.movimento(m);
    ++riepilogo_.movimenti;
    return true;
}

void Generatore::fattura(TDateTime d, std::size_t pi, Pagamento pag, bool ente, int prestazione,
                         bool notaSubito) {
    // After this check nothing counts toward the cap before emetti, so treatments are never
    // written without their invoice.
    if (pieno())
        return;
    const auto elenco = prestazioni();
    // With a given service, one line; otherwise 60% one, then 75% of the rest two, else three.
    const int quante = prestazione >= 0 ? 1 : rnd_.chance(600) ? 1 : rnd_.chance(750) ? 2 : 3;
    Currency totale;
    for (int i = 0; i < quante; ++i) {
        const Prestazione& pr =
            prestazione >= 0 ? elenco[static_cast<std::size_t>(prestazione)] : rnd_.pick(elenco);
        // Random prices are 90..110% of the list price, rounded down to a multiple of 5, at least
        // 5: 120 at 97% gives 11640 / 500 = 23, times 5 is 115.
        const std::int64_t prezzo =
            prestazione >= 0
                ? pr.prezzo
                : std::max<std::int64_t>(5, pr.prezzo * rnd_.between(90, 110) / 500 * 5);
        Trattamento t;
        t.id = ++idTrattamento_;
        t.codiceCliente = pazienti_[pi].codice;
        t.dataFatto = d;
        // 2.5% of done treatments carry no price, but their price still counts in the invoice
        // total.
        if (!rnd_.chance(25))
            t.prezzoSc = euro(prezzo);
        t.fatto = "1";
        sink_.trattamento(t);
        ++riepilogo_.trattamenti;
        totale += euro(prezzo);
    }
    // Treatments planned for later, and one cancelled now and then: no revenue.
    if (rnd_.chance(80) || rnd_.chance(30)) {
        const Prestazione& pr = rnd_.pick(elenco);
        Trattamento t;
        t.id = ++idTrattamento_;
        t.codiceCliente = pazienti_[pi].codice;
        t.dataFatto = d;
        t.prezzoSc = euro(pr.prezzo);
        const bool annullato = rnd_.chance(300);
        t.fatto = annullato ? "1" : "0";
        t.stato = annullato ? 1 : 0;
        sink_.trattamento(t);
        ++riepilogo_.trattamenti;
    }

    Movimento f;
    intesta(f, pi, ente);
    f.tipo = 1;
    f.numero = numeroFattura(d);
    f.data = d;
    f.dataScad = d;
    f.importo = totale;
    // Stamp duty only strictly above 77.47; since totals are whole multiples of 5 euros, the
    // threshold itself never occurs.
    f.importoTasse = totale > kSogliaBollo ? kBollo : Currency{};
    f.tipoPag = ente ? "03" : tipoPagamento();
    f.descrizione = "Prestazioni odontoiatriche";
    if (!emetti(f))
        return;

    // Carries the full amount and the stamp duty, so a balance paid later includes the duty.
    Pendente saldo{Pendente::Tipo::Saldo, pi,        *f.numero, f.importo,
                   f.importoTasse,        f.tipoPag, f.data,    ente};
    switch (pag) {
    case Pagamento::Intero:
        pendente(d, saldo);
        break;
    case Pagamento::Parziale: {
        // Half now, the rest (with the stamp duty) later or never.
        const Currency acconto = Currency::fromInt(f.importo.raw() / 20000);
        Pendente primo = saldo;
        primo.importo = acconto;
        primo.bollo = Currency{};
        // Without stamp duty and on the invoice's own day, this payment is described as a deposit
        // by pendente.
        primo.acconto = true;
        pendente(d, primo);
        // 70% of partial invoices get the rest, with the duty, 15..60 days later; the others stay
        // partly unpaid.
        if (rnd_.chance(700)) {
            saldo.importo = f.importo - acconto;
            pendenti_.emplace(numeroGiorno(d) + rnd_.between(15, 60), saldo);
        }
        break;
    }
    case Pagamento::Differito:
        // The whole amount 7..45 days later; the key may lie past the last generated day, and then
        // the payment never comes.
        pendenti_.emplace(numeroGiorno(d) + rnd_.between(7, 45), saldo);
        break;
    case Pagamento::Mai:
        break;
    }
    // A credit note follows 3% of invoices at random, whatever their payment, and always in the
    // NotaDiCredito scenario.
    if (notaSubito || rnd_.chance(30)) {
        Pendente nota = saldo;
        nota.tipo = Pendente::Tipo::NotaCredito;
        // A third of the total in euros, rounded down to a multiple of 5, at least 5, negated: 750
        // gives 250, 50 gives 16 and then 15.
        nota.importo =
            -Currency::fromInt(std::max<std::int64_t>(5, f.importo.raw() / 30000 / 5 * 5));
        if (notaSubito)
            pendente(d, nota);
        else
            pendenti_.emplace(numeroGiorno(d) + rnd_.between(3, 30), nota);
    }
}

void Generatore::deposito(TDateTime d, std::size_t pi, bool numerato, bool restituzione) {
    Movimento m;
    intesta(m, pi, false);
    // Type 12 is a deposit, from 100 to 1500 euros in steps of 50.
    m.tipo = 12;
    m.data = d;
    m.importo = euro(rnd_.between(2, 30) * 50);
    if (numerato)
        m.numero = numeroDeposito(d);
    else if (rnd_.chance(500))
        m.numero = "";
    // 5% of deposits have no payment type.
    m.tipoPag = rnd_.chance(50) ? "" : tipoPagamento();
    m.descrizione = "Acconto piano di cura";
    if (!emetti(m))
        return;
    // 5% of deposits are returned 10..60 days later; the return carries the negated amount and the
    // deposit's payment type.
    if (restituzione || rnd_.chance(50)) {
        Pendente r{Pendente::Tipo::Restituzione, pi, "", -m.importo, {}, m.tipoPag, d};
        if (restituzione)
            pendente(d, r);
        else
            pendenti_.emplace(numeroGiorno(d) + rnd_.between(10, 60), r);
    }
}

void Generatore::incassoSenzaNumero(TDateTime d, std::size_t pi) {
    Movimento m;
    intesta(m, pi, false);
    // Type 0, like a payment against an invoice, but with no invoice number behind it; 50 to 300
    // euros.
    m.tipo = 0;
    m.data = d;
    if (rnd_.chance(500))
        m.numero = "";
    m.importo = euro(rnd_.between(1, 6) * 50);
    m.tipoPag = tipoPagamento();
    m.descrizione = "Acconto";
    emetti(m);
}

// A movement that follows an earlier one: payment, credit note or returned deposit.
void Generatore::pendente(TDateTime d, const Pendente& p) {
    Movimento m;
    intesta(m, p.paziente, p.ente);
    m.data = d;
    m.tipoPag = p.tipoPag;
    switch (p.tipo) {
    case Pendente::Tipo::Saldo:
        m.tipo = 0;
        m.numero = p.numero;
        m.importo = p.importo;
        m.importoTasse = p.bollo;
        m.dataScad = p.dataDocumento;
        // A payment without stamp duty on the invoice's own day is described as a deposit on that
        // invoice; every other payment as its balance.
        m.descrizione = (p.bollo == Currency{} && d == p.dataDocumento ? "Acconto fattura n. "
                                                                       : "Saldo fattura n. ") +
                        p.numero;
        break;
    case Pendente::Tipo::NotaCredito:
        m.tipo = 1;
        // The number is taken now, from the year of the credit note's own date.
        m.numero = numeroFattura(d);
        m.importo = p.importo;
        m.dataScad = d;
        m.descrizione = "Nota di credito su fattura n. " + p.numero;
        break;
    case Pendente::Tipo::Restituzione:
        m.tipo = 12;
        m.numero = numeroDeposito(d);
        m.importo = p.importo;
        m.descrizione = "Restituzione acconto";
        break;
    }
    emetti(m);
}

void Generatore::episodioCasuale(TDateTime d) {
    const std::size_t pi = pazienteCasuale();
    const int r = static_cast<int>(rnd_.between(0, 99));
    // 80% invoices (4% of them to the body), 16% deposits (85% numbered), 4% receipts without
    // number.
    if (r < 80) {
        const int p = static_cast<int>(rnd_.between(0, 99));
        // Payment split: 64% at once, 15% partial, 14% deferred, 7% never.
        const Pagamento pag = p < 64   ? Pagamento::Intero
                              : p < 79 ? Pagamento::Parziale
                              : p < 93 ? Pagamento::Differito
                                       : Pagamento::Mai;
        fattura(d, pi, pag, rnd_.chance(40));
    } else if (r < 96) {
        deposito(d, pi, rnd_.chance(850), false);
    } else {
        incassoSenzaNumero(d, pi);
    }
}

void Generatore::scenario(Scenario s, TDateTime d) {
    const std::size_t forzati = std::min(pazienti_.size(), kAnomalieForzate.size());
    // Scenario i uses patient i, whose forced fault is kAnomalieForzate[i]; with fewer patients
    // than forced faults a random one stands in.
    auto conAnomalia = [&](std::size_t i) { return i < forzati ? i : pazienteCasuale(); };
    switch (s) {
    case Scenario::FatturaConBollo:
        // The service arguments are indices into prestazioni(); reordering that list changes which
        // service and price each scenario gets.
        fattura(d, conAnomalia(0), Pagamento::Intero, false, 7); // a crown, well over 77.47
        break;
    case Scenario::FatturaSenzaBollo:
        fattura(d, conAnomalia(1), Pagamento::Intero, false, 0); // a visit, under 77.47
        break;
    case Scenario::FatturaParziale:
        fattura(d, conAnomalia(2), Pagamento::Parziale, false, 3);
        break;
    case Scenario::FatturaNonPagata:
        fattura(d, conAnomalia(3), Pagamento::Mai, false, 2);
        break;
    case Scenario::DepositoNumerato:
        deposito(d, conAnomalia(4), true, false);
        break;
    case Scenario::FatturaIndirizzoMancante:
        // The service at index 1 is priced above 77.47, so this invoice also carries stamp duty.
        fattura(d, conAnomalia(5), Pagamento::Intero, false, 1);
        break;
    case Scenario::DepositoSenzaNumero:
        deposito(d, pazienteCasuale(), false, false);
        break;
    case Scenario::IncassoSenzaNumero:
        incassoSenzaNumero(d, pazienteCasuale());
        break;
    case Scenario::NotaDiCredito:
        fattura(d, pazienteCasuale(), Pagamento::Intero, false, 8, true);
        break;
    case Scenario::FatturaEnte:
        fattura(d, pazienteCasuale(), Pagamento::Intero, true, 4);
        break;
    case Scenario::RestituzioneDeposito:
        deposito(d, pazienteCasuale(), true, true);
        break;
    case Scenario::FatturaFiglio: {
        // Takes the first minor by index; the treatment goes under the minor's code while intesta
        // makes the invoice out to the parent.
        for (std::size_t i = 0; i < pazienti_.size(); ++i)
            if (pazienti_[i].pagante) {
                fattura(d, i, Pagamento::Intero, false, 10);
                return;
            }
        fattura(d, pazienteCasuale(), Pagamento::Intero, false, 10);
        break;
    }
    }
}

// Copies the day's follow-ups out and erases them before emitting, so they are emitted even on
// days of weight 0 or past the quota, though never past the cap.
void Generatore::giornata(TDateTime d, std::int64_t quota, bool forzaScenari) {
    const auto [da, a] = pendenti_.equal_range(numeroGiorno(d));
    std::vector<Pendente> oggi;
    for (auto it = da; it != a; ++it)
        oggi.push_back(it->second);
    pendenti_.erase(da, a);
    for (const Pendente& p : oggi)
        pendente(d, p);
    // Runs until the day's cumulative quota is met; on the day that forces scenarios it goes on
    // until the queue is empty, even beyond the quota. Queued scenarios always come before random
    // episodes.
    while (!pieno() && (riepilogo_.movimenti < quota || (forzaScenari && !scenari_.empty()))) {
        if (!scenari_.empty()) {
            const Scenario s = scenari_.front();
            scenari_.pop_front();
            scenario(s, d);
        } else {
            episodioCasuale(d);
        }
    }
}

// Days of work: none on Sundays and on a few holidays, half a day on Saturdays.
int peso(TDateTime d) {
    const auto ymd = d.decodeDate();
    if ((ymd.month == 1 && ymd.day == 1) || (ymd.month == 8 && ymd.day == 15) ||
        (ymd.month == 12 && (ymd.day == 25 || ymd.day == 26)))
        return 0;
    const int dow = d.dayOfWeek();
    // dayOfWeek gives 1 for Sunday and 7 for Saturday; a full day weighs 2.
    return dow == 1 ? 0 : dow == 7 ? 1 : 2;
}

RiepilogoDemo Generatore::run() {
    cittaStudio_ = std::string(rnd_.pick(comuni()).nome);
    // By default one patient per ten movements, at least 20: 600 movements give 60 patients.
    const std::int64_t nPazienti =
        par_.pazienti > 0 ? par_.pazienti : std::max<std::int64_t>(20, par_.movimenti / 10);
    creaPazienti(nPazienti);

    const TDateTime oggi = par_.oggi.datePart();
    const std::int64_t primo = numeroGiorno(meseSpostato(oggi, -par_.mesi));
    // The period ends the day before oggi; with mesi of 0 or less it is empty and the loop below
    // never runs.
    const std::int64_t ultimo = numeroGiorno(oggi) - 1;
    riepilogo_.primoGiorno = giorno(primo);
    riepilogo_.ultimoGiorno = giorno(ultimo);

    // The month before the current one holds every scenario (the default period).
    const auto ymd = oggi.decodeDate();
    const int annoPrec = ymd.month == 1 ? ymd.year - 1 : ymd.year;
    const int mesePrec = ymd.month == 1 ? 12 : ymd.month - 1;
    const std::int64_t inizioPrec = numeroGiorno(TDateTime::fromDate(annoPrec, mesePrec, 1));
    const std::int64_t finePrec = numeroGiorno(
        TDateTime::fromDate(annoPrec, mesePrec, TDateTime::daysInMonth(annoPrec, mesePrec)));

    std::int64_t pesoTotale = 0;
    for (std::int64_t n = primo; n <= ultimo; ++n)
        pesoTotale += peso(giorno(n));
    const bool senzaPesi = pesoTotale == 0;
    // If every day weighs 0, each day counts 1 instead, so the division below never has a zero
    // divisor.
    if (senzaPesi)
        pesoTotale = std::max<std::int64_t>(1, ultimo - primo + 1);

    std::int64_t pesoFinora = 0;
    for (std::int64_t n = primo; n <= ultimo && !pieno(); ++n) {
        const TDateTime d = giorno(n);
        pesoFinora += senzaPesi ? 1 : peso(d);
        // The scenarios are queued once, on the first day of that month inside the period, and
        // only if that day is still in the month.
        if (n == std::max(primo, inizioPrec) && n <= finePrec)
            for (int s = 0; s < kScenari; ++s)
                scenari_.push_back(static_cast<Scenario>(s));
        const bool nelMesePrec = n >= inizioPrec && n <= finePrec;
        // Scenarios still left on a day outside the month are dropped.
        if (!nelMesePrec)
            scenari_.clear();
        const std::int64_t quota =
            n == ultimo ? par_.movimenti : par_.movimenti * pesoFinora / pesoTotale;
        // The last day of that month, or yesterday if earlier, forces the remaining scenarios.
        giornata(d, quota, nelMesePrec && n == std::min(finePrec, ultimo));
    }
    return riepilogo_;
}

} // namespace

// intesta copies the VAT number and name of this body onto every movement made out to it.
EnteDemo enteDemo() {
    return {PartitaIva("0987654321"), "FONDO SANITARIO DENTALIA", "90000001"};
}

// Returns the static table itself, so the pointer stays valid for the whole program; count
// receives its length.
const TipoPagamentoDemo* tipiPagamentoDemo(std::size_t& count) {
    count = std::size(kTipiPagamento);
    return kTipiPagamento;
}

RiepilogoDemo GeneraDemo(const ParametriDemo& parametri, DemoSink& sink) {
    // A new Generatore per call, so the counters, queue and random state start afresh each time.
    return Generatore(parametri, sink).run();
}

} // namespace ledrix::demo
