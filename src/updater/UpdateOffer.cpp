#include "updater/UpdateOffer.h"

#include "updater/PackageKitClient.h"
#include "updater/UpdateQuestion.h"

#include <QDesktopServices>
#include <QUrl>

bool offerUpdate(const ProgramPackage& package, const QString& productName, IUpdateQuestion& question)
{
    PackageKitClient packageKit {QDeadlineTimer(PackageKitAnswerLimit)};
    // A program that no package installed (a build folder) is not the package manager's to update.
    const std::optional<PackageKitReport> installed = packageKit.run(
        QStringLiteral("Resolve"), {QVariant::fromValue(PackageKit::FilterInstalled), QStringList {package.name}});
    if (!installed || !namesPackage(*installed, package.name))
        return false;
    const std::optional<PackageKitReport> updates
        = packageKit.run(QStringLiteral("GetUpdates"), {QVariant::fromValue(PackageKit::FilterNone)});
    if (!updates || !offersUpdate(*updates, package.name) || !question.wantsUpdate(productName))
        return false;
    return QDesktopServices::openUrl(QUrl(QStringLiteral("appstream://") + package.applicationId));
}
