#include "platform/UserName.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

// The login name as the log-off choice shows it, for names the test gives the system through nss_wrapper,
// which reads the user database from a file of the test's own.
class TestUserName : public QObject {
    Q_OBJECT
private slots:
    void loginName_data();
    void loginName();
};

void TestUserName::loginName_data()
{
    QTest::addColumn<QByteArray>("entry"); // the name as the user database holds it
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("ewa") << "ewa";
    QTest::newRow("Polish letters") << QByteArray("zażółć") << "zażółć";
    QTest::newRow("other scripts") << QByteArray("łukasz.müller-ñ") << "łukasz.müller-ñ";
    QTest::newRow("not UTF-8") << QByteArray("b\xb3\xb9"
                                             "d")
                               << "b\uFFFD\uFFFDd";
}

void TestUserName::loginName()
{
    QFETCH(QByteArray, entry);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile passwd(dir.filePath(QStringLiteral("passwd")));
    QVERIFY(passwd.open(QIODevice::WriteOnly));
    passwd.write(entry + ":x:" + QByteArray::number(getuid()) + ":" + QByteArray::number(getgid())
                 + ":Test:/nonexistent:/bin/sh\n");
    passwd.close();
    QFile group(dir.filePath(QStringLiteral("group")));
    QVERIFY(group.open(QIODevice::WriteOnly));
    group.write("test:x:" + QByteArray::number(getgid()) + ":\n");
    group.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libnss_wrapper.so"));
    environment.insert(QStringLiteral("NSS_WRAPPER_PASSWD"), passwd.fileName());
    environment.insert(QStringLiteral("NSS_WRAPPER_GROUP"), group.fileName());
    // In a sanitizer build the preloaded library comes before the sanitizer's runtime: allow it.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-login-name")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QTEST(QString::fromUtf8(child.readAllStandardOutput()), "shown");
}

int main(int argc, char* argv[])
{
    if (argc == 2 && qstrcmp(argv[1], "--print-login-name") == 0) {
        std::fputs(loginName().toUtf8().constData(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestUserName test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_user_name.moc"
