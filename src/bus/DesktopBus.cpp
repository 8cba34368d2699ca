/*
 * Queues calls until a bus connection exists, then sends them through Qt and passes each answer to
 * its handler. The first call starts a thread that greets the daemon and fetches Qt's connection;
 * the result returns as a queued event to the object's own thread, where subscriptions, connection
 * handlers and waiting calls are taken up in that order. A count of unanswered calls ties it
 * together: sending raises it, answering lowers it, and the closing wait ends when it reaches
 * zero.
 */
#include "bus/DesktopBus.h"

#include "bus/BusGreeting.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {
// Long enough for a daemon under load, and only the calls that need the bus wait for it.
constexpr std::chrono::milliseconds GreetingLimit {5000};
} // namespace

DesktopBus::DesktopBus(Kind kind) : m_kind(kind) { }

DesktopBus::~DesktopBus()
{
    // The greeting looks at this flag between its short waits. The thread uses this object and
    // must end before the members go; destroying a joinable std::thread would also terminate the
    // program.
    m_stop = true;
    if (m_connecting.joinable())
        m_connecting.join();
}

QString DesktopBus::busName() const
{
    return m_kind == Kind::Session ? QStringLiteral("session bus") : QStringLiteral("system bus");
}

void DesktopBus::call(const QDBusMessage& message, std::chrono::milliseconds limit, QObject* context,
                      AnswerHandler onAnswer)
{
    // Whether a context was given is kept apart, since a QPointer turns null when its object dies
    // and could not tell "none given" from "gone".
    Call call {message, QDeadlineTimer(limit), context, context != nullptr, std::move(onAnswer)};
    ++m_unanswered;
    if (m_connection) {
        sendNow(std::move(call));
        return;
    }
    // Numbers are not reused, so the timer below finds nothing once its call has gone out or
    // failed.
    const quint64 id = ++m_lastCall;
    m_waiting.emplace(id, std::move(call));
    QTimer::singleShot(limit, this, [this, id] { expireWaiting(id); });
    startConnecting();
}

void DesktopBus::send(const QDBusMessage& message, std::chrono::milliseconds limit)
{
    call(message, limit, nullptr, {});
}

QDBusMessage DesktopBus::ownerQuestion(const QString& name)
{
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    question << name;
    return question;
}

QString DesktopBus::ownerIn(const QDBusMessage& answer)
{
    return answer.type() == QDBusMessage::ReplyMessage ? answer.arguments().value(0).toString() : QString();
}

void DesktopBus::subscribe(const Signal& signal, QObject* receiver, const char* slot)
{
    Q_ASSERT(signal.sender.isEmpty() || signal.sender.startsWith(u':'));
    Subscription subscription {signal, receiver, slot};
    // Listening alone does not start connecting; the subscription waits until a call or
    // whenConnected does.
    if (m_connection)
        connectSignal(subscription);
    else
        m_subscriptions.push_back(std::move(subscription));
}

void DesktopBus::whenConnected(QObject* context, ConnectedHandler onConnected)
{
    if (m_connection) {
        onConnected(*m_connection);
        return;
    }
    m_awaitingConnection.push_back({context, std::move(onConnected)});
    startConnecting();
}

QString DesktopBus::uniqueName() const { return m_connection ? m_connection->baseService() : QString(); }

void DesktopBus::startConnecting()
{
    // Joinable means an attempt is running or its result has not been taken yet; takeConnection
    // joins the thread, which makes another attempt possible.
    if (m_connecting.joinable())
        return;
    // The thread reads no member but the atomic stop flag and hands its result over by a queued
    // call, so the other members need no lock.
    m_connecting = std::thread([this, session = m_kind == Kind::Session] {
        std::optional<QString> failure = greetBus(standardBusAddress(session), QDeadlineTimer(GreetingLimit), m_stop);
        QDBusConnection connection {QString()};
        if (!failure) {
            // The daemon has just answered: Qt's own greeting, on its D-Bus thread, is answered at once too.
            connection = session ? QDBusConnection::sessionBus() : QDBusConnection::systemBus();
            if (!connection.isConnected())
                failure = connection.lastError().message();
        }
        QMetaObject::invokeMethod(
            this, [this, connection, failure] { takeConnection(connection, failure); }, Qt::QueuedConnection);
    });
}

