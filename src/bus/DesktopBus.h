#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

class QEventLoop;

// One of the desktop's message buses (D-Bus), used so that the thread that uses it never waits for it: the
// connection is made on a thread of its own when the first call needs it, each call is answered later through
// a handler and within its limit, and signals come to slots. A bus that does not answer delays only the calls
// made on it, each of which fails after its limit.
//
// Behind it stands Qt's own connection to that bus, asked for only once the daemon has answered a greeting:
// Qt connects on its one D-Bus thread, which every connection shares and which a daemon that does not answer
// would hold for 25 seconds.
class DesktopBus final : public QObject {
    Q_OBJECT
public:
    enum class Kind { Session, System };
    using AnswerHandler = std::function<void(const QDBusMessage& answer)>;
    using ConnectedHandler = std::function<void(const QDBusConnection& connection)>;
    // A signal to listen to; an empty field matches anything. The sender is a unique name (":1.42") or empty: for
    // a well-known name Qt would ask the bus who owns it and wait for the answer.
    struct Signal {
        QString sender;
        QString path;
        QString interface;
        QString name;
        // The first arguments it must carry (the bus filters on them, so others never wake the program).
        QStringList arguments = {};
    };

    // How long the program's end waits for the calls still on their way, from the first drain() of a bus on.
    static constexpr std::chrono::milliseconds ClosingLimit {1000};

    explicit DesktopBus(Kind kind);
    // Stops connecting; calls not answered by then are dropped without a word (drain() comes first).
    ~DesktopBus() override;
    DesktopBus(const DesktopBus&) = delete;
    DesktopBus& operator=(const DesktopBus&) = delete;

    // Calls a method. `onAnswer` runs later on this object's thread, once, and only while `context` exists: with
    // the reply; with the error the service answered; with QDBusError::NoReply when no answer came within
    // `limit` of this call (connecting included); with QDBusError::Disconnected when the call could not go out
    // (no bus there, or none that answered in time).
    void call(const QDBusMessage& message, std::chrono::milliseconds limit, QObject* context, AnswerHandler onAnswer);
    // A call whose answer matters to nobody; drain() still waits for it, so that it reaches the bus.
    void send(const QDBusMessage& message, std::chrono::milliseconds limit);
    // The question to the bus which connection owns a well-known name, and the owner's unique name in its
    // answer ("" for an error: nobody owns it, or no answer). The sender of a reply cannot tell it: Qt 6.8 hands
    // the replies of asynchronous calls over without their sender.
    static QDBusMessage ownerQuestion(const QString& name);
    static QString ownerIn(const QDBusMessage& answer);
    // Delivers the signal to `slot` (SLOT(...)) of `receiver`, from the connection on and before any call goes
    // out. A last slot parameter of type QDBusMessage gets the signal itself, with its sender.
    void subscribe(const Signal& signal, QObject* receiver, const char* slot);

    // Hands Qt's connection to `onConnected` once the bus is connected (at once when it is), on this object's
    // thread and only while `context` exists: for what stands on the bus itself, an object exported there.
    // Connecting starts here; a bus that cannot be reached keeps the handler for the next call's connection.
    // What the handler does with the connection must not wait for the bus either (asyncCall, send).
    void whenConnected(QObject* context, ConnectedHandler onConnected);

    // The name the bus gave the program's connection; empty before it is connected.
    QString uniqueName() const;

    // Runs this thread's events, except the user's input, until every call made here has been answered or the
    // deadline has passed.
    void waitForCalls(QDeadlineTimer deadline);
    // At the program's end: waits for the calls still on their way (and those their answers make) until
    // ClosingLimit after this bus's first drain; a call that has not gone out by then is answered as not sent.
    void drain();

private:
    struct Call {
        QDBusMessage message;
        QDeadlineTimer deadline;
        QPointer<QObject> context;
        bool needsContext;
        AnswerHandler onAnswer;
    };
    struct Subscription {
        Signal signal;
        QPointer<QObject> receiver;
        QByteArray slot;
    };
    struct Connected {
        QPointer<QObject> context;
        ConnectedHandler onConnected;
    };

    void startConnecting();
    void takeConnection(const QDBusConnection& connection, const std::optional<QString>& failure);
    void connectSignal(const Subscription& subscription);
    void sendNow(Call call);
    void expireWaiting(quint64 id);
    void answerNotSent(Call& call, const QString& reason);
    void answer(Call& call, const QDBusMessage& answer);
    QString busName() const;

    Kind m_kind;
    std::optional<QDBusConnection> m_connection;
    std::thread m_connecting;
    std::atomic<bool> m_stop = false;
    // Calls made before the connection, by number.
    std::map<quint64, Call> m_waiting;
    quint64 m_lastCall = 0;
    int m_unanswered = 0;
    std::vector<Subscription> m_subscriptions;
    std::vector<Connected> m_awaitingConnection;
    std::optional<QDeadlineTimer> m_closing;
    QEventLoop* m_waitLoop = nullptr;
};
