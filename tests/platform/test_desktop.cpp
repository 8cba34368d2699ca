/*
 * Checks that QtDesktop::startFile() runs an executable as a process of its own, hands a file that
 * is not executable to the default program, and returns false for what it cannot start. A
 * generated script proves its run by writing a marker file, and a handler for file URLs collects
 * what would be opened, so no real program appears. The handler is set before the first test, and
 * init() empties the marker and the list for each data row. The working folder is the temporary
 * one, where a command substitution run from a name would leave the file pwned.
 */
#include "bus/DesktopBus.h"
#include "platform/Desktop.h"
#include "platform/FilePath.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Every character a shell treats specially, blanks and a command substitution that would leave a file.
const QString Awkward = QStringLiteral("a b\tc;d&e|f<g>h\\(i)j$k`l\"m'n\\o*p?q[r]s{t}u~v#w!x%y^z=$(touch pwned) end");
} // namespace

// Receives what the desktop would open with its default program.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name as a string, so it has to stay an invokable slot
    // called open that takes one QUrl.
    void open(const QUrl& url) { urls.append(url); }
};

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void executableStartsAsItsOwnProcess_data();
    void executableStartsAsItsOwnProcess();
    void otherFilesOpenWithTheDefaultProgram_data();
    void otherFilesOpenWithTheDefaultProgram();
    void nothingToStart_data();
    void nothingToStart();

private:
    // A script that writes the path it was started as and its number of arguments to the marker file.
    QString script(const QString& folder, const QString& name);
    QString marker() const { return m_dir.filePath(QStringLiteral("marker")); }

    QTemporaryDir m_dir;
    OpenedFiles m_opened;
    DesktopBus m_bus {DesktopBus::Kind::Session}; // never used: the notification area is not followed here
    // Declared after m_bus because its initialiser takes that bus: members are built in this order
    // and destroyed in reverse.
    QtDesktop m_desktop {m_bus};
};

void TestDesktop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
    // A shell that ran a path would leave its work here.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

// The handler is registered for the whole process while m_opened belongs to this object, so it is
// taken back before the object ends.
void TestDesktop::cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

void TestDesktop::init()
{
    // A marker left by the row before would end the next row's wait at once, whether or not its
    // script ran.
    QFile::remove(marker());
    m_opened.urls.clear();
}

QString TestDesktop::script(const QString& folder, const QString& name)
{
    QDir(m_dir.path()).mkpath(folder);
    const QString path = m_dir.filePath(folder + '/' + name);
    // By its bytes: Qt's own names would lose those of a name that is not UTF-8.
    QFile file;
    // The QFile owns the descriptor and closes it on return, which also flushes the text. That has
    // to happen before the start: Linux refuses to execute a file still open for writing.
    if (!file.open(::open(encodedName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0755), QIODevice::WriteOnly,
                   QFile::AutoCloseHandle))
        qFatal("cannot write %s", qPrintable(path));
    file.write("#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$#\" > " + QFile::encodeName(marker()) + "\n");
    return path;
}

void TestDesktop::executableStartsAsItsOwnProcess_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "bin"
                           << "alarm";
    QTest::newRow("blanks") << "Moje programy"
                            << "budzik nocny.sh";
    QTest::newRow("shell characters") << Awkward << Awkward;
    QTest::newRow("Windows name") << "Program Files"
                                  << "ALARM.BAT";
    // The literal is split before the d because a hex escape takes every hex digit that follows:
    // \xF3d would be read as one escape.
    QTest::newRow("a name that is not UTF-8") << "bin"
                                              << decodedName("budzik-\xB3\xF3"
                                                             "d\xBC");
}

void TestDesktop::executableStartsAsItsOwnProcess()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    const QString path = script(folder, name);
    QVERIFY(m_desktop.startFile(path));
    // The shell creates the marker empty before printf fills it, so existing is not enough: the
    // size has to be above 0 too.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker()) && QFileInfo(marker()).size() > 0, 20000);
    QFile written(marker());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), encodedName(path) + "\n0\n"); // the whole path, no arguments
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("pwned"))));
    QVERIFY(m_opened.urls.isEmpty());
}

void TestDesktop::otherFilesOpenWithTheDefaultProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("document") << "notatka.txt";
    QTest::newRow("shell characters") << Awkward + ".txt";
    QTest::newRow("a name that is not UTF-8") << decodedName("notatka-\xB3\xF3"
                                                             "d\xBC.txt");
}

void TestDesktop::otherFilesOpenWithTheDefaultProgram()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);
    const int fd = ::open(encodedName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray script = "#!/bin/sh\ntouch pwned\n"; // a script, but not executable
    QCOMPARE(::write(fd, script.constData(), size_t(script.size())), ssize_t(script.size()));
    ::close(fd);
    QVERIFY(m_desktop.startFile(path));
    // There is no wait here: the handler has to have been called, exactly once, by the time
    // startFile() returns.
    QCOMPARE(m_opened.urls.size(), 1);
    // The name's bytes, percent-encoded.
    const QUrl& url = m_opened.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("file"));
    // A byte B3 stands in the encoded path as %B3 and decodes back to B3. The fully encoded path
    // is plain ASCII, so toLatin1() loses nothing.
    QCOMPARE(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()), encodedName(path));
    if (!hasKeptBytes(path))
        QCOMPARE(m_opened.urls.first().toLocalFile(), path);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("pwned"))));
}

void TestDesktop::nothingToStart_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("gone"));
    QTest::newRow("empty") << QString();
    // A shell found through PATH would start under this name, so the row shows that no such search
    // is made.
    QTest::newRow("relative name") << QStringLiteral("sh");
}

void TestDesktop::nothingToStart()
{
    QFETCH(QString, path);
    QVERIFY(!m_desktop.startFile(path));
    QVERIFY(m_opened.urls.isEmpty());
}

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
