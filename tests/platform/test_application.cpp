#include "FakeDialogs.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/GlyphButton.h"

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void exceptionText_data();
    void exceptionText();
    void guardShowsTheErrorAndGoesOn();
    void performedClickFailsInsideItsCaller();
    void terminateBeforeTheLoopEndsItOnceItRuns();
    void putAwayAndRestoreTheWholeProgram();
};

void TestApplication::exceptionText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Unable to write to /x/timer.ini"
                            << "Unable to write to /x/timer.ini.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("before full stop") << "Odd -"
                                      << "Odd -";
    QTest::newRow("digit sorts after") << "Error 5"
                                       << "Error 5.";
}

void TestApplication::exceptionText()
{
    QFETCH(QString, message);
    QTEST(Application::exceptionText(message), "shown");
}

void TestApplication::guardShowsTheErrorAndGoesOn()
{
    FakeDialogs dialogs;
    Application app(dialogs);
    app.setTitle("Timer");
    bool after = false;
    app.guard([] { throw Exception("Boom"); });
    app.guard([] { throw 42; });
    app.guard([&] { after = true; });
    QVERIFY(after);
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown[0].text, QString("Boom."));
    QCOMPARE(dialogs.shown[0].caption, QString("Timer"));
    QCOMPARE(dialogs.shown[0].icon, IDialogs::Icon::Error);
    QCOMPARE(dialogs.shown[1].text, QString());
}

// A click handler that performs another button's click stops where the performed one fails, and the
// error is shown once, by the guard of the click the user made.
void TestApplication::performedClickFailsInsideItsCaller()
{
    FakeDialogs dialogs;
    Application app(dialogs);
    GlyphButton caller;
    GlyphButton performed;
    bool callerWentOn = false;
    app.bindClick(&performed, [] { throw Exception("Picture failed"); });
    app.bindClick(&caller, [&] {
        performed.performClick();
        callerWentOn = true;
    });
    caller.resize(75, 25);
    QTest::mouseClick(&caller, Qt::LeftButton);
    QVERIFY(!callerWentOn);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].text, QString("Picture failed."));
    QVERIFY_THROWS_EXCEPTION(Exception, performed.performClick()); // outside any handler it reaches the caller
}

void TestApplication::terminateBeforeTheLoopEndsItOnceItRuns()
{
    FakeDialogs dialogs;
    Application app(dialogs);
    app.terminate();
    QElapsedTimer timer;
    timer.start();
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(timer.elapsed() < 4000);
}

void TestApplication::putAwayAndRestoreTheWholeProgram()
{
    FakeDialogs dialogs;
    Application app(dialogs);
    QWidget main;
    app.setTitle("Timer");
    app.setMainForm(&main);
    QCOMPARE(main.windowTitle(), QString("Timer"));
    main.show();
    QWidget picture; // another window of the program
    picture.show();
    // The window of a tray icon in the notification area, as Qt makes it on X11: it stays, or nothing on
    // the screen could bring the program back.
    QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    trayIcon.show();
    QSignalSpy moves(&app, &Application::windowPlaceChanged);
    app.setAwayPlace([] { return WindowPlace::Hidden; });
    app.putAway();
    QCOMPARE(app.windowPlace(), WindowPlace::Hidden);
    QVERIFY(!main.isVisible());
    QVERIFY(!main.isMinimized()); // withdrawn, not minimised on the way
    QVERIFY(!picture.isVisible());
    QVERIFY(trayIcon.isVisible());
    app.setTitle("0 h : 0 m : 5 s"); // without a taskbar entry the title waits
    QCOMPARE(main.windowTitle(), QString("Timer"));
    app.putAway(); // already away: nothing
    app.restore();
    QCOMPARE(app.windowPlace(), WindowPlace::Shown);
    QVERIFY(main.isVisible());
    QVERIFY(picture.isVisible());
    QVERIFY(!(main.windowState() & Qt::WindowMinimized));
    QCOMPARE(main.windowTitle(), QString("0 h : 0 m : 5 s"));
    // Each move told once, its own doings on the window not taken for the window system's.
    QCOMPARE(moves.size(), 2);
    QCOMPARE(moves[0][0].value<WindowPlace>(), WindowPlace::Hidden);
    QCOMPARE(moves[1][0].value<WindowPlace>(), WindowPlace::Shown);

    app.setAwayPlace([] { return WindowPlace::Minimized; });
    app.putAway();
    QCOMPARE(app.windowPlace(), WindowPlace::Minimized);
    QVERIFY(main.isMinimized());
    QVERIFY(!picture.isVisible());
    QCOMPARE(moves.size(), 3);
}

QTEST_MAIN(TestApplication)
#include "test_application.moc"
