// The library's one export, which the program calls at start-up while its update check is on
// (settings/UpdaterLibrary.h). On Linux the program's updates come through the system's package manager.
#include "updater/UpdateDesktop.h"
#include "updater/UpdateOffer.h"
#include "updater/UpdateQuestion.h"

#include <QApplication>

namespace {

// One offer with the boxes and the desktop it uses, alive until nothing more comes of it or the program's
// event loop ends, whichever is first.
class StartUpOffer : public QObject {
public:
    StartUpOffer(const QString& productName, QObject* parent)
        : QObject(parent),
          m_offer({QStringLiteral(ODLICZAK_PACKAGE_NAME), QStringLiteral(ODLICZAK_APP_ID)}, productName, m_question,
                  m_desktop, PackageKitAnswerLimit)
    {
        connect(&m_offer, &UpdateOffer::finished, this, &QObject::deleteLater);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
        m_offer.start();
    }

private:
    UpdateQuestionBox m_question;
    SystemUpdateDesktop m_desktop;
    UpdateOffer m_offer; // last: it goes first, before what it uses
};

} // namespace

// The program's identity and the mode are not needed: PackageKit knows the program by its package's name.
// The answer is always 0, at once: the program starts without waiting for PackageKit, and the offer comes
// while it runs (UpdateOffer). When the user then takes the update, the program is closed through its own
// close path, never by this answer; a non-zero answer would end it at once, without that.
extern "C" __attribute__((visibility("default"))) int _SprVer(const char* /*programId*/, const char* /*version*/,
                                                              const char* productName, int /*mode*/)
{
    try {
        // The boxes need an application with windows, and the event loop it is about to run.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            new StartUpOffer(QString::fromUtf8(productName), qApp);
    } catch (...) {
        // An error is no update, and nothing may cross the C interface into the program.
    }
    return 0;
}
