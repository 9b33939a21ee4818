/*
 * Answers questions about contab documents from memory once carica() has read them in blocks of
 * kChiaviPerBlocco keys per statement, and falls back to one prepared statement per question for
 * any key it did not read. carica() turns each key into a ChiaveDocumento and drops keys whose
 * code is not plain decimal or whose file number does not fit 16 bits. It sorts the rest and fills
 * letti_ through leggiBlocco, then fills fattureDeiPazienti_ for patients whose receipt found no
 * invoice. fattura, pagato and pagamenti look in letti_ through inMemoria, while fatturaConZeri
 * and fatturaDelPaziente use fattureDeiPazienti_. The two block statements are prepared on their
 * first use.
 */
#include "extract/DocumentiCollegati.h"

#include "extract/Testi.h"
#include "extract/TestiQuery.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

namespace ledrix {

namespace {

// Keys per block read: one statement with this many (cliente, cartella, numero) conditions.
constexpr std::size_t kChiaviPerBlocco = 16;
// Progress is reported every this many keys (a multiple of the block).
constexpr std::size_t kChiaviPerAvanzamento = 64 * kChiaviPerBlocco;

// Columns of the block read, in this order.
enum Colonna {
    // The enumerators index the block select's columns directly (leggiBlocco maps each to itself)
    // and the name table in pagamenti(), so their order must match the select list in testoBlocco.
    cTipo,
    cCodiceCliente,
    cNumeroCartella,
    cNumero,
    cData,
    cCognome,
    cNome,
    cImporto,
    cImportoTasse,
    cImportoRA,
    cImportoIVA,
    cTipoPag,
    cDescrizione,
    // Count of the columns, used to size the per-query column index arrays.
    cColonne
};

// Each slot i adds a condition with parameters :C<i>, :K<i> and :N<i>, all joined by "or", so the
// 16th slot ends the text with "(CODICE_CLIENTE=:C15 and NUMERO_CARTELLA=:K15 and NUMERO=:N15))".
// Both invoices (tipo 1) and payments (tipo 0) come back in one read.
std::string testoBlocco() {
    std::string s = "select TIPO,CODICE_CLIENTE,NUMERO_CARTELLA,NUMERO,DATA,COGNOME,NOME,IMPORTO,"
                    "IMPORTO_TASSE,IMPORTORA,IMPORTOIVA,TIPOPAG,DESCRIZIONE from contab where "
                    "tipo in (0,1) and (";
    for (std::size_t i = 0; i < kChiaviPerBlocco; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0)
            s += " or ";
        s += "(CODICE_CLIENTE=:C" + n + " and NUMERO_CARTELLA=:K" + n + " and NUMERO=:N" + n + ")";
    }
    return s + ")";
}

// Reads only invoices (tipo 1) of up to kChiaviPerBlocco patients through an IN list :C0,...,:C15;
// the six columns are read by position in leggiFattureDeiPazienti.
std::string testoFattureDeiPazienti() {
    std::string s = "select CODICE_CLIENTE,NUMERO_CARTELLA,NUMERO,DATA,COGNOME,NOME from contab "
                    "where tipo = 1 and CODICE_CLIENTE in (";
    for (std::size_t i = 0; i < kChiaviPerBlocco; ++i)
        s += (i > 0 ? ",:C" : ":C") + std::to_string(i);
    return s + ")";
}

// The text as the database compares it: trailing blanks do not count.
std::string_view senzaBlanchiFinaliVista(std::string_view s) {
    // An empty or all-blank text gives an empty view: "12  " becomes "12" and "   " becomes "".
    const auto fine = s.find_last_not_of(' ');
    return fine == std::string_view::npos ? std::string_view{} : s.substr(0, fine + 1);
}

// trim(leading '0' from trim(numero)) of the database.
std::string_view senzaZeriIniziali(std::string_view numero) {
    // Worked examples: " 0042 " becomes "42", "000" and an all-blank text become empty, and "120"
    // stays "120" because only leading zeros go.
    const auto inizio = numero.find_first_not_of(' ');
    if (inizio == std::string_view::npos)
        return {};
    numero = senzaBlanchiFinaliVista(numero.substr(inizio));
    const auto cifra = numero.find_first_not_of('0');
    return cifra == std::string_view::npos ? std::string_view{} : numero.substr(cifra);
}

// The customer code text as the database converts it to INTEGER, for plain decimal texts only;
// anything else is left to the per-document statements.
std::optional<std::int64_t> codiceNumerico(const std::string& testo) {
    // from_chars into a 32-bit value fails on blanks, a leading '+', trailing characters or a
    // value out of int32 range, so "12" gives 12, "-5" gives -5, and " 12", "12a" or "99999999999"
    // give nullopt.
    std::int32_t v = 0;
    const char* end = testo.data() + testo.size();
    const auto [p, ec] = std::from_chars(testo.data(), end, v);
    if (testo.empty() || ec != std::errc{} || p != end)
        return std::nullopt;
    return v;
}

// Keeps file numbers within a 16-bit integer, -32768 to 32767; keys outside this range are never
// read in blocks and are left to the statements.
bool entroCartella(std::int64_t cartella) {
    return cartella >= std::numeric_limits<std::int16_t>::min() &&
           cartella <= std::numeric_limits<std::int16_t>::max();
}

// Keys built from rows read back must equal keys built with std::to_string, so the number loses
// its trailing blanks here.
std::string senzaBlanchiFinali(std::string s) {
    s.resize(senzaBlanchiFinaliVista(s).size());
    return s;
}

// The number goes as its decimal text, so 42 is sent as "42", the same text the in-memory keys
// use.
void impostaParametri(FbQuery& q, const std::string& codiceCliente, std::int64_t numeroCartella,
                      std::int64_t numero) {
    ImpostaTestoONull(q, "CODICE_CLIENTE", codiceCliente);
    q.setParamInteger("NUMERO_CARTELLA", numeroCartella);
    q.setParamText("NUMERO", std::to_string(numero));
}

// The first invoice that the lookup `q` (date, then two texts) finds for the receipt.
std::optional<FatturaCollegata> cercaFattura(FbQuery& q, const std::string& codiceCliente,
                                             std::int64_t numeroCartella, std::int64_t numero) {
    // Only the first row counts, and no row gives nullopt. The query is closed before returning so
    // that the next call can set new parameters and open it again.
    impostaParametri(q, codiceCliente, numeroCartella, numero);
    q.open();
    std::optional<FatturaCollegata> f;
    if (!q.eof())
        f = FatturaCollegata{q.asDateTime(0), q.asString(1), q.asString(2)};
    q.close();
    return f;
}

} // namespace

