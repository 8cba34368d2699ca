#pragma once

#include "FakeClock.h"
#include "FakeDialogs.h"
#include "app/TForm1.h"
#include "platform/Application.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// The main window as start-up leaves it, with fake services and its own settings folder.
struct MainWindowFixture {
    // `beforeStart` may put files into the settings folder before the window is created.
    explicit MainWindowFixture(TDateTime start, const std::function<void(const QString& settingsDir)>& beforeStart = {});
    ~MainWindowFixture();

    // One tick of the one-second timer, the clock moved on by `seconds` first.
    void tick(double seconds = 1.0);

    QTemporaryDir configHome;
    FakeClock clock;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    Application app{dialogs};
    std::unique_ptr<TForm1> form;
    bool timerRanFromCreation = false;
};
