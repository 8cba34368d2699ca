#include "MainWindowFixture.h"

#include <QDir>
#include <QTimer>

MainWindowFixture::MainWindowFixture(TDateTime start,
                                     const std::function<void(const QString& settingsDir)>& beforeStart)
    : clock(start)
{
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    if (beforeStart) {
        QDir(configHome.path()).mkdir(QStringLiteral("Odliczak"));
        beforeStart(configHome.path() + QStringLiteral("/Odliczak/"));
    }
    app.setTitle(QStringLiteral("Timer"));
    form = std::make_unique<TForm1>(app, Services{clock, dialogs, desktop});
    Form1 = form.get();
    timerRanFromCreation = form->Timer1->isActive();
    form->Timer1->stop(); // the tests tick by hand
    app.guard([this] { form->FormCreate(); });
    app.setMainForm(form.get());
}

MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::tick(double seconds)
{
    clock.advanceSeconds(seconds);
    app.guard([this] { form->Timer1Timer(); });
}
