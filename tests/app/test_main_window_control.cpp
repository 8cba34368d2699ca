// The main window driven from outside, as a second copy's command line or a program on the session bus drives
// it: the time and the end actions set as a user sets them, a refused file that starts nothing, the window put
// away; and the countdown served on a private session bus, which hears of each start, stop, move and end.
#include "MainWindowFixture.h"
#include "NotificationPage.h"
#include "PrivateBus.h"
#include "SoundFiles.h"
#include "bus/DesktopBus.h"
#include "control/CommandLine.h"
#include "countdown/Countdown.h"
#include "platform/GlyphButton.h"
#include "platform/UpDown.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QImage>
#include <QLineEdit>
#include <QtTest>

#include <cmath>

namespace {
// Wednesday, 16 December 2026, 9:30 local time.
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
// An upper limit for what crosses the bus: the QTRY macros return as soon as their condition
// holds, so the length costs time just when a check fails.
constexpr int WaitMs = 10000;

// What the user left armed: a log-off, the text message and a sound file in the folder `%1`.
const QByteArray RememberedChoices = "[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=3\r\nTekst=1\r\nDzwiek=1\r\n"
                                     "Dzwiek systemowy=0\r\nDzwiek z pliku=%1/budzik.wav\r\n";
// The page that RememberedChoices must produce: entry 0 is the power group with kind 3 from "Typ
// zamykania=3", entry 2 the text, entry 3 the sound file. The other entries stay as in Untouched.
// The %1 is kept here and filled in by inFolder, since the folder is new in each test.
const QStringList RememberedPage
    = with(with(with(Untouched, 0, "power on, radios on, kind 3"), 2, "text on, settings on"), 3,
           "sound on, alert 0, preview off, 'budzik.wav' [%1/budzik.wav], choose on, play on");

// The countdown as the window shows it and as others are told of it.
QString countdownShown(MainWindowFixture& f)
{
    // The flag, the seconds and the end come from state(), the hours, minutes and seconds from the
    // edits themselves, so a window whose fields disagree with what it reports fails in a single
    // comparison.
    const CountdownState state = f.window->state();
    const auto edit = [&](const char* name) { return f.control<QLineEdit>(name)->text(); };
    // Times are counted in days, so the difference to Start times 86400 gives seconds, rounded
    // because a fraction of a day is rarely exact in a double. For a countdown of 90 s the
    // expected text is "running, 90 s left, edits 0:1:30, ends at +91 s": the end lies one second
    // beyond the seconds left. Idle, the end is not read and a dash stands for it.
    return QStringLiteral("%1, %2 s left, edits %3:%4:%5, ends %6")
        .arg(state.running ? "running" : "idle")
        .arg(state.secondsLeft)
        .arg(edit("hoursEdit"), edit("minutesEdit"), edit("secondsEdit"),
             state.running ? QStringLiteral("at +%1 s").arg(std::llround((state.endsAt - Start) * 86400))
                           : QStringLiteral("-"));
}

QString placeName(WindowPlace place)
{
    return place == WindowPlace::Shown    ? QStringLiteral("shown")
           : place == WindowPlace::Hidden ? QStringLiteral("hidden")
                                          : QStringLiteral("minimised");
}

// The list is taken by value because replaceInStrings changes it in place; the constant passed in
// keeps its %1 for the next row.
QStringList inFolder(QStringList lines, const QString& folder) { return lines.replaceInStrings("%1", folder); }

// The countdown's own announcements, as a program that listens on the bus hears them.
class Listener : public QObject {
    Q_OBJECT
public:
    // Subscribes by service name, path and interface, so signals of other senders do not reach the
    // list. The SLOT texts are matched at run time: the parameters of onPropertiesChanged have to
    // keep the shape of the standard signal, which is the interface, the changed values and the
    // names of invalidated ones.
    explicit Listener(QDBusConnection bus)
    {
        const QString name = QStringLiteral(ODLICZAK_APP_ID);
        const QString path = QStringLiteral(ODLICZAK_DBUS_PATH);
        bus.connect(name, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                    this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        bus.connect(name, path, QStringLiteral(ODLICZAK_DBUS_INTERFACE), QStringLiteral("Ended"), this,
                    SLOT(onEnded()));
    }
    // Grows in the order of arrival and is never cleared, so a test compares the whole history and
    // notices an extra or repeated announcement as well as a missing one.
    QStringList heard;

public slots:
    // A change that carries no Running value reads as "idle", because an absent key gives an
    // invalid variant and that converts to false. EndTime is looked at for a running countdown
    // alone.
    void onPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&)
    {
        // EndTime arrives in seconds since the epoch; taking Start off in the same unit gives the
        // "+11 s" form that countdownShown uses too.
        const qlonglong start = DateTimeUtil::toQDateTime(Start).toSecsSinceEpoch();
        heard << (changed.value(QStringLiteral("Running")).toBool()
                      ? QStringLiteral("running, ends at +%1 s")
                            .arg(changed.value(QStringLiteral("EndTime")).toLongLong() - start)
                      : QStringLiteral("idle"));
    }
    void onEnded() { heard << QStringLiteral("ended"); }
};
} // namespace

