// The window on 1024x768 at 150%, driven through a whole day of work on the demo practice:
// "Genera" with its progress box, fiscal-code list, questions and incomplete records,
// "Esporta" with its summary, "Verifica esportazione…" with the folder picker and its result.
// Every window that shows must lie whole on the screen with its closing buttons in reach.
#include "app/ColumnsWhole.h"
#include "app/LedrixApplication.h"
#include "app/QtOperator.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "demo/CreaDemo.h"
#include "dialogs/TAnagraficheDlg.h"
#include "dialogs/TCodFiscDlg.h"
#include "dialogs/TRiepilogoDlg.h"
#include "smallscreen/FitsTheScreen.h"
#include "smallscreen/Inspector.h"
#include "support/FixtureDb.h"
#include "widgets/DateField.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace ledrix {
namespace {

using test::expectFitsTheScreen;

TEST(SmallScreen, TheScreenIs1024x768At150Percent) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), 1.5);
    EXPECT_EQ(screen->availableGeometry(), QRect(0, 0, 683, 512));
}

// The buttons that close each of the program's own dialogs.
QStringList closersOf(const QWidget& w) {
    if (qobject_cast<const TCodFiscDlg*>(&w))
        return {"OK", "Annulla"};
    if (qobject_cast<const TAnagraficheDlg*>(&w) || qobject_cast<const TRiepilogoDlg*>(&w))
        return {"OK"};
    return test::closingButtonsOf(w);
}

class WindowOnSmallScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installItalianTranslation(*QCoreApplication::instance()); }

    WindowOnSmallScreen() {
        demo::ParametriDemo parametri;
        parametri.movimenti = 600;
        parametri.oggi = TDateTime::fromDate(2026, 12, 14);
        made = demo::CreaDemo(dir.path() / "demo", parametri);
        dm = std::make_unique<TDataModule1>(made.configIni, op);
        window = std::make_unique<TFormMain>(*dm, parametri.oggi);
        op.setParentWidget(window.get());
        window->DateTimePickerDal->setDate(QDate(2026, 10, 1));
        window->DateTimePickerAl->setDate(QDate(2026, 12, 13));
        window->show();
        QApplication::processEvents();
    }
    ~WindowOnSmallScreen() override {
        op.setParentWidget(nullptr);
        window.reset();
        dm.reset();
    }

    // Answers as a clerk who reads every window and goes on: OK to the lists and reports
    // (after a look at the file picker of each list), "Sì" to the questions (to see what
    // follows them), the export folder in the folder picker.
    void answer(QWidget& w) {
        if (auto* d = qobject_cast<TCodFiscDlg*>(&w)) {
            lookAtPickerOf(d->ButtonE);
            d->OKBtn->click();
        } else if (auto* d = qobject_cast<TAnagraficheDlg*>(&w)) {
            lookAtPickerOf(d->ButtonSalva);
            d->OKBtn->click();
        } else if (auto* d = qobject_cast<TRiepilogoDlg*>(&w)) {
            d->OKBtn->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(&w)) {
            QAbstractButton* go = box->defaultButton();
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole)
                    go = b;
            if (go)
                go->click();
        } else if (auto* picker = qobject_cast<QFileDialog*>(&w)) {
            picker->setDirectory(
                QString::fromStdString(dm->configurazione->CartellaEsportazione()));
            static_cast<QDialog*>(picker)->accept();
        }
    }

    // Presses `button`, which opens a file picker, and looks at the picker before cancelling
    // it.
    void lookAtPickerOf(QAbstractButton* button) {
        QTimer::singleShot(0, [this] {
            if (QWidget* picker = QApplication::activeModalWidget()) {
                pickers << picker->windowTitle();
                expectFitsTheScreen(*picker, test::closingButtonsOf(*picker),
                                    picker->windowTitle());
                picker->close();
            }
        });
        button->click();
    }

    test::Inspector inspect() {
        return test::Inspector(
            *window,
            [](QWidget& w) {
                QApplication::processEvents();
                expectFitsTheScreen(w, closersOf(w), w.windowTitle());
            },
            [this](QWidget& w) { answer(w); });
    }

    test::TempDir dir;
    demo::DemoCreata made;
    QtOperator op;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<TFormMain> window;
    QStringList pickers; // titles of the file pickers looked at
};

TEST_F(WindowOnSmallScreen, GeneraEsportaAndVerificaShowEveryWindowWhole) {
    // "Esporta" waits for a reading.
    expectFitsTheScreen(*window, {"Genera", "Configura", "Verifica esportazione…"}, "finestra");
    {
        test::Inspector inspector = inspect();
        window->ButtonGenera->click();
        EXPECT_TRUE(inspector.seen.contains("Genera")) << inspector.seen.join(" | ").toStdString();
        EXPECT_TRUE(inspector.seen.contains("Controllo Codice Fiscale"));
        EXPECT_TRUE(inspector.seen.contains("Anagrafiche incomplete"));
        EXPECT_TRUE(inspector.seen.contains("Conferma"));
        EXPECT_EQ(pickers.size(), 2); // saving each list
    }
    ASSERT_TRUE(window->ButtonEsporta->isEnabled());
    QApplication::processEvents();
    expectFitsTheScreen(*window, {"Genera", "Configura", "Esporta", "Verifica esportazione…"},
                        "finestra dopo Genera");
    for (int i = 0; i < window->Griglia->viewCount(); ++i)
        test::expectEveryColumnWhole(*window->Griglia->view(i));
    {
        test::Inspector inspector = inspect();
        window->ButtonEsporta->click();
        EXPECT_TRUE(inspector.seen.contains("Esporta")) << inspector.seen.join(" | ").toStdString();
        EXPECT_TRUE(inspector.seen.contains("Esportazione Terminata"));
    }
    {
        test::Inspector inspector = inspect();
        window->ButtonVerifica->click();
        EXPECT_TRUE(inspector.seen.contains("Verifica esportazione"))
            << inspector.seen.join(" | ").toStdString();
        EXPECT_GE(inspector.seen.size(), 2); // the folder picker before it
    }
}

} // namespace
} // namespace ledrix
