/*
 * Checks the turning of a list of lines into comma text, a single string value, and back. The
 * first table pairs lines with the exact value they give, and its test runs both functions on the
 * same row, so a change to one that the other does not follow fails. The second table goes one
 * way: its values are read, and the lines they give need not write back the same text. The
 * functions share no state, so rows can be added or moved freely.
 */
#include "settings/CommaText.h"

#include <QTest>

using Lines = QStringList;

class TestCommaText : public QObject {
    Q_OBJECT
private slots:
    void bothWays_data();
    void bothWays();
    void reading_data();
    void reading();
};

// Lines that are written as the value and read back as the same lines.
void TestCommaText::bothWays_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("value");
    QTest::newRow("one word") << Lines {"Koniec"} << "Koniec";
    QTest::newRow("two lines, one with a blank")
        << Lines {"Zakończono odliczanie", "Koniec"} << "\"Zakończono odliczanie\",Koniec";
    QTest::newRow("one line with a blank") << Lines {"Koniec Odliczania"} << "\"Koniec Odliczania\"";
    QTest::newRow("a quote inside") << Lines {"a\"b"} << "\"a\"\"b\"";
    QTest::newRow("empty line between") << Lines {"a", "", "b"} << "a,,b";
    // An empty value already stands for no lines at all, so a single empty line has to be written
    // as a pair of quotes.
    QTest::newRow("one empty line") << Lines {""} << "\"\"";
    QTest::newRow("no lines") << Lines {} << "";
    QTest::newRow("two lines with blanks")
        << Lines {"Zakończono odliczanie", "Koniec Odliczania"} << "\"Zakończono odliczanie\",\"Koniec Odliczania\"";
    QTest::newRow("comma inside") << Lines {"a,b", "c"} << "\"a,b\",c";
    QTest::newRow("tab and control characters") << Lines {"a\tb", QString("x") + QChar(1)} << "\"a\tb\",\"x\x01\"";
    QTest::newRow("letters beyond ASCII need no quotes") << Lines {"zażółć", "Ąę"} << "zażółć,Ąę";
    // Beside other items an empty line needs no quotes: the commas alone show it.
    QTest::newRow("empty first and last lines") << Lines {"", "a", ""} << ",a,";
    QTest::newRow("blanks around") << Lines {" a "} << "\" a \"";
}

void TestCommaText::bothWays()
{
    QFETCH(Lines, lines);
    QFETCH(QString, value);
    QCOMPARE(commaTextFromLines(lines), value);
    QCOMPARE(linesFromCommaText(value), lines);
}

// Values that are read, written by hand or cut by the store's read limit.
void TestCommaText::reading_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("blanks separate items") << "a b,c" << Lines {"a", "b", "c"};
    QTest::newRow("comma at the end") << "a," << Lines {"a", ""};
    // The blank takes away the empty last item that the comma alone would make.
    QTest::newRow("comma then a blank at the end") << "a, " << Lines {"a"};
    // Without its closing quote an item loses its last character: "ab gives a, and a lone quote
    // gives one empty line.
    QTest::newRow("unclosed quote") << "\"ab" << Lines {"a"};
    QTest::newRow("unclosed quote with a pair") << "\"a\"\"b" << Lines {"a\""};
    QTest::newRow("lone quote") << "\"" << Lines {""};
    QTest::newRow("quoted item followed by text") << "\"a\"b,c" << Lines {"a", "b", "c"};
    QTest::newRow("leading blanks and tabs") << " \t a" << Lines {"a"};
    QTest::newRow("blanks around commas") << "a ,  b" << Lines {"a", "b"};
    QTest::newRow("blanks only") << "   " << Lines {};
    QTest::newRow("comma only") << "," << Lines {"", ""};
    QTest::newRow("NUL ends the value") << QString("a,b") + QChar(0) + QString(",c") << Lines {"a", "b"};
    // The cut at the NUL leaves the quote open, so the a is lost too.
    QTest::newRow("NUL inside a quote") << QString("\"a") + QChar(0) + QString("b\"") << Lines {""};
    QTest::newRow("NUL first") << QString(QChar(0)) + QString("a") << Lines {};
    QTest::newRow("line break separates") << "a\r\nb" << Lines {"a", "b"};
}

void TestCommaText::reading()
{
    QFETCH(QString, value);
    QFETCH(Lines, lines);
    QCOMPARE(linesFromCommaText(value), lines);
}

QTEST_APPLESS_MAIN(TestCommaText)
#include "test_comma_text.moc"