// Tests build their own window with the clock at Start, and time passes by tick() instead of by
// waiting, which is why the expected seconds can be exact.
class TestMainWindowControl : public QObject {
    Q_OBJECT
private slots:
    void start_data();
    void start();
    void aMomentPassedMeanwhileStartsNothing();
    void stopResetAndShowWindow();
    void startsFromOutsideAreNotRemembered_data();
    void startsFromOutsideAreNotRemembered();
    void servedOnTheSessionBus();
};

void TestMainWindowControl::start_data()
{
    QTest::addColumn<QStringList>("arguments"); // the command line; %1 is the folder of the files
    QTest::addColumn<bool>("trayThere");
    QTest::addColumn<bool>("countingBefore"); // ten seconds, started with the button
    // The message of the exception that start() throws; empty means that the request must be
    // accepted.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("shownPage");
    // This column and "place" are compared by QTEST, which fetches them by name, so start() has no
    // QFETCH for them.
    QTest::addColumn<QString>("countdown");
    QTest::addColumn<QString>("place");
    // The end actions as state() gives them back in command-line form, which has its own order and
    // the --name=value spelling, whatever was typed.
    QTest::addColumn<QStringList>("armed");

    const QString ninety = QStringLiteral("running, 90 s left, edits 0:1:30, ends at +91 s");
    const QString untouchedCountdown = QStringLiteral("idle, 0 s left, edits 0:0:0, ends -");
    // RememberedChoices once more, as arguments: kind 3 is the log-off, followed by the sound file
    // and the text.
    const QStringList remembered {"--log-off", "--sound-file=%1/budzik.wav", "--text"};
    const auto power
        = [&](int kind) { return with(Untouched, 0, QStringLiteral("power on, radios on, kind %1").arg(kind)); };
    // The power group unticked keeps its radio button, as the user's unticking does.
    const QStringList noPower = with(Untouched, 0, "power off, radios off, kind 3");
    // For requests that succeed from an idle window with a tray: the expected countdown is always
    // the ninety seconds, so these rows must pass "--in 90s".
    const auto row
        = [&](const char* name, const QStringList& arguments, const QStringList& page, const QStringList& armed) {
              QTest::newRow(name) << arguments << true << false << QString() << page << ninety << "shown" << armed;
          };

    row("a duration: the window's end actions stay", {"--in", "90s"}, RememberedPage, remembered);
    // From 9:30 to 11:00 is 90 minutes, 5400 s. The end is exactly the target, so 5399 s are left,
    // one less than the distance, while the edits show the full 1:30:0. A duration works the other
    // way round: 90 s left and the end at +91.
    QTest::newRow("a target") << QStringList {"--at", "11:00"} << true << false << QString() << RememberedPage
                              << "running, 5399 s left, edits 1:30:0, ends at +5400 s"
                              << "shown" << remembered;
    // Naming a single end action replaces the whole remembered set: the text and the sound file go
    // off as well, since power() starts from the untouched page.
    row("power off in place of the window's", {"--in", "90s", "--power-off"}, power(1), {"--power-off"});
    row("forced power off", {"--in", "90s", "--force-power-off"}, power(2), {"--force-power-off"});
    row("log off", {"--in", "90s", "--log-off"}, power(3), {"--log-off"});
    row("restart", {"--in", "90s", "--restart"}, power(4), {"--restart"});
    // An alert without a file: its preview is on, while the file stays 'Brak pliku' and cannot be
    // played. The next row is the reverse, with alert 0 and its preview off.
    row("an alert sound", {"--in", "90s", "--sound", "wykrzyknik"},
        with(noPower, 3, "sound on, alert 2, preview on, 'Brak pliku' [], choose on, play off"),
        {"--sound=wykrzyknik"});
    row("a sound file", {"--in", "90s", "--sound-file", "%1/dzwonek.wav"},
        with(noPower, 3, "sound on, alert 0, preview off, 'dzwonek.wav' [%1/dzwonek.wav], choose on, play on"),
        {"--sound-file=%1/dzwonek.wav"});
    row("a picture", {"--in", "90s", "--picture", "%1/koniec.bmp"},
        with(noPower, 1, "picture on, 'koniec.bmp' [%1/koniec.bmp], choose on, preview on"),
        {"--picture=%1/koniec.bmp"});
    row("the text", {"--in", "90s", "--text"}, with(noPower, 2, "text on, settings on"), {"--text"});
    row("a program", {"--in", "90s", "--run", "%1/budzik"},
        with(noPower, 4, "program on, 'budzik' [%1/budzik], choose on"), {"--run=%1/budzik"});
    row("quit at the end", {"--in", "90s", "--quit-at-end"}, with(noPower, 5, "quit on"), {"--quit-at-end"});
    // The arguments come in exactly the reverse of the order expected back, which shows that the
    // order typed does not matter. An alert and a sound file can be armed together.
    row("all of them",
        {"--in", "90s", "--quit-at-end", "--run", "%1/budzik", "--text", "--picture", "%1/koniec.bmp", "--sound-file",
         "%1/dzwonek.wav", "--sound", "pytanie", "--restart"},
        {"power on, radios on, kind 4", "picture on, 'koniec.bmp' [%1/koniec.bmp], choose on, preview on",
         "text on, settings on", "sound on, alert 4, preview on, 'dzwonek.wav' [%1/dzwonek.wav], choose on, play on",
         "program on, 'budzik' [%1/budzik], choose on", "quit on"},
        {"--restart", "--sound=pytanie", "--sound-file=%1/dzwonek.wav", "--picture=%1/koniec.bmp", "--text",
         "--run=%1/budzik", "--quit-at-end"});

    // A file that its room refuses puts back what the rooms before it took, and starts nothing.
    QTest::newRow("a sound file the player refuses")
        << QStringList {"--in", "90s", "--picture", "%1/koniec.bmp", "--sound-file", "%1/zly.wav", "--power-off"}
        << true << false << "Cannot open %1/zly.wav" << RememberedPage << untouchedCountdown << "shown" << remembered;
    // The refusal undoes the whole request, so --text, which is valid, does not replace the
    // remembered choices either.
    QTest::newRow("a picture that fails its header check")
        << QStringList {"--in", "90s", "--picture", "%1/zly.bmp", "--text"} << true << false
        << "Not a bitmap: its header does not match" << RememberedPage << untouchedCountdown << "shown" << remembered;
    // The old countdown keeps its ten seconds and its end at +11, and the end actions armed for it
    // stay too.
    QTest::newRow("a refused file leaves a running countdown running")
        << QStringList {"--in", "90s", "--sound-file", "%1/zly.wav"} << true << true << "Cannot open %1/zly.wav"
        << RememberedPage << "running, 10 s left, edits 0:0:10, ends at +11 s"
        << "shown" << remembered;

    QTest::newRow("in place of a running countdown") << QStringList {"--in", "90s"} << true << true << QString()
                                                     << RememberedPage << ninety << "shown" << remembered;
    // This row and the next differ in the tray alone: with one the window hides, without one it is
    // minimised, so that the user can still reach it.
    QTest::newRow("hidden, to the tray") << QStringList {"--in", "90s", "--hidden"} << true << false << QString()
                                         << RememberedPage << ninety << "hidden" << remembered;
    QTest::newRow("hidden, without a tray") << QStringList {"--in", "90s", "--hidden"} << false << false << QString()
                                            << RememberedPage << ninety << "minimised" << remembered;
}

