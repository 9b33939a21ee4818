/*
 * Turns the program's arguments into a command and its typed options, and builds the usage text.
 * leggiComando runs first: it pulls out the command, help and version wherever they stand, and
 * keeps every other argument in order. The parser of the chosen command (batch, demo or verifica)
 * then walks those arguments through forEachOption, which checks each name against that command's
 * NomiOpzioni and refuses repeats, and fills an options struct. Every mistake throws UsageError
 * with its reason. parseDate accepts the two date forms the options take. usageText lists the exit
 * codes from the same table as CodiciUscita.
 */
#include "cli/Options.h"

#include "cli/TracciaEsecuzione.h"
#include "platform/Paths.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <set>

namespace ledrix::cli {

namespace {

// An empty part is refused here, so "2024--05" or "/3/2024" never reach makeDate. Signs and spaces
// are refused too, since only '0' to '9' pass.
bool allDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Callers pass only text of at most four digits that allDigits has already checked, so the ignored
// from_chars result cannot report an error or an overflow here.
int toInt(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// The day must exist in its month, so 2023-02-30 or a month "00" gives nullopt rather than a
// rolled-over date.
std::optional<TDateTime> makeDate(int y, int m, int d) {
    if (!TDateTime::isValidDate(y, m, d))
        return std::nullopt;
    return TDateTime::fromDate(y, m, d);
}

// The whole text must be consumed and fall within [min, max] inclusive, so "12x" is refused. "-1"
// is refused for the unsigned seed, because from_chars does not parse a minus sign for unsigned
// types. Example: --attesa 90000 fails with "(da 0 a 86400)".
template <class T> T parseNumber(std::string_view option, std::string_view text, T min, T max) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < min || v > max)
        throw UsageError("valore non valido per " + std::string(option) + ": \"" +
                         std::string(text) + "\" (da " + std::to_string(min) + " a " +
                         std::to_string(max) + ")");
    return v;
}

// Matches the name alone or followed by '=', so "--crea-demo=x" matches while "--crea-demox" does
// not.
bool eOpzione(const std::string& a, std::string_view name) {
    return a.rfind(name, 0) == 0 && (a.size() == name.size() || a[name.size()] == '=');
}

// The names a command takes: those followed by a value, and those that stand alone.
struct NomiOpzioni {
    std::vector<std::string_view> conValore;
    std::vector<std::string_view> senzaValore;
    // The text before the name of an option that the command does not take.
    std::string sconosciuta = "opzione sconosciuta: ";
};

bool tra(const std::vector<std::string_view>& nomi, std::string_view nome) {
    return std::find(nomi.begin(), nomi.end(), nome) != nomi.end();
}

// Walks "--name value", "--name=value" and the flags ("--name", value empty). A name the
// command does not take is refused as such before anything is taken as its value. An option
// given twice is refused: which of the two values counts would be a guess.
void forEachOption(const std::vector<std::string>& args, const NomiOpzioni& nomi,
                   const std::function<void(const std::string&, const std::string&)>& handle) {
    // Names already handled. A repeat is caught whether it is written with '=' or with a separate
    // value.
    std::set<std::string> viste;
    const auto una = [&](const std::string& name, const std::string& value) {
        if (!viste.insert(name).second)
            throw UsageError("opzione indicata due volte: " + name);
        handle(name, value);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each argument must start with "--"; a stray word, or a short form such as "-x", is
        // refused here.
        if (a.rfind("--", 0) != 0)
            throw UsageError("argomento inatteso: \"" + a + "\"");
        const auto eq = a.find('=');
        // Without '=', substr(0, npos) keeps the whole argument as the name.
        const std::string name = a.substr(0, eq);
        // Flags are tested before names with values, so "--silenzioso=1" gets "non vuole un
        // valore" rather than "unknown option".
        if (tra(nomi.senzaValore, name)) {
            if (eq != std::string::npos)
                throw UsageError(name + " non vuole un valore");
            una(name, "");
            continue;
        }
        if (!tra(nomi.conValore, name))
            throw UsageError(nomi.sconosciuta + name);
        // "--dal=" passes an empty value; each handler decides whether empty is allowed.
        if (eq != std::string::npos) {
            una(name, a.substr(eq + 1));
            continue;
        }
        // "--dal --al X": the next option is not --dal's value.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            throw UsageError("manca il valore di " + name);
        una(name, args[i + 1]);
        // Skips the argument just taken as the value.
        ++i;
    }
}

TDateTime dateOption(const std::string& name, const std::string& value) {
    const auto d = parseDate(value);
    if (!d)
        throw UsageError("data non valida per " + name + ": \"" + value +
                         "\" (formato AAAA-MM-GG oppure gg/mm/aaaa)");
    return *d;
}

// The options that answer a question about data to correct: "ferma" or "continua".
constexpr std::pair<std::string_view, bool BatchOptions::*> kRisposte[] = {
    {"--movimenti-senza-anagrafica", &BatchOptions::continuaSenzaAnagrafica},
    {"--incassi-senza-fattura", &BatchOptions::continuaIncassiSenzaFattura},
    {"--pagamenti-senza-conto", &BatchOptions::continuaPagamentiSenzaConto},
    {"--movimenti-senza-cliente", &BatchOptions::continuaSenzaCliente},
    {"--numeri-doppi", &BatchOptions::continuaNumeriDoppi},
    {"--codici-fiscali-doppi", &BatchOptions::continuaCodiciFiscaliDoppi},
};

// Returns a pointer to the BatchOptions field of an answer option, so parseBatchOptions sets it
// with o.*risposta. It returns nullptr for any other name, which sends that name on to the next
// branch.
bool BatchOptions::*rispostaFermaContinua(std::string_view name) {
    for (const auto& [nome, risposta] : kRisposte)
        if (nome == name)
            return risposta;
    return nullptr;
}

// The answer names are appended from kRisposte. A new entry there is thus both accepted by
// forEachOption and handled by the pointer-to-member branch of parseBatchOptions.
NomiOpzioni nomiBatch() {
    NomiOpzioni n{{"--config", "--dal", "--al", "--cartella", "--excel",
                   "--pagamenti-non-associati", "--conflitti", "--attesa", "--documenti",
                   "--gia-esportato"},
                  {"--silenzioso"}};
    for (const auto& [nome, risposta] : kRisposte)
        n.conValore.push_back(nome);
    return n;
}

} // namespace

