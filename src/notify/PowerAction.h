#pragma once

#include <QObject>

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

    PowerAction(const Controls& controls, QObject* parent);

    // The log-off choice names the user: "Wyloguj: " and the login name.
    void setLogOffCaption();

private:
    Controls m_controls;
};
