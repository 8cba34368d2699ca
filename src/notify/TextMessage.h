#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct NotificationChoices;
class Application;
class GlyphButton;
class IDialogs;
class QCheckBox;
class QWidget;
class TextMessageWindow;

// The text message at the end of a countdown: a check box arms it and enables the button that opens the
// text settings dialog; the message and its look are read from tekst.ini each time it is shown.
class TextMessage : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* textMessageCheck;
        GlyphButton* textSettingsButton;
    };

    // `window` is the main window, the owner of this object and of the dialogs.
    TextMessage(const Controls& controls, Application& app, IDialogs& dialogs, QWidget* window);
    // Message windows still open are destroyed with the program.
    ~TextMessage() override;

    // The settings folder (ending in "/"), where tekst.ini lies; known once start-up has prepared it.
    void setSettingsFolder(const QString& folder) { m_settingsDir = folder; }

    bool textMessageArmed() const;
    // Shows the message in a new window; without tekst.ini throws Exception "Nie ustawiono tekstu".
    void showTextMessage();

    void restoreChoices(const NotificationChoices& choices);
    void collectChoices(NotificationChoices& choices) const;

    void onTextMessageToggled();
    void onTextSettingsClicked();

private:
    Controls m_controls;
    Application& m_app;
    IDialogs& m_dialogs;
    QString m_settingsDir;
    QWidget* m_window;
    QList<QPointer<TextMessageWindow>> m_messageWindows;
};
