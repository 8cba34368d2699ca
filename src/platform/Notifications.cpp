#include "platform/Notifications.h"

#include "bus/DesktopBus.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QGuiApplication>

#include <algorithm>

namespace {

const QString ServerName = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");
constexpr uchar CriticalUrgency = 2;
// For the server's answers, from the notification on: the server's information first, then the notification.
constexpr std::chrono::milliseconds ReplyLimit {2000};
constexpr int FirstGnomeShellWithActivationTokens = 46;

QDBusMessage serverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(ServerName, Path, Interface, method);
}

// GNOME's shell before 46 sends no activation token with an action, and without one the compositor keeps the
// program's window where it is. Given no default action, the shell brings the window forward itself when the
// notification is clicked, by the desktop entry the notification names.
bool actionCanBringWindowBack(const QString& serverName, const QString& version)
{
    return serverName != QStringLiteral("gnome-shell")
           || version.section(u'.', 0, 0).toInt() >= FirstGnomeShellWithActivationTokens;
}

std::chrono::milliseconds remaining(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime()));
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(DesktopBus& sessionBus) : m_bus(sessionBus) { }

FreedesktopNotifications::~FreedesktopNotifications()
{
    withdraw();
    m_bus.drain();
}

void FreedesktopNotifications::notify(const QString& summary, const QString& body, std::function<void()> onActivated,
                                      QList<Action> actions)
{
    const unsigned serial = onActivated ? ++m_lastSerial : 0;
    // A notice has no buttons: nothing would be there to answer them.
    if (serial == 0)
        actions.clear();
    Notification notification {
        summary, body, std::move(onActivated), std::move(actions), serial, QDeadlineTimer(ReplyLimit)};
    if (m_serverKnown == ServerKnown::Yes) {
        send(std::move(notification));
        return;
    }
    m_waitingForServer.push_back(std::move(notification));
    askServer();
}

