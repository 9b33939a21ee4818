#include "run/CartellaInUso.h"

#include "export/FileEsportazione.h"
#include "journal/Giornale.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/MotivoErrore.h"

#include <string_view>
#include <system_error>
#include <vector>

namespace ledrix {

namespace fs = std::filesystem;

namespace {

// Every file that the program writes into an export folder besides the export files, after
// the prefix, and the note of a set of files being replaced.
constexpr const char* kAltriFileProgramma[] = {kFileListaConflitti, kFileListaIncompleti,
                                               kAtomicSetNote};

// The names of both, export files first.
std::vector<std::string_view> fileDelProgramma() {
    std::vector<std::string_view> nomi;
    for (const DescrizioneFile& f : kDescrizioniFile)
        nomi.push_back(f.nome);
    nomi.insert(nomi.end(), std::begin(kAltriFileProgramma), std::end(kAltriFileProgramma));
    return nomi;
}

bool finisceCon(std::string_view s, std::string_view fine) {
    return s.size() >= fine.size() && s.substr(s.size() - fine.size()) == fine;
}

bool temporaneoDelProgramma(const std::string& nome) {
    const std::string bersaglio = atomicTempTarget(nome);
    static const std::vector<std::string_view> programma = fileDelProgramma();
    for (const std::string_view f : programma) {
        if (!bersaglio.empty() && finisceCon(bersaglio, f))
            return true;
        // Earlier versions built the lists in a ".<name>.parte" file first.
        if (nome == "." + std::string(f) + ".parte")
            return true;
    }
    return false;
}

fs::path percorsoDa(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

CartellaInUso::CartellaInUso(const std::string& cartella) : percorso_(percorsoDa(cartella)) {
    if (cartella.empty())
        throw EFileError("Cartella non raggiungibile: la cartella di esportazione è vuota");
    // Nothing is made or removed through a file or a link to nothing in the path.
    if (const std::string ostacolo = ostacoloAllaCartella(percorso_); !ostacolo.empty())
        throw EFileError("Cartella non raggiungibile: " + cartella + " (" + ostacolo + ")");
    std::error_code ec;
    for (fs::path p = percorso_.lexically_normal(); !p.empty() && !fs::exists(p, ec) && !ec;
         p = p.parent_path()) {
        if (!p.has_relative_path() || p == p.parent_path())
            break;
        if (p.filename().empty()) // the closing separator
            continue;
        fatte_.push_back(p);
    }
    ec.clear();
    fs::create_directories(percorso_, ec);
    std::error_code ecDir;
    if (!fs::is_directory(percorso_, ecDir)) {
        std::string messaggio = "Cartella non raggiungibile: " + cartella;
        if (ec)
            messaggio += " (" + motivoCartellaNonCreata(percorso_, ec) + ")";
        rilascia();
        throw EFileError(messaggio);
    }
    try {
        blocco_ = FolderLock::tryLock(percorso_);
    } catch (...) {
        rilascia();
        throw;
    }
    if (!blocco_) {
        rilascia();
        throw Error("Un'altra esportazione è in corso in " + cartella +
                    ": attendere che finisca, poi ripetere l'esportazione.");
    }
    // First the set that a killed run left half replaced: its temporary files are the new
    // content of the files still to replace, not leftovers.
    serie_ = completeInterruptedSet(percorso_);
    // And the journal record of that run, when it was killed before the journal held it.
    completaRegistrazioneInSospeso(percorso_);
    RimuoviTemporaneiRimasti(percorso_);
}

CartellaInUso::~CartellaInUso() {
    rilascia();
}

void CartellaInUso::rilascia() {
    blocco_.reset();
    std::error_code ec;
    for (const fs::path& p : fatte_)
        if (!fs::remove(p, ec)) // a folder that holds anything stays
            break;
    fatte_.clear();
}

std::string avvisoSerieCompletata(const InterruptedSet& serie, const std::string& cartella) {
    if (!serie.found || (serie.files.empty() && serie.failed.empty()))
        return {};
    const auto elenco = [](const std::vector<std::string>& nomi) {
        std::string s;
        for (const std::string& n : nomi)
            s += (s.empty() ? "" : ", ") + n;
        return s;
    };
    std::string testo = "Un'esportazione precedente in " + cartella +
                        " era stata interrotta mentre sostituiva i file";
    if (!serie.files.empty())
        testo += "; ora sono stati messi al loro posto: " + elenco(serie.files);
    if (!serie.failed.empty())
        testo += "; non è stato possibile sostituire: " + elenco(serie.failed) +
                 " (la nuova esportazione scrive di nuovo tutti i file)";
    return testo + ".";
}

void RimuoviTemporaneiRimasti(const fs::path& cartella) {
    std::error_code ec;
    for (fs::directory_iterator it(cartella, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::u8string u8 = p.filename().u8string();
        if (temporaneoDelProgramma(std::string(u8.begin(), u8.end())) &&
            it->symlink_status(ec).type() == fs::file_type::regular) {
            std::error_code ignorato;
            fs::remove(p, ignorato);
        }
        ec.clear();
    }
}

} // namespace ledrix
