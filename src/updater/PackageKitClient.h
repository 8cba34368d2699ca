#pragma once

#include "bus/DesktopBus.h"
#include "updater/PackageKitReport.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <optional>

class PackageKitTransaction;

// Asks PackageKit (org.freedesktop.PackageKit on the system bus) without ever waiting for it: every answer
// comes through the event loop. One deadline holds for all its questions.
class PackageKitClient : public QObject {
    Q_OBJECT
public:
    // What one transaction reported, once it finished well; nothing when PackageKit is not there, reports an
    // error, or has not finished by the deadline (the transaction is then cancelled).
    using Answer = std::function<void(const std::optional<PackageKitReport>&)>;

    PackageKitClient(DesktopBus& systemBus, QDeadlineTimer deadline);
    // Cancels the transaction that runs, without an answer, and drains the bus: at most DesktopBus::ClosingLimit.
    ~PackageKitClient() override;
    PackageKitClient(const PackageKitClient&) = delete;
    PackageKitClient& operator=(const PackageKitClient&) = delete;

    // Starts one transaction: `method` of PackageKit's transaction interface with `arguments`, from the package
    // data PackageKit already has (it is asked never to refresh it first), and returns at once; `answered` is
    // called once, from the event loop. One transaction at a time.
    void run(const QString& method, const QVariantList& arguments, Answer answered);

private:
    // A method call whose answer (the reply, an error, or none within the deadline) comes to `replied` while
    // the transaction it belongs to runs.
    void call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> replied);
    // A method call whose reply nobody waits for.
    void send(const QDBusMessage& message);
    // A method call to the daemon that made the running transaction, on that transaction.
    QDBusMessage transactionCall(const QString& name, const QVariantList& arguments = {}) const;

    void onCreated(const QDBusMessage& reply, const QString& method, const QVariantList& arguments);
    void startTransaction(const QString& daemon, const QString& path, const QString& method,
                          const QVariantList& arguments);
    void onFinished();
    void onDeadline();
    void answer(const std::optional<PackageKitReport>& report);

    DesktopBus& m_bus;
    QDeadlineTimer m_deadline;
    QTimer m_deadlineTimer;
    Answer m_answered;
    quint64 m_serial = 0; // of the transaction that runs; answers to an older one are stale
    PackageKitTransaction* m_transaction = nullptr; // once PackageKit has made it
};
