/*
 * Turns day/month/year text into a date and builds a date entry field from a masked line edit, a
 * drop-down button and a popup calendar. parseItalianDate checks the shape first, then the year
 * range, then the month, then the day, and reports the first failure as a message. DateField::date
 * and DateField::problem both run it on the text as displayed, so the field stores no parsed date
 * of its own. DateLineEdit manages selection on focus and click, and turns F4 or Alt+Down into
 * calendarRequested; DateField sends that signal, like its button, to showCalendar. A day picked
 * in the calendar is written back through setDate, and each text change recolours the box and
 * resets its tooltip through updateLook.
 */
#include "widgets/DateField.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

namespace ledrix {

namespace {

// Both year bounds are inclusive, and the range message quotes them as they stand.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;

QString example() {
    return QStringLiteral("scriverla come giorno/mese/anno, per esempio 31/12/2026");
}

// The day, month or year under `pos` of "dd/mm/yyyy": start and length.
std::pair<int, int> sectionAt(int pos) {
    // Positions 0 to 2 belong to the day (2 is the slash, or the cursor just after the day's
    // digits), 3 to 5 to the month, and anything later to the year; for example, position 4 gives
    // {3, 2}, the month.
    if (pos <= 2)
        return {0, 2};
    if (pos <= 5)
        return {3, 2};
    return {6, 4};
}

} // namespace

QDate parseItalianDate(const QString& text, const QString& caption, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("La data «%1» %2.").arg(caption, why);
        return QDate();
    };
    QString shown = text;
    // The mask shows blanks as '_'. Turning them into spaces lets trimmed() drop them, so
    // "1_/03/2026" reads its day as "1".
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    const QStringList parts = shown.split(QLatin1Char('/'));
    QStringList numbers;
    for (const QString& p : parts)
        numbers << p.trimmed();
    // With every part blank, as in "__/__/____", the join is empty, and the message says the date
    // is empty rather than incomplete.
    if (numbers.join(QString()).isEmpty())
        return fail(QStringLiteral("è vuota: %1").arg(example()));
    const QString written = numbers.join(QLatin1Char('/'));
    // Exactly three parts are needed, none of them empty and all made of digits; "31/12/26" fails
    // below as incomplete because its year is not four digits.
    bool ok = numbers.size() == 3;
    for (const QString& n : numbers) {
        ok = ok && !n.isEmpty();
        for (const QChar c : n)
            ok = ok && c.isDigit();
    }
    if (!ok || numbers[0].size() > 2 || numbers[1].size() > 2 || numbers[2].size() != 4)
        return fail(QStringLiteral("'%1' è incompleta: %2").arg(written, example()));
    const int day = numbers[0].toInt(), month = numbers[1].toInt(), year = numbers[2].toInt();
    // Day and month are padded to two digits while the year keeps its typed text, so "1/3/2026" is
    // quoted as "01/03/2026".
    const QString asWritten = QStringLiteral("%1/%2/%3")
                                  .arg(day, 2, 10, QLatin1Char('0'))
                                  .arg(month, 2, 10, QLatin1Char('0'))
                                  .arg(numbers[2]);
    // The year is checked before the month and the day, so the QDate built below is only made for
    // a year in range.
    if (year < kFirstYear || year > kLastYear)
        return fail(QStringLiteral("%1 non è accettata: l'anno va da %2 a %3")
                        .arg(asWritten)
                        .arg(kFirstYear)
                        .arg(kLastYear));
    if (month < 1 || month > 12)
        return fail(QStringLiteral("%1 non esiste: il mese va da 1 a 12. Correggere la data")
                        .arg(asWritten));
    // daysInMonth counts leap years: for 29/02/2026 days is 28 and the date is refused, while
    // 29/02/2024 passes.
    const int days = QDate(year, month, 1).daysInMonth();
    if (day < 1 || day > days)
        return fail(QStringLiteral("%1 non esiste: %2 %3 ha %4 giorni. Correggere la data")
                        .arg(asWritten, QLocale(QLocale::Italian).monthName(month),
                             QString::number(year), QString::number(days)));
    return QDate(year, month, day);
}

