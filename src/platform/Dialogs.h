#pragma once

#include <QString>

class QWidget;

// Every dialog and message box of the program goes through this service, so tests can answer them.
class IDialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };

    virtual ~IDialogs() = default;
    // Modal message box; returns the button pressed.
    virtual Button messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon, int buttons = Ok)
        = 0;
};

class QtDialogs final : public IDialogs {
public:
    Button messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon, int buttons) override;
};
