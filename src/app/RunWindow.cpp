#include "app/RunWindow.h"

#include "app/LedrixApplication.h"
#include "app/QtOperator.h"
#include "app/TFormMain.h"
#include "config/TConfigurazione.h"
#include "data/TDataModule1.h"
#include "widgets/UiPrompts.h"

#include <cstring>
#include <exception>
#include <memory>

namespace ledrix {

std::filesystem::path configPathFromArguments(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--config") == 0)
            return argv[i + 1];
    return TConfigurazione::defaultIniPath();
}

int runWindow(int argc, char** argv) {
    LedrixApplication app(argc, argv);
    installItalianTranslation(app);
    return runMainWindow(configPathFromArguments(argc, argv));
}

int runMainWindow(const std::filesystem::path& configIni) {
    QtOperator op;
    std::unique_ptr<TDataModule1> dm;
    try {
        dm = std::make_unique<TDataModule1>(configIni, op);
    } catch (...) {
        showCurrentException();
        return 1;
    }
    int rc = 0;
    {
        TFormMain window(*dm);
        op.setParentWidget(&window);
        window.show();
        rc = QApplication::exec();
        op.setParentWidget(nullptr);
    }
    dm.reset();
    return rc;
}

} // namespace ledrix
