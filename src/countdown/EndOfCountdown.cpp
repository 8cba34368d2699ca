#include "countdown/EndOfCountdown.h"

#include "countdown/Countdown.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "settings/TimerSettings.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QCheckBox>
#include <QWidget>

namespace {
constexpr int FlashToggles = 10;
constexpr int FlashPauseMs = 500;

void runIfChosen(const EndOfCountdown::Action& action)
{
    if (action.chosen && action.chosen())
        action.run();
}
} // namespace

EndOfCountdown::EndOfCountdown(const Controls& controls, Application& app, IClock& clock, IDesktop& desktop,
                               Countdown& countdown, QWidget* window)
    : QObject(window),
      m_controls(controls),
      m_app(app),
      m_clock(clock),
      m_desktop(desktop),
      m_countdown(countdown),
      m_window(window)
{
}

void EndOfCountdown::finishCountdown()
{
    m_countdown.markEnded();
    m_app.restore();
    m_app.bringToFront();
    m_controls.hideAction->setChecked(false); // the mark only: hiding is not toggled
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, QStringLiteral("Zakończono odliczanie"));
    m_countdown.setRemainingTexts(QStringLiteral("Koniec Odliczania"));
    // Each is asked when its turn comes: a choice made during an earlier step counts.
    runIfChosen(m_actions.alertSound);
    runIfChosen(m_actions.soundFile);
    runIfChosen(m_actions.picture);
    runIfChosen(m_actions.textMessage);
    runIfChosen(m_actions.program);
    flashTaskbarEntry();
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, QString());
    runIfChosen(m_actions.powerAction);
    // The close takes effect once the running handler has returned: the idle texts below still come.
    if (m_controls.quitAtEndCheck->isChecked())
        m_window->close();
    m_countdown.showStartCaption();
    m_countdown.setRemainingTexts(QStringLiteral("Odliczak"));
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, QString());
}

// Ten toggles of the window's attention mark half a second apart; the user and the tick get their turn
// after each one.
void EndOfCountdown::flashTaskbarEntry()
{
    bool on = false;
    for (int i = 0; i < FlashToggles; ++i) {
        on = !on;
        m_desktop.setAttention(m_window, on);
        m_app.processMessages();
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
