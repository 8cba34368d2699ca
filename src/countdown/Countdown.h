#pragma once

#include "countdown/CountdownMath.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class Application;
class DateTimePicker;
class GlyphButton;
class IClock;
class ISuspendInhibitor;
class QLineEdit;
class QTimer;
class StatusBar;
class TrayIcon;
class UpDown;

// The remaining time: set as a duration with three spins or as a target date and time with two pickers,
// counted down by a one-second tick and shown in the status bar, the program's title and the tray
// tooltip. When a running countdown reaches zero the tick hands over to the end of the countdown.
//
// A running countdown keeps a deadline on the clock that counts on while the computer sleeps, so that a
// suspend, a frozen process or a late tick costs it nothing; while it runs, the computer is kept from
// suspending itself for idleness.
//
// While the window is off the screen (hidden in the tray, minimised) nothing shows the clock, so an idle
// program stops its tick there and sleeps; a running countdown keeps it for the tray tooltip, the title of a
// taskbar entry and its end. The window's texts are brought up to date when it shows again, before its first
// frame.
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

    // The tick starts here; it runs while the window is on the screen or a countdown runs.
    Countdown(const Controls& controls, Application& app, IClock& clock, ISuspendInhibitor& suspendInhibitor,
              QObject* parent);

    // Start-up: values cleared, not running, the tray tooltip idle, the clock panels filled.
    void initCountdownState();
    // Start-up: both pickers hold the present moment, which is also their earliest date.
    void initTargetPickers();

    // What the tick runs when a running countdown has reached zero.
    void setOnReachedZero(std::function<void()> handler) { m_onReachedZero = std::move(handler); }
    // The end of a countdown: no longer running.
    void markEnded();
    // The start/stop button reads "start", the title and the tray tooltip the program's name, the
    // remaining-time panel is empty.
    void showIdleForm();
    // The title and the tray tooltip, which show the remaining time while counting.
    void setRemainingTexts(const QString& text);

    RemainingTime remaining() const { return splitSeconds(m_remaining); }
    bool running() const { return m_running; }
    QTimer* tickTimer() const { return m_tickTimer; }

    // The main window came onto the screen or left it (hidden, minimised).
    void setWindowShown(bool shown);

    void onTick();
    void recalculateCountdown();
    void toggleCountdown();

private:
    void onHoursStepped();
    void onMinutesStepped();
    void onSecondsStepped();
    void onSpinStepped(int32_t RemainingTime::*field, UpDown* spin);
    void onTargetChanged();
    void onResetClicked();
    std::optional<uint32_t> secondsToTarget();
    uint32_t secondsToDeadline() const;
    void setRemaining(uint32_t seconds);
    void showRemaining(uint32_t seconds);
    void showRunning(uint32_t seconds);
    void showCountInWindow(uint32_t seconds, const QString& text);
    void tickWhileNeeded();
    void setPickersToNow();
    void showClockPanels();

    Controls m_controls;
    Application& m_app;
    IClock& m_clock;
    ISuspendInhibitor& m_suspendInhibitor;
    QTimer* m_tickTimer;
    std::function<void()> m_onReachedZero;
    uint32_t m_remaining = 0; // seconds
    bool m_running = false;
    bool m_windowShown = true; // as the start-up leaves it
    // The count of the last tick while the window was away, for the edits when it shows again.
    std::optional<uint32_t> m_countNotShown;
    // On the clock since boot: the last tick, and while running the moment that shows zero.
    int64_t m_lastTickMs = 0;
    int64_t m_deadlineMs = 0;
};
