#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "app/ProgramSettingsDialog.h"
#include "countdown/Countdown.h"
#include "platform/UserName.h"
#include "settings/AutostartEntry.h"
#include "settings/IniStore.h"
#include "settings/UpdaterLibrary.h"
#include "ui/MainFrame.h"
#include "ui/StatusBar.h"
#include "ui/TitleImage.h"
#include "ui/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

namespace {
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpSteps();
    void notificationSectionTurnsSavingOn_data();
    void notificationSectionTurnsSavingOn();
    void trayClickAlternatesHideAndShow();
    void hideImageHidesLikeTheTray();
    void hidingToTheTrayNeverMinimizes_data();
    void hidingToTheTrayNeverMinimizes();
    void systemMinimizeGoesToTheTray();
    void withoutNotificationAreaHidingMinimizesToTheTaskbar();
    void notificationAreaThatComesLaterGetsTheIcon();
    void broughtBackByTheWindowSystem_data();
    void broughtBackByTheWindowSystem();
    void closeRunsTheCloseHookAndEndsTheLoop();
    void titleBarWindowsAreFreshEachTime();
    void dragFollowsThePointerWhenEventsLag();
    void titleBarIconsStartNoDrag_data();
    void titleBarIconsStartNoDrag();
    void updateCheckAtStartUp_data();
    void updateCheckAtStartUp();
    void settingsDialogChangesTheWindowsFlag();
};

Q_DECLARE_METATYPE(MainWindowFixture::Prepare)

void TestMainWindow::startUpSteps()
{
    MainWindowFixture f(Start);
    QCOMPARE(f.app.title(), QString("Timer"));
    QCOMPARE(f.window->windowTitle(), QString("Timer"));
    QCOMPARE(f.window->size(), QSize(496, 363));
    QVERIFY(f.window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.window->settingsDir(), f.configHome.path() + "/Odliczak/");
    QVERIFY(QFileInfo(f.window->settingsDir()).isDir());
    QCOMPARE(f.control<QRadioButton>("logOffRadio")->text(), "Wyloguj: " + loginName());
    QVERIFY(!loginName().isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(f.window->geometry().center(), screen.center());
    QCOMPARE(f.window->frame().dragOrigin().x(), f.window->x());
    QCOMPARE(f.window->frame().dragOrigin().y(), f.window->y());
    QVERIFY(!f.window->saveNotificationOnClose());
    QVERIFY(!f.app.terminating());
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.control<QTabWidget>("bodyTabs")->currentIndex(), 0);
}

void TestMainWindow::notificationSectionTurnsSavingOn_data()
{
    QTest::addColumn<QByteArray>("timerIni");
    QTest::addColumn<bool>("saving");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("settings only") << QByteArray("[Ustawienia]\r\nWersja=0\r\n") << false;
    QTest::newRow("notification section") << QByteArray("[Powiadomienie]\r\nDzwiek=1\r\n") << true;
    QTest::newRow("bare notification header") << QByteArray("[Powiadomienie]\r\n") << false;
}

void TestMainWindow::notificationSectionTurnsSavingOn()
{
    QFETCH(QByteArray, timerIni);
    MainWindowFixture f(Start, [&](const QString& dir) {
        if (!timerIni.isEmpty())
            writeFile(dir + "timer.ini", timerIni);
    });
    QTEST(f.window->saveNotificationOnClose(), "saving");
}

void TestMainWindow::trayClickAlternatesHideAndShow()
{
    MainWindowFixture f(Start);
    f.window->show();
    emit f.window->frame().trayIcon()->clicked();
    QVERIFY(f.window->frame().hideAction()->isChecked());
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.app.windowPlace(), WindowPlace::Hidden);

    emit f.window->frame().trayIcon()->clicked();
    QVERIFY(!f.window->frame().hideAction()->isChecked());
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.app.windowPlace(), WindowPlace::Shown);

    f.window->frame().hideAction()->trigger(); // the menu item itself
    QVERIFY(!f.window->isVisible());
    f.window->frame().hideAction()->trigger();
    QVERIFY(f.window->isVisible());
}

