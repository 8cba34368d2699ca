#pragma once

#include "bus/DesktopBus.h"
#include "updater/PackageKitClient.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class IUpdateDesktop;
class IUpdateQuestion;

// The program's package as the system's package manager and the software centre know it.
struct ProgramPackage {
    QString name; // the package's name ("odliczak")
    QString applicationId; // its id in the software centre ("org.example.odliczak")
};

// How long the check waits for PackageKit's answers. Nobody waits for them meanwhile, so the limit leaves time
// for a PackageKit that first has to start and read its package data.
constexpr std::chrono::milliseconds PackageKitAnswerLimit(60000);

// Offers the user the update of the program's installed package that the package manager (PackageKit) knows
// of from its cached data, while the program runs on. With a software centre for appstream: links, the user
// is asked whether to close the program and get the update there; "Tak" opens the software centre on the
// program and closes the program's windows, "Nie" leaves it at that. Without one, or when the software
// centre does not start, a box says that a new version is available and names the package to update.
// Nothing is shown when there is no PackageKit, no installed package of the program, no update, an error, or
// no answer within the limit.
class UpdateOffer : public QObject {
    Q_OBJECT
public:
    UpdateOffer(ProgramPackage package, QString productName, IUpdateQuestion& question, IUpdateDesktop& desktop,
                std::chrono::milliseconds answerLimit, QObject* parent = nullptr);

    // Sends the first question to PackageKit and returns at once; the rest comes from the event loop.
    void start();

signals:
    // Nothing more will come of the offer.
    void finished();

private:
    void onInstalled(const std::optional<PackageKitReport>& installed);
    void onUpdates(const std::optional<PackageKitReport>& updates);
    void onAnswered(bool wantsUpdate);
    void tellUpdate();

    ProgramPackage m_package;
    QString m_productName;
    IUpdateQuestion& m_question;
    IUpdateDesktop& m_desktop;
    // The offer's own system bus: the library runs in the program's process, yet shares none of its objects.
    // The client goes first, and drains the bus before it goes.
    DesktopBus m_systemBus;
    PackageKitClient m_packageKit;
};
