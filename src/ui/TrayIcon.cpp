#include "ui/TrayIcon.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

QString trayHint(const QString& text)
{
    if (text.size() <= TrayHintLimit)
        return text;
    const int cut = text.at(TrayHintLimit - 1).isHighSurrogate() ? TrayHintLimit - 1 : TrayHintLimit;
    return text.left(cut);
}

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), m_icon(new QSystemTrayIcon(this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::iconActivated);
}

void TrayIcon::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        emit clicked();
}

void TrayIcon::setHint(const QString& text) { m_icon->setToolTip(trayHint(text)); }

QString TrayIcon::hint() const { return m_icon->toolTip(); }

void TrayIcon::setIcon(const QIcon& icon) { m_icon->setIcon(icon); }

void TrayIcon::setMenu(QMenu* menu) { m_icon->setContextMenu(menu); }

void TrayIcon::setVisible(bool visible) { m_icon->setVisible(visible); }

bool TrayIcon::isVisible() const { return m_icon->isVisible(); }
