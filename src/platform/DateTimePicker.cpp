#include "platform/DateTimePicker.h"

#include <QLocale>

using namespace DateTimeUtil;

DateTimePicker::DateTimePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setKind(Kind::Date);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &DateTimePicker::userEdited);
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
    m_programChange = true;
    // The whole range at once: a minimum set alone may drag the maximum down to it.
    setDateTimeRange(toQDateTime(m_minDate), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    m_programChange = false;
    showValue();
}

void DateTimePicker::showValue()
{
    m_programChange = true;
    setDateTime(toQDateTime(m_value));
    m_programChange = false;
}

void DateTimePicker::userEdited(const QDateTime& shown)
{
    if (m_programChange)
        return;
    m_value = m_kind == Kind::Date ? fromDate(shown.date()) + timePart(m_value)
                                   : datePart(m_value) + fromTime(shown.time());
    emit changed(this);
}
