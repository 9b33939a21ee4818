/*
 * Tests the Qt side of the operator: QtOperator's yes/no box, its risky question that defaults to
 * No, warning, message and input dialogs, and the incomplete-customers list, plus
 * ProgressOperator, the general error handler and Qt's Italian translation. Each dialog test
 * schedules its answer with a zero-delay timer before making the blocking call; the timer fires
 * inside the dialog's modal loop, records what the dialog shows and closes it. ProgressOperator
 * tests build a TDataModule1 over an empty config.ini with a ScriptedOperator and check that the
 * module's operator is the ProgressOperator only while it lives, with calls passed on to the inner
 * operator. The error-handler tests read error-box texts from a PromptScript.
 */
#include "app/QtOperator.h"
#include "app/LedrixApplication.h"
#include "app/ProgressOperator.h"
#include "app/QtTestEnvironment.h"
#include "data/TDataModule1.h"
#include "dialogs/TAnagraficheDlg.h"
#include "platform/Errors.h"
#include "support/FixtureDb.h"
#include "support/ScriptedOperator.h"
#include "tables/WorkingTables.h"
#include "widgets/GridView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace ledrix {
namespace {

// Runs `answer` on the modal widget of type T that the next modal loop shows.
template <class T> void answerModal(std::function<void(T&)> answer, bool* shown) {
    // A zero timer fires only once an event loop runs, here the modal loop opened by the call that
    // follows; if the active modal widget is not a T, answer never runs and shown stays false,
    // which the tests check.
    QTimer::singleShot(0, [answer, shown] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *shown = true;
            answer(*w);
        }
    });
}

// The caption as read, without the "&" of its Alt+letter.
QString caption(const QAbstractButton* b) {
    // Works on a copy, because remove changes the string in place; "&Sì" reads as "Sì".
    return QString(b->text()).remove(QLatin1Char('&'));
}

// Matches on captions without the "&", so callers can ask for "Sì" or "No" as a user reads them.
QAbstractButton* buttonWithText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* b : box.buttons())
        if (caption(b) == text)
            return b;
    return nullptr;
}

TEST(QtOperator, YesNoBoxHasItalianButtons) {
    QtOperator op;
    for (const bool yes : {true, false}) {
        bool shown = false;
        QString text;
        QStringList buttons;
        answerModal<QMessageBox>(
            [&](QMessageBox& box) {
                text = box.text();
                for (QAbstractButton* b : box.buttons())
                    buttons << caption(b);
                // Clicking a button ends the modal loop; askYesNo must return true for Sì and
                // false for No.
                buttonWithText(box, yes ? "Sì" : "No")->click();
            },
            &shown);
        EXPECT_EQ(op.askYesNo("Proseguire?"), yes);
        EXPECT_TRUE(shown);
        EXPECT_EQ(text, "Proseguire?");
        EXPECT_TRUE(buttons.contains("Sì") && buttons.contains("No"));
    }
}

// Going on would lose movements or post them without an account: Enter and Esc both say No.
TEST(QtOperator, QuestionThatCanLoseDataDefaultsToNo) {
    QtOperator op;
    for (const bool yes : {true, false}) {
        bool shown = false;
        QString text, predefinito, esc;
        answerModal<QMessageBox>(
            [&](QMessageBox& box) {
                text = box.text();
                // Both the default and the escape button must be No, so Enter and Esc decline; the
                // No case clicks the default button to prove it.
                predefinito = box.defaultButton()->text();
                esc = box.escapeButton()->text();
                (yes ? buttonWithText(box, "Sì") : box.defaultButton())->click();
            },
            &shown);
        EXPECT_EQ(op.goOnDespite(Lacuna::PagamentiSenzaConto, "Continuare comunque?"), yes);
        EXPECT_TRUE(shown);
        EXPECT_EQ(text, "Continuare comunque?");
        // The raw text keeps the "&" of the Alt letter, hence "&No".
        EXPECT_EQ(predefinito, "&No");
        EXPECT_EQ(esc, "&No");
    }
}

TEST(QtOperator, WarningBoxShowsTheTextWithOk) {
    QtOperator op;
    bool shown = false;
    QString text;
    QMessageBox::Icon icona = QMessageBox::NoIcon;
    answerModal<QMessageBox>(
        [&](QMessageBox& box) {
            text = box.text();
            icona = box.icon();
            // warning returns nothing, so the box's icon is what shows its kind.
            box.accept();
        },
        &shown);
    op.warning("Importi arrotondati al centesimo");
    EXPECT_TRUE(shown);
    EXPECT_EQ(text, "Importi arrotondati al centesimo");
    EXPECT_EQ(icona, QMessageBox::Warning);
}

