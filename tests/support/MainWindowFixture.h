#pragma once

#include "FakeClock.h"
#include "FakeDesktopServices.h"
#include "FakeDialogs.h"
#include "FakePowerService.h"
#include "FakeSound.h"
#include "app/MainWindow.h"
#include "platform/Application.h"

#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

// The main window as start-up leaves it, with fake services, its own settings folder and its own program
// folder (the application's executable stands there, beside an updater library that lets it go on).
struct MainWindowFixture {
    using Prepare = std::function<void(const QString& folder)>;
    // `beforeStart` may put files into the settings folder before the window is created; `besideProgram`
    // puts what the program's folder holds (by default the updater library that answers "go on").
    explicit MainWindowFixture(DateTimeValue start, const Prepare& beforeStart = {},
                               const Prepare& besideProgram = placeUpdater(QStringLiteral(UPDATER_GOES_ON)));
    // On a desktop that shows no notification area yet; desktop.showNotificationArea() brings one.
    struct NoNotificationAreaYet { };
    MainWindowFixture(DateTimeValue start, NoNotificationAreaYet);
    ~MainWindowFixture();

    // Copies the library into the program's folder under the updater library's name.
    static Prepare placeUpdater(const QString& library);

    // Where the program stands, as the window is told.
    QString executablePath() const { return programDir.path() + QStringLiteral("/odliczak"); }

    // One tick of the one-second timer, the clock moved on by `seconds` first.
    void tick(double seconds = 1.0);
    // From now on the timer ticks too, while it runs.
    void tickOnTimer();
    // One step of the end's flashing, the clock moved on by its half second first; the flashing to its end,
    // with what comes after it.
    void flash();
    void flashToTheEnd();
    // Time passing half a second at a time, with both timers on their grids: a step of the flashing every
    // half second while it runs, a tick every whole second after the last tick.
    void pass(double seconds);

    // A control of the window by its name.
    template <typename T> T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    QTemporaryDir configHome;
    QTemporaryDir programDir;
    FakeClock clock;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakePowerService power;
    FakeAlertSound alertSound;
    FakeSoundPlayer soundPlayer;
    FakeNotifications notifications;
    FakeSuspendInhibitor suspendInhibitor;
    Application app {dialogs};
    std::unique_ptr<MainWindow> window;
    bool timerRanFromCreation = false;
    int64_t lastTickMs = 0;

private:
    void create(const Prepare& beforeStart, const Prepare& besideProgram);
};
