#pragma once

#include <QString>

#include <chrono>

class IUpdateQuestion;

// The program's package as the system's package manager and the software centre know it.
struct ProgramPackage {
    QString name; // the package's name ("odliczak")
    QString applicationId; // its id in the software centre ("org.example.odliczak")
};

// How long the program's start-up waits for PackageKit's answers.
constexpr std::chrono::milliseconds PackageKitAnswerLimit(3000);

// Offers the user the update of the program's installed package that the package manager (PackageKit) knows
// of from its cached data. When there is one and the user wants it, opens the software centre on the program
// (appstream://<application id>, through the desktop's handler) and returns true: the program is to end.
// False, with nothing shown, when there is no PackageKit, no installed package of the program, no update, an
// error, or no answer within PackageKitAnswerLimit; false too when the user declines or nothing opened the
// software centre.
bool offerUpdate(const ProgramPackage& package, const QString& productName, IUpdateQuestion& question);
