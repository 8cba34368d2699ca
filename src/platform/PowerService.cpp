#include "platform/PowerService.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
// Long enough for the login manager to check the right to shut down, short enough for the program's end.
constexpr int ReplyTimeoutMs = 5000;
// Shut down even while inhibitor locks are taken (systemd 257 and later; older versions refuse the flag).
constexpr quint64 SkipInhibitorsFlag = quint64(1) << 4;

QDBusMessage managerCall(const QString& method, const QVariant& argument)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"), method);
    call << argument;
    return call;
}

QDBusMessage requestMessage(PowerRequest request, bool skipInhibitors)
{
    switch (request) {
    case PowerRequest::PowerOff:
        return managerCall(QStringLiteral("PowerOff"), false);
    case PowerRequest::ForcedPowerOff:
        return managerCall(QStringLiteral("PowerOffWithFlags"),
                           QVariant::fromValue(skipInhibitors ? SkipInhibitorsFlag : quint64(0)));
    case PowerRequest::Reboot:
        return managerCall(QStringLiteral("Reboot"), false);
    case PowerRequest::LogOff:
        break;
    }
    return QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/login1/session/auto"),
                                          QStringLiteral("org.freedesktop.login1.Session"),
                                          QStringLiteral("Terminate"));
}

// Standard error gets the whole line, the handler the system's message alone.
void fail(const IPowerService::FailureHandler& onFailure, const QString& line, const QString& message)
{
    qWarning("odliczak: %s", qPrintable(line));
    if (onFailure)
        onFailure(message);
}

} // namespace

struct LogindPowerService::Pending {
    QDBusPendingCall call;
    PowerRequest request;
    bool skipInhibitors;
    QString member;
    FailureHandler onFailure;
    bool reported = false;
};

LogindPowerService::~LogindPowerService()
{
    // A forced shut down refused for its flag is sent again: the list may grow while it is read.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const std::shared_ptr<Pending> pending = m_pending[i];
        pending->call.waitForFinished();
        report(*pending);
    }
}

void LogindPowerService::request(PowerRequest request, FailureHandler onFailure)
{
    send(request, request == PowerRequest::ForcedPowerOff, std::move(onFailure));
}

void LogindPowerService::send(PowerRequest request, bool skipInhibitors, FailureHandler onFailure)
{
    const QDBusMessage message = requestMessage(request, skipInhibitors);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        const QString reason = bus.lastError().message();
        fail(onFailure, message.member() + " was not requested: no system bus: " + reason, reason);
        return;
    }
    std::erase_if(m_pending, [](const auto& pending) { return pending->reported; });
    auto pending = std::make_shared<Pending>(Pending {bus.asyncCall(message, ReplyTimeoutMs), request, skipInhibitors,
                                                      message.member(), std::move(onFailure)});
    m_pending.push_back(pending);
    auto* watcher = new QDBusPendingCallWatcher(pending->call, &m_watchers);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, pending](QDBusPendingCallWatcher* done) {
                         report(*pending);
                         done->deleteLater();
                     });
}

// Once per request, whether the reply comes during the run or at its end.
void LogindPowerService::report(Pending& pending)
{
    if (pending.reported || !pending.call.isFinished())
        return;
    pending.reported = true;
    if (!pending.call.isError())
        return;
    const QDBusError error = pending.call.error();
    if (pending.skipInhibitors && error.type() == QDBusError::InvalidArgs) {
        send(pending.request, false, pending.onFailure);
        return;
    }
    fail(pending.onFailure, pending.member + " was refused: " + error.name() + ": " + error.message(), error.message());
}