void DesktopBus::takeConnection(const QDBusConnection& connection, const std::optional<QString>& failure)
{
    m_connecting.join(); // it has nothing left to do but end
    // Only the calls fail; subscriptions and connection handlers stay for a later attempt. The map
    // is emptied first because a handler may make a new call, which then starts a new thread.
    if (failure) {
        // The next call tries again: a bus that was slow to answer may answer then.
        for (auto& waiting : std::exchange(m_waiting, {}))
            answerNotSent(waiting.second, *failure);
        return;
    }
    // From here on call() sends directly, so a call made by a connection handler below goes out
    // ahead of the waiting ones.
    m_connection = connection;
    // Listening first, so that no signal a call brings about is missed.
    for (const Subscription& subscription : std::exchange(m_subscriptions, {}))
        connectSignal(subscription);
    for (const Connected& awaiting : std::exchange(m_awaitingConnection, {}))
        if (awaiting.context)
            awaiting.onConnected(connection);
    // The map is ordered by number, so the calls leave in the order they were made.
    for (auto& waiting : std::exchange(m_waiting, {}))
        sendNow(std::move(waiting.second));
}

void DesktopBus::connectSignal(const Subscription& subscription)
{
    if (!subscription.receiver)
        return;
    const Signal& signal = subscription.signal;
    m_connection->connect(signal.sender, signal.path, signal.interface, signal.name, signal.arguments, QString(),
                          subscription.receiver, subscription.slot.constData());
}

void DesktopBus::sendNow(Call call)
{
    // A call whose time ran out while the connection was made is left to fail at once.
    const int remainingMs = int(std::max<qint64>(1, call.deadline.remainingTime()));
    // The time spent connecting counts: a call with a limit of 3000 ms that waited 1200 ms gives
    // the bus 1800 ms.
    auto* watcher = new QDBusPendingCallWatcher(m_connection->asyncCall(call.message, remainingMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, call](QDBusPendingCallWatcher* done) mutable {
        done->deleteLater();
        answer(call, done->reply());
    });
}

void DesktopBus::expireWaiting(quint64 id)
{
    const auto found = m_waiting.find(id);
    if (found == m_waiting.end())
        return;
    // Taken out of the map before the answer, as the handler may make calls that change the map.
    Call call = std::move(found->second);
    m_waiting.erase(found);
    answerNotSent(call, QStringLiteral("the %1 did not answer in time").arg(busName()));
}

void DesktopBus::answerNotSent(Call& call, const QString& reason)
{
    answer(call, QDBusMessage::createError(QDBusError::Disconnected, reason));
}

void DesktopBus::answer(Call& call, const QDBusMessage& answer)
{
    // Lowered before the handler runs, so a call made by the handler keeps the loop going: 1 falls
    // to 0, the new call makes it 1 again, and the test below does not quit.
    --m_unanswered;
    if (call.onAnswer && (!call.needsContext || call.context))
        call.onAnswer(answer);
    if (m_unanswered == 0 && m_waitLoop)
        m_waitLoop->quit();
}

void DesktopBus::waitForCalls(QDeadlineTimer deadline)
{
    if (m_unanswered == 0 || deadline.hasExpired())
        return;
    QEventLoop loop;
    QTimer::singleShot(int(deadline.remainingTime()), &loop, &QEventLoop::quit);
    // An event run in this loop may wait here again; the pointer then names the innermost loop and
    // is put back afterwards.
    QEventLoop* const outer = std::exchange(m_waitLoop, &loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_waitLoop = outer;
}

void DesktopBus::drain()
{
    // Set once and not renewed: a second drain 400 ms after the first has 600 ms left.
    if (!m_closing)
        m_closing = QDeadlineTimer(ClosingLimit);
    waitForCalls(*m_closing);
    for (auto& waiting : std::exchange(m_waiting, {}))
        answerNotSent(waiting.second, QStringLiteral("the program ended before the %1 answered").arg(busName()));
}
