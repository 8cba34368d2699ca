/*
 * Runs a CountdownService on a private session bus against a fake window, and checks what callers
 * on that bus see. The service lives in its own thread and passes calls on to
 * FakeCountdownControl, which records them and keeps a CountdownState; the tests compare that
 * record, the D-Bus replies and the signals a Listener has heard. Other tests run the real program
 * beside that service and compare its output and exit code. The tests share one service, and the
 * last ones tear it down and go on without it, so the order of the test slots matters.
 */
#include "FakeClock.h"
#include "PrivateBus.h"
#include "TestFiles.h"
#include "control/CommandLine.h"
#include "control/CountdownControl.h"
#include "control/CountdownService.h"
#include "platform/Errors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

const QString BusName = QStringLiteral(ODLICZAK_APP_ID);
const QString ObjectPath = QStringLiteral(ODLICZAK_DBUS_PATH);
const QString Interface = QStringLiteral(ODLICZAK_DBUS_INTERFACE);
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int WaitMs = 10000;

// Thursday, 10 December 2026, 21:30:00 local time.
const DateTimeValue Now = DateTimeUtil::fromDate(QDate(2026, 12, 10)) + DateTimeUtil::fromTime(QTime(21, 30));
// Seconds since 1970 in UTC for a local moment. The same local time gives different numbers in
// different time zones, so the expected values are computed with this and not written out as
// literals.
qlonglong unixTime(DateTimeValue moment) { return DateTimeUtil::toQDateTime(moment).toSecsSinceEpoch(); }

// The window as the service sees it: it keeps what it is asked, and counts nothing down. Its countdown tells
// the service of each start and stop, as the window's does.
class FakeCountdownControl final : public ICountdownControl {
public:
    explicit FakeCountdownControl(const IClock& clock) : m_clock(clock) { }

    void start(const StartRequest& request) override
    {
        // Thrown before anything is recorded or changed, so a refused start leaves calls empty.
        // The rows with a refusal expect exactly that.
        if (!refusal.isEmpty())
            throw Exception(refusal);
        // toArguments writes the request out anew, so the record has one form whatever the caller
        // typed: --in 10m --text --power-off is recorded as "start --in=600s --power-off --text".
        calls << QStringLiteral("start ") + request.toArguments().join(QLatin1Char(' '));
        const DateTimeValue now = m_clock.now();
        current.running = true;
        // Moments are counted in days, so a difference times 86400 gives seconds: from 21:30 to
        // 22:30 is 1/24 of a day, or 3600. A fraction of a day is rarely exact in binary, and
        // rounding keeps a result just under 3600 from being cut to 3599.
        current.secondsLeft
            = request.target ? uint32_t(std::llround((*request.target - now) * 86400)) : request.durationSeconds;
        current.endsAt = now + current.secondsLeft / 86400.0;
        // A request without end actions leaves those of the previous countdown in place.
        if (request.endActions)
            current.endActions = *request.endActions;
        // Comes last, since the service may read state() while it announces and must then find the
        // new values.
        announceChange();
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        current.running = false;
        announceChange();
    }
    void reset() override
    {
        calls << QStringLiteral("reset");
        current = CountdownState {};
        announceChange();
    }
    bool postpone(uint32_t seconds) override
    {
        // Recorded before the check, unlike a refused start: the row "later, idle" expects both
        // the recorded call and the failure.
        calls << QStringLiteral("postpone %1").arg(seconds);
        if (!current.running)
            return false;
        current.secondsLeft += seconds;
        announceChange();
        return true;
    }
    void showWindow() override { calls << QStringLiteral("show window"); }
    CountdownState state() const override { return current; }

    QStringList calls;
    CountdownState current;
    QString refusal; // start() refuses with it, as the window refuses a file
    // Does nothing until initTestCase points it at the service. It is a direct call, made in the
    // thread that called the fake, so the fake's changing methods belong in the service's thread.
    std::function<void()> announceChange = [] { };

private:
    const IClock& m_clock;
};

