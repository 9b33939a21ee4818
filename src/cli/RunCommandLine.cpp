#include "cli/RunCommandLine.h"

#include "cli/BatchRun.h"
#include "cli/Options.h"
#include "demo/CreaDemo.h"

#include <ostream>

namespace ledrix::cli {

namespace {

std::string testo(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

bool chiedeAiuto(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h")
            return true;
    return false;
}

int creaDemo(const DemoOptions& o, std::ostream& out, std::ostream& err) {
    try {
        demo::ParametriDemo par;
        par.movimenti = o.movimenti;
        par.seme = o.seme;
        par.mesi = o.mesi;
        par.pazienti = o.pazienti;
        par.oggi = TDateTime::today();
        const demo::DemoCreata d = demo::CreaDemo(o.cartella, par);
        const demo::RiepilogoDemo& r = d.riepilogo;
        out << "Archivio pazienti: " << testo(d.pratica) << " (" << r.pazienti << " pazienti, "
            << r.movimenti << " movimenti, " << r.trattamenti << " prestazioni, dal "
            << DateToStr(r.primoGiorno) << " al " << DateToStr(r.ultimoGiorno) << ")\n"
            << "Archivio di configurazione: " << testo(d.configurazione) << '\n'
            << "Configurazione: " << testo(d.configIni) << '\n'
            << "Cartella di esportazione: " << testo(d.esportazioni) << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}

} // namespace

bool isCommandLine(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "--batch" || args[0] == "--crea-demo");
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool conFinestra) {
    if (!isCommandLine(args)) {
        err << usageText(conFinestra);
        return 2;
    }
    if (chiedeAiuto(args)) {
        out << usageText(conFinestra);
        return 0;
    }
    const std::vector<std::string> resto(args.begin() + 1, args.end());
    try {
        if (args[0] == "--batch")
            return eseguiBatch(parseBatchOptions(resto), out, err, TDateTime::today());
        return creaDemo(parseDemoOptions(resto), out, err);
    } catch (const UsageError& e) {
        err << programName(conFinestra) << ": " << e.what() << '\n' << usageText(conFinestra);
        return 2;
    }
}

int runBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << usageText(false);
        return 2;
    }
    if (!isCommandLine(args) && chiedeAiuto(args)) {
        out << usageText(false);
        return 0;
    }
    return runCommandLine(args, out, err, false);
}

} // namespace ledrix::cli