// Mixes the three field hashes with the multiplier 1000003; keys that compare equal under the
// defaulted == always hash equal.
std::size_t HashChiaveDocumento::operator()(const ChiaveDocumento& k) const {
    std::size_t h = std::hash<std::int64_t>{}(k.cliente);
    h = h * 1000003u ^ std::hash<std::int64_t>{}(k.cartella);
    return h * 1000003u ^ std::hash<std::string>{}(k.numero);
}

// The five per-document statements are bound to the connection here; blocco_ and letturaPazienti_
// get their database, transaction and text only on first use.
DocumentiCollegati::DocumentiCollegati(FbConnection& db, FbTransaction& tr)
    : db_(db), tr_(tr), lookupFattura_(db, tr, sql::LookupFattura), saldo_(db, tr, sql::Saldo),
      pagamenti_(db, tr, sql::Pagamenti), fatturaDelPaziente_(db, tr, sql::FatturaDelPaziente),
      fatturaConZeri_(db, tr, sql::FatturaConZeri) {}

// col maps each Colonna to q's column index: leggiBlocco passes the identity and pagamenti()
// passes indices looked up by field name.
PagamentoCollegato DocumentiCollegati::leggiPagamento(const FbDsql& q, const int* col) {
    PagamentoCollegato p;
    p.numero = q.asString(col[cNumero]);
    p.codiceCliente = q.asString(col[cCodiceCliente]);
    p.tipoPag = q.asString(col[cTipoPag]);
    p.descrizione = q.asString(col[cDescrizione]);
    p.cognome = q.asString(col[cCognome]);
    p.nome = q.asString(col[cNome]);
    p.data = q.asDateTime(col[cData]);
    p.numeroCartella = q.asInteger(col[cNumeroCartella]);
    p.importo = q.asCurrency(col[cImporto]);
    p.bollo = q.asCurrency(col[cImportoTasse]);
    p.importoRA = q.asCurrency(col[cImportoRA]);
    p.importoIVA = q.asCurrency(col[cImportoIVA]);
    return p;
}