TEST(QtOperator, MessageBoxShowsTheText) {
    QtOperator op;
    bool shown = false;
    QString text, title;
    answerModal<QMessageBox>(
        [&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            box.accept();
        },
        &shown);
    op.showMessage("Esportazione Terminata");
    EXPECT_TRUE(shown);
    EXPECT_EQ(text, "Esportazione Terminata");
    // The title is the program's own and does not depend on the text shown.
    EXPECT_EQ(title, "Ledrix Export");
}

TEST(QtOperator, InputDialogGivesTheTextOrNothing) {
    QtOperator op;
    bool shown = false;
    QString label;
    QStringList buttons;
    answerModal<QInputDialog>(
        [&](QInputDialog& d) {
            label = d.labelText();
            // Buttons are found as child push buttons and sorted before the comparison, so their
            // order on screen does not matter.
            for (const QPushButton* b : d.findChildren<QPushButton*>())
                buttons << b->text();
            // The third argument of inputQuery is the text the field starts with.
            EXPECT_EQ(d.textValue(), "1");
            d.setTextValue("42");
            d.accept();
        },
        &shown);
    // Accepting returns the typed text; rejecting, below, returns nullopt.
    EXPECT_EQ(op.inputQuery("Numerazione", "Numero iniziale", "1"),
              std::optional<std::string>("42"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(label, "Numero iniziale");
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Annulla", "OK"}));

    shown = false;
    answerModal<QInputDialog>([](QInputDialog& d) { d.reject(); }, &shown);
    EXPECT_EQ(op.inputQuery("Numerazione", "Numero iniziale", "1"), std::nullopt);
    EXPECT_TRUE(shown);
}

TEST(ProgressOperator, ShowsTheDatabaseAndCountAndHandsTheRestOn) {
    test::TempDir dir;
    test::writeConfigIni(dir.file("config.ini"), "");
    test::ScriptedOperator inner;
    // The module starts with inner as its operator; the config file is empty.
    TDataModule1 dm(dir.file("config.ini"), inner);
    {
        // Constructing ProgressOperator installs it as the module's operator, and leaving the
        // block puts inner back, as checked after the block.
        ProgressOperator progress(dm, nullptr, "Genera");
        EXPECT_EQ(&dm.operatore(), &progress);
        // progress takes the database number, the count of databases, the path and the rows done,
        // and writes them into the dialog's label.
        dm.operatore().progress(1, 2, "/dati/a.fdb", 250);
        EXPECT_TRUE(progress.dialog()->labelText().contains("Database 1 di 2: /dati/a.fdb"));
        EXPECT_TRUE(progress.dialog()->labelText().contains("250 movimenti"));
        // Not modal: the main window must still hear its close button.
        EXPECT_EQ(progress.dialog()->windowModality(), Qt::NonModal);
        // Other calls go straight to inner: the message is counted there, and askYesNo gets the
        // false queued on inner.
        dm.operatore().showMessage("ciao");
        inner.queueYesNo(false);
        EXPECT_FALSE(dm.operatore().askYesNo("?"));
    }
    EXPECT_EQ(&dm.operatore(), &inner);
    // progress is also passed on to inner, once, with its 250 rows.
    ASSERT_EQ(inner.progressCalls.size(), 1u);
    EXPECT_EQ(inner.progressCalls[0].rowsDone, 250);
    EXPECT_EQ(inner.count(test::ScriptedOperator::Kind::Message), 1);
}

TEST(GeneralErrorHandler, ShowsTheTextOfTheErrorBeingHandled) {
    // Replaces the error box with a recorder for the length of the test.
    test::PromptScript prompts;
    try {
        throw EFileError("Impossibile scrivere in /x/config.ini");
    } catch (...) {
        // A known exception shows its own text; anything else, here an int, shows "Errore
        // sconosciuto".
        showCurrentException();
    }
    try {
        throw 42;
    } catch (...) {
        showCurrentException();
    }
    EXPECT_EQ(prompts.errors,
              (QStringList{"Impossibile scrivere in /x/config.ini", "Errore sconosciuto"}));
}

// An object whose handling of any posted event fails, as a command of the window might.
class FailingReceiver : public QObject {
public:
    // Throws only for User events; every other event is handled by QObject as usual.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw EFileError("Cartella non raggiungibile: /x");
        return QObject::event(e);
    }
};

TEST(GeneralErrorHandler, AnErrorThatReachesTheEventLoopIsShownAndTheProgramGoesOn) {
    test::PromptScript prompts;
    // The application must be the program's own, as installed by the test environment, since its
    // error handler is what catches exceptions thrown during event delivery.
    ASSERT_NE(qobject_cast<LedrixApplication*>(QCoreApplication::instance()), nullptr);
    FailingReceiver receiver;
    bool later = false;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTimer::singleShot(0, [&] { later = true; });
    // Two rounds give both the posted event and the zero timer their chance to run; the timer
    // having run proves the loop went on after the exception.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.errors, QStringList{"Cartella non raggiungibile: /x"});
    EXPECT_TRUE(later); // the event loop went on
}

TEST(QtOperator, IncompleteCustomersDialogShowsTheListUntilOk) {
    TMemTable list(tableDxMemDataAnagrMancanti());
    list.Append();
    // One incomplete customer, with only Cognome set.
    list.FieldByName("Cognome").setString("Rossi");
    list.Post();
    QtOperator op;
    bool shown = false;
    int rows = -1;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TAnagraficheDlg*>(QApplication::activeModalWidget());
        if (!d)
            return;
        shown = true;
        // Reads the row count from the model behind the dialog's grid before closing it with OK.
        rows = d->view()->tableView()->model()->rowCount();
        d->OKBtn->click();
    });
    op.incompleteCustomersDialog(list);
    EXPECT_TRUE(shown);
    EXPECT_EQ(rows, 1);
}

