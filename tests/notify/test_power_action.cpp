#include "FakeDesktopServices.h"
#include "FakeDialogs.h"
#include "KeptWarnings.h"
#include "LoopWatch.h"
#include "MainWindowFixture.h"
#include "PrivateBus.h"
#include "bus/DesktopBus.h"
#include "countdown/Countdown.h"
#include "countdown/EndOfCountdown.h"
#include "notify/PowerAction.h"
#include "platform/Application.h"
#include "platform/GlyphButton.h"
#include "platform/PowerService.h"
#include "platform/UpDown.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

// Fixed start, so that clock times in expected texts can be written out: the warnings in
// warningAMinuteAhead name 09:31:31 and 09:41:31, counted from 09:30:00.
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
// A ceiling for polling, not a delay: the QTRY macros go on as soon as their condition holds. It
// stays below the 25 s of Qt's own bus timeout, so a request left to that timeout fails the test.
constexpr int WaitMs = 20000;
// The window's thread may pause for a moment under load, never for the 25 s that Qt waits for a bus.
constexpr qint64 PauseLimitMs = 2000;
// A program that asks and ends at once waits for each bus at most DesktopBus::ClosingLimit.
constexpr qint64 EndLimitMs = 8000;

// The power room alone, on its own controls, with the login manager on the private system bus.
struct PowerRoom {
    // Parent of the controls below, which it deletes. Members are destroyed in reverse order, so
    // page must stay first and room last: room then goes while its controls, the power service and
    // the notifications still exist.
    QWidget page;
    QCheckBox* check = new QCheckBox(&page);
    QRadioButton* shutdown = new QRadioButton(&page);
    QRadioButton* forced = new QRadioButton(&page);
    QRadioButton* logOff = new QRadioButton(&page);
    QRadioButton* restart = new QRadioButton(&page);
    FakeDialogs dialogs;
    Application app {dialogs};
    // Declared before power, which is built on it. Each PowerRoom has its own DesktopBus, so a
    // test can choose whether the bus has been used before it is frozen.
    DesktopBus systemBus {DesktopBus::Kind::System};
    LogindPowerService power {systemBus};
    FakeNotifications notifications;
    // The controls are passed in a fixed order: check box, shutdown, forced, log off, restart.
    // Four of them have the same type, so the compiler would not notice two swapped.
    PowerAction room {{check, shutdown, forced, logOff, restart}, app, power, notifications, nullptr};

    // Turns the short name in a data row into its button. A name that is none of the first three
    // gives restart, so a misspelt row would test the restart instead of failing here.
    QRadioButton* radio(const QString& name)
    {
        return name == "shutdown" ? shutdown : name == "forced" ? forced : name == "logOff" ? logOff : restart;
    }
    // Goes through app.guard with an Application built on FakeDialogs, so a test can read
    // dialogs.shown afterwards to prove that no box was opened.
    void perform()
    {
        app.guard([this] { room.performPowerAction(); });
    }
};

} // namespace

// A function with a _data partner runs once for each row of its table, with init and cleanup
// around each row. A failed QVERIFY or QCOMPARE returns from the function at once, so whatever
// must be undone belongs in cleanup.
class TestPowerAction : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void radiosFollowTheCheckBox();
    void chosenRequest_data();
    void chosenRequest();
    void requestReachesTheLoginManager_data();
    void requestReachesTheLoginManager();
    void uncheckedBoxRequestsNothing();
    void whatCannotHappenIsToldAtTheStart_data();
    void whatCannotHappenIsToldAtTheStart();
    void startAsksAndTheCountdownStillRuns();
    void warningAMinuteAhead_data();
    void warningAMinuteAhead();
    void forcedShutdownWithoutSkippingInhibitorsWhereRefused();
    void refusalIsNotified_data();
    void refusalIsNotified();
    void missingLoginManagerIsNotified();
    void frozenSystemBusIsNotified_data();
    void frozenSystemBusIsNotified();
    void requestReachesTheBusWhenTheProgramEndsAtOnce_data();
    void requestReachesTheBusWhenTheProgramEndsAtOnce();

private:
    // The buses are declared before the two fakes, so at destruction the fakes go first, while
    // their buses still exist.
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<PrivateBus> m_sessionBus;
    FakeLogind m_logind;
    FakeDesktopSession m_session;
};