// The dashed form applies only to exactly ten characters with '-' at positions 4 and 7. A text
// such as "2024-3-5" is not in that form and, having no '/', gives nullopt.
std::optional<TDateTime> parseDate(std::string_view t) {
    // AAAA-MM-GG
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        const auto y = t.substr(0, 4), m = t.substr(5, 2), d = t.substr(8, 2);
        if (allDigits(y) && allDigits(m) && allDigits(d))
            return makeDate(toInt(y), toInt(m), toInt(d));
        return std::nullopt;
    }
    // gg/mm/aaaa, day and month with one or two digits
    const auto s1 = t.find('/');
    // The second slash is searched only when a first one was found. Without two slashes the text
    // is no date.
    const auto s2 = s1 == std::string_view::npos ? s1 : t.find('/', s1 + 1);
    if (s2 == std::string_view::npos)
        return std::nullopt;
    // The year is everything after the second slash, so "5/3/2024/1" fails allDigits. Example:
    // "5/3/2024" gives d "5", m "3", y "2024", which is 5 March 2024.
    const auto d = t.substr(0, s1), m = t.substr(s1 + 1, s2 - s1 - 1), y = t.substr(s2 + 1);
    if (!allDigits(d) || !allDigits(m) || !allDigits(y) || d.size() > 2 || m.size() > 2 ||
        y.size() != 4)
        return std::nullopt;
    return makeDate(toInt(y), toInt(m), toInt(d));
}

