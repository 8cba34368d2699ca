// The notifications and the lock against suspending, against a fake portal and notification server on a
// private session bus and a fake login manager on a private system bus; also with either bus frozen.
#include "KeptWarnings.h"
#include "LoopWatch.h"
#include "PrivateBus.h"
#include "bus/DesktopBus.h"
#include "platform/Notifications.h"
#include "platform/SuspendInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QtTest>

#include <memory>

namespace {
constexpr int WaitMs = 20000;
// The window's thread may pause for a moment under load, never for the 25 s that Qt waits for a bus.
constexpr qint64 PauseLimitMs = 2000;
// A close waits for each bus at most DesktopBus::ClosingLimit.
constexpr qint64 CloseLimitMs = 4000;
const QString Reason = QStringLiteral("Odliczanie do 17.12.2026 14:30:00");

QString notifyLine(const QString& summary, const QString& body, const QString& actions, uint replaces = 0)
{
    return QStringLiteral(
               "Notify Odliczak|odliczak|%1|%2|%3|urgency=2|desktop-entry=org.example.odliczak|-1|replaces=%4")
        .arg(summary, body, actions)
        .arg(replaces);
}

// Where the portal puts the request of the program's take number `take` on this connection.
QString portalRequest(const DesktopBus& bus, int take)
{
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/odliczak%2")
        .arg(bus.uniqueName().mid(1).replace(u'.', u'_'))
        .arg(take);
}

const QString LoginManagerLock = QStringLiteral("Inhibit idle Odliczak %1 block /org/freedesktop/login1");
} // namespace

class TestDesktopSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void notificationReachesTheServer_data();
    void notificationReachesTheServer();
    void pickingTheNotificationRunsItsAction();
    void onlyTheFirstPickCounts();
    void buttonsRunTheirOwnAction();
    void programsNotificationIsOneAtATime();
    void withoutServerNothingFails();
    void portalHoldsSuspendBack();
    void refusalFromAnotherProgramDoesNotCount();
    void lockIsReleasedWithTheProgram();
    void lockReleasedBeforeItIsGrantedIsGivenBack();
    void loginManagerWhereThePortalHoldsNothing_data();
    void loginManagerWhereThePortalHoldsNothing();
    void withNeitherNothingFails();
    void connectionIsHandedOutOnceConnected();
    void frozenSessionBus_data();
    void frozenSessionBus();
    void frozenSystemBus_data();
    void frozenSystemBus();

private:
    std::unique_ptr<PrivateBus> m_systemDaemon;
    std::unique_ptr<PrivateBus> m_sessionDaemon;
    std::unique_ptr<DesktopBus> m_systemBus;
    std::unique_ptr<DesktopBus> m_sessionBus;
    FakeDesktopSession m_desktop;
    FakeLogind m_logind;
};

void TestDesktopSession::initTestCase()
{
    m_systemDaemon = std::make_unique<PrivateBus>(PrivateBus::Kind::System);
    m_sessionDaemon = std::make_unique<PrivateBus>(PrivateBus::Kind::Session);
    QVERIFY2(m_systemDaemon->isRunning() && m_sessionDaemon->isRunning(), "no private bus");
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.odliczak"));
    KeptWarnings::start();
}

void TestDesktopSession::cleanupTestCase() { KeptWarnings::stop(); }

// Each test has buses of its own, as a program run has, connected at their first use.
void TestDesktopSession::init()
{
    KeptWarnings::all().clear();
    m_sessionBus = std::make_unique<DesktopBus>(DesktopBus::Kind::Session);
    m_systemBus = std::make_unique<DesktopBus>(DesktopBus::Kind::System);
}

void TestDesktopSession::cleanup()
{
    m_sessionDaemon->thaw();
    m_systemDaemon->thaw();
    m_sessionBus.reset();
    m_systemBus.reset();
}

void TestDesktopSession::notificationReachesTheServer_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<bool>("withAction");
    QTest::addColumn<QString>("actions");
    QTest::newRow("with its default action") << QStringList() << true << "default,Pokaż";
    QTest::newRow("without") << QStringList() << false << "";
    // The shell brings the window forward itself, by the desktop entry, when a notification has no default action.
    QTest::newRow("GNOME's shell before activation tokens") << QStringList {"--server=gnome-shell:43.9"} << true << "";
    QTest::newRow("GNOME's shell with them") << QStringList {"--server=gnome-shell:46.0"} << true << "default,Pokaż";
}

