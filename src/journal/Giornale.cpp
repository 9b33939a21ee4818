/*
 * Keeps the export journal: a UTF-8 TAB-separated file with one header line, then one line per
 * export. Each line has nine export columns followed by eight columns for each of six file groups.
 * rigaGiornale and esportazioneDaRiga convert between an Esportazione and a line. leggiGiornale
 * refuses a file whose first line is not the header and notes a last line without its LF.
 * GiornaleAperto appends through AppendFile; it writes the byte-order mark and the header into an
 * empty file and ends a cut line before appending. A note in the export folder, holding the
 * journal path and the line, lets completaRegistrazioneInSospeso append the line later;
 * sigillaGiornale ends a cut last line.
 */
#include "journal/Giornale.h"

#include "platform/AppendFile.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/MotivoErrore.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

namespace ledrix {

namespace fs = std::filesystem;

namespace {

// The files of an export by their column group, in the order of the columns.
constexpr std::array<const char*, 6> kGruppi{"Clienti", "Fatture", "Deposito",
                                             "Incassi", "Ricavi",  "Riepilogo"};
constexpr std::array<const char*, 8> kColonneFile{"file",      "righe", "byte",  "SHA-256",
                                                  "documenti", "dare",  "avere", "IVA"};
constexpr std::size_t kColonneEsportazione = 9;
// 9 + 6 * 8 = 57 columns in every journal line, the header included.
constexpr std::size_t kColonne = kColonneEsportazione + kGruppi.size() * kColonneFile.size();

// The column group of a file: its kind, or the summary.
std::optional<std::size_t> gruppo(const std::string& nome, const std::string& prefisso) {
    // A name outside the prefix has no group; "<prefisso>Riepilogo.txt" is group 5, and otherwise
    // the TipoFile value is used directly as the group index.
    if (nome.size() < prefisso.size() || nome.compare(0, prefisso.size(), prefisso) != 0)
        return std::nullopt;
    const std::string resto = nome.substr(prefisso.size());
    if (resto == "Riepilogo.txt")
        return kGruppi.size() - 1;
    if (const auto t = tipoFileEsportazione(resto))
        return static_cast<std::size_t>(*t);
    return std::nullopt;
}

// A TAB, CR or LF inside a value would shift columns or split the line, so each becomes a space.
std::string cella(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return out;
}

std::vector<std::string> dividi(const std::string& riga, char sep) {
    std::vector<std::string> out;
    std::size_t inizio = 0;
    for (std::size_t fine; (fine = riga.find(sep, inizio)) != std::string::npos; inizio = fine + 1)
        out.push_back(riga.substr(inizio, fine - inizio));
    out.push_back(riga.substr(inizio));
    return out;
}

constexpr std::string_view kSeparatoreDatabase = " | ";

// Two databases read "A=x | B=y"; databaseDaTesto splits them back.
std::string testoDatabase(const std::vector<DatabaseEsportato>& database) {
    std::string out;
    for (const DatabaseEsportato& d : database) {
        if (!out.empty())
            out += kSeparatoreDatabase;
        out += d.etichetta + "=" + d.percorso;
    }
    return out;
}

std::vector<DatabaseEsportato> databaseDaTesto(const std::string& testo) {
    std::vector<DatabaseEsportato> out;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        std::size_t fine = testo.find(kSeparatoreDatabase, inizio);
        if (fine == std::string::npos)
            fine = testo.size();
        const std::string voce = testo.substr(inizio, fine - inizio);
        const std::size_t uguale = voce.find('=');
        // An entry without "=" is dropped; only the first "=" separates, so a path may contain
        // more.
        if (uguale != std::string::npos)
            out.push_back({voce.substr(0, uguale), voce.substr(uguale + 1)});
        inizio = fine + kSeparatoreDatabase.size();
    }
    return out;
}

std::optional<std::int64_t> intero(const std::string& s) {
    return valoreCifre(s);
}

std::optional<Esportazione> esportazioneDaRiga(const std::string& riga) {
    const std::vector<std::string> c = dividi(riga, '\t');
    // A line with another column count is not an export; leggiGiornale skips it.
    if (c.size() != kColonne)
        return std::nullopt;
    Esportazione e;
    e.data = c[0];
    e.ora = c[1];
    e.computer = c[2];
    e.utente = c[3];
    // The period counts as known when either date column is filled, and then both must parse.
    e.periodoNoto = !c[4].empty() || !c[5].empty();
    if (e.periodoNoto && (!TryStrToDate(c[4], e.dal) || !TryStrToDate(c[5], e.al)))
        return std::nullopt;
    e.database = databaseDaTesto(c[6]);
    e.cartella = c[7];
    e.prefisso = c[8];
    for (std::size_t g = 0; g < kGruppi.size(); ++g) {
        const std::size_t b = kColonneEsportazione + g * kColonneFile.size();
        // An empty name column means the export had no file of that group.
        if (c[b].empty())
            continue;
        FileRegistrato f;
        f.nome = c[b];
        const auto righe = intero(c[b + 1]), byte = intero(c[b + 2]);
        // Rows, bytes and a 64-character hash are required; the totals fall back to 0 because the
        // summary group leaves them empty.
        if (!righe || !byte || c[b + 3].size() != 64)
            return std::nullopt;
        f.totali.righe = *righe;
        f.totali.byte = *byte;
        f.sha256 = c[b + 3];
        f.totali.documenti = intero(c[b + 4]).value_or(0);
        f.totali.dare = centesimiDaTesto(c[b + 5]).value_or(0);
        f.totali.avere = centesimiDaTesto(c[b + 6]).value_or(0);
        f.totali.iva = centesimiDaTesto(c[b + 7]).value_or(0);
        e.file.push_back(std::move(f));
    }
    return e;
}

[[noreturn]] void giornaleNonScrivibile(const std::string& motivo) {
    throw EFileError("Giornale delle esportazioni non scrivibile: " + motivo +
                     ". I file dell'esportazione non sono stati sostituiti: rendere scrivibili "
                     "il giornale e la cartella di config.ini, poi ripetere l'esportazione.");
}

} // namespace

