#include "platform/PowerService.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
// Long enough for the login manager to check the right to shut down, short enough for the program's end.
constexpr int ReplyTimeoutMs = 5000;

QDBusMessage managerCall(const QString& method, const QVariant& argument)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"), method);
    call << argument;
    return call;
}

QDBusMessage requestMessage(PowerRequest request)
{
    switch (request) {
    case PowerRequest::PowerOff:
        return managerCall(QStringLiteral("PowerOff"), false);
    case PowerRequest::ForcedPowerOff:
        // Inhibitors do not delay it.
        return managerCall(QStringLiteral("PowerOffWithFlags"), QVariant::fromValue(quint64(0)));
    case PowerRequest::Reboot:
        return managerCall(QStringLiteral("Reboot"), false);
    case PowerRequest::LogOff:
        break;
    }
    return QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/login1/session/auto"),
                                          QStringLiteral("org.freedesktop.login1.Session"),
                                          QStringLiteral("Terminate"));
}

} // namespace

struct LogindPowerService::Pending {
    QDBusPendingCall call;
    QString member;
    bool reported = false;

    // A refusal goes to standard error, once, whether the reply comes during the run or at its end.
    void report()
    {
        if (reported || !call.isFinished())
            return;
        reported = true;
        if (call.isError())
            qWarning("odliczak: %s was refused: %s: %s", qPrintable(member), qPrintable(call.error().name()),
                     qPrintable(call.error().message()));
    }
};

LogindPowerService::~LogindPowerService()
{
    for (const auto& pending : m_pending) {
        pending->call.waitForFinished();
        pending->report();
    }
}

void LogindPowerService::request(PowerRequest request)
{
    const QDBusMessage message = requestMessage(request);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qWarning("odliczak: %s was not requested: no system bus: %s", qPrintable(message.member()),
                 qPrintable(bus.lastError().message()));
        return;
    }
    std::erase_if(m_pending, [](const auto& pending) { return pending->reported; });
    auto pending = std::make_shared<Pending>(bus.asyncCall(message, ReplyTimeoutMs), message.member());
    m_pending.push_back(pending);
    auto* watcher = new QDBusPendingCallWatcher(pending->call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [pending](QDBusPendingCallWatcher* done) {
        pending->report();
        done->deleteLater();
    });
}
