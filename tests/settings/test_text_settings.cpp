/*
 * Checks how the [Czcionka] and [Tekst] sections of an INI file become a TextSettings value and
 * how such a value is written back. Each row of the reading table holds file bytes and the
 * settings they must give; the bytes go into a file that is read over default settings. Expected
 * values start from the defaults too, so a row names just the fields that the file changes. The
 * slots share one temporary folder and therefore use different file names.
 */
#include "settings/IniStore.h"
#include "settings/TextSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TextSettings)

namespace {
TextSettings with(const std::function<void(TextSettings&)>& change)
{
    TextSettings s;
    change(s);
    return s;
}
} // namespace

class TestTextSettings : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void stylesAreOnlyAdded();
    void writesTheTenKeysInOrder();
    void refusedWriteThrows();

private:
    QTemporaryDir m_dir;
};

void TestTextSettings::reading_data()
{
    QTest::addColumn<QByteArray>("file"); // "-" for no file at all
    QTest::addColumn<TextSettings>("expected");
    // The "-" keeps a missing file apart from an empty one, which the next row creates with zero
    // bytes.
    QTest::newRow("no file: the design values") << QByteArray("-") << TextSettings {};
    QTest::newRow("empty file") << QByteArray() << TextSettings {};
    // Color=255 is 0x0000FF and means pure red, so red sits in the low byte; 16777215 is 0xFFFFFF,
    // white. The expected value sets no name, so Tahoma must be the design name.
    QTest::newRow("the example message") << QByteArray(
        "[Czcionka]\r\nName=Tahoma\r\nCharSet=238\r\nColor=255\r\nSize=36\r\nBold=1\r\nItalic=0\r\n"
        "Underline=0\r\nStrikeOut=0\r\n[Tekst]\r\nTekst=\"Zakończono odliczanie\",Koniec\r\nTlo=16777215\r\n")
                                         << with([](TextSettings& s) {
                                                s.charSet = 238;
                                                s.fontColor = StoredColor::fromRgb(255, 0, 0);
                                                s.size = 36;
                                                s.bold = true;
                                                s.lines = QStringList {"Zakończono odliczanie", "Koniec"};
                                                s.background = StoredColor::fromRgb(255, 255, 255);
                                            });
    // 494 is 256 + 238, so its low byte is 238.
    QTest::newRow("character set keeps its low byte, empty name keeps the design one")
        << QByteArray("[Czcionka]\nName=\nCharSet=494\n") << with([](TextSettings& s) { s.charSet = 238; });
    QTest::newRow("long name cut to 31") << QByteArray("[Czcionka]\nName=") + QByteArray(40, 'N') + "\n"
                                         << with([](TextSettings& s) { s.fontName = QString(31, 'N'); });
    QTest::newRow("Bold 2 is true, Italic yes is the default")
        << QByteArray("[Czcionka]\nBold=2\nItalic=yes\nUnderline=-1\nStrikeOut=0x1\n")
        << with([](TextSettings& s) { s.bold = s.underline = s.strikeOut = true; });
    QTest::newRow("values that do not convert keep the design values")
        << QByteArray("[Czcionka]\nSize=big\nColor=0x\nCharSet=1.5\n[Tekst]\nTlo=\n") << TextSettings {};
    // As 32-bit values these are 0xFF00000F and 0xFF000008: the top byte marks a system colour and
    // the low byte holds its index, 15 and 8.
    QTest::newRow("system colours") << QByteArray("[Czcionka]\nColor=-16777201\n[Tekst]\nTlo=-16777208\n")
                                    << with([](TextSettings& s) {
                                           s.fontColor = StoredColor::system(StoredColor::ButtonFaceIndex);
                                           s.background = StoredColor::system(StoredColor::WindowTextIndex);
                                       });
    // The cut removes the closing quote, so the value also loses its last character like the
    // unclosed one in the next row: one quote, 2045 kept and one lost make 2047 characters read.
    QTest::newRow("100 kB of text is cut at the read limit before it is split")
        << QByteArray("[Tekst]\nTekst=\"") + QByteArray(100000, 'x') + "\"\n"
        << with([](TextSettings& s) { s.lines = QStringList {QString(2045, 'x')}; });
    QTest::newRow("unclosed quote") << QByteArray("[Tekst]\nTekst=\"ab\n")
                                    << with([](TextSettings& s) { s.lines = QStringList {"a"}; });
    // The literal is split after the second \0 because \012 would be one octal escape, a line
    // feed. Each value ends at its NUL, so Size is empty and keeps the design value.
    static const char withNuls[] = "[Tekst]\nTekst=a,b\0,c\n[Czcionka]\nSize=\0"
                                   "12\n";
    // Without a length QByteArray would stop at the first NUL; the 1 taken off is the literal's
    // own terminator.
    QTest::newRow("NUL bytes") << QByteArray(withNuls, sizeof withNuls - 1)
                               << with([](TextSettings& s) { s.lines = QStringList {"a", "b"}; });
}

