#include "extract/EstrazioneDatabase.h"

#include "config/ControlloImpostazioni.h"
#include "data/TDataModule1.h"
#include "export/ValoriCampo.h"
#include "extract/CodiciFiscaliDoppi.h"
#include "extract/Movimenti.h"
#include "extract/Passi.h"
#include "extract/Ricavi.h"
#include "extract/Rilievi.h"
#include "extract/TestiQuery.h"
#include "fiscal/CodiceMancante.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Interruzione.h"
#include "platform/MotivoErrore.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "tables/TableGuards.h"
#include "tables/WorkingTables.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace ledrix {

namespace {

// Progress is reported every this many movements.
constexpr int kPassoAvanzamento = 1000;

// Staging fields that neither the sorting, the open items nor the fiscal-code check and its
// lists read: a third of the columns, not copied.
bool nonLetta(const std::string& colonna) {
    static constexpr std::array<std::string_view, 21> kNonLette{
        "DOTTORE",       "CONTO",       "DESCRMOV",
        "PAGATO",        "INSCADENZA",  "CONIVA",
        "CONRA",         "SUFFISSO",    "INTESTAZIONE",
        "PARENTELA",     "DESCRPAG",    "COMPFAT",
        "TIPOFAT",       "CASSA_BANCA", "BANCA_DI_GIRO",
        "IMPORTOCONV",   "APICE",       "STUDISETT",
        "IMPORTO_ARROT", "SPESOMETRO",  "SALDATA_STESSO_ANNO"};
    return std::find(kNonLette.begin(), kNonLette.end(), colonna) != kNonLette.end();
}

// "movimento CODICE_CLIENTE 10, NUMERO_CARTELLA 1, AUTOID 7, TIPO 1": the key by which the
// operator finds the row in the practice program.
template <class Leggi> std::string movimento(Leggi leggi) {
    std::string out = "movimento";
    const char* sep = " ";
    for (const char* nome : {"CODICE_CLIENTE", "NUMERO_CARTELLA", "AUTOID", "TIPO"}) {
        out += sep;
        out += nome;
        out += ' ';
        out += conControlliVisibili(leggi(nome));
        sep = ", ";
    }
    return out;
}

// A code longer than the `larghezza` characters that the program reads of it.
void richiediCodiceLetto(const std::string& colonna, const std::string& testo, int larghezza) {
    const auto n = static_cast<std::size_t>(larghezza);
    if (testo.size() > n && Utf8Length(testo) > n)
        throw ECampoNonValido(colonna, std::to_string(larghezza) + " caratteri", testo,
                              "«" + testo + "» ha " + std::to_string(Utf8Length(testo)) +
                                  " caratteri");
}

} // namespace

EstrazioneDatabase::EstrazioneDatabase(TDataModule1& dm, std::size_t indice, TDateTime dataDa,
                                       TDateTime dataAl, const TabellaComuni& comuni,
                                       DatabaseAperti& aperti, std::vector<std::string>& avvisi)
    : dm_(dm), indice_(indice), dataDa_(dataDa.datePart()), dataAl_(dataAl.datePart()),
      comuni_(comuni), aperti_(aperti), avvisi_(avvisi), db_(*dm.connessioni.listDB.at(indice)),
      tr_(*dm.connessioni.listTR.at(indice)), documenti_(db_, tr_) {}

