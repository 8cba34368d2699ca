// Tests of the INI settings store: the format (IniText), the conversions, and the file
// side of IniStore (atomic replacement, refused writes, kills, concurrent writers, encodings).
#include "NumberedSaves.h"
#include "TestFiles.h"
#include "settings/IniEncoding.h"
#include "settings/IniFileIo.h"
#include "settings/IniStore.h"
#include "settings/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef INISTORE_WRITER
#error "INISTORE_WRITER (the helper's path) must be defined"
#endif

namespace {

// Bytes of a literal, NUL bytes included.
template <size_t N> QByteArray raw(const char (&s)[N]) { return QByteArray(s, qsizetype(N - 1)); }

// "Zażółć gęślą jaźń" in Windows-1250.
const QByteArray PolishCp1250("Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1");
// The text that PolishCp1250 decodes to. Tests that store those bytes expect to read this, and
// tests that write this expect its UTF-8 bytes in the file.
const QString PolishText = QStringLiteral("Zażółć gęślą jaźń");

// The writes of one save, made through an IniStore one by one or collected in an IniStoreBatch.
template <typename Store> void writeASave(Store& store)
{
    // The order of the calls is part of the test: later writes meet what earlier ones left, so a
    // batch has to apply them in turn to its own pending content and not to the bytes still on
    // disk.
    const QString notifications = QStringLiteral("Powiadomienie");
    store.writeString(notifications, QStringLiteral("Zamykanie"), QStringLiteral("1")); // replaced where it is
    store.writeInteger(notifications, QStringLiteral("Nowy"), -5); // new
    store.writeBool(notifications, QStringLiteral("Drugi"), false); // another new one
    // Names ignore letter case, so in a file that had no such key this finds the line added two
    // calls before and turns its -5 into 7. A batch that looked up keys in the file alone would
    // add a second line.
    store.writeInteger(notifications, QStringLiteral("NOWY"), 7); // the new one again, in other letter case
    store.writeString(notifications, QStringLiteral("ZAMYKANIE"), QStringLiteral("1")); // again, unchanged
    store.writeString(QStringLiteral("powiadomienie"), QStringLiteral("Trzeci"), PolishText); // other case
    // Erasing has to come before the next write: the other way round the new key would go with its
    // section.
    store.eraseSection(QStringLiteral("Stara"));
    store.writeBool(QStringLiteral("Stara"), QStringLiteral("Znowu"), true); // the erased section anew
    store.writeString(QStringLiteral("Nowa"), QStringLiteral("Klucz"), QStringLiteral(" z odstępami "));
    // No row of the batch test has this section, so the call has to leave the bytes as they are.
    store.eraseSection(QStringLiteral("Brak"));
}

// How many times `action` replaces the file at `path`: the renames onto its name in its folder. The moves
// from the temporary names are watched too: the kernel merges equal events that come in a row.
int replacementsDuring(const QString& path, const std::function<void()>& action)
{
    // Returns -1 when the watch cannot be set up, which no expected count equals, so a system
    // without inotify fails the test and does not pass it by chance.
    const QFileInfo file(path);
    // Non-blocking, so that the reading loop below ends once the queue is empty instead of waiting
    // for an event that will not come.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched and not the file: a rename puts a new inode under the name, and a
    // watch on the file would stay with the old one.
    if (fd < 0
        || inotify_add_watch(fd, QFile::encodeName(file.absolutePath()).constData(), IN_MOVED_FROM | IN_MOVED_TO) < 0)
        return -1;
    // The watch has to stand before the action runs. The kernel queues the events meanwhile, so
    // they can be counted afterwards without a second thread.
    action();
    int replacements = 0;
    // The buffer is read in place as inotify_event records, which a plain char array need not be
    // aligned for.
    alignas(inotify_event) char events[64 * 1024];
    ssize_t n;
    while ((n = ::read(fd, events, sizeof events)) > 0) {
        for (const char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Moves onto other names in the folder do not count. A length of zero means that no
            // name follows the record, so it is tested before the name is read.
            if ((event->mask & IN_MOVED_TO) && event->len > 0 && QFile::decodeName(event->name) == file.fileName())
                ++replacements;
            // Records differ in size: the fixed part is followed by len bytes of name, padding
            // included, so the next record starts after both.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(fd);
    // Equals the number of saves that reached the disk, as long as the store replaces the file by
    // a rename; a write into the existing file would not be counted.
    return replacements;
}

// One of the program's saves, into a settings folder (ending in "/").
using Save = std::function<void(const QString& folder)>;

// Starts the writer helper (inistore_writer.cpp) and kills it (SIGKILL) at any moment of its work: 1 to 60 ms
// after it said that it starts.
void killWriterWhileItWorks(const QStringList& arguments)
{
    // A failed check in here returns from this function alone, not from the test. Callers have to
    // ask QTest::currentTestFailed() after the call, or they would go on with a file no kill has
    // hit.
    QProcess writer;
    writer.start(QStringLiteral(INISTORE_WRITER), arguments);
    QVERIFY(writer.waitForStarted());
    // Waiting for the word keeps the helper's start-up time out of the delay below; the helper
    // prints it just before its first write.
    QVERIFY(writer.waitForReadyRead(10000)); // "ready"
    // The random delay spreads the kills of many rounds over different moments of a write.
    QTest::qSleep(int(QRandomGenerator::global()->bounded(1, 60)));
    writer.kill();
    QVERIFY(writer.waitForFinished(10000));
    // A process ended by the signal counts as crashed. A helper that had stopped by itself, for
    // example after a refused write, would report a normal exit and fail here.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
}

} // namespace

// Lets a save function stand in a column of a test table. The macro has to be used outside the
// unnamed namespace above.
Q_DECLARE_METATYPE(Save)

class TestIniStore : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, and before each row of one that has a table, so
    // rows cannot see files left by one another.
    void init();

    // Conversions.
    void parseInteger_data();
    void parseInteger();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void writeEncodings();

    // Reading rules.
    void readLimit_data();
    void readLimit();
    void quotesKept_data();
    void quotesKept();
    void blanksTrimmed_data();
    void blanksTrimmed();
    void emptyValueIsNotDefault();
    void missingGivesDefault();
    void namesIgnoreCase_data();
    void namesIgnoreCase();
    void firstOccurrenceWins();
    void nulCutsValue();

    // Sections.
    void sectionExists_data();
    void sectionExists();
    void readSection();
    void readSectionBufferLimit();
    void eraseMissingSection();
    void eraseSection();

    // Writing.
    void writeCreatesFile();
    void writeReplacesInPlace();
    void writeAddsKeyAtEndOfSection();
    void writeAddsSectionAtEnd_data();
    void writeAddsSectionAtEnd();
    void writeKeepsOtherLines_data();
    void writeKeepsOtherLines();
    void writeValueIsOneLine();
    void writeRejectsUnreadableNames_data();
    void writeRejectsUnreadableNames();
    void writeLeavesNoTemporaryFile();
    void writeKeepsPermissions();
    void writeThroughSymlink();
    void unchangedWriteTouchesNothing();
    void leftoverTemporaryFile_data();
    void leftoverTemporaryFile();

    // Refused writes.
    void refusedWrite_data();
    void refusedWrite();
    void diskFull();

    // Saves: the writes of one save together.
    void batchLeavesTheBytesOfSeparateWrites_data();
    void batchLeavesTheBytesOfSeparateWrites();
    void batchWithAnUnwritableNameWritesNothing();
    void savesReplaceTheFileOnce_data();
    void savesReplaceTheFileOnce();

    // Crashes and concurrency.
    void killDuringWritesNeverTearsFile();
    void killDuringSavesLeavesWholeSets_data();
    void killDuringSavesLeavesWholeSets();
    void concurrentWritersLoseNothing();
    void writeRefusedWhileLockHeld();
    void waitingWriterNotStarved();

    // Encodings.
    void windows1250Values_data();
    void windows1250Values();
    void windows1250Names();
    void writeKeepsUtf8();
    void mixedEncodings();

    // Bad input.
    void badInput_data();
    void badInput();
    void hugeFile();

private:
    // Only builds the name; nothing is created. A test that does not write the file first
    // therefore starts from a missing one. The name may hold folders, as in "real/target.ini".
    QString path(const QString& name = QStringLiteral("test.ini")) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniStore::init()
{
    // The assignment destroys the folder of the test before, which removes it with its files. A
    // test that takes away the folder's write permission has to give it back before it ends, or
    // this removal fails.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// ---------------------------------------------------------------------------------------------
// Conversions

void TestIniStore::parseInteger_data()
{
    // The accepted form is an optional sign, then either decimal digits or a prefix $, x or 0x in
    // either letter case with hexadecimal digits, and nothing else. In rows that are not valid the
    // value is a filler and is not compared.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("0x1F") << "0x1F" << true << 31;
    QTest::newRow("0X1F") << "0X1F" << true << 31;
    QTest::newRow("$1F") << "$1F" << true << 31;
    QTest::newRow("x1F") << "x1F" << true << 31;
    QTest::newRow("X1f") << "X1f" << true << 31;
    QTest::newRow("-7") << "-7" << true << -7;
    QTest::newRow("+7") << "+7" << true << 7;
    QTest::newRow("007") << "007" << true << 7;
    QTest::newRow("0") << "0" << true << 0;
    QTest::newRow("-0") << "-0" << true << 0;
    QTest::newRow("12abc") << "12abc" << false << 0;
    QTest::newRow("1.5") << "1.5" << false << 0;
    QTest::newRow("0x") << "0x" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("$") << "$" << false << 0;
    QTest::newRow("x") << "x" << false << 0;
    QTest::newRow("-") << "-" << false << 0;
    QTest::newRow("+") << "+" << false << 0;
    QTest::newRow("--5") << "--5" << false << 0;
    QTest::newRow("+-5") << "+-5" << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    // The parser itself takes no blanks. A value such as "k =  \t42 \t" still reads as 42 through
    // the store, because the store trims it before parsing.
    QTest::newRow("leading blank") << " 5" << false << 0;
    QTest::newRow("1e3") << "1e3" << false << 0;
    QTest::newRow("0x1G") << "0x1G" << false << 0;
    QTest::newRow("$-1") << "$-1" << false << 0;
    QTest::newRow("0x0x1") << "0x0x1" << false << 0;
    // Unicode counts this and the next one as digits, so a parser that asks QChar::isDigit() would
    // let them through; ASCII digits alone are meant.
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << false << 0;
    QTest::newRow("fullwidth digit") << QString(QChar(0xFF15)) << false << 0;
    QTest::newRow("true") << "true" << false << 0;
    QTest::newRow("max") << "2147483647" << true << INT_MAX;
    // One past the largest 32-bit value: a decimal number out of range is refused, not wrapped or
    // clamped. The lower limit has one more, so -2147483648 is still valid.
    QTest::newRow("max+1") << "2147483648" << false << 0;
    QTest::newRow("min") << "-2147483648" << true << INT_MIN;
    QTest::newRow("min-1") << "-2147483649" << false << 0;
    QTest::newRow("+max+1") << "+2147483648" << false << 0;
    // This would fit 32 bits without a sign, but decimals are held to the signed range. The same
    // bits written as $FFFFFFFF are accepted below.
    QTest::newRow("4294967295") << "4294967295" << false << 0;
    QTest::newRow("20 digits") << "99999999999999999999" << false << 0;
    // Leading zeros do not count towards overflow, so a check by the number of digits would refuse
    // this wrongly.
    QTest::newRow("many zeros") << "0000000000000000000042" << true << 42;
    // Hexadecimal digits give the 32-bit pattern, read as a signed number: FFFFFFFF is -1 and
    // 80000000 is INT_MIN. The limit is therefore 32 bits and not INT_MAX.
    QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << true << -1;
    QTest::newRow("0xffffffff") << "0xffffffff" << true << -1;
    QTest::newRow("0x7FFFFFFF") << "0x7FFFFFFF" << true << INT_MAX;
    QTest::newRow("0x80000000") << "0x80000000" << true << INT_MIN;
    // Nine significant digits need 33 bits. The next row has twelve digits, of which the four
    // leading zeros are no part of the limit.
    QTest::newRow("9 hex digits") << "$100000000" << false << 0;
    QTest::newRow("8 significant of 12") << "$0000FFFFFFFF" << true << -1;
    QTest::newRow("-$1") << "-$1" << true << -1;
    QTest::newRow("-0x10") << "-0x10" << true << -16;
    QTest::newRow("+0x10") << "+0x10" << true << 16;
    QTest::newRow("-x10") << "-x10" << true << -16;
    // The minus is applied to the 32-bit pattern and wraps: 80000000 negated is 80000000 again, so
    // the result is INT_MIN. In the next row FFFFFFFF is -1, and its negation is 1. Plain signed
    // negation of INT_MIN would overflow in C++.
    QTest::newRow("-$80000000") << "-$80000000" << true << INT_MIN;
    QTest::newRow("-$FFFFFFFF") << "-$FFFFFFFF" << true << 1;
    QTest::newRow("$0") << "$0" << true << 0;
}

void TestIniStore::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // Text that is no number gives an empty optional and not 0, so that a caller can tell "k=0"
    // from "k=12abc" and use its default for the second.
    const std::optional<qint32> result = IniText::parseInteger(text);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, value);
}

void TestIniStore::readInteger_data()
{
    // In the rows that hold a number the default differs from the expected value, so a reader that
    // fell back to the default would be noticed.
    QTest::addColumn<QByteArray>("line"); // the key's line in the file, or empty for no key
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("expected");

    QTest::newRow("0x1F") << QByteArray("k=0x1F") << 5 << 31;
    QTest::newRow("0X1F") << QByteArray("k=0X1F") << 5 << 31;
    QTest::newRow("$1F") << QByteArray("k=$1F") << 5 << 31;
    QTest::newRow("x1F") << QByteArray("k=x1F") << 5 << 31;
    QTest::newRow("-7") << QByteArray("k=-7") << 5 << -7;
    QTest::newRow("12abc") << QByteArray("k=12abc") << 5 << 5;
    QTest::newRow("1.5") << QByteArray("k=1.5") << 5 << 5;
    QTest::newRow("0x") << QByteArray("k=0x") << 5 << 5;
    QTest::newRow("empty value") << QByteArray("k=") << 5 << 5;
    QTest::newRow("2147483648") << QByteArray("k=2147483648") << 5 << 5;
    QTest::newRow("-2147483648") << QByteArray("k=-2147483648") << 5 << INT_MIN;
    QTest::newRow("blanks around") << QByteArray("k =  \t42 \t") << 5 << 42;
    // The store keeps quotes as part of a value, so this text starts with a quote and is no
    // number.
    QTest::newRow("quoted") << QByteArray("k=\"42\"") << 5 << 5;
    QTest::newRow("missing key") << QByteArray() << -3 << -3;
    // A line without an equals sign is no key, so this is the same as a missing key and not an
    // empty value.
    QTest::newRow("key without =") << QByteArray("k") << 9 << 9;
    QTest::newRow("colour") << QByteArray("k=-16777201") << 0 << -16777201;
}

void TestIniStore::readInteger()
{
    QFETCH(QByteArray, line);
    QFETCH(int, defaultValue);
    QFETCH(int, expected);
    // The file is made by hand and not through the store, because writeInteger() would write plain
    // decimals and the other spellings would not reach the reader.
    writeFile(path(), "[S]\r\n" + line + "\r\n");
    IniStore ini(path());
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), defaultValue), expected);
}

