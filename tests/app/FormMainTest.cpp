/*
 * Tests the main export window through Qt. Each test writes its own config.ini into a temporary
 * directory, builds a data module over it and builds the window with a fixed "today". The tests
 * check layout, captions, date presets, folder choice, the settings dialog, Alt shortcuts, tab
 * order and header sorting. Operator messages are recorded by ScriptedOperator. Folder choices,
 * errors and confirmations are scripted and recorded through PromptScript fields. Module and
 * window are locals, so no state carries from one test to the next.
 */
#include "app/ClickableLabel.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "config/TConfigurazione.h"
#include "data/TDataModule1.h"
#include "dialogs/TConfigDlg.h"
#include "support/FixtureDb.h"
#include "support/ScriptedOperator.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include "widgets/DateField.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace ledrix {
namespace {

using test::PromptScript;
using test::ScriptedOperator;
using test::TempDir;

// Builds the fixed "today" given to TFormMain, so date presets and validation never depend on the
// real clock.
TDateTime D(int y, int m, int d) {
    return TDateTime::fromDate(y, m, d);
}

// A data module over a config.ini of the test's own, no practice database.
struct Module {
    // Writes the given ini text (empty by default) as config.ini before the data module is built,
    // because the module is constructed from that file's path and takes the scripted operator.
    explicit Module(const std::string& ini = {}) {
        test::writeConfigIni(dir.file("config.ini"), ini);
        dm = std::make_unique<TDataModule1>(dir.file("config.ini"), op);
    }
    TempDir dir;
    ScriptedOperator op;
    // Declared after dir and op, so it is destroyed first and the directory and operator it was
    // built with outlive it.
    std::unique_ptr<TDataModule1> dm;
};

// With CreaSottocartelle=0 the folder label shows CartellaSalvataggio as written plus a trailing
// "/".
TEST(TFormMain, ControlsCaptionsPositionsAndStates) {
    Module m("[Generale]\nCartellaSalvataggio=/tmp/ledrix-out\nCreaSottocartelle=0\n");
    TFormMain w(*m.dm, D(2024, 3, 6));
    w.show();
    EXPECT_EQ(w.windowTitle(), "Esportazione Dati Ledrix");
    EXPECT_EQ(w.size(), QSize(617, 538));
    EXPECT_EQ(w.font().family(), "Tahoma");

    struct Control {
        QWidget* widget;
        QString text;
        QPoint pos;
    };
    // An empty text means no caption check: pickers are neither buttons nor labels, and
    // LabelCartella's text is checked separately below.
    const Control controls[] = {
        {w.ButtonGenera, "Genera", {7, 8}},
        {w.LabelDal, "Dal", {97, 13}},
        {w.DateTimePickerDal, {}, {118, 8}},
        {w.LabelAl, "Al", {217, 13}},
        {w.DateTimePickerAl, {}, {232, 8}},
        {w.ButtonConfigura, "Configura", {534, 8}},
        {w.ButtonEsporta, "Esporta", {8, 33}},
        {w.LabelEsportaIn, "Esporta in", {97, 36}},
        {w.LabelCartella, {}, {168, 36}},
        {w.ButtonEsportaExcel, "Esporta Excel", {231, 33}},
        {w.ButtonAutoNum, "Auto Num.", {534, 33}},
    };
    // The captions as read: "&" only marks the letter of Alt+letter.
    const auto read = [](QString s) { return s.remove(QLatin1Char('&')); };
    // Positions are checked for every control, captions only for buttons and labels with an
    // expected text.
    for (const Control& c : controls) {
        EXPECT_EQ(c.widget->pos(), c.pos) << c.widget->objectName().toStdString();
        if (auto* b = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(read(b->text()), c.text);
        } else if (auto* l = qobject_cast<QLabel*>(c.widget); l && !c.text.isEmpty()) {
            EXPECT_EQ(read(l->text()), c.text);
        }
    }
    EXPECT_EQ(w.Griglia->geometry(), QRect(8, 67, 601, 466));
    EXPECT_TRUE(w.LabelCartella->font().bold());
    EXPECT_TRUE(w.LabelEsportaIn->font().bold());
    EXPECT_EQ(w.LabelCartella->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(w.LabelCartella->text(), "/tmp/ledrix-out/");

    // Before any reading only Genera is usable; the export buttons start disabled, and AutoNum and
    // Esporta Excel are also hidden.
    EXPECT_TRUE(w.ButtonGenera->isEnabled());
    EXPECT_FALSE(w.ButtonEsporta->isEnabled());
    EXPECT_FALSE(w.ButtonAutoNum->isEnabled());
    EXPECT_FALSE(w.ButtonEsportaExcel->isEnabled());
    EXPECT_FALSE(w.ButtonAutoNum->isVisible());
    EXPECT_FALSE(w.ButtonEsportaExcel->isVisible());

    const QStringList tabs{"Anagrafica", "Fatture", "Depositi",
                           "Incassi",    "Ricavi",  "Partite Aperte"};
    // Six views, but only indices 0 to 4 have a visible tab; "Partite Aperte" (index 5) is hidden
    // while still counted and reachable.
    ASSERT_EQ(w.Griglia->viewCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.Griglia->tabs()->tabText(i), tabs[i]);
        EXPECT_EQ(w.Griglia->isTabShown(i), i < 5);
        EXPECT_TRUE(w.Griglia->view(i)->footerShown());
        GridView* v = w.Griglia->view(i);
        // Every view has a RecId column, and in none is it shown.
        EXPECT_FALSE(v->isColumnShown(v->columnOf("RecId")));
    }
    GridView* anagr = w.Griglia->view(0);
    EXPECT_EQ(anagr->columnCaption(0), "Cod.Cli.");
    EXPECT_EQ(anagr->tableView()->columnWidth(anagr->columnOf("Cognome")), 179);
    EXPECT_FALSE(anagr->isColumnShown(anagr->columnOf("EMAIL")));
    // Only the sixth view is checked here for a detail grid; the header test below counts exactly
    // one over all views.
    EXPECT_NE(w.Griglia->view(5)->detailView(), nullptr);

    // The grid grows with the window; the right-hand buttons keep to the edge.
    w.resize(817, 638);
    // Growing the window by 200 by 100 pixels widens the grid from 601 to 801 and heightens it
    // from 466 to 566, and moves Configura and AutoNum from x 534 to 734.
    EXPECT_EQ(w.Griglia->geometry(), QRect(8, 67, 801, 566));
    EXPECT_EQ(w.ButtonConfigura->pos(), QPoint(734, 8));
    EXPECT_EQ(w.ButtonAutoNum->pos(), QPoint(734, 33));
}

// periodo is written into FPeriodoSalvataggio; oggi is the "today" given to the window; dal and al
// are the dates both pickers must show.
struct PresetCase {
    int periodo;
    TDateTime oggi, dal, al;
};

// Names the case in test output (the struct's padding would otherwise be printed as bytes).
void PrintTo(const PresetCase& c, std::ostream* os) {
    *os << "periodo " << c.periodo << ", oggi " << DateToStr(c.oggi);
}

class Presets : public ::testing::TestWithParam<PresetCase> {};

// The period is set after the module is built but before the window, because the expected picker
// dates are checked straight after construction.
TEST_P(Presets, PickersFollowThePeriodOfTheSettings) {
    const PresetCase& c = GetParam();
    Module m;
    m.dm->configurazione->FPeriodoSalvataggio = c.periodo;
    TFormMain w(*m.dm, c.oggi);
    const auto toQ = [](TDateTime d) { return QDate(d.year(), d.month(), d.day()); };
    EXPECT_EQ(w.DateTimePickerDal->date(), toQ(c.dal));
    EXPECT_EQ(w.DateTimePickerAl->date(), toQ(c.al));
}

// Worked cases: period 0 gives today twice; 2 runs from the 1st of the month; 3 from 1 January; 4
// from 1 March gives 29 February for both ends; 6 gives the whole previous month, December 2023
// from January and 1 to 29 February 2024 from March; 7 and -1 both give 1 January 2013 for both
// ends.
INSTANTIATE_TEST_SUITE_P(
    TFormMain, Presets,
    ::testing::Values(PresetCase{0, D(2024, 3, 6), D(2024, 3, 6), D(2024, 3, 6)},
                      PresetCase{1, D(2024, 3, 6), D(2024, 3, 4), D(2024, 3, 6)},
                      PresetCase{1, D(2024, 3, 10), D(2024, 3, 9), D(2024, 3, 10)},
                      PresetCase{2, D(2024, 3, 6), D(2024, 3, 1), D(2024, 3, 6)},
                      PresetCase{3, D(2024, 3, 6), D(2024, 1, 1), D(2024, 3, 6)},
                      PresetCase{4, D(2024, 3, 1), D(2024, 2, 29), D(2024, 2, 29)},
                      PresetCase{5, D(2024, 3, 6), D(2024, 2, 26), D(2024, 3, 3)},
                      PresetCase{5, D(2024, 3, 10), D(2024, 3, 2), D(2024, 3, 8)},
                      PresetCase{6, D(2024, 1, 15), D(2023, 12, 1), D(2023, 12, 31)},
                      PresetCase{6, D(2024, 3, 10), D(2024, 2, 1), D(2024, 2, 29)},
                      PresetCase{7, D(2024, 3, 10), D(2013, 1, 1), D(2013, 1, 1)},
                      PresetCase{-1, D(2024, 3, 10), D(2013, 1, 1), D(2013, 1, 1)}),
    [](const ::testing::TestParamInfo<PresetCase>& i) {
        // Test names may not contain "-", so a negative period is written as "meno" plus its
        // magnitude; the date is packed as yyyymmdd, e.g. periodo -1 on 2024-03-10 gives
        // "meno1_20240310".
        const PresetCase& c = i.param;
        return (c.periodo < 0 ? std::string("meno") + std::to_string(-c.periodo)
                              : std::to_string(c.periodo)) +
               "_" + std::to_string(c.oggi.year() * 10000 + c.oggi.month() * 100 + c.oggi.day());
    });

// With no folder scripted the first click counts as cancelled: the prompt starts at the configured
// folder, and neither configuration nor label change.
TEST(TFormMain, FolderLabelPicksAFolderForThisRun) {
    PromptScript prompts;
    Module m("[Generale]\nCartellaSalvataggio=/tmp/ledrix-out\nCreaSottocartelle=0\n");
    TFormMain w(*m.dm, D(2024, 3, 6));
    w.CartellaClick(); // cancelled
    EXPECT_EQ(prompts.folderStarts, QStringList{"/tmp/ledrix-out/"});
    EXPECT_EQ(m.dm->configurazione->CartellaEsportazione(), "/tmp/ledrix-out/");
    EXPECT_EQ(w.LabelCartella->text(), "/tmp/ledrix-out/");

    // A chosen folder is shown as given, without a slash, while the configuration stores it with a
    // trailing "/".
    prompts.folders = {"/tmp/scelta"};
    w.CartellaClick();
    EXPECT_EQ(w.LabelCartella->text(), "/tmp/scelta");
    EXPECT_EQ(m.dm->configurazione->CartellaEsportazione(), "/tmp/scelta/");
}

// The dialog is modal, so the zero-delay timer is what reaches it once it is the active modal
// widget; without the dialog, shown stays false and the test fails.
TEST(TFormMain, ConfiguraCancelledShowsTheExportFolderAgain) {
    Module m("[Generale]\nCartellaSalvataggio=/tmp/ledrix-out\nCreaSottocartelle=0\n");
    TFormMain w(*m.dm, D(2024, 3, 6));
    // The label is changed first so that the final check proves cancelling rewrote it from the
    // configuration.
    w.LabelCartella->setText("/tmp/altro");
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TConfigDlg*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        shown = dlg->Config == m.dm->configurazione.get();
        dlg->CancelBtn->click();
    });
    w.ButtonConfigura->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.LabelCartella->text(), "/tmp/ledrix-out/");
}

