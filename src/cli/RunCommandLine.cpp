/*
 * Runs the program without a window. leggiComando turns the arguments into a command and its
 * options, and runCommandLine hands each command to its own runner and returns that runner's exit
 * code. A UsageError, whether thrown while reading the command or while parsing its options, ends
 * with exit 2, with the message and the usage text on err. isCommandLine uses the same reader to
 * choose between the command line and the window, and runBatchProgram refuses an empty argument
 * list before any reading.
 */
#include "cli/RunCommandLine.h"

#include "cli/BatchRun.h"
#include "cli/Options.h"
#include "cli/VerificaRun.h"
#include "cli/Versione.h"
#include "demo/CreaDemo.h"

#include <ostream>

namespace ledrix::cli {

namespace {

// u8string holds char8_t, which an ostream does not print as text, so its UTF-8 bytes are copied
// into a std::string.
std::string testo(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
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
    try {
        // Only Finestra leaves the arguments to the window; every other command, help and version
        // included, belongs to the command line.
        return leggiComando(args).comando != Comando::Finestra;
    } catch (const UsageError&) {
        return true; // the command line says what is wrong
    }
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool conFinestra) {
    try {
        const RigaDiComando riga = leggiComando(args);
        switch (riga.comando) {
        case Comando::Aiuto:
            out << usageText(conFinestra);
            return 0;
        case Comando::Versione:
            out << programName(conFinestra) << ' ' << versioneProgramma() << '\n';
            return 0;
        case Comando::Batch:
            return eseguiBatch(parseBatchOptions(riga.opzioni), out, err, TDateTime::today());
        case Comando::Demo:
            return creaDemo(parseDemoOptions(riga.opzioni), out, err);
        case Comando::Verifica:
            return eseguiVerifica(parseVerificaOptions(riga.opzioni), out, err);
        case Comando::Finestra:
            break;
        }
        // Reached only for Finestra, for example with nothing but --config FILE, which this front
        // end cannot serve: usage text and exit 2.
        err << usageText(conFinestra);
        return 2;
    } catch (const UsageError& e) {
        // The option parsers throw UsageError too, so a bad option of --batch, --crea-demo or
        // --verifica also ends here.
        err << programName(conFinestra) << ": " << e.what() << '\n' << usageText(conFinestra);
        return 2;
    }
}

int runBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        // An empty list is refused before leggiComando reads it, and the usage text leaves out the
        // window.
        err << usageText(false);
        return 2;
    }
    // false keeps the window out of both the program name and the usage text.
    return runCommandLine(args, out, err, false);
}

} // namespace ledrix::cli
