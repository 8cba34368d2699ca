/*
 * Carries a request to the process that owns the program's bus name and turns its reply into an
 * exit code with a line of text. The constructor connects first; the other methods then rely on
 * m_connection, and on m_busProblem for the reason when the bus fails. Stopping, postponing and
 * asking for the status first go through notRunning(), while a start goes straight to handOver(),
 * which repeats its call while the owner is not serving yet. Replies end in errorOf(), so a
 * refusal by the other process and a missing answer get different exit codes.
 */
#include "control/RunningCopy.h"

#include "bus/BusGreeting.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QRegularExpression>

#include <thread>

namespace {

// The limit for one call, not for a whole hand-over, which may make many.
constexpr int AnswerTimeoutMs = 5000;
// How long a copy that owns the name may take to serve it: it asks for the name before building its window.
constexpr std::chrono::seconds HandOverLimit {10};
constexpr std::chrono::milliseconds HandOverRetry {50};
const QString BusName = QStringLiteral(ODLICZAK_APP_ID);

// The bus's answers to RequestName.
constexpr uint PrimaryOwner = 1;
// The same number as DoNotQueue by chance: this one is an answer, that one a flag sent with the
// request.
constexpr uint AlreadyOwner = 4;
constexpr uint DoNotQueue = 4; // DBUS_NAME_FLAG_DO_NOT_QUEUE

// Whether an answer says that the name's owner serves no countdown yet, or that it went away meanwhile.
bool notServedYet(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    // An owner that never serves the method answers with these errors too, so whoever repeats a
    // call because of them needs a deadline.
    static const QStringList notYet {QDBusError::errorString(QDBusError::UnknownObject),
                                     QDBusError::errorString(QDBusError::UnknownInterface),
                                     QDBusError::errorString(QDBusError::UnknownMethod)};
    return notYet.contains(reply.errorName());
}
bool ownerGone(const QDBusMessage& reply)
{
    // Worth another try only for a caller that may take the name itself; for the others a missing
    // owner is the final answer.
    return reply.type() == QDBusMessage::ErrorMessage
           && (reply.errorName() == QDBusError::errorString(QDBusError::ServiceUnknown)
               || reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"));
}

CommandLineAnswer failure(const QString& message)
{
    // Adds the program's name and the line end, so messages are passed without either.
    return CommandLineAnswer {ExitFailure, QStringLiteral("odliczak: ") + message + QLatin1Char('\n'), true};
}

// The copy's error for a call, or none when it answered.
std::optional<CommandLineAnswer> errorOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return std::nullopt;
    // InvalidArgs carries the copy's refusal, which is answered like a usage error found in this
    // process. Other errors, a timed-out call among them, become a plain failure.
    if (reply.errorName() == QDBusError::errorString(QDBusError::InvalidArgs))
        return answerOf(UsageError {reply.errorMessage()});
    return failure(QStringLiteral("the running copy did not answer (%1)").arg(reply.errorMessage()));
}

// An argument as a shell reads it back: as it is when it holds nothing the shell takes apart, else in single
// quotes.
QString shellWord(const QString& word)
{
    // An empty word does not match, since at least one character is asked for, and so comes out as
    // a visible pair of quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./=:@%+,-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    // Nothing can be escaped inside single quotes, so each quote closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace

QString clockText(uint32_t seconds)
{
    // 5398 seconds give 5398 / 3600 = 1, 89 % 60 = 29 and 5398 % 60 = 58: "1:29:58". Hours are
    // neither padded nor wrapped at 24.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

RunningCopy::RunningCopy(std::chrono::milliseconds limit)
{
    const std::atomic<bool> stop = false;
    // Must come before sessionBus(), whose connecting is the part that may block for long. After a
    // failed greeting m_connection stays unconnected, which the other methods test for.
    if (const auto failure = greetBus(standardBusAddress(true), QDeadlineTimer(limit), stop)) {
        m_busProblem = *failure;
        return;
    }
    // The daemon has just answered: Qt's own greeting is answered at once too.
    m_connection = QDBusConnection::sessionBus();
    if (!m_connection.isConnected())
        m_busProblem = m_connection.lastError().message();
}

QDBusMessage RunningCopy::call(const QString& method, const QVariantList& arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(BusName, QStringLiteral(ODLICZAK_DBUS_PATH),
                                                          QStringLiteral(ODLICZAK_DBUS_INTERFACE), method);
    // The C++ type of each argument decides its D-Bus type: a uint32_t goes out as "u", a
    // QStringList as "as", as the service's methods expect them.
    message.setArguments(arguments);
    return m_connection.call(message, QDBus::Block, AnswerTimeoutMs);
}

bool RunningCopy::isRunning() const
{
    if (!m_connection.isConnected())
        return false;
    const QDBusMessage ask = QDBusMessage::createMethodCall(
                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
                             << BusName;
    // The daemon answers this, not the owner of the name, so a copy still busy building its window
    // counts as running. An error or a timeout counts as not running.
    const QDBusReply<bool> owned = m_connection.call(ask, QDBus::Block, AnswerTimeoutMs);
    return owned.isValid() && owned.value();
}

std::optional<CommandLineAnswer> RunningCopy::notRunning() const
{
    // Asked before isRunning(), which is also false without a connection and would hide the
    // reason.
    if (!m_busProblem.isEmpty())
        return failure(QStringLiteral("no copy of the program is running (the session bus is out of reach: %1)")
                           .arg(m_busProblem));
    if (!isRunning())
        return failure(QStringLiteral("no copy of the program is running"));
    return std::nullopt;
}

RunningCopy::NameTaken RunningCopy::takeName()
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(
                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"))
                             << BusName << DoNotQueue;
    const QDBusReply<uint> taken = m_connection.call(ask, QDBus::Block, AnswerTimeoutMs);
    if (!taken.isValid()) {
        // Kept for busProblem(), by which a caller of startOrTakeName() can tell this from a name
        // taken here.
        m_busProblem = taken.error().message();
        return NameTaken::Failed;
    }
    // AlreadyOwner counts as taken here, so asking again does no harm. The name belongs to the
    // connection the whole process shares, and stays taken when this object is gone.
    return taken.value() == PrimaryOwner || taken.value() == AlreadyOwner ? NameTaken::Here : NameTaken::ByAnother;
}

std::optional<QDBusMessage> RunningCopy::handOver(const StartRequest& request, bool orTakeName)
{
    const QDeadlineTimer deadline(HandOverLimit);
    for (;;) {
        // Asked anew in each round, since the owner may quit between two calls. A failed request
        // ends the loop as well.
        if (orTakeName && takeName() != NameTaken::ByAnother)
            return std::nullopt;
        const QDBusMessage reply = call(QStringLiteral("StartCommandLine"), {request.toArguments()});
        // Repeated only after errors which say that the call reached no countdown. A timeout is
        // not among them: the copy may have started the countdown already, and a repeat would
        // start it again.
        const bool askAgain = notServedYet(reply) || (orTakeName && ownerGone(reply));
        // Tested after the call, so at least one call is made and the copy's last reply is what
        // the caller gets. The total can exceed HandOverLimit by the calls of the last round.
        if (!askAgain || deadline.hasExpired())
            return reply;
        std::this_thread::sleep_for(HandOverRetry);
    }
}

CommandLineAnswer RunningCopy::start(const StartRequest& request)
{
    // The reply can be dereferenced: handOver() returns none only when it may take the name.
    return errorOf(*handOver(request, false)).value_or(CommandLineAnswer {0, QString(), false});
}

std::optional<CommandLineAnswer> RunningCopy::startOrTakeName(const StartRequest& request)
{
    // Without this, takeName() would replace the reason found while connecting by its own error.
    if (!m_connection.isConnected())
        return std::nullopt;
    const std::optional<QDBusMessage> reply = handOver(request, true);
    if (!reply)
        return std::nullopt;
    return errorOf(*reply).value_or(CommandLineAnswer {0, QString(), false});
}

CommandLineAnswer RunningCopy::stop() const
{
    if (auto answer = notRunning())
        return *answer;
    // A copy that quits after the check above still ends in a failure here, through errorOf().
    return errorOf(call(QStringLiteral("Stop"))).value_or(CommandLineAnswer {0, QString(), false});
}

CommandLineAnswer RunningCopy::later(uint32_t seconds) const
{
    if (auto answer = notRunning())
        return *answer;
    const QDBusMessage reply = call(QStringLiteral("Later"), {seconds});
    // Has to come before errorOf(), which would report an idle countdown as a copy that did not
    // answer. The copy's own text is printed instead.
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == QDBusError::errorString(QDBusError::Failed))
        return failure(reply.errorMessage());
    return errorOf(reply).value_or(CommandLineAnswer {0, QString(), false});
}

CommandLineAnswer RunningCopy::status() const
{
    if (auto answer = notRunning())
        return *answer;
    QDBusMessage ask
        = QDBusMessage::createMethodCall(BusName, QStringLiteral(ODLICZAK_DBUS_PATH),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"))
          << QStringLiteral(ODLICZAK_DBUS_INTERFACE);
    // One GetAll rather than three reads, so that the values come from a single answer and no stop
    // can fall between them.
    const QDBusMessage reply = m_connection.call(ask, QDBus::Block, AnswerTimeoutMs);
    if (auto error = errorOf(reply))
        return *error;
    const QVariantMap properties = QDBusReply<QVariantMap>(reply).value();
    // A property absent from the answer reads as false, hence as idle.
    if (!properties.value(QStringLiteral("Running")).toBool())
        return CommandLineAnswer {0, QStringLiteral("idle\n"), false};
    QStringList words {clockText(properties.value(QStringLiteral("SecondsLeft")).toUInt())};
    // Words are joined by blanks, so an option holding one is quoted whole: '--picture=/tmp/my
    // cat.jpg'.
    for (const QString& action : properties.value(QStringLiteral("EndActions")).toStringList())
        words << shellWord(action);
    return CommandLineAnswer {0, words.join(QLatin1Char(' ')) + QLatin1Char('\n'), false};
}
