#include "countdown/Countdown.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DateTimePicker.h"
#include "platform/GlyphButton.h"
#include "platform/SuspendInhibitor.h"
#include "platform/UpDown.h"
#include "ui/StatusBar.h"
#include "ui/TrayIcon.h"

#include <QLineEdit>
#include <QTimer>

#include <tuple>

namespace {
// How long before the end nearingEnd() comes.
constexpr uint32_t NearingEndSeconds = 60;
const QString StartCaption = QStringLiteral("Rozpocznij odliczanie");
const QString StopCaption = QStringLiteral("Przerwij odliczanie");
const QString IdleTitle = QStringLiteral("Odliczak");
} // namespace

Countdown::Countdown(const Controls& controls, Application& app, IClock& clock, ISuspendInhibitor& suspendInhibitor,
                     QObject* parent)
    : QObject(parent),
      m_controls(controls),
      m_app(app),
      m_clock(clock),
      m_suspendInhibitor(suspendInhibitor),
      m_tickTimer(new QTimer(this))
{
    for (auto [spin, edit, max] : {std::tuple {controls.hoursSpin, controls.hoursEdit, 1000},
                                   std::tuple {controls.minutesSpin, controls.minutesEdit, 59},
                                   std::tuple {controls.secondsSpin, controls.secondsEdit, 59}}) {
        spin->setBuddy(edit);
        spin->setRange(0, max);
        spin->setIncrement(1);
        spin->setArrowKeys(true);
    }
    controls.targetDatePicker->setKind(DateTimePicker::Kind::Date);
    controls.targetTimePicker->setKind(DateTimePicker::Kind::Time);

    app.bind(controls.hoursSpin, &UpDown::clicked, this, &Countdown::onHoursStepped);
    app.bind(controls.minutesSpin, &UpDown::clicked, this, &Countdown::onMinutesStepped);
    app.bind(controls.secondsSpin, &UpDown::clicked, this, &Countdown::onSecondsStepped);
    app.bind(controls.targetDatePicker, &DateTimePicker::changed, this, &Countdown::onTargetChanged);
    app.bind(controls.targetTimePicker, &DateTimePicker::changed, this, &Countdown::onTargetChanged);
    app.bindClick(controls.startStopButton, [this] { toggleCountdown(); });
    app.bindClick(controls.resetButton, [this] { reset(); });
    app.bind(m_tickTimer, &QTimer::timeout, this, &Countdown::onTick);
    app.bind(&app, &Application::windowPlaceChanged, this, &Countdown::onWindowPlaceChanged);

    // A precise timer stays on its one-second grid; the tick is never re-timed.
    m_tickTimer->setTimerType(Qt::PreciseTimer);
    m_tickTimer->setInterval(int(TickMs));
    tickWhileNeeded();
}

void Countdown::initCountdownState()
{
    m_deadlineMs.reset();
    m_remaining = 0;
    m_controls.trayIcon->setHint(IdleTitle); // the title keeps its start-up text until the first stop or end
    showClockPanels();
}

void Countdown::initTargetPickers()
{
    const DateTimeValue today = m_clock.today();
    m_controls.targetDatePicker->setMinDate(today);
    m_controls.targetTimePicker->setMinDate(today);
    m_controls.targetDatePicker->setDatePart(today);
    m_controls.targetTimePicker->setDatePart(today);
    m_controls.targetDatePicker->setTimePart(m_clock.timeOfDay());
    m_controls.targetTimePicker->setTimePart(m_clock.timeOfDay());
}

// The target is the date picker's day at the time picker's time, and counts only while it lies ahead. Idle,
// it gives the values; running, the deadline.
bool Countdown::takeTargetAhead()
{
    m_controls.targetDatePicker->setTimePart(m_controls.targetTimePicker->value());
    const DateTimeValue target = m_controls.targetDatePicker->value();
    const DateTimeValue now = m_clock.now();
    if (!running()) {
        const std::optional<uint32_t> seconds = secondsToGo(target, now);
        if (seconds)
            m_remaining = *seconds;
        return seconds.has_value();
    }
    const std::optional<int64_t> ahead = msToGo(target, now);
    if (ahead)
        m_deadlineMs = zeroTickFor(m_clock.sinceBootMs() + *ahead, m_lastTickMs);
    return ahead.has_value();
}

// The next tick on the one-second grid, which shows the values that a start or a step sets.
int64_t Countdown::nextTick(int64_t nowMs) const { return gridTickAtOrBefore(m_lastTickMs, nowMs) + TickMs; }

