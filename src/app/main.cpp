#include "app/MainWindow.h"

#include "platform/AlertSound.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/PowerService.h"
#include "platform/SoundPlayer.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Shows an exception that escapes an event handler and lets the loop go on.
class GuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    Application* app = nullptr;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            if (app)
                app->showException(QString::fromUtf8(e.what()));
        } catch (...) {
            if (app)
                app->showException(QString());
        }
        return false;
    }
};

bool displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY"))
           || (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        std::fputs("odliczak: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "to run it without a screen, use Xvfb: xvfb-run -a odliczak\n",
                   stderr);
        return 0;
    }
    GuardedApplication qtApp(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false); // the tray keeps the program alive; closing is explicit
    QGuiApplication::setDesktopFileName(QStringLiteral("odliczak"));

    QtDialogs dialogs;
    QtDesktop desktop;
    SystemClock clock;
    // Nothing of these is loaded or connected before it is first needed.
    LogindPowerService power;
    CanberraAlertSound alertSound;
    SdlSoundPlayer soundPlayer;
    Application app(dialogs);
    qtApp.app = &app;

    std::unique_ptr<MainWindow> window;
    app.guard([&] {
        app.setTitle(QStringLiteral("Timer"));
        window = std::make_unique<MainWindow>(app, Services {clock, dialogs, desktop, power, alertSound, soundPlayer});
        app.guard([&] { window->runStartUpSequence(); });
        app.setMainForm(window.get());
        window->show();
        QApplication::exec();
    });
    return 0;
}
