#include "run/ControlloFinale.h"

#include "data/TDataModule1.h"
#include "export/Formatters.h"
#include "platform/CurrencyText.h"
#include "run/DescrizioneRiga.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace ledrix {

namespace {

// How many documents or numbers a message names; the rest are counted.
constexpr std::size_t kCitati = 10;

std::string scheda(const std::string& tabella) {
    if (tabella == "dxMemDataAnagr")
        return "Anagrafica";
    if (tabella == "dxMemDataFatture")
        return "Fatture";
    if (tabella == "dxMemDataDepositi")
        return "Depositi";
    if (tabella == "dxMemDataPagamenti")
        return "Incassi";
    return tabella;
}

// "scheda «Fatture», riga 3: Database «Studio» (…), fattura n. 7 del …"
std::string doveRiga(const TDataModule1& dm, TMemTable& t, int riga) {
    t.moveTo(riga);
    return "scheda «" + scheda(t.name()) + "», riga " + std::to_string(riga + 1) + ": " +
           descriviRiga(dm, t);
}

[[noreturn]] void rifiuta(const TDataModule1& dm, TMemTable& t, int riga,
                          const std::string& problema, const std::string& rimedio) {
    const std::string dove = doveRiga(dm, t, riga);
    throw ERigaDaCorreggere("Esportazione fermata, " + dove + ": " + problema +
                                ". Nessun file è stato scritto. " + rimedio,
                            t.name(), riga);
}

// Calls `f(riga)` with each row current, and puts the cursor back where it was, so that a
// grid showing the table keeps its row (a refusal leaves the refused row current).
template <class F> void perOgniRiga(TMemTable& t, F f) {
    if (!t.Active())
        return;
    const int posizione = t.RecNo();
    for (int r = 0; r < t.RecordCount(); ++r) {
        t.moveTo(r);
        f(r);
    }
    if (posizione >= 0 && posizione < t.RecordCount())
        t.moveTo(posizione);
}

std::string importo(Currency c) {
    return CurrToStrF(c, 2);
}

// A document whose total is not the sum of its parts would be written out of balance: the
// customer is debited the total, the accounts are credited the parts.
void controllaPareggio(const TDataModule1& dm, TMemTable& t) {
    const int iImporto = t.fieldIndex("Importo"), iBollo = t.fieldIndex("Bollo"),
              iTotale = t.fieldIndex("Totale"), iRa = t.fieldIndex("ImportoRA"),
              iIva = t.fieldIndex("ImportoIVA");
    if (iImporto < 0 || iBollo < 0 || iTotale < 0)
        return;
    const auto altre = [&](int) {
        Currency c;
        for (const int i : {iRa, iIva})
            if (i >= 0)
                c += TField(t, i).asCurrency();
        return c;
    };
    perOgniRiga(t, [&](int r) {
        const Currency parteImporto = TField(t, iImporto).asCurrency(),
                       parteBollo = TField(t, iBollo).asCurrency(),
                       totale = TField(t, iTotale).asCurrency();
        // VAT and withholdings are refused on their own, with what to do about them.
        if (totale == parteImporto + parteBollo + altre(r))
            return;
        rifiuta(dm, t, r,
                "il Totale " + importo(totale) + " non è la somma di Importo " +
                    importo(parteImporto) + " e Bollo " + importo(parteBollo) + " (" +
                    importo(parteImporto + parteBollo) +
                    "): il documento sarebbe esportato fuori pareggio",
                "Correggere nella griglia Importo, Bollo o Totale, oppure ripetere \"Genera\" "
                "per riprendere i valori dell'archivio.");
    });
}

// The invoice file has no line for a tax or a withholding of the invoice: its total would
// be debited to the customer with nothing to balance that part.
void controllaIvaERitenuta(const TDataModule1& dm, TMemTable& ft) {
    const struct {
        const char* campo;
        const char* colonna;
        const char* che;
    } parti[] = {{"ImportoIVA", "IMPORTOIVA", "l'IVA"},
                 {"ImportoRA", "IMPORTORA", "la ritenuta d'acconto"}};
    for (const auto& p : parti) {
        const int i = ft.fieldIndex(p.campo);
        if (i < 0)
            continue;
        perOgniRiga(ft, [&](int r) {
            const Currency valore = TField(ft, i).asCurrency();
            if (valore == Currency())
                return;
            rifiuta(dm, ft, r,
                    std::string("il documento ha ") + p.che + " di " + importo(valore) + " (" +
                        p.colonna +
                        "), che il tracciato di ODO_Fatture.txt non sa registrare: esportato, "
                        "non sarebbe in pareggio",
                    "Registrare il documento nel programma della pratica senza quell'importo, "
                    "oppure registrarlo direttamente in contabilità, e ripetere l'esportazione.");
        });
    }
}

std::set<std::string> codiciClienti(TMemTable& anagrafica) {
    std::set<std::string> codici;
    const int iCodcli = anagrafica.fieldIndex("codcli");
    perOgniRiga(anagrafica, [&](int) { codici.insert(TField(anagrafica, iCodcli).asString()); });
    return codici;
}

// A movement whose customer the customer file does not write would be posted to an account
// that the accounting does not have.
void controllaClienti(const TDataModule1& dm, TMemTable& t, const std::set<std::string>& codici,
                      const std::string& prefisso) {
    const int iCodcli = t.fieldIndex("codcli");
    if (iCodcli < 0)
        return;
    perOgniRiga(t, [&](int r) {
        const std::string codcli = TField(t, iCodcli).asString();
        if (codici.count(codcli) > 0)
            return;
        rifiuta(dm, t, r,
                "il cliente " + prefisso + codcli +
                    " non è nella scheda «Anagrafica», quindi il file dei clienti non lo "
                    "scriverebbe",
                "Correggere il codice cliente nella griglia, oppure ripetere \"Genera\".");
    });
}

// One customer code for a paying body and a patient would put the body's and the patient's
// invoices on one account.
void controllaEntiEPazienti(const TDataModule1& dm, TMemTable& anagrafica) {
    const int iCodcli = anagrafica.fieldIndex("codcli"), iEnte = anagrafica.fieldIndex("ente");
    std::map<std::string, std::pair<int, int>> righe; // code -> (body row, patient row)
    perOgniRiga(anagrafica, [&](int r) {
        auto& [ente, paziente] =
            righe.try_emplace(TField(anagrafica, iCodcli).asString(), -1, -1).first->second;
        (TField(anagrafica, iEnte).asInteger() != 0 ? ente : paziente) = r;
    });
    const TNameValueList& enti = dm.configurazione->AssociazioneEnti;
    for (const auto& [codcli, riga] : righe) {
        const auto [ente, paziente] = riga;
        if (ente < 0 || paziente < 0)
            continue;
        std::string voci;
        for (std::size_t i = 0; i < enti.Count(); ++i)
            if (FormattaNumero(enti.Value(i), 8, true) == codcli)
                voci += std::string(voci.empty() ? "" : ", ") + enti.Name(i) + "=" + enti.Value(i);
        const std::string cliente = dm.configurazione->FRecordAn + codcli;
        rifiuta(dm, anagrafica, paziente,
                "il codice cliente " + cliente +
                    " indicherebbe sia questo paziente sia l'ente pagatore della riga «" + voci +
                    "» di [Associazione Enti] in config.ini: le fatture dell'ente e quelle del "
                    "paziente finirebbero sullo stesso cliente",
                "Assegnare all'ente un codice cliente che nessun paziente usa, in \"Configura\" "
                "(Associazione Enti) o in config.ini, e ripetere l'esportazione.");
    }
}

// A receipt closes the open item of its invoice: the number read with it was checked then
// against the practice's invoices (or let through by the operator); a number changed since,
// or a receipt added, must be an invoice of the same customer in this export, or the
// operator chooses to go on.
void controllaIncassiSenzaFattura(TDataModule1& dm, std::vector<std::string>& avvisi) {
    TMemTable& pag = dm.tabelle.dxMemDataPagamenti;
    TMemTable& ft = dm.tabelle.dxMemDataFatture;
    const int iNumero = pag.fieldIndex("numero"), iCodcli = pag.fieldIndex("codcli");
    const std::map<std::int64_t, std::int64_t>* lette =
        dm.estratto ? &dm.estratto->fatturaIncassoLetta : nullptr;
    // The invoices by customer and number, walked only at the first receipt whose number is
    // not the one read: as a rule there is none.
    std::optional<std::set<std::pair<std::string, std::int64_t>>> fatture;
    std::vector<int> righe;
    perOgniRiga(pag, [&](int r) {
        const std::int64_t numero = TField(pag, iNumero).asInteger();
        if (lette) {
            const auto letta = lette->find(TField(pag, 0).asInteger());
            if (letta != lette->end() && letta->second == numero)
                return;
        }
        if (!fatture) {
            fatture.emplace();
            if (ft.Active()) {
                const TField codcli(ft, ft.fieldIndex("codcli")),
                    numeroFt(ft, ft.fieldIndex("numero"));
                perOgniRiga(
                    ft, [&](int) { fatture->emplace(codcli.asString(), numeroFt.asInteger()); });
            }
        }
        if (fatture->count({TField(pag, iCodcli).asString(), numero}) == 0)
            righe.push_back(r);
    });
    if (righe.empty())
        return;
    std::string elenco;
    for (std::size_t i = 0; i < righe.size() && i < kCitati; ++i)
        elenco += std::string(i > 0 ? "; " : "") + doveRiga(dm, pag, righe[i]);
    if (righe.size() > kCitati)
        elenco += "; e altri " + std::to_string(righe.size() - kCitati);
    const bool uno = righe.size() == 1;
    const std::string quanti = std::to_string(righe.size());
    const std::string domanda =
        quanti +
        (uno ? " incasso ha un numero di fattura cambiato dopo la lettura (o è stato aggiunto) "
               "che nessuna fattura dello stesso cliente nella scheda «Fatture» ha: "
             : " incassi hanno un numero di fattura cambiato dopo la lettura (o sono stati "
               "aggiunti) che nessuna fattura dello stesso cliente nella scheda «Fatture» ha: ") +
        elenco +
        (uno ? ". Esportato così, chiuderebbe una partita"
             : ". Esportati così, chiuderebbero partite") +
        " che la contabilità potrebbe non avere. Continuare comunque?";
    if (!dm.operatore().goOnDespite(Lacuna::IncassiSenzaFattura, domanda)) {
        pag.moveTo(righe.front());
        rifiuta(dm, pag, righe.front(),
                "l'incasso si riferisce alla fattura n. " + TField(pag, iNumero).asString() +
                    ", che non è tra le fatture dello stesso cliente nella scheda «Fatture» né "
                    "è il numero letto dall'archivio",
                "Correggere nella griglia il numero di fattura dell'incasso, oppure ripetere "
                "\"Genera\" per riprendere i valori dell'archivio.");
    }
    avvisi.push_back(quanti +
                     (uno ? " incasso esportato con il numero di una fattura che non è "
                            "nell'esportazione: "
                          : " incassi esportati con il numero di fatture che non sono "
                            "nell'esportazione: ") +
                     elenco);
}

struct Documento {
    int riga;
    std::int64_t numero;
    TDateTime data;
};

// The numbers that lie between the first and the last of a year and are not among them.
std::vector<std::int64_t> mancanti(const std::set<std::int64_t>& numeri) {
    std::vector<std::int64_t> buchi;
    if (numeri.empty())
        return buchi;
    std::int64_t atteso = *numeri.begin();
    for (const std::int64_t n : numeri) {
        for (; atteso < n; ++atteso)
            buchi.push_back(atteso);
        atteso = n + 1;
    }
    return buchi;
}

// The accounting keys its open items on financial year and number: two documents with one
// key would have the receipts of one close the other. Numbers missing inside a year's range
// may be documents that the export lacks.
void controllaNumeri(TDataModule1& dm, std::vector<std::string>& avvisi) {
    TMemTable& ft = dm.tabelle.dxMemDataFatture;
    const int iNumero = ft.fieldIndex("numero"), iEsercizio = ft.fieldIndex("Esercizio"),
              iData = ft.fieldIndex("data");
    std::map<std::pair<std::string, std::int64_t>, int> primo;
    std::vector<std::pair<int, int>> doppi; // (first row, row with the same key)
    std::map<int, std::set<std::int64_t>> perAnno;
    perOgniRiga(ft, [&](int r) {
        const std::int64_t numero = TField(ft, iNumero).asInteger();
        const auto [it, nuovo] = primo.try_emplace({TField(ft, iEsercizio).asString(), numero}, r);
        if (!nuovo)
            doppi.emplace_back(it->second, r);
        if (!TField(ft, iData).isNull())
            perAnno[TField(ft, iData).asDateTime().year()].insert(numero);
    });

    for (const auto& [anno, numeri] : perAnno) {
        const std::vector<std::int64_t> buchi = mancanti(numeri);
        if (buchi.empty())
            continue;
        std::string elenco;
        for (std::size_t i = 0; i < buchi.size() && i < kCitati; ++i)
            elenco += (i > 0 ? ", " : "") + std::to_string(buchi[i]);
        if (buchi.size() > kCitati)
            elenco += " e altri " + std::to_string(buchi.size() - kCitati);
        const std::string avviso =
            "fatture e note di credito del " + std::to_string(anno) + ": tra il numero " +
            std::to_string(*numeri.begin()) + " e il numero " + std::to_string(*numeri.rbegin()) +
            (buchi.size() == 1 ? " manca il numero " : " mancano i numeri ") + elenco +
            ". Verificare nel programma della pratica che nessun documento manchi "
            "all'esportazione.";
        dm.operatore().warning("Nelle " + avviso);
        avvisi.push_back(avviso);
    }

    if (doppi.empty())
        return;
    std::string elenco;
    for (std::size_t i = 0; i < doppi.size() && i < kCitati; ++i)
        elenco += std::string(i > 0 ? "; " : "") + doveRiga(dm, ft, doppi[i].first) + " e " +
                  doveRiga(dm, ft, doppi[i].second);
    if (doppi.size() > kCitati)
        elenco += "; e altri " + std::to_string(doppi.size() - kCitati);
    const std::size_t n = doppi.size();
    const std::string domanda =
        std::to_string(n) + (n == 1 ? " documento ha" : " documenti hanno") +
        " lo stesso numero di un altro dello stesso esercizio: " + elenco +
        ". La contabilità riconosce le partite da esercizio e numero: gli incassi di un "
        "documento chiuderebbero l'altro. Continuare comunque?";
    if (!dm.operatore().goOnDespite(Lacuna::NumeriDoppi, domanda)) {
        ft.moveTo(doppi.front().second);
        rifiuta(dm, ft, doppi.front().second,
                "il numero " + TField(ft, iNumero).asString() + " dell'esercizio " +
                    TField(ft, iEsercizio).asString() +
                    " è già di un altro documento dell'esportazione (" + std::to_string(n) +
                    (n == 1 ? " numero doppio" : " numeri doppi") + ")",
                "Correggere il numero nel programma della pratica (ogni documento dell'anno "
                "deve avere un numero suo) e ripetere l'esportazione.");
    }
    avvisi.push_back(std::to_string(n) +
                     (n == 1 ? " documento esportato con il numero di un altro dello stesso "
                               "esercizio: "
                             : " documenti esportati con il numero di un altro dello stesso "
                               "esercizio: ") +
                     elenco);
}

// The files write every document in the financial year of the period's last day, while the
// receipts point at their invoice's own year: documents of an earlier year are registered by
// the accounting in the later one.
void avvisaCambioAnno(TDataModule1& dm, std::vector<std::string>& avvisi) {
    if (!dm.estratto || dm.estratto->periodo.dal.year() == dm.estratto->periodo.al.year())
        return;
    const EsitoEstrazione::Periodo& periodo = dm.estratto->periodo;
    const int esercizio = periodo.al.year();
    std::map<int, int> precedenti; // year -> documents
    for (TMemTable* t : {&dm.tabelle.dxMemDataFatture, &dm.tabelle.dxMemDataDepositi,
                         &dm.tabelle.dxMemDataPagamenti}) {
        const int iData = t->fieldIndex("data");
        if (iData < 0)
            continue;
        perOgniRiga(*t, [&](int) {
            const TField data(*t, iData);
            if (!data.isNull() && data.asDateTime().year() < esercizio)
                ++precedenti[data.asDateTime().year()];
        });
    }
    if (precedenti.empty())
        return;
    std::string quali;
    int quanti = 0;
    for (const auto& [anno, n] : precedenti) {
        quali += std::string(quali.empty() ? "" : ", ") + "del " + std::to_string(anno);
        quanti += n;
    }
    const std::string avviso =
        "Il periodo dal " + DateToStr(periodo.dal) + " al " + DateToStr(periodo.al) +
        " comprende la fine dell'anno: " + std::to_string(quanti) +
        (quanti == 1 ? " movimento " : " movimenti ") + quali +
        (quanti == 1 ? " sarà registrato" : " saranno registrati") +
        " dalla contabilità nell'esercizio " + std::to_string(esercizio) +
        ", l'esercizio dei file di esportazione. Conviene esportare ogni anno per conto proprio "
        "(un periodo che finisce il 31/12, poi uno che comincia l'1/1).";
    dm.operatore().warning(avviso);
    avvisi.push_back(avviso);
}

} // namespace

void controlloFinale(TDataModule1& dm, std::vector<std::string>& avvisi) {
    controllaIvaERitenuta(dm, dm.tabelle.dxMemDataFatture);
    controllaPareggio(dm, dm.tabelle.dxMemDataFatture);
    controllaPareggio(dm, dm.tabelle.dxMemDataDepositi);
    const std::set<std::string> codici = codiciClienti(dm.tabelle.dxMemDataAnagr);
    const std::string& prefisso = dm.configurazione->FRecordAn;
    for (TMemTable* t : {&dm.tabelle.dxMemDataFatture, &dm.tabelle.dxMemDataDepositi,
                         &dm.tabelle.dxMemDataPagamenti})
        controllaClienti(dm, *t, codici, prefisso);
    controllaEntiEPazienti(dm, dm.tabelle.dxMemDataAnagr);
    controllaIncassiSenzaFattura(dm, avvisi);
    controllaNumeri(dm, avvisi);
    avvisaCambioAnno(dm, avvisi);
}

} // namespace ledrix
