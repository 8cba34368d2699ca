#include "app/CommandLine.h"
#include "app/MainWindow.h"

#include "bus/DesktopBus.h"
#include "platform/AlertSound.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayPlatform.h"
#include "platform/FilePath.h"
#include "platform/Notifications.h"
#include "platform/PowerService.h"
#include "platform/SoundPlayer.h"
#include "platform/SuspendInhibitor.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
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

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<CommandLineAnswer> answer = answerCommandLine(arguments)) {
        std::fputs(answer->text.toLocal8Bit().constData(), answer->toErrorOutput ? stderr : stdout);
        return answer->exitCode;
    }
    // Asked first, so that a display that does not answer gives this line rather than Qt's abort.
    const std::optional<QString> platform = displayPlatform(currentDisplayCandidates());
    if (!platform) {
        std::fputs("odliczak: no display answers (DISPLAY and WAYLAND_DISPLAY name none that can be opened); "
                   "to run it without a screen, use Xvfb: xvfb-run -a odliczak\n",
                   stderr);
        return 0;
    }
    // The windows repaint a few small panels a second. Through X shared memory each such paint waits for an
    // X round trip first, waking the program three times a tick; plain image requests need no answer.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QByteArray platformName = platform->toLocal8Bit();
    char platformOption[] = "-platform";
    char* qtArguments[] = {argv[0], platformOption, platformName.data(), nullptr};
    int qtArgumentCount = 3;
    GuardedApplication qtApp(qtArgumentCount, qtArguments);
    QGuiApplication::setQuitOnLastWindowClosed(false); // the tray keeps the program alive; closing is explicit
    // The installed desktop entry is named after the application id; the desktop finds the icon there.
    QGuiApplication::setDesktopFileName(QStringLiteral(ODLICZAK_APP_ID));

    QtDialogs dialogs;
    QtDesktop desktop;
    SystemClock clock;
    // Before the services: their teardown still runs events, whose errors it shows.
    Application app(dialogs);
    qtApp.app = &app;
    // Nothing of these is loaded or connected before it is first needed. The buses come first, then the
    // notifications: taken down in the opposite order, a refused power request may still be told while the
    // others go, and each waits at most a moment for what it still sends.
    DesktopBus sessionBus(DesktopBus::Kind::Session);
    DesktopBus systemBus(DesktopBus::Kind::System);
    FreedesktopNotifications notifications(sessionBus);
    DesktopSuspendInhibitor suspendInhibitor(sessionBus, systemBus);
    LogindPowerService power(systemBus);
    CanberraAlertSound alertSound;
    SdlSoundPlayer soundPlayer;

    std::unique_ptr<MainWindow> window;
    app.guard([&] {
        app.setTitle(QStringLiteral("Timer"));
        window = std::make_unique<MainWindow>(
            app, Services {clock, dialogs, desktop, power, alertSound, soundPlayer, notifications, suspendInhibitor},
            executablePath());
        app.guard([&] { window->runStartUpSequence(); });
        app.setMainForm(window.get());
        window->show();
        QApplication::exec();
    });
    return 0;
}
