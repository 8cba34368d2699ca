/*
 * Offers a control to assistive technology as a button. Role, action names and the press itself
 * all ask isPressable() at the time of the call, so they follow the control's state without being
 * told of a change.
 */
#include "platform/AccessibleButton.h"

#include <QWidget>

AccessibleButton::AccessibleButton(QWidget* control, std::function<void()> press, std::function<bool()> pressable)
    : QAccessibleWidget(control, QAccessible::Button), m_press(std::move(press)), m_pressable(std::move(pressable))
{
}

// Without a condition the control counts as pressable; calling an empty std::function would throw.
bool AccessibleButton::isPressable() const { return !m_pressable || m_pressable(); }

QAccessible::Role AccessibleButton::role() const { return isPressable() ? QAccessible::Button : QAccessible::Graphic; }

QStringList AccessibleButton::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (isPressable())
        names.prepend(pressAction());
    return names;
}

void AccessibleButton::doAction(const QString& action)
{
    // Like a mouse click, a press does nothing while the control is disabled.
    if (action == pressAction() && isPressable() && widget()->isEnabled())
        m_press();
    else
        QAccessibleWidget::doAction(action);
}