// What the service announces on the bus, as a program listening to it receives it.
class Listener : public QObject {
    Q_OBJECT
public:
    // The slots are named by strings, so a signature that doesn't match shows only at run time.
    // The listener has to exist before the calls whose signals it should hear, as the bus keeps
    // none for later.
    explicit Listener(QDBusConnection bus)
    {
        bus.connect(BusName, ObjectPath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        bus.connect(BusName, ObjectPath, Interface, QStringLiteral("Ended"), this, SLOT(onEnded()));
    }
    QStringList heard;

public slots:
    // Turns one signal into one line of text. QVariantMap iterates in key order, so the values
    // come as EndActions, EndTime, Running, SecondsLeft however they were sent, and the tests can
    // expect a fixed string.
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
    {
        QStringList values;
        for (auto it = changed.begin(); it != changed.end(); ++it) {
            const QVariant& value = it.value();
            // A string list is joined by hand because QVariant::toString gives an empty string for
            // a list of several strings.
            values << it.key() + QLatin1Char('=')
                          + (value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(' '))
                                                                      : value.toString());
        }
        heard << interface + QStringLiteral(": ") + values.join(QStringLiteral(", "))
                     + (invalidated.isEmpty() ? QString() : QStringLiteral(" invalidated ") + invalidated.join(','));
    }
    void onEnded() { heard << QStringLiteral("Ended"); }
};

// The members of the interface as its description (introspection) names them: "method StartFor(u)",
// "signal Ended()", "property Running b".
QStringList describedMembers(const QString& description)
{
    // One pass over the tokens: a method or signal is opened at its start tag, gains the type of
    // each arg inside it and is stored at its end tag, while a property is stored at once because
    // its type is an attribute.
    QXmlStreamReader xml(description);
    QStringList members;
    bool ours = false;
    QString member;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString element = xml.name().toString();
        const QString name = xml.attributes().value(QStringLiteral("name")).toString();
        // Set anew at each interface tag, so the standard interfaces in the description are
        // skipped along with all they hold.
        if (xml.isStartElement() && element == QLatin1String("interface"))
            ours = name == Interface;
        else if (!ours)
            continue;
        else if (xml.isStartElement() && (element == QLatin1String("method") || element == QLatin1String("signal")))
            member = element + QLatin1Char(' ') + name + QLatin1Char('(');
        else if (xml.isStartElement() && element == QLatin1String("arg"))
            member += xml.attributes().value(QStringLiteral("type"));
        else if (xml.isEndElement() && (element == QLatin1String("method") || element == QLatin1String("signal")))
            members << member + QLatin1Char(')');
        else if (xml.isStartElement() && element == QLatin1String("property"))
            members << QStringLiteral("property ") + name + QLatin1Char(' ')
                           + xml.attributes().value(QStringLiteral("type")).toString();
    }
    // Sorted here and in exportedMembers, so the order of declaration plays no part in the
    // comparison.
    members.sort();
    return members;
}

