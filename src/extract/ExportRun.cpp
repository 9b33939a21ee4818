// The export half of EstraiDati: the five files of the last extraction, written from the
// working tables in their current order.
#include "data/TDataModule1.h"

#include "export/FileEsportazione.h"
#include "export/RigaCliente.h"
#include "export/RigheDeposito.h"
#include "export/RigheFattura.h"
#include "export/RigheIncassi.h"
#include "export/RigheRicavi.h"
#include "export/ValoriCampo.h"
#include "extract/CartellaInUso.h"
#include "extract/DescrizioneRiga.h"
#include "extract/Passi.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Interruzione.h"

#include <string>
#include <string_view>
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

// The lines of each file, built from its working table in table order.
Righe esportaClienti(TDataModule1& dm) {
    dm.progressivo = 1;
    Righe righe;
    percorri(dm, dm.dxMemDataAnagr,
             [&] { righe.push_back(RigaCliente(dm.dxMemDataAnagr, *dm.configurazione)); });
    return righe;
}

Righe esportaFatture(TDataModule1& dm) {
    dm.progressivo = 0;
    Righe righe;
    percorri(dm, dm.dxMemDataFatture,
             [&] { RigheFattura(dm.dxMemDataFatture, *dm.configurazione, righe); });
    return righe;
}

Righe esportaDepositi(TDataModule1& dm) {
    dm.progressivo = 1;
    Righe righe;
    percorri(dm, dm.dxMemDataDepositi, [&] {
        RigheDeposito(dm.dxMemDataDepositi, *dm.configurazione, dm.progressivo, righe);
    });
    return righe;
}

Righe esportaIncassi(TDataModule1& dm) {
    dm.progressivo = 1;
    Righe righe;
    percorri(dm, dm.dxMemDataPagamenti, [&] {
        RigheIncassi(dm.dxMemDataPagamenti, *dm.configurazione, dm.progressivo, righe);
    });
    return righe;
}

Righe esportaRicavi(TDataModule1& dm) {
    Righe righe;
    percorri(dm, dm.dxMemDataRicavi, [&] {
        dm.progressivo = 1;
        RigheRicavi(dm.dxMemDataRicavi, *dm.configurazione, dm.progressivo, righe);
    });
    return righe;
}

// One byte per character (Windows-1252) and CR LF after every line, the last one too.
std::string codifica(const Righe& righe) {
    std::size_t dimensione = 0;
    for (const std::string& riga : righe)
        dimensione += riga.size() + 2;
    std::string bytes;
    bytes.reserve(dimensione);
    for (const std::string& riga : righe) {
        AccodaWin1252(bytes, riga);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

bool TDataModule1::runExport() {
    // With revenue taken from the invoices there is no revenue file, and an old one stays.
    const bool ricavi = !configurazione->FRicavisuFatture;

    // Empty files in place of the last export are rarely what the operator wants.
    const auto vuota = [](const TMemTable& t) { return !t.Active() || t.RecordCount() == 0; };
    if (vuota(dxMemDataAnagr) && vuota(dxMemDataFatture) && vuota(dxMemDataDepositi) &&
        vuota(dxMemDataPagamenti) && (!ricavi || vuota(dxMemDataRicavi)) &&
        !operatore().confirmGoOn("Nessun movimento da esportare: i file in " +
                                 configurazione->CartellaEsportazione() +
                                 " saranno sostituiti da file vuoti. Continuare?"))
        return false;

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
    const std::vector<const char*> nomi = fileEsportazione(*configurazione);
    const int files = static_cast<int>(nomi.size());
    int file = 0;
    // The operator learns which file is being written and, once it is, how many rows it took.
    const auto scrivi = [&](const char* nome, TMemTable& tabella, Righe (*esporta)(TDataModule1&)) {
        const std::string nomeFile = configurazione->SuffissoSalvataggio() + nome;
        ++file;
        const long long righe = tabella.Active() ? tabella.RecordCount() : 0;
        operatore().progress(file, files, nomeFile, 0);
        operatore().step(passo::Scrittura + nomeFile, 0, righe);
        insieme.add(nomeFile, codifica(esporta(*this)));
        operatore().step(passo::Scrittura + nomeFile, righe, righe);
        operatore().progress(file, files, nomeFile, static_cast<int>(righe));
    };
    for (const char* nome : nomi) {
        const std::string_view n = nome;
        if (n == kFileClienti)
            scrivi(nome, dxMemDataAnagr, esportaClienti);
        else if (n == kFileFatture)
            scrivi(nome, dxMemDataFatture, esportaFatture);
        else if (n == kFileDeposito)
            scrivi(nome, dxMemDataDepositi, esportaDepositi);
        else if (n == kFileIncassi)
            scrivi(nome, dxMemDataPagamenti, esportaIncassi);
        else
            scrivi(nome, dxMemDataRicavi, esportaRicavi);
    }
    // The last moment a stop asked for from outside is honoured: once the files are being
    // replaced the set is completed.
    controllaInterruzione();
    insieme.commit();
    return true;
}

} // namespace ledrix