// The journal lives in the folder of config.ini.
fs::path percorsoGiornale(const fs::path& configIni) {
    return configIni.parent_path() / kFileGiornale;
}

const FileRegistrato* Esportazione::trova(const std::string& nome) const {
    for (const FileRegistrato& f : file)
        if (f.nome == nome)
            return &f;
    return nullptr;
}

std::string intestazioneGiornale() {
    std::string out = "Data\tOra\tComputer\tUtente\tDal\tAl\tDatabase\tCartella\tPrefisso";
    for (const char* g : kGruppi)
        for (const char* c : kColonneFile)
            out += std::string("\t") + g + " " + c;
    return out + "\n";
}

std::string rigaGiornale(const Esportazione& e) {
    std::vector<std::string> c{cella(e.data),
                               cella(e.ora),
                               cella(e.computer),
                               cella(e.utente),
                               e.periodoNoto ? DateToStr(e.dal) : "",
                               e.periodoNoto ? DateToStr(e.al) : "",
                               cella(testoDatabase(e.database)),
                               cella(e.cartella),
                               cella(e.prefisso)};
    // The columns of a missing group stay empty, which esportazioneDaRiga reads as no file.
    c.resize(kColonne);
    for (const FileRegistrato& f : e.file) {
        // A file whose name lacks the prefix, or matches no group, is not written.
        const auto g = gruppo(f.nome, e.prefisso);
        if (!g)
            continue;
        const std::size_t b = kColonneEsportazione + *g * kColonneFile.size();
        // The summary leaves documents and totals empty.
        const bool riepilogo = *g == kGruppi.size() - 1;
        c[b] = cella(f.nome);
        c[b + 1] = std::to_string(f.totali.righe);
        c[b + 2] = std::to_string(f.totali.byte);
        c[b + 3] = f.sha256;
        if (!riepilogo) {
            c[b + 4] = std::to_string(f.totali.documenti);
            c[b + 5] = testoCentesimi(f.totali.dare, false);
            c[b + 6] = testoCentesimi(f.totali.avere, false);
            c[b + 7] = testoCentesimi(f.totali.iva, false);
        }
    }
    std::string out;
    for (std::size_t i = 0; i < c.size(); ++i)
        out += (i ? "\t" : "") + c[i];
    return out + "\n";
}