void TestDesktopSession::notificationReachesTheServer()
{
    QFETCH(QStringList, server);
    QFETCH(bool, withAction);
    QFETCH(QString, actions);
    QVERIFY(m_desktop.start(server));
    FreedesktopNotifications notifications(*m_sessionBus);
    notifications.notify(QStringLiteral("Koniec Odliczania"), QStringLiteral("Zakończono odliczanie"),
                         withAction ? std::function<void()> {[] { }} : std::function<void()> {});
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.calls(),
                              QStringList {notifyLine("Koniec Odliczania", "Zakończono odliczanie", actions)}, WaitMs);
}

// The server's activation token is handed to the window system before the action runs.
void TestDesktopSession::pickingTheNotificationRunsItsAction()
{
    QVERIFY(m_desktop.start());
    FreedesktopNotifications notifications(*m_sessionBus);
    int first = 0;
    int second = 0;
    notifications.notify(QStringLiteral("a"), QString(), [&] { ++first; });
    m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
    notifications.notify(QStringLiteral("b"), QString(), [&] { ++second; });
    m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
    QCOMPARE(m_desktop.calls(),
             (QStringList {notifyLine("a", "", "default,Pokaż"), notifyLine("b", "", "default,Pokaż", 1)}));
    m_desktop.activate(1, QStringLiteral("token-of-the-server"));
    QTRY_COMPARE_WITH_TIMEOUT(second, 1, WaitMs);
    QCOMPARE(first, 0);
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("token-of-the-server"));
    // Closed by the server after the action: picking it again does nothing.
    m_desktop.activate(1, QString());
    QTest::qWait(100);
    QCOMPARE(second, 1);
}

// A server that sends the action over and over brings the window back once, and holds up no close.
void TestDesktopSession::onlyTheFirstPickCounts()
{
    QVERIFY(m_desktop.start());
    int picked = 0;
    QElapsedTimer closing;
    {
        FreedesktopNotifications notifications(*m_sessionBus);
        notifications.notify(QStringLiteral("Koniec Odliczania"), QString(), [&] { ++picked; });
        m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
        m_desktop.flood(1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(picked, 1, WaitMs);
        QCoreApplication::processEvents(); // the rest of the flood, which came in before the flood's own answer
        closing.start();
    }
    QVERIFY2(closing.elapsed() < CloseLimitMs, qPrintable(QString::number(closing.elapsed())));
    QCOMPARE(picked, 1);
}

// A button of the program's notification runs its own action, once; a notice gets no buttons.
void TestDesktopSession::buttonsRunTheirOwnAction()
{
    QVERIFY(m_desktop.start());
    FreedesktopNotifications notifications(*m_sessionBus);
    QStringList picked;
    notifications.notify(QStringLiteral("a"), QString(), [&] { picked << "default"; },
                         {{QStringLiteral("Anuluj"), [&] { picked << "Anuluj"; }},
                          {QStringLiteral("+10 min"), [&] { picked << "+10 min"; }}});
    notifications.notify(QStringLiteral("b"), QString(), {}, {{QStringLiteral("Anuluj"), [&] { picked << "?"; }}});
    m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
    QCOMPARE(m_desktop.calls(), (QStringList {notifyLine("a", "", "default,Pokaż,action-0,Anuluj,action-1,+10 min"),
                                              notifyLine("b", "", "")}));
    m_desktop.pick(1, QStringLiteral("action-1"));
    QTRY_COMPARE_WITH_TIMEOUT(picked, QStringList {"+10 min"}, WaitMs);
    m_desktop.pick(1, QStringLiteral("action-0"));
    m_desktop.activate(1, QString());
    QTest::qWait(100);
    QCOMPARE(picked, QStringList {"+10 min"});
}

// The program's notification replaces the one before and is withdrawn, on demand and when the program closes;
// a notice stays.
void TestDesktopSession::programsNotificationIsOneAtATime()
{
    QVERIFY(m_desktop.start());
    {
        FreedesktopNotifications notifications(*m_sessionBus);
        const auto notifyAndWait = [&](const QString& summary, std::function<void()> onActivated) {
            notifications.notify(summary, QString(), std::move(onActivated));
            m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
        };
        notifyAndWait(QStringLiteral("first"), [] { });
        notifyAndWait(QStringLiteral("notice"), {});
        notifyAndWait(QStringLiteral("second"), [] { });
        notifications.withdraw();
        notifyAndWait(QStringLiteral("third"), [] { });
    }
    QCOMPARE(m_desktop.calls(), (QStringList {notifyLine("first", "", "default,Pokaż"), notifyLine("notice", "", ""),
                                              notifyLine("second", "", "default,Pokaż", 1), "CloseNotification 1",
                                              notifyLine("third", "", "default,Pokaż"), "CloseNotification 3"}));
}

void TestDesktopSession::withoutServerNothingFails()
{
    QVERIFY(m_desktop.start({QStringLiteral("--no-notifications")}));
    bool activated = false;
    {
        FreedesktopNotifications notifications(*m_sessionBus);
        notifications.notify(QStringLiteral("Koniec Odliczania"), QString(), [&] { activated = true; });
        m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
        m_desktop.activate(1, QString());
        QTest::qWait(100);
    }
    QVERIFY(!activated);
    QVERIFY2(KeptWarnings::all().isEmpty(), qPrintable(KeptWarnings::all().join('\n')));
}

void TestDesktopSession::portalHoldsSuspendBack()
{
    QVERIFY(m_desktop.start());
    QVERIFY(m_logind.start());
    DesktopSuspendInhibitor inhibitor(*m_sessionBus, *m_systemBus);
    inhibitor.hold(Reason);
    m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
    QCOMPARE(m_desktop.calls(), QStringList {"Inhibit 4 " + Reason});
    inhibitor.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.calls().value(1), "Close " + portalRequest(*m_sessionBus, 1), WaitMs);
    QCOMPARE(m_logind.calls(), QStringList());
}