void EstrazioneDatabase::esegui() {
    // A stop asked for from outside ends the run at the next step (the database calls in
    // progress are cancelled by the watchdog).
    controllaInterruzione();
    // Steps 1 and 2: the previous database is let go before this one connects, so at most
    // one practice connection is open; the last one stays connected after the run.
    dm_.IBDataSetExportRicavi.close();
    dm_.IBDataSetExportRicaviNC.close();
    dm_.IBDataSetExportDB.close();
    const char* testoRicavi = TestoQueryRicavi(*dm_.configurazione);
    if (FbConnection* precedente = dm_.IBDataSetExportDB.database()) {
        try {
            precedente->disconnect();
        } catch (const EDatabaseError&) {
            // A link that the server dropped (stopped or restarted since) cannot be ended
            // cleanly; the connection is closed all the same, and its transaction only read.
            if (precedente->connected())
                throw;
        }
    }
    if (!db_.connected())
        db_.connect();
    for (FbQuery* q :
         {&dm_.IBDataSetExportDB, &dm_.IBDataSetExportRicavi, &dm_.IBDataSetExportRicaviNC}) {
        q->setDatabase(&db_);
        q->setTransaction(&tr_);
    }
    dm_.IBDataSetExportDB.setSQL(sql::Movimenti);
    dm_.IBDataSetExportRicavi.setSQL(testoRicavi);
    dm_.IBDataSetExportRicaviNC.setSQL(sql::RicaviNoteCredito);
    if (!tr_.inTransaction())
        tr_.start();

    controllaGiaAperto();

    const int totale = static_cast<int>(dm_.connessioni.listDB.size());
    dm_.operatore().progress(static_cast<int>(indice_) + 1, totale, db_.databaseName(), 0);

    Operator& op = dm_.operatore();
    controllaInterruzione();
    op.step(passo::PagamentiSenzaNumero, 0, 0);
    if (!confermaPagamentiSenzaNumero()) {
        saltato_ = true;
        return;
    }

    controllaInterruzione();
    riempiStaging();
    confermaMovimentiSenzaAnagrafica(dm_.tabelle.IBDataSetExport.RecordCount());
    controllaCodiciFiscaliDoppi(dm_.tabelle.IBDataSetExport, db_, tr_, op,
                                dm_.connessioni.luogoPratica(indice_), avvisi_);
    controllaInterruzione();
    op.step(passo::CodiceFiscale, 0, dm_.tabelle.IBDataSetExport.RecordCount());
    dm_.controllocodicefiscale(dm_.connessioni.luogoPratica(indice_));
    controllaInterruzione();
    if (dm_.letturaDocumenti != LetturaDocumenti::PerDocumento)
        caricaDocumenti();
    controllaInterruzione();
    smistaMovimenti();
    dm_.tabelle.IBDataSetExport.Close();

    controllaInterruzione();
    if (dm_.tabelle.dxMemDataAnagrMancanti.RecordCount() > 0)
        op.incompleteCustomersDialog(dm_.tabelle.dxMemDataAnagrMancanti);

    controllaInterruzione();
    op.step(passo::Ricavi, 0, 0);
    AggiungiRicavi(dm_, dataDa_, dataAl_);
}

void EstrazioneDatabase::controllaGiaAperto() {
    std::string file;
    try {
        FbStatement q(db_, tr_, sql::IdentitaDatabase);
        q.execute();
        if (!q.eof())
            file = q.asString(0) + "|" + q.asString(1);
        q.close();
    } catch (const EDatabaseError&) {
        // An engine that does not say which file it opened: the names in config.ini were
        // compared before the run.
        return;
    }
    if (file.empty())
        return;
    for (const auto& [altro, i] : aperti_) {
        if (altro != file)
            continue;
        const auto riga = [this](std::size_t k) {
            return "\"" + dm_.connessioni.etichetta(k) + "\" (" +
                   dm_.connessioni.listDB.at(k)->databaseName() + ")";
        };
        throw EImpostazioneNonValida(
            "Impostazione non valida in " + utf8FromPath(dm_.configPath()) + ": le righe " +
            riga(i) + " e " + riga(indice_) +
            " di [File] indicano lo stesso database (il server apre per entrambe il file " +
            file.substr(0, file.find('|')) +
            "), che sarebbe esportato due volte. Nessun file è stato scritto. Togliere una delle "
            "due righe da config.ini.");
    }
    aperti_.emplace_back(std::move(file), indice_);
}

bool EstrazioneDatabase::confermaPagamentiSenzaNumero() {
    FbStatement conta(db_, tr_, sql::PagamentiSenzaNumero);
    conta.setParamDate("Data1", dataDa_);
    conta.setParamDate("Data2", dataAl_.endOfDay());
    conta.execute();
    const std::int64_t n = conta.asInteger("Count");
    conta.close();
    if (n <= 0)
        return true;
    return dm_.operatore().askYesNo("Per il file " + db_.databaseName() + " risultano pagamenti " +
                                    std::to_string(n) +
                                    " non associati a fatture. Continuare comunque?");
}