void TestIniStore::readBool_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    // Both defaults are tried, since one alone could hide a mistake: "true" with the default true
    // gives true even if the word is not understood, and with the default false it shows that it
    // is not.
    for (const bool def : {false, true}) {
        const char* d = def ? " (default true)" : " (default false)";
        // A boolean is read as an integer, and a value other than 0 means true, so 2, -1 and $10
        // are true and 0x0 is false.
        QTest::addRow("2%s", d) << QByteArray("k=2") << def << true;
        QTest::addRow("-1%s", d) << QByteArray("k=-1") << def << true;
        QTest::addRow("1%s", d) << QByteArray("k=1") << def << true;
        QTest::addRow("0%s", d) << QByteArray("k=0") << def << false;
        QTest::addRow("0x0%s", d) << QByteArray("k=0x0") << def << false;
        QTest::addRow("$10%s", d) << QByteArray("k=$10") << def << true;
        // Words are no integers and give the default, whatever they say.
        QTest::addRow("true%s", d) << QByteArray("k=true") << def << def;
        QTest::addRow("yes%s", d) << QByteArray("k=yes") << def << def;
        QTest::addRow("empty%s", d) << QByteArray("k=") << def << def;
        QTest::addRow("missing%s", d) << QByteArray() << def << def;
    }
}

void TestIniStore::readBool()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    writeFile(path(), "[S]\r\n" + line + "\r\n");
    IniStore ini(path());
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("k"), defaultValue), expected);
}

void TestIniStore::writeEncodings()
{
    IniStore ini(path());
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("neg"), -5);
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("min"), INT_MIN);
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("zero"), 0);
    ini.writeBool(QStringLiteral("S"), QStringLiteral("yes"), true);
    ini.writeBool(QStringLiteral("S"), QStringLiteral("no"), false);
    // Fixes the whole written form: keys in the order of their writes under one header, plain
    // decimals, 1 and 0 for booleans, CR LF line ends.
    QCOMPARE(readFile(path()), QByteArray("[S]\r\nneg=-5\r\nmin=-2147483648\r\nzero=0\r\nyes=1\r\nno=0\r\n"));
    // The defaults here and below differ from the stored values, so a fallback would not pass for
    // a reading.
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("min"), 0), INT_MIN);
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("yes"), false), true);
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("no"), true), false);
}

// ---------------------------------------------------------------------------------------------
// Reading rules

void TestIniStore::readLimit_data()
{
    // The limit is 2047 characters, counted after the blanks are trimmed and the bytes decoded.
    // Rows of 2046, 2047 and 2048 stand on both sides of it.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("3000 ASCII") << QByteArray(3000, 'a') << QString(2047, u'a');
    QTest::newRow("2047 ASCII") << QByteArray(2047, 'a') << QString(2047, u'a');
    QTest::newRow("2048 ASCII") << QByteArray(2048, 'a') << QString(2047, u'a');
    QTest::newRow("2046 ASCII") << QByteArray(2046, 'a') << QString(2046, u'a');
    // Each ż takes two bytes in UTF-8, so 2047 of them are 4094 bytes: the limit counts characters
    // and not bytes.
    QTest::newRow("3000 Polish UTF-8") << QString(3000, u'ż').toUtf8() << QString(2047, u'ż');
    QTest::newRow("3000 Windows-1250") << QByteArray(3000, '\xBF') << QString(2047, u'ż');
    QString emoji;
    for (int i = 0; i < 3000; ++i)
        emoji += QStringLiteral("\U0001F600");
    // An emoji takes two QChar, a surrogate pair, yet counts as one character. So 2 * 2047 = 4094
    // QChar stay, and the cut does not fall inside a pair.
    QTest::newRow("3000 outside the BMP") << emoji.toUtf8() << emoji.left(2 * 2047);
    // Cutting before trimming would take the five leading blanks into the 2047 and leave 2042
    // letters.
    QTest::newRow("trimmed first") << "     " + QByteArray(2047, 'a') + "  " << QString(2047, u'a');
}