// A failure here makes Qt Test skip the test functions, which would otherwise fail one after
// another for want of a bus.
void TestPowerAction::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>(PrivateBus::Kind::System);
    m_sessionBus = std::make_unique<PrivateBus>(PrivateBus::Kind::Session);
    QVERIFY2(m_bus->isRunning() && m_sessionBus->isRunning(), "no private bus");
    KeptWarnings::start();
}

void TestPowerAction::cleanupTestCase() { KeptWarnings::stop(); }

void TestPowerAction::init()
{
    // Warnings kept from the row before would satisfy KeptWarnings::contain, or break the check
    // that nothing was refused.
    KeptWarnings::all().clear();
    // Starts the login manager with no options, which means it agrees to requests. A test that
    // needs another behaviour calls start again with its option. The tests compare complete call
    // lists, so the record has to be empty after a start.
    QVERIFY(m_logind.start());
}

// Runs after a failed check too. Without it, a test that returned early with the bus frozen would
// take the following tests down with it.
void TestPowerAction::cleanup() { m_bus->thaw(); }

void TestPowerAction::radiosFollowTheCheckBox()
{
    MainWindowFixture f(Start);
    auto* check = f.control<QCheckBox>("powerActionCheck");
    const QList<QRadioButton*> radios
        = {f.control<QRadioButton>("shutdownRadio"), f.control<QRadioButton>("forcedShutdownRadio"),
           f.control<QRadioButton>("logOffRadio"), f.control<QRadioButton>("restartRadio")};
    for (QRadioButton* radio : radios)
        QVERIFY(!radio->isEnabled());
    QVERIFY(radios[0]->isChecked());
    check->setChecked(true); // by the program: the handler runs too
    for (QRadioButton* radio : radios)
        QVERIFY(radio->isEnabled());
    // Index 2 is log off, deliberately not the default at index 0, so that the last check can tell
    // a kept choice from a reset one.
    radios[2]->setChecked(true);
    // The box is on at this point, so the click turns it off: one change comes from the program,
    // the other from the user.
    QTest::mouseClick(check, Qt::LeftButton);
    for (QRadioButton* radio : radios)
        QVERIFY(!radio->isEnabled());
    check->setChecked(true);
    QVERIFY(radios[2]->isChecked()); // the choice comes back
    QVERIFY(f.power.requests.isEmpty());
}

void TestPowerAction::chosenRequest_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QList<PowerRequest>>("requests");
    QTest::newRow("shut down") << "shutdownRadio" << true << QList {PowerRequest::PowerOff};
    QTest::newRow("forced shut down") << "forcedShutdownRadio" << true << QList {PowerRequest::ForcedPowerOff};
    QTest::newRow("restart") << "restartRadio" << true << QList {PowerRequest::Reboot};
    QTest::newRow("log off") << "logOffRadio" << true << QList {PowerRequest::LogOff};
    // Restart is picked but the box is off, so the empty list shows that the box decides and not
    // the radio button.
    QTest::newRow("not armed") << "restartRadio" << false << QList<PowerRequest> {};
}

void TestPowerAction::chosenRequest()
{
    QFETCH(QString, radio);
    QFETCH(bool, armed);
    MainWindowFixture f(Start);
    // The box goes on first, so that the radio button is enabled when it is chosen. Setting it to
    // armed afterwards changes nothing for true; for false it leaves a choice made with the box
    // off.
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    f.control<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    f.control<QCheckBox>("powerActionCheck")->setChecked(armed);
    f.window->powerAction().performPowerAction();
    QTEST(f.power.requests, "requests");
}

// Each expected string is the method, its argument if it has one, and the object path. The false
// of PowerOff and Reboot is the login manager's interactive argument: no password prompt is asked
// for. Log off goes to the session's object instead of the manager's.
void TestPowerAction::requestReachesTheLoginManager_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("call");
    QTest::newRow("shut down") << "shutdown"
                               << "PowerOff false /org/freedesktop/login1";
    QTest::newRow("forced shut down") << "forced"
                                      << "PowerOffWithFlags 16 /org/freedesktop/login1";
    QTest::newRow("restart") << "restart"
                             << "Reboot false /org/freedesktop/login1";
    QTest::newRow("log off") << "logOff"
                             << "Terminate /org/freedesktop/login1/session/auto";
}

