#include "data/MovimentoRilevato.h"
#include "data/TDataModule1.h"
#include "fiscal/CodiceMancante.h"
#include "platform/CurrencyText.h"
#include "platform/Errors.h"
#include "tables/TableGuards.h"
#include "tables/WorkingTables.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace ledrix {

namespace {

// Key of a movement: CODICE_CLIENTE, NUMERO_CARTELLA, AUTOID.
struct ChiaveMovimento {
    std::int64_t cliente, cartella, autoid;
    bool operator==(const ChiaveMovimento&) const = default;
};

struct HashChiave {
    std::size_t operator()(const ChiaveMovimento& k) const noexcept {
        std::size_t h = std::hash<std::int64_t>{}(k.cliente);
        h = h * 1000003u ^ std::hash<std::int64_t>{}(k.cartella);
        return h * 1000003u ^ std::hash<std::int64_t>{}(k.autoid);
    }
};

// Fields copied from a movement into the conflict list: whole numbers as numbers, texts as
// texts (a missing one becomes 0 or ""), the date and the amount as they are.
enum class Copia { Intero, Testo, Valore };
struct CampoLista {
    TField CampiStaging::*movimento;
    TField CampiCodiceFiscale::*lista;
    Copia copia;
};
constexpr std::array<CampoLista, 18> kCampiLista{{
    {&CampiStaging::CODICE_CLIENTE, &CampiCodiceFiscale::CODICE_CLIENTE, Copia::Intero},
    {&CampiStaging::NUMERO_CARTELLA, &CampiCodiceFiscale::NUMERO_CARTELLA, Copia::Intero},
    {&CampiStaging::AUTOID, &CampiCodiceFiscale::AUTOID, Copia::Intero},
    {&CampiStaging::TIPO, &CampiCodiceFiscale::TIPO, Copia::Intero},
    {&CampiStaging::NUMERO, &CampiCodiceFiscale::NUMERO, Copia::Testo},
    {&CampiStaging::DATA, &CampiCodiceFiscale::DATA, Copia::Valore},
    {&CampiStaging::IMPORTO, &CampiCodiceFiscale::IMPORTO, Copia::Valore},
    {&CampiStaging::COGNOME, &CampiCodiceFiscale::COGNOME, Copia::Testo},
    {&CampiStaging::NOME, &CampiCodiceFiscale::NOME, Copia::Testo},
    {&CampiStaging::CF, &CampiCodiceFiscale::CF, Copia::Testo},
    {&CampiStaging::CF_AN, &CampiCodiceFiscale::CF_AN, Copia::Testo},
    {&CampiStaging::COG_AN, &CampiCodiceFiscale::COG_AN, Copia::Testo},
    {&CampiStaging::NOM_AN, &CampiCodiceFiscale::NOM_AN, Copia::Testo},
    {&CampiStaging::CODCLI, &CampiCodiceFiscale::CODCLI, Copia::Intero},
    {&CampiStaging::CITTA, &CampiCodiceFiscale::CITTA, Copia::Testo},
    {&CampiStaging::CAP, &CampiCodiceFiscale::CAP, Copia::Testo},
    {&CampiStaging::INDIRIZZO, &CampiCodiceFiscale::INDIRIZZO, Copia::Testo},
    {&CampiStaging::PROVINCIA, &CampiCodiceFiscale::PRVINCIA, Copia::Testo},
}};

// The seven fields that OK writes back into the movement (list field -> movement field).
struct CampoRitorno {
    TField CampiCodiceFiscale::*lista;
    TField CampiStaging::*movimento;
    bool intero;
};
constexpr std::array<CampoRitorno, 7> kCampiRitorno{{
    {&CampiCodiceFiscale::CF, &CampiStaging::CF, false},
    {&CampiCodiceFiscale::CF_AN, &CampiStaging::CF_AN, false},
    {&CampiCodiceFiscale::CODCLI, &CampiStaging::CODCLI, true},
    {&CampiCodiceFiscale::CITTA, &CampiStaging::CITTA, false},
    {&CampiCodiceFiscale::CAP, &CampiStaging::CAP, false},
    {&CampiCodiceFiscale::INDIRIZZO, &CampiStaging::INDIRIZZO, false},
    {&CampiCodiceFiscale::PRVINCIA, &CampiStaging::PROVINCIA, false},
}};

// Closes the conflict list when the check ends, however it ends.
class ListaAperta {
public:
    explicit ListaAperta(TMemTable& t) : t_(t) {
        t_.Close();
        t_.Open();
    }
    ~ListaAperta() {
        try {
            t_.Close();
        } catch (...) {
        }
    }
    ListaAperta(const ListaAperta&) = delete;
    ListaAperta& operator=(const ListaAperta&) = delete;

private:
    TMemTable& t_;
};

// How many names the question about rows without a customer code quotes.
constexpr std::size_t kNomiCitati = 3;

// The question before OK books rows without a customer code to customer 00000000; empty
// when every row has one.
std::string domandaSenzaCodiceCliente(TMemTable& lista) {
    const CampiCodiceFiscale voce(lista);
    const TField &codcli = voce.CODCLI, &cognome = voce.COGNOME, &nome = voce.NOME;
    int senza = 0;
    std::vector<std::string> nomi; // distinct, in list order
    for (lista.First(); !lista.Eof(); lista.Next()) {
        if (codcli.asInteger() != 0)
            continue;
        ++senza;
        std::string chi = cognome.asString();
        if (!nome.asString().empty())
            chi += (chi.empty() ? "" : " ") + nome.asString();
        if (chi.empty())
            chi = "senza nome";
        if (std::find(nomi.begin(), nomi.end(), chi) == nomi.end())
            nomi.push_back(chi);
    }
    if (senza == 0)
        return {};
    std::string citati;
    for (std::size_t i = 0; i < nomi.size() && i < kNomiCitati; ++i)
        citati += (i > 0 ? ", " : "") + nomi[i];
    if (nomi.size() > kNomiCitati)
        citati += "…";
    // The patients are named beside their movements: the customer itself carries nobody's name.
    return std::to_string(senza) + (senza == 1 ? " movimento" : " movimenti") +
           " senza codice cliente (" + citati + ") " +
           (senza == 1 ? "sarà attribuito" : "saranno attribuiti") +
           " al cliente 00000000 (cliente non identificato). Continuare?";
}

// How many movements the stop of an unattended run names; the rest are counted.
constexpr std::size_t kMovimentiCitati = 10;

// The stop of a run that nobody can complete the list for: each movement still without a
// customer code, as the operator finds it in the practice program.
EDatiDaCorreggere fermaSenzaCodiceCliente(TMemTable& lista, const std::string& luogo) {
    const TField codcli = CampiCodiceFiscale(lista).CODCLI;
    const CampiMovimento movimento(lista);
    std::size_t senza = 0;
    std::string elenco;
    for (lista.First(); !lista.Eof(); lista.Next()) {
        if (codcli.asInteger() != 0)
            continue;
        if (++senza > kMovimentiCitati)
            continue;
        const MovimentoRilevato m = movimento.rilevato();
        elenco += (senza > 1 ? "; " : "") + m.testo() + ", importo " + CurrToStrF(m.importo, 2);
    }
    if (senza > kMovimentiCitati)
        elenco += "; e altri " + std::to_string(senza - kMovimentiCitati);
    return EDatiDaCorreggere(
        "Estrazione interrotta: " + luogo + ": " + std::to_string(senza) +
        (senza == 1 ? " movimento non ha" : " movimenti non hanno") +
        " un codice cliente (il codice fiscale del movimento non corrisponde ad alcuna "
        "anagrafica) e " +
        (senza == 1 ? "sarebbe attribuito" : "sarebbero attribuiti") +
        " al cliente 00000000, insieme a pazienti diversi: " + elenco +
        ". Nessun file è stato scritto. Correggere nel programma della pratica il codice "
        "fiscale del movimento o dell'anagrafica del paziente, e ripetere l'esportazione; per "
        "attribuirli ugualmente al cliente 00000000: --movimenti-senza-cliente continua.");
}

} // namespace