void TestIniStore::readLimit()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    writeFile(path(), "[S]\r\nk=" + stored + "\r\n");
    IniStore ini(path());
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")), expected);
}

void TestIniStore::quotesKept_data()
{
    QTest::addColumn<QString>("value");
    // Comma text depends on these quotes: with them the value reads as one line holding a blank,
    // and without them as no lines at all. In the same way a pair of quotes with nothing inside is
    // one empty line, and an empty value is none.
    QTest::newRow("comma text of a blank line") << QStringLiteral("\" \"");
    QTest::newRow("double quotes") << QStringLiteral("\"a b\",c");
    QTest::newRow("single quotes") << QStringLiteral("'abc'");
    QTest::newRow("one quote") << QStringLiteral("\"");
    QTest::newRow("empty quotes") << QStringLiteral("\"\"");
    QTest::newRow("quote inside") << QStringLiteral("a\"b");
}

void TestIniStore::quotesKept()
{
    QFETCH(QString, value);
    IniStore ini(path());
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), value);
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QString()), value);
    // Checks the bytes too, so that quotes added on writing and stripped again on reading would
    // not go unnoticed.
    QCOMPARE(readFile(path()), "[S]\r\nk=" + value.toUtf8() + "\r\n");
}

void TestIniStore::blanksTrimmed_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces") << QByteArray("k=   value   ") << QStringLiteral("value");
    QTest::newRow("tabs") << QByteArray("k=\tvalue\t") << QStringLiteral("value");
    QTest::newRow("around key") << QByteArray("  k  =  value") << QStringLiteral("value");
    QTest::newRow("inner kept") << QByteArray("k= a  b ") << QStringLiteral("a  b");
    // The key is there with an empty value, so the result is empty and not the default "def".
    QTest::newRow("only blanks") << QByteArray("k=    ") << QString();
    // Trimming stops at the quotes; blanks inside them belong to the value.
    QTest::newRow("quotes with blanks") << QByteArray("k=  \" x \"  ") << QStringLiteral("\" x \"");
    // The first equals sign ends the key, and later ones are part of the value.
    QTest::newRow("second =") << QByteArray("k = a=b ") << QStringLiteral("a=b");
}

void TestIniStore::blanksTrimmed()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    writeFile(path(), "[S]\r\n" + line + "\r\n");
    IniStore ini(path());
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")), expected);
}

void TestIniStore::emptyValueIsNotDefault()
{
    IniStore ini(path());
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QString());
    QCOMPARE(readFile(path()), QByteArray("[S]\r\nk=\r\n"));
    const QString v = ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def"));
    // Asks for emptiness and not for equality with "def": a key that exists with nothing after its
    // equals sign is a stored choice, and the default is for keys that are missing.
    QVERIFY(v.isEmpty());
}

void TestIniStore::missingGivesDefault()
{
    // Reading a file that does not exist gives defaults and no error, and it does not create the
    // file, which is checked below.
    IniStore missingFile(path(QStringLiteral("none.ini")));
    QCOMPARE(missingFile.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
             QStringLiteral("d"));
    IniStore missingFolder(path(QStringLiteral("no/such/folder.ini")));
    QCOMPARE(missingFolder.readInteger(QStringLiteral("S"), QStringLiteral("k"), 7), 7);
    QVERIFY(missingFolder.readSection(QStringLiteral("S")).isEmpty());
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("none.ini"))));

    writeFile(path(), "[S]\r\nk=1\r\n");
    IniStore ini(path());
    QCOMPARE(ini.readString(QStringLiteral("T"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("d")), QStringLiteral("d"));
    // An empty key name cannot match a line, so it reads as missing; reading does not throw for
    // it, while writing it does.
    QCOMPARE(ini.readString(QStringLiteral("S"), QString(), QStringLiteral("d")), QStringLiteral("d"));

    // A folder where the file should be reads as a missing file.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dir.ini")));
    // Writing to such a place throws, as refusedWrite() shows; reading is lenient so that a
    // program can start with defaults.
    IniStore folder(path(QStringLiteral("dir.ini")));
    QCOMPARE(folder.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
}

void TestIniStore::namesIgnoreCase_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("ASCII") << QByteArray("[Sekcja]\r\nKlucz=v\r\n") << QStringLiteral("SEKCJA")
                           << QStringLiteral("klucz");
    // In the bytes the letter d is written as \x64, because a plain d right after \xB3 would be
    // taken as one more hexadecimal digit of that escape.
    QTest::newRow("Polish UTF-8") << QByteArray("[Ustawienia \xC5\xBB]\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA=v\r\n")
                                  << QStringLiteral("ustawienia ż") << QStringLiteral("łÓDŹ");
    QTest::newRow("Polish Windows-1250") << QByteArray("[Ustawienia \xAF]\r\n\xA3\xF3\x64\x9F=v\r\n")
                                         << QStringLiteral("USTAWIENIA ż") << QStringLiteral("Łódź");
    QTest::newRow("blanks in header") << QByteArray("  [  Sekcja  ]  \r\nk=v\r\n") << QStringLiteral("sekcja")
                                      << QStringLiteral("K");
    // Blanks around the names a caller passes are dropped, as are those around names in the file.
    QTest::newRow("blanks in asked names")
        << QByteArray("[Sekcja]\r\nk=v\r\n") << QStringLiteral(" Sekcja ") << QStringLiteral(" k ");
}

void TestIniStore::namesIgnoreCase()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    writeFile(path(), file);
    IniStore ini(path());
    QCOMPARE(ini.readString(section, key, QStringLiteral("def")), QStringLiteral("v"));
    QVERIFY(ini.sectionExists(section));
    // The new value is as long as the old one, and the rows have no blanks around their keys, so a
    // replacement keeps the file's size, while a second key or section would make it longer.
    ini.writeString(section, key, QStringLiteral("w"));
    QCOMPARE(ini.readString(section, key, QStringLiteral("def")), QStringLiteral("w"));
    QCOMPARE(readFile(path()).size(), file.size()); // replaced in place, no second key or section
}

void TestIniStore::firstOccurrenceWins()
{
    // Sections A and a have the same name, so for reading they act as one: k is taken from its
    // first line, and j is found although it stands in the second of them.
    writeFile(path(), "[A]\r\nk=1\r\nk=2\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\nj=5\r\n");
    IniStore ini(path());
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("j"), QString()), QStringLiteral("5"));
    // A key that occurs several times is listed once, and keys of the later section follow those
    // of the first.
    QCOMPARE(ini.readSection(QStringLiteral("A")), QStringList({QStringLiteral("k"), QStringLiteral("j")}));
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("x"));
    // The new key goes into the first section of the name, after its last key line, and not into
    // the later [a].
    ini.writeString(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n"));
    QCOMPARE(readFile(path()), QByteArray("[A]\r\nk=x\r\nk=2\r\nnew=n\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\nj=5\r\n"));
}

void TestIniStore::nulCutsValue()
{
    // In the second value the cut has to come before the trimming. Trimming first would stop at
    // the NUL, and the cut would then leave "x" with a blank after it.
    writeFile(path(), raw("[S]\r\nk=ab\0cd\r\nj= x \0\r\n"));
    IniStore ini(path());
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("ab"));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("j"), QString()), QStringLiteral("x"));
}

// ---------------------------------------------------------------------------------------------
// Sections

void TestIniStore::sectionExists_data()
{
    // A section counts as existing when it holds at least one key. A header alone, or one followed
    // by comments, blank lines or text without an equals sign, does not make one.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("exists");
    QTest::newRow("bare header") << QByteArray("[S]\r\n") << false;
    QTest::newRow("bare header at end without line end") << QByteArray("[A]\r\nk=1\r\n[S]") << false;
    QTest::newRow("header with comment and blank line") << QByteArray("[S]\r\n; note\r\n\r\n[T]\r\nk=1\r\n") << false;
    QTest::newRow("header with line without =") << QByteArray("[S]\r\njunk\r\n") << false;
    QTest::newRow("one key") << QByteArray("[S]\r\nk=1\r\n") << true;
    QTest::newRow("empty value") << QByteArray("[S]\r\nk=\r\n") << true;
    QTest::newRow("other case") << QByteArray("[s]\r\nk=1\r\n") << true;
    QTest::newRow("missing") << QByteArray("[T]\r\nk=1\r\n") << false;
    // A key above the first header belongs to no section, and the header after it does not take it
    // in.
    QTest::newRow("key before any section") << QByteArray("k=1\r\n[S]\r\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestIniStore::sectionExists()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, exists);
    writeFile(path(), file);
    IniStore ini(path());
    QCOMPARE(ini.sectionExists(QStringLiteral("S")), exists);
    // The two questions have to agree: a section exists exactly when it has names to list.
    QCOMPARE(!ini.readSection(QStringLiteral("S")).isEmpty(), exists);
}

void TestIniStore::readSection()
{
    // Left out are x, which stands before the first header, the comment, the line without an
    // equals sign and the one without a name. B repeats b, whose first spelling stays, and z comes
    // from the later [s], which has the same name.
    writeFile(path(), "x=0\r\n[S]\r\nb=1\r\n; c=2\r\n a = 3\r\nB=4\r\nno equals\r\n=5\r\n[T]\r\nt=1\r\n[s]\r\nz=9\r\n");
    IniStore ini(path());
    QCOMPARE(ini.readSection(QStringLiteral("S")),
             QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("z")}));
    QCOMPARE(ini.readSection(QStringLiteral("T")), QStringList {QStringLiteral("t")});
    QVERIFY(ini.readSection(QStringLiteral("missing")).isEmpty());
}