TEST(ProgressOperator, ShowsTheStepUnderTheDatabaseAndHandsItOn) {
    test::TempDir dir;
    test::writeConfigIni(dir.file("config.ini"), "");
    test::ScriptedOperator inner;
    TDataModule1 dm(dir.file("config.ini"), inner);
    ProgressOperator progress(dm, nullptr, "Genera");
    // Each case gives a step's name, done and total, and the second label line expected.
    struct Caso {
        const char* name;
        long long done, total;
        const char* line;
    };
    // With total 0 only done is shown, and with done 0 too only the name; with both, "done di
    // total".
    const Caso casi[] = {
        {"Lettura movimenti", 0, 0, "Lettura movimenti"},
        {"Lettura movimenti", 3000, 0, "Lettura movimenti: 3000"},
        {"Lettura documenti collegati", 1024, 4096, "Lettura documenti collegati: 1024 di 4096"}};
    // Sets the first line; each step replaces only the line under it.
    dm.operatore().progress(1, 2, "/dati/a.fdb", 0);
    for (const Caso& c : casi) {
        dm.operatore().step(c.name, c.done, c.total);
        EXPECT_EQ(progress.dialog()->labelText(),
                  QString("Database 1 di 2: /dati/a.fdb\n") + c.line);
    }
    // Every step is also passed on to inner with its values.
    ASSERT_EQ(inner.stepCalls.size(), 3u);
    EXPECT_EQ(inner.stepCalls[2].name, "Lettura documenti collegati");
    EXPECT_EQ(inner.stepCalls[2].done, 1024);
    EXPECT_EQ(inner.stepCalls[2].total, 4096);
    // The next database starts again from its own line.
    dm.operatore().progress(2, 2, "/dati/b.fdb", 0);
    // Given 0 rows, the new database's second line is "0 movimenti elaborati".
    EXPECT_EQ(progress.dialog()->labelText(),
              "Database 2 di 2: /dati/b.fdb\n0 movimenti elaborati");
}

} // namespace
} // namespace ledrix

namespace ledrix {
namespace {

TEST(ItalianTranslation, QtsOwnTextsComeInItalian) {
    // Returns the installed translator, or null when Qt's Italian catalogue is missing; it is
    // removed and deleted before the checks, so it never stays installed for other tests.
    QTranslator* t = installItalianTranslation(*QCoreApplication::instance());
    ASSERT_NE(t, nullptr) << "qtbase_it.qm (Debian qt6-translations-l10n) is not installed";
    const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCoreApplication::removeTranslator(t);
    delete t;
    EXPECT_EQ(yes, "&Sì");
    EXPECT_EQ(cancel, "Annulla");
}

} // namespace
} // namespace ledrix