void EstrazioneDatabase::confermaMovimentiSenzaAnagrafica(int letti) {
    // A count costs a third of the search: the movements are looked for only when the join
    // read fewer than there are.
    FbStatement conta(db_, tr_, sql::ContaMovimenti);
    conta.setParamDate("Data1", dataDa_);
    conta.setParamDate("Data2", dataAl_.endOfDay());
    conta.execute();
    const std::int64_t tutti = conta.asInteger(0);
    conta.close();
    if (tutti <= letti)
        return;

    FbStatement q(db_, tr_, sql::MovimentiSenzaAnagrafica);
    q.setParamDate("Data1", dataDa_);
    q.setParamDate("Data2", dataAl_.endOfDay());
    q.execute();
    std::vector<MovimentoRilevato> movimenti;
    for (; !q.eof(); q.next()) {
        MovimentoRilevato m;
        m.codiceCliente = q.asInteger("CODICE_CLIENTE");
        m.cartella = q.asInteger("NUMERO_CARTELLA");
        m.tipo = q.asInteger("TIPO");
        m.numero = q.asString("NUMERO");
        if (!q.isNull("DATA"))
            m.data = q.asDateTime("DATA").datePart();
        m.importo = q.asCurrency("IMPORTO");
        m.cognome = q.asString("COGNOME");
        m.nome = q.asString("NOME");
        movimenti.push_back(std::move(m));
    }
    q.close();
    chiediMovimentiSenzaAnagrafica(dm_.operatore(), dm_.connessioni.luogoPratica(indice_),
                                   movimenti, avvisi_);
}

void EstrazioneDatabase::riempiStaging() {
    TMemTable& s = dm_.tabelle.IBDataSetExport;
    s.Close();
    s.Open();

    FbQuery& q = dm_.IBDataSetExportDB;
    q.setParamDate("Data1", dataDa_);
    // DATE is a timestamp in dialect 1: the last day is taken whole, whatever its time.
    q.setParamDate("Data2", dataAl_.endOfDay());
    q.open();

    // Result column -> staging field, resolved once; columns without a field, and those that
    // nothing of the extraction reads, are dropped.
    std::vector<std::pair<int, int>> colonne;
    for (int c = 0; c < q.fieldCount(); ++c) {
        const int f = s.fieldIndex(q.fieldName(c));
        if (f > 0 && !nonLetta(q.fieldName(c)))
            colonne.emplace_back(c, f);
    }
    // Codes that a cut would turn into another person's or another account's: one longer
    // than its staging field is refused, not cut.
    CampiStaging staging(s);
    std::vector<int> codici;
    for (const TField& f :
         {staging.CF, staging.CF_AN, staging.CF_QUINTOR, staging.PIVA, staging.TIPOPAG})
        codici.push_back(f.index());

    Operator& op = dm_.operatore();
    op.step(passo::Movimenti, 0, 0);
    int righe = 0;
    for (; !q.eof(); q.next()) {
        PendingRow row(s);
        for (const auto& [c, f] : colonne) {
            if (q.isNull(c))
                continue;
            const auto leggi = [&q](const char* nome) {
                const int i = q.fieldIndex(nome);
                return i < 0 ? std::string() : q.asString(i);
            };
            try {
                Value v = q.value(c);
                if (const auto* testo = std::get_if<std::string>(&v);
                    testo && std::find(codici.begin(), codici.end(), f) != codici.end())
                    richiediCodiceLetto(q.fieldName(c), *testo, TField(s, f).size());
                TField(s, f).setValue(std::move(v));
            } catch (const EConvertError& e) {
                throw EConvertError(dm_.connessioni.luogoPratica(indice_) + ", " +
                                    movimento(leggi) + ": campo " + q.fieldName(c) + ": " +
                                    e.what());
            } catch (const ECampoNonValido& e) {
                throw e.conLuogo(dm_.connessioni.luogoPratica(indice_) + ", " + movimento(leggi),
                                 "Nessun file è stato scritto: correggere il valore nel programma "
                                 "della pratica e ripetere l'estrazione.");
            }
        }
        const std::string luogo = staging.NATO_A.asString();
        if (!luogo.empty()) {
            if (auto it = comuni_.find(luogo); it != comuni_.end())
                staging.PROV_NASCITA.setString(it->second);
        }
        // The query links a blank CF to the first master record with a blank code, another
        // person: a blank code links to nobody.
        if (!staging.CODCLI.isNull() && codiceMancante(staging.CF.asString()))
            staging.CODCLI.clear();
        row.post();
        if (++righe % kPassoAvanzamento == 0) {
            controllaInterruzione();
            op.step(passo::Movimenti, righe, 0);
        }
    }
    q.close();
    op.step(passo::Movimenti, righe, righe);
}

