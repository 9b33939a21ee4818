#include "app/RunWindow.h"
#include "app/ClickableLabel.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "support/FixtureDb.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace ledrix {
namespace {

using test::PromptScript;
using test::TempDir;

// Closes the main window as soon as the event loop runs; quits the loop anyway after a while,
// so that a failure cannot hang the tests.
struct WindowCloser {
    WindowCloser() {
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TFormMain*>(w); f && f->isVisible()) {
                    title = f->windowTitle();
                    folder = f->Label3->text();
                    f->close();
                }
        });
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        safety.start(10000);
    }
    QTimer safety; // stops with the test
    QString title, folder;
};

TEST(RunMainWindow, TheWindowRunsOverTheDataModuleUntilItCloses) {
    PromptScript prompts;
    TempDir dir;
    test::writeConfigIni(dir.file("config.ini"),
                         "[Generale]\nCartellaSalvataggio=/tmp/ledrix-out\nCreaSottocartelle=0\n");
    WindowCloser closer;
    EXPECT_EQ(runMainWindow(dir.file("config.ini")), 0);
    EXPECT_EQ(closer.title, "Esportazione Dati Ledrix");
    EXPECT_EQ(closer.folder, "/tmp/ledrix-out/"); // the settings were read before the window
    EXPECT_TRUE(prompts.errors.isEmpty());
    // Everything went with the loop: no window of the program is left.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFormMain*>(w), nullptr);
}

} // namespace
} // namespace ledrix
