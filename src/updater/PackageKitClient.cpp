#include "updater/PackageKitClient.h"

#include <QDBusObjectPath>
#include <QDBusReply>

#include <algorithm>
#include <climits>

namespace {
const QString Service = QStringLiteral("org.freedesktop.PackageKit");
const QString TransactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// Not interactive, and any age of the cached package lists will do ("cache-age" is in seconds, the largest
// PackageKit takes): some back ends would download fresh lists first otherwise.
const QStringList Hints = {QStringLiteral("interactive=false"), QStringLiteral("cache-age=4294967295")};
// How long a message whose reply nobody waits for has to reach PackageKit, also the Cancel sent at the
// deadline; the program's end waits for it at most DesktopBus::ClosingLimit.
constexpr std::chrono::milliseconds SendLimit {5000};
} // namespace

// One transaction, made by the daemon with the unique name `sender` at `path`: it collects what the signals of
// that daemon on that path report, and only those (the bus hands it no other).
class PackageKitTransaction : public QObject {
    Q_OBJECT
public:
    PackageKitTransaction(QString sender, QString path, QObject* parent)
        : QObject(parent), sender(std::move(sender)), path(std::move(path))
    {
    }
    const QString sender;
    const QString path;
    PackageKitReport report;
    bool failed = false;

signals:
    void finished();

public slots:
    void onPackage(uint info, const QString& id, const QString&) { report.packages.append({info, id}); }
    void onErrorCode(uint, const QString&) { failed = true; }
    void onFinished(uint exit, uint)
    {
        failed = failed || exit != PackageKit::ExitSuccess;
        emit finished();
    }
};

PackageKitClient::PackageKitClient(DesktopBus& systemBus, QDeadlineTimer deadline)
    : m_bus(systemBus), m_deadline(deadline)
{
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &PackageKitClient::onDeadline);
}

PackageKitClient::~PackageKitClient()
{
    // Nobody takes the answer any more: what comes while the bus drains is dropped, and PackageKit may stop
    // working on it.
    m_answered = nullptr;
    if (m_transaction)
        send(transactionCall(QStringLiteral("Cancel")));
    m_bus.drain();
}

void PackageKitClient::run(const QString& method, const QVariantList& arguments, Answer answered)
{
    m_answered = std::move(answered);
    ++m_serial;
    m_deadlineTimer.start(int(std::clamp<qint64>(m_deadline.remainingTime(), 0, INT_MAX)));
    call(QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/PackageKit"), Service,
                                        QStringLiteral("CreateTransaction")),
         [this, method, arguments](const QDBusMessage& reply) { onCreated(reply, method, arguments); });
}

void PackageKitClient::call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> replied)
{
    const std::chrono::milliseconds limit(std::clamp<qint64>(m_deadline.remainingTime(), 1, INT_MAX));
    m_bus.call(message, limit, this,
               [this, serial = m_serial, replied = std::move(replied)](const QDBusMessage& answer) {
                   if (serial == m_serial && m_answered)
                       replied(answer);
               });
}

void PackageKitClient::send(const QDBusMessage& message) { m_bus.send(message, SendLimit); }

QDBusMessage PackageKitClient::transactionCall(const QString& name, const QVariantList& arguments) const
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(m_transaction->sender, m_transaction->path, TransactionInterface, name);
    message.setArguments(arguments);
    return message;
}

void PackageKitClient::onCreated(const QDBusMessage& reply, const QString& method, const QVariantList& arguments)
{
    const QDBusReply<QDBusObjectPath> created = reply;
    if (!created.isValid())
        return answer(std::nullopt);
    // The daemon that made the transaction, now that it runs, by its unique name: nothing then hangs on Qt's
    // own look-up of who owns PackageKit's name.
    call(DesktopBus::ownerQuestion(Service),
         [this, path = created.value().path(), method, arguments](const QDBusMessage& owner) {
             if (const QString daemon = DesktopBus::ownerIn(owner); !daemon.isEmpty())
                 startTransaction(daemon, path, method, arguments);
             else
                 answer(std::nullopt);
         });
}

void PackageKitClient::startTransaction(const QString& daemon, const QString& path, const QString& method,
                                        const QVariantList& arguments)
{
    // Listening before the transaction starts, so that no signal is missed, and only to that daemon.
    m_transaction = new PackageKitTransaction(daemon, path, this);
    connect(m_transaction, &PackageKitTransaction::finished, this, &PackageKitClient::onFinished);
    const std::pair<const char*, const char*> signalSlots[] = {
        {"Package", SLOT(onPackage(uint, QString, QString))},
        {"ErrorCode", SLOT(onErrorCode(uint, QString))},
        {"Finished", SLOT(onFinished(uint, uint))},
    };
    for (const auto& [name, slot] : signalSlots)
        m_bus.subscribe({m_transaction->sender, m_transaction->path, TransactionInterface, QString::fromLatin1(name)},
                        m_transaction, slot);
    // An older PackageKit may refuse the hints: it is asked all the same. The bus keeps the order of the two.
    send(transactionCall(QStringLiteral("SetHints"), {QVariant(Hints)}));
    call(transactionCall(method, arguments), [this](const QDBusMessage& started) {
        if (started.type() == QDBusMessage::ErrorMessage)
            answer(std::nullopt);
    });
}

void PackageKitClient::onFinished()
{
    if (m_answered)
        answer(m_transaction->failed ? std::nullopt : std::optional(m_transaction->report));
}

void PackageKitClient::onDeadline()
{
    if (!m_answered)
        return;
    // Nobody waits for the answer any more: PackageKit may stop working on it.
    if (m_transaction)
        send(transactionCall(QStringLiteral("Cancel")));
    answer(std::nullopt);
}

void PackageKitClient::answer(const std::optional<PackageKitReport>& report)
{
    m_deadlineTimer.stop();
    if (m_transaction) {
        // Its signal hooks go with it; a late signal of it must not end the next transaction.
        m_transaction->disconnect(this);
        m_transaction->deleteLater();
        m_transaction = nullptr;
    }
    const Answer answered = std::exchange(m_answered, nullptr);
    answered(report);
}

#include "PackageKitClient.moc"
