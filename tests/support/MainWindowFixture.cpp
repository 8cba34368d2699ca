/*
 * Builds the main window on the fakes and then takes the place of its two timers. Both
 * constructors go through create(), which prepares the folders, creates the window, cuts the
 * timers off from their handlers and runs the start-up sequence. After that a test moves the fake
 * clock and calls the handlers through tick(), flash() or pass(); tick() leaves its time in
 * lastTickMs, from which pass() works out when the next tick is due.
 */
#include "MainWindowFixture.h"

#include "countdown/Countdown.h"
#include "countdown/EndOfCountdown.h"
#include "settings/UpdaterLibrary.h"

#include <QDir>
#include <QFile>
#include <QTimer>

MainWindowFixture::MainWindowFixture(DateTimeValue start, const Prepare& beforeStart, const Prepare& besideProgram)
    : clock(start)
{
    create(beforeStart, besideProgram);
}

MainWindowFixture::MainWindowFixture(DateTimeValue start, NoNotificationAreaYet) : clock(start)
{
    desktop.notificationArea = false;
    create({}, placeUpdater(QStringLiteral(UPDATER_GOES_ON)));
}

void MainWindowFixture::create(const Prepare& beforeStart, const Prepare& besideProgram)
{
    // Must be set before the window is created, so that the settings are looked for in the
    // fixture's own folder.
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    if (besideProgram)
        besideProgram(programDir.path() + u'/');
    if (beforeStart) {
        QDir(configHome.path()).mkdir(QStringLiteral("Odliczak"));
        beforeStart(configHome.path() + QStringLiteral("/Odliczak/"));
    }
    app.setTitle(QStringLiteral("Timer"));
    window = std::make_unique<MainWindow>(
        app, Services {clock, dialogs, desktop, power, alertSound, soundPlayer, notifications, suspendInhibitor},
        executablePath());
    // Read before the start-up sequence runs, so it tells whether creating the window alone
    // started the timer.
    timerRanFromCreation = window->countdown().tickTimer()->isActive();
    // The tests tick and flash by hand; the timers run on, started and stopped as in the program, doing nothing.
    QObject::disconnect(window->countdown().tickTimer(), &QTimer::timeout, &window->countdown(), nullptr);
    QObject::disconnect(window->endOfCountdown().flashTimer(), &QTimer::timeout, &window->endOfCountdown(), nullptr);
    app.guard([this] { window->runStartUpSequence(); });
    app.setMainForm(window.get());
}

MainWindowFixture::~MainWindowFixture() = default;

MainWindowFixture::Prepare MainWindowFixture::placeUpdater(const QString& library)
{
    return [library](const QString& folder) {
        // The name is joined without a separator, so the folder must end in a slash, as create()
        // passes it. QFile::copy() does not overwrite: a file already there ends the run.
        if (!QFile::copy(library, folder + QLatin1String(UpdaterLibrary::FileName)))
            qFatal("cannot copy %s", qPrintable(library));
    };
}

void MainWindowFixture::tick(double seconds)
{
    clock.advanceSeconds(seconds);
    lastTickMs = clock.sinceBootMs();
    app.guard([this] { window->countdown().onTick(); });
}

void MainWindowFixture::tickOnTimer()
{
    QObject::connect(window->countdown().tickTimer(), &QTimer::timeout, &window->countdown(), [this] { tick(0); });
}

void MainWindowFixture::flash()
{
    clock.advanceMs(window->endOfCountdown().flashTimer()->interval());
    app.guard([this] { window->endOfCountdown().onFlash(); });
}

void MainWindowFixture::flashToTheEnd()
{
    while (window->endOfCountdown().flashing())
        flash();
}

void MainWindowFixture::pass(double seconds)
{
    EndOfCountdown& end = window->endOfCountdown();
    // A remainder under half a second is dropped: pass(1.7) makes int(3.4) = 3 steps, 1.5 seconds.
    for (int step = 0; step < int(seconds * 2); ++step) {
        clock.advanceMs(500);
        if (end.flashing())
            app.guard([&end] { end.onFlash(); });
        // After a tick at 3,600,000 ms, the step to 3,600,500 does nothing and the one to
        // 3,601,000 ticks. The clock has already moved, hence tick(0).
        if (clock.sinceBootMs() - lastTickMs >= 1000)
            tick(0);
    }
}
