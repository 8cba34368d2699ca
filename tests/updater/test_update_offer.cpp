// Tests of the update offer: what PackageKit's answers mean, and the whole offer against a fake PackageKit on
// a private system bus, with the user and the desktop played by the test; also with that bus frozen.
#include "LoopWatch.h"
#include "PrivateBus.h"
#include "updater/PackageKitReport.h"
#include "updater/UpdateDesktop.h"
#include "updater/UpdateOffer.h"
#include "updater/UpdateQuestion.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
const ProgramPackage Program {QStringLiteral("odliczak"), QStringLiteral("org.example.odliczak")};
const QStringList Resolve
    = {"CreateTransaction", "SetHints interactive=false,cache-age=4294967295", "Resolve 4 odliczak"};
const QStringList Updates
    = Resolve + QStringList {"CreateTransaction", "SetHints interactive=false,cache-age=4294967295", "GetUpdates 2"};
// The event loop may pause for a moment under load, never for the 25 s that Qt waits for a bus.
constexpr qint64 PauseLimitMs = 2000;
// The offer's end waits for its bus at most DesktopBus::ClosingLimit.
constexpr qint64 CloseLimitMs = 3000;
// A limit short enough for a test.
constexpr std::chrono::milliseconds ShortLimit {1000};
} // namespace

class FakeUpdateQuestion final : public IUpdateQuestion {
public:
    bool answer = false;
    QStringList asked; // the product names it was asked with
    QStringList told; // "<product name> <package name>" of each news
    void askToUpdate(const QString& productName, std::function<void(bool)> answered) override
    {
        asked.append(productName);
        // As a user answers: later, from the event loop.
        QTimer::singleShot(0, [answered, yes = answer] { answered(yes); });
    }
    void tellUpdateAvailable(const QString& productName, const QString& packageName) override
    {
        told.append(productName + u' ' + packageName);
    }
};

class FakeUpdateDesktop final : public IUpdateDesktop {
public:
    bool softwareCentre = true;
    bool opens = true;
    QStringList opened; // the application ids the software centre was asked to show
    int closed = 0;
    bool hasSoftwareCentre() override { return softwareCentre; }
    bool openSoftwareCentre(const QString& applicationId) override
    {
        opened.append(applicationId);
        return opens;
    }
    void closeProgram() override { ++closed; }
};

class TestUpdateOffer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reports_data();
    void reports();
    void frozenSystemBus();
    void offer_data();
    void offer();
    void waitsForAPackageKitThatStarts();
    void noPackageKit();
    void endsWhileItWaits_data();
    void endsWhileItWaits();

private:
    // Runs one offer until it has finished.
    void runOffer(std::chrono::milliseconds answerLimit);

    std::unique_ptr<PrivateBus> m_bus;
    FakePackageKit m_packageKit;
    FakeUpdateQuestion m_question;
    FakeUpdateDesktop m_desktop;
};

void TestUpdateOffer::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>(PrivateBus::Kind::System);
    QVERIFY(m_bus->isRunning());
}

void TestUpdateOffer::init()
{
    m_packageKit.stop();
    m_question.answer = false;
    m_question.asked.clear();
    m_question.told.clear();
    m_desktop.softwareCentre = true;
    m_desktop.opens = true;
    m_desktop.opened.clear();
    m_desktop.closed = 0;
}

void TestUpdateOffer::cleanup() { m_bus->thaw(); }

void TestUpdateOffer::runOffer(std::chrono::milliseconds answerLimit)
{
    UpdateOffer offer(Program, QStringLiteral("Odliczak"), m_question, m_desktop, answerLimit);
    QSignalSpy finished(&offer, &UpdateOffer::finished);
    offer.start();
    QVERIFY(finished.wait(20000));
    QTest::qWait(50); // nothing more comes
    QCOMPARE(finished.count(), 1);
}