// The same of what the object exports: its scriptable slots and signals and its properties.
QStringList exportedMembers()
{
    const QMetaObject& object = CountdownService::staticMetaObject;
    QStringList members;
    for (int i = object.methodOffset(); i < object.methodCount(); ++i) {
        const QMetaMethod method = object.method(i);
        if (!(method.attributes() & QMetaMethod::Scriptable))
            continue;
        // Only the parameters are written. describedMembers adds every arg whatever its direction,
        // so the two texts agree only for methods without a return value.
        QString member = QLatin1String(method.methodType() == QMetaMethod::Signal ? "signal " : "method ")
                         + QString::fromLatin1(method.name()) + QLatin1Char('(');
        for (int p = 0; p < method.parameterCount(); ++p)
            member += QLatin1String(QDBusMetaType::typeToSignature(method.parameterMetaType(p)));
        members << member + QLatin1Char(')');
    }
    for (int i = object.propertyOffset(); i < object.propertyCount(); ++i) {
        const QMetaProperty property = object.property(i);
        members << QStringLiteral("property ") + QLatin1String(property.name()) + QLatin1Char(' ')
                       + QLatin1String(QDBusMetaType::typeToSignature(property.metaType()));
    }
    members.sort();
    return members;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, once per data row where there is
// a _data slot. stopService is not undone, so a test that needs the service has to stand before
// secondCopyWithoutAFirst.
class TestCountdownService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void methods_data();
    void methods();
    void propertiesAreAnnouncedAtStartStopAndEnd();
    void describesItself();
    void secondCopy_data();
    void secondCopy();
    void frozenBusCostsASecondCopyAMoment();
    void secondCopyWithoutAFirst_data();
    void secondCopyWithoutAFirst();
    void aFloodOfCallsGivesItsMemoryBack();

private:
    // Runs the real program as a second copy; its exit code, what it printed and what it printed as errors.
    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    Run runProgram(const QStringList& arguments, bool display);
    bool nameOwned();
    void stopService();

    // Members are built from top to bottom and destroyed the other way round: the bus comes first
    // and goes last, and m_clock precedes m_control, which keeps a reference to it.
    PrivateBus m_bus {PrivateBus::Kind::Session};
    FakeClock m_clock {Now};
    FakeCountdownControl m_control {m_clock};
    // The service lives on a thread of its own, where the window thread would be, so that the test's thread
    // may wait for its answers.
    QThread m_serviceThread;
    // Owned by this class, but deleted in its own thread by stopService, and null from then on. It
    // has no parent, as an object with one cannot be moved to another thread.
    CountdownService* m_service = nullptr;
    QDBusConnection m_client {QString()};
    QTemporaryDir m_runtimeDir; // the second copy's XDG_RUNTIME_DIR
};

void TestCountdownService::initTestCase()
{
    QVERIFY(m_bus.isRunning());
    m_service = new CountdownService(m_control, m_clock, QDBusConnection::sessionBus());
    m_service->moveToThread(&m_serviceThread);
    // Set before the thread starts, so no call handled there can find the hook still empty.
    m_control.announceChange = [this] { m_service->announceChange(); };
    m_serviceThread.start();
    // A bus connection hands calls on only once the main thread's event loop has run, as the program's does.
    QCoreApplication::processEvents();
    // Another connection, as another program has.
    m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    QVERIFY(m_client.isConnected());
    // The tests reach the service by name, so none may start before the bus lists an owner for it.
    QTRY_VERIFY_WITH_TIMEOUT(nameOwned(), WaitMs);
}

void TestCountdownService::init()
{
    // Runs before each data row, so no row sees the calls, state or refusal another one left. The
    // state is replaced without announceChange, so the bus hears nothing of it.
    m_control.calls.clear();
    m_control.current = CountdownState {};
    m_control.refusal.clear();
}

void TestCountdownService::cleanupTestCase() { stopService(); }

// The service goes on its own thread, as it would on the window thread.
void TestCountdownService::stopService()
{
    // The delete runs in the service's thread while this one waits for it. That needs the other
    // thread's event loop, so it comes before quit(), and it would deadlock if called from the
    // service's own thread. Later calls of stopService find a null pointer and a finished thread,
    // and return at once.
    if (m_service)
        QMetaObject::invokeMethod(m_service, [this] { delete m_service; }, Qt::BlockingQueuedConnection);
    m_service = nullptr;
    m_serviceThread.quit();
    m_serviceThread.wait();
}

bool TestCountdownService::nameOwned()
{
    const QDBusReply<bool> owned = m_client.interface()->isServiceRegistered(BusName);
    return owned.isValid() && owned.value();
}

