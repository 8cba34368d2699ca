#pragma once

#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakePowerService.h"
#include "FakeSound.h"
#include "app/MainWindow.h"
#include "platform/Application.h"

#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

// The main window as start-up leaves it, with fake services and its own settings folder.
struct MainWindowFixture {
    // `beforeStart` may put files into the settings folder before the window is created.
    explicit MainWindowFixture(DateTimeValue start,
                               const std::function<void(const QString& settingsDir)>& beforeStart = {});
    ~MainWindowFixture();

    // One tick of the one-second timer, the clock moved on by `seconds` first.
    void tick(double seconds = 1.0);

    // A control of the window by its name.
    template <typename T> T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    QTemporaryDir configHome;
    FakeClock clock;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakePowerService power;
    FakeAlertSound alertSound;
    FakeSoundPlayer soundPlayer;
    Application app {dialogs};
    std::unique_ptr<MainWindow> window;
    bool timerRanFromCreation = false;
};
