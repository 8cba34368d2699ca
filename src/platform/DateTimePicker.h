#pragma once

#include "platform/DateTime.h"

#include <QDateTimeEdit>

// Date or time picker holding one whole date-time value. Program-made changes run no handler;
// a user's change emits changed() after the value is stored.
class DateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    enum class Kind { Date, Time };

    explicit DateTimePicker(QWidget* parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }

    // Both give the whole held value.
    DateTimeValue value() const { return m_value; }
    // Keeps the held time of day, takes the calendar date of d.
    void setDatePart(DateTimeValue d);
    // Nothing when the time of day already equals t's; else the held date plus t's time of day.
    void setTimePart(DateTimeValue t);
    // Earliest selectable date.
    void setMinDate(DateTimeValue d);
    DateTimeValue minDate() const { return m_minDate; }

signals:
    void changed(DateTimePicker* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showValue();
    void userEdited(const QDateTime& shown);
    // The field's own range: from the earliest date, or (while digits are typed) from long before it.
    void setFieldRange(bool whileTyping);
    void onEditingFinished();

    Kind m_kind = Kind::Date;
    DateTimeValue m_value = 0;
    DateTimeValue m_minDate = 0;
    bool m_programChange = false;
};