void TestCountdownService::methods_data()
{
    // An empty error column means that an ordinary reply is expected; otherwise it is the exact
    // text of the error. Each argument is sent with the type its QVariant holds, so 90u goes out
    // as an unsigned integer, and a command line is one argument that is a list of strings.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("error");

    const QStringList none;
    QTest::newRow("start for seconds") << "StartFor" << QVariantList {90u} << "" << QStringList {"start --in=90s"}
                                       << "";
    QTest::newRow("start for the longest")
        << "StartFor" << QVariantList {3603599u} << "" << QStringList {"start --in=3603599s"} << "";
    QTest::newRow("start for no time") << "StartFor" << QVariantList {0u} << "" << none
                                       << "StartFor: 0 seconds, not 1 to 3603599";
    QTest::newRow("start for longer than the spins")
        << "StartFor" << QVariantList {3603600u} << "" << none << "StartFor: 3603600 seconds, not 1 to 3603599";
    QTest::newRow("start until a moment") << "StartUntil" << QVariantList {unixTime(Now + 1.0 / 24)} << ""
                                          << QStringList {"start --at=2026-12-10 22:30:00"} << "";
    const qlonglong past = unixTime(Now) - 1;
    QTest::newRow("start until a moment passed") << "StartUntil" << QVariantList {past} << "" << none
                                                 << QStringLiteral("StartUntil: %1 is not a moment ahead").arg(past);
    QTest::newRow("start until the year 300 000") << "StartUntil" << QVariantList {qlonglong(1e13)} << "" << none
                                                  << "StartUntil: 10000000000000 is not a moment ahead";
    // 3603599 s is 1000:59:59, or 41 days and 16:59:59. From 10 December 21:30 that leads to 21
    // January 14:29:59. The first row below asks for that moment and the second for one second
    // more, so the limit is pinned from both sides.
    const qlonglong farthest = unixTime(Now) + LongestDuration;
    QTest::newRow("start until the farthest moment shown")
        << "StartUntil" << QVariantList {farthest} << "" << QStringList {"start --at=2027-01-21 14:29:59"} << "";
    QTest::newRow("start until a second farther")
        << "StartUntil" << QVariantList {farthest + 1} << "" << none
        << QStringLiteral("StartUntil: %1 is more than 1000:59:59 ahead").arg(farthest + 1);
    QTest::newRow("start from a command line")
        << "StartCommandLine" << QVariantList {QStringList {"--in", "10m", "--text", "--power-off"}} << ""
        << QStringList {"start --in=600s --power-off --text"} << "";
    // 7:00 has already passed at 21:30, so the expected moment lies on the following day.
    QTest::newRow("start from a command line at a time of day")
        << "StartCommandLine" << QVariantList {QStringList {"--at=7:00"}} << ""
        << QStringList {"start --at=2026-12-11 07:00:00"} << "";
    QTest::newRow("a command line the program refuses")
        << "StartCommandLine" << QVariantList {QStringList {"--in", "0"}} << "" << none
        << "--in '0': the duration is zero";
    QTest::newRow("later by no time") << "Later" << QVariantList {0u} << "" << none
                                      << "Later: 0 seconds, not 1 to 3603599";
    QTest::newRow("a command line without a countdown")
        << "StartCommandLine" << QVariantList {QStringList {"--stop"}} << "" << none
        << "StartCommandLine takes the options of a countdown: --in or --at, and what happens at zero";
    // Refused at once, however long: the window thread reads no more than the program takes.
    QTest::newRow("a command line of 300,000 arguments")
        << "StartCommandLine" << QVariantList {QStringList(300000, QStringLiteral("--text"))} << "" << none
        << QStringLiteral("300000 arguments, more than a countdown takes (at most %1)").arg(MostArguments);
    QTest::newRow("the window refuses a file")
        << "StartCommandLine" << QVariantList {QStringList {"--in", "10m"}} << "Couldn't open the sound device" << none
        << "Couldn't open the sound device";
    QTest::newRow("stop") << "Stop" << QVariantList {} << "" << QStringList {"stop"} << "";
    QTest::newRow("reset") << "Reset" << QVariantList {} << "" << QStringList {"reset"} << "";
    QTest::newRow("show the window") << "ShowWindow" << QVariantList {} << "" << QStringList {"show window"} << "";
}

