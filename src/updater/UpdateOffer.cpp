/*
 * Runs the offer as a chain of callbacks: Resolve tells whether the package is installed,
 * GetUpdates whether it has an update, and then the user is asked or told. A step that finds no
 * reason to go on emits finished(), and so does the last one, so the owner can delete the offer on
 * that signal.
 */
#include "updater/UpdateOffer.h"

#include "updater/UpdateDesktop.h"
#include "updater/UpdateQuestion.h"

UpdateOffer::UpdateOffer(ProgramPackage package, QString productName, IUpdateQuestion& question,
                         IUpdateDesktop& desktop, std::chrono::milliseconds answerLimit, QObject* parent)
    : QObject(parent),
      m_package(std::move(package)),
      m_productName(std::move(productName)),
      m_question(question),
      m_desktop(desktop),
      m_systemBus(DesktopBus::Kind::System),
      m_packageKit(m_systemBus, QDeadlineTimer(answerLimit))
{
}

void UpdateOffer::start()
{
    m_packageKit.run(QStringLiteral("Resolve"),
                     {QVariant::fromValue(PackageKit::FilterInstalled), QStringList {m_package.name}},
                     [this](const std::optional<PackageKitReport>& installed) { onInstalled(installed); });
}

void UpdateOffer::onInstalled(const std::optional<PackageKitReport>& installed)
{
    // A program that no package installed (a build folder) is not the package manager's to update.
    if (!installed || !namesPackage(*installed, m_package.name))
        return emit finished();
    // Starting the next transaction inside the callback works because the client clears its
    // finished one before it answers. Both share the deadline set in the constructor, so
    // GetUpdates gets only the time Resolve left.
    m_packageKit.run(QStringLiteral("GetUpdates"), {QVariant::fromValue(PackageKit::FilterNone)},
                     [this](const std::optional<PackageKitReport>& updates) { onUpdates(updates); });
}

void UpdateOffer::onUpdates(const std::optional<PackageKitReport>& updates)
{
    if (!updates || !offersUpdate(*updates, m_package.name))
        return emit finished();
    // Opening an appstream: link with no application for it would only start a launcher that finds none.
    if (!m_desktop.hasSoftwareCentre())
        return tellUpdate();
    m_question.askToUpdate(m_productName, [this](bool wantsUpdate) { onAnswered(wantsUpdate); });
}

void UpdateOffer::onAnswered(bool wantsUpdate)
{
    if (!wantsUpdate)
        return emit finished();
    // Opened before the windows close, so that a failure leaves the program running with the box.
    if (!m_desktop.openSoftwareCentre(m_package.applicationId))
        return tellUpdate();
    m_desktop.closeProgram();
    emit finished();
}

void UpdateOffer::tellUpdate()
{
    // The box lives on by itself, so finished() need not wait for it.
    m_question.tellUpdateAvailable(m_productName, m_package.name);
    emit finished();
}
