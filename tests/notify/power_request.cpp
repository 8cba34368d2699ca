// Asks the login manager for a restart and ends at once, without running an event loop: the way the
// program makes its request and then closes itself. A refusal is told in a notification, as the program does.
#include "bus/DesktopBus.h"
#include "platform/Notifications.h"
#include "platform/PowerService.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    DesktopBus sessionBus(DesktopBus::Kind::Session);
    DesktopBus systemBus(DesktopBus::Kind::System);
    FreedesktopNotifications notifications(sessionBus);
    LogindPowerService power(systemBus);
    power.request(PowerRequest::Reboot, [&notifications](const QString& message) {
        notifications.notify(QStringLiteral("Nie udało się uruchomić ponownie komputera"), message);
    });
    return 0;
}
