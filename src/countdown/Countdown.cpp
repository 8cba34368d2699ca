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
const QString StartCaption = QStringLiteral("Rozpocznij odliczanie");
const QString StopCaption = QStringLiteral("Przerwij odliczanie");
const QString IdleTitle = QStringLiteral("Odliczak");
constexpr int TickMs = 1000;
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
    app.bindClick(controls.resetButton, [this] { onResetClicked(); });
    app.bind(m_tickTimer, &QTimer::timeout, this, &Countdown::onTick);

    // A precise timer stays on its one-second grid; the tick is never re-timed.
    m_tickTimer->setTimerType(Qt::PreciseTimer);
    m_tickTimer->setInterval(TickMs);
    tickWhileNeeded();
}

void Countdown::initCountdownState()
{
    m_running = false;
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

// The target is the date picker's day at the time picker's time; none unless it lies ahead.
std::optional<uint32_t> Countdown::secondsToTarget()
{
    m_controls.targetDatePicker->setTimePart(m_controls.targetTimePicker->value());
    const DateTimeValue target = m_controls.targetDatePicker->value();
    return secondsToGo(target, m_clock.now());
}

uint32_t Countdown::secondsToDeadline() const { return secondsUntil(m_deadlineMs, m_clock.sinceBootMs()); }

// A value set by the user or by a target: a running countdown's deadline moves with it.
void Countdown::setRemaining(uint32_t seconds)
{
    if (m_running)
        m_deadlineMs += (int64_t(seconds) - int64_t(m_remaining)) * 1000;
    m_remaining = seconds;
}

void Countdown::recalculateCountdown()
{
    if (const auto seconds = secondsToTarget())
        setRemaining(*seconds);
    showRemaining(m_remaining);
}

void Countdown::showRemaining(uint32_t seconds)
{
    m_countNotShown.reset();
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
    if (m_windowShown)
        showCountInWindow(seconds, text);
    else
        m_countNotShown = seconds;
    setRemainingTexts(text);
}

// The window's part of a tick's count: the edits, and while the countdown runs the countdown panel (a stop or
// the end puts its own text there).
void Countdown::showCountInWindow(uint32_t seconds, const QString& text)
{
    showRemaining(seconds);
    if (m_running)
        m_controls.statusBar->setPanelText(StatusPanel::Countdown, QStringLiteral("Do konca pozostalo: ") + text);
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

// A step drops the target and sets that spin's part of the remaining time; the other parts stay.
void Countdown::onSpinStepped(int32_t RemainingTime::*field, UpDown* spin)
{
    setPickersToNow();
    RemainingTime t = remaining();
    t.*field = spin->position();
    setRemaining(totalSeconds(t));
    recalculateCountdown();
}

void Countdown::onTargetChanged() { recalculateCountdown(); }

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

void Countdown::markEnded()
{
    m_running = false;
    m_suspendInhibitor.release();
    tickWhileNeeded();
}

void Countdown::toggleCountdown()
{
    if (m_running) {
        markEnded();
        showIdleForm();
        return;
    }
    m_running = true;
    tickWhileNeeded(); // a start while the window is away (made by the program) brings the tick back
    // The first tick shows the values as they stand: the deadline lies that much beyond the next tick.
    const int64_t now = m_clock.sinceBootMs();
    const int64_t nextTick = m_lastTickMs + (std::max<int64_t>(now - m_lastTickMs, 0) / TickMs + 1) * TickMs;
    m_deadlineMs = nextTick + int64_t(m_remaining) * 1000;
    m_controls.startStopButton->setText(StopCaption);
    const DateTimeValue end = m_clock.now() + double(m_deadlineMs - now) / DateTimeUtil::MsPerDay;
    m_suspendInhibitor.hold(
        QStringLiteral("Odliczanie do %1 %2").arg(DateTimeUtil::dateToStr(end), DateTimeUtil::timeToStr(end)));
}

void Countdown::onResetClicked()
{
    if (m_running)
        m_controls.startStopButton->performClick();
    setPickersToNow();
    m_remaining = 0;
    recalculateCountdown();
}

void Countdown::showClockPanels()
{
    const DateTimeValue now = m_clock.now();
    m_controls.statusBar->setPanelText(StatusPanel::Time, DateTimeUtil::timeToStr(now));
    m_controls.statusBar->setPanelText(StatusPanel::Date, DateTimeUtil::dateToStr(now));
}

void Countdown::setWindowShown(bool shown)
{
    if (shown == m_windowShown)
        return;
    m_windowShown = shown;
    tickWhileNeeded();
    if (!shown)
        return;
    // Before the first frame: the clock, and the count of the last tick, or when ticks were held up meanwhile
    // (a suspend, a frozen program) the count as it stands now.
    showClockPanels();
    const int64_t now = m_clock.sinceBootMs();
    if (m_running && now - m_lastTickMs >= TickMs)
        showRunning(secondsUntilRoundedUp(m_deadlineMs, now));
    else if (m_countNotShown)
        showCountInWindow(*m_countNotShown, remainingText(splitSeconds(*m_countNotShown)));
}

// The tick runs while it has something to show: the window on the screen, or a running countdown.
void Countdown::tickWhileNeeded()
{
    const bool needed = m_windowShown || m_running;
    if (needed == m_tickTimer->isActive())
        return;
    if (!needed) {
        m_tickTimer->stop();
        return;
    }
    m_tickTimer->start();
    m_lastTickMs = m_clock.sinceBootMs(); // the one-second grid starts again here
}

void Countdown::onTick()
{
    m_lastTickMs = m_clock.sinceBootMs();
    if (m_windowShown)
        showClockPanels();
    if (!m_running)
        return;
    // A target ahead gives the remaining time; otherwise the deadline does, also after a sleep.
    if (const auto seconds = secondsToTarget())
        setRemaining(*seconds);
    else
        m_remaining = secondsToDeadline();
    showRunning(m_remaining);
    if (m_remaining != 0)
        --m_remaining;
    else if (m_onReachedZero)
        m_onReachedZero();
}
