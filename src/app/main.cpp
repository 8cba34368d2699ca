#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "control/CommandLine.h"
#include "control/RunningCopy.h"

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
#include <QCoreApplication>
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

int print(const CommandLineAnswer& answer)
{
    std::fputs(answer.text.toLocal8Bit().constData(), answer.toErrorOutput ? stderr : stdout);
    return answer.exitCode;
}

// A running copy's answer: printed, and this process ends at once. Taken down in order, Qt's bus thread may still
// take a message while the statics go, and say so on standard error.
[[noreturn]] void endWithAnswer(const CommandLineAnswer& answer)
{
    const int code = print(answer);
    std::fflush(nullptr);
    std::_Exit(code);
}

// The window as the command line asks for it: on the screen, or put away with --hidden, and the countdown it
// gives started. A countdown that the window refuses is told over the window, which then stays on the screen.
void openWindow(Application& app, MainWindow& window, const CommandLine& line)
{
    const auto* start = std::get_if<StartRequest>(&line);
    const bool hidden = start ? start->hidden : std::get<OpenWindow>(line).hidden;
    if (!hidden)
        window.show();
    app.guard([&] {
        if (!start) {
            if (hidden)
                app.putAway();
            return;
        }
        try {
            window.start(*start);
        } catch (...) {
            window.show();
            throw;
        }
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << decodedName(argv[i]); // file names that are not UTF-8 too
    const CommandLine line = parseCommandLine(arguments, SystemClock().now());
    if (const auto* printed = std::get_if<PrintedText>(&line))
        return print(answerOf(*printed));
    if (const auto* error = std::get_if<UsageError>(&line))
        return print(answerOf(*error));
    // Questions to the running copy need no display.
    if (std::holds_alternative<StopRequest>(line) || std::holds_alternative<StatusRequest>(line)
        || std::holds_alternative<LaterRequest>(line)) {
        int programNameOnly = 1;
        const QCoreApplication core(programNameOnly, argv);
        const RunningCopy copy;
        if (const auto* later = std::get_if<LaterRequest>(&line))
            endWithAnswer(copy.later(later->seconds));
        endWithAnswer(std::holds_alternative<StopRequest>(line) ? copy.stop() : copy.status());
    }
    const auto* start = std::get_if<StartRequest>(&line);
    // Asked first, so that a display that does not answer gives this line rather than Qt's abort.
    const std::optional<QString> platform = displayPlatform(currentDisplayCandidates());
    if (!platform) {
        // A countdown still reaches a copy running on this session's bus.
        if (start) {
            int programNameOnly = 1;
            const QCoreApplication core(programNameOnly, argv);
            if (RunningCopy copy; copy.isRunning())
                endWithAnswer(copy.start(*start));
        }
        std::fputs("odliczak: no display answers (DISPLAY and WAYLAND_DISPLAY name none that can be opened); "
                   "to run it without a screen, use Xvfb: xvfb-run -a odliczak\n",
                   stderr);
        return start ? ExitFailure : 0;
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
    // A countdown for a copy that runs already goes to it, and no second window opens; else this copy takes the
    // bus name before its window is built, so that of copies started together one alone counts down. Where the
    // bus does not answer within a moment, this copy counts down.
    if (start) {
        RunningCopy copy;
        if (const std::optional<CommandLineAnswer> handedOver = copy.startOrTakeName(*start))
            endWithAnswer(*handedOver);
        if (!copy.busProblem().isEmpty())
            std::fprintf(stderr,
                         "odliczak: the session bus is out of reach (%s), so no running copy can be asked: this "
                         "copy counts down\n",
                         qUtf8Printable(copy.busProblem()));
    }
    loadQtTranslations();

    QtDialogs dialogs;
    SystemClock clock;
    // Before the services: their teardown still runs events, whose errors it shows.
    Application app(dialogs);
    qtApp.app = &app;
    // Nothing of these is loaded or connected before it is first needed, but the session bus, where the
    // countdown is served from the start. The buses come first, then the notifications: taken down in the
    // opposite order, a refused power request may still be told while the others go, and each waits at most a
    // moment for what it still sends.
    DesktopBus sessionBus(DesktopBus::Kind::Session);
    DesktopBus systemBus(DesktopBus::Kind::System);
    QtDesktop desktop(sessionBus);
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
        if (app.terminating()) {
            window->show();
        } else {
            window->serveOnBus(sessionBus);
            openWindow(app, *window, line);
        }
        QApplication::exec();
    });
    return 0;
}