void TestMainWindow::hideImageHidesLikeTheTray()
{
    MainWindowFixture f(Start);
    f.window->show();
    emit f.control<TitleImage>("hideImage")->clicked();
    QVERIFY(f.window->frame().hideAction()->isChecked());
    QVERIFY(!f.window->isVisible());
    emit f.window->frame().trayIcon()->clicked();
    QVERIFY(f.window->isVisible());
}

void TestMainWindow::hidingToTheTrayNeverMinimizes_data()
{
    QTest::addColumn<std::function<void(MainWindowFixture&)>>("hide");
    QTest::newRow("tray icon") << std::function(
        [](MainWindowFixture& f) { emit f.window->frame().trayIcon()->clicked(); });
    QTest::newRow("hide image") << std::function(
        [](MainWindowFixture& f) { emit f.control<TitleImage>("hideImage")->clicked(); });
    QTest::newRow("tray menu") << std::function(
        [](MainWindowFixture& f) { f.window->frame().hideAction()->trigger(); });
}

// With a notification area the window is withdrawn, never minimised on the way: the window manager reports
// that minimising late, when the window may already be back, and the report would hide it again.
void TestMainWindow::hidingToTheTrayNeverMinimizes()
{
    QFETCH(std::function<void(MainWindowFixture&)>, hide);
    MainWindowFixture f(Start);
    f.window->show();
    hide(f);
    QVERIFY(!f.window->isVisible());
    QVERIFY(!f.window->isMinimized());
    emit f.window->frame().trayIcon()->clicked();
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->isMinimized());
}

// Minimised by the window manager with a notification area, the window goes to the tray as the program's own
// hiding takes it there: hidden, "Ukryj" ticked, and the next tray click brings it back.
void TestMainWindow::systemMinimizeGoesToTheTray()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.window->setWindowState(Qt::WindowMinimized); // as the window manager would
    QCOMPARE(f.app.windowPlace(), WindowPlace::Hidden);
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.window->frame().hideAction()->isChecked());
    emit f.window->frame().trayIcon()->clicked();
    QCOMPARE(f.app.windowPlace(), WindowPlace::Shown);
    QVERIFY(f.window->isVisible());
    QVERIFY(!(f.window->windowState() & Qt::WindowMinimized));
    QVERIFY(!f.window->frame().hideAction()->isChecked());
}

// With no notification area a withdrawn window could never come back: hiding leaves it in the taskbar.
void TestMainWindow::withoutNotificationAreaHidingMinimizesToTheTaskbar()
{
    MainWindowFixture f(Start);
    f.desktop.notificationArea = false;
    f.window->show();
    emit f.control<TitleImage>("hideImage")->clicked();
    QVERIFY(f.window->frame().hideAction()->isChecked());
    QCOMPARE(f.app.windowPlace(), WindowPlace::Minimized);
    QVERIFY(f.window->isMinimized());
    QVERIFY(f.window->isVisible()); // iconified, not withdrawn

    f.window->setWindowState(Qt::WindowNoState); // the user restores it from the taskbar
    QCOMPARE(f.app.windowPlace(), WindowPlace::Shown);
    QVERIFY(!f.window->frame().hideAction()->isChecked());

    f.window->setWindowState(Qt::WindowMinimized); // minimised by the window manager: still reachable
    QCOMPARE(f.app.windowPlace(), WindowPlace::Minimized);
    QVERIFY(f.window->isVisible());
    QVERIFY(f.window->frame().hideAction()->isChecked());
}

// A program started before the panel: its tray icon comes with the notification area, with the tooltip and menu
// it would have had; until then hiding minimises, from then on it hides to the tray.
void TestMainWindow::notificationAreaThatComesLaterGetsTheIcon()
{
    MainWindowFixture f(Start, MainWindowFixture::NoNotificationAreaYet {});
    TrayIcon* tray = f.window->frame().trayIcon();
    QVERIFY(!tray->systemTrayIcon());
    f.window->show();
    emit f.control<TitleImage>("hideImage")->clicked();
    QCOMPARE(f.app.windowPlace(), WindowPlace::Minimized);
    f.window->setWindowState(Qt::WindowNoState); // the user restores it from the taskbar
    QCOMPARE(f.app.windowPlace(), WindowPlace::Shown);

    f.desktop.showNotificationArea();
    QSystemTrayIcon* icon = tray->systemTrayIcon();
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QStringLiteral("Odliczak"));
    QCOMPARE(icon->contextMenu(), f.window->frame().trayMenu());
    QVERIFY(!icon->icon().isNull());
    QVERIFY(icon->isVisible());
    emit f.control<TitleImage>("hideImage")->clicked();
    QCOMPARE(f.app.windowPlace(), WindowPlace::Hidden);
    QVERIFY(!f.window->isVisible());
    emit icon->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(f.app.windowPlace(), WindowPlace::Shown);
    QVERIFY(f.window->isVisible());
}