BatchOptions parseBatchOptions(const std::vector<std::string>& args) {
    BatchOptions o;
    forEachOption(args, nomiBatch(), [&](const std::string& name, const std::string& value) {
        if (name == "--silenzioso") {
            o.silenzioso = true;
        } else if (name == "--config") {
            // Only the "--config=" form can give an empty value; forEachOption refuses a missing
            // separate value.
            if (value.empty())
                throw UsageError("percorso vuoto per --config");
            o.config = pathFromUtf8(value);
        } else if (name == "--dal") {
            o.dal = dateOption(name, value);
        } else if (name == "--al") {
            o.al = dateOption(name, value);
        } else if (name == "--cartella") {
            if (value.empty())
                throw UsageError("cartella vuota per --cartella");
            o.cartella = value;
        } else if (name == "--excel") {
            if (value.empty())
                throw UsageError("cartella vuota per --excel");
            o.excel = pathFromUtf8(value);
        } else if (name == "--pagamenti-non-associati") {
            if (value != "continua" && value != "salta")
                throw UsageError("--pagamenti-non-associati vuole continua oppure salta");
            // "continua" sets true and "salta" sets false; the default without the option is true.
            o.continuaPagamentiNonAssociati = value == "continua";
        } else if (name == "--conflitti") {
            if (value != "ignora" && value != "risolvi")
                throw UsageError("--conflitti vuole ignora oppure risolvi");
            o.risolviConflitti = value == "risolvi";
        } else if (bool BatchOptions::*const risposta = rispostaFermaContinua(name)) {
            if (value != "ferma" && value != "continua")
                throw UsageError(name + " vuole ferma oppure continua");
            o.*risposta = value == "continua";
        } else if (name == "--attesa") {
            // From 0 (no limit) to 86400 seconds, one day.
            o.attesa = parseNumber<int>(name, value, 0, 24 * 60 * 60);
        } else if (name == "--documenti") {
            if (value != "blocchi" && value != "singoli")
                throw UsageError("--documenti vuole blocchi oppure singoli");
            o.documentiSingoli = value == "singoli";
        } else if (name == "--gia-esportato") {
            if (value != "avvisa" && value != "ferma")
                throw UsageError("--gia-esportato vuole avvisa oppure ferma");
            o.fermaSeGiaEsportato = value == "ferma";
        } else {
            // Reached only by a name that nomiBatch accepts but no branch above handles.
            throw UsageError("opzione sconosciuta: " + name);
        }
    });
    // Checked after every option is read, since --al may come before --dal. The check applies only
    // when both are given; equal dates pass.
    if (o.dal && o.al && *o.dal > *o.al)
        throw UsageError("la data --dal è successiva alla data --al");
    return o;
}

DemoOptions parseDemoOptions(const std::vector<std::string>& args) {
    // leggiComando puts the folder first, so an option in first place means the folder was not
    // given.
    if (args.empty() || args[0].rfind("--", 0) == 0)
        throw UsageError("--crea-demo vuole la cartella in cui creare i dati dimostrativi");
    DemoOptions o;
    o.cartella = pathFromUtf8(args[0]);
    bool durata = false; // --mesi or --anni given
    // The demo command has no flags; every option takes a value.
    const NomiOpzioni nomi{{"--movimenti", "--seme", "--mesi", "--anni", "--pazienti"}, {}};
    forEachOption(
        {args.begin() + 1, args.end()}, nomi,
        [&](const std::string& name, const std::string& value) {
            if (name == "--movimenti")
                o.movimenti = parseNumber<std::int64_t>(name, value, 0, kMaxMovimentiDemo);
            else if (name == "--seme")
                o.seme = parseNumber<std::uint64_t>(name, value, 0,
                                                    std::numeric_limits<std::uint64_t>::max());
            else if (name == "--mesi" || name == "--anni") {
                // forEachOption refuses only the same name twice, so the pair --mesi and --anni is
                // refused here.
                if (durata)
                    throw UsageError("--mesi e --anni non vanno insieme");
                durata = true;
                // Both forms end up in months: --anni 2 gives 24. The --mesi bound, 12 *
                // kMaxAnniDemo, is the same limit as --anni's.
                o.mesi = name == "--mesi" ? parseNumber<int>(name, value, 1, 12 * kMaxAnniDemo)
                                          : 12 * parseNumber<int>(name, value, 1, kMaxAnniDemo);
            } else if (name == "--pazienti")
                o.pazienti = parseNumber<std::int64_t>(name, value, 1, kMaxPazientiDemo);
            else
                throw UsageError("opzione sconosciuta: " + name);
        });
    return o;
}

