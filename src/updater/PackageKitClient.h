#pragma once

#include "updater/PackageKitReport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QVariantList>

#include <optional>

// Asks PackageKit (org.freedesktop.PackageKit on the system bus), with one deadline for all its questions.
class PackageKitClient {
public:
    explicit PackageKitClient(QDeadlineTimer deadline);

    // Runs one transaction: `method` of PackageKit's transaction interface with `arguments`, from the package
    // data PackageKit already has (it is asked never to refresh it first). What it reported, once it finished
    // well; nothing when PackageKit is not there, reports an error, or has not finished by the deadline (the
    // transaction is then cancelled).
    std::optional<PackageKitReport> run(const QString& method, const QVariantList& arguments);

private:
    // A method call that waits for its reply until the deadline at most, without running the event loop.
    QDBusMessage call(const QString& path, const QString& interface, const QString& name,
                      const QVariantList& arguments);

    QDBusConnection m_bus;
    QDeadlineTimer m_deadline;
};
