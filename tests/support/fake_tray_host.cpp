// A stand-in for a desktop's notification area on a private session bus: the StatusNotifierWatcher
// (org.kde.StatusNotifierWatcher) with a host registered with it, as a panel's tray has. It keeps every call it
// receives as a line ("RegisterStatusNotifierItem <service>") and hands the lines out through its own method
// Calls(). Its own interface also has RegisterHost() and UnregisterHost(), as a panel's tray that comes and goes
// while the watcher stays; Item(), what the last item registered shows: "tooltip=<its tooltip's title>" and
// "menu=<label>:<toggle state>,..." of its menu's items with a label; Activate(), a left click on that item.
// Options: --no-host starts the watcher with no host. It prints "ready" once it owns its names.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

#include <cstdio>

namespace {

QStringList g_calls;
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString WatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
constexpr int CallTimeoutMs = 5000;

QDBusMessage callItem(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, CallTimeoutMs);
}

QVariant itemProperty(const QString& service, const QString& name)
{
    const QDBusMessage answer
        = callItem(service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                   QStringLiteral("Get"), {ItemInterface, name});
    return answer.arguments().value(0).value<QDBusVariant>().variant();
}

// The title of a tooltip (sa(iiay)ss): icon name, pictures, title, text.
QString tooltipTitle(const QDBusArgument& tooltip)
{
    QString iconName;
    QString title;
    tooltip.beginStructure();
    tooltip >> iconName;
    tooltip.beginArray();
    while (!tooltip.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        tooltip.beginStructure();
        tooltip >> width >> height >> pixels;
        tooltip.endStructure();
    }
    tooltip.endArray();
    tooltip >> title;
    return title;
}

// The labelled items of a menu layout (ia{sv}av), depth first, as "<label>:<toggle state>".
void collectLabels(const QDBusArgument& layout, QStringList& labels)
{
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    if (const QString label = properties.value(QStringLiteral("label")).toString(); !label.isEmpty())
        labels << label + u':' + QString::number(properties.value(QStringLiteral("toggle-state"), -1).toInt());
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    layout.endArray();
    layout.endStructure();
}

} // namespace

class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit FakeWatcher(bool hostRegistered) : m_hostRegistered(hostRegistered) { }
    bool isHostRegistered() const { return m_hostRegistered; }
    QStringList items() const { return m_items; }
    int protocolVersion() const { return 0; }
    void setHostRegistered(bool registered)
    {
        m_hostRegistered = registered;
        if (registered)
            emit StatusNotifierHostRegistered();
        else
            emit StatusNotifierHostUnregistered();
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        g_calls.append(QStringLiteral("RegisterStatusNotifierItem ") + service);
        m_items.append(service);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString& service)
    {
        g_calls.append(QStringLiteral("RegisterStatusNotifierHost ") + service);
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    bool m_hostRegistered;
    QStringList m_items;
};

class FakeControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.odliczak.FakeTrayHost")
public:
    explicit FakeControl(FakeWatcher& watcher) : m_watcher(watcher) { }
public slots:
    QStringList Calls() { return g_calls; }
    void RegisterHost() { m_watcher.setHostRegistered(true); }
    void UnregisterHost() { m_watcher.setHostRegistered(false); }
    QStringList Item()
    {
        const QString service = m_watcher.items().value(m_watcher.items().size() - 1);
        if (service.isEmpty())
            return {};
        const QString menu = itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        const QDBusMessage layout = callItem(service, menu, QStringLiteral("com.canonical.dbusmenu"),
                                             QStringLiteral("GetLayout"), {0, -1, QStringList()});
        QStringList labels;
        if (layout.type() == QDBusMessage::ReplyMessage)
            collectLabels(layout.arguments().value(1).value<QDBusArgument>(), labels);
        return {"tooltip=" + tooltipTitle(itemProperty(service, QStringLiteral("ToolTip")).value<QDBusArgument>()),
                "menu=" + labels.join(u',')};
    }
    void Activate()
    {
        const QString service = m_watcher.items().value(m_watcher.items().size() - 1);
        callItem(service, QStringLiteral("/StatusNotifierItem"), ItemInterface, QStringLiteral("Activate"), {0, 0});
    }

private:
    FakeWatcher& m_watcher;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    FakeWatcher watcher(!app.arguments().contains(QStringLiteral("--no-host")));
    FakeControl control(watcher);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool ok = bus.registerObject(QStringLiteral("/"), &control, QDBusConnection::ExportAllSlots)
                    && bus.registerService(QStringLiteral("org.odliczak.FakeTrayHost"))
                    && bus.registerObject(WatcherPath, &watcher,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                              | QDBusConnection::ExportAllProperties)
                    && bus.registerService(WatcherInterface);
    if (!ok) {
        std::fprintf(stderr, "fake_tray_host: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_tray_host.moc"