// Only the portal that handed the request out may refuse it: the same signal from another program on the bus
// changes nothing.
void TestDesktopSession::refusalFromAnotherProgramDoesNotCount()
{
    QVERIFY(m_desktop.start());
    QVERIFY(m_logind.start());
    DesktopSuspendInhibitor inhibitor(*m_sessionBus, *m_systemBus);
    inhibitor.hold(Reason);
    m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
    QDBusMessage refusal = QDBusMessage::createSignal(
        portalRequest(*m_sessionBus, 1), QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    refusal << uint(2) << QVariantMap();
    QVERIFY(QDBusConnection::sessionBus().send(refusal)); // this process's own connection: not the portal's
    QTest::qWait(200);
    QCOMPARE(m_logind.calls(), QStringList());
}

// Closing the program gives the lock back before it ends, also one still on its way.
void TestDesktopSession::lockIsReleasedWithTheProgram()
{
    QVERIFY(m_desktop.start());
    {
        DesktopSuspendInhibitor inhibitor(*m_sessionBus, *m_systemBus);
        inhibitor.hold(QStringLiteral("a"));
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop.calls().size(), 1, WaitMs);
    }
    QCOMPARE(m_desktop.calls(), (QStringList {"Inhibit 4 a", "Close " + portalRequest(*m_sessionBus, 1)}));
}

void TestDesktopSession::lockReleasedBeforeItIsGrantedIsGivenBack()
{
    QVERIFY(m_desktop.start());
    DesktopSuspendInhibitor inhibitor(*m_sessionBus, *m_systemBus);
    inhibitor.hold(QStringLiteral("a"));
    inhibitor.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.calls(),
                              (QStringList {"Inhibit 4 a", "Close " + portalRequest(*m_sessionBus, 1)}), WaitMs);
}

void TestDesktopSession::loginManagerWhereThePortalHoldsNothing_data()
{
    QTest::addColumn<QStringList>("portal");
    QTest::addColumn<QStringList>("portalCalls");
    QTest::newRow("no portal") << QStringList {"--no-portal"} << QStringList();
    // The portal's gtk back end: the request's handle, then Response 2.
    QTest::newRow("refused after its handle")
        << QStringList {"--portal-refuses"} << QStringList {"Inhibit 4 " + Reason};
    QTest::newRow("refused before its handle")
        << QStringList {"--portal-refuses-first"} << QStringList {"Inhibit 4 " + Reason};
}

// Only the suspend for idleness is held back: the user's own suspend still works. What the portal refused is
// not given back to it.
void TestDesktopSession::loginManagerWhereThePortalHoldsNothing()
{
    QFETCH(QStringList, portal);
    QFETCH(QStringList, portalCalls);
    QVERIFY(m_desktop.start(portal));
    QVERIFY(m_logind.start());
    DesktopSuspendInhibitor inhibitor(*m_sessionBus, *m_systemBus);
    inhibitor.hold(Reason);
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(), QStringList {LoginManagerLock.arg(Reason)}, WaitMs);
    m_systemBus->waitForCalls(QDeadlineTimer(WaitMs)); // the lock comes back
    inhibitor.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls().value(1), QString("Inhibit released"), WaitMs);
    m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
    QCOMPARE(m_desktop.calls(), portalCalls);
}

