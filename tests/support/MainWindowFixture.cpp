#include "MainWindowFixture.h"

#include "countdown/Countdown.h"

#include <QDir>
#include <QTimer>

MainWindowFixture::MainWindowFixture(DateTimeValue start,
                                     const std::function<void(const QString& settingsDir)>& beforeStart)
    : clock(start)
{
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    if (beforeStart) {
        QDir(configHome.path()).mkdir(QStringLiteral("Odliczak"));
        beforeStart(configHome.path() + QStringLiteral("/Odliczak/"));
    }
    app.setTitle(QStringLiteral("Timer"));
    window = std::make_unique<MainWindow>(app, Services {clock, dialogs, desktop, power, alertSound, soundPlayer});
    timerRanFromCreation = window->countdown().tickTimer()->isActive();
    window->countdown().tickTimer()->stop(); // the tests tick by hand
    app.guard([this] { window->runStartUpSequence(); });
    app.setMainForm(window.get());
}

MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::tick(double seconds)
{
    clock.advanceSeconds(seconds);
    app.guard([this] { window->countdown().onTick(); });
}