namespace {

// A journal that does not start with its header (saved again as UTF-16 by an editor, or
// another file in its place) would read as one without exports: the check of days already
// exported would then pass them all. Only a header cut off by a power failure, with nothing
// after it, is let through.
void richiediIntestazione(const std::string& testo, const fs::path& giornale) {
    // An empty journal is accepted, as a new one.
    if (testo.empty())
        return;
    std::string intestazione = intestazioneGiornale();
    const std::size_t fine = testo.find('\n');
    // The first line is taken with its LF; a CR before the LF is dropped so a CR LF header still
    // matches.
    std::string prima = testo.substr(0, fine == std::string::npos ? testo.size() : fine + 1);
    if (fine != std::string::npos && prima.size() >= 2 && prima[prima.size() - 2] == '\r')
        prima.erase(prima.size() - 2, 1);
    // A first line without LF that is a prefix of the header is a header cut short, and is let
    // through.
    if (prima == intestazione || (fine == std::string::npos && intestazione.starts_with(prima)))
        return;
    throw EFileError(
        "Il giornale delle esportazioni " + utf8FromPath(giornale) +
        " non è leggibile: la sua prima riga non è l'intestazione del giornale (il file è stato "
        "salvato in un'altra codifica, per esempio UTF-16, o al suo posto c'è un altro file). "
        "Senza il giornale non si può sapere quali giorni sono già stati esportati. Ripristinare "
        "il giornale da una copia, o risalvarlo come UTF-8 con lo stesso contenuto, e ripetere "
        "l'operazione.");
}

// The beginning of the journal, as much as its header takes (and a byte-order mark).
std::string inizioGiornale(const fs::path& giornale) {
    std::ifstream in(giornale, std::ios::binary);
    // Room for the header plus a three-byte mark and a CR before its LF.
    std::string testo(intestazioneGiornale().size() + 4, '\0');
    in.read(testo.data(), static_cast<std::streamsize>(testo.size()));
    // A shorter file keeps only the bytes actually read.
    testo.resize(static_cast<std::size_t>(in.gcount()));
    if (testo.rfind("\xEF\xBB\xBF", 0) == 0)
        testo.erase(0, 3);
    return testo;
}

} // namespace

LetturaGiornale leggiGiornale(const fs::path& giornale) {
    LetturaGiornale r;
    std::error_code ec;
    // A journal that does not exist reads as one without exports.
    if (!fs::exists(fs::symlink_status(giornale, ec)))
        return r;
    std::ifstream in(giornale, std::ios::binary);
    if (!in)
        throw EFileError("Impossibile leggere il giornale delle esportazioni " +
                         utf8FromPath(giornale));
    std::string testo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (testo.rfind("\xEF\xBB\xBF", 0) == 0)
        testo.erase(0, 3);
    richiediIntestazione(testo, giornale);
    std::size_t inizio = 0;
    std::int64_t numero = 0;
    while (inizio < testo.size()) {
        ++numero;
        const std::size_t fine = testo.find('\n', inizio);
        // The last line lacks its LF, so it is not parsed; its number, counting the header as 1,
        // goes into rigaInterrotta.
        if (fine == std::string::npos) {
            r.rigaInterrotta = numero;
            break;
        }
        std::string riga = testo.substr(inizio, fine - inizio);
        inizio = fine + 1;
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        // Lines that do not parse, the header among them, are skipped.
        if (auto e = esportazioneDaRiga(riga))
            r.esportazioni.push_back(std::move(*e));
    }
    return r;
}

GiornaleAperto::GiornaleAperto(const fs::path& giornale, std::function<void()> inAttesa)
    : percorso_(giornale) {
    // Any EFileError from opening becomes the message that the export files were not replaced.
    try {
        AttesaBlocco attesa;
        attesa.inAttesa = std::move(inAttesa);
        file_ = std::make_unique<AppendFile>(giornale, attesa);
    } catch (const EFileError& e) {
        giornaleNonScrivibile(e.what());
    }
    // A record appended to a journal that cannot be read would be lost with it.
    if (file_->size() > 0)
        richiediIntestazione(inizioGiornale(giornale), giornale);
}

GiornaleAperto::~GiornaleAperto() = default;

bool GiornaleAperto::aggiungi(const Esportazione& e) {
    std::string testo;
    bool interrotta = false;
    // Returns true when the last line was cut and had to be ended first.
    if (file_->size() == 0) {
        // The byte-order mark makes spreadsheets on Windows read the file as UTF-8.
        testo = "\xEF\xBB\xBF" + intestazioneGiornale();
    } else if (file_->lastByte() != '\n') {
        testo = "\n";
        interrotta = true;
    }
    testo += rigaGiornale(e);
    // The line end, header and record are written in one append.
    file_->append(testo);
    return interrotta;
}