void TestPowerAction::requestReachesTheLoginManager()
{
    QFETCH(QString, radio);
    QFETCH(QString, call);
    PowerRoom r;
    r.check->setChecked(true);
    r.radio(radio)->setChecked(true);
    r.perform();
    // The call travels over the bus and is recorded by the fake some time after perform returns,
    // hence the polling. Comparing the whole list also catches a second, unwanted request.
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(), QStringList {call}, WaitMs);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestPowerAction::uncheckedBoxRequestsNothing()
{
    PowerRoom r;
    r.restart->setChecked(true);
    r.perform();
    QCOMPARE(m_logind.calls(), QStringList());
}

// A login manager older than the flag that skips inhibitor locks refuses it: the plain request follows.
void TestPowerAction::forcedShutdownWithoutSkippingInhibitorsWhereRefused()
{
    // Replaces the login manager that init started with one that does not know the flag.
    QVERIFY(m_logind.start({QStringLiteral("--before-skip-inhibitors")}));
    PowerRoom r;
    r.check->setChecked(true);
    r.forced->setChecked(true);
    r.perform();
    // The order matters: first the call with 16, which is refused, then the same method with 0.
    // The first refusal is an expected step, so it must leave neither a notification nor a
    // warning.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_logind.calls(),
        (QStringList {"PowerOffWithFlags 16 /org/freedesktop/login1", "PowerOffWithFlags 0 /org/freedesktop/login1"}),
        WaitMs);
    // The fake records a call before its reply gets back here. Checked at once, the two lines
    // below could pass before a refusal of the second call had a chance to show.
    QTest::qWait(100); // the second reply comes in
    QVERIFY(r.notifications.shown.isEmpty());
    QVERIFY(!KeptWarnings::contain("refused"));
}

// The call column is the method name that opens the line on standard error, so the restart row
// expects "Reboot was refused: ..." there. Both kinds of shutdown share one summary and differ
// only in that name.
void TestPowerAction::refusalIsNotified_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("call");
    QTest::newRow("shut down") << "shutdown"
                               << "Nie udało się wyłączyć komputera"
                               << "PowerOff";
    QTest::newRow("forced shut down") << "forced"
                                      << "Nie udało się wyłączyć komputera"
                                      << "PowerOffWithFlags";
    QTest::newRow("restart") << "restart"
                             << "Nie udało się uruchomić ponownie komputera"
                             << "Reboot";
    QTest::newRow("log off") << "logOff"
                             << "Nie udało się wylogować"
                             << "Terminate";
}

// A refusal is told in a notification with the login manager's message, and written to standard error;
// no box stops the program.
void TestPowerAction::refusalIsNotified()
{
    QFETCH(QString, radio);
    QFETCH(QString, summary);
    QFETCH(QString, call);
    QVERIFY(m_logind.start({QStringLiteral("--refuse")}));
    PowerRoom r;
    r.check->setChecked(true);
    r.radio(radio)->setChecked(true);
    r.perform();
    // The refusal arrives as a reply, so the notification appears only once the event loop has
    // run. The size must be exactly 1: one refusal, one notification.
    QTRY_COMPARE_WITH_TIMEOUT(r.notifications.shown.size(), 1, WaitMs);
    QCOMPARE(r.notifications.shown[0].summary, summary);
    QCOMPARE(r.notifications.shown[0].body, QString("Interactive authentication required."));
    QVERIFY(KeptWarnings::contain(call + " was refused: org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"));
    QVERIFY(r.dialogs.shown.isEmpty());
}

// An empty logind column starts the fake without options. An empty question means that no Can...
// call is expected, as for log off, which depends on the session being there. The answer is a
// piece of the notice's body, not the whole of it.
void TestPowerAction::whatCannotHappenIsToldAtTheStart_data()
{
    QTest::addColumn<QString>("logind");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("summary"); // empty: nothing is told
    QTest::addColumn<QString>("answer");
    QTest::newRow("shut down: yes") << ""
                                    << "shutdown"
                                    << "CanPowerOff"
                                    << ""
                                    << "";
    QTest::newRow("shut down: no") << "--can=no"
                                   << "shutdown"
                                   << "CanPowerOff"
                                   << "Nie będzie można wyłączyć komputera"
                                   << "logind: no";
    QTest::newRow("forced shut down: challenge") << "--can=challenge"
                                                 << "forced"
                                                 << "CanPowerOff"
                                                 << "Aby wyłączyć komputera, trzeba będzie podać hasło"
                                                 << "logind: challenge";
    QTest::newRow("restart: not available") << "--can=na"
                                            << "restart"
                                            << "CanReboot"
                                            << "Nie będzie można uruchomić ponownie komputera"
                                            << "logind: na";
    QTest::newRow("log off: the session is there") << ""
                                                   << "logOff"
                                                   << ""
                                                   << ""
                                                   << "";
    QTest::newRow("log off: no session") << "--no-session"
                                         << "logOff"
                                         << ""
                                         << "Nie będzie można wylogować"
                                         << "session/auto";
}

