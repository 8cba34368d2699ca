#include "countdown/EndOfCountdown.h"

#include "countdown/Countdown.h"
#include "platform/Application.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QCheckBox>
#include <QWidget>

EndOfCountdown::EndOfCountdown(const Controls& controls, Application& app, Countdown& countdown, QWidget* window)
    : QObject(window), m_controls(controls), m_app(app), m_countdown(countdown), m_window(window)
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
    // The chosen notifications, the flashing of the taskbar entry and the power action come here.
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, QString());
    // The close takes effect once the running handler has returned: the idle texts below still come.
    if (m_controls.quitAtEndCheck->isChecked())
        m_window->close();
    m_countdown.showStartCaption();
    m_countdown.setRemainingTexts(QStringLiteral("Odliczak"));
    m_controls.statusBar->setPanelText(StatusPanel::Countdown, QString());
}
