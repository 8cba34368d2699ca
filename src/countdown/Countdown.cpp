#include "countdown/Countdown.h"

#include "countdown/CountdownMath.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DateTimePicker.h"
#include "platform/GlyphButton.h"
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
} // namespace

Countdown::Countdown(const Controls& controls, Application& app, IClock& clock, QObject* parent)
    : QObject(parent), m_controls(controls), m_app(app), m_clock(clock), m_tickTimer(new QTimer(this))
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
    m_tickTimer->setInterval(1000);
    m_tickTimer->start();
}

void Countdown::initCountdownState()
{
    m_running = false;
    m_hours = 0;
    m_minutes = 0;
    m_seconds = 0;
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

void Countdown::recalculateCountdown()
{
    m_controls.targetDatePicker->setTimePart(m_controls.targetTimePicker->value());
    const DateTimeValue target = m_controls.targetDatePicker->value();
    if (const auto secs = secondsToGo(target, m_clock.now())) {
        const RemainingTime t = splitSeconds(*secs);
        m_hours = t.hours;
        m_minutes = t.minutes;
        m_seconds = t.seconds;
    }
    for (auto [edit, spin, value] : {std::tuple {m_controls.hoursEdit, m_controls.hoursSpin, m_hours},
                                     std::tuple {m_controls.minutesEdit, m_controls.minutesSpin, m_minutes},
                                     std::tuple {m_controls.secondsEdit, m_controls.secondsSpin, m_seconds}}) {
        edit->setText(QString::number(value));
        spin->setPosition(value);
    }
    m_controls.startStopButton->setEnabled(m_hours != 0 || m_minutes != 0 || m_seconds != 0);
}

void Countdown::setPickersToNow()
{
    m_controls.targetDatePicker->setDatePart(m_clock.today());
    m_controls.targetDatePicker->setTimePart(m_clock.timeOfDay());
    m_controls.targetTimePicker->setTimePart(m_clock.timeOfDay());
}

void Countdown::onHoursStepped()
{
    setPickersToNow();
    m_hours = m_controls.hoursSpin->position();
    recalculateCountdown();
}

void Countdown::onMinutesStepped()
{
    setPickersToNow();
    m_minutes = m_controls.minutesSpin->position();
    recalculateCountdown();
}

void Countdown::onSecondsStepped()
{
    setPickersToNow();
    m_seconds = m_controls.secondsSpin->position();
    recalculateCountdown();
}

void Countdown::onTargetChanged() { recalculateCountdown(); }

void Countdown::setRemainingTexts(const QString& text)
{
    m_app.setTitle(text);
    m_controls.trayIcon->setHint(text);
}

void Countdown::showStartCaption() { m_controls.startStopButton->setText(StartCaption); }

void Countdown::toggleCountdown()
{
    if (m_running) {
        m_running = false;
        showStartCaption();
        m_controls.statusBar->setPanelText(StatusPanel::Countdown, QString());
        setRemainingTexts(IdleTitle);
    } else {
        m_running = true;
        m_controls.startStopButton->setText(StopCaption);
    }
}

void Countdown::onResetClicked()
{
    if (m_running)
        m_controls.startStopButton->performClick();
    setPickersToNow();
    m_hours = 0;
    m_minutes = 0;
    m_seconds = 0;
    recalculateCountdown();
}

void Countdown::showClockPanels()
{
    const DateTimeValue now = m_clock.now();
    m_controls.statusBar->setPanelText(StatusPanel::Time, DateTimeUtil::timeToStr(now));
    m_controls.statusBar->setPanelText(StatusPanel::Date, DateTimeUtil::dateToStr(now));
}

void Countdown::onTick()
{
    showClockPanels();
    if (!m_running)
        return;
    recalculateCountdown();
    RemainingTime t {m_hours, m_minutes, m_seconds};
    const QString text = remainingText(t);
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, QStringLiteral("Do konca pozostalo: ") + text);
    setRemainingTexts(text);
    if (decrement(t)) {
        m_hours = t.hours;
        m_minutes = t.minutes;
        m_seconds = t.seconds;
    } else if (m_onReachedZero) {
        m_onReachedZero();
    }
}
