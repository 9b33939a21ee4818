/*
 * Collects, for one database read, the movements whose export needs the operator to hear about
 * them, then reports them all at the end. The four recording methods only append to their lists.
 * riferisci turns each non-empty list into a warning, an entry of `avvisi`, or a question through
 * Operator::goOnDespite. A No throws EDatiDaCorreggere, so the lists after that point are never
 * reported. Every message names at most kCitati movements and counts the rest.
 * chiediMovimentiSenzaAnagrafica asks the same kind of question for a list the caller gathers
 * separately.
 */
#include "extract/Rilievi.h"

#include "platform/Errors.h"
#include "platform/Operator.h"
#include "platform/Utf8.h"

#include <cstddef>

namespace ledrix {

namespace {

// How many movements a message names; the rest are counted.
constexpr std::size_t kCitati = 10;

// The first kCitati items, then how many more; `testo(i)` gives item i.
template <class F> std::string elencoDi(std::size_t n, F testo) {
    std::string out;
    // Items are joined with "; ", and the count of those left out is appended. Example: n = 13
    // gives items 0 to 9, then "; e altri 3". n = 0 gives an empty string.
    for (std::size_t i = 0; i < n && i < kCitati; ++i)
        out += (i > 0 ? "; " : "") + testo(i);
    if (n > kCitati)
        out += "; e altri " + std::to_string(n - kCitati);
    return out;
}

std::string elenco(const std::vector<std::string>& voci) {
    // The rounded movements are kept as finished text, so they are listed as stored.
    return elencoDi(voci.size(), [&](std::size_t i) { return voci[i]; });
}

std::string elenco(const std::vector<MovimentoRilevato>& movimenti) {
    // Each movement is named by its own testo().
    return elencoDi(movimenti.size(), [&](std::size_t i) { return movimenti[i].testo(); });
}

// "1 incasso" / "3 incassi"
std::string quanti(std::size_t n, const char* uno, const char* molti) {
    // Only n == 1 takes the singular, so zero reads "0 incassi".
    return std::to_string(n) + " " + (n == 1 ? uno : molti);
}

// The first movement named, and how many more there are.
std::string primo(const std::vector<MovimentoRilevato>& movimenti) {
    // front() needs a non-empty vector. Both callers reach this only after an empty check.
    std::string out = movimenti.front().testo();
    if (movimenti.size() > 1)
        out += " e altri " + std::to_string(movimenti.size() - 1);
    return out;
}

} // namespace

void Rilievi::arrotondato(const MovimentoRilevato& m, const std::string& dettaglio) {
    // The text is built at once, joining the movement with the stored and rounded amounts. The
    // movement itself is not kept.
    arrotondati_.push_back(m.testo() + ": " + dettaglio);
}

void Rilievi::incassoSenzaFattura(const MovimentoRilevato& m) {
    incassiSenzaFattura_.push_back(m);
}

void Rilievi::senzaCliente(const MovimentoRilevato& m) {
    senzaCliente_.push_back(m);
}

void Rilievi::pagamentoSenzaConto(const std::string& tipo, const MovimentoRilevato& m) {
    // A linear search groups movements by payment type. A type seen before gets the movement added
    // to its group, so each type appears once, in the order it was first met.
    for (auto& [t, movimenti] : senzaConto_) {
        if (t == tipo) {
            movimenti.push_back(m);
            return;
        }
    }
    // A new type opens its group with this movement.
    senzaConto_.push_back({tipo, {m}});
}

void Rilievi::riferisci(Operator& op, const std::string& luogo,
                        std::vector<std::string>& avvisi) const {
    // Rounding only warns and records an avviso. No question is asked, so the run always goes on
    // past this point.
    if (!arrotondati_.empty()) {
        const std::size_t n = arrotondati_.size();
        op.warning(luogo + ": " + quanti(n, "movimento ha importi", "movimenti hanno importi") +
                   " con più di due decimali, arrotondati al centesimo perché le righe di ogni "
                   "documento quadrino: " +
                   elenco(arrotondati_) + ".");
        avvisi.push_back(luogo + ": " +
                         quanti(n, "movimento con importi arrotondati al centesimo",
                                "movimenti con importi arrotondati al centesimo") +
                         ": " + elenco(arrotondati_));
    }

    // No question is asked for these movements: they are only listed among the warnings.
    if (!senzaCliente_.empty())
        avvisi.push_back(
            luogo + ": " +
            quanti(senzaCliente_.size(), "movimento attribuito", "movimenti attribuiti") +
            " al cliente 00000000 (cliente non identificato): " + elenco(senzaCliente_));

    // Asked before the payment-account question. A No here throws, and that question is never put.
    if (!incassiSenzaFattura_.empty()) {
        const std::size_t n = incassiSenzaFattura_.size();
        const bool uno = n == 1;
        const std::string domanda =
            luogo + ": " + quanti(n, "incasso si riferisce", "incassi si riferiscono") +
            " a fatture che non esistono nell'archivio: " + elenco(incassiSenzaFattura_) +
            (uno ? ". Esportato così, chiuderebbe una partita"
                 : ". Esportati così, chiuderebbero partite") +
            " che la contabilità non ha. Continuare comunque?";
        if (!op.goOnDespite(Lacuna::IncassiSenzaFattura, domanda))
            throw EDatiDaCorreggere(
                "Estrazione interrotta: " + luogo + ": " +
                quanti(n, "incasso di una fattura", "incassi di fatture") + " che non " +
                (uno ? "esiste" : "esistono") + " (" + primo(incassiSenzaFattura_) +
                "). Correggere nel programma della pratica il numero di fattura dell'incasso, o "
                "registrare la fattura, e ripetere l'estrazione.");
        // Reached only after the operator answers Yes.
        avvisi.push_back(luogo + ": " +
                         quanti(n, "incasso esportato con il numero di una fattura",
                                "incassi esportati con il numero di fatture") +
                         " che non " + (uno ? "esiste" : "esistono") +
                         " nell'archivio: " + elenco(incassiSenzaFattura_));
    }

    // All payment types go into one question. Example: "Bonifico" with 2 movements and "POS" with
    // 1 give two clauses joined by "; ", movimenti = 3, and the plural closing.
    if (!senzaConto_.empty()) {
        std::string domanda = luogo + ": ";
        std::string tipi;
        std::size_t movimenti = 0;
        for (std::size_t i = 0; i < senzaConto_.size(); ++i) {
            const auto& [tipo, elencati] = senzaConto_[i];
            domanda += std::string(i > 0 ? "; " : "") + "il tipo di pagamento «" + tipo +
                       "» non ha un conto in [Associazione Pagamenti]: " + elenco(elencati);
            tipi += std::string(i > 0 ? ", " : "") + "«" + tipo + "»";
            movimenti += elencati.size();
        }
        domanda += movimenti == 1 ? ". Esportato così, avrebbe il conto del pagamento vuoto."
                                  : ". Esportati così, avrebbero il conto del pagamento vuoto.";
        domanda += " Continuare comunque?";
        // The `senzaConto_.size() == 1` check picks singular or plural by the number of types. The
        // number of movements only shapes the question's closing. A Yes adds nothing to `avvisi`
        // for this case.
        if (!op.goOnDespite(Lacuna::PagamentiSenzaConto, domanda))
            throw EDatiDaCorreggere(
                "Estrazione interrotta: " + luogo + ": " +
                (senzaConto_.size() == 1 ? "il tipo di pagamento " + tipi + " non ha"
                                         : "i tipi di pagamento " + tipi + " non hanno") +
                " un conto in [Associazione Pagamenti] (" +
                quanti(movimenti, "movimento", "movimenti") +
                "). Associare ogni tipo al suo conto in \"Configura\" (Associazione Pagamenti) "
                "o in config.ini, e ripetere l'estrazione.");
    }
}

void chiediMovimentiSenzaAnagrafica(Operator& op, const std::string& luogo,
                                    const std::vector<MovimentoRilevato>& movimenti,
                                    std::vector<std::string>& avvisi) {
    // With no movements nothing is asked and `avvisi` is left untouched.
    if (movimenti.empty())
        return;
    const std::size_t n = movimenti.size();
    const bool uno = n == 1;
    const std::string domanda =
        luogo + ": " + quanti(n, "movimento", "movimenti") + " del periodo " +
        (uno ? "è di un paziente" : "sono di pazienti") +
        " senza anagrafica (nessuna riga di ANAGRAFICA con il suo CODICE_CLIENTE) e non " +
        (uno ? "può essere esportato: " : "possono essere esportati: ") + elenco(movimenti) +
        ". Continuare senza " + (uno ? "questo movimento?" : "questi movimenti?");
    if (!op.goOnDespite(Lacuna::MovimentiSenzaAnagrafica, domanda))
        throw EDatiDaCorreggere(
            "Estrazione interrotta: " + luogo + ": " + quanti(n, "movimento", "movimenti") +
            " di pazienti senza anagrafica (" + primo(movimenti) +
            "). Creare nel programma della pratica l'anagrafica del paziente, o correggere il "
            "CODICE_CLIENTE del movimento, e ripetere l'estrazione.");
    // Reached only after Yes: the movements are not exported, and they are recorded as left out.
    avvisi.push_back(luogo + ": " +
                     quanti(n, "movimento di un paziente senza anagrafica lasciato fuori",
                            "movimenti di pazienti senza anagrafica lasciati fuori") +
                     ": " + elenco(movimenti));
}

} // namespace ledrix