// Emitting sectionClicked directly, with no mouse, must sort the view's table by that column's
// field; every column is a new one, so each first click is ascending, hidden columns included.
TEST(TFormMain, EveryColumnOfEveryViewTakesTheHeaderClick) {
    Module m;
    TFormMain w(*m.dm, D(2024, 3, 6));
    std::vector<GridView*> views;
    for (int i = 0; i < w.Griglia->viewCount(); ++i) {
        views.push_back(w.Griglia->view(i));
        if (GridView* detail = w.Griglia->view(i)->detailView())
            views.push_back(detail);
    }
    // Detail views are collected alongside their masters so their headers are tested as well.
    ASSERT_EQ(views.size(), 7u); // the six tabs and the detail rows of "Partite Aperte"
    int hidden = 0;
    for (GridView* v : views) {
        QHeaderView* h = v->tableView()->horizontalHeader();
        for (int c = 0; c < v->columnCount(); ++c) {
            hidden += v->isColumnShown(c) ? 0 : 1;
            emit h->sectionClicked(c);
            EXPECT_EQ(v->table().SortedField(), v->fieldOfColumn(c))
                << v->table().name() << " column " << c;
            EXPECT_EQ(v->sortIndicator(c), Qt::AscendingOrder) << v->table().name();
        }
    }
    EXPECT_GE(hidden, 7 + 9 + 1 + 5); // RecId everywhere, and the hidden columns of the tables
}