void DocumentiCollegati::carica(
    const std::vector<std::tuple<std::string, std::int64_t, std::int32_t>>& chiavi,
    const std::vector<std::int64_t>& pazienti,
    const std::function<void(std::size_t fatti, std::size_t totale)>& avanzamento) {
    // try_emplace registers each new key in letti_ with empty Documenti before it is read, so a
    // key repeated in chiavi or across calls is queued only once. Once registered, a key is
    // answered from memory even when the blocks find no row for it.
    std::vector<ChiaveDocumento> daLeggere;
    daLeggere.reserve(chiavi.size());
    for (const auto& [codice, cartella, numero] : chiavi) {
        const auto cliente = codiceNumerico(codice);
        if (!cliente || !entroCartella(cartella))
            continue;
        ChiaveDocumento k{*cliente, cartella, std::to_string(numero)};
        if (letti_.try_emplace(k).second)
            daLeggere.push_back(std::move(k));
    }
    // The keys of one patient file side by side: the database reads the file's rows once for
    // all the numbers of a block.
    std::sort(daLeggere.begin(), daLeggere.end(),
              [](const ChiaveDocumento& a, const ChiaveDocumento& b) {
                  return std::tie(a.cliente, a.cartella, a.numero) <
                         std::tie(b.cliente, b.cartella, b.numero);
              });
    // With no new key there is no progress report, but the patients' invoices are still gathered.
    if (daLeggere.empty()) {
        leggiFattureDeiPazientiSenzaFattura(chiavi, pazienti);
        return;
    }
    // Progress is reported at 0, after every kChiaviPerAvanzamento (1024) keys and at the end:
    // with 2500 keys the calls are (0,2500), (1024,2500), (2048,2500) and (2500,2500).
    avanzamento(0, daLeggere.size());
    for (std::size_t i = 0; i < daLeggere.size(); i += kChiaviPerBlocco) {
        if (i > 0 && i % kChiaviPerAvanzamento == 0)
            avanzamento(i, daLeggere.size());
        // The last block may be short: 40 keys are read as 0 to 15, 16 to 31 and 32 to 39.
        const auto fine = daLeggere.begin() + static_cast<std::ptrdiff_t>(
                                                  std::min(i + kChiaviPerBlocco, daLeggere.size()));
        leggiBlocco({daLeggere.begin() + static_cast<std::ptrdiff_t>(i), fine});
    }
    avanzamento(daLeggere.size(), daLeggere.size());
    leggiFattureDeiPazientiSenzaFattura(chiavi, pazienti);
}

void DocumentiCollegati::leggiFattureDeiPazientiSenzaFattura(
    const std::vector<std::tuple<std::string, std::int64_t, std::int32_t>>& chiavi,
    const std::vector<std::int64_t>& pazienti) {
    // A receipt whose invoice is not in its file (or whose customer code is not a number) is
    // asked about by patient (another file, a number written with zeros): those patients'
    // invoices are read now, a block of patients at a time, instead of two statements per
    // receipt later.
    std::vector<std::int64_t> daLeggere;
    // Walks keys and patients side by side as far as the shorter list goes; a negative patient
    // marks an invoice's key, which asks for nothing.
    for (std::size_t i = 0; i < chiavi.size() && i < pazienti.size(); ++i) {
        if (pazienti[i] < 0)
            continue;
        const auto& [codice, cartella, numero] = chiavi[i];
        const auto cliente = codiceNumerico(codice);
        // A key whose block read found an invoice needs no patient read. Otherwise the patient
        // named by the key's own code is queued, and so is the receipt's patient. try_emplace
        // removes duplicates and leaves an empty list, so a patient without invoices is still
        // answered from memory.
        if (cliente && entroCartella(cartella)) {
            const auto it =
                letti_.find(ChiaveDocumento{*cliente, cartella, std::to_string(numero)});
            if (it != letti_.end() && it->second.primaFattura)
                continue;
            // fatturaConZeri looks in the file of the customer code's patient.
            if (fattureDeiPazienti_.try_emplace(*cliente).second)
                daLeggere.push_back(*cliente);
        }
        if (fattureDeiPazienti_.try_emplace(pazienti[i]).second)
            daLeggere.push_back(pazienti[i]);
    }
    for (std::size_t i = 0; i < daLeggere.size(); i += kChiaviPerBlocco)
        leggiFattureDeiPazienti({daLeggere.begin() + static_cast<std::ptrdiff_t>(i),
                                 daLeggere.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                         i + kChiaviPerBlocco, daLeggere.size()))});
}