using WindowSystemMove = std::function<void(QWindow*)>;

void TestMainWindow::broughtBackByTheWindowSystem_data()
{
    QTest::addColumn<WindowSystemMove>("bringBack");
    // X11: the window manager maps it again and says so.
    QTest::newRow("restored, and told") << WindowSystemMove([](QWindow* w) { w->setWindowState(Qt::WindowNoState); });
    // Wayland: the compositor never told Qt of the minimising, so its report of the return names the old state
    // wrongly.
    QTest::newRow("restored, the old state told wrong") << WindowSystemMove(
        [](QWindow* w) { QWindowSystemInterface::handleWindowStateChanged(w, Qt::WindowNoState, Qt::WindowNoState); });
    // Or it reports nothing but the window becoming active again (GNOME's dash or overview).
    QTest::newRow("active again, nothing told") << WindowSystemMove([](QWindow* w) { w->requestActivate(); });
}

// A minimised window that the desktop brings back by itself is shown again for the whole program: "Ukryj" loses
// its tick, the clock shows at once, and the hide icon's first click minimises it again.
void TestMainWindow::broughtBackByTheWindowSystem()
{
    QFETCH(WindowSystemMove, bringBack);
    MainWindowFixture f(Start);
    f.desktop.notificationArea = false;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    emit f.control<TitleImage>("hideImage")->clicked();
    QCoreApplication::processEvents(); // the window system's answers
    QCOMPARE(f.app.windowPlace(), WindowPlace::Minimized);
    QVERIFY(!f.window->countdown().tickTimer()->isActive());
    QWidget elsewhere; // the desktop gives the keyboard to another window meanwhile
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    f.clock.advanceSeconds(90);

    bringBack(f.window->windowHandle());
    QTRY_COMPARE(f.app.windowPlace(), WindowPlace::Shown);
    QVERIFY(!f.window->frame().hideAction()->isChecked());
    QVERIFY(f.window->countdown().tickTimer()->isActive());
    QCOMPARE(f.control<StatusBar>("statusBar")->panelText(StatusPanel::Time), DateTimeUtil::timeToStr(f.clock.now()));

    // The window system is asked to minimise it again, also where Qt had not heard of its return.
    QSignalSpy asked(f.window->windowHandle(), &QWindow::windowStateChanged);
    emit f.control<TitleImage>("hideImage")->clicked();
    QCOMPARE(f.app.windowPlace(), WindowPlace::Minimized);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].value<Qt::WindowState>(), Qt::WindowMinimized);
    QVERIFY(f.window->frame().hideAction()->isChecked());
}

void TestMainWindow::closeRunsTheCloseHookAndEndsTheLoop()
{
    // The tray menu's "Zamknij" and the title bar's close icon.
    const QList<std::function<void(MainWindowFixture&)>> closes
        = {[](MainWindowFixture& f) { f.window->frame().quitAction()->trigger(); },
           [](MainWindowFixture& f) { emit f.control<TitleImage>("quitImage")->clicked(); }};
    for (const auto& close : closes) {
        MainWindowFixture f(Start);
        f.window->show();
        f.window->frame().hideAction()->trigger(); // closing works from the tray while hidden too
        close(f);
        QVERIFY(f.app.terminating());
        QVERIFY(!f.window->isVisible());
        QVERIFY(f.dialogs.shown.isEmpty());
    }
}

