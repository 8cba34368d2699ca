#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class Application;
class DateTimePicker;
class GlyphButton;
class IClock;
class QLineEdit;
class QTimer;
class StatusBar;
class TrayIcon;
class UpDown;

// The remaining time: set as a duration with three spins or as a target date and time with two pickers,
// counted down by a one-second tick and shown in the status bar, the program's title and the tray
// tooltip. When a running countdown reaches zero the tick hands over to the end of the countdown.
class Countdown : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit* hoursEdit;
        UpDown* hoursSpin;
        QLineEdit* minutesEdit;
        UpDown* minutesSpin;
        QLineEdit* secondsEdit;
        UpDown* secondsSpin;
        DateTimePicker* targetDatePicker;
        DateTimePicker* targetTimePicker;
        GlyphButton* startStopButton;
        GlyphButton* resetButton;
        StatusBar* statusBar;
        TrayIcon* trayIcon;
    };

    // The tick starts here and runs for the whole life of the program.
    Countdown(const Controls& controls, Application& app, IClock& clock, QObject* parent);

    // Start-up: values cleared, not running, the clock panels filled.
    void initCountdownState();
    // Start-up: both pickers hold the present moment, which is also their earliest date.
    void initTargetPickers();

    // What the tick runs when a running countdown has reached zero.
    void setOnReachedZero(std::function<void()> handler) { m_onReachedZero = std::move(handler); }
    // The end of a countdown: no longer running, and the start/stop button reads "start" again.
    void markEnded() { m_running = false; }
    void showStartCaption();
    // The title and the tray tooltip, which show the remaining time while counting.
    void setRemainingTexts(const QString& text);

    int32_t hours() const { return m_hours; }
    int32_t minutes() const { return m_minutes; }
    int32_t seconds() const { return m_seconds; }
    bool running() const { return m_running; }
    QTimer* tickTimer() const { return m_tickTimer; }

    void onTick();
    void recalculateCountdown();
    void toggleCountdown();

private:
    void onHoursStepped();
    void onMinutesStepped();
    void onSecondsStepped();
    void onTargetChanged();
    void onResetClicked();
    void setPickersToNow();
    void showClockPanels();

    Controls m_controls;
    Application& m_app;
    IClock& m_clock;
    QTimer* m_tickTimer;
    std::function<void()> m_onReachedZero;
    int32_t m_hours = 0;
    int32_t m_minutes = 0;
    int32_t m_seconds = 0;
    bool m_running = false;
};
