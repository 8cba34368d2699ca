#include "countdown/EndOfCountdown.h"

#include "countdown/Countdown.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Notifications.h"
#include "settings/TimerSettings.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QWidget>

namespace {
const QString EndTitle = QStringLiteral("Koniec Odliczania");
const QString EndStatus = QStringLiteral("Zakończono odliczanie");
constexpr int FlashToggles = 10;
constexpr int FlashPauseMs = 500;

void runIfChosen(const EndOfCountdown::Action& action)
{
    if (action.chosen && action.chosen())
        action.run();
}
} // namespace

EndOfCountdown::EndOfCountdown(const Controls& controls, Application& app, IClock& clock, IDesktop& desktop,
                               INotifications& notifications, Countdown& countdown, QWidget* window)
    : QObject(window),
      m_controls(controls),
      m_app(app),
      m_clock(clock),
      m_desktop(desktop),
      m_notifications(notifications),
      m_countdown(countdown),
      m_window(window)
{
}

void EndOfCountdown::finishCountdown()
{
    m_countdown.markEnded();
    bringWindowBack();
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, EndStatus);
    m_countdown.setRemainingTexts(EndTitle);
    // Where the window cannot come forward by itself (Wayland, another workspace), the desktop still tells.
    m_notifications.notify(EndTitle, EndStatus, [self = QPointer(this)] {
        if (self)
            self->m_app.guard([&] { self->bringWindowBack(); });
    });
    // Each is asked when its turn comes: a choice made during an earlier step counts.
    runIfChosen(m_actions.alertSound);
    runIfChosen(m_actions.soundFile);
    runIfChosen(m_actions.picture);
    runIfChosen(m_actions.textMessage);
    runIfChosen(m_actions.program);
    flashTaskbarEntry();
    // A countdown started during the flashing keeps its texts.
    if (!m_countdown.running())
        m_controls.statusBar->setPanelText(StatusPanel::Countdown, QString());
    runIfChosen(m_actions.powerAction);
    // The close takes effect once the running handler has returned: the idle form below still comes.
    if (m_controls.quitAtEndCheck->isChecked())
        m_window->close();
    if (!m_countdown.running())
        m_countdown.showIdleForm();
}

void EndOfCountdown::bringWindowBack()
{
    m_app.restore();
    m_app.bringToFront();
    m_controls.hideAction->setChecked(false); // the mark only: hiding is not toggled
}

// Ten toggles of the window's attention mark half a second apart; the user and the tick get their turn
// after each one.
void EndOfCountdown::flashTaskbarEntry()
{
    bool on = false;
    for (int i = 0; i < FlashToggles; ++i) {
        on = !on;
        m_desktop.setAttention(m_window, on);
        m_app.handlePendingEvents();
        m_clock.sleep(FlashPauseMs);
    }
    m_desktop.setAttention(m_window, false);
}

void EndOfCountdown::restoreChoices(const NotificationChoices& choices)
{
    m_controls.quitAtEndCheck->setChecked(choices.quitAtEnd);
}

void EndOfCountdown::collectChoices(NotificationChoices& choices) const
{
    choices.quitAtEnd = m_controls.quitAtEndCheck->isChecked();
}
