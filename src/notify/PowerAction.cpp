#include "notify/PowerAction.h"

#include "platform/Application.h"
#include "platform/PowerService.h"
#include "platform/UserName.h"

#include <QCheckBox>
#include <QRadioButton>

PowerAction::PowerAction(const Controls& controls, Application& app, IPowerService& power, QObject* parent)
    : QObject(parent), m_controls(controls), m_power(power)
{
    app.bind(controls.powerActionCheck, &QCheckBox::toggled, this, &PowerAction::onPowerActionToggled);
}

void PowerAction::setLogOffCaption() { m_controls.logOffRadio->setText(QStringLiteral("Wyloguj: ") + loginName()); }

void PowerAction::onPowerActionToggled()
{
    const bool armed = m_controls.powerActionCheck->isChecked();
    for (QRadioButton* radio :
         {m_controls.shutdownRadio, m_controls.forcedShutdownRadio, m_controls.logOffRadio, m_controls.restartRadio})
        radio->setEnabled(armed);
}

void PowerAction::performPowerAction()
{
    if (!m_controls.powerActionCheck->isChecked())
        return;
    // Four tests of their own: exactly one radio button is checked, so one request is made.
    if (m_controls.shutdownRadio->isChecked())
        m_power.request(PowerRequest::PowerOff);
    if (m_controls.forcedShutdownRadio->isChecked())
        m_power.request(PowerRequest::ForcedPowerOff);
    if (m_controls.restartRadio->isChecked())
        m_power.request(PowerRequest::Reboot);
    if (m_controls.logOffRadio->isChecked())
        m_power.request(PowerRequest::LogOff);
}