uint32_t Countdown::remainingSeconds() const
{
    return running() ? secondsUntil(*m_deadlineMs, nextTick(m_clock.sinceBootMs())) : m_remaining;
}

RemainingTime Countdown::remaining() const { return splitSeconds(remainingSeconds()); }

uint32_t Countdown::secondsShown() const
{
    if (!running() || m_deadlineShown != m_deadlineMs)
        return remainingSeconds();
    return secondsUntil(*m_deadlineMs, gridTickAtOrBefore(m_lastTickMs, m_clock.sinceBootMs()));
}

std::optional<DateTimeValue> Countdown::endsAt() const
{
    if (!running())
        return std::nullopt;
    return DateTimeUtil::fromEpochMs(DateTimeUtil::toEpochMs(m_clock.now()) + *m_deadlineMs - m_clock.sinceBootMs());
}

// A value set by the user: running, the next tick shows it.
void Countdown::setRemaining(uint32_t seconds)
{
    if (running())
        m_deadlineMs = nextTick(m_clock.sinceBootMs()) + int64_t(seconds) * 1000;
    else
        m_remaining = seconds;
}

void Countdown::recalculateCountdown()
{
    takeTargetAhead();
    showRemaining(remainingSeconds());
}

void Countdown::showRemaining(uint32_t seconds)
{
    const RemainingTime t = splitSeconds(seconds);
    for (auto [edit, spin, value] : {std::tuple {m_controls.hoursEdit, m_controls.hoursSpin, t.hours},
                                     std::tuple {m_controls.minutesEdit, m_controls.minutesSpin, t.minutes},
                                     std::tuple {m_controls.secondsEdit, m_controls.secondsSpin, t.seconds}}) {
        edit->setText(QString::number(value));
        spin->setPosition(value);
    }
    m_controls.startStopButton->setEnabled(seconds != 0);
}

// What a tick of a running countdown shows: the title and the tray tooltip, and in the window the edits and
// the countdown panel, which wait while the window is away.
void Countdown::showRunning(uint32_t seconds)
{
    const QString text = remainingText(splitSeconds(seconds));
    if (m_app.windowShown()) {
        showRemaining(seconds);
        m_controls.statusBar->setPanelText(StatusPanel::Countdown, QStringLiteral("Do konca pozostalo: ") + text);
    }
    setRemainingTexts(text);
}

void Countdown::setPickersToNow()
{
    m_controls.targetDatePicker->setDatePart(m_clock.today());
    m_controls.targetDatePicker->setTimePart(m_clock.timeOfDay());
    m_controls.targetTimePicker->setTimePart(m_clock.timeOfDay());
}

void Countdown::onHoursStepped() { onSpinStepped(&RemainingTime::hours, m_controls.hoursSpin); }

void Countdown::onMinutesStepped() { onSpinStepped(&RemainingTime::minutes, m_controls.minutesSpin); }

void Countdown::onSecondsStepped() { onSpinStepped(&RemainingTime::seconds, m_controls.secondsSpin); }

// A step sets that spin's part of the remaining time; the other parts stay.
void Countdown::onSpinStepped(int32_t RemainingTime::* field, UpDown* spin)
{
    RemainingTime t = remaining();
    t.*field = spin->position();
    setDuration(totalSeconds(t));
}

void Countdown::onTargetChanged()
{
    const std::optional<int64_t> deadline = m_deadlineMs;
    recalculateCountdown();
    tellIfEndMoved(deadline);
}

void Countdown::setDuration(uint32_t seconds)
{
    const std::optional<int64_t> deadline = m_deadlineMs;
    setPickersToNow();
    setRemaining(seconds);
    recalculateCountdown();
    tellIfEndMoved(deadline);
}

void Countdown::tellIfEndMoved(std::optional<int64_t> deadlineBefore)
{
    if (running() && m_deadlineMs != deadlineBefore)
        emit endMoved();
}

// As the user picks them: the date in its picker, the time of day in the other; the program's own change runs
// no handler, so the countdown follows here.
void Countdown::setTarget(DateTimeValue target)
{
    m_controls.targetDatePicker->setDatePart(target);
    m_controls.targetTimePicker->setTimePart(target);
    onTargetChanged();
}

