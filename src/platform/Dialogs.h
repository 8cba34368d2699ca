#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// A font as the user chooses it: face, size and styles, and the colour of the text.
struct FontChoice {
    QFont font;
    QColor color;
};

// Every dialog and message box of the program goes through this service, so tests can answer them.
class IDialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };

    virtual ~IDialogs() = default;
    // Modal message box; returns the button pressed.
    virtual Button messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon, int buttons = Ok)
        = 0;
    // A message box with one "OK" that returns at once: nothing waits for it to be closed, and the windows stay
    // usable meanwhile. It goes when closed.
    virtual void showMessage(QWidget* parent, const QString& text, const QString& caption, Icon icon) = 0;
    // File-open dialog: the full path of the chosen file, or nothing when the user cancels. `filters` are
    // name filters such as "Plik dzwiekowy (*.wav *.mp3)"; `directory` is where it opens (empty: anywhere).
    virtual std::optional<QString> openFile(QWidget* parent, const QStringList& filters, const QString& directory) = 0;
    // The same for pictures, with a preview of the picture under the cursor. Each filter is a description
    // followed by its blank-separated patterns in parentheses; only the description is shown, so it may
    // hold a parenthesis of its own ("Bitmaps (*.bmp) (*.bmp)" shows "Bitmaps (*.bmp)").
    virtual std::optional<QString> openPicture(QWidget* parent, const QStringList& filters) = 0;
    // Font dialog with the underline and strike-out effects and a text colour; nothing when cancelled.
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) = 0;
    // Colour dialog; nothing when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
};

class QtDialogs final : public IDialogs {
public:
    Button messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon, int buttons) override;
    void showMessage(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
    std::optional<QString> openFile(QWidget* parent, const QStringList& filters, const QString& directory) override;
    std::optional<QString> openPicture(QWidget* parent, const QStringList& filters) override;
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
};
