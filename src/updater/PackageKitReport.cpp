/*
 * Takes package names out of PackageKit's ids and searches a report for one of them; an empty
 * report gives false.
 */
#include "updater/PackageKitReport.h"

#include <algorithm>

QString packageName(const QString& packageId) { return packageId.section(u';', 0, 0); }

bool namesPackage(const PackageKitReport& resolved, const QString& name)
{
    return std::any_of(resolved.packages.begin(), resolved.packages.end(),
                       [&](const PackageKitReport::Package& p) { return packageName(p.id) == name; });
}

bool offersUpdate(const PackageKitReport& updates, const QString& name)
{
    // Newer PackageKit carries the update's severity in the upper 16 bits of the info.
    return std::any_of(updates.packages.begin(), updates.packages.end(), [&](const PackageKitReport::Package& p) {
        // Without the mask a held-back update could pass: an info of 0x00050009 equals InfoBlocked
        // (9) only once its upper half is gone.
        return packageName(p.id) == name && (p.info & 0xFFFF) != PackageKit::InfoBlocked;
    });
}
