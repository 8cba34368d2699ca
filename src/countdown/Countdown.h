#pragma once

#include "countdown/CountdownMath.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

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
// tooltip. When a running countdown reaches zero it ends, and whoever follows ended() takes over.
//
// While a countdown runs its one truth is the deadline: the moment, on the clock that counts on while the
// computer sleeps, of the tick that shows zero. What is left, the values shown and the title all come from
// it, so that a suspend, a frozen process or a late tick costs nothing; a value the user sets or a target
// ahead sets the deadline outright. While it runs, the computer is kept from suspending itself for idleness.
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

    // The tick starts here; it runs while the window is on the screen or a countdown runs. The window's place
    // is the application's.
    Countdown(const Controls& controls, Application& app, IClock& clock, ISuspendInhibitor& suspendInhibitor,
              QObject* parent);

    // Start-up: values cleared, not running, the tray tooltip idle, the clock panels filled.
    void initCountdownState();
    // Start-up: both pickers hold the present moment, which is also their earliest date.
    void initTargetPickers();

    // Starts from the values as they stand, or towards the target when the pickers hold one ahead; the first
    // tick, within a second, shows the values. Does nothing while running.
    void start();
    // Interrupts a running countdown: the idle texts come back, the values stay.
    void stop();
    // The start/stop button's click.
    void toggleCountdown();
    // The reset button's click: stops a running countdown, drops the target and clears the values.
    void reset();
    // The time as a user sets it: a duration in the spins, which drops the target as a step does, or a target
    // in the two pickers. Running, the countdown goes on towards the new end.
    void setDuration(uint32_t seconds);
    void setTarget(DateTimeValue target);
    // Running, the end moves that many seconds on: a target with it, a duration by as much.
    void postpone(uint32_t seconds);

    bool running() const { return m_deadlineMs.has_value(); }
    // Idle, the values set; running, those that the next tick shows.
    RemainingTime remaining() const;
    // What the window shows: idle, the values set; running, the count of the last tick (the title), or before
    // the first tick towards a new end, that of the next (the edits).
    uint32_t secondsShown() const;
    // While running, the moment (local time) of the tick that shows zero and ends the countdown.
    std::optional<DateTimeValue> endsAt() const;

    // The start/stop button reads "start", the title and the tray tooltip the program's name, the
    // remaining-time panel is empty.
    void showIdleForm();
    // The title and the tray tooltip, which show the remaining time while counting.
    void setRemainingTexts(const QString& text);

    QTimer* tickTimer() const { return m_tickTimer; }
    void onTick();
    void recalculateCountdown();

signals:
    void started();
    // Interrupted before zero (the start/stop button, the reset).
    void stopped();
    // Reached zero and no longer running; `lateMs` is how long after its deadline the end came (a suspend or
    // a frozen program makes it late).
    void ended(qint64 lateMs);
    // While running, its end moved by hand: a spin stepped, a target picked, a time set, a postponement.
    void endMoved();
    // A minute or less is left to the end (at the start, for a shorter countdown): once for each end.
    void nearingEnd();

private:
    void onHoursStepped();
    void onMinutesStepped();
    void onSecondsStepped();
    void onSpinStepped(int32_t RemainingTime::* field, UpDown* spin);
    void onTargetChanged();
    void onWindowPlaceChanged();
    bool takeTargetAhead();
    // Tells of a running countdown's end that a change of the time moved.
    void tellIfEndMoved(std::optional<int64_t> deadlineBefore);
    void tellIfNearingEnd(uint32_t secondsLeft);
    uint32_t remainingSeconds() const;
    void setRemaining(uint32_t seconds);
    int64_t nextTick(int64_t nowMs) const;
    void leaveRunning(uint32_t remaining);
    void showRemaining(uint32_t seconds);
    void showRunning(uint32_t seconds);
    void tickWhileNeeded();
    void keepTicking();
    void setPickersToNow();
    void showClockPanels();

    Controls m_controls;
    Application& m_app;
    IClock& m_clock;
    ISuspendInhibitor& m_suspendInhibitor;
    QTimer* m_tickTimer;
    // On the clock since boot: while running, the deadline; the last tick, which sets the one-second grid.
    std::optional<int64_t> m_deadlineMs;
    int64_t m_lastTickMs = 0;
    std::optional<int64_t> m_deadlineShown; // the deadline that the last tick counted towards
    std::optional<int64_t> m_deadlineNeared; // the deadline that nearingEnd() was told for
    uint32_t m_remaining = 0; // seconds, while idle
};
