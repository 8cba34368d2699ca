#pragma once

#include "control/CountdownControl.h"
#include "platform/Services.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

struct NotificationChoices;
class Application;
class Countdown;
class DesktopBus;
class EndOfCountdown;
class MainFrame;
class PictureDisplay;
class PowerAction;
class ProgramLaunch;
class SoundAlerts;
class TextMessage;

namespace Ui {
class MainWindow;
}

// The main window: a borderless window of fixed size with its own title bar, the countdown page and the
// notification page. It builds one object per subsystem, gives each the controls it drives, wires them
// to each other in one place, and keeps the window's own life: start-up, hiding, closing. Driven from outside
// (the command line, the session bus), it sets its pages and starts the countdown as a user would.
class MainWindow : public QWidget, public ICountdownControl {
    Q_OBJECT
public:
    // `executablePath` is the running program's: the updater library lies beside it, and the autostart entry
    // starts it.
    MainWindow(Application& app, const Services& services, QString executablePath, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up steps, run once right after construction; an error ends them where it happens.
    void runStartUpSequence();
    // Once the session bus is connected, puts the countdown on it (CountdownService), for other programs and
    // later copies of this one; the service owns the application id's name while no earlier copy does, and is
    // told of each start, stop and end, and of an end moved by hand. The window never waits for the bus.
    void serveOnBus(DesktopBus& sessionBus);

    // The countdown driven from outside. A start sets the spins or the target pickers, arms the end actions
    // the request names (the others switched off), then starts as the start button does; a room that refuses
    // a file puts the page back as it was and starts nothing.
    void start(const StartRequest& request) override;
    void stop() override;
    bool postpone(uint32_t seconds) override;
    void reset() override;
    void showWindow() override;
    CountdownState state() const override;

    const QString& settingsDir() const { return m_settingsDir; }
    bool saveNotificationOnClose() const { return m_saveNotificationOnClose; }

    MainFrame& frame() const { return *m_frame; }
    Countdown& countdown() const { return *m_countdown; }
    EndOfCountdown& endOfCountdown() const { return *m_endOfCountdown; }
    PowerAction& powerAction() const { return *m_powerAction; }
    ProgramLaunch& programLaunch() const { return *m_programLaunch; }
    SoundAlerts& soundAlerts() const { return *m_soundAlerts; }
    PictureDisplay& pictureDisplay() const { return *m_pictureDisplay; }
    TextMessage& textMessage() const { return *m_textMessage; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void wireSubsystems();
    void copyButtonGlyphs();
    void applyWindowShape();
    bool loadNotificationSettings();
    void saveNotificationSettings();
    void saveOnClose();
    void closeAtEnd();
    NotificationChoices notificationChoices() const;
    // What a close remembers: the user's own choices, not those a start from outside set on the page, unless the
    // user has changed the page since.
    NotificationChoices choicesToRemember() const;
    void restoreNotificationChoices(const NotificationChoices& choices);
    void applyEndActions(const EndActions& actions);
    EndActions armedEndActions() const;
    bool checkForUpdate(int mode);

    void onHideTriggered();
    void onAboutImageClicked();
    void onSettingsImageClicked();

    std::unique_ptr<Ui::MainWindow> m_ui;
    Application& m_app;
    Services m_services;
    QString m_executablePath;
    QString m_settingsDir;
    bool m_saveNotificationOnClose = false;
    bool m_savedForClose = false; // the close under way has saved already
    // The page as the user left it before the first start from outside that set end actions, and as the latest
    // such start left it; none before one.
    std::optional<NotificationChoices> m_usersChoices;
    std::optional<NotificationChoices> m_outsideChoices;

    MainFrame* m_frame = nullptr;
    Countdown* m_countdown = nullptr;
    EndOfCountdown* m_endOfCountdown = nullptr;
    PowerAction* m_powerAction = nullptr;
    ProgramLaunch* m_programLaunch = nullptr;
    SoundAlerts* m_soundAlerts = nullptr;
    PictureDisplay* m_pictureDisplay = nullptr;
    TextMessage* m_textMessage = nullptr;
};
