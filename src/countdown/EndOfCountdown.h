#pragma once

#include <QObject>

class Application;
class Countdown;
class QAction;
class QCheckBox;
class QWidget;
class StatusBar;
class TrayIcon;

// What happens when a running countdown reaches zero: the program comes back, announces the end, and
// closes itself when asked to; then the idle texts come back.
class EndOfCountdown : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* quitAtEndCheck;
        StatusBar* statusBar;
        TrayIcon* trayIcon;
        QAction* hideAction;
    };

    // `window` is the main window, which the end closes when asked to.
    EndOfCountdown(const Controls& controls, Application& app, Countdown& countdown, QWidget* window);

    void finishCountdown();

private:
    Controls m_controls;
    Application& m_app;
    Countdown& m_countdown;
    QWidget* m_window;
};
