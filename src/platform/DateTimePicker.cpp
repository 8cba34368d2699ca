#include "platform/DateTimePicker.h"

#include <QKeyEvent>
#include <QLocale>

using namespace DateTimeUtil;

DateTimePicker::DateTimePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setKind(Kind::Date);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &DateTimePicker::userEdited);
    connect(this, &QAbstractSpinBox::editingFinished, this, &DateTimePicker::onEditingFinished);
}

void DateTimePicker::setKind(Kind kind)
{
    m_kind = kind;
    m_programChange = true;
    setCalendarPopup(kind == Kind::Date);
    setDisplayFormat(kind == Kind::Date ? QLocale().dateFormat(QLocale::ShortFormat) : longTimeFormat());
    m_programChange = false;
    showValue();
}

void DateTimePicker::setDatePart(DateTimeValue d)
{
    if (datePart(d) < datePart(m_minDate))
        return; // earlier than the earliest selectable date: refused
    m_value = datePart(d) + timePart(m_value);
    showValue();
}

void DateTimePicker::setTimePart(DateTimeValue t)
{
    if (timePart(m_value) == timePart(t))
        return;
    m_value = datePart(m_value) + timePart(t);
    showValue();
}

void DateTimePicker::setMinDate(DateTimeValue d)
{
    m_minDate = datePart(d);
    setFieldRange(false);
    showValue();
}

void DateTimePicker::setFieldRange(bool whileTyping)
{
    const QDateTime earliest = whileTyping ? QDateTime(QDate(100, 1, 1), QTime(0, 0)) : toQDateTime(m_minDate);
    m_programChange = true;
    // The whole range at once: a minimum set alone may drag the maximum down to it.
    setDateTimeRange(earliest, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    m_programChange = false;
}

void DateTimePicker::keyPressEvent(QKeyEvent* event)
{
    // A date is typed digit by digit through earlier ones ("1" before "17"), which a field limited to the
    // earliest date would refuse; so the limit is lifted while digits are typed and a date before it is
    // not taken. Any other key (arrows, Enter) works on the limited field.
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.front().isDigit();
    const bool limited = minimumDate() == toQDateTime(m_minDate).date();
    if (digit == limited)
        setFieldRange(digit);
    QDateTimeEdit::keyPressEvent(event);
}

void DateTimePicker::onEditingFinished()
{
    setFieldRange(false);
    showValue(); // a date before the earliest one, left half typed, gives way to the held value
}

void DateTimePicker::showValue()
{
    m_programChange = true;
    setDateTime(toQDateTime(m_value));
    m_programChange = false;
}

void DateTimePicker::userEdited(const QDateTime& shown)
{
    if (m_programChange || (m_kind == Kind::Date && fromDate(shown.date()) < m_minDate))
        return;
    const DateTimeValue edited = m_kind == Kind::Date ? fromDate(shown.date()) + timePart(m_value)
                                                      : datePart(m_value) + fromTime(shown.time());
    if (edited == m_value)
        return; // typed back to the held value: nothing changed
    m_value = edited;
    emit changed(this);
}
