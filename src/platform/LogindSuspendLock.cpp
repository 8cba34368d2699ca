#include "platform/LogindSuspendLock.h"

#include "bus/DesktopBus.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr std::chrono::milliseconds ReplyLimit {5000};
} // namespace

LogindSuspendLock::LogindSuspendLock(DesktopBus& systemBus) : m_bus(systemBus) { }

LogindSuspendLock::~LogindSuspendLock()
{
    release();
    m_bus.drain();
}

void LogindSuspendLock::take(const QString& reason)
{
    release();
    const unsigned take = m_wanted = ++m_lastTake;
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // "idle" holds back only the suspend for idleness; "sleep" would refuse the user's own suspend too.
    message << QStringLiteral("idle") << QStringLiteral("Odliczak") << reason << QStringLiteral("block");
    m_bus.call(message, ReplyLimit, this, [this, take](const QDBusMessage& answer) {
        const QDBusReply<QDBusUnixFileDescriptor> reply = answer;
        if (!reply.isValid()) {
            qWarning("odliczak: nothing keeps the computer awake while counting: %s",
                     qPrintable(reply.error().message()));
            return;
        }
        // The lock lasts as long as any copy of its descriptor is open: only this one is kept.
        const int lock = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (take == m_wanted)
            m_lock = lock;
        else if (lock >= 0)
            ::close(lock);
    });
}

void LogindSuspendLock::release()
{
    m_wanted = 0;
    if (m_lock >= 0)
        ::close(std::exchange(m_lock, -1));
}
