#pragma once

#include "firebird/Firebird.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace ledrix {

// The invoice that a receipt settles, as the invoice lookup returns it.
struct FatturaCollegata {
    TDateTime data;
    std::string cognome, nome;
};

// One payment counted against a document, read as the payments query reads it.
struct PagamentoCollegato {
    std::string numero, codiceCliente, tipoPag, descrizione, cognome, nome;
    TDateTime data;
    std::int64_t numeroCartella = 0;
    Currency importo, bollo, importoRA, importoIVA;
};

// Key of a document as the statements match it: the customer code and the patient file as
// numbers, the document number as text without trailing blanks.
struct ChiaveDocumento {
    std::int64_t cliente = 0, cartella = 0;
    std::string numero;
    bool operator==(const ChiaveDocumento&) const = default;
};
struct HashChiaveDocumento {
    std::size_t operator()(const ChiaveDocumento& k) const;
};

// Answers the three per-document questions of one practice database's extraction: the
// invoice of a receipt, the amount paid on a document up to the end date, and the payments
// themselves. After carica() the answers for the keys it was given come from a few block
// reads and give exactly what the per-document statements give:
// - the customer code goes as the number the database makes of its text (plain decimal
//   texts only), NUMERO is compared by the database as text with trailing blanks ignored,
//   and a null code matches nothing;
// - rows of one key arrive in record order, as each per-document statement reads them
//   through its index bitmap, so the first invoice found and the order of the double sums
//   are the same; payments are then put in date order keeping that order among equal dates,
//   as the walk along the date index does;
// - "data <= end date" is applied here to the timestamp as read.
// Any other key is answered by the per-document statements.
class DocumentiCollegati {
public:
    DocumentiCollegati(FbConnection& db, FbTransaction& tr);

    // Reads in blocks every document of the given keys (codice cliente as text, NUMERO
    // cartella, number); keys that cannot be matched in memory are skipped. `avanzamento`
    // hears now and then how many of the keys to read are done.
    // `pazienti` gives for each key the patient (CODICE_CLIENTE) of the receipt that asks for
    // it, -1 for an invoice's key: the invoices of a patient whose receipt's invoice the
    // blocks do not find are read too, for fatturaDelPaziente and fatturaConZeri.
    void carica(const std::vector<std::tuple<std::string, std::int64_t, std::int32_t>>& chiavi,
                const std::vector<std::int64_t>& pazienti,
                const std::function<void(std::size_t fatti, std::size_t totale)>& avanzamento);

    std::optional<FatturaCollegata> fattura(const std::string& codiceCliente,
                                            std::int64_t numeroCartella, std::int64_t numero);
    // Whether patient `paziente` (the movement's CODICE_CLIENTE) has an invoice numbered
    // `numero` or `numeroTesto` in any of his files. Asked only for receipts whose invoice the
    // lookup did not find: after carica from the invoices it read of such patients, otherwise
    // one statement each (as fatturaConZeri).
    // The invoice of the patient file whose number is `numero` written with leading zeros
    // ("0042" for 42): the files write both as n. 42, and a receipt of one is the other's.
    // Asked only when the lookups by the number's text found nothing.
    std::optional<FatturaCollegata> fatturaConZeri(const std::string& codiceCliente,
                                                   std::int64_t numeroCartella,
                                                   std::int64_t numero);
    bool fatturaDelPaziente(std::int64_t paziente, const std::string& numeroTesto,
                            std::int64_t numero);
    // Sum of IMPORTO plus sum of IMPORTO_TASSE of the payments up to `d2`, each sum read as
    // currency.
    Currency pagato(const std::string& codiceCliente, std::int64_t numeroCartella,
                    std::int64_t numero, TDateTime d2);
    std::vector<PagamentoCollegato> pagamenti(const std::string& codiceCliente,
                                              std::int64_t numeroCartella, std::int64_t numero,
                                              TDateTime d2);

private:
    struct RigaPagamento {
        PagamentoCollegato p;
        bool dataNulla = true;
        double dataGiorni = 0; // DATA as read, for the comparison with the end date
        // The amounts as the database sums them.
        bool importoNullo = true, bolloNullo = true;
        bool importoVirgolaMobile = true, bolloVirgolaMobile = true;
        double importoD = 0, bolloD = 0;
    };
    struct Documenti {
        std::optional<FatturaCollegata> primaFattura;
        std::vector<RigaPagamento> pagamenti;
    };

    const Documenti* inMemoria(const std::string& codiceCliente, std::int64_t numeroCartella,
                               std::int64_t numero) const;
    void leggiBlocco(const std::vector<ChiaveDocumento>& blocco);
    // Every invoice of the patients whose receipts name an invoice the blocks did not find.
    void leggiFattureDeiPazientiSenzaFattura(
        const std::vector<std::tuple<std::string, std::int64_t, std::int32_t>>& chiavi,
        const std::vector<std::int64_t>& pazienti);
    void leggiFattureDeiPazienti(const std::vector<std::int64_t>& pazienti);
    static PagamentoCollegato leggiPagamento(const FbDsql& q, const int* col);

    FbConnection& db_;
    FbTransaction& tr_;
    FbQuery lookupFattura_, saldo_, pagamenti_, fatturaDelPaziente_, fatturaConZeri_;
    FbQuery blocco_;
    std::vector<int> paramBlocco_; // per key: indices of its three parameters
    std::unordered_map<ChiaveDocumento, Documenti, HashChiaveDocumento> letti_;
    // An invoice of such a patient, in the order the database gives them.
    struct FatturaDelPaziente {
        std::optional<std::int64_t> cartella; // null: matches no file
        std::string numero;                   // without trailing blanks
        FatturaCollegata fattura;
    };
    FbQuery letturaPazienti_;
    std::vector<int> paramPazienti_;
    std::unordered_map<std::int64_t, std::vector<FatturaDelPaziente>> fattureDeiPazienti_;
};

} // namespace ledrix