VerificaOptions parseVerificaOptions(const std::vector<std::string>& args) {
    if (args.empty() || args[0].rfind("--", 0) == 0)
        throw UsageError("--verifica vuole la cartella di esportazione da verificare");
    VerificaOptions o;
    o.cartella = pathFromUtf8(args[0]);
    // Only --config is accepted, so the handler below does not check the name it gets.
    const NomiOpzioni nomi{{"--config"}, {}, "opzione sconosciuta per --verifica: "};
    forEachOption({args.begin() + 1, args.end()}, nomi,
                  [&](const std::string&, const std::string& value) {
                      if (value.empty())
                          throw UsageError("percorso vuoto per --config");
                      o.config = pathFromUtf8(value);
                  });
    return o;
}

RigaDiComando leggiComando(const std::vector<std::string>& args) {
    RigaDiComando r;
    // Also serves as the "folder already given" mark for cartellaDi.
    std::vector<std::string> demo; // the folder of --crea-demo or --verifica goes first
    // Finestra means no command yet. Any switch to a different command throws. --batch twice is
    // refused here, while a repeated --crea-demo or --verifica is refused by cartellaDi.
    const auto comando = [&](Comando c) {
        if (r.comando != Comando::Finestra && r.comando != c)
            throw UsageError("--batch, --crea-demo e --verifica non vanno insieme");
        if (r.comando == Comando::Batch && c == Comando::Batch)
            throw UsageError("--batch indicato due volte");
        r.comando = c;
    };
    // "--name FOLDER" or "--name=FOLDER"; the folder is the command's first argument.
    const auto cartellaDi = [&](const std::string& a, std::size_t& i, const char* nome,
                                const char* manca) {
        if (!demo.empty())
            throw UsageError(std::string(nome) + " indicato due volte");
        std::string cartella;
        if (a != nome)
            cartella = a.substr(a.find('=') + 1);
        else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
            cartella = args[++i];
        if (cartella.empty())
            throw UsageError(manca);
        demo.push_back(cartella);
    };
    bool aiuto = false, versione = false;
    // Only commands, help and version are taken out. Everything else is kept in order for the
    // command's parser, which lets the command stand anywhere.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            aiuto = true;
        } else if (a == "--version") {
            versione = true;
        } else if (a == "--batch") {
            comando(Comando::Batch);
        } else if (eOpzione(a, "--crea-demo")) {
            comando(Comando::Demo);
            cartellaDi(a, i, "--crea-demo",
                       "--crea-demo vuole la cartella in cui creare i dati dimostrativi");
        } else if (eOpzione(a, "--verifica")) {
            comando(Comando::Verifica);
            cartellaDi(a, i, "--verifica",
                       "--verifica vuole la cartella di esportazione da verificare");
        } else {
            r.opzioni.push_back(a);
        }
    }
    // Help and version win over the remaining options, which are not checked. Clashes between
    // commands, found in the loop above, still throw first.
    if (aiuto || versione) {
        r.comando = aiuto ? Comando::Aiuto : Comando::Versione;
        return r;
    }
    // parseDemoOptions and parseVerificaOptions expect the folder at index 0.
    if (r.comando == Comando::Demo || r.comando == Comando::Verifica)
        r.opzioni.insert(r.opzioni.begin(), demo.begin(), demo.end());
    // The options of a command are returned unparsed; its own parser reads them.
    if (r.comando != Comando::Finestra)
        return r;
    // The window takes --config alone; anything else is a mistake, never a window.
    forEachOption(r.opzioni, {{"--config"}, {}}, [&](const std::string&, const std::string& value) {
        if (value.empty())
            throw UsageError("percorso vuoto per --config");
        r.config = value;
    });
    // The only accepted option now lives in r.config.
    r.opzioni.clear();
    return r;
}

const char* programName(bool conFinestra) {
    return conFinestra ? "ledrix-export" : "ledrix-export-batch";
}