// An empty [File] section: "Genera" says so, and "Esporta" stays off (nothing was read, so
// nothing can be exported).
TEST(TFormMain, GeneraWithoutPracticeDatabasesTellsAndLeavesEsportaOff) {
    // An empty ini means an empty [File] section: one operator message, no error prompt, the
    // window not left busy.
    PromptScript prompts;
    Module m;
    TFormMain w(*m.dm, D(2024, 3, 6));
    w.ButtonGenera->click();
    ASSERT_EQ(m.op.count(ScriptedOperator::Kind::Message), 1);
    EXPECT_EQ(m.op.callsOf(ScriptedOperator::Kind::Message)[0]->text,
              "Nessun database pazienti impostato");
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_FALSE(w.ButtonEsporta->isEnabled());
    EXPECT_FALSE(w.ButtonAutoNum->isEnabled());
    EXPECT_FALSE(w.ButtonEsportaExcel->isEnabled());
    EXPECT_TRUE(w.ButtonGenera->isEnabled());
    EXPECT_FALSE(w.busy());
    // Esporta is disabled here, so the click must add no second message.
    w.ButtonEsporta->click();
    EXPECT_EQ(m.op.count(ScriptedOperator::Kind::Message), 1) << "no \"Esportazione Terminata\"";
}

// Placed partly off the screen (its title bar above it, as a desktop may place it at a large
// scaling), the window comes back whole on the screen when it shows.
TEST(TFormMain, OpensWholeOnTheScreen) {
    Module m;
    TFormMain w(*m.dm, D(2024, 3, 6));
    // Negative coordinates put the frame above and left of the screen; processEvents lets the
    // show-time placement run before the frame geometry, title bar included, is checked against
    // the available area.
    w.move(-40, -60);
    w.show();
    QApplication::processEvents();
    const QRect area = w.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().y();
}