void TestUpdateOffer::reports_data()
{
    QTest::addColumn<QList<uint>>("infos");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("namesPackage"); // as the answer to Resolve
    QTest::addColumn<bool>("offersUpdate"); // as the answer to GetUpdates
    const uint normal = 5, security = 8, blocked = 9, severityImportant = 7 << 16;
    QTest::newRow("nothing") << QList<uint>() << QStringList() << false << false;
    QTest::newRow("the package") << QList<uint> {normal} << QStringList {"odliczak;1.5.8;amd64;debian"} << true << true;
    QTest::newRow("among others, with a severity")
        << QList<uint> {security | severityImportant, normal | severityImportant}
        << QStringList {"libexample1;2.0;amd64;debian-security", "odliczak;1.5.8;amd64;debian"} << true << true;
    QTest::newRow("held back") << QList<uint> {blocked} << QStringList {"odliczak;1.5.8;amd64;debian"} << true << false;
    QTest::newRow("held back, with a severity")
        << QList<uint> {blocked | severityImportant} << QStringList {"odliczak;1.5.8;amd64;debian"} << true << false;
    QTest::newRow("only names that begin like it")
        << QList<uint> {normal, normal} << QStringList {"odliczak-extras;2.0;all;debian", "odliczakx;1;amd64;x"}
        << false << false;
}

void TestUpdateOffer::reports()
{
    QFETCH(QList<uint>, infos);
    QFETCH(QStringList, ids);
    QFETCH(bool, namesPackage);
    QFETCH(bool, offersUpdate);
    PackageKitReport report;
    for (qsizetype i = 0; i < ids.size(); ++i)
        report.packages.append({infos[i], ids[i]});
    QCOMPARE(::namesPackage(report, Program.name), namesPackage);
    QCOMPARE(::offersUpdate(report, Program.name), offersUpdate);
}

// First of the tests that use the system bus: nothing of this process has connected to it yet, as at the
// program's start-up. A bus that does not answer holds up neither the offer's start nor the event loop, and the
// offer gives up after its limit without a word.
void TestUpdateOffer::frozenSystemBus()
{
    QVERIFY(m_packageKit.start({"update"}));
    m_bus->freeze();
    LoopWatch watch;
    QElapsedTimer elapsed;
    elapsed.start();
    QElapsedTimer closing;
    {
        UpdateOffer offer(Program, QStringLiteral("Odliczak"), m_question, m_desktop, ShortLimit);
        QSignalSpy finished(&offer, &UpdateOffer::finished);
        offer.start();
        QVERIFY2(elapsed.elapsed() < PauseLimitMs, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(finished.wait(20000));
        QCOMPARE_GE(elapsed.elapsed(), ShortLimit.count() * 9 / 10); // Qt's coarse timers may be 5% early
        closing.start();
    }
    QVERIFY2(closing.elapsed() < CloseLimitMs, qPrintable(QString::number(closing.elapsed())));
    QVERIFY2(watch.longestPauseMs() < PauseLimitMs, qPrintable(QString::number(watch.longestPauseMs())));
    QVERIFY(m_question.asked.isEmpty());
    QVERIFY(m_question.told.isEmpty());
    m_bus->thaw();
    QCOMPARE(m_packageKit.calls(), QStringList()); // nothing is left to reach PackageKit late
}

void TestUpdateOffer::offer_data()
{
    QTest::addColumn<QString>("packages"); // the fake's package set
    QTest::addColumn<int>("answerLimitMs");
    QTest::addColumn<bool>("softwareCentre"); // an application takes appstream: links
    QTest::addColumn<bool>("opens"); // the software centre starts
    QTest::addColumn<bool>("answer"); // the user's answer, when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("told"); // that a new version is there, and the package
    QTest::addColumn<bool>("opened"); // the software centre was asked to show the program
    QTest::addColumn<bool>("closed"); // the program was closed
    QTest::addColumn<QStringList>("calls"); // what PackageKit was asked
    const int limit = int(PackageKitAnswerLimit.count());
    QTest::newRow("an update, the user wants it")
        << "update" << limit << true << true << true << true << false << true << true << Updates;
    QTest::newRow("an update, the user declines")
        << "update" << limit << true << true << false << true << false << false << false << Updates;
    QTest::newRow("an update, the software centre does not start")
        << "update" << limit << true << false << true << true << true << true << false << Updates;
    QTest::newRow("an update, no software centre")
        << "update" << limit << false << true << true << false << true << false << false << Updates;
    QTest::newRow("no update") << "no-update" << limit << true << true << true << false << false << false << false
                               << Updates;
    QTest::newRow("no package of the program")
        << "not-installed" << limit << true << true << true << false << false << false << false << Resolve;
    QTest::newRow("an error") << "error" << limit << true << true << true << false << false << false << false
                              << Updates;
    QTest::newRow("no answer in time: cancelled") << "never-finishes" << 500 << true << true << true << false << false
                                                  << false << false << Updates + QStringList {"Cancel"};
}

void TestUpdateOffer::offer()
{
    QFETCH(QString, packages);
    QFETCH(int, answerLimitMs);
    QFETCH(bool, softwareCentre);
    QFETCH(bool, opens);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, told);
    QFETCH(bool, opened);
    QFETCH(bool, closed);
    QFETCH(QStringList, calls);
    QVERIFY(m_packageKit.start({packages}));
    m_desktop.softwareCentre = softwareCentre;
    m_desktop.opens = opens;
    m_question.answer = answer;
    runOffer(std::chrono::milliseconds(answerLimitMs));
    QCOMPARE(m_question.asked, asked ? QStringList {"Odliczak"} : QStringList());
    QCOMPARE(m_question.told, told ? QStringList {"Odliczak odliczak"} : QStringList());
    QCOMPARE(m_desktop.opened, opened ? QStringList {Program.applicationId} : QStringList());
    QCOMPARE(m_desktop.closed, closed ? 1 : 0);
    QTRY_COMPARE(m_packageKit.calls(), calls);
}