void DocumentiCollegati::leggiFattureDeiPazienti(const std::vector<std::int64_t>& pazienti) {
    // Prepared once; the cached parameter indices also mark that setup is done.
    if (paramPazienti_.empty()) {
        letturaPazienti_.setDatabase(&db_);
        letturaPazienti_.setTransaction(&tr_);
        letturaPazienti_.setSQL(testoFattureDeiPazienti());
        for (std::size_t i = 0; i < kChiaviPerBlocco; ++i)
            paramPazienti_.push_back(letturaPazienti_.paramIndex("C" + std::to_string(i)));
    }
    // A short last block repeats its last patient.
    for (std::size_t i = 0; i < kChiaviPerBlocco; ++i)
        letturaPazienti_.setParamIntegerAt(paramPazienti_[i],
                                           pazienti[std::min(i, pazienti.size() - 1)]);
    letturaPazienti_.open();
    for (; !letturaPazienti_.eof(); letturaPazienti_.next()) {
        // Rows without a customer code or a number could match no question and are skipped.
        if (letturaPazienti_.isNull(0) || letturaPazienti_.isNull(2))
            continue;
        const auto it = fattureDeiPazienti_.find(letturaPazienti_.asInteger(0));
        if (it == fattureDeiPazienti_.end())
            continue;
        // A null file number is kept as nullopt, and the number loses its trailing blanks to match
        // the forms fatturaConZeri and fatturaDelPaziente compare against.
        it->second.push_back(
            {letturaPazienti_.isNull(1)
                 ? std::nullopt
                 : std::optional<std::int64_t>(letturaPazienti_.asInteger(1)),
             senzaBlanchiFinali(letturaPazienti_.asString(2)),
             FatturaCollegata{letturaPazienti_.asDateTime(3), letturaPazienti_.asString(4),
                              letturaPazienti_.asString(5)}});
    }
    letturaPazienti_.close();
}

void DocumentiCollegati::leggiBlocco(const std::vector<ChiaveDocumento>& blocco) {
    // Same lazy setup as for the patients' statement; slot i's parameters sit at positions 3i,
    // 3i+1 and 3i+2 of paramBlocco_.
    if (paramBlocco_.empty()) {
        blocco_.setDatabase(&db_);
        blocco_.setTransaction(&tr_);
        blocco_.setSQL(testoBlocco());
        for (std::size_t i = 0; i < kChiaviPerBlocco; ++i) {
            const std::string n = std::to_string(i);
            paramBlocco_.push_back(blocco_.paramIndex("C" + n));
            paramBlocco_.push_back(blocco_.paramIndex("K" + n));
            paramBlocco_.push_back(blocco_.paramIndex("N" + n));
        }
    }
    // A short last block repeats its last key: the rows come back once all the same.
    for (std::size_t i = 0; i < kChiaviPerBlocco; ++i) {
        // Repeating the last key adds the same condition again, and an OR of equal conditions
        // returns each row once.
        const ChiaveDocumento& k = blocco[std::min(i, blocco.size() - 1)];
        // The number the database would get from the code's text.
        blocco_.setParamIntegerAt(paramBlocco_[3 * i], k.cliente);
        blocco_.setParamIntegerAt(paramBlocco_[3 * i + 1], k.cartella);
        blocco_.setParamTextAt(paramBlocco_[3 * i + 2], k.numero);
    }

    // The select lists its columns in Colonna order, so each column index equals its enumerator.
    int col[cColonne];
    for (int c = 0; c < cColonne; ++c)
        col[c] = c;
    blocco_.open();
    for (; !blocco_.eof(); blocco_.next()) {
        if (blocco_.isNull(cCodiceCliente) || blocco_.isNull(cNumeroCartella) ||
            blocco_.isNull(cNumero))
            continue;
        // The key is rebuilt from the row in the same form carica() used, with the number trimmed,
        // so that it can be found in letti_.
        const ChiaveDocumento k{blocco_.asInteger(cCodiceCliente),
                                blocco_.asInteger(cNumeroCartella),
                                senzaBlanchiFinali(blocco_.asString(cNumero))};
        // A row whose key was not asked for is ignored.
        const auto it = letti_.find(k);
        if (it == letti_.end())
            continue;
        Documenti& d = it->second;
        // Rows arrive in record order, so primaFattura keeps the first invoice read, and every row
        // that is not tipo 1 is kept as a payment.
        if (blocco_.asInteger(cTipo) == 1) {
            if (!d.primaFattura)
                d.primaFattura = FatturaCollegata{
                    blocco_.asDateTime(cData), blocco_.asString(cCognome), blocco_.asString(cNome)};
            continue;
        }
        RigaPagamento r;
        r.p = leggiPagamento(blocco_, col);
        // Null flags, column types and double values are kept so that pagato can add the amounts
        // as the balance statement would; dataGiorni is only compared when dataNulla is false.
        r.dataNulla = blocco_.isNull(cData);
        r.dataGiorni = r.p.data.value();
        r.importoNullo = blocco_.isNull(cImporto);
        r.bolloNullo = blocco_.isNull(cImportoTasse);
        r.importoVirgolaMobile = blocco_.isFloatingPoint(cImporto);
        r.bolloVirgolaMobile = blocco_.isFloatingPoint(cImportoTasse);
        r.importoD = blocco_.asDouble(cImporto);
        r.bolloD = blocco_.asDouble(cImportoTasse);
        d.pagamenti.push_back(std::move(r));
    }
    blocco_.close();
}

