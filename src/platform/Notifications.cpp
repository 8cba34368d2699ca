#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");
constexpr uchar CriticalUrgency = 2;
constexpr int ReplyTimeoutMs = 2000;

} // namespace

FreedesktopNotifications::~FreedesktopNotifications()
{
    for (QDBusPendingCall& call : m_sending)
        call.waitForFinished();
}

void FreedesktopNotifications::listen()
{
    if (m_listening)
        return;
    m_listening = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(Service, Path, Interface, QStringLiteral("ActivationToken"), this,
                SLOT(onActivationToken(uint, QString)));
    bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifications::notify(const QString& summary, const QString& body, std::function<void()> onActivated)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (onActivated)
        listen();
    QVariantMap hints {{QStringLiteral("urgency"), QVariant::fromValue(CriticalUrgency)}};
    // The desktop finds the program's name and icon through its desktop entry.
    if (const QString entry = QGuiApplication::desktopFileName(); !entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    const QStringList actions = onActivated ? QStringList {DefaultAction, QStringLiteral("Pokaż")} : QStringList {};
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    message << QStringLiteral("Odliczak") << uint(0) << QStringLiteral("odliczak") << summary << body << actions
            << hints << int(-1);

    m_sending.removeIf([](const QDBusPendingCall& call) { return call.isFinished(); });
    const QDBusPendingCall call = bus.asyncCall(message, ReplyTimeoutMs);
    m_sending.append(call);
    if (!onActivated)
        return;
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onActivated = std::move(onActivated)](QDBusPendingCallWatcher* done) {
                const QDBusPendingReply<uint> reply = *done;
                if (reply.isValid())
                    m_onActivated[reply.value()] = onActivated;
                done->deleteLater();
            });
}

// Sent before the action: on Wayland only a window activated with this token may come to the front, and Qt
// takes it from the environment at the next activation.
void FreedesktopNotifications::onActivationToken(uint id, const QString& token)
{
    if (m_onActivated.contains(id))
        m_activationTokens[id] = token;
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString& action)
{
    const auto found = m_onActivated.find(id);
    if (action != DefaultAction || found == m_onActivated.end())
        return;
    if (const auto token = m_activationTokens.find(id); token != m_activationTokens.end())
        qputenv("XDG_ACTIVATION_TOKEN", token->second.toUtf8());
    const std::function<void()> onActivated = found->second; // the handler may let the closing notice in
    onActivated();
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint)
{
    m_onActivated.erase(id);
    m_activationTokens.erase(id);
}
