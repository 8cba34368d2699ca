#pragma once

#include <QObject>

#include <functional>

struct NotificationChoices;
class Application;
class Countdown;
class IClock;
class IDesktop;
class INotifications;
class QAction;
class QCheckBox;
class QWidget;
class StatusBar;

// What happens when a running countdown reaches zero: the program comes back and announces the end, also in
// a desktop notification, the chosen notifications start one after another, the taskbar entry flashes for
// five seconds, then come the power action and the closing of the program, and the idle texts are put back
// unless a new countdown was started meanwhile.
class EndOfCountdown : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* quitAtEndCheck;
        StatusBar* statusBar;
        QAction* hideAction;
    };

    // One end action of another subsystem: whether it is chosen, asked when its turn comes, and the
    // action itself, which runs inside the sequence (an error in it ends the sequence there).
    struct Action {
        std::function<bool()> chosen;
        std::function<void()> run;
    };
    struct Actions {
        Action alertSound;
        Action soundFile;
        Action picture;
        Action textMessage;
        Action program;
        Action powerAction;
    };

    // `window` is the main window: it flashes, and the end closes it when asked to.
    EndOfCountdown(const Controls& controls, Application& app, IClock& clock, IDesktop& desktop,
                   INotifications& notifications, Countdown& countdown, QWidget* window);

    void setActions(Actions actions) { m_actions = std::move(actions); }

    void finishCountdown();

    // "Wyłącz program odliczak", which has no handler.
    void restoreChoices(const NotificationChoices& choices);
    void collectChoices(NotificationChoices& choices) const;

private:
    void bringWindowBack();
    void flashTaskbarEntry();

    Controls m_controls;
    Application& m_app;
    IClock& m_clock;
    IDesktop& m_desktop;
    INotifications& m_notifications;
    Countdown& m_countdown;
    QWidget* m_window;
    Actions m_actions;
};
