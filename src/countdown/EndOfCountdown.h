#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct NotificationChoices;
class Application;
class Countdown;
class IDesktop;
class INotifications;
class QCheckBox;
class QTimer;
class QWidget;
class StatusBar;

// What happens when a running countdown reaches zero: the program comes back and announces the end, also in
// a desktop notification, the chosen notifications start one after another, the taskbar entry flashes for
// five seconds, then come the power action and the closing of the program, and the idle texts are put back
// unless a new countdown was started meanwhile.
//
// The flashing runs on its own timer: the window answers throughout, and a countdown started meanwhile ticks.
// A second end during the flashing starts it over, and the steps after it come once, after the last one.
// An end that comes more than a minute after its deadline (the computer was asleep at zero, or the program
// frozen) carries out no power action: its notification says what was left undone.
//
// Nobody may be there at the end, and a shut down may hang on it: a step that fails is told (a notification
// that stays, standard error, an error box that nothing waits for) and the steps after it still come. Nothing
// in the end waits for a click.
class EndOfCountdown : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* quitAtEndCheck;
        StatusBar* statusBar;
    };

    // One end action of another subsystem: whether it is chosen, asked when its turn comes; the action itself,
    // which throws when it fails; and what its failure is told as ("Nie udało się wyświetlić zdjęcia").
    struct Action {
        std::function<bool()> chosen;
        std::function<void()> run;
        QString failure;
    };
    struct Actions {
        Action alertSound;
        Action soundFile;
        Action picture;
        Action textMessage;
        Action program;
        Action powerAction;
        // What the chosen power action leaves undone when it is not carried out ("nie wyłączono komputera").
        std::function<QString()> powerActionUndone;
        // Closes the program ("Wyłącz program odliczak"); throws when the settings could not be saved on the
        // way, the program closing all the same.
        std::function<void()> closeProgram;
    };

    // `window` is the main window, which flashes.
    EndOfCountdown(const Controls& controls, Application& app, IDesktop& desktop, INotifications& notifications,
                   Countdown& countdown, QWidget* window);

    void setActions(Actions actions) { m_actions = std::move(actions); }

    // The end of a countdown that came `lateMs` after its deadline: everything up to the flashing now, the
    // rest when the flashing is over.
    void finishCountdown(qint64 lateMs);
    bool flashing() const;
    // One step of the flashing, every half second.
    void onFlash();
    // Cuts a flashing short, when the program closes: the steps after it follow at once.
    void finishFlashingNow();
    QTimer* flashTimer() const { return m_flashTimer; }

    // "Wyłącz program odliczak", which has no handler.
    void restoreChoices(const NotificationChoices& choices);
    void collectChoices(NotificationChoices& choices) const;

private:
    void bringWindowBack();
    void runIfChosen(const Action& action);
    void tellFailure(const QString& failure, const QString& reason);
    void notifyEnd(const QString& body);
    QString sleptThroughText() const;
    void toggleAttention();
    void stopFlashing();
    void afterFlashing();

    Controls m_controls;
    Application& m_app;
    IDesktop& m_desktop;
    INotifications& m_notifications;
    Countdown& m_countdown;
    QWidget* m_window;
    Actions m_actions;
    QTimer* m_flashTimer;
    int m_togglesLeft = 0;
    bool m_attentionOn = false;
    // The end came long after its deadline; whether its notification already said what is left undone.
    bool m_sleptThrough = false;
    bool m_undoneTold = false;
};
