// A stand-in for the desktop portal's inhibitor and the notification server on a private session bus. It
// keeps every call it receives as a line and hands the lines out through its own method Calls():
//   "Inhibit <flags> <reason>", "Close <request handle>",
//   "Notify <app>|<icon>|<summary>|<body>|<actions>|urgency=<byte>|desktop-entry=<id>|<timeout>|replaces=<id>",
//   "CloseNotification <id>".
// A request's handle follows the portal's rule when the caller names a handle_token:
// /org/freedesktop/portal/desktop/request/<caller's unique name, ':' left out, '.' as '_'>/<token>.
// Activate(id, token) does what a user picking a notification does: the server sends an activation token,
// then the default action. Pick(id, action) does what a user picking one of its buttons does. Flood(id, count)
// sends the default action of `id` that many times.
// Options: --no-portal and --no-notifications leave that service out; --portal-refuses hands out the request
// and then ends it with Response 2, as the portal's gtk back end does, and --portal-refuses-first sends that
// Response before the handle; --server=<name>:<version> is what GetServerInformation names (by default
// "fake-notifications" 1.0). It prints "ready" once it owns its names.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <set>

namespace {
QStringList g_calls;
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString NotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
enum class PortalRefusal { None, AfterHandle, BeforeHandle };

// "urgency=2" for the byte the server expects; anything else shows its type.
QString urgency(const QVariant& hint)
{
    const QString value = hint.metaType() == QMetaType::fromType<uchar>() ? QString::number(hint.toInt())
                                                                          : QString::fromLatin1(hint.typeName());
    return "urgency=" + value;
}

void emitNotificationSignal(const QString& name, const QVariantList& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(NotificationsPath, NotificationsInterface, name);
    signal.setArguments(arguments);
    QDBusConnection::sessionBus().send(signal);
}
} // namespace

class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    explicit FakeRequest(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) { }
public slots:
    void Close()
    {
        g_calls.append("Close " + m_path);
        end();
    }

public:
    // As the portal's back end refusing the request: Response 2 to the caller, and the request is gone.
    void refuse(const QString& caller)
    {
        QDBusMessage response = QDBusMessage::createTargetedSignal(
            caller, m_path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << uint(2) << QVariantMap();
        QDBusConnection::sessionBus().send(response);
        end();
    }

private:
    void end()
    {
        QDBusConnection::sessionBus().unregisterObject(m_path);
        deleteLater();
    }

    QString m_path;
};

class FakeInhibitPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    explicit FakeInhibitPortal(PortalRefusal refusal) : m_refusal(refusal) { }
public slots:
    QDBusObjectPath Inhibit(const QString&, uint flags, const QVariantMap& options)
    {
        g_calls.append(
            QStringLiteral("Inhibit %1 %2").arg(flags).arg(options.value(QStringLiteral("reason")).toString()));
        const QString caller = message().service();
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        QString sender = caller.mid(1);
        sender.replace(u'.', u'_');
        const QString path = token.isEmpty()
                                 ? QStringLiteral("/org/freedesktop/portal/desktop/request/%1").arg(++m_requests)
                                 : QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        auto* request = new FakeRequest(path, this);
        QDBusConnection::sessionBus().registerObject(path, request, QDBusConnection::ExportAllSlots);
        if (m_refusal == PortalRefusal::BeforeHandle) {
            request->refuse(caller);
        } else if (m_refusal == PortalRefusal::AfterHandle) {
            setDelayedReply(true);
            QDBusConnection::sessionBus().send(message().createReply(QVariant::fromValue(QDBusObjectPath(path))));
            request->refuse(caller);
        }
        return QDBusObjectPath(path);
    }

private:
    PortalRefusal m_refusal;
    int m_requests = 0;
};

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    FakeNotificationServer(QString name, QString version) : m_name(std::move(name)), m_version(std::move(version)) { }
public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        g_calls.append(QStringList {QStringLiteral("Notify ") + app, icon, summary, body, actions.join(','),
                                    urgency(hints.value(QStringLiteral("urgency"))),
                                    "desktop-entry=" + hints.value(QStringLiteral("desktop-entry")).toString(),
                                    QString::number(timeout), "replaces=" + QString::number(replaces)}
                           .join('|'));
        // A notification still shown is replaced in its place, under its number.
        if (m_shown.contains(replaces))
            return replaces;
        m_shown.insert(++m_notifications);
        return m_notifications;
    }
    void CloseNotification(uint id)
    {
        g_calls.append(QStringLiteral("CloseNotification %1").arg(id));
        if (m_shown.erase(id) != 0)
            emitNotificationSignal(QStringLiteral("NotificationClosed"), {id, uint(3)});
    }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("Odliczak tests");
        version = m_version;
        specVersion = QStringLiteral("1.2");
        return m_name;
    }

private:
    QString m_name;
    QString m_version;
    uint m_notifications = 0;
    std::set<uint> m_shown;
};

class FakeControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.odliczak.FakeDesktopSession")
public slots:
    QStringList Calls() { return g_calls; }
    void Activate(uint id, const QString& token)
    {
        emitNotificationSignal(QStringLiteral("ActivationToken"), {id, token});
        emitNotificationSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
        emitNotificationSignal(QStringLiteral("NotificationClosed"), {id, uint(2)});
    }
    void Pick(uint id, const QString& action)
    {
        emitNotificationSignal(QStringLiteral("ActionInvoked"), {id, action});
        emitNotificationSignal(QStringLiteral("NotificationClosed"), {id, uint(2)});
    }
    void Flood(uint id, int count)
    {
        for (int i = 0; i < count; ++i)
            emitNotificationSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const PortalRefusal refusal = arguments.contains(QStringLiteral("--portal-refuses")) ? PortalRefusal::AfterHandle
                                  : arguments.contains(QStringLiteral("--portal-refuses-first"))
                                      ? PortalRefusal::BeforeHandle
                                      : PortalRefusal::None;
    QString serverName = QStringLiteral("fake-notifications");
    QString serverVersion = QStringLiteral("1.0");
    for (const QString& argument : arguments)
        if (argument.startsWith(QStringLiteral("--server="))) {
            serverName = argument.section(u'=', 1).section(u':', 0, 0);
            serverVersion = argument.section(u'=', 1).section(u':', 1);
        }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto exported = QDBusConnection::ExportAllSlots;
    FakeControl control;
    FakeInhibitPortal portal(refusal);
    FakeNotificationServer notifications(serverName, serverVersion);
    bool ok = bus.registerObject(QStringLiteral("/"), &control, exported)
              && bus.registerService(QStringLiteral("org.odliczak.FakeDesktopSession"));
    if (!arguments.contains(QStringLiteral("--no-portal")))
        ok = ok && bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, exported)
             && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    if (!arguments.contains(QStringLiteral("--no-notifications")))
        ok = ok && bus.registerObject(NotificationsPath, &notifications, exported)
             && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    if (!ok) {
        std::fprintf(stderr, "fake_desktop_session: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_desktop_session.moc"
