// The dialogs and boxes that "Genera" on the demo practice does not show, on 1024x768 at
// 150%: "Configura" with long values on each page, its record dialog and its question, the
// questions and messages of the program with texts long enough to pass the screen's height,
// the input box, and the progress box of a database with a long path.
#include "app/ProgressOperator.h"
#include "app/QtOperator.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "dialogs/TConfigDlg.h"
#include "dialogs/TRecordDlg.h"
#include "smallscreen/FitsTheScreen.h"
#include "smallscreen/Inspector.h"
#include "support/FixtureDb.h"
#include "support/ScriptedOperator.h"
#include "widgets/UiPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ledrix {
namespace {

using test::expectFitsTheScreen;

// A folder path and codes longer than their boxes, and association lists to pick from.
const std::string kLongFolder = "/srv/studio-dentistico/archivio/esportazioni-contabili/ledrix/" +
                                std::string(80, 'c') + "/anno-2026";

struct Finestra {
    Finestra() {
        test::writeConfigIni(dir.file("config.ini"),
                             "[Generale]\nCartellaSalvataggio=" + kLongFolder +
                                 "\nCreaSottocartelle=1\n[Ledrix]\nMastro=" + std::string(40, '7') +
                                 "\n[Associazione Pagamenti]\n00=D00010\n01=D00020\n"
                                 "[Associazione Enti]\n09876543217=77\n");
        dm = std::make_unique<TDataModule1>(dir.file("config.ini"), op);
        window = std::make_unique<TFormMain>(*dm, TDateTime::fromDate(2026, 12, 14));
        window->show();
        QApplication::processEvents();
    }
    test::TempDir dir;
    test::ScriptedOperator op;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<TFormMain> window;
};

// Runs `inspect` on the modal window that the next modal loop shows, then closes it.
void onNextModal(std::function<void(QWidget&)> inspect) {
    QTimer::singleShot(0, [inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        inspect(*modal);
        if (modal->isVisible())
            modal->close();
    });
}

QAbstractButton* buttonCaptioned(QWidget& w, const QString& caption) {
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (QString(b->text()).remove(QLatin1Char('&')) == caption && b->isVisibleTo(&w))
            return b;
    return nullptr;
}

TEST(DialogsOnSmallScreen, ConfiguraEveryPageItsRecordDialogAndItsQuestion) {
    Finestra f;
    bool shown = false, record = false, question = false;
    QString questionDefault;
    test::Inspector inspector(
        *f.window, [](QWidget&) {},
        [&](QWidget& w) {
            auto* dlg = qobject_cast<TConfigDlg*>(&w);
            ASSERT_NE(dlg, nullptr) << w.windowTitle().toStdString();
            shown = true;
            for (int i = 0; i < dlg->Pagine->count(); ++i) {
                dlg->Pagine->setCurrentIndex(i);
                QApplication::processEvents();
                expectFitsTheScreen(*dlg, {"OK", "Annulla"},
                                    "Configura, " + dlg->Pagine->tabText(i));
            }
            // The list buttons of the last page, scrolled to when needed.
            expectFitsTheScreen(*dlg, {"A", "M", "E"}, "Configura, pulsanti delle liste");

            onNextModal([&](QWidget& m) {
                record = qobject_cast<TRecordDlg*>(&m) != nullptr;
                expectFitsTheScreen(m, {"OK", "Annulla"}, m.windowTitle());
                buttonCaptioned(m, "Annulla")->click();
            });
            dlg->ButtonAggiungiPagamento->click();

            dlg->ListBoxAssPagamenti->setCurrentRow(0);
            onNextModal([&](QWidget& m) {
                auto* box = qobject_cast<QMessageBox*>(&m);
                ASSERT_NE(box, nullptr);
                question = true;
                questionDefault = QString(box->defaultButton()->text()).remove(QLatin1Char('&'));
                expectFitsTheScreen(m, {"Sì", "No"}, m.windowTitle());
                box->defaultButton()->click();
            });
            dlg->ButtonEliminaPagamento->click();
            dlg->CancelBtn->click();
        });
    f.window->ButtonConfigura->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(record);
    EXPECT_TRUE(question);
    EXPECT_EQ(questionDefault, "No");
}

// A question as long as the one about payment types without an account, when several types
// each name ten movements.
std::string longQuestion() {
    std::string text = "Database «Studio» (/srv/studio/pazienti.fdb): ";
    for (int tipo = 10; tipo < 16; ++tipo) {
        text += "il tipo di pagamento «" + std::to_string(tipo) +
                "» non ha un conto in [Associazione Pagamenti]: ";
        for (int n = 1; n <= 10; ++n)
            text += "fattura n. " + std::to_string(100 * tipo + n) + " del 0" +
                    std::to_string(n % 9 + 1) + "/11/2026 di Rossi Mario (120,00); ";
    }
    return text + "Esportati così, avrebbero il conto del pagamento vuoto. Continuare comunque?";
}

// The whole text of a box can be read: its label is as tall as its lines need, and as much
// of it as the box does not show is reached by scrolling.
void expectWholeTextReadable(QWidget& box) {
    QLabel* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!text)
        return; // the input box: one word
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    if (text->visibleRegion().boundingRect() == text->rect())
        return;
    auto* area = qobject_cast<QScrollArea*>(text->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr) << "the text is cut and does not scroll";
    EXPECT_EQ(area->widget(), text);
    EXPECT_LE(text->width(), area->viewport()->width());
    EXPECT_GE(area->verticalScrollBar()->maximum() + area->viewport()->height(), text->height());
    // The end of the question, once scrolled to.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QRect last(0, text->height() - text->fontMetrics().height(), text->width(),
                     text->fontMetrics().height());
    EXPECT_TRUE(text->visibleRegion().boundingRect().contains(last));
}