// Asked once, at the first notification; a server that the question did not reach is asked again at the next.
void FreedesktopNotifications::askServer()
{
    if (m_serverKnown != ServerKnown::NotAsked)
        return;
    if (!std::exchange(m_listening, true)) {
        // Before anything is sent: the signals of the notifications. They are taken only from the server that
        // answered, by its unique name (learnServer()): with the well-known name as the sender, Qt would ask the
        // bus who owns it and wait for the answer.
        const auto listen = [this](const QString& name, const char* slot) {
            m_bus.subscribe({QString(), Path, Interface, name}, this, slot);
        };
        listen(QStringLiteral("ActivationToken"), SLOT(onActivationToken(uint, QString, QDBusMessage)));
        listen(QStringLiteral("ActionInvoked"), SLOT(onActionInvoked(uint, QString, QDBusMessage)));
        listen(QStringLiteral("NotificationClosed"), SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
    }
    m_serverKnown = ServerKnown::Asking;
    m_bus.call(serverCall(QStringLiteral("GetServerInformation")), ReplyLimit, this,
               [this](const QDBusMessage& answer) {
                   const QVariantList values = answer.arguments();
                   if (answer.type() == QDBusMessage::ReplyMessage && values.size() >= 3)
                       m_defaultAction = actionCanBringWindowBack(values[0].toString(), values[2].toString());
                   const bool reached = QDBusError(answer).type() != QDBusError::Disconnected;
                   m_serverKnown = reached ? ServerKnown::Yes : ServerKnown::NotAsked;
                   for (Notification& notification : std::exchange(m_waitingForServer, {}))
                       send(std::move(notification));
               });
}

void FreedesktopNotifications::send(Notification notification)
{
    const unsigned serial = notification.serial;
    if (serial != 0 && serial <= m_withdrawnSerial)
        return;
    QVariantMap hints {{QStringLiteral("urgency"), QVariant::fromValue(CriticalUrgency)}};
    // The desktop finds the program's name and icon through its desktop entry.
    if (const QString entry = QGuiApplication::desktopFileName(); !entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    // The server's list of actions, a key and a label each; the handlers by key.
    QStringList actions;
    QHash<QString, std::function<void()>> handlers;
    if (m_defaultAction && notification.onActivated) {
        actions << DefaultAction << QStringLiteral("Pokaż");
        handlers.insert(DefaultAction, std::move(notification.onActivated));
    }
    for (qsizetype i = 0; i < notification.actions.size(); ++i) {
        const QString key = QStringLiteral("action-%1").arg(i);
        actions << key << notification.actions[i].label;
        handlers.insert(key, std::move(notification.actions[i].run));
    }
    // The program's notification takes the place of the one on the desktop.
    const uint replaces = serial != 0 ? m_shownId : 0;
    QDBusMessage message = serverCall(QStringLiteral("Notify"));
    message << QStringLiteral("Odliczak") << replaces << QStringLiteral("odliczak") << notification.summary
            << notification.body << actions << hints << int(-1);
    m_bus.call(message, remaining(notification.deadline), this,
               [this, serial, handlers = std::move(handlers)](const QDBusMessage& answer) {
                   if (answer.type() != QDBusMessage::ReplyMessage) {
                       if (const QDBusError error(answer); error.type() != QDBusError::ServiceUnknown)
                           qWarning("odliczak: the notification did not reach the desktop: %s",
                                    qPrintable(error.message()));
                       return;
                   }
                   learnServer();
                   const uint id = answer.arguments().value(0).toUInt();
                   if (serial == 0)
                       return;
                   // Replaced or withdrawn before its number came: it goes, unless a later one took its place.
                   if (serial != m_lastSerial || serial <= m_withdrawnSerial) {
                       if (id != m_shownId)
                           closeOnServer(id);
                       return;
                   }
                   if (id != m_shownId)
                       m_activationToken.clear();
                   m_shownId = id;
                   m_actions = handlers;
               });
}

// The server that showed the notification, whose signals alone count: the bus is asked who owns its name.
void FreedesktopNotifications::learnServer()
{
    m_bus.call(DesktopBus::ownerQuestion(ServerName), ReplyLimit, this, [this](const QDBusMessage& answer) {
        if (const QString owner = DesktopBus::ownerIn(answer); !owner.isEmpty())
            m_server = owner;
    });
}

void FreedesktopNotifications::withdraw()
{
    m_withdrawnSerial = m_lastSerial;
    m_actions.clear();
    m_activationToken.clear();
    if (m_shownId != 0)
        closeOnServer(std::exchange(m_shownId, 0));
}

void FreedesktopNotifications::closeOnServer(uint id)
{
    QDBusMessage message = serverCall(QStringLiteral("CloseNotification"));
    message << id;
    m_bus.send(message, ReplyLimit);
}

bool FreedesktopNotifications::fromServer(const QDBusMessage& signal) const
{
    return !m_server.isEmpty() && signal.service() == m_server;
}

// Sent before the action: on Wayland only a window activated with this token may come to the front, and Qt
// takes it from the environment at the next activation.
void FreedesktopNotifications::onActivationToken(uint id, const QString& token, const QDBusMessage& signal)
{
    if (id != 0 && id == m_shownId && fromServer(signal))
        m_activationToken = token;
}

// Only the first pick counts: a server that sends an action again and again runs it once.
void FreedesktopNotifications::onActionInvoked(uint id, const QString& action, const QDBusMessage& signal)
{
    if (id == 0 || id != m_shownId || !m_actions.contains(action) || !fromServer(signal))
        return;
    if (!m_activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", m_activationToken.toUtf8());
    const std::function<void()> run = std::exchange(m_actions, {}).value(action);
    run();
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint, const QDBusMessage& signal)
{
    if (id == 0 || id != m_shownId || !fromServer(signal))
        return;
    m_shownId = 0;
    m_actions.clear();
    m_activationToken.clear();
}