// A long export folder too: its label ends before "Verifica esportazione…" on its row, and
// what it shows of the path is the path's two ends.
TEST(TFormMain, AtItsMinimumSizeNoControlCoversAnother) {
    // Sixty filler characters make the path wider than the label at any window size, so it has to
    // be shortened.
    const std::string longFolder = "/srv/studio/dati/esportazioni/contabilita/ledrix/" +
                                   std::string(60, 'x') + "/anno-2024/mese-corrente";
    for (const std::string& folder : {std::string("/tmp/ledrix-out"), longFolder}) {
        SCOPED_TRACE(folder);
        Module m("[Generale]\nCartellaSalvataggio=" + folder + "\nCreaSottocartelle=0\n");
        TFormMain w(*m.dm, D(2024, 3, 6));
        w.show();
        // A 1 by 1 request is clamped to the minimum size, which is the size under test.
        w.resize(1, 1);
        QApplication::processEvents();
        EXPECT_EQ(w.size(), w.minimumSize());
        QList<QWidget*> shown;
        // Only visible direct children count, so hidden buttons such as AutoNum cannot produce
        // false overlaps.
        for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible())
                shown << c;
        // A lower bound on the count keeps the overlap checks from passing on an empty list.
        ASSERT_GE(shown.size(), 9);
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(w.rect().contains(shown[i]->geometry()))
                << shown[i]->objectName().toStdString();
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " / "
                    << shown[j]->objectName().toStdString();
        }
        EXPECT_GE(w.Griglia->height(), 100);

        // The tooltip always holds the whole path with its "/"; the drawn text must fit the
        // label's contents and keep four characters from each end.
        const QString whole = QString::fromStdString(folder + "/");
        EXPECT_EQ(w.LabelCartella->toolTip(), whole);
        const QString drawn = w.LabelCartella->shownText();
        EXPECT_LE(QFontMetricsF(w.LabelCartella->font()).horizontalAdvance(drawn),
                  w.LabelCartella->contentsRect().width());
        EXPECT_TRUE(drawn.startsWith(whole.left(4))) << drawn.toStdString();
        EXPECT_TRUE(drawn.endsWith(whole.right(4))) << drawn.toStdString();
    }
}