void TestMainWindowControl::start()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, trayThere);
    QFETCH(bool, countingBefore);
    QFETCH(QString, refusal);
    QFETCH(QStringList, shownPage);
    QFETCH(QStringList, armed);
    // Made before the window, so the folder outlasts it: the settings and the command line name
    // files in it.
    QTemporaryDir files;
    // The three sounds are written alike and are equally valid; "zly.wav" is refused because its
    // path is put on the player's failingFiles below.
    for (const char* name : {"budzik.wav", "dzwonek.wav", "zly.wav"})
        QVERIFY(writeSilentWav(files.filePath(name), wavFormat(1, 1, 8000, 8, 1), 100));
    QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(files.filePath("koniec.bmp")));
    // Plain text under a bitmap's name, for the row whose picture fails the header check.
    writeFile(files.filePath("zly.bmp"), "nie obraz");
    writeFile(files.filePath("budzik"), "#!/bin/sh\n");

    // The settings have to be in the folder before the window reads them, hence a callback that is
    // given the folder instead of a write after construction.
    MainWindowFixture f(Start, [&](const QString& dir) {
        writeFile(dir + "timer.ini", QString::fromUtf8(RememberedChoices).arg(files.path()).toUtf8());
    });
    f.soundPlayer.failingFiles << files.filePath("zly.wav"); // as the sound library refuses a file
    f.desktop.notificationArea = trayThere;
    f.window->show();
    // Ten steps up from 0 give 0:0:10, and the button starts it as a user would: running, with its
    // end at +11 s.
    if (countingBefore) {
        for (int i = 0; i < 10; ++i)
            f.control<UpDown>("secondsSpin")->step(UpDown::Button::Up);
        f.control<GlyphButton>("startStopButton")->performClick();
    }
    // Parsed against the fixture's clock, so "--at 11:00" means 90 minutes after Start whatever
    // the real time is.
    const CommandLine line = parseCommandLine(arguments.replaceInStrings("%1", files.path()), f.clock.now());
    // Checked first because std::get throws when the variant holds another kind of result.
    QVERIFY(std::holds_alternative<StartRequest>(line));

    QString refused;
    // A refusal comes as an exception. Its text is kept and compared after the block, so a row
    // expecting success fails on an unexpected refusal and shows its message.
    try {
        f.window->start(std::get<StartRequest>(line));
    } catch (const Exception& e) {
        refused = e.message();
    }
    QCOMPARE(refused, refusal.replace("%1", files.path()));
    QCOMPARE(page(f), inFolder(shownPage, files.path()));
    QTEST(countdownShown(f), "countdown");
    QTEST(placeName(f.app.windowPlace()), "place");
    // Checked apart from the page: the controls may look right while the end actions reported to
    // others differ.
    QCOMPARE(f.window->state().endActions.toArguments(), inFolder(armed, files.path()));
    // The caller gets the refusal as an exception, so no dialog may come up for it.
    QVERIFY(f.dialogs.shown.isEmpty());
}

