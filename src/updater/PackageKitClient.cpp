#include "updater/PackageKitClient.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {
const QString Service = QStringLiteral("org.freedesktop.PackageKit");
const QString TransactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// Not interactive, and any age of the cached package lists will do ("cache-age" is in seconds, the largest
// PackageKit takes): some back ends would download fresh lists first otherwise.
const QStringList Hints = {QStringLiteral("interactive=false"), QStringLiteral("cache-age=4294967295")};
} // namespace

// Collects the signals of one transaction and ends its wait when it has finished.
class TransactionSignals : public QObject {
    Q_OBJECT
public:
    PackageKitReport report;
    bool finished = false;
    bool failed = false;
    QEventLoop wait;

public slots:
    void onPackage(uint info, const QString& id, const QString&) { report.packages.append({info, id}); }
    void onErrorCode(uint, const QString&) { failed = true; }
    void onFinished(uint exit, uint)
    {
        finished = true;
        failed = failed || exit != PackageKit::ExitSuccess;
        wait.quit();
    }
};

PackageKitClient::PackageKitClient(QDeadlineTimer deadline) : m_bus(QDBusConnection::systemBus()), m_deadline(deadline)
{
}

QDBusMessage PackageKitClient::call(const QString& path, const QString& interface, const QString& name,
                                    const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interface, name);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, int(std::max<qint64>(1, m_deadline.remainingTime())));
}

std::optional<PackageKitReport> PackageKitClient::run(const QString& method, const QVariantList& arguments)
{
    const QDBusMessage answer
        = call(QStringLiteral("/org/freedesktop/PackageKit"), Service, QStringLiteral("CreateTransaction"), {});
    const QDBusReply<QDBusObjectPath> created = answer;
    if (!created.isValid())
        return std::nullopt;
    const QString transaction = created.value().path();

    // Listening before the transaction starts, so that no signal is missed, and only to the daemon that made the
    // transaction, by its unique name: nothing then hangs on Qt's tracking of who owns PackageKit's name.
    TransactionSignals listener;
    const auto listen = [&](const char* name, const char* slot) {
        return m_bus.connect(answer.service(), transaction, TransactionInterface, QString::fromLatin1(name), &listener,
                             slot);
    };
    if (!listen("Package", SLOT(onPackage(uint, QString, QString)))
        || !listen("ErrorCode", SLOT(onErrorCode(uint, QString))) || !listen("Finished", SLOT(onFinished(uint, uint))))
        return std::nullopt;
    // An older PackageKit may refuse the hints: it is asked all the same.
    call(transaction, TransactionInterface, QStringLiteral("SetHints"), {QVariant(Hints)});
    if (m_deadline.hasExpired()
        || call(transaction, TransactionInterface, method, arguments).type() == QDBusMessage::ErrorMessage)
        return std::nullopt;

    if (!listener.finished && !m_deadline.hasExpired()) {
        QTimer::singleShot(std::max<qint64>(0, m_deadline.remainingTime()), &listener.wait, &QEventLoop::quit);
        listener.wait.exec();
    }
    if (!listener.finished) {
        // Nobody waits for the answer any more: PackageKit may stop working on it.
        m_bus.send(
            QDBusMessage::createMethodCall(Service, transaction, TransactionInterface, QStringLiteral("Cancel")));
        return std::nullopt;
    }
    if (listener.failed)
        return std::nullopt;
    return listener.report;
}

#include "PackageKitClient.moc"
