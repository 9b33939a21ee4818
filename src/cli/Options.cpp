#include "cli/Options.h"

#include "platform/Paths.h"

#include <charconv>
#include <functional>

namespace ledrix::cli {

namespace {

bool allDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int toInt(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::optional<TDateTime> makeDate(int y, int m, int d) {
    if (!TDateTime::isValidDate(y, m, d))
        return std::nullopt;
    return TDateTime::fromDate(y, m, d);
}

template <class T> T parseNumber(std::string_view option, std::string_view text, T min) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < min)
        throw UsageError("valore non valido per " + std::string(option) + ": \"" +
                         std::string(text) + "\"");
    return v;
}

// Walks "--name value" and "--name=value" pairs; every option of these commands takes a value.
void forEachOption(const std::vector<std::string>& args,
                   const std::function<void(const std::string&, const std::string&)>& handle) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0)
            throw UsageError("argomento inatteso: \"" + a + "\"");
        const auto eq = a.find('=');
        if (eq != std::string::npos) {
            handle(a.substr(0, eq), a.substr(eq + 1));
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError("manca il valore di " + a);
        handle(a, args[++i]);
    }
}

TDateTime dateOption(const std::string& name, const std::string& value) {
    const auto d = parseDate(value);
    if (!d)
        throw UsageError("data non valida per " + name + ": \"" + value +
                         "\" (formato AAAA-MM-GG oppure gg/mm/aaaa)");
    return *d;
}

} // namespace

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
    const auto s2 = s1 == std::string_view::npos ? s1 : t.find('/', s1 + 1);
    if (s2 == std::string_view::npos)
        return std::nullopt;
    const auto d = t.substr(0, s1), m = t.substr(s1 + 1, s2 - s1 - 1), y = t.substr(s2 + 1);
    if (!allDigits(d) || !allDigits(m) || !allDigits(y) || d.size() > 2 || m.size() > 2 ||
        y.size() != 4)
        return std::nullopt;
    return makeDate(toInt(y), toInt(m), toInt(d));
}

BatchOptions parseBatchOptions(const std::vector<std::string>& args) {
    BatchOptions o;
    forEachOption(args, [&](const std::string& name, const std::string& value) {
        if (name == "--config") {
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
        } else if (name == "--pagamenti-non-associati") {
            if (value != "continua" && value != "salta")
                throw UsageError("--pagamenti-non-associati vuole continua oppure salta");
            o.continuaPagamentiNonAssociati = value == "continua";
        } else if (name == "--conflitti") {
            if (value != "ignora" && value != "risolvi")
                throw UsageError("--conflitti vuole ignora oppure risolvi");
            o.risolviConflitti = value == "risolvi";
        } else {
            throw UsageError("opzione sconosciuta: " + name);
        }
    });
    if (o.dal && o.al && *o.dal > *o.al)
        throw UsageError("la data --dal è successiva alla data --al");
    return o;
}

DemoOptions parseDemoOptions(const std::vector<std::string>& args) {
    if (args.empty() || args[0].rfind("--", 0) == 0)
        throw UsageError("--crea-demo vuole la cartella in cui creare i dati dimostrativi");
    DemoOptions o;
    o.cartella = pathFromUtf8(args[0]);
    forEachOption({args.begin() + 1, args.end()},
                  [&](const std::string& name, const std::string& value) {
                      if (name == "--movimenti")
                          o.movimenti = parseNumber<std::int64_t>(name, value, 0);
                      else if (name == "--seme")
                          o.seme = parseNumber<std::uint64_t>(name, value, 0);
                      else if (name == "--mesi")
                          o.mesi = parseNumber<int>(name, value, 1);
                      else if (name == "--anni")
                          o.mesi = 12 * parseNumber<int>(name, value, 1);
                      else if (name == "--pazienti")
                          o.pazienti = parseNumber<std::int64_t>(name, value, 1);
                      else
                          throw UsageError("opzione sconosciuta: " + name);
                  });
    if (o.mesi > 12 * 100)
        throw UsageError("al massimo 100 anni di storia");
    return o;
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
    t += r + "[--cartella CARTELLA]\n";
    t += r + "[--pagamenti-non-associati continua|salta]\n";
    t += r + "[--conflitti ignora|risolvi]\n";
    t += "      estrae ed esporta senza finestra; senza --dal/--al vale il periodo\n"
         "      predefinito (PeriodoSalvataggio); DATA: AAAA-MM-GG oppure gg/mm/aaaa\n";
    t += "  " + p + " --crea-demo CARTELLA [--movimenti N] [--seme S]\n";
    t += r + "[--mesi M | --anni A] [--pazienti P]\n";
    t += "      crea un archivio dimostrativo e il suo config.ini nella CARTELLA\n"
         "Uscita: 0 riuscito, 1 errore, 2 opzioni non valide.\n";
    return t;
}

} // namespace ledrix::cli
