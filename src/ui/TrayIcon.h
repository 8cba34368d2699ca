#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

class QMenu;

// Longest tooltip the notification area takes, in characters.
constexpr int TrayHintLimit = 127;
// The tooltip as it will be shown: cut to TrayHintLimit characters (never inside a surrogate pair).
QString trayHint(const QString& text);

// Notification-area icon. A left click emits clicked(); a right click opens the attached menu (the
// system tray does that); a double click and a middle click raise nothing.
//
// Qt's icon is made only when it is placed in the notification area, once the desktop shows one: Qt decides
// where its tray icons go when the first is made. Until then the tooltip, picture, menu and visibility are
// kept here, and the icon takes them when it is made.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);

    void setHint(const QString& text);
    QString hint() const { return m_hint; }
    void setIcon(const QIcon& icon);
    void setMenu(QMenu* menu);
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    // Makes Qt's icon, with what was set so far; later calls change nothing.
    void placeInNotificationArea();
    // Null until the icon is placed in the notification area.
    QSystemTrayIcon* systemTrayIcon() const { return m_icon; }

signals:
    void clicked();

private:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

    QString m_hint;
    QIcon m_picture;
    QPointer<QMenu> m_menu;
    bool m_visible = false;
    QSystemTrayIcon* m_icon = nullptr;
};