// Each method through the interface the object describes, as a program that reads that description calls it.
void TestCountdownService::methods()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, refusal);
    QFETCH(QStringList, calls);
    QFETCH(QString, error);
    m_control.refusal = refusal;
    QDBusInterface countdown(BusName, ObjectPath, Interface, m_client);
    QVERIFY2(countdown.isValid(), qPrintable(countdown.lastError().message()));
    const QDBusMessage reply = countdown.callWithArgumentList(QDBus::Block, method, arguments);
    if (error.isEmpty()) {
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    } else {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QDBusError::errorString(QDBusError::InvalidArgs));
        QCOMPARE(reply.errorMessage(), error);
    }
    // For calls the service itself refuses, the empty list shows that nothing reached the window.
    QCOMPARE(m_control.calls, calls);
}

void TestCountdownService::propertiesAreAnnouncedAtStartStopAndEnd()
{
    Listener listener(m_client);
    QDBusInterface countdown(BusName, ObjectPath, Interface, m_client);
    QVERIFY(
        countdown.call(QStringLiteral("StartCommandLine"), QStringList {"--in", "90s", "--restart", "--text"}).type()
        == QDBusMessage::ReplyMessage);
    const QString started = QStringLiteral("%1: EndActions=--restart --text, EndTime=%2, Running=true, SecondsLeft=90")
                                .arg(Interface)
                                .arg(unixTime(Now) + 90);
    // The signal is delivered by this thread's event loop, which the macro runs while it retries.
    // Comparing the whole list also catches an announcement too many.
    QTRY_COMPARE_WITH_TIMEOUT(listener.heard, QStringList {started}, WaitMs);
    // Read when asked.
    QCOMPARE(countdown.property("Running"), QVariant(true));
    QCOMPARE(countdown.property("SecondsLeft"), QVariant(90u));
    QCOMPARE(countdown.property("EndTime"), QVariant(unixTime(Now) + 90));
    QCOMPARE(countdown.property("EndActions"), QVariant(QStringList {"--restart", "--text"}));
    m_control.current.secondsLeft = 89; // a tick: nothing is announced
    // Each property read is a call to the service, which answers from the fake's present state.
    // Had the change to 89 been announced, its line would stand between the started and stopped
    // ones in the list compared below.
    QCOMPARE(countdown.property("SecondsLeft"), QVariant(89u));

    QVERIFY(countdown.call(QStringLiteral("Stop")).type() == QDBusMessage::ReplyMessage);
    // The fake's stop() only clears running and keeps endsAt, so the 0 for EndTime has to come
    // from the service, while the 89 seconds left stay as they were.
    const QString stopped
        = QStringLiteral("%1: EndActions=--restart --text, EndTime=0, Running=false, SecondsLeft=89").arg(Interface);
    QTRY_COMPARE_WITH_TIMEOUT(listener.heard, (QStringList {started, stopped}), WaitMs);

    // The end, as the window's countdown tells it.
    m_control.current.secondsLeft = 0;
    // announceEnd is called in the service's thread, as the fake's own announcements are. Ended
    // has to be heard before the property change, which the order of the list below checks.
    QMetaObject::invokeMethod(m_service, [this] { m_service->announceEnd(); }, Qt::BlockingQueuedConnection);
    const QString ended
        = QStringLiteral("%1: EndActions=--restart --text, EndTime=0, Running=false, SecondsLeft=0").arg(Interface);
    QTRY_COMPARE_WITH_TIMEOUT(listener.heard, (QStringList {started, stopped, "Ended", ended}), WaitMs);
}

