/*
 * Joins two arrow buttons and a line edit into a number spinner. Arrow clicks and the Up and Down
 * keys caught by the event filter both end in step, which starts from the buddy's number, moves it
 * within the range, writes it back and emits clicked if the result differs from m_lastReported.
 * Reading or setting the position updates m_lastReported too, so a step to a value the program
 * already knows stays silent.
 */
#include "platform/UpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [button, arrow, which, name] :
         {std::tuple {&m_up, Qt::UpArrow, Button::Up, QStringLiteral("Zwiększ")},
          std::tuple {&m_down, Qt::DownArrow, Button::Down, QStringLiteral("Zmniejsz")}}) {
        *button = new QToolButton(this);
        (*button)->setArrowType(arrow);
        (*button)->setAccessibleName(name); // an arrow shows no text to name it
        (*button)->setAutoRepeat(true);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A button held down auto-repeats its clicked signal, so each repeat is a full step.
        connect(*button, &QToolButton::clicked, this, [this, which = which] { step(which); });
        layout->addWidget(*button);
    }
}

void UpDown::setBuddy(QLineEdit* edit)
{
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = edit;
    if (m_buddy)
        m_buddy->installEventFilter(this);
}

void UpDown::setRange(int min, int max)
{
    // Bounds may come in either order; std::clamp needs the lower one first.
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    m_position = clamp(m_position);
}

int UpDown::clamp(int v) const { return std::clamp(v, m_min, m_max); }

bool UpDown::buddyNumber(int& value) const
{
    if (!m_buddy)
        return false;
    QString text = m_buddy->text().trimmed();
    // Accept the number with or without the locale's digit grouping.
    text.remove(QLocale().groupSeparator());
    text.remove(QChar(' '));
    text.remove(QChar(0x00A0));
    bool ok = false;
    // Empty text, other characters or a number too large for int leave ok false and value
    // untouched.
    const int v = text.toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

void UpDown::writeBuddy(int value)
{
    if (!m_buddy)
        return;
    QLocale locale;
    locale.setNumberOptions(m_thousands ? QLocale::NumberOptions {} : QLocale::OmitGroupSeparator);
    m_buddy->setText(locale.toString(value));
}

int UpDown::currentPosition() const
{
    int fromBuddy = 0;
    return buddyNumber(fromBuddy) ? clamp(fromBuddy) : m_position;
}

int UpDown::position()
{
    m_position = currentPosition();
    m_lastReported = m_position;
    return m_position;
}

void UpDown::setPosition(int value)
{
    // Keeps the low 16 bits as a signed number: 40000 becomes 40000 - 65536 = -25536, which a
    // range of 0 to 100 then clamps to 0.
    const int requested = static_cast<int16_t>(static_cast<uint16_t>(value));
    m_position = clamp(requested);
    // The buddy is rewritten only when it does not already show the value the program asked for, so a
    // value beyond the range, even beyond 16 bits, that the program wrote into the buddy stays readable.
    int shown = 0;
    const bool showsRequested = buddyNumber(shown) && shown == value;
    if (requested != m_lastReported && !showsRequested)
        writeBuddy(m_position);
    m_lastReported = requested;
}

void UpDown::step(Button button)
{
    const int delta = button == Button::Up ? m_increment : -m_increment;
    // With 40 typed and an increment of 1, Up gives 41. At a maximum of 100, 101 is clamped back
    // to 100, and no click follows if 100 was last reported.
    m_position = clamp(currentPosition() + delta);
    writeBuddy(m_position);
    if (m_position == m_lastReported)
        return;
    // Set before the signal, so that a handler that reads or sets the position works on the new
    // state.
    m_lastReported = m_position;
    emit clicked(button);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && m_arrowKeys && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? Button::Up : Button::Down);
            // Consumes the key, so the edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
