/*
 * Tests a date field by driving it with real keys and mouse clicks, in the way a clerk would. The
 * fixture places a line edit and a DateField captioned "Al" in a window and waits until that
 * window is active, so that Tab, clicks and focus changes behave as they do in use. Each test
 * types into the field's own line edit through QTest. It then reads back the field's date(), its
 * problem() text, and the tooltip and display text of the edit.
 */
#include "widgets/DateField.h"

#include "app/QtTestEnvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace ledrix {
namespace {

// A date field in an active window, showing `shown`, with a line edit before it.
class DateFieldKeys : public ::testing::Test {
protected:
    DateFieldKeys() {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        field = new DateField(QStringLiteral("Al"), &window);
        layout->addWidget(before);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        // The Tab and click cases move focus between `before` and the field. They rely on this
        // window being the active one before any test starts.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QLineEdit* edit() const { return field->lineEdit(); }
    // A click into the middle of the day, as the mouse does it.
    void clickIntoTheDay() {
        const QFontMetrics fm = edit()->fontMetrics();
        // Picks a point past the first digit of the day: 3 pixels inside the contents rect, plus
        // the width of one digit. For example, with digits 7 pixels wide the point is 10 pixels
        // in, vertically centred.
        const QPoint at(edit()->contentsRect().left() + 3 + fm.horizontalAdvance(QLatin1Char('3')),
                        edit()->height() / 2);
        QTest::mouseClick(edit(), Qt::LeftButton, {}, at);
    }

    QWidget window;
    QLineEdit* before;
    DateField* field;
};

// The date typed is the date taken; a day that does not exist is kept as typed and refused
// with the reason. Each case: the date shown, how the clerk gets at it, what he types.
TEST_F(DateFieldKeys, ADateTypedInFullIsTheDateTyped) {
    // These are the three ways the text is reached before typing. Each leaves a different part of
    // the date selected.
    enum class Way { SelectAll, Tab, ClickIntoTheDay };
    // An invalid `expected` means the date must be refused, and `problem` then holds the exact
    // message. An empty `problem` means the date was accepted. The click case typing "15" over
    // 30/11/2026 gives 15/11/2026, because only the day is replaced. The same "15" typed after
    // selecting all leaves the incomplete '15//'.
    const struct {
        QDate shown;
        Way way;
        const char* typed;
        QDate expected;
        const char* problem;
    } cases[] = {
        {{2026, 11, 30}, Way::SelectAll, "31/12/2026", {2026, 12, 31}, ""},
        {{2030, 2, 28}, Way::SelectAll, "31/03/2030", {2030, 3, 31}, ""},
        {{2026, 11, 30}, Way::Tab, "31/12/2026", {2026, 12, 31}, ""},
        {{2026, 11, 30}, Way::ClickIntoTheDay, "13/11/2025", {2025, 11, 13}, ""},
        {{2026, 11, 30}, Way::ClickIntoTheDay, "15", {2026, 11, 15}, ""},
        {{2026, 11, 30}, Way::SelectAll, "1/3/2026", {2026, 3, 1}, ""},
        {{2026, 11, 30}, Way::SelectAll, "31122026", {2026, 12, 31}, ""},
        {{2026, 1, 30},
         Way::SelectAll,
         "31/02/2026",
         {},
         "La data «Al» 31/02/2026 non esiste: febbraio 2026 ha 28 giorni. Correggere la data."},
        {{2026, 1, 30},
         Way::SelectAll,
         "31/11/2026",
         {},
         "La data «Al» 31/11/2026 non esiste: novembre 2026 ha 30 giorni. Correggere la data."},
        {{2026, 1, 30},
         Way::SelectAll,
         "15/13/2026",
         {},
         "La data «Al» 15/13/2026 non esiste: il mese va da 1 a 12. Correggere la data."},
        {{2026, 1, 30},
         Way::SelectAll,
         "15",
         {},
         "La data «Al» '15//' è incompleta: scriverla come giorno/mese/anno, per esempio "
         "31/12/2026."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + c.shown.toString().toStdString());
        // Every case reuses one field, so each case first sets the date it starts from.
        field->setDate(c.shown);
        switch (c.way) {
        case Way::SelectAll:
            edit()->setFocus();
            // Ctrl+A selects the whole text, so the typed characters replace all of it.
            QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
            break;
        case Way::Tab:
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
            QCoreApplication::processEvents(); // the whole date is selected after the focus
            // If Tab did not land in the field's edit, the keys below would go elsewhere. The test
            // stops at this point.
            ASSERT_EQ(QApplication::focusWidget(), edit());
            break;
        case Way::ClickIntoTheDay:
            // Focus starts outside the field, so the click itself is what brings focus into the
            // day.
            before->setFocus();
            clickIntoTheDay();
            break;
        }
        QTest::keyClicks(edit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(field->date(), c.expected);
        EXPECT_EQ(field->problem(), QString::fromUtf8(c.problem));
        if (!c.expected.isValid()) {
            // Kept as typed: nothing moved to another day.
            EXPECT_TRUE(edit()->displayText().startsWith(QString::fromUtf8(c.typed).left(5)))
                << edit()->displayText().toStdString();
            // The refusal reason is also shown as the edit's tooltip, with the same text as
            // problem().
            EXPECT_EQ(edit()->toolTip(), field->problem());
        }
    }
}

TEST_F(DateFieldKeys, TheCalendarOpensWithF4AndGivesTheDayChosenByKeys) {
    field->setDate(QDate(2024, 3, 6));
    edit()->setFocus();
    // F4 opens the calendar popup on the date shown, with Italian names and weeks starting on
    // Monday.
    QTest::keyClick(edit(), Qt::Key_F4);
    QCalendarWidget* cal = field->calendarWidget();
    ASSERT_TRUE(cal->isVisible());
    EXPECT_EQ(cal->selectedDate(), QDate(2024, 3, 6));
    EXPECT_EQ(cal->locale().language(), QLocale::Italian);
    EXPECT_EQ(cal->firstDayOfWeek(), Qt::Monday);
    // Keys go to the calendar's inner focus widget when it has one, otherwise to the calendar
    // itself. Right moves one day ahead, from 6 to 7 March, and Return takes that day and closes
    // the popup.
    QWidget* grid = cal->focusWidget() ? cal->focusWidget() : cal;
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(field->date(), QDate(2024, 3, 7));
    EXPECT_EQ(edit()->text(), "07/03/2024");
}

TEST_F(DateFieldKeys, EnterOnADateThatDoesNotExistAsksForTheReason) {
    int entered = 0;
    // Counts emissions of dateEntered. Return must emit it once even for a date that does not
    // exist, and problem() must be filled when the test reads it.
    QObject::connect(field, &DateField::dateEntered, [&] { ++entered; });
    field->setDate(QDate(2026, 1, 30));
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit(), "30/02/2026");
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(field->problem().isEmpty());
}

} // namespace
} // namespace ledrix