void TestMainWindow::titleBarWindowsAreFreshEachTime()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.tickOnTimer();
    for (auto* image : {f.control<TitleImage>("aboutImage"), f.control<TitleImage>("settingsImage")}) {
        int shown = 0;
        for (int i = 0; i < 2; ++i) {
            QPointer<QWidget> dialog;
            QTimer::singleShot(0, this, [&] {
                dialog = QApplication::activeModalWidget();
                QVERIFY(dialog && dialog->isVisible());
                // The tick goes on inside the modal run.
                const QString before = f.control<StatusBar>("statusBar")->panelText(0);
                f.clock.advanceSeconds(1);
                QTRY_VERIFY_WITH_TIMEOUT(f.control<StatusBar>("statusBar")->panelText(0) != before, 3000);
                ++shown;
                dialog->close();
            });
            emit image->clicked();
            QVERIFY(!dialog); // gone once closed: the next click makes a new one
        }
        QCOMPARE(shown, 2);
    }
}

// While the window moves, the window system may still report pointer positions relative to where the
// window stood before the last move: the drag follows the pointer on the screen all the same.
void TestMainWindow::dragFollowsThePointerWhenEventsLag()
{
    MainWindowFixture f(Start);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto* strip = f.control<TitleImage>("titleStripImage");
    const QPoint start = f.window->pos();
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
        // Local positions as made against the window's place at the start; screen positions true.
        QMouseEvent event(type, local, start + local, button, held, {});
        QApplication::sendEvent(strip, &event);
    };
    send(QEvent::MouseButtonPress, {100, 10}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {130, 30}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.window->pos(), start + QPoint(30, 20));
    send(QEvent::MouseMove, {160, 50}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.window->pos(), start + QPoint(60, 40));
    send(QEvent::MouseButtonRelease, {160, 50}, Qt::LeftButton, Qt::NoButton);
}

void TestMainWindow::titleBarIconsStartNoDrag_data()
{
    QTest::addColumn<QString>("icon");
    QTest::newRow("settings") << "settingsImage";
    QTest::newRow("about") << "aboutImage";
    QTest::newRow("hide") << "hideImage";
}

// A press on an icon that moves a few pixels before it is released on the icon drags nothing and is
// still the icon's click.
void TestMainWindow::titleBarIconsStartNoDrag()
{
    QFETCH(QString, icon);
    MainWindowFixture f(Start);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QPoint before = f.window->pos();
    auto* image = f.control<TitleImage>(qPrintable(icon));
    QSignalSpy clicked(image, &TitleImage::clicked);
    // The settings and about windows are modal: close them as soon as they are up.
    QTimer closer;
    connect(&closer, &QTimer::timeout, &closer, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(10);
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(4, 4));
    for (const QPoint at : {QPoint(5, 5), QPoint(9, 7), QPoint(12, 9)}) {
        QMouseEvent move(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(image, &move);
    }
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(12, 9));
    QCOMPARE(f.window->pos(), before);
    QCOMPARE(clicked.size(), 1);
}

void TestMainWindow::updateCheckAtStartUp_data()
{
    QTest::addColumn<MainWindowFixture::Prepare>("besideProgram");
    QTest::addColumn<QByteArray>("timerIni");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QByteArray>("calls"); // what the library was given
    const MainWindowFixture::Prepare nothing = [](const QString&) { };
    const MainWindowFixture::Prepare textFile
        = [](const QString& folder) { writeFile(folder + UpdaterLibrary::FileName, "not a library\n"); };
    const MainWindowFixture::Prepare folder
        = [](const QString& folder) { QVERIFY(QDir(folder).mkdir(UpdaterLibrary::FileName)); };
    const QByteArray identity = "timer|" ODLICZAK_VERSION "|Odliczak|1\n";
    const QByteArray off = "[Ustawienia]\r\nWersja=0\r\n";
    QTest::newRow("no library") << nothing << QByteArray() << true << false << QByteArray();
    QTest::newRow("answers 0") << MainWindowFixture::placeUpdater(UPDATER_GOES_ON) << QByteArray() << false << false
                               << identity;
    QTest::newRow("answers 1") << MainWindowFixture::placeUpdater(UPDATER_ENDS) << QByteArray() << false << true
                               << identity;
    QTest::newRow("answers 256") << MainWindowFixture::placeUpdater(UPDATER_ANSWERS_256) << QByteArray() << false
                                 << false << identity;
    QTest::newRow("without the export") << MainWindowFixture::placeUpdater(UPDATER_WITHOUT_EXPORT) << QByteArray()
                                        << false << false << QByteArray();
    QTest::newRow("not a shared object") << textFile << QByteArray() << true << false << QByteArray();
    QTest::newRow("a folder of that name") << folder << QByteArray() << true << false << QByteArray();
    QTest::newRow("switch on in the file")
        << nothing << QByteArray("[Ustawienia]\r\nWersja=1\r\n") << true << false << QByteArray();
    QTest::newRow("switch off, no library") << nothing << off << false << false << QByteArray();
    QTest::newRow("switch off, library that ends")
        << MainWindowFixture::placeUpdater(UPDATER_ENDS) << off << false << false << QByteArray();
}