void TestIniStore::readSectionBufferLimit()
{
    // 2000 names of 9 bytes take 10 bytes each: 1638 fit into 16384 bytes with the closing byte.
    QByteArray file("[S]\r\n");
    // Counting from 100000 keeps the numbers at six digits, so that the names are of one length
    // and the limit can be worked out.
    for (int i = 0; i < 2000; ++i)
        file += "key" + QByteArray::number(100000 + i) + "=1\r\n";
    writeFile(path(), file);
    IniStore ini(path());
    const QStringList names = ini.readSection(QStringLiteral("S"));
    // 16383 / 10 gives 1638 whole names; the three bytes left over hold no part of a further name.
    // The last one listed is therefore key101637.
    QCOMPARE(names.size(), (16384 - 1) / 10);
    QCOMPARE(names.first(), QStringLiteral("key100000"));
    QCOMPARE(names.last(), QStringLiteral("key%1").arg(100000 + names.size() - 1));
}

void TestIniStore::eraseMissingSection()
{
    // Mixed line ends, a comment and a last line without an end: a rewrite that tidied up the text
    // would change these bytes.
    const QByteArray file("; comment\r\n[A]\r\nk=1\r\n\r\n[B]\nj=2");
    writeFile(path(), file);
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &before), 0);
    IniStore ini(path());
    ini.eraseSection(QStringLiteral("C"));
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &after), 0);
    QCOMPARE(readFile(path()), file);
    // A write replaces the file with a new one, which has another inode, so the same inode shows
    // that no replacement took place even where the bytes would be equal.
    QCOMPARE(after.st_ino, before.st_ino); // not even rewritten

    // Erasing is done when the section is not there, so a missing file is no error and is not
    // created.
    IniStore missingFile(path(QStringLiteral("none.ini")));
    missingFile.eraseSection(QStringLiteral("A"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("none.ini"))));
    IniStore missingFolder(path(QStringLiteral("no/such.ini")));
    // There is nothing to compare: the test passes when no exception comes out, although a value
    // written to the same place would be refused.
    missingFolder.eraseSection(QStringLiteral("A"));
}

void TestIniStore::eraseSection()
{
    // An erased section reaches from its header to the next one, so its comments and blank lines
    // go with it, and each section of the name goes, in whatever letter case. Text above the first
    // header stays, as do the line ends of the other sections: LF in B, CR in C.
    writeFile(path(), "top\r\n[A]\r\nk=1\r\n; about A\r\n\r\n[B]\nj=2\n[a]\r\nm=3\r\n[C]\rc=1\r");
    IniStore ini(path());
    ini.eraseSection(QStringLiteral("A"));
    QCOMPARE(readFile(path()), QByteArray("top\r\n[B]\nj=2\n[C]\rc=1\r"));
    QVERIFY(!ini.sectionExists(QStringLiteral("A")));
    ini.eraseSection(QStringLiteral("C"));
    QCOMPARE(readFile(path()), QByteArray("top\r\n[B]\nj=2\n"));
    ini.eraseSection(QStringLiteral("B"));
    // Erasing the last section leaves the text that belonged to none.
    QCOMPARE(readFile(path()), QByteArray("top\r\n"));
}

// ---------------------------------------------------------------------------------------------
// Writing

void TestIniStore::writeCreatesFile()
{
    QVERIFY(!QFileInfo::exists(path()));
    {
        IniStore ini(path());
        QVERIFY(!QFileInfo::exists(path())); // creating the store touches nothing
        // The write makes the file, its section and its key in one go. Only the file is created; a
        // missing folder is refused.
        ini.writeString(QStringLiteral("Sekcja"), QStringLiteral("Klucz"), QStringLiteral("wartość"));
    }
    // The text goes out as UTF-8, in which ś and ć take two bytes each.
    QCOMPARE(readFile(path()), QByteArray("[Sekcja]\r\nKlucz=warto\xC5\x9B\xC4\x87\r\n"));
}

void TestIniStore::writeReplacesInPlace()
{
    writeFile(path(), "[A]\nk = old \nj=1\n[B]\r\nk=2\r\n");
    IniStore ini(path());
    // The name is asked for in other letter case. The line keeps the file's spelling of the key
    // and its own LF end, while the blanks around the equals sign and the value are dropped.
    ini.writeString(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("new"));
    QCOMPARE(readFile(path()), QByteArray("[A]\nk=new\nj=1\n[B]\r\nk=2\r\n"));
    ini.writeString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("3"));
    QCOMPARE(readFile(path()), QByteArray("[A]\nk=new\nj=1\n[B]\r\nk=3\r\n"));
}

void TestIniStore::writeAddsKeyAtEndOfSection()
{
    writeFile(path(), "[A]\r\nk=1\r\n; comment\r\n\r\n[B]\r\nj=2");
    IniStore ini(path());
    ini.writeString(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("x"));
    // The new key goes after the section's last key and before the comment and blank line, which
    // may belong to what follows.
    QCOMPARE(readFile(path()), QByteArray("[A]\r\nk=1\r\nn=x\r\n; comment\r\n\r\n[B]\r\nj=2"));
    ini.writeString(QStringLiteral("B"), QStringLiteral("m"), QStringLiteral("y"));
    // The last line had no end, so it gets one first; otherwise the new key would become part of
    // j's value.
    QCOMPARE(readFile(path()), QByteArray("[A]\r\nk=1\r\nn=x\r\n; comment\r\n\r\n[B]\r\nj=2\r\nm=y\r\n"));

    // The file is replaced under a store that is already in use. The expected bytes show that a
    // write starts from what is on disk and not from content remembered from before.
    writeFile(path(), "[A]\r\n\r\n[B]\r\n");
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"));
    QCOMPARE(readFile(path()), QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\n"));

    // A bare header without a line end needs one before the key can stand on a line of its own.
    writeFile(path(), "[A]");
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"));
    QCOMPARE(readFile(path()), QByteArray("[A]\r\nk=1\r\n"));
}

void TestIniStore::writeAddsSectionAtEnd_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // In an empty file the section starts at the top: the separating blank line is for files that
    // already hold something.
    QTest::newRow("empty file") << QByteArray() << QByteArray("[N]\r\nk=v\r\n");
    QTest::newRow("after a section") << QByteArray("[A]\r\na=1\r\n") << QByteArray("[A]\r\na=1\r\n\r\n[N]\r\nk=v\r\n");
    // A blank line that is already at the end serves as the separator and is not doubled.
    QTest::newRow("after a blank line") << QByteArray("[A]\r\na=1\r\n\r\n")
                                        << QByteArray("[A]\r\na=1\r\n\r\n[N]\r\nk=v\r\n");
    QTest::newRow("no final line end") << QByteArray("[A]\r\na=1") << QByteArray("[A]\r\na=1\r\n\r\n[N]\r\nk=v\r\n");
    // New lines end in CR LF whatever the file uses, and the old LF ends are left as they were.
    // The text between them is an LF followed by an empty CR LF line.
    QTest::newRow("LF file") << QByteArray("[A]\na=1\n") << QByteArray("[A]\na=1\n\r\n[N]\r\nk=v\r\n");
    // Two line ends are added here, one to finish the text and one for the blank line.
    QTest::newRow("text only") << QByteArray("hello") << QByteArray("hello\r\n\r\n[N]\r\nk=v\r\n");
}

void TestIniStore::writeAddsSectionAtEnd()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeFile(path(), before);
    IniStore ini(path());
    ini.writeString(QStringLiteral("N"), QStringLiteral("k"), QStringLiteral("v"));
    QCOMPARE(readFile(path()), after);
}

void TestIniStore::writeKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // after writing [S] k=new

    QTest::newRow("comments and blank lines")
        << QByteArray("; top comment\r\n\r\n# hash\r\n[S]\r\n; inside\r\nk=old\r\n\r\n")
        << QByteArray("; top comment\r\n\r\n# hash\r\n[S]\r\n; inside\r\nk=new\r\n\r\n");
    // This k stands above the first header and belongs to no section, so it must not be taken for
    // the key of S.
    QTest::newRow("text before the first section") << QByteArray("free text\r\nk=not a key\r\n[S]\r\nk=old\r\n")
                                                   << QByteArray("free text\r\nk=not a key\r\n[S]\r\nk=new\r\n");
    QTest::newRow("LF only") << QByteArray("[S]\nx=1\nk=old\ny=2\n") << QByteArray("[S]\nx=1\nk=new\ny=2\n");
    QTest::newRow("CR only") << QByteArray("[S]\rx=1\rk=old\ry=2\r") << QByteArray("[S]\rx=1\rk=new\ry=2\r");
    QTest::newRow("mixed line ends") << QByteArray("[S]\r\nx=1\nk=old\ry=2\r\n")
                                     << QByteArray("[S]\r\nx=1\nk=new\ry=2\r\n");
    // Without its closing bracket the line is no header, so S goes on and the k after it is still
    // its key.
    QTest::newRow("header without closing bracket")
        << QByteArray("[S]\r\n[broken\r\nk=old\r\n") << QByteArray("[S]\r\n[broken\r\nk=new\r\n");
    QTest::newRow("keys without =") // a new key follows the last key line, or the header when there is none
        << QByteArray("[S]\r\njunk\r\n  more junk  \r\n") << QByteArray("[S]\r\nk=new\r\njunk\r\n  more junk  \r\n");
    QTest::newRow("keys without = after a key")
        << QByteArray("[S]\r\na=1\r\njunk\r\n") << QByteArray("[S]\r\na=1\r\nk=new\r\njunk\r\n");
    // The line with NUL bytes after its equals sign is still a key line, so the new key follows
    // it; the line of bare NUL bytes is no key and stays below.
    QTest::newRow("NUL bytes elsewhere") << raw("[S]\r\na=\0\0\0\r\n\0\0\r\n")
                                         << raw("[S]\r\na=\0\0\0\r\nk=new\r\n\0\0\r\n");
    // These bytes are not valid UTF-8. Lines that are not written to are copied as bytes, since
    // decoding and encoding them again would change them.
    QTest::newRow("binary garbage") << QByteArray("\xFF\xFE\x01\r\n[S]\r\n\x80\x81=\xFF\r\n\x9F\r\n")
                                    << QByteArray("\xFF\xFE\x01\r\n[S]\r\n\x80\x81=\xFF\r\nk=new\r\n\x9F\r\n");
    // What follows the closing bracket is not part of the name, and it is kept.
    QTest::newRow("trailing text after header")
        << QByteArray("[S] ; note\r\nk=old\r\n") << QByteArray("[S] ; note\r\nk=new\r\n");
}

