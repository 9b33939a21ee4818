#include "app/RunWindow.h"

#include "app/LedrixApplication.h"
#include "app/QtOperator.h"
#include "app/TFormMain.h"
#include "cli/Options.h"
#include "config/TConfigurazione.h"
#include "data/TDataModule1.h"
#include "platform/FineGarantita.h"
#include "platform/Interruzione.h"
#include "widgets/UiPrompts.h"

#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ledrix {

std::filesystem::path configPathFromArguments(int argc, char** argv) {
    try {
        const cli::RigaDiComando r =
            cli::leggiComando(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
        if (r.config)
            return *r.config;
    } catch (const cli::UsageError&) {
        // main() sends such arguments to the command line before a window is made.
    }
    return TConfigurazione::defaultIniPath();
}

int runWindow(int argc, char** argv) {
#ifdef Q_OS_WIN
    // Text drawn with FreeType, as on Linux: with the GDI engine the text of every entry box
    // (the dates "Dal" and "Al" among them) stays blank under Wine, where this build is tested.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
    LedrixApplication app(argc, argv);
    installItalianTranslation(app);
    return runMainWindow(configPathFromArguments(argc, argv));
}

int runMainWindow(const std::filesystem::path& configIni) {
    // A signal (SIGTERM at logout, Ctrl+C in the terminal that started it) ends the program
    // as closing it would: a command that runs stops at its next step, before any file is
    // replaced, and every event loop, a dialog's too, ends.
    const GestioneInterruzione interruzione;
    QTimer sorveglianza;
    QObject::connect(&sorveglianza, &QTimer::timeout, [] {
        if (interruzioneRichiesta())
            QCoreApplication::exit(kCodiceInterruzione);
    });
    sorveglianza.start(100);

    QtOperator op;
    std::unique_ptr<TDataModule1> dm;
    try {
        dm = std::make_unique<TDataModule1>(configIni, op);
    } catch (...) {
        showCurrentException();
        return 1;
    }
    int rc = 0;
    // After a stop the program ends within seconds even if closing a database never returns
    // (the watchdog cuts a frozen server's link; an engine stuck in a detach is left behind).
    std::optional<FineGarantita> fine;
    {
        TFormMain window(*dm);
        op.setParentWidget(&window);
        window.show();
        rc = QApplication::exec();
        if (interruzioneRichiesta())
            fine.emplace(kAttesaFineDopoInterruzione, kCodiceInterruzione);
        op.setParentWidget(nullptr);
    }
    dm.reset();
    return rc;
}

} // namespace ledrix