// A PackageKit that the bus first has to start answers late: the offer returns at once and asks the user when
// the answer comes.
void TestUpdateOffer::waitsForAPackageKitThatStarts()
{
    QVERIFY(m_packageKit.start({"--held", "update"}));
    m_question.answer = true;
    UpdateOffer offer(Program, QStringLiteral("Odliczak"), m_question, m_desktop, PackageKitAnswerLimit);
    QSignalSpy finished(&offer, &UpdateOffer::finished);
    offer.start();
    QTRY_COMPARE(m_packageKit.calls(), QStringList {"CreateTransaction"});
    QTest::qWait(200);
    QVERIFY(finished.isEmpty());
    QVERIFY(m_question.asked.isEmpty());
    m_packageKit.release();
    QVERIFY(finished.wait(20000));
    QCOMPARE(m_question.asked, QStringList {"Odliczak"});
    QCOMPARE(m_desktop.closed, 1);
}

void TestUpdateOffer::noPackageKit()
{
    m_question.answer = true;
    runOffer(PackageKitAnswerLimit);
    QVERIFY(m_question.asked.isEmpty());
    QVERIFY(m_question.told.isEmpty());
    QVERIFY(m_desktop.opened.isEmpty());
}

void TestUpdateOffer::endsWhileItWaits_data()
{
    QTest::addColumn<bool>("frozen"); // the system bus does not answer
    QTest::addColumn<QStringList>("calls"); // what PackageKit was asked
    QTest::newRow("PackageKit works on it: cancelled") << false << Updates + QStringList {"Cancel"};
    QTest::newRow("the system bus frozen") << true << QStringList();
}

// As at the program's end, which takes the offer down while it still waits: the end waits for the bus at most
// a moment, and PackageKit may stop working on a question nobody waits for.
void TestUpdateOffer::endsWhileItWaits()
{
    QFETCH(bool, frozen);
    QFETCH(QStringList, calls);
    QVERIFY(m_packageKit.start({"never-finishes"}));
    if (frozen)
        m_bus->freeze();
    LoopWatch watch;
    QElapsedTimer closing;
    {
        UpdateOffer offer(Program, QStringLiteral("Odliczak"), m_question, m_desktop, PackageKitAnswerLimit);
        QSignalSpy finished(&offer, &UpdateOffer::finished);
        offer.start();
        if (frozen)
            QTest::qWait(200);
        else
            QTRY_COMPARE(m_packageKit.calls(), Updates);
        QVERIFY(finished.isEmpty());
        closing.start();
    }
    QVERIFY2(closing.elapsed() < CloseLimitMs, qPrintable(QString::number(closing.elapsed())));
    QVERIFY2(watch.longestPauseMs() < PauseLimitMs, qPrintable(QString::number(watch.longestPauseMs())));
    m_bus->thaw();
    QTRY_COMPARE(m_packageKit.calls(), calls);
}

QTEST_GUILESS_MAIN(TestUpdateOffer)
#include "test_update_offer.moc"