void TestCountdownService::describesItself()
{
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        BusName, ObjectPath, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusReply<QString> description = m_client.call(introspect, QDBus::Block, WaitMs);
    QVERIFY2(description.isValid(), qPrintable(description.error().message()));
    // A scriptable member added to the class but not to the description, or the other way round,
    // fails here.
    QCOMPARE(describedMembers(description.value()), exportedMembers());
    // The property that changes every second says that it is not announced.
    QVERIFY2(description.value().contains(
                 QStringLiteral("<property name=\"SecondsLeft\" type=\"u\" access=\"read\">\n"
                                "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
                                "value=\"false\"/>")),
             qPrintable(description.value()));
    // Read-only: a program cannot set the time left through the properties.
    QDBusMessage set = QDBusMessage::createMethodCall(BusName, ObjectPath, PropertiesInterface, QStringLiteral("Set"))
                       << Interface << QStringLiteral("SecondsLeft") << QVariant::fromValue(QDBusVariant(10u));
    // Set takes a variant, hence the QDBusVariant around 10u. A bare number would be sent as a
    // plain u, and an error could then come from the wrong signature and prove nothing about the
    // property being read-only.
    QCOMPARE(m_client.call(set, QDBus::Block, WaitMs).type(), QDBusMessage::ErrorMessage);
    QCOMPARE(m_control.calls, QStringList());
}

TestCountdownService::Run TestCountdownService::runProgram(const QStringList& arguments, bool display)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Qt's screenless platform stands for a display: the program then asks the bus as a window would.
    if (!display)
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Without WAYLAND_DISPLAY a Wayland client still tries wayland-0 in XDG_RUNTIME_DIR, so a
    // private directory keeps the program from a real display.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("ODLICZAK_BINARY"), arguments);
    // This blocks the thread without running its event loop; the service can still answer the
    // program because it has a thread of its own.
    if (!program.waitForFinished(WaitMs)) {
        program.kill();
        program.waitForFinished();
        return {-1, {}, QStringLiteral("did not end")};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

void TestCountdownService::secondCopy_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<bool>("counting"); // 1:29:58 left, with a power action, a sound file and the text
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("calls");

    const QStringList none;
    QTest::newRow("status, idle") << QStringList {"--status"} << false << false << "" << 0 << "idle\n"
                                  << "" << none;
    // 5398 s is 1:29:58, two seconds short of 1:30:00. The path has a space in it, so the option
    // is expected in quotes, which keep it one word for a shell.
    QTest::newRow("status, counting") << QStringList {"--status"} << false << true << "" << 0
                                      << "1:29:58 --power-off '--sound-file=/home/ala/mój budzik.wav' --text\n"
                                      << "" << none;
    QTest::newRow("stop") << QStringList {"--stop"} << false << true << "" << 0 << ""
                          << "" << QStringList {"stop"};
    QTest::newRow("later") << QStringList {"--later", "10m"} << false << true << "" << 0 << ""
                           << "" << QStringList {"postpone 600"};
    // The request does reach the fake, whose postpone returns false as nothing is running; that
    // becomes exit code 1.
    QTest::newRow("later, idle") << QStringList {"--later=1h"} << false << false << "" << 1 << ""
                                 << "odliczak: no countdown is running\n"
                                 << QStringList {"postpone 3600"};
    QTest::newRow("a countdown, no display") << QStringList {"--in", "1h", "--text"} << false << false << "" << 0 << ""
                                             << "" << QStringList {"start --in=3600s --text"};
    QTest::newRow("a countdown, a display") << QStringList {"--in=90s"} << true << true << "" << 0 << ""
                                            << "" << QStringList {"start --in=90s"};
    QTest::newRow("a countdown the window refuses")
        << QStringList {"--in", "10m"} << false << false << "Couldn't open the sound device" << 2 << ""
        << "odliczak: Couldn't open the sound device\n"
        << none;
    // The line break in the name is expected back as a backslash and an n, so the message stays on
    // one line.
    QTest::newRow("a refusal quoting a name with a line break")
        << QStringList {"--in", "10m"} << false << false << "Cannot open /tmp/koniec\n.wav" << 2 << ""
        << "odliczak: Cannot open /tmp/koniec\\n.wav\n"
        << none;
    // The refusal is empty here, so the error comes from the second copy's own check of the file,
    // and the fake records nothing.
    QTest::newRow("a countdown refused before it is handed over")
        << QStringList {"--in", "10m", "--sound-file", "/no/such.wav"} << false << false << "" << 2 << ""
        << "odliczak: --sound-file '/no/such.wav': No such file or directory\n"
        << none;
}

