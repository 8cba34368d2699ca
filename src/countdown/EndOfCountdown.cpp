#include "countdown/EndOfCountdown.h"

#include "countdown/Countdown.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Notifications.h"
#include "settings/TimerSettings.h"
#include "ui/StatusBar.h"

#include <QCheckBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
const QString EndTitle = QStringLiteral("Koniec Odliczania");
const QString EndStatus = QStringLiteral("Zakończono odliczanie");
constexpr int FlashToggles = 10;
constexpr int FlashPauseMs = 500;
// Later than this after its deadline, an end was slept through (or the program was frozen): whoever chose to
// switch the computer off then is likely just back at it.
constexpr qint64 SleptThroughMs = 60'000;

bool chosen(const EndOfCountdown::Action& action) { return action.chosen && action.chosen(); }
} // namespace

EndOfCountdown::EndOfCountdown(const Controls& controls, Application& app, IDesktop& desktop,
                               INotifications& notifications, Countdown& countdown, QWidget* window)
    : QObject(window),
      m_controls(controls),
      m_app(app),
      m_desktop(desktop),
      m_notifications(notifications),
      m_countdown(countdown),
      m_window(window),
      m_flashTimer(new QTimer(this))
{
    m_flashTimer->setTimerType(Qt::PreciseTimer);
    m_flashTimer->setInterval(FlashPauseMs);
    app.bind(m_flashTimer, &QTimer::timeout, this, &EndOfCountdown::onFlash);
}

void EndOfCountdown::finishCountdown(qint64 lateMs)
{
    stopFlashing(); // an end during the flashing of another: its steps after the flashing come once, after this one
    m_sleptThrough = lateMs > SleptThroughMs;
    bringWindowBack();
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, EndStatus);
    m_countdown.setRemainingTexts(EndTitle);
    m_undoneTold = m_sleptThrough && chosen(m_actions.powerAction);
    notifyEnd(m_undoneTold ? sleptThroughText() : EndStatus);
    // Each is asked when its turn comes: a choice made during an earlier step counts.
    runIfChosen(m_actions.alertSound);
    runIfChosen(m_actions.soundFile);
    runIfChosen(m_actions.picture);
    runIfChosen(m_actions.textMessage);
    runIfChosen(m_actions.program);
    m_togglesLeft = FlashToggles;
    toggleAttention();
    m_flashTimer->start();
}

bool EndOfCountdown::flashing() const { return m_flashTimer->isActive(); }

void EndOfCountdown::onFlash()
{
    if (m_togglesLeft > 0) {
        toggleAttention();
        return;
    }
    stopFlashing();
    afterFlashing();
}

void EndOfCountdown::finishFlashingNow()
{
    if (!flashing())
        return;
    stopFlashing();
    afterFlashing();
}

void EndOfCountdown::toggleAttention()
{
    m_attentionOn = !m_attentionOn;
    m_desktop.setAttention(m_window, m_attentionOn);
    --m_togglesLeft;
}

// The attention mark goes back to normal.
void EndOfCountdown::stopFlashing()
{
    if (!flashing())
        return;
    m_flashTimer->stop();
    m_attentionOn = false;
    m_desktop.setAttention(m_window, false);
}

void EndOfCountdown::afterFlashing()
{
    // A countdown started during the flashing keeps its texts.
    if (!m_countdown.running())
        m_controls.statusBar->setPanelText(StatusPanel::Countdown, QString());
    if (!m_sleptThrough)
        runIfChosen(m_actions.powerAction);
    else if (!m_undoneTold && chosen(m_actions.powerAction)) // chosen during the flashing
        notifyEnd(sleptThroughText());
    // The close takes effect once the running handler has returned: the idle form below still comes.
    runIfChosen({[this] { return m_controls.quitAtEndCheck->isChecked(); }, m_actions.closeProgram,
                 QStringLiteral("Nie udało się zapisać ustawień")});
    if (!m_countdown.running())
        m_countdown.showIdleForm();
}

void EndOfCountdown::runIfChosen(const Action& action)
{
    if (!chosen(action))
        return;
    try {
        action.run();
    } catch (const std::exception& e) {
        tellFailure(action.failure, QString::fromUtf8(e.what()));
    }
}

// Told where it stays for whoever comes back (the notification, standard error), and in a box for whoever is
// there, unless the program is on its way out.
void EndOfCountdown::tellFailure(const QString& failure, const QString& reason)
{
    qWarning("odliczak: at the end of the countdown: %s: %s", qUtf8Printable(failure), qUtf8Printable(reason));
    m_notifications.notify(failure, reason);
    if (!m_app.terminating())
        m_app.showExceptionWithoutWaiting(failure + QStringLiteral(": ") + reason);
}

// Where the window cannot come forward by itself (Wayland, another workspace), the desktop still tells.
void EndOfCountdown::notifyEnd(const QString& body)
{
    m_notifications.notify(EndTitle, body, [self = QPointer(this)] {
        if (self)
            self->m_app.guard([&] { self->bringWindowBack(); });
    });
}

QString EndOfCountdown::sleptThroughText() const
{
    return QStringLiteral("Czas minął, gdy komputer był uśpiony: ") + m_actions.powerActionUndone();
}

void EndOfCountdown::bringWindowBack()
{
    m_app.restore();
    m_app.bringToFront();
}

void EndOfCountdown::restoreChoices(const NotificationChoices& choices)
{
    m_controls.quitAtEndCheck->setChecked(choices.quitAtEnd);
}

void EndOfCountdown::collectChoices(NotificationChoices& choices) const
{
    choices.quitAtEnd = m_controls.quitAtEndCheck->isChecked();
}
