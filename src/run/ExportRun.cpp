// The files of TDataModule1::esporta: the five files of the last extraction, written from the
// working tables in their current order.
#include "data/TDataModule1.h"

#include "export/FileEsportazione.h"
#include "export/RigaCliente.h"
#include "export/RigheDeposito.h"
#include "export/RigheFattura.h"
#include "export/RigheIncassi.h"
#include "export/RigheRicavi.h"
#include "export/ValoriCampo.h"
#include "extract/Passi.h"
#include "journal/Giornale.h"
#include "journal/Riepilogo.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Interruzione.h"
#include "platform/Paths.h"
#include "run/CartellaDelPeriodo.h"
#include "run/CartellaInUso.h"
#include "run/ControlloFinale.h"
#include "run/DescrizioneRiga.h"
#include "run/RiepilogoEsportazione.h"
#include "tables/WorkingTables.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ledrix {

namespace {

// What the operator does about a value that does not fit its field.
constexpr const char* kRimedio =
    "Nessun file di esportazione è stato scritto: correggere il valore nel programma della "
    "pratica e ripetere \"Genera\" (oppure correggerlo nella griglia), poi esportare di nuovo.";

// Calls `perRiga` with each row of `table` current, in table order, and puts the cursor
// back where it was: the grid showing the table keeps its current row. A value that its
// field cannot hold stops the walk naming the database and the movement of the row.
template <class F> void percorri(const TDataModule1& dm, TMemTable& table, F perRiga) {
    if (!table.Active())
        return;
    const int posizione = table.RecNo();
    table.First();
    while (!table.Eof()) {
        try {
            perRiga();
        } catch (const ECampoNonValido& e) {
            const std::string dove = descriviRiga(dm, table);
            if (posizione >= 0 && posizione < table.RecordCount())
                table.moveTo(posizione);
            throw e.conLuogo(dove, kRimedio);
        }
        table.Next();
    }
    if (posizione >= 0 && posizione < table.RecordCount())
        table.moveTo(posizione);
}

// The lines of a file, built row by row from `tabella` in table order, each line noted with
// the database of its row.
template <class F> RigheFile costruisci(TDataModule1& dm, TMemTable& tabella, F perRiga) {
    // Without an extraction no row has a database (-1).
    static const OrigineRighe nessuna;
    const OrigineRighe& origine = dm.estratto ? dm.estratto->origineRighe : nessuna;
    RigheFile f;
    percorri(dm, tabella, [&] {
        perRiga(f.righe);
        const int db = origine.database(tabella, TField(tabella, 0).asInteger());
        f.database.resize(f.righe.size(), db);
    });
    return f;
}

RigheFile esportaClienti(TDataModule1& dm) {
    const CampiAnagrafica campi(dm.tabelle.dxMemDataAnagr);
    return costruisci(dm, dm.tabelle.dxMemDataAnagr, [&](Righe& righe) {
        righe.push_back(RigaCliente(campi, *dm.configurazione));
    });
}

RigheFile esportaFatture(TDataModule1& dm) {
    const CampiFatture campi(dm.tabelle.dxMemDataFatture);
    return costruisci(dm, dm.tabelle.dxMemDataFatture,
                      [&](Righe& righe) { RigheFattura(campi, *dm.configurazione, righe); });
}

// Deposits and receipts number their registrations from 1 in each file.
RigheFile esportaDepositi(TDataModule1& dm) {
    int progressivo = 1;
    const CampiDepositi campi(dm.tabelle.dxMemDataDepositi);
    return costruisci(dm, dm.tabelle.dxMemDataDepositi, [&](Righe& righe) {
        RigheDeposito(campi, *dm.configurazione, progressivo, righe);
    });
}

RigheFile esportaIncassi(TDataModule1& dm) {
    int progressivo = 1;
    const CampiIncassi campi(dm.tabelle.dxMemDataPagamenti);
    return costruisci(dm, dm.tabelle.dxMemDataPagamenti, [&](Righe& righe) {
        RigheIncassi(campi, *dm.configurazione, progressivo, righe);
    });
}

RigheFile esportaRicavi(TDataModule1& dm) {
    const CampiRicavi campi(dm.tabelle.dxMemDataRicavi);
    return costruisci(dm, dm.tabelle.dxMemDataRicavi, [&](Righe& righe) {
        // Every day's revenue is document 1 of its day.
        RigheRicavi(campi, *dm.configurazione, 1, righe);
    });
}

} // namespace