void TestDesktopSession::withNeitherNothingFails()
{
    QVERIFY(m_desktop.start({QStringLiteral("--no-portal")}));
    m_logind.stop();
    DesktopSuspendInhibitor inhibitor(*m_sessionBus, *m_systemBus);
    inhibitor.hold(QStringLiteral("a"));
    QTRY_VERIFY_WITH_TIMEOUT(KeptWarnings::contain("nothing keeps the computer awake while counting"), WaitMs);
    inhibitor.release();
}

// What stands on the bus itself (an exported object) gets Qt's connection once the bus is connected, at once
// after that, and never for a context gone meanwhile.
void TestDesktopSession::connectionIsHandedOutOnceConnected()
{
    QStringList handed;
    QObject context;
    auto gone = std::make_unique<QObject>();
    m_sessionBus->whenConnected(gone.get(), [&](const QDBusConnection&) { handed << QStringLiteral("gone"); });
    m_sessionBus->whenConnected(&context, [&](const QDBusConnection& connection) {
        handed << (connection.isConnected() ? connection.baseService() : QStringLiteral("not connected"));
    });
    gone.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!m_sessionBus->uniqueName().isEmpty(), WaitMs);
    QCOMPARE(handed, QStringList {m_sessionBus->uniqueName()});
    m_sessionBus->whenConnected(&context, [&](const QDBusConnection&) { handed << QStringLiteral("at once"); });
    QCOMPARE(handed.last(), QStringLiteral("at once"));
}

void TestDesktopSession::frozenSessionBus_data()
{
    QTest::addColumn<bool>("usedBefore");
    QTest::newRow("before its first use") << false;
    QTest::newRow("after it") << true;
}

// A session bus that stops answering holds up nothing of the thread that uses it: the notification fails after
// its limit, the lock falls back to the login manager after the portal's, and the close waits a moment only.
void TestDesktopSession::frozenSessionBus()
{
    QFETCH(bool, usedBefore);
    QVERIFY(m_desktop.start());
    QVERIFY(m_logind.start());
    LoopWatch watch;
    QElapsedTimer closing;
    {
        FreedesktopNotifications notifications(*m_sessionBus);
        DesktopSuspendInhibitor inhibitor(*m_sessionBus, *m_systemBus);
        if (usedBefore) {
            notifications.notify(QStringLiteral("a"), QString(), [] { });
            m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs));
            QCOMPARE(m_desktop.calls().size(), 1);
        }
        m_sessionDaemon->freeze();
        notifications.notify(QStringLiteral("Koniec Odliczania"), QString(), [] { });
        inhibitor.hold(Reason);
        QTRY_VERIFY_WITH_TIMEOUT(KeptWarnings::contain("the notification did not reach the desktop"), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(), QStringList {LoginManagerLock.arg(Reason)}, WaitMs);
        closing.start();
    }
    QVERIFY2(closing.elapsed() < CloseLimitMs, qPrintable(QString::number(closing.elapsed())));
    QVERIFY2(watch.longestPauseMs() < PauseLimitMs, qPrintable(QString::number(watch.longestPauseMs())));
}

void TestDesktopSession::frozenSystemBus_data()
{
    QTest::addColumn<bool>("usedBefore");
    QTest::newRow("before its first use") << false;
    QTest::newRow("after it") << true;
}

// Without a portal, a system bus that stops answering leaves the lock to fail after its limit, and holds up
// nothing else.
void TestDesktopSession::frozenSystemBus()
{
    QFETCH(bool, usedBefore);
    QVERIFY(m_desktop.start({QStringLiteral("--no-portal")}));
    QVERIFY(m_logind.start());
    LoopWatch watch;
    QElapsedTimer closing;
    {
        DesktopSuspendInhibitor inhibitor(*m_sessionBus, *m_systemBus);
        if (usedBefore) {
            inhibitor.hold(QStringLiteral("a"));
            QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(), QStringList {LoginManagerLock.arg("a")}, WaitMs);
            m_systemBus->waitForCalls(QDeadlineTimer(WaitMs));
        }
        m_systemDaemon->freeze();
        inhibitor.hold(Reason);
        QTRY_VERIFY_WITH_TIMEOUT(KeptWarnings::contain("nothing keeps the computer awake while counting"), WaitMs);
        inhibitor.hold(QStringLiteral("b"));
        m_sessionBus->waitForCalls(QDeadlineTimer(WaitMs)); // no portal: the login manager's lock is asked for
        closing.start(); // with that still on its way
    }
    QVERIFY2(closing.elapsed() < CloseLimitMs, qPrintable(QString::number(closing.elapsed())));
    QVERIFY2(watch.longestPauseMs() < PauseLimitMs, qPrintable(QString::number(watch.longestPauseMs())));
}

QTEST_GUILESS_MAIN(TestDesktopSession)
#include "test_desktop_session.moc"