void Countdown::postpone(uint32_t seconds)
{
    if (!running())
        return;
    const int64_t ms = int64_t(seconds) * 1000;
    if (takeTargetAhead()) {
        setTarget(DateTimeUtil::fromEpochMs(DateTimeUtil::toEpochMs(m_controls.targetDatePicker->value()) + ms));
        return;
    }
    const std::optional<int64_t> deadline = m_deadlineMs;
    m_deadlineMs = *m_deadlineMs + ms;
    recalculateCountdown();
    tellIfEndMoved(deadline);
}

// Told once for each end: an end moved further away is told again when it comes near.
void Countdown::tellIfNearingEnd(uint32_t secondsLeft)
{
    if (running() && m_deadlineNeared != m_deadlineMs && secondsLeft <= NearingEndSeconds) {
        m_deadlineNeared = m_deadlineMs;
        emit nearingEnd();
    }
}

void Countdown::setRemainingTexts(const QString& text)
{
    m_app.setTitle(text);
    m_controls.trayIcon->setHint(text);
}

void Countdown::showIdleForm()
{
    m_controls.startStopButton->setText(StartCaption);
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, QString());
    setRemainingTexts(IdleTitle);
}

void Countdown::start()
{
    if (running())
        return;
    keepTicking(); // a start while the window is away (made by the program) brings the tick back
    // The first tick shows the values as they stand, a target ahead the seconds left to it.
    m_deadlineMs = nextTick(m_clock.sinceBootMs()) + int64_t(m_remaining) * 1000;
    takeTargetAhead();
    m_controls.startStopButton->setText(StopCaption);
    const DateTimeValue end = *endsAt();
    m_suspendInhibitor.hold(
        QStringLiteral("Odliczanie do %1 %2").arg(DateTimeUtil::dateToStr(end), DateTimeUtil::timeToStr(end)));
    emit started();
    tellIfNearingEnd(remainingSeconds());
}

void Countdown::stop()
{
    if (!running())
        return;
    leaveRunning(remainingSeconds());
    showIdleForm();
    emit stopped();
}

// No longer running: the values held from here on are `remaining`. A window away missed the last ticks, and
// shows them at once.
void Countdown::leaveRunning(uint32_t remaining)
{
    m_remaining = remaining;
    m_deadlineMs.reset();
    m_suspendInhibitor.release();
    tickWhileNeeded();
    if (!m_app.windowShown())
        showRemaining(remaining);
}

void Countdown::toggleCountdown()
{
    if (running())
        stop();
    else
        start();
}

void Countdown::reset()
{
    if (running())
        m_controls.startStopButton->performClick();
    setPickersToNow();
    setRemaining(0);
    recalculateCountdown();
}

void Countdown::showClockPanels()
{
    const DateTimeValue now = m_clock.now();
    m_controls.statusBar->setPanelText(StatusPanel::Time, DateTimeUtil::timeToStr(now));
    m_controls.statusBar->setPanelText(StatusPanel::Date, DateTimeUtil::dateToStr(now));
}

// Back on the screen, before the first frame: the clock, and the count of the last tick on the grid, also
// when ticks were held up meanwhile (a suspend, a frozen program).
void Countdown::onWindowPlaceChanged()
{
    tickWhileNeeded();
    if (!m_app.windowShown())
        return;
    showClockPanels();
    if (!running())
        return;
    takeTargetAhead();
    showRunning(secondsUntil(*m_deadlineMs, gridTickAtOrBefore(m_lastTickMs, m_clock.sinceBootMs())));
}

// The tick runs while it has something to show: the window on the screen, or a running countdown.
void Countdown::tickWhileNeeded()
{
    if (m_app.windowShown() || running())
        keepTicking();
    else
        m_tickTimer->stop();
}

void Countdown::keepTicking()
{
    if (m_tickTimer->isActive())
        return;
    m_tickTimer->start();
    m_lastTickMs = m_clock.sinceBootMs(); // the one-second grid starts again here
}

void Countdown::onTick()
{
    m_lastTickMs = m_clock.sinceBootMs();
    if (m_app.windowShown())
        showClockPanels();
    if (!running())
        return;
    takeTargetAhead();
    const uint32_t left = secondsUntil(*m_deadlineMs, m_lastTickMs);
    m_deadlineShown = m_deadlineMs;
    showRunning(left);
    if (left != 0) {
        tellIfNearingEnd(left);
        return;
    }
    const qint64 lateMs = std::max<qint64>(m_lastTickMs - *m_deadlineMs, 0);
    leaveRunning(0);
    emit ended(lateMs);
}