void TestIniStore::writeKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeFile(path(), before);
    IniStore ini(path());
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
    QCOMPARE(readFile(path()), after);
}

void TestIniStore::writeValueIsOneLine()
{
    IniStore ini(path());
    // A value ends at its first line break or NUL. Written whole, "second" would become a line of
    // its own, and a value such as "a\n[T]" could start another section.
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("first\r\nsecond"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("a\nb"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("n"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QCOMPARE(readFile(path()), QByteArray("[S]\r\nk=first\r\nj=a\r\nn=a\r\n"));
}

void TestIniStore::writeRejectsUnreadableNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // The refused names are those the format gives another meaning: "a=b" would read back as key
    // a, ";k" as a comment, and "S]" as a section ending at the first bracket. A line break would
    // split the line in two.
    QTest::newRow("empty key") << "S"
                               << "";
    QTest::newRow("blank key") << "S"
                               << "  ";
    QTest::newRow("key with =") << "S"
                                << "a=b";
    QTest::newRow("key with [") << "S"
                                << "[k";
    QTest::newRow("key with ;") << "S"
                                << ";k";
    QTest::newRow("key with line break") << "S"
                                         << "a\nb";
    QTest::newRow("section with ]") << "S]"
                                    << "k";
    QTest::newRow("section with line break") << "S\r"
                                             << "k";
}

void TestIniStore::writeRejectsUnreadableNames()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    IniStore ini(path());
    QVERIFY_THROWS_EXCEPTION(IniStoreError, ini.writeString(section, key, QStringLiteral("v")));
    // The name is checked before anything is written, so a refused name does not even leave an
    // empty file.
    QVERIFY(!QFileInfo::exists(path()));
}

void TestIniStore::writeLeavesNoTemporaryFile()
{
    IniStore ini(path());
    for (int i = 0; i < 5; ++i)
        ini.writeInteger(QStringLiteral("S"), QStringLiteral("k%1").arg(i), i);
    // An erasure goes through a replacement as well, so it is covered too. The file itself stays
    // when its one section is gone.
    ini.eraseSection(QStringLiteral("S"));
    QCOMPARE(folderEntries(m_dir->path()), QStringList {QStringLiteral("test.ini")});
}

void TestIniStore::writeKeepsPermissions()
{
    writeFile(path(), "[S]\r\nk=1\r\n");
    // The file is replaced by a new one, which would get the default mode unless the old mode is
    // carried over. This mode, 0640, lets a lost or widened permission show.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    IniStore ini(path());
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    // The mask leaves out the digit of the User flags, which describe the current user's own
    // access and say nothing more about the file's mode.
    QCOMPARE(QFile::permissions(path()) & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

void TestIniStore::writeThroughSymlink()
{
    // The target lies in another folder than the link. A rename onto the link's own name would
    // turn the link into a plain file and leave the target with its old value, so the path has to
    // be resolved before the replacement.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
    const QString target = path(QStringLiteral("real/target.ini"));
    writeFile(target, "[S]\r\nk=1\r\n");
    QVERIFY(QFile::link(target, path(QStringLiteral("link.ini"))));
    IniStore ini(path(QStringLiteral("link.ini")));
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    QVERIFY(QFileInfo(path(QStringLiteral("link.ini"))).isSymLink());
    QCOMPARE(readFile(target), QByteArray("[S]\r\nk=2\r\n"));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("2"));
}

void TestIniStore::unchangedWriteTouchesNothing()
{
    writeFile(path(), "[S]\r\nk=1\r\n");
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &before), 0);
    // The value on disk is already the one to be written. The inode stays the same, so the store
    // compared the new content with the old and skipped the replacement.
    IniStore ini(path());
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"));
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
}

void TestIniStore::leftoverTemporaryFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("clearedAway"); // the name is removed (a folder stays)
    QTest::newRow("half-written file of a killed writer") << "file" << true;
    // A writer that opened this name and followed the link would overwrite the outside file.
    QTest::newRow("symbolic link to an outside file") << "symlink" << true;
    // Both names share one inode here, so truncating or changing the mode of the leftover would do
    // the same to the outside file, with no link to notice.
    QTest::newRow("hard link to an outside file") << "hard link" << true;
    // Opening a pipe for writing waits until somebody reads from it, and nobody does: this is the
    // row that could hang.
    QTest::newRow("named pipe") << "pipe" << true;
    QTest::newRow("folder") << "folder" << false;
}

void TestIniStore::leftoverTemporaryFile()
{
    // Whatever stands at the name that temporary files once always had neither stops nor holds up a write,
    // and nothing it points to changes. The write runs in a helper process: one that hangs fails the test.
    QFETCH(QString, kind);
    QFETCH(bool, clearedAway);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("conf")));
    const QString folder = path(QStringLiteral("conf"));
    const QString file = folder + QStringLiteral("/test.ini");
    // The leading dot makes the name hidden; the folder listing compared at the end still has to
    // show it.
    const QString temp = folder + QStringLiteral("/.test.ini.tmp");
    const QString outside = path(QStringLiteral("outside"));
    writeFile(file, "[Data]\r\nk=1\r\n");
    writeFile(outside, "outside");
    const QFileDevice::Permissions outsideMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QVERIFY(QFile::setPermissions(outside, outsideMode));
    if (kind == u"file")
        writeFile(temp, "[Data]\r\nk=hal");
    else if (kind == u"symlink")
        QVERIFY(QFile::link(outside, temp));
    else if (kind == u"hard link")
        QCOMPARE(::link(QFile::encodeName(outside).constData(), QFile::encodeName(temp).constData()), 0);
    else if (kind == u"pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(temp).constData(), 0666), 0);
    else
        QVERIFY(QDir().mkdir(temp));

    QProcess writer;
    writer.start(QStringLiteral(INISTORE_WRITER),
                 {QStringLiteral("keys"), file, QStringLiteral("a"), QStringLiteral("1")});
    // The time limit turns a hanging write into a failed test; in this process the same write
    // would hold up the whole run.
    QVERIFY2(writer.waitForFinished(20000), "the write hangs");
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(readFile(file), QByteArray("[Data]\r\nk=1\r\na0=0\r\n"));
    QCOMPARE(readFile(outside), QByteArray("outside"));
    // The mode is compared too, since setting permissions on the leftover name would reach the
    // outside file through either kind of link.
    QCOMPARE(QFile::permissions(outside) & 0x7077, outsideMode);
    QStringList expected {QStringLiteral("test.ini")};
    // A folder cannot be removed like a file and stays. Its name is put in front because the
    // listing is compared in order and the dot sorts before the letters.
    if (!clearedAway)
        expected.prepend(QStringLiteral(".test.ini.tmp"));
    QCOMPARE(folderEntries(folder), expected);
}

// ---------------------------------------------------------------------------------------------
// Refused writes

void TestIniStore::refusedWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing folder") << "missing folder";
    // The name is taken by a folder, which a file cannot replace.
    QTest::newRow("folder where the file should be") << "folder";
    // A rename asks for permission on the folder and not on the file, so it would replace a
    // read-only file without complaint. The store has to look at the file's own permission to
    // refuse.
    QTest::newRow("read-only file") << "read-only";
    QTest::newRow("read-only folder") << "read-only folder";
    // The old content has to be read to be kept. Taking an unreadable file for an empty one would
    // replace it and lose the key written before.
    QTest::newRow("unreadable file") << "unreadable";
}