std::optional<EsportazioneScritta> TDataModule1::runExport() {
    // With revenue taken from the invoices there is no revenue file, and an old one stays.
    const bool ricavi = !configurazione->FRicavisuFatture;

    // Empty files in place of the last export are rarely what the operator wants.
    const auto vuota = [](const TMemTable& t) { return !t.Active() || t.RecordCount() == 0; };
    if (vuota(tabelle.dxMemDataAnagr) && vuota(tabelle.dxMemDataFatture) &&
        vuota(tabelle.dxMemDataDepositi) && vuota(tabelle.dxMemDataPagamenti) &&
        (!ricavi || vuota(tabelle.dxMemDataRicavi)) &&
        !operatore().confirmGoOn("Nessun movimento da esportare: i file in " +
                                 configurazione->CartellaEsportazione() +
                                 " saranno sostituiti da file vuoti. Continuare?"))
        return std::nullopt;

    // What the files would say is checked on the tables as they stand, before anything is
    // made: a refusal leaves the folder as it is.
    std::vector<std::string> avvisiControllo;
    controlloFinale(*this, avvisiControllo);
    // Another period's set in the day's folder is never replaced.
    if (estratto)
        scegliCartellaDelPeriodo(*this, estratto->periodo.dal, estratto->periodo.al);

    // Made when missing, locked against another run into it for the whole export, its set
    // completed when a killed run left it half replaced, and rid of what a killed run left.
    const CartellaInUso cartella(configurazione->CartellaEsportazione());
    if (const std::string avviso = avvisoSerieCompletata(cartella.serieCompletata(),
                                                         configurazione->CartellaEsportazione());
        !avviso.empty())
        operatore().showMessage(avviso);

    // Every file is built and written beside its target first; only then are the files
    // replaced, all together. A failure before that (a value that does not fit, a full
    // disk, a folder in a file's place) leaves the previous files as they were, and the
    // temporary files go with `insieme`.
    AtomicFileSet insieme(cartella.percorso());
    Riepilogo riepilogo = iniziaRiepilogo(*this);
    riepilogo.avvisi.insert(riepilogo.avvisi.end(), avvisiControllo.begin(), avvisiControllo.end());
    const std::vector<DescrizioneFile> daScrivere = fileEsportazione(*configurazione);
    const int files = static_cast<int>(daScrivere.size());
    int file = 0;
    EsportazioneScritta scritta;
    // The operator learns which file is being written and, once it is, how many rows it took.
    const auto scrivi = [&](const char* nome, TipoFile tipo, TMemTable& tabella,
                            RigheFile (*esporta)(TDataModule1&)) {
        const std::string nomeFile = configurazione->SuffissoSalvataggio() + nome;
        ++file;
        const long long righe = tabella.Active() ? tabella.RecordCount() : 0;
        operatore().progress(file, files, nomeFile, 0);
        operatore().step(passo::Scrittura + nomeFile, 0, righe);
        const FileCostruito f = aggiungiFile(riepilogo, nomeFile, tipo, esporta(*this));
        insieme.add(nomeFile, f.bytes);
        scritta.file.push_back({nomeFile, f.aCapo, static_cast<std::int64_t>(f.bytes.size())});
        operatore().step(passo::Scrittura + nomeFile, righe, righe);
        operatore().progress(file, files, nomeFile, static_cast<int>(righe));
    };
    // Each file from its working table, by its builder.
    for (const DescrizioneFile& d : daScrivere) {
        switch (d.tipo) {
        case TipoFile::Clienti:
            scrivi(d.nome, d.tipo, tabelle.dxMemDataAnagr, esportaClienti);
            break;
        case TipoFile::Fatture:
            scrivi(d.nome, d.tipo, tabelle.dxMemDataFatture, esportaFatture);
            break;
        case TipoFile::Deposito:
            scrivi(d.nome, d.tipo, tabelle.dxMemDataDepositi, esportaDepositi);
            break;
        case TipoFile::Incassi:
            scrivi(d.nome, d.tipo, tabelle.dxMemDataPagamenti, esportaIncassi);
            break;
        case TipoFile::Ricavi:
            scrivi(d.nome, d.tipo, tabelle.dxMemDataRicavi, esportaRicavi);
            break;
        }
    }
    // The summary is one of the set: it changes with the files it sums up.
    const std::string nomeRiepilogo = configurazione->SuffissoSalvataggio() + kFileRiepilogo;
    const std::string bytes = bytesRiepilogo(riepilogo);
    insieme.add(nomeRiepilogo, bytes);
    scritta.file.push_back({nomeRiepilogo, std::count(bytes.begin(), bytes.end(), '\n'),
                            static_cast<std::int64_t>(bytes.size())});

    // An export that the journal could not keep replaces nothing.
    const std::filesystem::path giornale = percorsoGiornale(configPath());
    GiornaleAperto registro(giornale, [this, &giornale] {
        operatore().attesa("il giornale delle esportazioni " + utf8FromPath(giornale) +
                           " è bloccato da un'altra esportazione in corso: attesa fino a un "
                           "minuto che termini");
    });

    // The last moment a stop asked for from outside is honoured: once the files are being
    // replaced the set is completed.
    controllaInterruzione();
    // The record waits in the folder while the files are replaced: a run killed before the
    // journal holds it leaves it for the next run, with the set to complete.
    const Esportazione record = registrazione(riepilogo, nomeRiepilogo, bytes);
    scriviRegistrazioneInSospeso(cartella.percorso(), giornale, record);
    insieme.commit();
    try {
        if (registro.aggiungi(record))
            operatore().showMessage(avvisoGiornaleInterrotto(giornale));
        rimuoviRegistrazioneInSospeso(cartella.percorso());
    } catch (const EFileError& e) {
        throw EFileError("I file sono stati esportati in " +
                         configurazione->CartellaEsportazione() +
                         ", ma il giornale delle esportazioni non è stato aggiornato: " + e.what());
    }
    scritta.testoRiepilogo = testoRiepilogo(riepilogo);
    return scritta;
}

} // namespace ledrix