std::string usageText(bool conFinestra) {
    const std::string p = programName(conFinestra);
    // Continuation lines line up under the command's first option.
    const std::string r(p.size() + 3, ' ');
    std::string t = "Uso:\n";
    if (conFinestra)
        t += "  " + p + " [--config FILE]\n" +
             "      apre la finestra (config.ini accanto al programma se manca --config)\n";
    t += "  " + p + " --batch [--config FILE] [--dal DATA] [--al DATA]\n";
    t += r + "[--cartella CARTELLA] [--excel CARTELLA]\n";
    t += r + "[--pagamenti-non-associati continua|salta]\n";
    t += r + "[--conflitti ignora|risolvi] [--attesa SECONDI]\n";
    t += r + "[--documenti blocchi|singoli] [--gia-esportato avvisa|ferma]\n";
    t += r + "[--movimenti-senza-anagrafica ferma|continua]\n";
    t += r + "[--incassi-senza-fattura ferma|continua]\n";
    t += r + "[--pagamenti-senza-conto ferma|continua]\n";
    t += r + "[--movimenti-senza-cliente ferma|continua]\n";
    t += r + "[--numeri-doppi ferma|continua]\n";
    t += r + "[--codici-fiscali-doppi ferma|continua] [--silenzioso]\n";
    t += "      estrae ed esporta senza finestra; senza --dal/--al vale il periodo\n"
         "      predefinito (PeriodoSalvataggio); DATA: AAAA-MM-GG oppure gg/mm/aaaa;\n"
         "      --attesa: secondi senza risposta da un database prima di fermarsi\n"
         "      (0: nessun limite; altrimenti [Database] attesa, 300 se manca);\n"
         "      --documenti singoli: fatture e pagamenti collegati letti uno per uno\n"
         "      (molto più lento; per verificare un'esportazione dubbia);\n"
         "      --gia-esportato: giorni di un database già esportati secondo il giornale\n"
         "      delle esportazioni: avvisa (predefinito) e continua, oppure ferma (uscita 5);\n"
         "      movimenti di pazienti senza anagrafica, incassi di fatture inesistenti,\n"
         "      tipi di pagamento senza conto in [Associazione Pagamenti], movimenti\n"
         "      senza codice cliente, numeri di documento doppi nello stesso anno, codici\n"
         "      fiscali su due anagrafiche: l'esportazione si ferma (uscita 4) salvo\n"
         "      \"continua\" (senza quei movimenti, o con quegli incassi, o con il conto\n"
         "      vuoto, o sul cliente 00000000, o con i numeri doppi, o sul primo paziente);\n"
         "      --excel: dopo l'esportazione, le schede come file .xls nella CARTELLA\n"
         "      (come \"Esporta Excel\" della finestra);\n"
         "      --silenzioso: solo avvisi ed errori sullo schermo; la prima e l'ultima riga\n"
         "      (ora, versione, config.ini, periodo, esito) vanno sempre anche nel registro\n"
         "      " +
         std::string(kFileRegistroEsecuzioni) + " accanto a config.ini\n";
    t += "  " + p + " --verifica CARTELLA [--config FILE]\n";
    t += "      controlla i file di una cartella di esportazione (tracciato, clienti,\n"
         "      riepilogo e giornale accanto a config.ini); non scrive nulla;\n"
         "      uscita 0 se tutto è corretto, 1 altrimenti\n";
    t += "  " + p + " --crea-demo CARTELLA [--movimenti N] [--seme S]\n";
    t += r + "[--mesi M | --anni A] [--pazienti P]\n";
    // These ranges are typed out, not built from kMaxMovimentiDemo, kMaxAnniDemo and
    // kMaxPazientiDemo, so a change to those limits must be made here as well.
    t += "      N da 0 a 10000000, M da 1 a 1200, A da 1 a 100, P da 1 a 1000000\n"
         "      crea un archivio dimostrativo e il suo config.ini nella CARTELLA\n";
    t += "  " + p + " --version\n";
    t += "      scrive il nome e la versione del programma\n"
         "Le opzioni possono stare in qualsiasi ordine.\n"
         "Le opzioni vanno indicate una volta sola.\n"
         "Uscita:\n";
    // The codes and their meanings come from codiciUscita, so a new code appears here without
    // editing this text. Only the interruption code gets the list of signals.
    for (const CodiceUscita& c : codiciUscita()) {
        t += "  " + std::to_string(c.codice) + " " + c.significato;
        if (c.codice == kUscitaInterrotta)
            t += " (SIGINT, SIGTERM, SIGHUP;\n"
                 "    Ctrl+C o chiusura della console su Windows)";
        t += '\n';
    }
    return t;
}

} // namespace ledrix::cli