// Besides the calendar's own locale, the default QLocale formats 1234.5 as "1.234,50", Italian
// grouping and decimal comma, whatever the system is.
TEST(TFormMain, CalendarsAndDatesAreItalianWhateverTheSystem) {
    Module m;
    TFormMain w(*m.dm, D(2024, 3, 6));
    const QLocale locale = w.DateTimePickerDal->calendarWidget()->locale();
    EXPECT_EQ(locale.language(), QLocale::Italian);
    EXPECT_EQ(locale.firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(locale.monthName(3), "marzo");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1.234,50");
}

// The window shown and active, as the clerk has it in front of him.
void activate(QWidget& w) {
    w.show();
    w.activateWindow();
    // ASSERT in a void helper only ends the helper; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Alt+letter presses the button as a click does (Qt lets it up a moment later): true once
// the click has come.
bool pressWithAlt(QWidget& w, QPushButton* b, Qt::Key letter) {
    // Back in front after the progress box of the last command.
    w.activateWindow();
    // The shortcut is delivered to the active window, so an inactive window yields false rather
    // than a lost key.
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    QSignalSpy clicked(b, &QPushButton::clicked);
    QTest::keyClick(&w, letter, Qt::AltModifier);
    // The click may already have arrived during keyClick, so the count is read first; otherwise it
    // waits up to 5000 ms for it.
    return clicked.count() > 0 || clicked.wait(5000);
}

TEST(TFormMain, TheMainButtonsAnswerToAltAndTheirLetter) {
    PromptScript prompts;
    Module m("[Generale]\nCartellaSalvataggio=/tmp/ledrix-out\nCreaSottocartelle=0\n");
    TFormMain w(*m.dm, D(2024, 3, 6));
    activate(w);
    ASSERT_TRUE(pressWithAlt(w, w.ButtonGenera, Qt::Key_G)); // Genera
    EXPECT_EQ(m.op.count(ScriptedOperator::Kind::Message), 1);
    // Without practice databases nothing was read: "Esporta" is on as after a reading.
    ASSERT_FALSE(w.ButtonEsporta->isEnabled());
    // Enabled by hand, as after a reading, so its Alt+E shortcut can be exercised.
    w.ButtonEsporta->setEnabled(true);
    ASSERT_TRUE(pressWithAlt(w, w.ButtonEsporta, Qt::Key_E)); // Esporta

    bool configura = false;
    // A repeating zero-interval timer polls until the settings dialog is the modal widget and
    // cancels it, because the dialog opens only after the Alt+C click arrives.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<TConfigDlg*>(QApplication::activeModalWidget())) {
            configura = true;
            dlg->CancelBtn->click();
        }
    });
    closer.start(0);
    ASSERT_TRUE(pressWithAlt(w, w.ButtonConfigura, Qt::Key_C));
    closer.stop();
    EXPECT_TRUE(configura);

    // The window is activated again after the dialog so the following shortcuts go to it.
    activate(w); // back from the dialog

    // Alt+D and Alt+L move the focus into the line edits of the "Dal" and "Al" pickers.
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.DateTimePickerDal->lineEdit());
    QTest::keyClick(&w, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.DateTimePickerAl->lineEdit());
    // "Esporta in": the folder is picked with the keyboard alone.
    QTest::keyClick(&w, Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.LabelCartella);
    prompts.folders = {"/tmp/scelta-a-tastiera"};
    // Return on the focused folder label opens the folder prompt at the configured folder and
    // stores the choice with a trailing "/"; Space opens the prompt again.
    QTest::keyClick(w.LabelCartella, Qt::Key_Return);
    EXPECT_EQ(prompts.folderStarts, QStringList{"/tmp/ledrix-out/"});
    EXPECT_EQ(m.dm->configurazione->CartellaEsportazione(), "/tmp/scelta-a-tastiera/");
    QTest::keyClick(w.LabelCartella, Qt::Key_Space);
    EXPECT_EQ(prompts.folderStarts.size(), 2);
}

