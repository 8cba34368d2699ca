#pragma once

#include "platform/DateTime.h"
#include "platform/PowerService.h"

#include <QObject>

#include <optional>

struct NotificationChoices;
class Application;
class INotifications;
class QCheckBox;
class QRadioButton;

// The power action at the end of a countdown: a check box arms it, four radio buttons choose shut down,
// forced shut down, log off or restart. A request the system refuses is told in a desktop notification.
class PowerAction : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* powerActionCheck;
        QRadioButton* shutdownRadio;
        QRadioButton* forcedShutdownRadio;
        QRadioButton* logOffRadio;
        QRadioButton* restartRadio;
    };

    PowerAction(const Controls& controls, Application& app, IPowerService& power, INotifications& notifications,
                QObject* parent);

    // The log-off choice names the user: "Wyloguj: " and the login name.
    void setLogOffCaption();
    // The radio buttons can be changed only while the action is armed.
    void onPowerActionToggled();
    bool powerActionArmed() const;
    // The end of a countdown: asks the system for the chosen action, when armed, and returns at once.
    void performPowerAction();
    // The start of a countdown: asks the system whether it would carry the chosen action out, when armed; a
    // "no" and a password it will ask for are told in a notification (and on standard error) when the answer
    // comes. Nothing waits for it.
    void checkPossible();
    // A minute before the end, when armed: an urgent notification says what will happen and when, with two
    // buttons, "Anuluj" (cancelPicked) and "+10 min" (laterPicked); picking it brings the window back.
    void warnAhead(DateTimeValue end);
    // What is left undone when the chosen action is not carried out, as a notification says it.
    QString leftUndoneText() const;

    // The remembered choice, or one asked for from outside: the box ticked or not (its handler runs), then the
    // kind selected when it is 1 to 4.
    void restoreChoices(const NotificationChoices& choices);
    void collectChoices(NotificationChoices& choices) const;

    // The seconds a warning's "+10 min" puts off the end by.
    static constexpr uint32_t LaterSeconds = 600;

signals:
    void cancelPicked();
    void laterPicked();

private:
    void request(PowerRequest kind);
    std::optional<PowerRequest> chosenRequest() const;

    Controls m_controls;
    Application& m_app;
    IPowerService& m_power;
    INotifications& m_notifications;
};