void TestTextSettings::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(TextSettings, expected);
    // The rows share the folder, so the first 20 characters of their names must differ, or the row
    // without a file could find an earlier one.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).left(20) + ".ini");
    if (file != "-") {
        // Leaving this block closes the file, which flushes the bytes before they are read.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    const TextSettings read = readTextSettings(path, TextSettings {});
    QCOMPARE(read.fontName, expected.fontName);
    QCOMPARE(read.charSet, expected.charSet);
    QCOMPARE(read.fontColor.value(), expected.fontColor.value());
    QCOMPARE(read.size, expected.size);
    QCOMPARE(read.lines, expected.lines);
    QCOMPARE(read.background.value(), expected.background.value());
    QVERIFY(read == expected); // the styles too
}

// A style is on if either the passed settings or the file turn it on: Bold=0 does not clear the
// bold handed in, and Italic=1 adds italic.
void TestTextSettings::stylesAreOnlyAdded()
{
    const QString path = m_dir.filePath("styles.ini");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("[Czcionka]\nBold=0\nItalic=1\n");
    out.close();
    const TextSettings read = readTextSettings(path, with([](TextSettings& s) { s.bold = true; }));
    QVERIFY(read.bold);
    QVERIFY(read.italic);
}

void TestTextSettings::writesTheTenKeysInOrder()
{
    const QString path = m_dir.filePath("written.ini");
    const TextSettings example = with([](TextSettings& s) {
        s.charSet = 238;
        s.fontColor = StoredColor::fromRgb(255, 0, 0);
        s.size = 36;
        s.bold = true;
        s.lines = QStringList {"Zakończono odliczanie", "Koniec"};
        s.background = StoredColor::fromRgb(255, 255, 255);
    });
    writeTextSettings(path, example);
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Splitting at \r\n makes a line that ends in a bare \n stick to the next one and fail the
    // comparison.
    const QStringList lines = QString::fromUtf8(in.readAll()).split("\r\n", Qt::SkipEmptyParts);
    const QStringList expected {"[Czcionka]",
                                "Name=Tahoma",
                                "CharSet=238",
                                "Color=255",
                                "Size=36",
                                "Bold=1",
                                "Italic=0",
                                "Underline=0",
                                "StrikeOut=0",
                                "[Tekst]",
                                "Tekst=\"Zakończono odliczanie\",Koniec",
                                "Tlo=16777215"};
    QCOMPARE(lines, expected);
    QVERIFY(readTextSettings(path, TextSettings {}) == example);
}

// Writing must not create the missing folder; the failure has to reach the caller as an exception.
void TestTextSettings::refusedWriteThrows()
{
    const QString path = m_dir.filePath("missing-folder/tekst.ini");
    QVERIFY_THROWS_EXCEPTION(IniStoreError, writeTextSettings(path, TextSettings {}));
}

QTEST_APPLESS_MAIN(TestTextSettings)
#include "test_text_settings.moc"
