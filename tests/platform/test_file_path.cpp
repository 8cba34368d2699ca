/*
 * Checks the conversion of file names between bytes and QString, and the making of absolute paths.
 * A byte that is not part of valid UTF-8 is kept as the single code unit 0xDC00 plus its value, so
 * that encodedName() can undo decodedName() exactly. The path test relies on this too, as its
 * working folder has such a byte in its name.
 */
#include "platform/FilePath.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestFilePath : public QObject {
    Q_OBJECT
private slots:
    void namesKeepTheirBytes_data();
    void namesKeepTheirBytes();
    void absolutePaths_data();
    void absolutePaths();
};

void TestFilePath::namesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<bool>("keptBytes");

    QTest::newRow("ASCII") << QByteArray("/tmp/budzik.wav") << QString("/tmp/budzik.wav") << false;
    QTest::newRow("UTF-8") << QByteArray("/tmp/mój budzik.wav") << QString("/tmp/mój budzik.wav") << false;
    // The first character is U+10080, in UTF-16 the pair D800 DC80. Its second half equals a kept
    // byte 80, so hasKeptBytes() has to tell a pair from a lone unit.
    QTest::newRow("beyond the first plane") << QByteArray("\xF0\x90\x82\x80\xF0\x9F\x98\x80")
                                            << QString::fromUtf8("\xF0\x90\x82\x80\xF0\x9F\x98\x80") << false;
    QTest::newRow("Latin-2") << QByteArray("/tmp/m\xF3j.wav") << QString("/tmp/m") + QChar(0xDCF3) + "j.wav" << true;
    QTest::newRow("a lead byte cut short") << QByteArray("a\xC5") << QString("a") + QChar(0xDCC5) << true;
    QTest::newRow("a lone continuation byte") << QByteArray("\x80z") << QChar(0xDC80) + QString("z") << true;
    // Decoded loosely, C0 AF would give a slash and so a separator the name does not have.
    QTest::newRow("an overlong slash") << QByteArray("\xC0\xAF") << QString() + QChar(0xDCC0) + QChar(0xDCAF) << true;
    // These bytes spell U+DCF3, the very unit that stands for a lone byte F3. Taken as one
    // character they would be encoded back as one byte instead of three.
    QTest::newRow("a surrogate written in UTF-8")
        << QByteArray("\xED\xB3\xB3") << QString() + QChar(0xDCED) + QChar(0xDCB3) + QChar(0xDCB3) << true;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80")
                                     << QString() + QChar(0xDCF4) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80)
                                     << true;
}

// Any bytes come back as they were, and only bytes that are not UTF-8 are kept as such.
void TestFilePath::namesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    QFETCH(bool, keptBytes);
    QCOMPARE(decodedName(bytes), decoded);
    QCOMPARE(encodedName(decodedName(bytes)), bytes);
    QCOMPARE(hasKeptBytes(decoded), keptBytes);
}

void TestFilePath::absolutePaths_data()
{
    QTest::addColumn<QString>("path"); // %D: the working folder
    QTest::addColumn<QString>("absolute");

    QTest::newRow("full") << "/tmp/a.wav"
                          << "/tmp/a.wav";
    QTest::newRow("full, with dots") << "/tmp/./x/../a.wav"
                                     << "/tmp/a.wav";
    QTest::newRow("relative") << "a.wav"
                              << "%D/a.wav";
    // The new working folder holds no sub, so the dots have to be resolved in the text alone.
    QTest::newRow("from the working folder") << "./sub/../a.wav"
                                             << "%D/a.wav";
    QTest::newRow("a byte that is not UTF-8") << QString("caf") + QChar(0xDCE9) << QString("%D/caf") + QChar(0xDCE9);
    QTest::newRow("empty") << ""
                           << "";
}

// In a working folder whose own name is not UTF-8.
void TestFilePath::absolutePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, absolute);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/kat\xE9";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QByteArray before = QFile::encodeName(QDir::currentPath());
    QCOMPARE(::chdir(folder.constData()), 0);
    // The result is only stored here and compared after the way back, since a failed QCOMPARE
    // returns at once and would leave the process in this folder.
    const QString made = absolutePath(path);
    QCOMPARE(::chdir(before.constData()), 0);
    QCOMPARE(::rmdir(folder.constData()), 0); // which QTemporaryDir, listing it by Qt's names, could not
    QCOMPARE(made, absolute.replace("%D", decodedName(folder)));
}

QTEST_GUILESS_MAIN(TestFilePath)
#include "test_file_path.moc"
