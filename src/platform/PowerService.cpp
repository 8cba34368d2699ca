#include "platform/PowerService.h"

#include "bus/DesktopBus.h"

#include <QDBusError>
#include <QDBusMessage>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
// Long enough for the login manager to check the right to shut down, short enough for the program's end.
constexpr std::chrono::milliseconds ReplyLimit {5000};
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

LogindPowerService::LogindPowerService(DesktopBus& systemBus) : m_bus(systemBus) { }

LogindPowerService::~LogindPowerService() { m_bus.drain(); }

void LogindPowerService::request(PowerRequest request, FailureHandler onFailure)
{
    send(request, request == PowerRequest::ForcedPowerOff, std::move(onFailure));
}

void LogindPowerService::send(PowerRequest request, bool skipInhibitors, FailureHandler onFailure)
{
    const QDBusMessage message = requestMessage(request, skipInhibitors);
    m_bus.call(
        message, ReplyLimit, &m_answers,
        [this, request, skipInhibitors, member = message.member(), onFailure](const QDBusMessage& answer) {
            if (answer.type() != QDBusMessage::ErrorMessage)
                return;
            const QDBusError error(answer);
            if (error.type() == QDBusError::Disconnected)
                fail(onFailure, member + " was not requested: no system bus: " + error.message(), error.message());
            else if (skipInhibitors && error.type() == QDBusError::InvalidArgs)
                send(request, false, onFailure);
            else
                fail(onFailure, member + " was refused: " + error.name() + ": " + error.message(), error.message());
        });
}