void TestIniStore::refusedWrite()
{
    QFETCH(QString, kind);
    QString file = path();
    QByteArray before;
    if (kind == u"missing folder") {
        file = path(QStringLiteral("missing/sub/test.ini"));
    } else if (kind == u"folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("test.ini")));
    } else {
        // The remaining kinds start from a file written while this was still allowed, so that the
        // test can check that its content survives.
        IniStore ini(file);
        ini.writeString(QStringLiteral("S"), QStringLiteral("first"), QStringLiteral("1"));
        before = readFile(file);
        if (kind == u"read-only") {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else if (kind == u"unreadable") {
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
            // An administrator's process is let through in spite of the mode, so the write would
            // succeed and the row would test nothing.
            if (::access(QFile::encodeName(file).constData(), R_OK) == 0)
                QSKIP("running as an administrator: permissions are not enforced");
        } else {
            QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            if (::access(QFile::encodeName(m_dir->path()).constData(), W_OK) == 0) {
                // The permission is given back before the row is skipped; otherwise the temporary
                // folder could not be removed.
                QFile::setPermissions(m_dir->path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("running as an administrator: permissions are not enforced");
            }
        }
    }

    // Made outside the try block: creating a store on such a path has to go without an error, and
    // the refusal comes with the first write.
    IniStore ini(file);
    bool thrown = false;
    try {
        ini.writeString(QStringLiteral("S"), QStringLiteral("second"), QStringLiteral("2"));
    } catch (const IniStoreError& e) {
        thrown = true;
        QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + file);
        QCOMPARE(e.fileName(), file);
        // The text has to reach code that catches the base class alone, and what() gives it as
        // UTF-8.
        const Exception& base = e;
        QCOMPARE(QString::fromUtf8(base.what()), QStringLiteral("Unable to write to ") + file);
    }
    QVERIFY(thrown);
    // The typed writes have to report a refusal in the same way as writeString().
    QVERIFY_THROWS_EXCEPTION(IniStoreError, ini.writeInteger(QStringLiteral("S"), QStringLiteral("n"), 1));
    QVERIFY_THROWS_EXCEPTION(IniStoreError, ini.writeBool(QStringLiteral("S"), QStringLiteral("b"), true));

    // The permissions are restored before the checks below, which read the file, and before the
    // temporary folder is removed.
    if (kind == u"read-only folder")
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (kind == u"unreadable")
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    if (!before.isEmpty()) {
        // The value written before the refusal stays; erasing is refused the same way.
        QCOMPARE(readFile(file), before);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("first"), QString()), QStringLiteral("1"));
        // Tried for this kind alone: the other kinds that have old content got their permissions
        // back just above, and erasing would succeed there.
        if (kind == u"read-only")
            QVERIFY_THROWS_EXCEPTION(IniStoreError, ini.eraseSection(QStringLiteral("S")));
    }
    if (kind == u"missing folder")
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing")))); // the store never creates a folder
    if (kind == u"folder")
        QVERIFY(QFileInfo(file).isDir());
    // No temporary file is left behind.
    const QStringList left = folderEntries(m_dir->path());
    QVERIFY2(left.filter(QStringLiteral(".tmp")).isEmpty(), qPrintable(left.join(u' ')));
}

void TestIniStore::diskFull()
{
    // A file size limit makes the temporary file's write fail as a full disk would.
    IniStore ini(path());
    // Written without the limit, to have a content that the failed write must leave alone.
    ini.writeString(QStringLiteral("Data"), QStringLiteral("small"), QStringLiteral("kept"));
    const QByteArray before = readFile(path());

    QProcess writer;
    // The helper sets the limit on itself, so this process is not affected. It also ignores
    // SIGXFSZ, so that a write past 4096 bytes returns an error instead of ending the process; the
    // value of 100000 characters is far beyond it.
    writer.start(QStringLiteral(INISTORE_WRITER),
                 {QStringLiteral("limit"), path(), QStringLiteral("4096"), QStringLiteral("100000")});
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    // The helper exits with 0 when it caught IniStoreError, and with 1 when the write went
    // through.
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(writer.readAllStandardOutput()).trimmed(),
             QStringLiteral("Unable to write to ") + path());
    QCOMPARE(readFile(path()), before);
    // The partly written temporary file has to be removed when the write fails.
    QCOMPARE(folderEntries(m_dir->path()), QStringList {QStringLiteral("test.ini")});
}

// ---------------------------------------------------------------------------------------------
// Saves

void TestIniStore::batchLeavesTheBytesOfSeparateWrites_data()
{
    // The mark is needed because an empty array already stands for an empty file, which is another
    // case than a missing one.
    QTest::addColumn<QByteArray>("file"); // "-": no file
    QTest::newRow("no file") << QByteArray("-");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("CR LF") << QByteArray("[Powiadomienie]\r\nZamykanie=0\r\n[Stara]\r\nA=1\r\n[Inna]\r\nB=2\r\n");
    // Drugi and nowy stand in the later of two sections of the same name, so this row shows
    // whether both ways of writing look for an existing key in the same places.
    QTest::newRow("keys in a second section of the name, comments, LF, no last line end")
        << QByteArray("; ustawienia\n[Stara]\nA=1\n[Powiadomienie]\n  Zamykanie = 0\n; koniec\n\n[Inna]\nB=2\n"
                      "[Powiadomienie]\nDrugi=1\nnowy=3");
    // New keys follow a line that has no end, so a line end has to be put in first, and a batch
    // has to do that once, as separate writes do.
    QTest::newRow("the section's last key without a line end")
        << QByteArray("[Inna]\r\nB=2\r\n[Powiadomienie]\r\nZamykanie=0");
    // Both sections named Stara have to go, Powiadomienie and Nowa are headers without keys, and
    // the old bytes are not UTF-8.
    QTest::newRow("sections twice, Windows-1250")
        << QByteArray("[Stara]\r\nA=" + PolishCp1250 + "\r\n[Powiadomienie]\r\n[Stara]\r\nB=2\r\n[Nowa]\r\n");
}

// A batch leaves exactly the bytes that its writes made one by one leave.
void TestIniStore::batchLeavesTheBytesOfSeparateWrites()
{
    QFETCH(QByteArray, file);
    const QString oneByOne = path(QStringLiteral("one-by-one.ini"));
    const QString together = path(QStringLiteral("together.ini"));
    if (file != "-") {
        writeFile(oneByOne, file);
        writeFile(together, file);
    }
    // This store replaces the file with each write that changes it, and so gives the bytes that
    // the batch is measured against.
    IniStore store(oneByOne);
    writeASave(store);
    IniStoreBatch batch(together);
    writeASave(batch);
    // Until commit() the writes are held in the batch. A missing file is expected to read as no
    // bytes here.
    QCOMPARE(readFile(together), file == "-" ? QByteArray() : file); // nothing before the commit
    batch.commit();
    QCOMPARE(readFile(together), readFile(oneByOne));
}

// A name that could not be read back fails the save before anything is written.
void TestIniStore::batchWithAnUnwritableNameWritesNothing()
{
    writeFile(path(), "[Data]\r\nA=1\r\n");
    IniStoreBatch batch(path());
    batch.writeString(QStringLiteral("Data"), QStringLiteral("A"), QStringLiteral("2"));
    // The exception comes from the write itself and not from commit(), so a caller that stops
    // there has saved nothing, the valid write of A included.
    QVERIFY_THROWS_EXCEPTION(IniStoreError,
                             batch.writeString(QStringLiteral("Data"), QStringLiteral("B=C"), QStringLiteral("3")));
    QCOMPARE(readFile(path()), QByteArray("[Data]\r\nA=1\r\n"));
}

void TestIniStore::savesReplaceTheFileOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Save>("save");
    // The lambda is wrapped in Save because a table accepts only values of exactly the column's
    // type. The folder passed to it ends in a slash.
    QTest::newRow("notification choices, eleven keys")
        << "timer.ini" << Save([](const QString& folder) { saveNotificationChoices(folder, numberedChoices(1)); });
    QTest::newRow("text settings, ten keys")
        << "tekst.ini" << Save([](const QString& folder) { writeTextSettings(folder + "tekst.ini", numberedText(1)); });
    QTest::newRow("program settings, remembering turned off")
        << "timer.ini" << Save([](const QString& folder) { saveProgramSettings(folder, false, false); });
}

// One save replaces the settings file once: it holds either the whole old set or the whole new one.
void TestIniStore::savesReplaceTheFileOnce()
{
    QFETCH(QString, file);
    QFETCH(Save, save);
    // The file exists beforehand, so the save has to replace something, as it does on a system
    // already in use.
    writeFile(path(file), "[Powiadomienie]\r\nDzwiek=1\r\n");
    // Written one by one, the keys could give a replacement each, and a kill between two of them
    // would leave a mixed set. A result of -1, for a watch that failed, is refused here as well.
    QCOMPARE(replacementsDuring(path(file), [&] { save(m_dir->path() + u'/'); }), 1);
}

// ---------------------------------------------------------------------------------------------
// Crashes and concurrency

