#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QToolButton;

namespace ledrix {

// The text box of a date field: dd/mm/yyyy with fixed slashes, typing over what stands (a
// date typed in full replaces the one shown, whatever was selected). A click selects the day,
// the month or the year it falls on; Tab selects the whole date.
class DateLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateLineEdit(QWidget* parent = nullptr);

signals:
    // Alt+Down or F4: the calendar is wanted.
    void calendarRequested();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool selectSectionOnRelease_ = false;
};

// A date typed or picked from a calendar. The date is what was typed: a day that does not
// exist (31/02/2026, 31/11/2026) is never moved to another one, the field says what is wrong
// instead and the command that needs the date refuses it.
class DateField : public QWidget {
    Q_OBJECT
public:
    // `caption`: the field's name in messages ("Dal", "Al").
    explicit DateField(const QString& caption, QWidget* parent = nullptr);

    // The date written in the field; an invalid QDate when the text is not a date.
    QDate date() const;
    void setDate(const QDate& date);
    // Empty when the text is a date that exists; otherwise the operator's message saying what
    // is wrong and how to write it.
    QString problem() const;

    DateLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }
    QCalendarWidget* calendarWidget() const { return calendar_; }
    void showCalendar();

signals:
    // Enter in the field: the caller checks the date and tells what is wrong.
    void dateEntered();

private:
    void updateLook();

    QString caption_;
    DateLineEdit* edit_;
    QToolButton* button_;
    QCalendarWidget* calendar_;
};

// The date that `text` (day/month/year) names, or the reason it names none: `error` gets an
// Italian message naming `caption`. A one-digit day or month is taken; the year has four digits.
QDate parseItalianDate(const QString& text, const QString& caption, QString* error);

} // namespace ledrix
