#include "app/RunWindow.h"
#include "app/ClickableLabel.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "support/FixtureDb.h"
#include "support/PraticaScenario.h"
#include "support/RelayTcp.h"
#include "support/ServerScenario.h"
#include "widgets/DateField.h"
#include "widgets/UiPrompts.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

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
                    folder = f->LabelCartella->text();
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

// Quits the loop after a while, so that a failure cannot hang the tests.
struct Sicurezza {
    Sicurezza() {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        timer.start(10000);
    }
    QTimer timer;
};

TEST(RunMainWindow, ASignalEndsTheIdleWindowWithTheInterruptionCode) {
    PromptScript prompts;
    TempDir dir;
    test::writeConfigIni(dir.file("config.ini"), "[Generale]\nCartellaSalvataggio=/tmp/x\n");
    const Sicurezza sicurezza;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(runMainWindow(dir.file("config.ini")), 3);
    EXPECT_TRUE(prompts.errors.isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFormMain*>(w), nullptr);
}

// The signal comes while "Genera" asks its question: the extraction stops at its next step,
// says so, and the program ends.
TEST(RunMainWindow, ASignalDuringGeneraStopsItAndEndsTheProgram) {
    PromptScript prompts;
    TempDir dir;
    test::Pratica pratica(dir, "a.fdb");
    pratica.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    pratica.movimento(10, 0, "", test::D(2024, 3, 5), test::E(100)); // receipt without number
    pratica.commit();
    test::writeConfigIni(dir.file("config.ini"),
                         "[Generale]\nCartellaSalvataggio=" + dir.file("out") +
                             "\n[Database]\nconfig=" + test::createConfigDb(dir.file("c.fdb")) +
                             "\n[File]\nStudio=" + pratica.nome() + "\n");
    QStringList domande;
    uiPrompts().confirm = [&domande](QWidget*, const QString& testo, DefaultAnswer) {
        domande << testo;
        std::raise(SIGTERM);
        return true;
    };
    const Sicurezza sicurezza;
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFormMain*>(w); f && f->isVisible()) {
                f->DateTimePickerDal->setDate(QDate(2024, 3, 1));
                f->DateTimePickerAl->setDate(QDate(2024, 3, 31));
                f->GeneraClick();
            }
    });
    EXPECT_EQ(runMainWindow(dir.file("config.ini")), 3);
    EXPECT_EQ(domande.size(), 1);
    EXPECT_EQ(prompts.errors, QStringList{"Esportazione interrotta"});
}

// A signal after "Genera" while the server of the practice no longer answers: the window
// goes, the practice's attachment is let go at once instead of waiting on the server, and the
// program ends with the interruption code.
TEST(RunMainWindow, ASignalWithTheServerFrozenEndsTheProgram) {
    LEDRIX_REQUIRE_SERVER();
    PromptScript prompts;
    TempDir dir;
    test::Pratica pratica(dir, "a.fdb");
    pratica.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    pratica.movimento(10, 1, "5", test::D(2024, 3, 5), test::E(100));
    pratica.commit();
    test::apriAlServer(pratica);
    test::RelayTcp relay("127.0.0.1", 3050);
    test::DisgeloDiSicurezza disgelo(relay);
    test::writeConfigIni(dir.file("config.ini"),
                         "[Generale]\nCartellaSalvataggio=" + dir.file("out") +
                             "\n[Database]\nconfig=" + test::createConfigDb(dir.file("c.fdb")) +
                             "\npwd=" + test::serverLogin().password +
                             "\n[File]\nStudio=127.0.0.1/" + std::to_string(relay.porta()) + ":" +
                             test::serverPath(pratica.file()) + "\n");
    const Sicurezza sicurezza;
    bool generato = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFormMain*>(w); f && f->isVisible()) {
                f->DateTimePickerDal->setDate(QDate(2024, 3, 1));
                f->DateTimePickerAl->setDate(QDate(2024, 3, 31));
                f->GeneraClick();
                generato = f->ButtonEsporta->isEnabled();
                relay.congela();
                std::raise(SIGTERM);
            }
    });
    EXPECT_EQ(runMainWindow(dir.file("config.ini")), 3);
    EXPECT_TRUE(generato) << prompts.errors.join("\n").toStdString();
    EXPECT_FALSE(disgelo.scongelato()) << "the program waited for the server to answer again";
}

} // namespace
} // namespace ledrix