void TDataModule1::controllocodicefiscale(const std::string& luogo) {
    TMemTable& mov = tabelle.IBDataSetExport;
    TMemTable& lista = tabelle.dxMemDataCodFisc;
    const ListaAperta listaAperta(lista);

    CampiStaging movimento(mov);
    CampiCodiceFiscale voce(lista);

    for (mov.First(); !mov.Eof(); mov.Next()) {
        // A blank fiscal code is a missing one.
        if (!codiceMancante(movimento.CF.asString()) &&
            !codiceMancante(movimento.CF_AN.asString()) && !movimento.CODCLI.isNull())
            continue;
        const std::string partitaIva = movimento.PIVA.asString();
        if (!partitaIva.empty() && configurazione->AssociazioneEnti.IndexOfName(partitaIva) >= 0)
            continue;
        PendingRow row(lista);
        for (const CampoLista& c : kCampiLista) {
            const TField& da = movimento.*c.movimento;
            TField& a = voce.*c.lista;
            switch (c.copia) {
            case Copia::Intero:
                a.setInteger(da.asInteger());
                break;
            case Copia::Testo:
                a.setString(da.asString());
                break;
            case Copia::Valore:
                a.setValue(da.value());
                break;
            }
        }
        row.post();
    }

    if (lista.RecordCount() == 0)
        return;

    // Closing the list with rows still without a customer code books all of them to customer
    // 00000000, whichever way it closes: the operator confirms that, or goes back to the list.
    // Cancel writes nothing back, so the movements keep the codes they were listed with.
    const std::string domandaAnnulla = domandaSenzaCodiceCliente(lista);
    for (;;) {
        const bool ok = operatore().conflictDialog(
            lista, configurazione->FCFStandard, [this](bool check, const std::string& cfStandard) {
                autocompletamentocodfisc(check, cfStandard);
            });
        // A cell edit the dialog left pending belongs to the list.
        if (lista.State() == TableState::Edit || lista.State() == TableState::Insert)
            lista.Post();
        const std::string domanda = ok ? domandaSenzaCodiceCliente(lista) : domandaAnnulla;
        const SceltaSenzaCliente scelta = domanda.empty()
                                              ? SceltaSenzaCliente::Attribuisci
                                              : operatore().confirmUnknownCustomer(domanda);
        if (scelta == SceltaSenzaCliente::Ferma)
            throw fermaSenzaCodiceCliente(lista, luogo);
        if (scelta == SceltaSenzaCliente::Attribuisci) {
            if (!ok)
                return;
            break;
        }
    }

    // A failed save ends the check before anything is written back. The dialog changes no
    // setting: the file is written only when the settings in memory differ from it (changed
    // in "Configura" and not saved since), so a protected config.ini never stops the run.
    configurazione->salvaconfigSeCambiata();

    // Movements by key, first row of a key wins (as a locate would find it).
    std::unordered_map<ChiaveMovimento, int, HashChiave> posizioni;
    posizioni.reserve(static_cast<std::size_t>(mov.RecordCount()));
    int riga = 0;
    for (mov.First(); !mov.Eof(); mov.Next(), ++riga)
        posizioni.emplace(ChiaveMovimento{movimento.CODICE_CLIENTE.asInteger(),
                                          movimento.NUMERO_CARTELLA.asInteger(),
                                          movimento.AUTOID.asInteger()},
                          riga);

    for (lista.First(); !lista.Eof(); lista.Next()) {
        const auto it = posizioni.find(ChiaveMovimento{voce.CODICE_CLIENTE.asInteger(),
                                                       voce.NUMERO_CARTELLA.asInteger(),
                                                       voce.AUTOID.asInteger()});
        if (it == posizioni.end())
            continue;
        mov.moveTo(it->second);
        PendingRow row(mov, PendingRow::Edit);
        for (const CampoRitorno& c : kCampiRitorno) {
            const TField& da = voce.*c.lista;
            TField& a = movimento.*c.movimento;
            if (c.intero)
                a.setInteger(da.asInteger());
            else
                a.setString(da.asString());
        }
        row.post();
    }
}

} // namespace ledrix
