#pragma once

#include "updater/PackageKitReport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <optional>

class TransactionSignals;

// Asks PackageKit (org.freedesktop.PackageKit on the system bus) without ever waiting for it: every answer
// comes through the event loop. One deadline holds for all its questions.
class PackageKitClient : public QObject {
    Q_OBJECT
public:
    // What one transaction reported, once it finished well; nothing when PackageKit is not there, reports an
    // error, or has not finished by the deadline (the transaction is then cancelled).
    using Answer = std::function<void(const std::optional<PackageKitReport>&)>;

    explicit PackageKitClient(QDeadlineTimer deadline, QObject* parent = nullptr);

    // Starts one transaction: `method` of PackageKit's transaction interface with `arguments`, from the package
    // data PackageKit already has (it is asked never to refresh it first), and returns at once; `answered` is
    // called once, from the event loop. One transaction at a time.
    void run(const QString& method, const QVariantList& arguments, Answer answered);

private:
    // The client's one way to ask the bus: a method call whose reply (an error one too, also when no reply
    // came within the deadline) is handed to `replied` from the event loop.
    void call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> replied);
    // A method call whose reply nobody waits for.
    void send(const QDBusMessage& message);

    void onCreated(const QDBusMessage& reply, const QString& method, const QVariantList& arguments);
    void onFinished();
    void onDeadline();
    // A method call to the daemon that made the running transaction, on that transaction.
    QDBusMessage transactionCall(const QString& name, const QVariantList& arguments = {}) const;
    bool listen(bool on);
    void answer(const std::optional<PackageKitReport>& report);

    QDBusConnection m_bus;
    QDeadlineTimer m_deadline;
    QTimer m_deadlineTimer;
    TransactionSignals* m_signals;
    Answer m_answered;
    quint64 m_serial = 0; // of the transaction that runs; replies to an older one are stale
    QString m_sender; // the unique bus name of the daemon that made the transaction
    QString m_transaction; // its object path
};