TEST(DialogsOnSmallScreen, QuestionsAndMessagesShortOrLongerThanTheScreen) {
    Finestra f;
    QtOperator op;
    op.setParentWidget(f.window.get());
    const std::string shortText = "Eliminare il record?";
    struct Box {
        const char* what;
        std::function<void(const std::string&)> open;
        bool longText = true; // the input box asks for one word ("Progressivo")
    };
    const Box boxes[] = {
        {"domanda con No predefinito",
         [&](const std::string& t) {
             defaultConfirm(f.window.get(), QString::fromStdString(t), DefaultAnswer::No);
         }},
        {"domanda con Sì predefinito",
         [&](const std::string& t) {
             defaultConfirm(f.window.get(), QString::fromStdString(t), DefaultAnswer::Yes);
         }},
        {"avviso",
         [&](const std::string& t) {
             defaultShowWarning(f.window.get(), QString::fromStdString(t));
         }},
        {"errore",
         [&](const std::string& t) {
             defaultShowError(f.window.get(), QString::fromStdString(t));
         }},
        {"messaggio", [&](const std::string& t) { op.showMessage(t); }},
        {"periodo già esportato", [&](const std::string& t) { op.confirmAlreadyExported(t); }},
        {"progressivo iniziale",
         [&](const std::string& t) { op.inputQuery("Progressivo Iniziale", t, "1"); }, false},
    };
    for (const Box& b : boxes) {
        for (const std::string& text : {shortText, longQuestion()}) {
            if (!b.longText && text != shortText)
                continue;
            SCOPED_TRACE(std::string(b.what) + (text == shortText ? ", breve" : ", lunga"));
            bool shown = false;
            onNextModal([&](QWidget& m) {
                shown = true;
                expectFitsTheScreen(m, test::closingButtonsOf(m), m.windowTitle());
                expectWholeTextReadable(m);
            });
            b.open(text);
            EXPECT_TRUE(shown);
        }
    }
    op.setParentWidget(nullptr);
}

TEST(DialogsOnSmallScreen, TheProgressBoxOfADatabaseWithALongPath) {
    Finestra f;
    ProgressOperator progress(*f.dm, f.window.get(), QStringLiteral("Genera"));
    progress.progress(2, 3,
                      "server-dello-studio:/srv/firebird/archivi/" + std::string(120, 'p') +
                          "/pazienti.fdb",
                      27648);
    progress.step("Lettura dei documenti collegati", 27648, 81138);
    QApplication::processEvents();
    expectFitsTheScreen(*progress.dialog(), {}, "avanzamento");
}

} // namespace
} // namespace ledrix