const DocumentiCollegati::Documenti* DocumentiCollegati::inMemoria(const std::string& codiceCliente,
                                                                   std::int64_t numeroCartella,
                                                                   std::int64_t numero) const {
    // With nothing loaded, every question goes to the statements. An empty code returns a shared
    // empty Documenti, meaning no invoice and no payments. A code that is not plain decimal, or a
    // key that was never read, returns nullptr.
    if (letti_.empty())
        return nullptr;
    // A null customer parameter matches nothing.
    static const Documenti nessuno;
    if (codiceCliente.empty())
        return &nessuno;
    const auto cliente = codiceNumerico(codiceCliente);
    if (!cliente)
        return nullptr;
    const auto it = letti_.find(ChiaveDocumento{*cliente, numeroCartella, std::to_string(numero)});
    return it == letti_.end() ? nullptr : &it->second;
}

std::optional<FatturaCollegata> DocumentiCollegati::fattura(const std::string& codiceCliente,
                                                            std::int64_t numeroCartella,
                                                            std::int64_t numero) {
    // A key that was read keeps the block's answer, including "no invoice", without asking the
    // database again.
    if (const Documenti* d = inMemoria(codiceCliente, numeroCartella, numero))
        return d->primaFattura;
    return cercaFattura(lookupFattura_, codiceCliente, numeroCartella, numero);
}

std::optional<FatturaCollegata> DocumentiCollegati::fatturaConZeri(const std::string& codiceCliente,
                                                                   std::int64_t numeroCartella,
                                                                   std::int64_t numero) {
    // Without a customer code (sent as null) no row matches.
    if (numero <= 0 || codiceCliente.empty())
        return std::nullopt;
    if (const auto cliente = codiceNumerico(codiceCliente)) {
        if (const auto it = fattureDeiPazienti_.find(*cliente); it != fattureDeiPazienti_.end()) {
            const std::string cercato = std::to_string(numero);
            // The stored number must start with '0' and, once its zeros are stripped, equal the
            // decimal text of numero, in the same file: 42 matches "0042" but not "42". A null
            // file never matches.
            for (const FatturaDelPaziente& f : it->second)
                if (f.cartella == numeroCartella && !f.numero.empty() && f.numero.front() == '0' &&
                    senzaZeriIniziali(f.numero) == cercato)
                    return f.fattura;
            // The patient's invoices were read, so not finding one here is the final answer.
            return std::nullopt;
        }
    }
    // Reached when the code is not plain decimal or its patient was not loaded.
    return cercaFattura(fatturaConZeri_, codiceCliente, numeroCartella, numero);
}

bool DocumentiCollegati::fatturaDelPaziente(std::int64_t paziente, const std::string& numeroTesto,
                                            std::int64_t numero) {
    // Matches either the decimal form or the text without trailing blanks in any of the patient's
    // files: numero 42 with numeroTesto "0042 " matches a stored "42" or "0042".
    if (const auto it = fattureDeiPazienti_.find(paziente); it != fattureDeiPazienti_.end()) {
        const std::string comeNumero = std::to_string(numero);
        const std::string_view comeTesto = senzaBlanchiFinaliVista(numeroTesto);
        return std::any_of(it->second.begin(), it->second.end(), [&](const FatturaDelPaziente& f) {
            return f.numero == comeNumero || f.numero == comeTesto;
        });
    }
    // Patients not loaded cost one statement with three parameters.
    fatturaDelPaziente_.setParamInteger("CODICE_CLIENTE", paziente);
    fatturaDelPaziente_.setParamText("NUMERO", std::to_string(numero));
    fatturaDelPaziente_.setParamText("NUMERO_TESTO", numeroTesto);
    fatturaDelPaziente_.open();
    const bool trovata = !fatturaDelPaziente_.eof();
    fatturaDelPaziente_.close();
    return trovata;
}