// A target that has passed since the request was read: the countdown would end at once.
void TestMainWindowControl::aMomentPassedMeanwhileStartsNothing()
{
    MainWindowFixture f(Start);
    StartRequest request;
    // One second as a fraction of a day. The divisor has to be a floating-point number, as 1 /
    // 86400 in integers would be 0 and the target would equal the clock.
    request.target = Start - 1 / 86400.0;
    QVERIFY_THROWS_EXCEPTION(Exception, f.window->start(request));
    QVERIFY(!f.window->state().running);
}

void TestMainWindowControl::stopResetAndShowWindow()
{
    MainWindowFixture f(Start);
    f.window->show();
    StartRequest request;
    request.durationSeconds = 90;
    // Hidden from the start, so that showWindow at the end has something to bring back.
    request.hidden = true;
    f.window->start(request);
    f.tick();
    f.tick();
    QVERIFY(!f.window->isVisible());

    // Two ticks have taken 90 s to 88. Stopping keeps that rest in the edits as 0:1:28 and drops
    // the end, so a later start could go on from there.
    f.window->stop();
    QCOMPARE(countdownShown(f), "idle, 88 s left, edits 0:1:28, ends -");
    f.window->stop(); // idle: nothing
    QCOMPARE(countdownShown(f), "idle, 88 s left, edits 0:1:28, ends -");
    // Started again so that reset meets a running countdown: it has to stop it and also clear the
    // edits, unlike stop.
    f.window->start(request);
    f.window->reset();
    QCOMPARE(countdownShown(f), "idle, 0 s left, edits 0:0:0, ends -");

    f.window->showWindow();
    QCOMPARE(f.app.windowPlace(), WindowPlace::Shown);
    QVERIFY(f.window->isVisible());
}

