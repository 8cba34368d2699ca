#include "TForm1.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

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
    Application app(dialogs);
    qtApp.app = &app;

    app.guard([&] {
        app.setTitle(QStringLiteral("Timer"));
        Form1 = new TForm1(app, Services{clock, dialogs, desktop});
        app.guard([&] { Form1->FormCreate(); });
        app.setMainForm(Form1);
        Form1->show();
        QApplication::exec();
    });
    delete Form1;
    return 0;
}
