// A stand-in for the desktop portal's inhibitor and the notification server on a private session bus. It
// keeps every call it receives as a line and hands the lines out through its own method Calls():
//   "Inhibit <flags> <reason>", "Close <request handle>",
//   "Notify <app>|<icon>|<summary>|<body>|<actions>|urgency=<byte>|desktop-entry=<id>|<timeout>".
// Activate(id, token) does what a user picking a notification does: the server sends an activation token,
// then the default action. --no-portal and --no-notifications leave that service out. It prints "ready" once
// it owns its names.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

namespace {
QStringList g_calls;
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString NotificationsInterface = QStringLiteral("org.freedesktop.Notifications");

// "urgency=2" for the byte the server expects; anything else shows its type.
QString urgency(const QVariant& hint)
{
    const QString value = hint.metaType() == QMetaType::fromType<uchar>() ? QString::number(hint.toInt())
                                                                          : QString::fromLatin1(hint.typeName());
    return "urgency=" + value;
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
        QDBusConnection::sessionBus().unregisterObject(m_path);
        deleteLater();
    }

private:
    QString m_path;
};

class FakeInhibitPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public slots:
    QDBusObjectPath Inhibit(const QString&, uint flags, const QVariantMap& options)
    {
        g_calls.append(
            QStringLiteral("Inhibit %1 %2").arg(flags).arg(options.value(QStringLiteral("reason")).toString()));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1").arg(++m_requests);
        QDBusConnection::sessionBus().registerObject(path, new FakeRequest(path, this),
                                                     QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    int m_requests = 0;
};

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        g_calls.append(QStringList {QStringLiteral("Notify ") + app, icon, summary, body, actions.join(','),
                                    urgency(hints.value(QStringLiteral("urgency"))),
                                    "desktop-entry=" + hints.value(QStringLiteral("desktop-entry")).toString(),
                                    QString::number(timeout)}
                           .join('|'));
        return ++m_notifications;
    }

private:
    uint m_notifications = 0;
};

class FakeControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.odliczak.FakeDesktopSession")
public slots:
    QStringList Calls() { return g_calls; }
    void Activate(uint id, const QString& token)
    {
        emitSignal(QStringLiteral("ActivationToken"), {id, token});
        emitSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
        emitSignal(QStringLiteral("NotificationClosed"), {id, uint(2)});
    }

private:
    static void emitSignal(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(NotificationsPath, NotificationsInterface, name);
        signal.setArguments(arguments);
        QDBusConnection::sessionBus().send(signal);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto exported = QDBusConnection::ExportAllSlots;
    FakeControl control;
    FakeInhibitPortal portal;
    FakeNotificationServer notifications;
    bool ok = bus.registerObject(QStringLiteral("/"), &control, exported)
              && bus.registerService(QStringLiteral("org.odliczak.FakeDesktopSession"));
    if (!app.arguments().contains(QStringLiteral("--no-portal")))
        ok = ok && bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, exported)
             && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    if (!app.arguments().contains(QStringLiteral("--no-notifications")))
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