// The last start-up step asks the library beside the program; its absence is a warning, its "end" ends. The
// tray icon, the only thing on the screen while the warning waits, comes after the start-up steps.
void TestMainWindow::updateCheckAtStartUp()
{
    QFETCH(MainWindowFixture::Prepare, besideProgram);
    QFETCH(QByteArray, timerIni);
    QFETCH(bool, warning);
    QFETCH(bool, ends);
    QFETCH(QByteArray, calls);
    QTemporaryDir recordDir;
    const QString record = recordDir.filePath("calls");
    qputenv("WERSJOMAT_RECORD", QFile::encodeName(record));
    QList<bool> trayShownWhileWarning;
    MainWindowFixture f(
        Start,
        [&](const QString& dir) {
            if (!timerIni.isEmpty())
                writeFile(dir + "timer.ini", timerIni);
            // Called before the window is made, when the fixture's fakes already stand.
            f.dialogs.whileShown = [&](QWidget* parent) {
                trayShownWhileWarning.append(qobject_cast<MainWindow*>(parent)->frame().trayIcon()->isVisible());
            };
        },
        besideProgram);
    qunsetenv("WERSJOMAT_RECORD");
    QCOMPARE(trayShownWhileWarning, warning ? QList<bool> {false} : QList<bool>());
    QVERIFY(f.window->frame().trayIcon()->isVisible());

    QCOMPARE(f.dialogs.shown.size(), warning ? 1 : 0);
    if (warning) {
        const FakeDialogs::Shown& box = f.dialogs.shown.first();
        QCOMPARE(box.text, QStringLiteral("Nie znaleziono wymaganej biblioteki 'libwersjomat.so'"));
        QCOMPARE(box.caption, QStringLiteral("Ostrzeżenie"));
        QCOMPARE(box.icon, IDialogs::Icon::Warning);
        QCOMPARE(box.buttons, int(IDialogs::Ok));
    }
    QCOMPARE(f.app.terminating(), ends);
    QFile recorded(record);
    QCOMPARE(recorded.open(QIODevice::ReadOnly) ? recorded.readAll() : QByteArray(), calls);
}

// The dialog opened from the title bar works on this window's flag, its settings file and the entry
// that starts this program.
void TestMainWindow::settingsDialogChangesTheWindowsFlag()
{
    MainWindowFixture f(Start,
                        [](const QString& dir) { writeFile(dir + "timer.ini", "[Powiadomienie]\r\nTekst=1\r\n"); });
    QVERIFY(f.window->saveNotificationOnClose());
    f.window->show();
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<ProgramSettingsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        QVERIFY(dialog->rememberNotificationsCheck->isChecked());
        dialog->rememberNotificationsCheck->setChecked(false);
        dialog->autostartCheck->setChecked(true);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    emit f.control<TitleImage>("settingsImage")->clicked();
    QVERIFY(seen);
    QVERIFY(!f.window->saveNotificationOnClose());
    QVERIFY(!IniStore(f.window->settingsDir() + "timer.ini").sectionExists("Powiadomienie"));
    const AutostartEntry entry(f.configHome.path() + "/autostart");
    QVERIFY(entry.startsProgram(f.executablePath()));
    QVERIFY(f.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
