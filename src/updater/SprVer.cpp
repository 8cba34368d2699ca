// The library's one export, which the program calls at start-up while its update check is on
// (settings/UpdaterLibrary.h). On Linux the program's updates come through the system's package manager.
#include "updater/UpdateOffer.h"
#include "updater/UpdateQuestion.h"

// The program's identity and the mode are not needed: PackageKit knows the program by its package's name.
extern "C" __attribute__((visibility("default"))) int _SprVer(const char* /*programId*/, const char* /*version*/,
                                                              const char* productName, int /*mode*/)
{
    try {
        UpdateQuestionBox question;
        const ProgramPackage package {QStringLiteral(ODLICZAK_PACKAGE_NAME), QStringLiteral(ODLICZAK_APP_ID)};
        return offerUpdate(package, QString::fromUtf8(productName), question) ? 1 : 0;
    } catch (...) {
        return 0; // an error is no update, and nothing may cross the C interface into the program
    }
}
