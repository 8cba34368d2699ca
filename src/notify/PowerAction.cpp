#include "notify/PowerAction.h"

#include "platform/UserName.h"

#include <QRadioButton>

PowerAction::PowerAction(const Controls& controls, QObject* parent) : QObject(parent), m_controls(controls) { }

void PowerAction::setLogOffCaption() { m_controls.logOffRadio->setText(QStringLiteral("Wyloguj: ") + loginName()); }
