#pragma once

#include <QDBusPendingCall>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

// Desktop notifications: the way to reach the user where the window cannot come forward by itself.
class INotifications {
public:
    virtual ~INotifications() = default;
    // Shows an urgent notification of the program. `onActivated` runs when the user picks it (its default
    // action). Without a notification server nothing is shown and nothing fails.
    virtual void notify(const QString& summary, const QString& body, std::function<void()> onActivated = {}) = 0;
};

// The notification server of the session bus (org.freedesktop.Notifications). Nothing is connected before
// the first notification.
class FreedesktopNotifications final : public QObject, public INotifications {
    Q_OBJECT
public:
    FreedesktopNotifications() = default;
    // A notification still on its way is given a moment to reach the server: the program may end right after.
    ~FreedesktopNotifications() override;

    void notify(const QString& summary, const QString& body, std::function<void()> onActivated = {}) override;

private slots:
    void onActivationToken(uint id, const QString& token);
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    void listen();

    bool m_listening = false;
    QList<QDBusPendingCall> m_sending;
    std::map<uint, std::function<void()>> m_onActivated;
    std::map<uint, QString> m_activationTokens;
};