void EstrazioneDatabase::caricaDocumenti() {
    // The keys the sorting will ask for, from the staging rows as the fiscal-code check left
    // them: invoices and credit notes (their payments), numbered receipts (their invoice).
    // A number that is not a whole number is left for the sorting to report.
    TMemTable& s = dm_.tabelle.IBDataSetExport;
    const CampiStaging staging(s);
    const TField &tipo = staging.TIPO, &numero = staging.NUMERO, &codcli = staging.CODCLI,
                 &cartella = staging.NUMERO_CARTELLA, &paziente = staging.CODICE_CLIENTE;
    std::vector<std::tuple<std::string, std::int64_t, std::int32_t>> chiavi;
    std::vector<std::int64_t> pazienti; // of each key: the receipt's patient, or -1
    chiavi.reserve(static_cast<std::size_t>(s.RecordCount()));
    pazienti.reserve(static_cast<std::size_t>(s.RecordCount()));
    for (s.First(); !s.Eof(); s.Next()) {
        const std::int64_t t = tipo.asInteger();
        if (tipo.isNull() || (t != 0 && t != 1))
            continue;
        std::int32_t n = 0;
        if (!TryStrToInt(numero.asString(), n))
            continue;
        chiavi.emplace_back(codcli.asString(), cartella.asInteger(), n);
        pazienti.push_back(t == 0 && !paziente.isNull() ? paziente.asInteger() : -1);
    }
    Operator& op = dm_.operatore();
    const auto avanzamento = [&op](std::size_t fatti, std::size_t totale) {
        controllaInterruzione();
        op.step(passo::DocumentiCollegati, static_cast<long long>(fatti),
                static_cast<long long>(totale));
    };
    avanzamento(0, 0);
    documenti_.carica(chiavi, pazienti, avanzamento);
}

void EstrazioneDatabase::smistaMovimenti() {
    TMemTable& s = dm_.tabelle.IBDataSetExport;
    Rilievi rilievi;
    SmistamentoMovimenti smistamento(dm_, indice_, dataAl_, documenti_, rilievi);
    Operator& op = dm_.operatore();
    const long long totale = s.RecordCount();
    op.step(passo::Smistamento, 0, totale);
    int righe = 0;
    for (s.First(); !s.Eof(); s.Next()) {
        try {
            smistamento.cliente();
            smistamento.movimento();
        } catch (const EConvertError& e) {
            const auto leggi = [&s](const char* nome) { return s.FieldByName(nome).asString(); };
            throw EConvertError(dm_.connessioni.luogoPratica(indice_) + ", " + movimento(leggi) +
                                ": " + e.what());
        } catch (const ECampoNonValido& e) {
            const auto leggi = [&s](const char* nome) { return s.FieldByName(nome).asString(); };
            throw e.conLuogo(dm_.connessioni.luogoPratica(indice_) + ", " + movimento(leggi),
                             "Nessun file è stato scritto: correggere il valore nel programma "
                             "della pratica e ripetere l'estrazione.");
        }
        if (++righe % kPassoAvanzamento == 0) {
            controllaInterruzione();
            op.progress(static_cast<int>(indice_) + 1,
                        static_cast<int>(dm_.connessioni.listDB.size()), db_.databaseName(), righe);
            op.step(passo::Smistamento, righe, totale);
        }
    }
    dm_.operatore().progress(static_cast<int>(indice_) + 1,
                             static_cast<int>(dm_.connessioni.listDB.size()), db_.databaseName(),
                             righe);
    rilievi.riferisci(op, dm_.connessioni.luogoPratica(indice_), avvisi_);
}

} // namespace ledrix
