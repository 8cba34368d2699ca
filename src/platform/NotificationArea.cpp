#include "platform/NotificationArea.h"

#include "bus/DesktopBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");
// A watcher that does not answer in that time counts as none until it changes.
constexpr std::chrono::milliseconds ReplyLimit {5000};

} // namespace

NotificationArea::NotificationArea(DesktopBus& sessionBus) : m_bus(sessionBus) { }

void NotificationArea::follow(QObject* context, std::function<void()> placeIcon)
{
    m_context = context;
    m_placeIcon = std::move(placeIcon);
    // Before the first question, so that no change after its answer is missed: the bus tells who owns the
    // watcher's name, the watcher (checked by its unique name) tells of hosts that come and go.
    m_bus.subscribe({QString(), BusPath, BusService, QStringLiteral("NameOwnerChanged"), {WatcherService}}, this,
                    SLOT(onNameOwnerChanged(QString, QString, QString, QDBusMessage)));
    for (const QString& name :
         {QStringLiteral("StatusNotifierHostRegistered"), QStringLiteral("StatusNotifierHostUnregistered")})
        m_bus.subscribe({QString(), WatcherPath, WatcherService, name}, this, SLOT(onHostsChanged(QDBusMessage)));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The X11 plugin's own signal, which Qt's embedded tray icon follows too; no public class declares it.
        connect(QGuiApplication::platformNativeInterface(), SIGNAL(systemTrayWindowChanged(QScreen*)), this,
                SLOT(onX11TrayChanged()));
        m_x11Tray = hasX11Tray();
    }
    askWatcherOwner();
}

bool NotificationArea::isThere() const
{
    switch (m_placedIn) {
    case Area::StatusNotifierHost:
        return m_hostRegistered;
    case Area::X11Tray:
        return m_x11Tray;
    case Area::None:
        break;
    }
    return false;
}

void NotificationArea::askWatcherOwner()
{
    const quint64 question = ++m_question;
    QDBusMessage message
        = QDBusMessage::createMethodCall(BusService, BusPath, BusService, QStringLiteral("GetNameOwner"));
    message << WatcherService;
    m_bus.call(message, ReplyLimit, this, [this, question](const QDBusMessage& answer) {
        if (question != m_question)
            return;
        m_watcher = answer.type() == QDBusMessage::ReplyMessage ? answer.arguments().value(0).toString() : QString();
        if (m_watcher.isEmpty())
            watcherAnswered(false);
        else
            askHost();
    });
}

// Asked of the watcher by its unique name, so that a watcher that has gone and been replaced meanwhile cannot
// answer for its successor.
void NotificationArea::askHost()
{
    const quint64 question = ++m_question;
    m_watcherKnown = false;
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_watcher, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    m_bus.call(message, ReplyLimit, this, [this, question](const QDBusMessage& answer) {
        if (question != m_question)
            return;
        watcherAnswered(answer.type() == QDBusMessage::ReplyMessage
                        && answer.arguments().value(0).value<QDBusVariant>().variant().toBool());
    });
}

void NotificationArea::watcherAnswered(bool hostRegistered)
{
    m_hostRegistered = hostRegistered;
    m_watcherKnown = true;
    placeWhenThere();
}

void NotificationArea::onNameOwnerChanged(const QString& name, const QString&, const QString& newOwner,
                                          const QDBusMessage& signal)
{
    if (name != WatcherService || signal.service() != BusService)
        return;
    ++m_question; // what was asked of the watcher before is out of date
    m_watcher = newOwner;
    if (m_watcher.isEmpty())
        watcherAnswered(false);
    else
        askHost();
}

void NotificationArea::onHostsChanged(const QDBusMessage& signal)
{
    if (!m_watcher.isEmpty() && signal.service() == m_watcher)
        askHost();
}

void NotificationArea::onX11TrayChanged()
{
    m_x11Tray = hasX11Tray();
    placeWhenThere();
}

bool NotificationArea::hasX11Tray()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && QGuiApplication::platformNativeInterface()->nativeResourceForScreen("traywindow", screen);
}

// A host takes the icon wherever it is; an X11 tray only once the bus has answered that there is no host, so
// that Qt, which asks again when the icon is made, decides the same.
void NotificationArea::placeWhenThere()
{
    if (!m_placeIcon)
        return;
    Area area = Area::None;
    if (m_hostRegistered)
        area = Area::StatusNotifierHost;
    else if (m_watcherKnown && m_x11Tray)
        area = Area::X11Tray;
    if (area == Area::None)
        return;
    const std::function<void()> placeIcon = std::exchange(m_placeIcon, nullptr);
    if (!m_context)
        return;
    m_placedIn = area;
    placeIcon();
}