// The real program started while a first copy runs: it reaches that copy and ends.
void TestCountdownService::secondCopy()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(bool, counting);
    QFETCH(QString, refusal);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, calls);
    // Set directly and not through start(), so calls holds only what the program causes.
    if (counting) {
        m_control.current.running = true;
        m_control.current.secondsLeft = 5398;
        m_control.current.endActions.power = PowerKind::PowerOff;
        m_control.current.endActions.soundFile = QStringLiteral("/home/ala/mój budzik.wav");
        m_control.current.endActions.textMessage = true;
    }
    m_control.refusal = refusal;
    const Run run = runProgram(arguments, display);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(m_control.calls, calls);
}

// A session bus that does not answer holds a second copy up for a moment, not the 25 s Qt's own connecting may
// wait: --status says so, and a countdown is counted down by a window of that copy.
void TestCountdownService::frozenBusCostsASecondCopyAMoment()
{
    m_bus.freeze();
    // The checks below return from the test when they fail, so the thaw is tied to the scope; a
    // bus left frozen would hold up the tests that follow.
    const auto thaw = qScopeGuard([this] { m_bus.thaw(); });
    // runProgram kills the program after 10 s and returns -1, so exit code 1 also proves that the
    // program gave up on the bus within that time.
    const Run status = runProgram({"--status"}, false);
    QCOMPARE(status.exitCode, 1);
    QVERIFY2(status.err.startsWith("odliczak: no copy of the program is running (the session bus is out of reach: ")
                 && status.err.endsWith(" did not answer in time)\n"),
             qPrintable(status.err));

    QTemporaryDir config; // with the update check off
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Odliczak")));
    writeFile(config.filePath(QStringLiteral("Odliczak/timer.ini")), "[Ustawienia]\r\nWersja=0\r\n");
    // runProgram would wait for an end that does not come, as this copy is expected to keep
    // running. QT_QPA_PLATFORM is left as the test run sets it, so the window can open without a
    // screen.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    program.setProcessEnvironment(environment);
    program.setReadChannel(QProcess::StandardError);
    program.start(qEnvironmentVariable("ODLICZAK_BINARY"), {"--in", "1h"});
    // Also stops waiting when the program ends, so an early exit fails on the text below at once
    // and does not use up the whole wait.
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine() || program.state() == QProcess::NotRunning, WaitMs);
    const QString told = QString::fromLocal8Bit(program.readLine());
    QVERIFY2(told.startsWith("odliczak: the session bus is out of reach (")
                 && told.endsWith("so no running copy can be asked: this copy counts down\n"),
             qPrintable(told));
    QCOMPARE(program.state(), QProcess::Running); // its window is open
    program.kill();
    program.waitForFinished();
}

void TestCountdownService::secondCopyWithoutAFirst_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    const QString noCopy = QStringLiteral("odliczak: no copy of the program is running\n");
    QTest::newRow("status") << QStringList {"--status"} << 1 << noCopy;
    QTest::newRow("stop") << QStringList {"--stop"} << 1 << noCopy;
    QTest::newRow("a countdown, no display")
        << QStringList {"--in", "1h"} << 1
        << "odliczak: no display answers (DISPLAY and WAYLAND_DISPLAY name none that can be opened); to run it "
           "without a screen, use Xvfb: xvfb-run -a odliczak\n";
}

