/*
 * Walks the staging table for movements whose fiscal code links to a master record (CODCLI) other
 * than the patient's own customer code, and groups them by patient. It then builds one message
 * naming up to kCitati of them, looking up each linked patient's name in the database. The
 * operator is asked whether to go on: a refusal throws EDatiDaCorreggere before any file is
 * written, and acceptance adds a warning to `avvisi`. The table cursor is left at Eof.
 */
#include "extract/CodiciFiscaliDoppi.h"

#include "data/MovimentoRilevato.h"
#include "extract/TestiQuery.h"
#include "fiscal/CodiceMancante.h"
#include "platform/Errors.h"
#include "platform/Operator.h"
#include "platform/Utf8.h"
#include "tables/WorkingTables.h"

#include <cstdint>
#include <map>

namespace ledrix {

namespace {

// How many codes a message names; the rest are counted.
constexpr std::size_t kCitati = 10;

// "Rossi Mario (paziente 1)"
std::string paziente(const std::string& cognome, const std::string& nome, std::int64_t codice) {
    std::string chi = Trim(cognome + " " + nome);
    return (chi.empty() ? std::string("senza nome") : chi) + " (paziente " +
           std::to_string(codice) + ")";
}

struct Doppione {
    std::string cf;
    std::int64_t primo = 0; // the master record the code links to
    std::string secondo;    // the patient whose movements would go there
    std::vector<MovimentoRilevato> movimenti;
};

} // namespace

void controllaCodiciFiscaliDoppi(TMemTable& s, FbConnection& db, FbTransaction& tr, Operator& op,
                                 const std::string& luogo, std::vector<std::string>& avvisi) {
    const CampiStaging staging(s);
    const TField &cf = staging.CF, &cfAn = staging.CF_AN, &codcli = staging.CODCLI,
                 &cliente = staging.CODICE_CLIENTE, &cognomeAn = staging.COG_AN,
                 &nomeAn = staging.NOM_AN;
    const CampiMovimento movimento(s);
    // By patient whose movements would be booked to another master record.
    std::map<std::int64_t, Doppione> doppioni;
    for (s.First(); !s.Eof(); s.Next()) {
        const std::string codice = Trim(cf.asString());
        // A row is skipped when it has no linked record, its code counts as missing, it differs
        // from the master record's own code, or the link points to the patient's own record.
        if (codcli.isNull() || codiceMancante(codice) || codice != Trim(cfAn.asString()) ||
            codcli.asInteger() == cliente.asInteger())
            continue;
        // The map is ordered by patient code, so the message lists patients in ascending order.
        // Later rows of the same patient keep the first row's code and link, and only add their
        // movement.
        Doppione& d = doppioni[cliente.asInteger()];
        if (d.cf.empty()) {
            d.cf = codice;
            d.primo = codcli.asInteger();
            d.secondo = paziente(cognomeAn.asString(), nomeAn.asString(), cliente.asInteger());
        }
        d.movimenti.push_back(movimento.rilevato());
    }
    if (doppioni.empty())
        return;

    std::string elenco;
    std::size_t citati = 0, movimenti = 0;
    for (const auto& [codice, d] : doppioni) {
        movimenti += d.movimenti.size();
        // Movements are counted for every patient, but only the first kCitati patients are named
        // and looked up.
        if (++citati > kCitati)
            continue;
        // One query per named patient. A code with no row is shown as "senza nome (paziente N)".
        FbStatement q(db, tr, sql::NomePaziente);
        q.setParamInteger("CODICE", d.primo);
        q.execute();
        const std::string primo =
            q.eof() ? paziente({}, {}, d.primo)
                    : paziente(q.asString("COGNOME"), q.asString("NOME"), d.primo);
        q.close();
        const std::size_t n = d.movimenti.size();
        // Every entry but the first starts with "; ". With n = 3 this reads "i suoi 3 movimenti,
        // tra cui <first movement>, sarebbero attribuiti".
        elenco += std::string(citati > 1 ? "; " : "") + "il codice fiscale " + d.cf + " è sia di " +
                  primo + " sia di " + d.secondo + ", e " +
                  (n == 1 ? "il suo movimento, "
                          : "i suoi " + std::to_string(n) + " movimenti, tra cui ") +
                  d.movimenti.front().testo() + ", " +
                  (n == 1 ? "sarebbe attribuito" : "sarebbero attribuiti") + " al cliente di " +
                  primo;
    }
    // For example, 13 patients give 10 named entries and "e altri 3 pazienti".
    if (doppioni.size() > kCitati)
        elenco += "; e altri " + std::to_string(doppioni.size() - kCitati) + " pazienti";

    const bool uno = doppioni.size() == 1;
    if (!op.goOnDespite(Lacuna::CodiciFiscaliDoppi,
                        luogo + ": " + elenco + ". Continuare comunque?"))
        throw EDatiDaCorreggere(
            "Estrazione interrotta: " + luogo + ": " + elenco + ". Nessun file è stato scritto. " +
            (uno ? "Un codice fiscale sta" : "Alcuni codici fiscali stanno") +
            " su due anagrafiche: correggere nel programma della pratica il codice fiscale "
            "dell'anagrafica sbagliata e ripetere l'estrazione.");
    // The count includes the movements of patients not named in the message.
    avvisi.push_back(luogo + ": " + std::to_string(movimenti) +
                     (movimenti == 1 ? " movimento attribuito" : " movimenti attribuiti") +
                     " al cliente di un altro paziente con lo stesso codice fiscale: " + elenco);
}

} // namespace ledrix