// Asked at the start, the login manager's "no", "na" and "challenge" are told in a notice and on standard error;
// "yes" and a session that is there are not.
void TestPowerAction::whatCannotHappenIsToldAtTheStart()
{
    QFETCH(QString, logind);
    QFETCH(QString, radio);
    QFETCH(QString, question);
    QFETCH(QString, summary);
    QFETCH(QString, answer);
    QVERIFY(m_logind.start(logind.isEmpty() ? QStringList() : QStringList {logind}));
    PowerRoom r;
    r.check->setChecked(true);
    r.radio(radio)->setChecked(true);
    r.room.checkPossible();
    // Waits for the replies themselves instead of polling for a notice, because in the rows where
    // nothing is told there would be nothing to poll for. Afterwards the results can be compared
    // directly.
    r.systemBus.waitForCalls(QDeadlineTimer(WaitMs));
    if (!question.isEmpty())
        QVERIFY(m_logind.calls().contains(question + " /org/freedesktop/login1"));
    if (summary.isEmpty()) {
        QVERIFY(r.notifications.shown.isEmpty());
        return;
    }
    QCOMPARE(r.notifications.shown.size(), 1);
    QCOMPARE(r.notifications.shown[0].summary, summary);
    QVERIFY2(r.notifications.shown[0].body.contains(answer), qPrintable(r.notifications.shown[0].body));
    // The notice is there to be read: clicking it does nothing, unlike the warning before a
    // shutdown, which has an onActivated.
    QVERIFY(!r.notifications.shown[0].onActivated);
    QVERIFY(KeptWarnings::contain(summary));
    // Asking must not act. The ^ ties the match to the start of an entry, so "CanPowerOff
    // /org/freedesktop/login1" does not count, while "PowerOff false ..." and "PowerOffWithFlags
    // 16 ..." would.
    QVERIFY(m_logind.calls().filter(QRegularExpression("^(PowerOff|Reboot|Terminate)")).isEmpty());
}

// The window's start asks for the action armed; a "no" leaves the countdown running for its other actions.
void TestPowerAction::startAsksAndTheCountdownStillRuns()
{
    MainWindowFixture f(Start);
    // Set before the start button is clicked, since the question is asked during the start.
    f.power.possibility = {IPowerService::Possibility::No, QStringLiteral("na")};
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    f.control<QRadioButton>("restartRadio")->setChecked(true);
    // Adds a second to the time set, so that the countdown has something to count when the button
    // starts it.
    f.control<UpDown>("secondsSpin")->step(UpDown::Button::Up);
    f.control<GlyphButton>("startStopButton")->performClick();
    // One question, for the action chosen. The request list checked below stays empty, since
    // asking whether a restart is possible is not requesting it.
    QCOMPARE(f.power.asked, QList {PowerRequest::Reboot});
    QCOMPARE(f.notifications.shown.first().summary, QString("Nie będzie można uruchomić ponownie komputera"));
    QVERIFY(f.window->countdown().running());
    QVERIFY(f.power.requests.isEmpty());
}

// The requests column counts what was asked of the power service by the time the first end has
// passed: 1 if the warning was ignored, 0 if either button was picked.
void TestPowerAction::warningAMinuteAhead_data()
{
    QTest::addColumn<QString>("picked"); // the warning's button, none
    QTest::addColumn<int>("requests"); // power requests at the first end
    QTest::newRow("nothing picked") << "" << 1;
    QTest::newRow("Anuluj") << "Anuluj" << 0;
    QTest::newRow("+10 min") << "+10 min" << 0;
}

