// The export half of EstraiDati: the five files of the last extraction, written from the
// working tables in their current order.
#include "data/TDataModule1.h"

#include "export/FileEsportazione.h"
#include "export/RigaCliente.h"
#include "export/RigheDeposito.h"
#include "export/RigheFattura.h"
#include "export/RigheIncassi.h"
#include "export/RigheRicavi.h"
#include "extract/CartellaInUso.h"
#include "extract/Passi.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Interruzione.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ledrix {

namespace {

namespace fs = std::filesystem;

fs::path percorsoDa(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Calls `perRiga` with each row of `table` current, in table order, and puts the cursor
// back where it was: the grid showing the table keeps its current row.
template <class F> void percorri(TMemTable& table, F perRiga) {
    if (!table.Active())
        return;
    const int posizione = table.RecNo();
    table.First();
    while (!table.Eof()) {
        perRiga();
        table.Next();
    }
    if (posizione >= 0 && posizione < table.RecordCount())
        table.moveTo(posizione);
}

// One byte per character (Windows-1252) and CR LF after every line, the last one too; the
// file is replaced in one step, so it is either the new file or the old one.
void salva(const Righe& righe, const TConfigurazione& cfg, const char* nomeFile) {
    std::size_t dimensione = 0;
    for (const std::string& riga : righe)
        dimensione += riga.size() + 2;
    std::string bytes;
    bytes.reserve(dimensione);
    for (const std::string& riga : righe) {
        AccodaWin1252(bytes, riga);
        bytes += "\r\n";
    }
    writeFileAtomic(percorsoDa(percorsoFileEsportazione(cfg, nomeFile)), bytes);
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

    // Made when missing, locked against another run into it for the whole export, and rid of
    // what a killed run left there.
    const CartellaInUso cartella(configurazione->CartellaEsportazione());
    // The last moment a stop asked for from outside is honoured: once the files are being
    // replaced the set is completed.
    controllaInterruzione();

    const std::vector<const char*> nomi = fileEsportazione(*configurazione);
    const int files = static_cast<int>(nomi.size());
    int file = 0;
    // The operator learns which file is being written and, once it is, how many rows it took.
    const auto scrivi = [&](const char* nome, TMemTable& tabella, void (TDataModule1::*esporta)()) {
        const std::string nomeFile = configurazione->SuffissoSalvataggio() + nome;
        ++file;
        const long long righe = tabella.Active() ? tabella.RecordCount() : 0;
        operatore().progress(file, files, nomeFile, 0);
        operatore().step(passo::Scrittura + nomeFile, 0, righe);
        (this->*esporta)();
        operatore().step(passo::Scrittura + nomeFile, righe, righe);
        operatore().progress(file, files, nomeFile, static_cast<int>(righe));
    };
    for (const char* nome : nomi) {
        const std::string_view n = nome;
        if (n == kFileClienti)
            scrivi(nome, dxMemDataAnagr, &TDataModule1::EsportaClienti);
        else if (n == kFileFatture)
            scrivi(nome, dxMemDataFatture, &TDataModule1::EsportaFatture);
        else if (n == kFileDeposito)
            scrivi(nome, dxMemDataDepositi, &TDataModule1::EsportaDepositi);
        else if (n == kFileIncassi)
            scrivi(nome, dxMemDataPagamenti, &TDataModule1::EsportaIncassi);
        else
            scrivi(nome, dxMemDataRicavi, &TDataModule1::EsportaRicavi);
    }
    return true;
}

void TDataModule1::EsportaClienti() {
    progressivo = 1;
    Righe righe;
    percorri(dxMemDataAnagr,
             [&] { righe.push_back(RigaCliente(dxMemDataAnagr, *configurazione)); });
    salva(righe, *configurazione, kFileClienti);
}

void TDataModule1::EsportaFatture() {
    progressivo = 0;
    Righe righe;
    percorri(dxMemDataFatture, [&] { RigheFattura(dxMemDataFatture, *configurazione, righe); });
    salva(righe, *configurazione, kFileFatture);
}

void TDataModule1::EsportaDepositi() {
    progressivo = 1;
    Righe righe;
    percorri(dxMemDataDepositi,
             [&] { RigheDeposito(dxMemDataDepositi, *configurazione, progressivo, righe); });
    salva(righe, *configurazione, kFileDeposito);
}

void TDataModule1::EsportaIncassi() {
    progressivo = 1;
    Righe righe;
    percorri(dxMemDataPagamenti,
             [&] { RigheIncassi(dxMemDataPagamenti, *configurazione, progressivo, righe); });
    salva(righe, *configurazione, kFileIncassi);
}

void TDataModule1::EsportaRicavi() {
    Righe righe;
    percorri(dxMemDataRicavi, [&] {
        progressivo = 1;
        RigheRicavi(dxMemDataRicavi, *configurazione, progressivo, righe);
    });
    salva(righe, *configurazione, kFileRicavi);
}

} // namespace ledrix
