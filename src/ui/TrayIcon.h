#pragma once

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QIcon;
class QMenu;

// Longest tooltip the notification area takes, in characters.
constexpr int TrayHintLimit = 127;
// The tooltip as it will be shown: cut to TrayHintLimit characters (never inside a surrogate pair).
QString trayHint(const QString& text);

// Notification-area icon. A left click emits clicked(); a right click opens the attached menu (the
// system tray does that); a double click and a middle click raise nothing.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);

    void setHint(const QString& text);
    QString hint() const;
    void setIcon(const QIcon& icon);
    void setMenu(QMenu* menu);
    void setVisible(bool visible);
    bool isVisible() const;

    QSystemTrayIcon* systemTrayIcon() const { return m_icon; }

signals:
    void clicked();

private:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon* m_icon;
};