// A shut down armed is announced a minute before the end, with a way out: "Anuluj" stops the countdown and
// takes the warning away, "+10 min" puts the end off and the next warning comes a minute before it.
void TestPowerAction::warningAMinuteAhead()
{
    QFETCH(QString, picked);
    MainWindowFixture f(Start);
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    Countdown& countdown = f.window->countdown();
    countdown.setDuration(90);
    countdown.start();
    // The first tick does not use up a second: after 31 ticks 60 s of the 90 are left. The clock
    // then shows 09:30:31, so the end announced is 09:31:31.
    f.tick(31); // 60 s
    QCOMPARE(f.notifications.shown.size(), 1);
    // A copy, because running an action can change the list of notifications that a reference
    // would point into.
    const FakeNotifications::Shown warning = f.notifications.shown.first();
    QCOMPARE(warning.summary, QString("Wyłączenie komputera o 09:31:31"));
    QVERIFY(warning.onActivated);
    QCOMPARE(warning.actions.size(), 2);
    QCOMPARE(warning.actions[0].label, QString("Anuluj"));
    QCOMPARE(warning.actions[1].label, QString("+10 min"));
    // Taken before the button is run, so that the check below counts only the withdrawal caused by
    // the pick, whatever was withdrawn earlier.
    const int withdrawn = f.notifications.withdrawn;
    if (!picked.isEmpty())
        warning.actions[picked == "Anuluj" ? 0 : 1].run();
    // Passes the moment of the first end. If nothing was picked, the end is flashing now and the
    // request comes after the flashing, so it has to be played out before the requests are
    // counted.
    f.tick(60);
    if (f.window->endOfCountdown().flashing())
        f.flashToTheEnd();
    QTEST(int(f.power.requests.size()), "requests");
    if (picked == "Anuluj") {
        QVERIFY(!countdown.running());
        QCOMPARE(f.notifications.withdrawn, withdrawn + 1);
    } else if (picked == "+10 min") {
        QVERIFY(countdown.running());
        // The button made 60 s into 660, and the 60 ticks above left 600. After 539 more, 61 s
        // remain and no new warning may be there yet; the next tick reaches 60 s and brings it.
        // The end has moved from 09:31:31 to 09:41:31.
        f.tick(539);
        QCOMPARE(f.notifications.shown.size(), 1);
        f.tick(); // 60 s before the new end
        QCOMPARE(f.notifications.shown.size(), 2);
        QCOMPARE(f.notifications.shown.last().summary, QString("Wyłączenie komputera o 09:41:31"));
    }
}

void TestPowerAction::missingLoginManagerIsNotified()
{
    // Undoes the start in init. The bus itself is still running and answers in the login manager's
    // place that nobody owns the name, so the failure comes quickly as an error reply and not as a
    // timeout.
    m_logind.stop();
    PowerRoom r;
    r.check->setChecked(true);
    r.logOff->setChecked(true);
    r.perform();
    QTRY_VERIFY_WITH_TIMEOUT(KeptWarnings::contain("Terminate was refused: org.freedesktop.DBus.Error.ServiceUnknown"),
                             WaitMs);
    // Compared without polling: by the time the warning is found, the notification must have been
    // shown too.
    QCOMPARE(r.notifications.shown.size(), 1);
    QCOMPARE(r.notifications.shown[0].summary, QString("Nie udało się wylogować"));
    QVERIFY2(r.notifications.shown[0].body.contains("org.freedesktop.login1"),
             qPrintable(r.notifications.shown[0].body));
    QVERIFY(r.dialogs.shown.isEmpty());
}

// The two rows fail at different stages. On a bus not yet used the connection is never
// established, so the request is not sent; on one already in use the request goes out and its
// reply stays away.
void TestPowerAction::frozenSystemBusIsNotified_data()
{
    QTest::addColumn<bool>("usedBefore");
    QTest::addColumn<QString>("standardError");
    // The request's limit or the bus's greeting, whichever ends first, says the bus did not answer.
    QTest::newRow("before its first use") << false << "Reboot was not requested: no system bus";
    QTest::newRow("after it") << true << "Reboot was refused: org.freedesktop.DBus.Error.NoReply";
}