namespace {

struct NotaInSospeso {
    fs::path giornale;
    std::string riga; // without its line end
};

// The note has two lines: the absolute journal path in UTF-8, then the journal line; getline drops
// each LF.
std::optional<NotaInSospeso> leggiNotaInSospeso(const fs::path& cartella) {
    std::ifstream in(cartella / kRegistrazioneInSospeso, std::ios::binary);
    NotaInSospeso n;
    std::string percorso;
    if (!in || !std::getline(in, percorso) || !std::getline(in, n.riga) || percorso.empty())
        return std::nullopt;
    n.giornale = pathFromUtf8(percorso);
    return n;
}

} // namespace

void scriviRegistrazioneInSospeso(const fs::path& cartella, const fs::path& giornale,
                                  const Esportazione& e) {
    writeFileAtomic(cartella / kRegistrazioneInSospeso,
                    utf8FromPath(fs::absolute(giornale)) + "\n" + rigaGiornale(e));
}

void rimuoviRegistrazioneInSospeso(const fs::path& cartella) {
    std::error_code ec;
    // Errors are ignored, so a missing note is not a failure.
    fs::remove(cartella / kRegistrazioneInSospeso, ec);
}

std::optional<Esportazione> registrazioneInSospeso(const fs::path& cartella) {
    const auto nota = leggiNotaInSospeso(cartella);
    return nota ? esportazioneDaRiga(nota->riga) : std::nullopt;
}

// Returns true only when the note's line was appended to the journal.
bool completaRegistrazioneInSospeso(const fs::path& cartella) {
    const auto nota = leggiNotaInSospeso(cartella);
    if (!nota) {
        // An unreadable or incomplete note is removed, as there is nothing to append.
        rimuoviRegistrazioneInSospeso(cartella);
        return false;
    }
    try {
        // An EFileError from opening, reading or appending goes to the catch below, which keeps
        // the note.
        GiornaleAperto registro(nota->giornale);
        const std::optional<Esportazione> e = esportazioneDaRiga(nota->riga);
        bool registrata = false;
        // Held already when the run was killed right after its journal line: the record of the
        // same summary, by its fingerprint.
        if (e && !e->file.empty())
            for (const Esportazione& r : leggiGiornale(nota->giornale).esportazioni)
                registrata = registrata || (!r.file.empty() && r.cartella == e->cartella &&
                                            r.file.back().sha256 == e->file.back().sha256);
        // Only an export whose files are in the folder: a run that failed before replacing
        // them has nothing to record.
        bool inCartella = false;
        if (e && !e->file.empty()) {
            std::ifstream in(cartella / pathFromUtf8(e->file.back().nome), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            // The last listed file is compared by hash with the file of that name in the folder.
            inCartella = sha256Hex(bytes) == e->file.back().sha256;
        }
        if (e && inCartella && !registrata)
            registro.aggiungi(*e);
        // The note is removed whether the line was appended or not.
        rimuoviRegistrazioneInSospeso(cartella);
        return e && inCartella && !registrata;
    } catch (const EFileError&) {
        return false; // the note stays for the next run
    }
}

std::string avvisoGiornaleInterrotto(const fs::path& giornale) {
    return "Il giornale delle esportazioni " + utf8FromPath(giornale) +
           " terminava con una riga interrotta (un'esportazione registrata solo in parte, forse "
           "per un'interruzione di corrente): la riga è ignorata.";
}

// Ends a cut last line with an LF; anything but a regular file is left alone.
void sigillaGiornale(const fs::path& giornale) {
    std::error_code ec;
    if (fs::symlink_status(giornale, ec).type() != fs::file_type::regular)
        return;
    try {
        // Held by an export in progress: that export ends the line itself.
        AppendFile file(giornale, AttesaBlocco{std::chrono::milliseconds(0), {}});
        if (file.size() > 0 && file.lastByte() != '\n')
            file.append("\n");
    } catch (const EFileError&) {
        // Read-only, or held: the cut line stays last, and is reported again next time.
    }
}

} // namespace ledrix
