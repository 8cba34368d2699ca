#pragma once

#include <QList>
#include <QString>

// PackageKit's numbers, from its enumerations (pk-enum.h): a filter is a bit field, 1 << the filter's value.
namespace PackageKit {
constexpr quint64 FilterNone = quint64(1) << 1;
constexpr quint64 FilterInstalled = quint64(1) << 2;
constexpr quint32 InfoBlocked = 9; // an update that is held back and cannot be installed now
constexpr quint32 ExitSuccess = 1;
} // namespace PackageKit

// The packages one PackageKit transaction named in its Package signals, in order.
struct PackageKitReport {
    struct Package {
        quint32 info; // what the package is to the question asked (installed, an update of some kind, blocked...)
        QString id; // "name;version;architecture;data"
    };
    QList<Package> packages;
};

// The name part of a package id ("odliczak;1.5.8;amd64;debian": "odliczak").
QString packageName(const QString& packageId);

// The answer to Resolve with the installed filter: whether it names the package.
bool namesPackage(const PackageKitReport& resolved, const QString& name);

// The answer to GetUpdates: whether it offers an update of the package that can be installed now.
bool offersUpdate(const PackageKitReport& updates, const QString& name);