void TestIniStore::killDuringWritesNeverTearsFile()
{
    constexpr int Keys = 20;
    constexpr int Size = 20000; // a file of about 400 kB: each write takes a while
    // Progress is what makes a round count: a kill before the first finished write proves little.
    constexpr int RoundsWithProgress = 10; // kills that hit a running write loop
    constexpr int MostRounds = 200;
    {
        IniStore ini(path());
        // The file starts complete, in the form the helper writes, with number 0. A round killed
        // before the helper's first write therefore passes the check as well.
        for (int k = 0; k < Keys; ++k)
            ini.writeString(QStringLiteral("Data"), QStringLiteral("k%1").arg(k),
                            QStringLiteral("0:%1:0").arg(QString(Size, u'x')));
    }
    // The number stands at both ends of a value and the filler is one repeated letter, so a value
    // put together from two writes shows by unequal numbers or mixed letters, and one cut short by
    // the missing end.
    const QRegularExpression valueRe(QStringLiteral("^k(\\d+)=(\\d+):(x+|y+|z+):(\\d+)$"));
    // The checks inside return from the lambda alone, so the caller has to ask whether the test
    // has failed.
    auto verifyIntact = [&](int round) {
        const QByteArray bytes = readFile(path());
        QVERIFY2(bytes.endsWith("\r\n"), qPrintable(QStringLiteral("round %1: file cut short").arg(round)));
        const QList<QByteArray> lines = bytes.split('\n');
        // Splitting at the line feeds gives the header, the 20 keys and an empty piece after the
        // last line end: 22 in all.
        QCOMPARE(lines.size(), Keys + 2);
        QCOMPARE(lines.first(), QByteArray("[Data]\r"));
        for (int k = 0; k < Keys; ++k) {
            QByteArray line = lines[k + 1];
            QVERIFY(line.endsWith('\r'));
            // The split took the line feed away; the CR before it goes here so that the pattern
            // can end at the last number.
            line.chop(1);
            const QRegularExpressionMatch m = valueRe.match(QString::fromLatin1(line));
            QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("round %1, line %2 torn").arg(round).arg(k)));
            QCOMPARE(m.captured(1).toInt(), k);
            QCOMPARE(m.captured(2), m.captured(4));
            QCOMPARE(m.captured(3).size(), Size);
        }
        QVERIFY(lines.last().isEmpty());
    };

    qint64 highest = 0;
    int roundsWithProgress = 0;
    int round = 0;
    // On a busy machine the writer may not get going before the kill: go on until enough kills hit it.
    for (; round < MostRounds && roundsWithProgress < RoundsWithProgress; ++round) {
        // The helper goes on from the highest number found, so numbers grow over the rounds and a
        // higher one in the file means a write finished in this round.
        killWriterWhileItWorks({QStringLiteral("loop"), path(), QString::number(Keys), QString::number(Size),
                                QString::number(highest + 1)});
        if (QTest::currentTestFailed())
            return;
        verifyIntact(round);
        if (QTest::currentTestFailed())
            return;
        IniStore ini(path());
        const qint64 before = highest;
        for (int k = 0; k < Keys; ++k) {
            // The store cuts the value at 2047 characters, which is enough for the number in
            // front. The full length was checked on the raw bytes above.
            const QString v = ini.readString(QStringLiteral("Data"), QStringLiteral("k%1").arg(k), QString());
            highest = qMax(highest, v.section(u':', 0, 0).toLongLong());
        }
        // The kill did not come before the first write was finished, so the helper was in its loop
        // when it was hit.
        if (highest > before)
            ++roundsWithProgress;
    }
    qInfo("%lld writes completed, in %d of %d rounds", highest, roundsWithProgress, round);
    // Without this check a machine too slow to finish writes would pass without having tested
    // anything.
    QVERIFY2(roundsWithProgress >= RoundsWithProgress, "the writer seldom got going: the kills did not hit writes");
    // At most the one temporary file of an interrupted write is left: the next write removes it.
    const QStringList left = folderEntries(m_dir->path());
    QVERIFY2(left.size() <= 2, qPrintable(left.join(u' ')));
}

void TestIniStore::killDuringSavesLeavesWholeSets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("notification choices") << "choices"
                                          << "timer.ini";
    QTest::newRow("text settings") << "text"
                                   << "tekst.ini";
}

// A writer saves numbered sets (NumberedSaves.h) one after another and is killed at any moment: the file
// then holds one whole set, never keys of two.
void TestIniStore::killDuringSavesLeavesWholeSets()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    constexpr int RoundsWithProgress = 10; // kills after at least one more save
    constexpr int MostRounds = 200;
    const QString folder = m_dir->path() + u'/';
    // About 400 kB of other keys, so that every write takes a while.
    QByteArray other = "[Zapas]\r\n";
    // The extra keys stand in a section of their own that the saves do not touch, but each
    // replacement has to write them again, which gives the kill more time to hit it.
    for (int k = 0; k < 10000; ++k)
        other += "Klucz" + QByteArray::number(k) + '=' + QByteArray(30, 'z') + "\r\n";
    writeFile(path(file), other);
    // The number of the set the file holds, or -1 when its keys belong to different sets.
    auto savedSet = [&]() -> qint64 {
        if (kind == u"choices") {
            // A file without notification settings gives a default set, which is then compared
            // like any other and does not match a numbered one.
            const NotificationChoices read = loadStartUpSettings(folder).notifications.value_or(NotificationChoices());
            // From "/obrazy/12.jpg" the first step takes "12.jpg", since the text before the
            // leading slash counts as part 0, and the second takes "12".
            const qint64 i = read.picturePath.section(u'/', 2).section(u'.', 0, 0).toLongLong();
            // One key suggests the number, and the whole set is then built anew from it and
            // compared. A key left over from another save makes the sets differ.
            return read == numberedChoices(i) ? i : -1;
        }
        const TextSettings read = readTextSettings(path(file), TextSettings());
        // "Czcionka 12" gives 12. Text that is no number gives 0, and the comparison with set 0
        // then decides.
        const qint64 i = read.fontName.section(u' ', 1).toLongLong();
        return read == numberedText(i) ? i : -1;
    };
    // Set 0 is saved before the first round, so a helper killed before it has saved anything still
    // leaves a whole set to be found.
    if (kind == u"choices")
        saveNotificationChoices(folder, numberedChoices(0));
    else
        writeTextSettings(path(file), numberedText(0));

    qint64 highest = 0;
    int roundsWithProgress = 0;
    int round = 0;
    for (; round < MostRounds && roundsWithProgress < RoundsWithProgress; ++round) {
        killWriterWhileItWorks({QStringLiteral("saves"), path(file), kind, QString::number(highest + 1)});
        if (QTest::currentTestFailed())
            return;
        const qint64 saved = savedSet();
        // The check comes before the progress is counted, so a mixed set fails even in a round
        // that saved nothing new.
        QVERIFY2(saved >= 0, qPrintable(QStringLiteral("round %1: keys of different sets").arg(round)));
        if (saved > highest) {
            highest = saved;
            ++roundsWithProgress;
        }
    }
    qInfo("%lld saves completed, in %d of %d rounds", highest, roundsWithProgress, round);
    QVERIFY2(roundsWithProgress >= RoundsWithProgress, "the writer seldom got going: the kills did not hit saves");
}

void TestIniStore::concurrentWritersLoseNothing()
{
    // Each of the helper's writes reads the whole file, adds a key and replaces it. If two of them
    // overlapped, the later replacement would drop the other's key, so the lock has to cover the
    // reading as well.
    constexpr int Count = 150;
    QProcess a;
    QProcess b;
    a.start(QStringLiteral(INISTORE_WRITER),
            {QStringLiteral("keys"), path(), QStringLiteral("a"), QString::number(Count)});
    b.start(QStringLiteral(INISTORE_WRITER),
            {QStringLiteral("keys"), path(), QStringLiteral("b"), QString::number(Count)});
    QVERIFY(a.waitForFinished(60000));
    QVERIFY(b.waitForFinished(60000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    IniStore ini(path());
    const QStringList names = ini.readSection(QStringLiteral("Data"));
    // 300 short names stay far below the 16384 bytes at which a section's listing is cut, so a
    // smaller number means lost keys.
    QCOMPARE(names.size(), 2 * Count);
    for (int i = 0; i < Count; ++i) {
        // The default -1 is not among the written numbers, so a missing key cannot pass.
        QCOMPARE(ini.readInteger(QStringLiteral("Data"), QStringLiteral("a%1").arg(i), -1), i);
        QCOMPARE(ini.readInteger(QStringLiteral("Data"), QStringLiteral("b%1").arg(i), -1), i);
    }
    // Both helpers may find no file at their start, and still just one of them may create the
    // section.
    QCOMPARE(readFile(path()).count("[Data]"), 1);
}

void TestIniStore::writeRefusedWhileLockHeld()
{
    // A writer that keeps the folder's lock longer than another waits for it (stalled in its flush, say):
    // the other's write is refused, not made without the lock and then lost under the holder's.
    writeFile(path(), "[S]\r\nk=holder\r\n");
    QProcess holder;
    // The holder keeps the lock for up to a minute in one turn, far beyond the 300 ms the write
    // below waits, so the lock cannot come free in between.
    holder.start(QStringLiteral(INISTORE_WRITER), {QStringLiteral("lock"), path(), QStringLiteral("60000")});
    QVERIFY(holder.waitForReadyRead(10000));
    // The word is printed once the lock is taken. Writing before it arrives could succeed and
    // prove nothing.
    QCOMPARE(holder.readLine(), QByteArray("locked\n"));
    // Called below IniStore so that the wait can be set short. A lock that does not come free in
    // time is reported by false, and the file is left alone.
    const bool written = IniFileIo::modifyFile(
        path(), [](const QByteArray&) { return QByteArray("[S]\r\nk=other\r\n"); }, std::chrono::milliseconds(300));
    // The end of its input wakes the holder, which compares the file with what it read at the
    // start of its turn and exits.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    // Checked after the holder has ended, so that a failure does not leave the helper running.
    QVERIFY(!written);
    QCOMPARE(holder.exitCode(), 0); // nobody wrote while it held the lock
    QCOMPARE(readFile(path()), QByteArray("[S]\r\nk=holder\r\n"));
    QCOMPARE(folderEntries(m_dir->path()), QStringList {QStringLiteral("test.ini")});
}

void TestIniStore::waitingWriterNotStarved()
{
    // A writer that lets the lock go and at once takes it again leaves a gap far too short for a writer that
    // only looks now and then; one waiting for the lock gets its turn, under the lock, within the usual wait.
    writeFile(path(), "[S]\r\nk=1\r\n");
    QProcess holder;
    // Turns of 20 ms: the holder reads the file at the start and end of each turn and reports a
    // change between them, so it also notices a write made without the lock.
    holder.start(QStringLiteral(INISTORE_WRITER), {QStringLiteral("lock"), path(), QStringLiteral("20")});
    QVERIFY(holder.waitForReadyRead(10000));
    IniStore ini(path());
    // Goes through the store with its ordinary waiting time. Were the writer to miss each gap, the
    // wait would run out and the write would throw.
    QVERIFY_THROWS_NO_EXCEPTION(ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2")));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0); // nobody wrote while it held the lock
    QCOMPARE(readFile(path()), QByteArray("[S]\r\nk=2\r\n"));
}

// ---------------------------------------------------------------------------------------------
// Encodings

void TestIniStore::windows1250Values_data()
{
    // A value that is valid UTF-8 is taken as UTF-8, and otherwise its bytes are read as
    // Windows-1250. ASCII is the same in both.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pangram") << PolishCp1250 << PolishText;
    QTest::newRow("capitals") << QByteArray("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF") << QStringLiteral("ĄĆĘŁŃÓŚŹŻ");
    QTest::newRow("small letters") << QByteArray("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF") << QStringLiteral("ąćęłńóśźż");
    QTest::newRow("typographic") << QByteArray("\x84\x93\x96\x80") << QStringLiteral("„“–€");
    // Windows-1250 gives the byte 0x98 no character, so it reads as U+FFFD and the letters around
    // it are kept.
    QTest::newRow("undefined byte") << QByteArray("a\x98z") << QStringLiteral("a\uFFFDz");
    QTest::newRow("UTF-8 stays UTF-8") << PolishText.toUtf8() << PolishText;
    QTest::newRow("ASCII") << QByteArray("plain") << QStringLiteral("plain");
    // C5 opens a two-byte sequence in UTF-8 and is not valid alone, so it falls to Windows-1250,
    // where it is Ĺ.
    QTest::newRow("cut UTF-8 sequence") << QByteArray("\xC5") << QStringLiteral("Ĺ");
}

void TestIniStore::windows1250Values()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    writeFile(path(), "[S]\r\nk=" + stored + "\r\n");
    IniStore ini(path());
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QString()), expected);
    // The decoding function is also called directly, so a failure shows whether the store or the
    // decoding is at fault.
    QCOMPARE(decodeIniBytes(stored), expected);
}