Currency DocumentiCollegati::pagato(const std::string& codiceCliente, std::int64_t numeroCartella,
                                    std::int64_t numero, TDateTime d2) {
    // Rows with a null date or a date after d2 are left out, and so are null amounts. When any
    // counted row of a column is floating point, that column's result becomes the rounded double
    // sum; for example 0.1 plus 0.2 adds to 0.30000000000000004 before Currency::fromDouble.
    if (const Documenti* d = inMemoria(codiceCliente, numeroCartella, numero)) {
        // Summed in the order the balance query reads the rows; doubles as the database adds
        // them, exact amounts exactly.
        double importoD = 0, bolloD = 0;
        Currency importo, bollo;
        bool importoInVirgola = false, bolloInVirgola = false;
        for (const RigaPagamento& r : d->pagamenti) {
            if (r.dataNulla || r.dataGiorni > d2.value())
                continue;
            if (!r.importoNullo) {
                if (r.importoVirgolaMobile) {
                    importoD += r.importoD;
                    importoInVirgola = true;
                } else {
                    importo += r.p.importo;
                }
            }
            if (!r.bolloNullo) {
                if (r.bolloVirgolaMobile) {
                    bolloD += r.bolloD;
                    bolloInVirgola = true;
                } else {
                    bollo += r.p.bollo;
                }
            }
        }
        if (importoInVirgola)
            importo = Currency::fromDouble(importoD);
        if (bolloInVirgola)
            bollo = Currency::fromDouble(bolloD);
        return importo + bollo;
    }
    // The statement returns the two sums in columns 0 and 1, which are added here.
    impostaParametri(saldo_, codiceCliente, numeroCartella, numero);
    saldo_.setParamDate("D2", d2);
    saldo_.open();
    const Currency pagato = saldo_.asCurrency(0) + saldo_.asCurrency(1);
    saldo_.close();
    return pagato;
}

std::vector<PagamentoCollegato> DocumentiCollegati::pagamenti(const std::string& codiceCliente,
                                                              std::int64_t numeroCartella,
                                                              std::int64_t numero, TDateTime d2) {
    std::vector<PagamentoCollegato> out;
    if (const Documenti* d = inMemoria(codiceCliente, numeroCartella, numero)) {
        // Keeps pointers to the rows up to d2. The stable sort by date keeps read order among
        // equal dates, so rows dated d1, d3, d1 come out as the first d1, the second d1, then d3.
        std::vector<const RigaPagamento*> scelti;
        for (const RigaPagamento& r : d->pagamenti)
            if (!r.dataNulla && r.dataGiorni <= d2.value())
                scelti.push_back(&r);
        std::stable_sort(scelti.begin(), scelti.end(),
                         [](const RigaPagamento* a, const RigaPagamento* b) {
                             return a->dataGiorni < b->dataGiorni;
                         });
        for (const RigaPagamento* r : scelti)
            out.push_back(r->p);
        return out;
    }
    impostaParametri(pagamenti_, codiceCliente, numeroCartella, numero);
    pagamenti_.setParamDate("D2", d2);
    pagamenti_.open();
    // The statement's columns are found by name because their order need not match Colonna.
    int col[cColonne];
    const char* nomi[cColonne] = {
        "TIPO",       "CODICE_CLIENTE", "NUMERO_CARTELLA", "NUMERO",        "DATA",
        "COGNOME",    "NOME",           "IMPORTO",         "IMPORTO_TASSE", "IMPORTORA",
        "IMPORTOIVA", "TIPOPAG",        "DESCRIZIONE"};
    for (int c = 0; c < cColonne; ++c) {
        col[c] = pagamenti_.fieldIndex(nomi[c]);
        if (col[c] < 0)
            pagamenti_.asString(nomi[c]); // throws the wrapper's "field not found"
    }
    // Rows are appended in the order the statement returns them.
    for (; !pagamenti_.eof(); pagamenti_.next())
        out.push_back(leggiPagamento(pagamenti_, col));
    pagamenti_.close();
    return out;
}

} // namespace ledrix
