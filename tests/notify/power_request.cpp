// Asks the login manager for a restart and ends at once, without running an event loop: the way the
// program makes its request and then closes itself.
#include "platform/PowerService.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    LogindPowerService power;
    power.request(PowerRequest::Reboot);
    return 0;
}
