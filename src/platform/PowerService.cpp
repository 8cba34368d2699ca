/*
 * Turns power requests into D-Bus method calls to the login manager and learns the outcome in
 * callbacks. For a request only an error reply matters: it goes to standard error and the failure
 * handler, except that a forced power-off whose flag is rejected is sent once more without it. A
 * possibility question maps its reply to yes, no or challenge instead. Both paths tie their
 * callbacks to m_answers, and the destructor drains the bus while that object still exists.
 */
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

// The login manager resolves "auto" itself, so no session id has to be looked up before the call.
const QString SessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");

QDBusMessage managerCall(const QString& method, const QVariant& argument = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"), method);
    // A default-constructed QVariant is not valid and stands for a call without arguments. false
    // is a valid value, so managerCall("PowerOff", false) does send its boolean.
    if (argument.isValid())
        call << argument;
    return call;
}

// The question whose answer says whether the request would be carried out.
QDBusMessage possibilityQuestion(PowerRequest request)
{
    switch (request) {
    case PowerRequest::PowerOff:
    // An ordinary and a forced power-off share one question, so the answer does not tell them
    // apart.
    case PowerRequest::ForcedPowerOff:
        return managerCall(QStringLiteral("CanPowerOff"));
    case PowerRequest::Reboot:
        return managerCall(QStringLiteral("CanReboot"));
    case PowerRequest::LogOff:
        break;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        Service, SessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // The Id itself is not used: that the property can be read shows that the session is there.
    get << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("Id");
    return get;
}

// An error that says nothing of the request: the question did not reach the login manager, or went unanswered.
bool unanswered(const QDBusError& error)
{
    // Errors outside this list, such as a denied access, count as an answer, and askPossible
    // reports them as No.
    switch (error.type()) {
    case QDBusError::Disconnected:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
        return true;
    default:
        return false;
    }
}

QDBusMessage requestMessage(PowerRequest request, bool skipInhibitors)
{
    switch (request) {
    case PowerRequest::PowerOff:
        // The argument is the login manager's "interactive" parameter: with false the user is not
        // asked for a password, so a request that needs one fails.
        return managerCall(QStringLiteral("PowerOff"), false);
    case PowerRequest::ForcedPowerOff:
        // The flags travel as an unsigned 64-bit integer, so both values are quint64; a plain int
        // would give the call a different signature.
        return managerCall(QStringLiteral("PowerOffWithFlags"),
                           QVariant::fromValue(skipInhibitors ? SkipInhibitorsFlag : quint64(0)));
    case PowerRequest::Reboot:
        return managerCall(QStringLiteral("Reboot"), false);
    case PowerRequest::LogOff:
        break;
    }
    return QDBusMessage::createMethodCall(Service, SessionPath, QStringLiteral("org.freedesktop.login1.Session"),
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

// Drains before any member is destroyed, because the callback of send uses this object when it has
// to send again.
LogindPowerService::~LogindPowerService() { m_bus.drain(); }

void LogindPowerService::request(PowerRequest request, FailureHandler onFailure)
{
    send(request, request == PowerRequest::ForcedPowerOff, std::move(onFailure));
}

// Sends at most two calls: on InvalidArgs the callback calls send again with skipInhibitors false,
// so the second call carries flags 0, and another InvalidArgs is then reported as a refusal. The
// callback keeps its own copy of onFailure, which serves either the report or the second call.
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

void LogindPowerService::askPossible(PowerRequest request, PossibilityHandler onAnswer)
{
    const QDBusMessage question = possibilityQuestion(request);
    m_bus.call(question, ReplyLimit, &m_answers,
               [member = question.member(), onAnswer = std::move(onAnswer)](const QDBusMessage& answer) {
                   if (answer.type() == QDBusMessage::ErrorMessage) {
                       const QDBusError error(answer);
                       if (unanswered(error)) {
                           qWarning("odliczak: the login manager did not say whether the power action is possible "
                                    "(%s: %s)",
                                    qPrintable(member), qPrintable(error.message()));
                           return;
                       }
                       onAnswer(Possibility::No, error.message()); // no session to log off
                       return;
                   }
                   if (member == QLatin1String("Get")) {
                       onAnswer(Possibility::Yes, QString());
                       return;
                   }
                   // A reply without arguments gives an empty word and so No. "na" also becomes
                   // No, but the word is passed on, so the caller can tell it from "no".
                   const QString word = answer.arguments().value(0).toString();
                   onAnswer(word == QLatin1String("yes")         ? Possibility::Yes
                            : word == QLatin1String("challenge") ? Possibility::Challenge
                                                                 : Possibility::No,
                            word);
               });
}
