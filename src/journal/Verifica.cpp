/*
 * Checks an export folder without writing anything: files are grouped by the prefix before each
 * known file name, and each group is checked on its own against its summary and against the
 * journal's record of the same export. Verificatore gathers every fault into the EsitoVerifica it
 * was given, listing at most kDifettiPerFile line faults per file and counting the rest. Its
 * Pareggio follows one document's debit and credit across lines and compares them when the next
 * document starts or the file ends. Each file's SHA-256 is matched against summary and journal,
 * and customer codes are checked only after every file of the set has been read. Faults are
 * finally sorted by file, line and column.
 */
#include "journal/Verifica.h"

#include "export/FileEsportazione.h"
#include "journal/ControlloTracciato.h"
#include "journal/Giornale.h"
#include "journal/Riepilogo.h"
#include "journal/TotaliFile.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>

namespace ledrix {

namespace fs = std::filesystem;

namespace {

// Faults of one file beyond these are counted, not listed: a wrong file is one fault a line.
constexpr std::size_t kDifettiPerFile = 100;

// Only trailing spaces go, so a code padded to its fixed width, such as "C001" followed by six
// spaces, compares equal to "C001"; leading spaces stay.
std::string senzaSpaziFinali(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

// An empty `fine` matches any string.
bool finisceCon(const std::string& s, std::string_view fine) {
    return s.size() >= fine.size() && s.compare(s.size() - fine.size(), fine.size(), fine) == 0;
}

// In large blocks: a year's files are tens of megabytes.
std::optional<std::string> leggiFile(const fs::path& p) {
    // Binary mode keeps every CR byte, so the line checks see the CR LF exactly as written.
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string out;
    std::error_code ec;
    // The size only reserves memory; if it cannot be read, the loop still reads the whole file and
    // the string grows as needed.
    if (const auto dimensione = fs::file_size(p, ec); !ec)
        out.reserve(static_cast<std::size_t>(dimensione));
    char blocco[1 << 16];
    // A short final block makes read() fail, but gcount() still holds its bytes: a 70000-byte file
    // is read as 65536 bytes, then 4464.
    while (in.read(blocco, sizeof blocco) || in.gcount() > 0)
        out.append(blocco, static_cast<std::size_t>(in.gcount()));
    return out;
}

// A customer code named by a movement line.
struct Riferimento {
    std::string file;
    std::int64_t riga;
    std::string codice;
};

// Holds a reference to the caller's EsitoVerifica, which must outlive it.
class Verificatore {
public:
    explicit Verificatore(EsitoVerifica& esito) : esito_(esito) {}

    void difetto(const std::string& file, std::int64_t riga, std::size_t colonna,
                 std::string testo) {
        if (riga > 0 && ++perFile_[file] > kDifettiPerFile)
            return;
        esito_.difetti.push_back({file, riga, colonna, std::move(testo)});
    }

    // Reads one file line by line: layout, CR LF, documents in balance, customer codes.
    TotaliFile controllaFile(const std::string& nome, TipoFile tipo, const std::string& bytes,
                             std::set<std::string>& clienti, std::vector<Riferimento>& rif) {
        ContaFile conta(tipo);
        Pareggio pareggio;
        pareggio.file = nome;
        std::int64_t numero = 0;
        // An empty file gives no lines; a file that ends in LF gives no extra empty line, while
        // text after the last LF is still a line.
        for (std::size_t inizio = 0; inizio < bytes.size();) {
            ++numero;
            const std::size_t lf = bytes.find('\n', inizio);
            const std::size_t fine = lf == std::string::npos ? bytes.size() : lf;
            std::string_view riga(bytes.data() + inizio, fine - inizio);
            // A CR is removed only when an LF follows it. On an unterminated last line the CR
            // stays in `riga`, so its length shows it.
            const bool cr = !riga.empty() && riga.back() == '\r';
            if (cr && lf != std::string::npos)
                riga.remove_suffix(1);
            // The column is one past the line's content, where the CR LF should begin.
            if (lf == std::string::npos)
                difetto(nome, numero, riga.size() + 1,
                        "l'ultima riga non termina con CR LF: il file è tagliato");
            else if (!cr)
                difetto(nome, numero, riga.size() + 1, "la riga termina con LF senza CR");
            // Layout faults go through the lambda so that they carry this file's name and line
            // number.
            controllaRiga(tipo, riga, [&](std::size_t colonna, const std::string& testo) {
                difetto(nome, numero, colonna, testo);
            });
            conta.riga(riga);
            // Lines of the customer file only feed the set of codes (positions 1 to 10); every
            // other file type goes through the balance check.
            if (tipo == TipoFile::Clienti)
                clienti.insert(senzaSpaziFinali(campoRiga(riga, 1, 10)));
            else
                pareggio.riga(*this, tipo, riga, numero);
            // Only 173-byte lines of the invoice and receipt files and 189-byte lines of the
            // deposit file are read for a customer code at positions 24 to 33.
            const bool rigaCliente =
                ((tipo == TipoFile::Fatture || tipo == TipoFile::Incassi) && riga.size() == 173) ||
                (tipo == TipoFile::Deposito && riga.size() == 189);
            if (rigaCliente) {
                const std::string codice = senzaSpaziFinali(campoRiga(riga, 24, 10));
                // A blank code is not recorded, so it is never reported as missing.
                if (!codice.empty())
                    rif.push_back({nome, numero, codice});
            }
            inizio = lf == std::string::npos ? bytes.size() : lf + 1;
        }
        // Without this call the file's last document would never be compared.
        pareggio.chiudi(*this);
        if (const auto n = perFile_.find(nome); n != perFile_.end() && n->second > kDifettiPerFile)
            esito_.difetti.push_back({nome, 0, 0,
                                      "altri " + std::to_string(n->second - kDifettiPerFile) +
                                          " errori nelle righe di questo file, non elencati"});
        return conta.totali();
    }

private:
    // Debit and credit of the document being read; compared when the next one starts.
    struct Pareggio {
        std::string file;
        // 0 means no document is open; chiudi compares nothing then.
        std::int64_t primaRiga = 0;
        std::string registrazione, numero, data;
        std::int64_t dare = 0, avere = 0;
        // Cleared by any line whose amount or D/A letter cannot be read; such a document is not
        // compared, and the layout check reports the field.
        bool leggibile = true;

        void riga(Verificatore& v, TipoFile tipo, std::string_view r, std::int64_t n) {
            // VAT lines of the invoice file neither start a document nor add to one.
            if (tipo == TipoFile::Fatture && r.size() == 47)
                return; // VAT lines carry no debit or credit
            const std::string_view reg = campoRiga(r, 1, 7);
            // In the invoice file every 173-byte line starts a document. In the other files a
            // document starts at the first line or where positions 1 to 7 differ from those of the
            // open document.
            const bool inizio = tipo == TipoFile::Fatture ? r.size() == 173
                                                          : primaRiga == 0 || reg != registrazione;
            if (inizio) {
                chiudi(v);
                primaRiga = n;
                registrazione = std::string(reg);
                // Number (positions 52 to 58) and date (34 to 41) are kept only for the fault's
                // text.
                numero = std::string(campoRiga(r, 52, 7));
                data = std::string(campoRiga(r, 34, 8));
                dare = avere = 0;
                leggibile = true;
            }
            // The amount in cents at positions 129 to 143 is added to debit or credit according to
            // the letter at 144.
            const auto importo = valoreCifre(campoRiga(r, 129, 15));
            const std::string_view lettera = campoRiga(r, 144, 1);
            if (!importo || (lettera != "D" && lettera != "A"))
                leggibile = false;
            else
                (lettera == "D" ? dare : avere) += *importo;
        }
        void chiudi(Verificatore& v) {
            // Example: D 10000 and A 9950 give "dare 100,00, avere 99,50". The column points at
            // the amount field.
            if (primaRiga > 0 && leggibile && dare != avere)
                v.difetto(file, primaRiga, 129,
                          "documento n. " + numero + " del " +
                              (valoreCifre(data) ? testoDataNumerica(static_cast<std::int32_t>(
                                                       *valoreCifre(data)))
                                                 : data) +
                              " non in pareggio: dare " + testoCentesimi(dare, true) + ", avere " +
                              testoCentesimi(avere, true));
            // The reset keeps a second call, as when the next document starts and later the file
            // ends, from reporting the same document twice.
            primaRiga = 0;
        }
    };

    EsitoVerifica& esito_;
    // Counted across the whole check; names include the prefix, so files of different sets do not
    // share a count.
    std::map<std::string, std::size_t> perFile_;
};

// The differences of `t` from what `atteso` registered, as the operator reads them.
std::string differenze(const TotaliFile& t, const TotaliFile& atteso) {
    std::vector<std::string> d;
    // Only differing values are listed: 120 lines read against 118 registered gives "120 righe
    // invece di 118". With no difference the text is empty.
    const auto numero = [&](const char* cosa, std::int64_t v, std::int64_t a) {
        if (v != a)
            d.push_back(std::to_string(v) + " " + cosa + " invece di " + std::to_string(a));
    };
    const auto importo = [&](const char* cosa, std::int64_t v, std::int64_t a) {
        if (v != a)
            d.push_back(std::string(cosa) + " " + testoCentesimi(v, true) + " invece di " +
                        testoCentesimi(a, true));
    };
    // Only lines, bytes, documents, debit, credit and VAT are compared; the other fields of
    // TotaliFile are not.
    numero("righe", t.righe, atteso.righe);
    numero("byte", t.byte, atteso.byte);
    numero("documenti", t.documenti, atteso.documenti);
    importo("dare", t.dare, atteso.dare);
    importo("avere", t.avere, atteso.avere);
    importo("imponibile IVA", t.iva, atteso.iva);
    std::string out;
    for (const std::string& x : d)
        out += (out.empty() ? "" : ", ") + x;
    return out;
}

bool stessaCartella(const std::string& registrata, const fs::path& cartella) {
    std::error_code ec1, ec2;
    // Any error in either path makes the folders count as different.
    const fs::path a = fs::weakly_canonical(pathFromUtf8(registrata), ec1);
    const fs::path b = fs::weakly_canonical(cartella, ec2);
    // Appending an empty element adds a trailing separator to both paths, so a registered folder
    // written with or without one still matches.
    return !ec1 && !ec2 && a.lexically_normal() / "" == b.lexically_normal() / "";
}

// The journal's record of the export whose summary is `riepilogo`: the one of the same
// moment and computer; without a summary, the last one into this folder with this prefix.
const Esportazione* registrazioneDi(const std::vector<Esportazione>& giornale,
                                    const std::optional<RiepilogoLetto>& riepilogo,
                                    const std::string& shaRiepilogo, const fs::path& cartella,
                                    const std::string& prefisso) {
    // The record that holds this very summary: two exports of one second are told apart.
    const std::string nomeRiepilogo = prefisso + kFileRiepilogo;
    // First pass, from the end of the journal: the record whose registered summary hash equals
    // that of the summary read. An empty hash, when the summary could not be read, skips this
    // pass.
    if (!shaRiepilogo.empty())
        for (auto it = giornale.rbegin(); it != giornale.rend(); ++it)
            if (const FileRegistrato* r = it->trova(nomeRiepilogo);
                it->prefisso == prefisso && r && r->sha256 == shaRiepilogo)
                return &*it;
    // The summary was changed: its time, and this folder before another one.
    const Esportazione* stessoMomento = nullptr;
    // Second pass needs a readable summary: a record with its date, time and computer. One in this
    // folder wins at once; otherwise the first match met from the end is kept.
    for (auto it = giornale.rbegin(); it != giornale.rend(); ++it)
        if (riepilogo && it->prefisso == prefisso && it->data == riepilogo->data &&
            it->ora == riepilogo->ora && it->computer == riepilogo->computer) {
            if (stessaCartella(it->cartella, cartella))
                return &*it;
            if (!stessoMomento)
                stessoMomento = &*it;
        }
    if (stessoMomento)
        return stessoMomento;
    // Last pass, also used without a summary: the latest record into this folder with this prefix.
    for (auto it = giornale.rbegin(); it != giornale.rend(); ++it)
        if (it->prefisso == prefisso && stessaCartella(it->cartella, cartella))
            return &*it;
    return nullptr;
}

// First file with that exact name, or nullptr.
const FileRegistrato* trova(const std::vector<FileRegistrato>& file, const std::string& nome) {
    for (const FileRegistrato& f : file)
        if (f.nome == nome)
            return &f;
    return nullptr;
}

// A journal line that no longer holds what the export wrote (edited, or saved again by a
// spreadsheet): the journal is named, not the file that is still whole.
void giornaleCambiato(Verificatore& v, const fs::path& giornale, const std::string& nome) {
    v.difetto(utf8FromPath(giornale.filename()), 0, 0,
              "la riga di questa esportazione è stata cambiata dopo l'esportazione: registra "
              "per " +
                  nome +
                  " un'impronta SHA-256 diversa da quella del file, che corrisponde al "
                  "riepilogo integro. Ripristinare il giornale da una copia; i file "
                  "dell'esportazione sono integri.");
}

} // namespace

EsitoVerifica VerificaCartella(const fs::path& cartella, const fs::path& giornale) {
    EsitoVerifica esito;
    Verificatore v(esito);
    std::error_code ec;
    // An error and a path that is not a folder give the same fault.
    if (!fs::is_directory(cartella, ec)) {
        v.difetto("", 0, 0, "la cartella non esiste o non è una cartella");
        return esito;
    }

    // The sets in the folder, by prefix: every summary and every export file names one.
    std::set<std::string> nomi, prefissi;
    // Listing stops quietly at the first error. Entries that are not regular files, symlinks among
    // them, are skipped.
    for (fs::directory_iterator it(cartella, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->symlink_status(ec).type() != fs::file_type::regular)
            continue;
        const std::string nome = utf8FromPath(it->path().filename());
        nomi.insert(nome);
        // A name made of some text followed by the summary name, or by a known export file name,
        // adds that text as a prefix; an exact match adds the empty prefix.
        const auto prefissoSe = [&](const std::string_view fine) {
            if (finisceCon(nome, fine))
                prefissi.insert(nome.substr(0, nome.size() - fine.size()));
        };
        prefissoSe(kFileRiepilogo);
        for (const DescrizioneFile& f : kDescrizioniFile)
            prefissoSe(f.nome);
    }
    if (prefissi.empty()) {
        v.difetto("", 0, 0, "nessun file di esportazione nella cartella");
        return esito;
    }

    // A replacement of the set that a killed run left half done.
    const InterruptedSet interrotto = pendingInterruptedSet(cartella);
    // Each file still from the previous export is a whole-file fault.
    for (const std::string& f : interrotto.files)
        v.difetto(f, 0, 0,
                  "sostituzione interrotta: il file è ancora quello dell'esportazione precedente "
                  "mentre altri sono già della nuova; la prossima esportazione in questa cartella "
                  "completa la sostituzione");

    LetturaGiornale registro;
    // symlink_status makes a dangling link count as present, so leggiGiornale is still called for
    // it.
    const bool conGiornale = fs::exists(fs::symlink_status(giornale, ec));
    if (conGiornale)
        registro = leggiGiornale(giornale);
    // A run killed between its files and its journal line left the record here.
    if (auto sospesa = registrazioneInSospeso(cartella)) {
        // Appended last, the pending record is the first one that the searches, which run from the
        // end, meet.
        registro.esportazioni.push_back(std::move(*sospesa));
        esito.note.push_back("La registrazione di questa esportazione nel giornale è in sospeso "
                             "(l'esportazione è stata interrotta prima di registrarla): la "
                             "prossima esportazione in questa cartella la completa.");
    }
    if (!conGiornale) {
        esito.note.push_back("Giornale delle esportazioni non trovato (" + utf8FromPath(giornale) +
                             "): i file sono confrontati soltanto con il riepilogo.");
    }

    // Each prefix is checked on its own; codes and references are local, so they never cross sets.
    for (const std::string& prefisso : prefissi) {
        const std::string nomeRiepilogo = prefisso + kFileRiepilogo;
        std::optional<std::string> bytesRiepilogo;
        std::optional<RiepilogoLetto> riepilogo;
        // Stays Assente unless a summary is parsed. Only Valido later lets a hash mismatch be
        // blamed on the journal.
        ControlloProprio riepilogoIntegro = ControlloProprio::Assente;
        if (nomi.count(nomeRiepilogo)) {
            bytesRiepilogo = leggiFile(cartella / pathFromUtf8(nomeRiepilogo));
            if (bytesRiepilogo)
                riepilogo = leggiRiepilogo(*bytesRiepilogo);
            // The summary's own check runs only on a summary that parsed, and its result is stored
            // by the assignment in the condition.
            if (!riepilogo)
                v.difetto(nomeRiepilogo, 0, 0,
                          "non è un riepilogo di Ledrix Export, o le sue righe di controllo sono "
                          "state cambiate");
            else if ((riepilogoIntegro = controlloProprio(*bytesRiepilogo)) ==
                     ControlloProprio::Alterato)
                v.difetto(nomeRiepilogo, 0, 0,
                          "modificato dopo l'esportazione: le sue cifre non corrispondono più "
                          "all'impronta SHA-256 della sua ultima riga; il riepilogo non vale "
                          "come controllo dei file finché non viene riesportato");
        } else {
            v.difetto(nomeRiepilogo, 0, 0,
                      "manca il riepilogo dell'esportazione: righe, totali e impronte dei file "
                      "non si possono confrontare");
        }

        const Esportazione* record = registrazioneDi(
            registro.esportazioni, riepilogo,
            bytesRiepilogo ? sha256Hex(*bytesRiepilogo) : std::string(), cartella, prefisso);
        // A record of another export has figures that do not apply; setting it to null below
        // leaves the files compared with the summary alone.
        if (record && riepilogo &&
            (record->data != riepilogo->data || record->ora != riepilogo->ora)) {
            // Another export than the one the journal knows here: its figures do not apply.
            // With the summary whole by its own check, the journal lost this export's line.
            if (riepilogoIntegro == ControlloProprio::Valido)
                v.difetto(utf8FromPath(giornale.filename()), 0, 0,
                          "manca la riga dell'esportazione del " + riepilogo->data + " alle " +
                              riepilogo->ora + " su " + riepilogo->computer +
                              ", il cui riepilogo è integro: il giornale registra in questa "
                              "cartella per ultima quella del " +
                              record->data + " alle " + record->ora +
                              ". La riga è stata tolta, o l'esportazione è stata fatta con un "
                              "altro config.ini; ripristinare il giornale da una copia.");
            else
                v.difetto(nomeRiepilogo, 0, 0,
                          "il riepilogo è dell'esportazione del " + riepilogo->data + " alle " +
                              riepilogo->ora +
                              ", ma il giornale registra in questa cartella "
                              "quella del " +
                              record->data + " alle " + record->ora);
            record = nullptr;
        } else if (record) {
            esito.note.push_back(
                "File di " +
                (prefisso.empty() ? std::string("nessun prefisso") : "prefisso " + prefisso) +
                " confrontati con il giornale " + utf8FromPath(giornale) + ": esportazione del " +
                record->data + " alle " + record->ora + " su " + record->computer + ".");
            // A mismatch in the summary's own registered hash is blamed on the journal when the
            // summary passes its own check, and on the summary otherwise.
            if (bytesRiepilogo)
                if (const FileRegistrato* r = record->trova(nomeRiepilogo);
                    r && r->sha256 != sha256Hex(*bytesRiepilogo)) {
                    if (riepilogoIntegro == ControlloProprio::Valido)
                        giornaleCambiato(v, giornale, nomeRiepilogo);
                    else
                        v.difetto(nomeRiepilogo, 0, 0,
                                  "modificato dopo l'esportazione: l'impronta SHA-256 non è quella "
                                  "registrata nel giornale");
                }
        } else if (conGiornale) {
            esito.note.push_back(
                "Nessuna registrazione del giornale " + utf8FromPath(giornale) + " per i file di " +
                (prefisso.empty() ? std::string("nessun prefisso") : "prefisso " + prefisso) +
                ": confrontati soltanto con il riepilogo.");
        }

        // The files of the set: those the summary lists, or without it the export files.
        std::vector<std::pair<std::string, TipoFile>> file;
        // Only listed names that begin with the prefix and whose remainder is a known export type
        // are taken; the min() keeps substr from going past a short name.
        if (riepilogo) {
            for (const FileRegistrato& f : riepilogo->file)
                if (const auto t = tipoFileEsportazione(
                        std::string_view(f.nome).substr(std::min(prefisso.size(), f.nome.size())));
                    t && f.nome.rfind(prefisso, 0) == 0)
                    file.emplace_back(f.nome, *t);
        } else {
            // A file written only with some settings counts when it is there.
            for (const DescrizioneFile& f : kDescrizioniFile)
                if (!f.soloConRicaviGiornalieri || nomi.count(prefisso + f.nome))
                    file.emplace_back(prefisso + f.nome, f.tipo);
        }
        // One left by an export with other settings is not part of this one.
        for (const DescrizioneFile& f : kDescrizioniFile)
            if (f.soloConRicaviGiornalieri && riepilogo && nomi.count(prefisso + f.nome) &&
                !trova(riepilogo->file, prefisso + f.nome))
                esito.note.push_back(prefisso + f.nome +
                                     " non fa parte dell'esportazione (il riepilogo non lo "
                                     "elenca): non verificato.");

        std::set<std::string> clienti;
        std::vector<Riferimento> riferimenti;
        bool conClienti = false;
        for (const auto& [nome, tipo] : file) {
            // A file listed but absent, or unreadable, is reported as missing and is left out of
            // the comparisons.
            const std::optional<std::string> bytes =
                nomi.count(nome) ? leggiFile(cartella / pathFromUtf8(nome)) : std::nullopt;
            if (!bytes) {
                v.difetto(nome, 0, 0, "manca");
                continue;
            }
            esito.fileVerificati.push_back(nome);
            // The customer check below runs only when this set's customer file was read; otherwise
            // every code would be reported as missing.
            conClienti = conClienti || tipo == TipoFile::Clienti;
            // Codes and references accumulate over all files of the set.
            const TotaliFile t = v.controllaFile(nome, tipo, *bytes, clienti, riferimenti);
            const std::string sha = sha256Hex(*bytes);
            const FileRegistrato* nelRiepilogo = riepilogo ? trova(riepilogo->file, nome) : nullptr;
            const FileRegistrato* nelGiornale = record ? record->trova(nome) : nullptr;
            std::vector<std::string> fonti;
            const FileRegistrato* atteso = nullptr;
            // Each source that registers this file with another hash is named. When both differ,
            // the summary's totals are used for the differences; a source that does not list the
            // file raises nothing.
            for (const auto* f : {nelRiepilogo, nelGiornale}) {
                if (f && f->sha256 != sha) {
                    fonti.push_back(f == nelRiepilogo ? "del riepilogo" : "del giornale");
                    atteso = atteso ? atteso : f;
                }
            }
            // The file is what the summary, whole by its own check, says: the journal's line
            // is what changed.
            if (atteso == nelGiornale && fonti.size() == 1 && nelRiepilogo &&
                riepilogoIntegro == ControlloProprio::Valido) {
                giornaleCambiato(v, giornale, nome);
                atteso = nullptr;
            }
            if (atteso) {
                // The differences are computed against the first differing source's totals.
                const std::string d = differenze(t, atteso->totali);
                v.difetto(nome, 0, 0,
                          "modificato dopo l'esportazione: l'impronta SHA-256 non è quella " +
                              fonti.front() + (fonti.size() > 1 ? " né quella " + fonti[1] : "") +
                              (d.empty() ? "" : " (" + d + ")"));
            }
        }
        if (conClienti) {
            const std::string nomeClienti = prefisso + kFileClienti;
            // This runs after every file is read, so the customer file's place in the list does
            // not matter.
            for (const Riferimento& r : riferimenti)
                if (!clienti.count(r.codice))
                    v.difetto(r.file, r.riga, 24,
                              "cliente «" + r.codice + "» assente da " + nomeClienti);
        }
    }
    // stable_sort keeps the order of faults with the same key, such as several whole-file faults.
    // Folder faults, with an empty name, come first.
    std::stable_sort(
        esito.difetti.begin(), esito.difetti.end(), [](const Difetto& a, const Difetto& b) {
            return std::tie(a.file, a.riga, a.colonna) < std::tie(b.file, b.riga, b.colonna);
        });
    return esito;
}

std::string testoVerifica(const EsitoVerifica& esito, const std::string& cartella) {
    std::string out;
    for (const Difetto& d : esito.difetti) {
        // The folder name stands in for an empty file name; line and column are printed only when
        // the line is above 0.
        out += d.file.empty() ? cartella : d.file;
        if (d.riga > 0)
            out += ", riga " + std::to_string(d.riga) + ", colonna " + std::to_string(d.colonna);
        out += ": " + d.testo + "\n";
    }
    for (const std::string& n : esito.note)
        out += "Nota: " + n + "\n";
    // A counting fault such as "altri 30" counts as one error here.
    const std::size_t n = esito.difetti.size();
    if (n == 0)
        out += "Verifica di " + cartella + ": nessun errore in " +
               std::to_string(esito.fileVerificati.size()) + " file.\n";
    else
        out += "Verifica di " + cartella + ": " + std::to_string(n) +
               (n == 1 ? " errore" : " errori") + ".\n";
    return out;
}

} // namespace ledrix
