// Tests of the update offer: what PackageKit's answers mean, and the whole offer against a fake PackageKit on
// a private system bus, with the question answered by the test and the software centre caught as the URL the
// desktop is asked to open.
#include "PrivateBus.h"
#include "updater/PackageKitReport.h"
#include "updater/UpdateOffer.h"
#include "updater/UpdateQuestion.h"

#include <QDesktopServices>
#include <QtTest>

namespace {
const ProgramPackage Program {QStringLiteral("odliczak"), QStringLiteral("org.example.odliczak")};
} // namespace

class FakeUpdateQuestion final : public IUpdateQuestion {
public:
    bool answer = false;
    QStringList asked; // the product names it was asked with
    bool wantsUpdate(const QString& productName) override
    {
        asked.append(productName);
        return answer;
    }
};

// Receives what the desktop would open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class TestUpdateOffer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void reports_data();
    void reports();
    void offer_data();
    void offer();
    void noPackageKit();

private:
    std::unique_ptr<PrivateBus> m_bus;
    FakePackageKit m_packageKit;
    FakeUpdateQuestion m_question;
    OpenedUrls m_opened;
};

void TestUpdateOffer::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>(PrivateBus::Kind::System);
    QVERIFY(m_bus->isRunning());
    QDesktopServices::setUrlHandler(QStringLiteral("appstream"), &m_opened, "open");
}

void TestUpdateOffer::cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("appstream")); }

void TestUpdateOffer::init()
{
    m_packageKit.stop();
    m_question.answer = false;
    m_question.asked.clear();
    m_opened.urls.clear();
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

void TestUpdateOffer::offer_data()
{
    QTest::addColumn<QString>("packages"); // the fake's package set
    QTest::addColumn<bool>("answer"); // the user's answer, when asked
    QTest::addColumn<bool>("asksToEnd");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("calls"); // what PackageKit was asked
    const QStringList resolve
        = {"CreateTransaction", "SetHints interactive=false,cache-age=4294967295", "Resolve 4 odliczak"};
    const QStringList updates
        = resolve
          + QStringList {"CreateTransaction", "SetHints interactive=false,cache-age=4294967295", "GetUpdates 2"};
    QTest::newRow("an update, the user wants it") << "update" << true << true << true << updates;
    QTest::newRow("an update, the user declines") << "update" << false << false << true << updates;
    QTest::newRow("no update") << "no-update" << true << false << false << updates;
    QTest::newRow("no package of the program") << "not-installed" << true << false << false << resolve;
    QTest::newRow("an error") << "error" << true << false << false << updates;
    QTest::newRow("no answer in time: cancelled")
        << "never-finishes" << true << false << false << updates + QStringList {"Cancel"};
}

void TestUpdateOffer::offer()
{
    QFETCH(QString, packages);
    QFETCH(bool, answer);
    QFETCH(bool, asksToEnd);
    QFETCH(bool, asked);
    QFETCH(QStringList, calls);
    QVERIFY(m_packageKit.start({packages}));
    m_question.answer = answer;
    QCOMPARE(offerUpdate(Program, QStringLiteral("Odliczak"), m_question), asksToEnd);
    QCOMPARE(m_question.asked, asked ? QStringList {"Odliczak"} : QStringList());
    // The software centre is opened on the program exactly when the program is to end.
    QCOMPARE(m_opened.urls, asksToEnd ? QList<QUrl> {QUrl("appstream://org.example.odliczak")} : QList<QUrl>());
    QCOMPARE(m_packageKit.calls(), calls);
}

void TestUpdateOffer::noPackageKit()
{
    m_question.answer = true;
    QVERIFY(!offerUpdate(Program, QStringLiteral("Odliczak"), m_question));
    QVERIFY(m_question.asked.isEmpty());
    QVERIFY(m_opened.urls.isEmpty());
}

QTEST_MAIN(TestUpdateOffer)
#include "test_update_offer.moc"