// With the mask, blanks show in displayText as '_', and parseItalianDate turns them back into
// spaces.
DateLineEdit::DateLineEdit(QWidget* parent) : QLineEdit(parent) {
    // Fixed slashes; every digit typed takes the place of the one under the cursor.
    setInputMask(QStringLiteral("99/99/9999;_"));
}

void DateLineEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (e->reason() == Qt::MouseFocusReason)
        return; // the release selects the part clicked
    // Whatever is typed next replaces the whole date.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void DateLineEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    // Only a left press arms the selection of a section; the release clears the flag in every
    // case.
    selectSectionOnRelease_ = e->button() == Qt::LeftButton;
}

void DateLineEdit::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    // A plain click (no drag) takes the day, the month or the year it falls on, so that a
    // number typed next replaces that part from its first digit.
    if (selectSectionOnRelease_ && !hasSelectedText()) {
        // For example, a click that leaves the cursor at 4, between the month's digits, selects
        // positions 3 and 4.
        const auto [start, length] = sectionAt(cursorPosition());
        setSelection(start, length);
    }
    // Cleared so that a later release with no press of its own in this box selects nothing.
    selectSectionOnRelease_ = false;
}

void DateLineEdit::keyPressEvent(QKeyEvent* e) {
    // These keys are not passed on to QLineEdit, so they neither move the cursor nor change the
    // text.
    if (e->key() == Qt::Key_F4 ||
        (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        emit calendarRequested();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

DateField::DateField(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption), edit_(new DateLineEdit(this)),
      button_(new QToolButton(this)), calendar_(new QCalendarWidget(this)) {
    // Focus given to the field goes to the line edit. The button takes no focus, so clicking it
    // leaves the edit focused.
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolTip(QStringLiteral("Calendario (F4)"));
    button_->setAccessibleName(QStringLiteral("Calendario %1").arg(caption));
    // As a Popup, the calendar is its own top-level window that closes when a click falls outside
    // it. It is still a child of the field, so it is deleted with the field.
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setGridVisible(true);
    calendar_->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);

    connect(button_, &QToolButton::clicked, this, &DateField::showCalendar);
    connect(edit_, &DateLineEdit::calendarRequested, this, &DateField::showCalendar);
    // PopupFocusReason is not a mouse reason, so DateLineEdit::focusInEvent selects the whole date
    // when focus comes back.
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) {
        setDate(d);
        calendar_->hide();
        edit_->setFocus(Qt::PopupFocusReason);
    });
    // A single click on a day counts as activation too, because clicked is forwarded to activated.
    connect(calendar_, &QCalendarWidget::clicked, calendar_, &QCalendarWidget::activated);
    // Every text change, whether typed or made by setDate, validates the text again.
    connect(edit_, &QLineEdit::textChanged, this, [this] { updateLook(); });
    connect(edit_, &QLineEdit::returnPressed, this, &DateField::dateEntered);
    // An empty field already counts as a problem, so it starts in red with the "empty" message as
    // its tooltip.
    updateLook();
}

QDate DateField::date() const {
    // displayText is used so that the mask's blank characters are seen as they are shown. A null
    // error pointer means no message is written.
    return parseItalianDate(edit_->displayText(), caption_, nullptr);
}

void DateField::setDate(const QDate& date) {
    // An invalid date clears the text, which leaves only the mask's blanks. A valid one is written
    // as dd/MM/yyyy, which fits the mask.
    edit_->setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

QString DateField::problem() const {
    QString error;
    if (parseItalianDate(edit_->displayText(), caption_, &error).isValid())
        return {};
    return error;
}

void DateField::showCalendar() {
    // A text that is not a date leaves the calendar on the day it last had selected.
    const QDate d = date();
    if (d.isValid())
        calendar_->setSelectedDate(d);
    calendar_->adjustSize();
    // The popup is a top-level window, so its place is given in global coordinates: just below the
    // field's bottom-left corner.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateField::updateLook() {
    // A date that does not exist stays as typed, in red, with the reason at hand.
    const QString why = problem();
    QPalette p = edit_->palette();
    // The normal colour is taken from the field's own palette, not from the edit's, which may have
    // been set to red earlier.
    p.setColor(QPalette::Text, why.isEmpty() ? palette().color(QPalette::Text) : QColor(200, 0, 0));
    edit_->setPalette(p);
    edit_->setToolTip(why);
}

} // namespace ledrix
