/*
 * Offers the countdown on D-Bus and keeps no countdown state of its own. Calls are checked here
 * and handed to ICountdownControl, a refusal goes back as an error reply, and properties are read
 * from the control's state whenever they are asked for. In the other direction, announceChange and
 * announceEnd tell listeners what happened, so they have to be called once the control's state is
 * already the new one.
 */
#include "control/CountdownService.h"

#include "control/CommandLine.h"
#include "control/CountdownControl.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FreedMemory.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QEvent>

namespace {

const QString BusName = QStringLiteral(ODLICZAK_APP_ID);
const QString ObjectPath = QStringLiteral(ODLICZAK_DBUS_PATH);
const QString NoCountdownRunning = QStringLiteral("no countdown is running");
constexpr std::chrono::milliseconds QuietAfterCalls {1000};

// Asks the bus itself, and does not wait for its answer.
void askBusWithoutWaiting(const QDBusConnection& connection, const QString& method, const QVariantList& arguments)
{
    // The pending answer is dropped, so a refusal by the bus goes unnoticed here and start-up is
    // not held up.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), method);
    ask.setArguments(arguments);
    connection.asyncCall(ask);
}

} // namespace

CountdownService::CountdownService(ICountdownControl& control, const IClock& clock, const QDBusConnection& connection,
                                   QObject* parent)
    : QObject(parent), m_control(control), m_clock(clock), m_connection(connection)
{
    m_quietAfterCalls.setSingleShot(true);
    m_quietAfterCalls.setInterval(QuietAfterCalls);
    connect(&m_quietAfterCalls, &QTimer::timeout, this, [] { giveBackFreedMemory(); });
    // The object is registered before the name is requested, so a caller that finds the name
    // granted by this request finds the object too.
    m_connection.registerObject(ObjectPath, this,
                                QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
                                    | QDBusConnection::ExportScriptableProperties);
    // No flags: while another copy holds the name, this one waits in the bus's queue for it. A copy started with
    // a time has it already on this connection (RunningCopy::startOrTakeName), which the bus then only confirms.
    askBusWithoutWaiting(m_connection, QStringLiteral("RequestName"), {BusName, uint(0)});
}

CountdownService::~CountdownService()
{
    m_connection.unregisterObject(ObjectPath);
    // Gives up the name, or this copy's place in the queue when another copy still holds it.
    askBusWithoutWaiting(m_connection, QStringLiteral("ReleaseName"), {BusName});
}

bool CountdownService::event(QEvent* event)
{
    // Queued calls reach the object as MetaCall events, and each restarts the timer. Calls at 0,
    // 400 and 900 ms thus lead to one clean-up at 1900 ms. The event still has to go on to
    // QObject::event, which carries out the call.
    if (event->type() == QEvent::MetaCall)
        m_quietAfterCalls.start();
    return QObject::event(event);
}

void CountdownService::announceChange()
{
    // Built by hand because Qt does not send PropertiesChanged for exported properties by itself.
    // The empty list at the end names the properties sent without a value: none.
    QDBusMessage changed = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    const QVariantMap properties {{QStringLiteral("Running"), running()},
                                  {QStringLiteral("SecondsLeft"), secondsLeft()},
                                  {QStringLiteral("EndTime"), endTime()},
                                  {QStringLiteral("EndActions"), endActions()}};
    changed << QStringLiteral(ODLICZAK_DBUS_INTERFACE) << properties << QStringList();
    m_connection.send(changed);
}

void CountdownService::announceEnd()
{
    // Listeners hear of the end first and of the changed properties after it.
    emit Ended();
    announceChange();
}

bool CountdownService::running() const { return m_control.state().running; }

uint CountdownService::secondsLeft() const { return m_control.state().secondsLeft; }

qlonglong CountdownService::endTime() const
{
    // Read once, so that running and endsAt come from the same moment. Idle gives 0.
    const CountdownState state = m_control.state();
    return state.running ? DateTimeUtil::toQDateTime(state.endsAt).toSecsSinceEpoch() : 0;
}

QStringList CountdownService::endActions() const { return m_control.state().endActions.toArguments(); }

void CountdownService::StartFor(uint seconds)
{
    // refuse returns nothing, so returning its call sends the error and leaves the slot in one
    // step.
    if (seconds == 0 || seconds > LongestDuration)
        return refuse(QStringLiteral("StartFor: %1 seconds, not 1 to %2").arg(seconds).arg(LongestDuration));
    StartRequest request;
    request.durationSeconds = seconds;
    startOrRefuse(request);
}

void CountdownService::StartUntil(qlonglong endTime)
{
    const QDateTime end = QDateTime::fromSecsSinceEpoch(endTime);
    // The tests run from left to right: only a valid date up to the year 9999 is converted to a
    // DateTimeValue.
    if (!end.isValid() || end.date().year() > 9999 || !isAhead(DateTimeUtil::fromQDateTime(end), m_clock.now()))
        return refuse(QStringLiteral("StartUntil: %1 is not a moment ahead").arg(endTime));
    if (!withinLongestDuration(DateTimeUtil::fromQDateTime(end), m_clock.now()))
        return refuse(QStringLiteral("StartUntil: %1 is more than 1000:59:59 ahead").arg(endTime));
    StartRequest request;
    request.target = DateTimeUtil::fromQDateTime(end);
    startOrRefuse(request);
}

void CountdownService::StartCommandLine(const QStringList& arguments)
{
    // Parsed in this process, so a relative file name is taken from this copy's working folder,
    // not the caller's.
    const CommandLine line = parseCommandLine(arguments, m_clock.now());
    if (const auto* request = std::get_if<StartRequest>(&line))
        return startOrRefuse(*request);
    if (const auto* error = std::get_if<UsageError>(&line))
        return refuse(error->message);
    // Reached by lines that parse but start nothing, such as --stop, --help or an empty list.
    refuse(QStringLiteral("StartCommandLine takes the options of a countdown: --in or --at, and what happens at zero"));
}

void CountdownService::Stop() { m_control.stop(); }

void CountdownService::Later(uint seconds)
{
    if (seconds == 0 || seconds > LongestDuration)
        return refuse(QStringLiteral("Later: %1 seconds, not 1 to %2").arg(seconds).arg(LongestDuration));
    // Failed instead of InvalidArgs: the number was in range, but there is no countdown to put
    // off.
    if (!m_control.postpone(seconds))
        sendErrorReply(QDBusError::Failed, NoCountdownRunning);
}

void CountdownService::Reset() { m_control.reset(); }

void CountdownService::ShowWindow() { m_control.showWindow(); }

void CountdownService::startOrRefuse(const StartRequest& request)
{
    // The control throws when the window refuses a part; caught here, the reason becomes the
    // caller's error reply.
    try {
        m_control.start(request);
    } catch (const Exception& e) {
        refuse(e.message());
    }
}

// sendErrorReply answers the bus call being handled, so this belongs inside a slot called over the
// bus.
void CountdownService::refuse(const QString& message) { sendErrorReply(QDBusError::InvalidArgs, message); }