// The last test: the first copy is gone.
void TestCountdownService::secondCopyWithoutAFirst()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    stopService();
    // While the bus still lists the name, the program would take its owner for a running copy.
    // Only the first row has a service to stop; for the others this holds at once.
    QTRY_VERIFY_WITH_TIMEOUT(!nameOwned(), WaitMs);
    const Run run = runProgram(arguments, false);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, exitCode);
}

// The real program as the first copy: what ten thousand calls at once take (Qt reads them all before the window
// thread answers the first) is given back once they have been answered.
void TestCountdownService::aFloodOfCallsGivesItsMemoryBack()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer's allocator keeps freed memory in its quarantine: the plain build measures this");
#endif
    stopService();
    QTRY_VERIFY_WITH_TIMEOUT(!nameOwned(), WaitMs);
    QTemporaryDir config; // with the update check off
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Odliczak")));
    writeFile(config.filePath(QStringLiteral("Odliczak/timer.ini")), "[Ustawienia]\r\nWersja=0\r\n");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("ODLICZAK_BINARY"), {"--in", "1h"});
    // Declared after program, so it runs before program is destroyed, whichever check ends the
    // test.
    const auto end = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });
    QVERIFY(program.waitForStarted());
    // Resident memory from the kernel's status file, where the line reads like "VmRSS:   61234
    // kB". The + 6 steps over "VmRSS:", and the rest up to the line break is trimmed and split at
    // the space, giving 61234. -1 stands for a file or line that could not be read.
    const auto residentKiB = [&] {
        QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1L;
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("VmRSS:");
        return at < 0 ? -1L : text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLong();
    };
    // Calls answered at once, all sent before the first answer comes.
    const auto flood = [&](int calls) {
        int answered = 0;
        int refused = 0;
        for (int i = 0; i < calls; ++i) {
            QDBusMessage call
                = QDBusMessage::createMethodCall(BusName, ObjectPath, Interface, QStringLiteral("StartFor"));
            // Lengths run from 3600 down to 2601 s and start over after 1000 calls. All lie within
            // the range StartFor accepts, so refused must stay 0.
            call << uint(3600 - i % 1000);
            // Each call may take 100 s, as the last of ten thousand waits for the others. No
            // handler runs during the loop: finished is delivered by this thread's event loop,
            // which runs again only in the wait below.
            auto* watcher = new QDBusPendingCallWatcher(m_client.asyncCall(call, 10 * WaitMs), this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this, [&](QDBusPendingCallWatcher* done) {
                refused += done->isError();
                ++answered;
                done->deleteLater();
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered, calls, 10 * WaitMs);
        QCOMPARE(refused, 0);
    };
    // The program needs a while to take the name and export its object. A new QDBusInterface is
    // built for each try, since the description is fetched in its constructor.
    QTRY_VERIFY_WITH_TIMEOUT(QDBusInterface(BusName, ObjectPath, Interface, m_client).call("Stop").type()
                                 == QDBusMessage::ReplyMessage,
                             WaitMs);
    // A first round lets the program allocate what it keeps for good, so the later comparison
    // measures what the big flood leaves behind.
    flood(100);
    QTest::qWait(2000); // what a few calls take is given back too
    const long before = residentKiB();
    QVERIFY(before > 0);
    flood(10000);
    const long atPeak = residentKiB();
    // 8 * 1024 KiB allows 8 MiB over the earlier figure: from 60000 KiB the program has to come
    // back below 68192. The check is retried because memory may be given back some time after the
    // last answer.
    QTRY_VERIFY2_WITH_TIMEOUT(residentKiB() < before + 8 * 1024,
                              qPrintable(QStringLiteral("%1 KiB before the calls, %2 KiB after them, %3 KiB now")
                                             .arg(before)
                                             .arg(atPeak)
                                             .arg(residentKiB())),
                              WaitMs);
}

// Runs on a QCoreApplication, as the test itself opens no window. The .moc below carries the
// meta-objects of the Q_OBJECT classes, which are declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestCountdownService)
#include "test_countdown_service.moc"