// A system bus that stops answering holds up nothing: the request fails after its limit, as a refusal does.
void TestPowerAction::frozenSystemBusIsNotified()
{
    QFETCH(bool, usedBefore);
    QFETCH(QString, standardError);
    // Created first, so that it measures pauses of the event loop over the whole test, including
    // the first use of the bus.
    LoopWatch watch;
    PowerRoom r;
    r.check->setChecked(true);
    r.restart->setChecked(true);
    if (usedBefore) {
        r.perform();
        QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls().size(), 1, WaitMs);
        // Seeing the call in the fake's record does not mean that its reply has arrived. Waiting
        // for it here keeps the first request from being caught by the freeze, so the single
        // notification below belongs to the second.
        r.systemBus.waitForCalls(QDeadlineTimer(WaitMs));
    }
    m_bus->freeze();
    r.perform();
    QTRY_COMPARE_WITH_TIMEOUT(r.notifications.shown.size(), 1, WaitMs);
    QCOMPARE(r.notifications.shown[0].summary, QString("Nie udało się uruchomić ponownie komputera"));
    QVERIFY(KeptWarnings::contain(standardError));
    // The notification alone would not show that the window stayed responsive: a blocking call
    // would end in the same text after holding up the thread.
    QVERIFY2(watch.longestPauseMs() < PauseLimitMs, qPrintable(QString::number(watch.longestPauseMs())));
}

// An empty standardError demands complete silence on standard error, and an empty notified demands
// that no notification was sent. In the two rows without an answer from the bus, the expected call
// list is empty as well.
void TestPowerAction::requestReachesTheBusWhenTheProgramEndsAtOnce_data()
{
    QTest::addColumn<bool>("busThere");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("standardError");
    QTest::addColumn<QString>("notified");
    QTest::newRow("carried out") << true << false << false << QStringList {"Reboot false /org/freedesktop/login1"} << ""
                                 << "";
    QTest::newRow("refused") << true << false << true << QStringList {"Reboot false /org/freedesktop/login1"}
                             << "Reboot was refused: org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"
                             << "Interactive authentication required.";
    QTest::newRow("no system bus") << false << false << false << QStringList()
                                   << "Reboot was not requested: no system bus"
                                   << "nobody_listens";
    QTest::newRow("a system bus that does not answer")
        << true << true << false << QStringList() << "Reboot was not requested: no system bus"
        << "the program ended before the system bus answered";
}

// The request, and the notification of its refusal, still reach their buses when the program ends at once,
// which takes a moment only, whatever the bus does.
void TestPowerAction::requestReachesTheBusWhenTheProgramEndsAtOnce()
{
    QFETCH(bool, busThere);
    QFETCH(bool, frozen);
    QFETCH(bool, refuse);
    QFETCH(QStringList, calls);
    QFETCH(QString, standardError);
    QFETCH(QString, notified);
    QVERIFY(m_logind.start(refuse ? QStringList {QStringLiteral("--refuse")} : QStringList {}));
    QVERIFY(m_session.start({QStringLiteral("--no-portal")}));
    QProcess program;
    if (!busThere) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Changes the address for the child process alone; this process keeps using the running
        // bus, over which the fake login manager works.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_bus->deadAddress());
        program.setProcessEnvironment(environment);
    }
    // Before the child starts, so that it meets a silent bus from its very first attempt to
    // connect.
    if (frozen)
        m_bus->freeze();
    QElapsedTimer running;
    running.start();
    startChildProcess(program, QStringLiteral(POWER_REQUEST_PATH), {});
    // The wait is longer than EndLimitMs on purpose: a program that takes 10 s still finishes here
    // and then fails on the next line, with its time in the message.
    QVERIFY(program.waitForFinished(WaitMs));
    QVERIFY2(running.elapsed() < EndLimitMs, qPrintable(QString::number(running.elapsed())));
    // As soon as the child has ended, so that the checks below run with a bus that answers.
    m_bus->thaw();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString written = QString::fromUtf8(program.readAllStandardError());
    if (standardError.isEmpty())
        QCOMPARE(written, QString());
    else
        QVERIFY2(written.contains(standardError), qPrintable(written));
    // The child may end before the fake has recorded its request, so an expected call is polled
    // for. An empty list would match at once and prove nothing by polling; the plain comparison
    // below covers that case.
    if (!calls.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(), calls, WaitMs);
    QCOMPARE(m_logind.calls(), calls);
    const QStringList told = m_session.calls();
    if (notified.isEmpty()) {
        QCOMPARE(told, QStringList());
    } else {
        QCOMPARE(told.size(), 1);
        // The recorded fields are separated by bars, and the summary is followed by the body. The
        // beginning is compared exactly, the body only for the piece in the notified column, since
        // its full wording can hold more.
        QVERIFY2(told[0].startsWith("Notify Odliczak|odliczak|Nie udało się uruchomić ponownie komputera|")
                     && told[0].contains(notified),
                 qPrintable(told[0]));
    }
}

// Supplies main with the application object that widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPowerAction)
#include "test_power_action.moc"