TEST(TFormMain, TabGoesThroughTheWindowAndOutOfTheGrid) {
    Module m;
    TFormMain w(*m.dm, D(2024, 3, 6));
    activate(w);
    w.ButtonEsporta->setEnabled(true); // as after a reading: a stop on the way
    w.ButtonGenera->setFocus();
    QList<QWidget*> order;
    // Twelve presses are recorded but only the first ten focus stops are compared, so the ring is
    // seen to wrap from the grid's table back to Genera.
    for (int i = 0; i < 12; ++i) {
        order << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    GridView* anagr = w.Griglia->view(0);
    const QList<QWidget*> expected{w.ButtonGenera,
                                   w.DateTimePickerDal->lineEdit(),
                                   w.DateTimePickerAl->lineEdit(),
                                   w.ButtonConfigura,
                                   w.ButtonEsporta,
                                   w.LabelCartella,
                                   w.ButtonVerifica,
                                   w.Griglia->tabs()->tabBar(),
                                   anagr->tableView(),
                                   w.ButtonGenera};
    EXPECT_EQ(order.mid(0, expected.size()), expected);
}

// The 2026 date makes February 28 days long, so 31/02 is impossible.
TEST(TFormMain, GeneraRefusesADateThatDoesNotExistAndGoesBackToIt) {
    PromptScript prompts;
    Module m;
    TFormMain w(*m.dm, D(2026, 1, 15));
    activate(w);
    QLineEdit* al = w.DateTimePickerAl->lineEdit();
    al->setFocus();
    // Ctrl+A selects the picker's text so the typed date replaces it.
    QTest::keyClick(al, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(al, "31/02/2026");
    w.ButtonGenera->click();
    EXPECT_EQ(prompts.errors, QStringList{QString::fromUtf8(
                                  "La data «Al» 31/02/2026 non esiste: febbraio 2026 ha 28 "
                                  "giorni. Correggere la data.")});
    // No operator message means the extraction never ran.
    EXPECT_EQ(m.op.count(ScriptedOperator::Kind::Message), 0) << "the extraction ran";
    EXPECT_FALSE(w.ButtonEsporta->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), al);
    // The refused text stays, fully selected, in the focused field, so the next typing replaces
    // it.
    EXPECT_EQ(al->text(), "31/02/2026");
    EXPECT_EQ(al->selectedText(), "31/02/2026");
}

// The shortened text keeps both ends of the path, with an ellipsis character (U+2026) in between,
// fits the label's width, and the label ends before the Verifica button.
TEST(TFormMain, ALongExportFolderLosesItsMiddleOnScreenAndShowsWholeInItsTooltip) {
    const std::string folder = "/srv/studio/dati/esportazioni/contabilita/ledrix/" +
                               std::string(60, 'x') + "/anno-2024/mese-corrente";
    Module m("[Generale]\nCartellaSalvataggio=" + folder + "\nCreaSottocartelle=0\n");
    TFormMain w(*m.dm, D(2024, 3, 6));
    w.show();
    const QString whole = QString::fromStdString(folder + "/");
    EXPECT_EQ(w.LabelCartella->text(), whole);
    EXPECT_EQ(w.LabelCartella->toolTip(), whole);
    EXPECT_LT(w.LabelCartella->geometry().right(), w.ButtonVerifica->x());
    const QString shown = w.LabelCartella->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/srv/studio"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("mese-corrente/"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(w.LabelCartella->fontMetrics().horizontalAdvance(shown), w.LabelCartella->width());
}

// Before any rows exist, every shown column is at least as wide as its header's size hint.
TEST(TFormMain, EveryHeaderShowsWholeBeforeTheFirstGenera) {
    Module m;
    TFormMain w(*m.dm, D(2024, 3, 6));
    w.show();
    for (int i = 0; i < w.Griglia->viewCount(); ++i) {
        GridView* v = w.Griglia->view(i);
        QHeaderView* h = v->tableView()->horizontalHeader();
        for (int c = 0; c < v->columnCount(); ++c) {
            if (v->isColumnShown(c)) {
                EXPECT_GE(v->tableView()->columnWidth(c), h->sectionSizeHint(c))
                    << v->caption().toStdString() << ": " << v->columnCaption(c).toStdString();
            }
        }
    }
    GridView* anagr = w.Griglia->view(0);
    EXPECT_GT(anagr->tableView()->columnWidth(anagr->columnOf("provincia")), 29);
}

} // namespace
} // namespace ledrix