void TestIniStore::windows1250Names()
{
    writeFile(path(), "[Ustawienia \xAF]\r\n\xA3\xF3\x64\x9F=1\r\n");
    IniStore ini(path());
    // Names are decoded like values before they are compared, so a caller asks in Unicode whatever
    // the bytes in the file are.
    QCOMPARE(ini.readSection(QStringLiteral("Ustawienia Ż")), QStringList {QStringLiteral("Łódź")});
    QCOMPARE(ini.readInteger(QStringLiteral("Ustawienia Ż"), QStringLiteral("Łódź"), 0), 1);
}

void TestIniStore::writeKeepsUtf8()
{
    IniStore ini(path());
    ini.writeString(QStringLiteral("Żółw"), QStringLiteral("Gęś"), PolishText);
    QCOMPARE(readFile(path()), "[" + QStringLiteral("Żółw").toUtf8() + "]\r\n" + QStringLiteral("Gęś").toUtf8() + "="
                                   + PolishText.toUtf8() + "\r\n");
    // Letter case is ignored beyond ASCII too; a comparison of bytes would not match ż with Ż.
    QCOMPARE(ini.readString(QStringLiteral("żółw"), QStringLiteral("GĘŚ"), QString()), PolishText);
}

void TestIniStore::mixedEncodings()
{
    // A Windows file into which the program writes: each value is decoded on its own.
    writeFile(path(), "[Tekst]\r\nstary=" + PolishCp1250 + "\r\n");
    IniStore ini(path());
    ini.writeString(QStringLiteral("Tekst"), QStringLiteral("nowy"), PolishText);
    QCOMPARE(ini.readString(QStringLiteral("Tekst"), QStringLiteral("stary"), QString()), PolishText);
    QCOMPARE(ini.readString(QStringLiteral("Tekst"), QStringLiteral("nowy"), QString()), PolishText);
    // The old value keeps its Windows-1250 bytes and the new one is UTF-8, so the file as a whole
    // is in neither encoding. Decoding it in one piece would take the new text for Windows-1250
    // too and garble it.
    QCOMPARE(readFile(path()), "[Tekst]\r\nstary=" + PolishCp1250 + "\r\nnowy=" + PolishText.toUtf8() + "\r\n");
}

// ---------------------------------------------------------------------------------------------
// Bad input

void TestIniStore::badInput_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expectedK"); // readString("S", "k", "def")

    // A fixed seed gives the same bytes in each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the top byte is taken because the low bits of such a
    // generator repeat after short periods.
    QByteArray garbage(65536, '\0');
    quint32 x = 12345;
    for (char& c : garbage) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    QTest::newRow("binary garbage") << garbage << QStringLiteral("def");
    QTest::newRow("NUL bytes") << QByteArray(1000, '\0') << QStringLiteral("def");
    // The NUL bytes stand inside the header and the key, so neither may pass for the names S and
    // k.
    QTest::newRow("NUL inside names") << raw("[S\0]\r\nk\0=1\r\n") << QStringLiteral("def");
    QTest::newRow("line of 1 MB") << "[S]\r\nk=" + QByteArray(1 << 20, 'v') + "\r\n" << QString(2047, u'v');
    QTest::newRow("header of 1 MB") << "[" + QByteArray(1 << 20, 's') + "]\r\nk=1\r\n[S]\r\nk=2" << QStringLiteral("2");
    QTest::newRow("CR only") << QByteArray("[T]\rk=1\r[S]\rk=2\r") << QStringLiteral("2");
    QTest::newRow("LF only") << QByteArray("[T]\nk=1\n[S]\nk=2\n") << QStringLiteral("2");
    // The line opens no section, so the key after it belongs to none. In the next row the same
    // kind of line stands inside S, and the key stays with S.
    QTest::newRow("header without bracket") << QByteArray("[S\r\nk=1\r\n") << QStringLiteral("def");
    QTest::newRow("header without bracket inside S") << QByteArray("[S]\r\n[T\r\nk=1\r\n") << QStringLiteral("1");
    QTest::newRow("keys without =") << QByteArray("[S]\r\nk\r\nk 1\r\n") << QStringLiteral("def");
    QTest::newRow("only brackets") << QByteArray("[[[]]]\r\n]]]\r\n[\r\n") << QStringLiteral("def");
    // Read as line ends in any grouping, the stray CR and LF give just blank lines around the
    // header and the key.
    QTest::newRow("lone CR LF pieces") << QByteArray("\r\r\n\n\r[S]\n\rk=3\n\r") << QStringLiteral("3");
    // The mark in front of the first bracket has to be skipped; otherwise the header would not be
    // seen and the key would belong to no section.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[S]\r\nk=4\r\n") << QStringLiteral("4");
}

void TestIniStore::badInput()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expectedK);
    writeFile(path(), file);
    IniStore ini(path());
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")), expectedK);
    // The results of these three calls do not matter: they have to come back without an exception
    // or a crash, whatever the file holds.
    ini.readSection(QStringLiteral("S"));
    ini.sectionExists(QStringLiteral("S"));
    ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 0);

    // A write of a new key in a new section keeps every byte there was.
    ini.writeString(QStringLiteral("Nowa"), QStringLiteral("n"), QStringLiteral("1"));
    const QByteArray after = readFile(path());
    // A new section is added at the end, so the old bytes have to be a prefix of the new file,
    // even where they are no text.
    QVERIFY(after.startsWith(file));
    QCOMPARE(ini.readString(QStringLiteral("Nowa"), QStringLiteral("n"), QString()), QStringLiteral("1"));
    // Erasing it again gives the old bytes back, but for the line end and blank line put before it.
    ini.eraseSection(QStringLiteral("Nowa"));
    const QByteArray erased = readFile(path());
    QVERIFY(erased.startsWith(file));
    // At most CR LF to finish an unfinished last line and CR LF for the blank line: four bytes.
    QVERIFY(erased.size() - file.size() <= 4);
}

void TestIniStore::hugeFile()
{
    // 50 MB: about a million keys in a thousand sections.
    QByteArray file;
    // Room for the whole text at once. The loop may pass 50 MB by part of a section, which is
    // about 40 kB and fits into the 2 MB left over.
    file.reserve(52 * 1024 * 1024);
    for (int s = 0; file.size() < 50 * 1024 * 1024; ++s) {
        file += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 1000; ++k)
            file += "key" + QByteArray::number(k) + "=value number " + QByteArray::number(k) + " of the section\r\n";
    }
    file += "[Last]\r\nk=end\r\n";
    writeFile(path(), file);
    IniStore ini(path());
    // The key stands at the very end, so the whole file has to be gone through to find it.
    QCOMPARE(ini.readString(QStringLiteral("Last"), QStringLiteral("k"), QString()), QStringLiteral("end"));
    QCOMPARE(ini.readString(QStringLiteral("Section7"), QStringLiteral("key999"), QString()),
             QStringLiteral("value number 999 of the section"));
    // The first key of the file gets a shorter value, so the remaining 50 MB move and have to be
    // written anew.
    ini.writeString(QStringLiteral("Section0"), QStringLiteral("key0"), QStringLiteral("changed"));
    QCOMPARE(ini.readString(QStringLiteral("Section0"), QStringLiteral("key0"), QString()), QStringLiteral("changed"));
    const QByteArray after = readFile(path());
    // The old value has 29 bytes and "changed" has 7, so the file becomes 22 bytes shorter and not
    // a byte more.
    QCOMPARE(after.size(), file.size() - qsizetype(strlen("value number 0 of the section")) + 7);
    QVERIFY(after.endsWith("[Last]\r\nk=end\r\n"));
}

// Makes a QCoreApplication without a graphical part, so the tests run where there is no display.
QTEST_GUILESS_MAIN(TestIniStore)
#include "test_inistore.moc"
