#pragma once

#include <QAccessibleWidget>

#include <functional>

// What assistive technology sees of a control that is drawn as a picture or a colour and works as a button
// when clicked: the button role and a press action that runs exactly what a click runs. While `pressable`
// (when given) says that a click does nothing, the control is a plain picture without actions. The name
// is the control's accessible name, else the text of the label whose buddy it is.
class AccessibleButton : public QAccessibleWidget {
public:
    AccessibleButton(QWidget* control, std::function<void()> press, std::function<bool()> pressable = {});

    QAccessible::Role role() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    bool isPressable() const;

    std::function<void()> m_press;
    std::function<bool()> m_pressable;
};
