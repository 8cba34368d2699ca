#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class DesktopBus;
class QDBusMessage;

// Desktop notifications: the way to reach the user where the window cannot come forward by itself.
class INotifications {
public:
    // A button of the program's notification: its label, and what picking it does.
    struct Action {
        QString label;
        std::function<void()> run;
    };
    virtual ~INotifications() = default;
    // Shows an urgent notification of the program. With `onActivated` it is the program's notification, which
    // runs `onActivated` when the user picks it (its default action), or an action's `run` when the user picks
    // that button; only the first pick counts. There is one at a time: a new one takes the place of the one
    // before. Without, it is a notice that stays. Without a notification server nothing is shown and nothing
    // fails.
    virtual void notify(const QString& summary, const QString& body, std::function<void()> onActivated = {},
                        QList<Action> actions = {})
        = 0;
    // Takes the program's notification back from the desktop, if it is still there.
    virtual void withdraw() = 0;
};

// The notification server of the session bus (org.freedesktop.Notifications). Nothing is connected before
// the first notification.
class FreedesktopNotifications final : public QObject, public INotifications {
    Q_OBJECT
public:
    explicit FreedesktopNotifications(DesktopBus& sessionBus);
    // Withdraws the program's notification, whose action ends with the program, and lets what is on its way
    // reach the server.
    ~FreedesktopNotifications() override;

    void notify(const QString& summary, const QString& body, std::function<void()> onActivated = {},
                QList<Action> actions = {}) override;
    void withdraw() override;

private slots:
    void onActivationToken(uint id, const QString& token, const QDBusMessage& signal);
    void onActionInvoked(uint id, const QString& action, const QDBusMessage& signal);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& signal);

private:
    struct Notification {
        QString summary;
        QString body;
        std::function<void()> onActivated;
        QList<Action> actions;
        unsigned serial; // of the program's notifications; 0 for a notice
        QDeadlineTimer deadline;
    };
    void askServer();
    void send(Notification notification);
    void learnServer();
    void closeOnServer(uint id);
    bool fromServer(const QDBusMessage& signal) const;

    DesktopBus& m_bus;
    bool m_listening = false;
    enum class ServerKnown { NotAsked, Asking, Yes } m_serverKnown = ServerKnown::NotAsked;
    // Whether the server's actions can bring the window back (see askServer()).
    bool m_defaultAction = true;
    QString m_server; // the unique name of the server that answered
    std::vector<Notification> m_waitingForServer;

    // The program's notification: the last one asked for, the last withdrawn, and the one on the desktop.
    unsigned m_lastSerial = 0;
    unsigned m_withdrawnSerial = 0;
    uint m_shownId = 0;
    QHash<QString, std::function<void()>> m_actions; // of the notification shown, by their keys
    QString m_activationToken;
};
