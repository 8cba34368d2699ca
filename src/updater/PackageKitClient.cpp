#include "updater/PackageKitClient.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>

#include <algorithm>
#include <climits>

namespace {
const QString Service = QStringLiteral("org.freedesktop.PackageKit");
const QString TransactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// Not interactive, and any age of the cached package lists will do ("cache-age" is in seconds, the largest
// PackageKit takes): some back ends would download fresh lists first otherwise.
const QStringList Hints = {QStringLiteral("interactive=false"), QStringLiteral("cache-age=4294967295")};
} // namespace

// Collects the signals of the running transaction; those of any other object path are not its own.
class TransactionSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString path;
    PackageKitReport report;
    bool failed = false;

signals:
    void finished();

public slots:
    void onPackage(uint info, const QString& id, const QString&, const QDBusMessage& message)
    {
        if (message.path() == path)
            report.packages.append({info, id});
    }
    void onErrorCode(uint, const QString&, const QDBusMessage& message)
    {
        if (message.path() == path)
            failed = true;
    }
    void onFinished(uint exit, uint, const QDBusMessage& message)
    {
        if (message.path() != path)
            return;
        failed = failed || exit != PackageKit::ExitSuccess;
        emit finished();
    }
};

PackageKitClient::PackageKitClient(QDeadlineTimer deadline, QObject* parent)
    : QObject(parent),
      m_bus(QDBusConnection::systemBus()),
      m_deadline(deadline),
      m_signals(new TransactionSignals(this))
{
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &PackageKitClient::onDeadline);
    connect(m_signals, &TransactionSignals::finished, this, &PackageKitClient::onFinished);
}

void PackageKitClient::run(const QString& method, const QVariantList& arguments, Answer answered)
{
    m_answered = std::move(answered);
    const quint64 serial = ++m_serial;
    m_signals->report = {};
    m_signals->failed = false;
    m_deadlineTimer.start(int(std::clamp<qint64>(m_deadline.remainingTime(), 0, INT_MAX)));
    call(QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/PackageKit"), Service,
                                        QStringLiteral("CreateTransaction")),
         [this, serial, method, arguments](const QDBusMessage& reply) {
             if (serial == m_serial && m_answered)
                 onCreated(reply, method, arguments);
         });
}

void PackageKitClient::call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> replied)
{
    const int timeout = int(std::clamp<qint64>(m_deadline.remainingTime(), 1, INT_MAX));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, timeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, replied = std::move(replied)] {
        watcher->deleteLater();
        replied(watcher->reply());
    });
}

void PackageKitClient::send(const QDBusMessage& message) { m_bus.send(message); }

QDBusMessage PackageKitClient::transactionCall(const QString& name, const QVariantList& arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_sender, m_transaction, TransactionInterface, name);
    message.setArguments(arguments);
    return message;
}

void PackageKitClient::onCreated(const QDBusMessage& reply, const QString& method, const QVariantList& arguments)
{
    const QDBusReply<QDBusObjectPath> created = reply;
    if (!created.isValid())
        return answer(std::nullopt);
    // Listening before the transaction starts, so that no signal is missed, and only to the daemon that made
    // the transaction, by its unique name: nothing then hangs on looking up who owns PackageKit's name.
    m_sender = reply.service();
    m_transaction = created.value().path();
    m_signals->path = m_transaction;
    if (!listen(true))
        return answer(std::nullopt);
    // An older PackageKit may refuse the hints: it is asked all the same. The bus keeps the order of the two.
    send(transactionCall(QStringLiteral("SetHints"), {QVariant(Hints)}));
    call(transactionCall(method, arguments), [this, serial = m_serial](const QDBusMessage& started) {
        if (serial == m_serial && m_answered && started.type() == QDBusMessage::ErrorMessage)
            answer(std::nullopt);
    });
}

void PackageKitClient::onFinished()
{
    if (m_answered)
        answer(m_signals->failed ? std::nullopt : std::optional(m_signals->report));
}

void PackageKitClient::onDeadline()
{
    if (!m_answered)
        return;
    // Nobody waits for the answer any more: PackageKit may stop working on it.
    if (!m_transaction.isEmpty())
        send(transactionCall(QStringLiteral("Cancel")));
    answer(std::nullopt);
}

bool PackageKitClient::listen(bool on)
{
    const std::pair<const char*, const char*> signalSlots[] = {
        {"Package", SLOT(onPackage(uint, QString, QString, QDBusMessage))},
        {"ErrorCode", SLOT(onErrorCode(uint, QString, QDBusMessage))},
        {"Finished", SLOT(onFinished(uint, uint, QDBusMessage))},
    };
    bool all = true;
    for (const auto& [name, slot] : signalSlots) {
        const QString signal = QString::fromLatin1(name);
        all = (on ? m_bus.connect(m_sender, m_transaction, TransactionInterface, signal, m_signals, slot)
                  : m_bus.disconnect(m_sender, m_transaction, TransactionInterface, signal, m_signals, slot))
              && all;
    }
    return all;
}

void PackageKitClient::answer(const std::optional<PackageKitReport>& report)
{
    m_deadlineTimer.stop();
    if (!m_transaction.isEmpty())
        listen(false);
    m_sender.clear();
    m_transaction.clear();
    m_signals->path.clear();
    const Answer answered = std::exchange(m_answered, nullptr);
    answered(report);
}

#include "PackageKitClient.moc"
