/*
 * Keeps the tray icon's settings apart from Qt's icon object. Each setter stores its value first
 * and forwards it only if m_icon exists, so setters work before and after
 * placeInNotificationArea().
 */
#include "ui/TrayIcon.h"

#include <QMenu>

QString trayHint(const QString& text)
{
    if (text.size() <= TrayHintLimit)
        return text;
    // If character 126 opens a surrogate pair, the cut moves from 127 to 126 and drops the pair
    // whole.
    const int cut = text.at(TrayHintLimit - 1).isHighSurrogate() ? TrayHintLimit - 1 : TrayHintLimit;
    return text.left(cut);
}

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) { }

void TrayIcon::placeInNotificationArea()
{
    if (m_icon)
        return;
    m_icon = new QSystemTrayIcon(m_picture, this);
    m_icon->setToolTip(m_hint);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::iconActivated);
    m_icon->setVisible(m_visible);
}

void TrayIcon::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        emit clicked();
}

void TrayIcon::setHint(const QString& text)
{
    const QString hint = trayHint(text);
    // Compared after trimming, so texts that differ only past the limit cause no update.
    if (hint == m_hint)
        return;
    m_hint = hint;
    if (m_icon)
        m_icon->setToolTip(hint);
}

void TrayIcon::setIcon(const QIcon& icon)
{
    m_picture = icon;
    if (m_icon)
        m_icon->setIcon(icon);
}

void TrayIcon::setMenu(QMenu* menu)
{
    m_menu = menu;
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void TrayIcon::setVisible(bool visible)
{
    m_visible = visible;
    if (m_icon)
        m_icon->setVisible(visible);
}