void TestMainWindowControl::startsFromOutsideAreNotRemembered_data()
{
    QTest::addColumn<QStringList>("steps"); // "outside" and a command line, or "user" and a box ticked or unticked
    QTest::addColumn<int>("remembered"); // the page the next run shows: as it was before that step (or at close)

    // Steps are split at spaces after the folder is filled in, so no argument, the folder's path
    // included, may contain one.
    const QString withProgram = QStringLiteral("outside --in 90s --run %1/budzik --power-off");
    QTest::newRow("end actions from outside") << QStringList {withProgram} << 0;
    QTest::newRow("two starts from outside") << QStringList {withProgram, "outside --in 90s --text"} << 0;
    // The refused start has put the page back, so nothing of it may reach the settings.
    QTest::newRow("a refused start from outside") << QStringList {"outside --in 90s --sound-file %1/zly.wav"} << 0;
    // Page 0 is what the user left, page 1 what the start made of it, page 2 adds the user's tick.
    // Once the user touches the page it counts as theirs, the program and the power-off from
    // outside included.
    QTest::newRow("the user's change after a start from outside")
        << QStringList {withProgram, "user quitAtEndCheck"} << 2;
    // Page 1 has the user's tick and not yet the program, and the start that follows must not
    // spoil it.
    QTest::newRow("the user's change before a start from outside")
        << QStringList {"user quitAtEndCheck", withProgram} << 1;
    // The tick makes page 2 the user's, with the first start's actions in it; the --text of the
    // second start, seen on page 3, is not remembered.
    QTest::newRow("the user's change between starts from outside")
        << QStringList {withProgram, "user quitAtEndCheck", "outside --in 90s --text"} << 2;
    // Two toggles of the same box bring page 3 back to page 1, the page as the start left it, so
    // this does not count as a change and page 0 is remembered.
    QTest::newRow("a change the user undid")
        << QStringList {withProgram, "user quitAtEndCheck", "user quitAtEndCheck"} << 0;
    // Without an end action the start leaves the page alone, so the tick is an ordinary change and
    // is remembered.
    QTest::newRow("a start from outside naming no end action")
        << QStringList {"outside --in 90s", "user quitAtEndCheck"} << 2;
}

// A start from outside sets the page as it needs it; what the user chose stays what is remembered at close, unless
// the user has changed the page since.
void TestMainWindowControl::startsFromOutsideAreNotRemembered()
{
    QFETCH(QStringList, steps);
    QFETCH(int, remembered);
    QTemporaryDir files;
    for (const char* name : {"budzik.wav", "zly.wav"})
        QVERIFY(writeSilentWav(files.filePath(name), wavFormat(1, 1, 8000, 8, 1), 100));
    writeFile(files.filePath("budzik"), "#!/bin/sh\n");
    // Declared outside the block so that the settings outlive the first window, which is gone
    // before the next run begins.
    QByteArray saved;
    QList<QStringList> pages; // before each step, and at close
    {
        MainWindowFixture f(Start, [&](const QString& dir) {
            writeFile(dir + "timer.ini", QString::fromUtf8(RememberedChoices).arg(files.path()).toUtf8());
        });
        f.soundPlayer.failingFiles << files.filePath("zly.wav");
        for (const QString& step : steps) {
            // Taken before the step runs, so the index equals the number of steps done: two steps
            // give pages 0 and 1 here and page 2 at close.
            pages << page(f);
            const QString what = step.section(' ', 1);
            if (step.startsWith("user")) {
                auto* box = f.control<QCheckBox>(qPrintable(what));
                // A toggle, not a tick, so naming the same box twice undoes the change.
                box->setChecked(!box->isChecked());
                continue;
            }
            const CommandLine line
                = parseCommandLine(QString(what).replace("%1", files.path()).split(' '), f.clock.now());
            QVERIFY(std::holds_alternative<StartRequest>(line));
            // One row is refused on purpose. The exception is dropped because the outcome to check
            // is what gets saved, not the message.
            try {
                f.window->start(std::get<StartRequest>(line));
            } catch (const Exception&) {
            }
        }
        pages << page(f);
        // Closing writes the settings, so the file is read after it, and still inside the block
        // while the window can name its folder.
        f.window->close();
        saved = readFile(f.window->settingsDir() + "timer.ini");
    }
    // A second window started from the saved file stands for the next run. Comparing its page
    // tests the saving and the loading together.
    MainWindowFixture next(Start, [&](const QString& dir) { writeFile(dir + "timer.ini", saved); });
    QCOMPARE(page(next), pages[remembered]);
}

