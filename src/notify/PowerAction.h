#pragma once

#include <QObject>

class Application;
class IPowerService;
class QCheckBox;
class QRadioButton;

// The power action at the end of a countdown: a check box arms it, four radio buttons choose shut down,
// forced shut down, log off or restart.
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

    PowerAction(const Controls& controls, Application& app, IPowerService& power, QObject* parent);

    // The log-off choice names the user: "Wyloguj: " and the login name.
    void setLogOffCaption();
    // The radio buttons can be changed only while the action is armed.
    void onPowerActionToggled();
    // The end of a countdown: asks the system for the chosen action, when armed, and returns at once.
    void performPowerAction();

private:
    Controls m_controls;
    IPowerService& m_power;
};
