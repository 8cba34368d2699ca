#include "platform/SuspendInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
constexpr uint PortalSuspendFlag = 4;
// A portal that does not answer in that time is taken for none.
constexpr int PortalTimeoutMs = 5000;
constexpr int LoginManagerTimeoutMs = 5000;
constexpr int CloseTimeoutMs = 1000;

} // namespace

DesktopSuspendInhibitor::~DesktopSuspendInhibitor()
{
    // A portal lock still on its way is waited for, so that it is given back too.
    if (m_wanted != 0 && m_portalRequest.isEmpty()) {
        m_portalHold.waitForFinished();
        const QDBusPendingReply<QDBusObjectPath> reply = m_portalHold;
        if (reply.isValid())
            m_portalRequest = reply.value().path();
    }
    releaseHeld(true);
}

void DesktopSuspendInhibitor::hold(const QString& reason)
{
    release();
    const unsigned hold = m_wanted = ++m_lastHold;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        askLoginManager(reason, hold);
        return;
    }
    QDBusMessage message
        = QDBusMessage::createMethodCall(PortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                         QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    message << QString() << PortalSuspendFlag << QVariantMap {{QStringLiteral("reason"), reason}};
    m_portalHold = bus.asyncCall(message, PortalTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(m_portalHold, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, reason, hold](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *done;
        if (reply.isError()) {
            askLoginManager(reason, hold);
            return;
        }
        if (hold == m_wanted)
            m_portalRequest = reply.value().path();
        else
            closePortalRequest(reply.value().path(), false);
    });
}

void DesktopSuspendInhibitor::askLoginManager(const QString& reason, unsigned hold)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // "idle" holds back only the suspend for idleness; "sleep" would refuse the user's own suspend too.
    message << QStringLiteral("idle") << QStringLiteral("Odliczak") << reason << QStringLiteral("block");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, LoginManagerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, hold](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
        if (reply.isError()) {
            qWarning("odliczak: nothing keeps the computer awake while counting: %s",
                     qPrintable(reply.error().message()));
            return;
        }
        // The lock lasts as long as any copy of its descriptor is open: only this one is kept.
        const int lock = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (hold == m_wanted)
            m_loginLock = lock;
        else if (lock >= 0)
            ::close(lock);
    });
}

void DesktopSuspendInhibitor::closePortalRequest(const QString& request, bool wait)
{
    const QDBusMessage close = QDBusMessage::createMethodCall(
        PortalService, request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
    QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(close, CloseTimeoutMs);
    if (wait)
        call.waitForFinished();
}

void DesktopSuspendInhibitor::release()
{
    m_wanted = 0;
    releaseHeld(false);
}

void DesktopSuspendInhibitor::releaseHeld(bool waitForPortal)
{
    if (!m_portalRequest.isEmpty()) {
        closePortalRequest(m_portalRequest, waitForPortal);
        m_portalRequest.clear();
    }
    if (m_loginLock >= 0) {
        ::close(m_loginLock);
        m_loginLock = -1;
    }
}