// What a second copy or another program sees: the application id owned once the bus is connected, a countdown
// started through it, and each start, stop, move by hand and end announced.
void TestMainWindowControl::servedOnTheSessionBus()
{
    // The private daemon has to be up before the window or the client connects to the session bus,
    // so the test does not touch the desktop's own bus.
    PrivateBus daemon(PrivateBus::Kind::Session);
    QVERIFY(daemon.isRunning());
    MainWindowFixture f(Start);
    DesktopBus sessionBus(DesktopBus::Kind::Session);
    f.window->serveOnBus(sessionBus);
    // A named connection of its own, so the client's calls and signals travel through the daemon
    // like those of a separate program.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    QVERIFY(client.isConnected());
    // The name is registered some time after serveOnBus returns. A call sent earlier would find no
    // owner; the wait also runs the event loop that the window's side needs.
    QTRY_VERIFY_WITH_TIMEOUT(client.interface()->isServiceRegistered(QStringLiteral(ODLICZAK_APP_ID)).value(), WaitMs);
    // Subscribed before the first start, so that its announcement is not missed.
    Listener listener(client);

    // Not waited for: the window answers on this thread.
    QDBusMessage start
        = QDBusMessage::createMethodCall(QStringLiteral(ODLICZAK_APP_ID), QStringLiteral(ODLICZAK_DBUS_PATH),
                                         QStringLiteral(ODLICZAK_DBUS_INTERFACE), QStringLiteral("StartCommandLine"));
    // The list goes in as a single argument, an array of strings, not as two string arguments.
    start << QStringList {"--in", "10s"};
    client.asyncCall(start);
    QTRY_VERIFY_WITH_TIMEOUT(f.window->countdown().running(), WaitMs);
    // Ten seconds end at +11, as in the other tests. The list is extended from here on and not
    // replaced, since the listener keeps what it has heard.
    QStringList expected {"running, ends at +11 s"};
    QTRY_COMPARE_WITH_TIMEOUT(listener.heard, expected, WaitMs);

    f.control<UpDown>("secondsSpin")->step(UpDown::Button::Up); // from the 10 shown to 11
    expected << "running, ends at +12 s";
    QTRY_COMPARE_WITH_TIMEOUT(listener.heard, expected, WaitMs);

    // The parameter is unsigned because its C++ type decides the D-Bus type sent, here an unsigned
    // 32-bit integer.
    const auto later = [](uint seconds) {
        QDBusMessage call
            = QDBusMessage::createMethodCall(QStringLiteral(ODLICZAK_APP_ID), QStringLiteral(ODLICZAK_DBUS_PATH),
                                             QStringLiteral(ODLICZAK_DBUS_INTERFACE), QStringLiteral("Later"));
        call << seconds;
        return call;
    };
    client.asyncCall(later(600));
    // 600 s on top of the end at +12.
    expected << "running, ends at +612 s";
    QTRY_COMPARE_WITH_TIMEOUT(listener.heard, expected, WaitMs);

    auto* startStop = f.control<GlyphButton>("startStopButton");
    // The first click stops, the second starts again from the rest in the edits. The clock has not
    // moved in between, so the end is again +612 s.
    startStop->performClick();
    startStop->performClick();
    expected << "idle"
             << "running, ends at +612 s";
    QTRY_COMPARE_WITH_TIMEOUT(listener.heard, expected, WaitMs);

    // 600 and twelve single seconds make 612, which brings the clock exactly to the announced end.
    f.tick(600);
    for (int i = 0; i < 12; ++i)
        f.tick();
    QVERIFY(!f.window->countdown().running());
    // The end is announced before the change to idle, so a listener can tell a countdown that ran
    // out from one that was stopped, which gives "idle" alone.
    expected << "ended"
             << "idle";
    QTRY_COMPARE_WITH_TIMEOUT(listener.heard, expected, WaitMs);

    // Nothing runs to put off.
    QDBusPendingCall refused = client.asyncCall(later(600));
    // The reply is produced and delivered by this thread's event loop, so it is awaited by running
    // the loop; blocking here would keep the window from answering.
    QTRY_VERIFY_WITH_TIMEOUT(refused.isFinished(), WaitMs);
    QCOMPARE(refused.error().name(), QDBusError::errorString(QDBusError::Failed));
    QCOMPARE(refused.error().message(), QString("no countdown is running"));
}

// Both classes with Q_OBJECT are defined in this source file, so moc's output for them is included
// below, after their definitions.
QTEST_MAIN(TestMainWindowControl)
#include "test_main_window_control.moc"
