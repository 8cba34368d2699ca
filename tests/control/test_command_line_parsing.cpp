/*
 * Checks how a list of arguments becomes one CommandLine value, with the clock fixed at Now and
 * real files in a temporary working folder. Each row of the table pairs arguments with a one-line
 * summary, which outcome() makes from whichever alternative the parser returned. A countdown is
 * also turned back into arguments and parsed again, and must come out equal. The files have to
 * exist before any row is parsed, since paths are resolved and checked during parsing. A last test
 * holds the alert sound names against the list in the main window's layout.
 */
#include "TestFiles.h"
#include "control/CommandLine.h"
#include "platform/FilePath.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The clock of every row: Thursday, 10 December 2026, 21:30:00 local time.
const DateTimeValue Now = DateTimeUtil::fromDate(QDate(2026, 12, 10)) + DateTimeUtil::fromTime(QTime(21, 30));

// A RIFF chunk: a four-character name, the body's length in little-endian order, then the body.
// RIFF pads bodies of odd length to an even one; this adds no padding, so the body must have an
// even length, as the 16 and 80 bytes used below do.
QByteArray chunk(const char* name, const QByteArray& body) { return name + le32(quint32(body.size())) + body; }

// A WAV file of 8-bit samples at 8000 Hz with `channels` channels.
QByteArray wav(quint16 channels)
{
    // The fields in order: PCM (1), channels, samples per second, bytes per second, bytes per
    // block, bits per sample. At 8 bits a sample is one byte, so a block has as many bytes as
    // there are channels. With 0 channels the block is 0 bytes, which the error message for
    // silent.wav repeats.
    const QByteArray format = le16(1) + le16(channels) + le32(8000) + le32(8000u * channels) + le16(channels) + le16(8);
    // The name "fmt " ends in a blank because it must be four characters long. 0x80 is the middle
    // value of unsigned 8-bit samples, that is silence.
    const QByteArray chunks = chunk("fmt ", format) + chunk("data", QByteArray(80, char(0x80)));
    // The RIFF length counts "WAVE" and the chunks but not its own 8-byte header: the chunks take
    // 24 + 88 = 112 bytes, so the field holds 116 and the file is 124 bytes long.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// What a command line came to, in one line: "window", "start " and the options that ask for the same, "stop",
// "status", "later " and the seconds, "print " and the first line printed, "error: " and the message.
// A name as the system has it, bytes that are not UTF-8 too.
QString named(const char* bytes) { return decodedName(bytes); }

// So many copies of an argument.
QStringList repeated(const char* argument, int times) { return QStringList(times, QString::fromUtf8(argument)); }

// Tries the alternatives one after another. A new alternative in CommandLine needs a branch of its
// own here, or it reaches the last line, where std::get throws.
QString outcome(const CommandLine& line)
{
    if (const auto* window = std::get_if<OpenWindow>(&line))
        return window->hidden ? QStringLiteral("window --hidden") : QStringLiteral("window");
    // toArguments() writes the request in one fixed form and order, so rows that mean the same
    // countdown share one expected text.
    if (const auto* start = std::get_if<StartRequest>(&line))
        return QStringLiteral("start ") + start->toArguments().join(QLatin1Char(' '));
    if (std::holds_alternative<StopRequest>(line))
        return QStringLiteral("stop");
    if (std::holds_alternative<StatusRequest>(line))
        return QStringLiteral("status");
    if (const auto* later = std::get_if<LaterRequest>(&line))
        return QStringLiteral("later %1").arg(later->seconds);
    // Only the first line is kept, which lets the help rows do without the rest of the text.
    if (const auto* printed = std::get_if<PrintedText>(&line))
        return QStringLiteral("print ") + printed->text.section(QLatin1Char('\n'), 0, 0);
    return QStringLiteral("error: ") + std::get<UsageError>(line).message;
}

} // namespace

class TestCommandLineParsing : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once, before the other test functions.
    void initTestCase();
    void parse_data();
    void parse();
    void soundNamesAreTheWindowList();

private:
    // The files are shared by the rows, which only read them; the folder is deleted together with
    // the test object.
    QTemporaryDir m_dir;
};

// The files the rows name, in the working folder; a command on PATH.
void TestCommandLineParsing::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Rows with bare names such as "good.wav" depend on this, since relative paths start from the
    // working folder.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    writeFile(QStringLiteral("good.wav"), wav(1));
    // A well-formed header with 0 channels: recognised as WAV by its content, then refused for its
    // format.
    writeFile(QStringLiteral("silent.wav"), wav(0));
    // Nothing but the start of an ID3 tag and zeros, so acceptance of this file rests on the tag
    // and not on any sound in it.
    writeFile(QStringLiteral("tagged.mp3"), "ID3" + QByteArray(60, 0));
    // The right extension on the wrong content, to show that the name alone is not enough.
    writeFile(QStringLiteral("notes.wav"), "not a sound\n");
    writeFile(QStringLiteral("cat.jpg"), "any bytes: the picture is read when it is shown");
    writeFile(QStringLiteral("CAT.JPG"), "the same, in capitals");
    writeFile(QStringLiteral("cat.png"), "a kind the window does not show");
    writeFile(QStringLiteral("backup.sh"), "#!/bin/sh\n");
    // Folders whose names pass any test of the extension, so that only the kind of file can rule
    // them out.
    QVERIFY(QDir().mkpath(QStringLiteral("folder.wav")));
    QVERIFY(QDir().mkpath(QStringLiteral("folder.jpg")));
    // An ordinary blocking open of a FIFO for reading waits for a writer, and none ever comes
    // here. The parser has to tell what it is before reading from it, or the test hangs.
    QCOMPARE(::mkfifo("fifo.wav", 0600), 0);
    QVERIFY(QDir().mkpath(QStringLiteral("bin")));
    writeFile(QStringLiteral("bin/budzik"), "#!/bin/sh\n");
    // Sets execute permission alone, after the content is written. A check that opened the program
    // for reading would fail on it for an ordinary user.
    QVERIFY(QFile::setPermissions(QStringLiteral("bin/budzik"), QFile::ExeOwner | QFile::ExeUser));
    // Put in front of the existing PATH, so that "budzik" is found here first and the other
    // commands remain reachable.
    qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));
    // Names in Latin-2, not UTF-8: "café.wav", "kotł.jpg", "łódź" (a program).
    for (const auto& [name, content] : {std::pair<const char*, QByteArray>("caf\xE9.wav", wav(1)),
                                        {"kot\xB3.jpg", "any bytes"},
                                        {"\xB3\xF3"
                                         "d\xBC",
                                         "#!/bin/sh\n"}}) {
        // Uses the system call because the names are raw bytes that are not valid UTF-8 and must
        // reach the disk unchanged. Mode 0700 also makes the third file runnable, and O_EXCL fails
        // if the name is already there.
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0700);
        QVERIFY(fd >= 0);
        // A short write would leave a damaged file, so the whole length is required.
        QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
        ::close(fd);
    }
}

// Every row is read at Now, in the folder of the files; %D stands for that folder.
void TestCommandLineParsing::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Fills both columns at once; the implicit conversions let the rows be written as plain
    // literals.
    const auto row = [](const char* name, const QStringList& arguments, const QString& expected) {
        QTest::newRow(name) << arguments << expected;
    };
    // Ends the errors about the form of the line. Errors about a value carry no such hint.
    const QString seeHelp = QStringLiteral("; see 'odliczak --help'");
    const QString notDuration = QStringLiteral(": not a duration (45s, 10m, 2h, 1h30m, 1:30:00 or minutes)");
    const QString notTime = QStringLiteral(": not a time (22:00, 22:00:30 or \"2027-01-05 07:30\")");

    row("nothing: the window as before", {}, "window");
    row("hidden without a time", {"--hidden"}, "window --hidden");
    row("help", {"--help"}, "print Usage: odliczak [OPTION]...");
    row("help, short", {"-h"}, "print Usage: odliczak [OPTION]...");
    // "--in 0" is an error by itself and stands first, yet the request for help is what counts.
    row("help wins over a wrong value", {"--in", "0", "--help"}, "print Usage: odliczak [OPTION]...");
    row("version, short", {"-v"}, "print odliczak " ODLICZAK_VERSION);
    row("stop", {"--stop"}, "stop");
    row("status", {"--status"}, "status");
    row("later", {"--later", "10m"}, "later 600");
    // Two numbers with a colon are hours and minutes, not minutes and seconds: 1:30 is 90 minutes,
    // 5400 seconds.
    row("later, as on a clock", {"--later=1:30"}, "later 5400");
    row("later by nothing", {"--later", "0"}, "error: --later '0': the duration is zero");
    row("later by too long", {"--later", "1001h"}, "error: --later '1001h': longer than 1000:59:59");
    // The two options are named in the order they stand on the line, as the next row also shows.
    row("later with a time", {"--later", "5m", "--in", "1h"}, "error: --later and --in do not go together");
    row("later with stop", {"--stop", "--later", "5m"}, "error: --stop and --later do not go together");

    // Durations.
    row("seconds", {"--in", "45s"}, "start --in=45s");
    // Whatever unit was typed, the duration comes back in seconds.
    row("minutes", {"--in", "10m"}, "start --in=600s");
    row("hours", {"--in", "2h"}, "start --in=7200s");
    row("hours and minutes", {"--in", "1h30m"}, "start --in=5400s");
    row("hours and seconds", {"--in", "1h15s"}, "start --in=3615s");
    row("90 minutes", {"--in", "90m"}, "start --in=5400s");
    row("hours:minutes:seconds", {"--in", "1:30:00"}, "start --in=5400s");
    row("hours:minutes", {"--in", "1:30"}, "start --in=5400s");
    row("a bare number is minutes", {"--in", "90"}, "start --in=5400s");
    row("value after =", {"--in=1h"}, "start --in=3600s");
    // 1000 x 3600 + 59 x 60 + 59 = 3603599 seconds, the largest duration accepted.
    row("the longest the spins take", {"--in", "1000:59:59"}, "start --in=3603599s");
    // 1001 hours are 3603600 seconds, only one second above the limit. The next row reaches the
    // same number in minutes: 60060 x 60.
    row("an hour more", {"--in", "1001h"}, "error: --in '1001h': longer than 1000:59:59");
    row("as many minutes", {"--in", "60060m"}, "error: --in '60060m': longer than 1000:59:59");
    // Twenty digits do not fit in 64 bits, so the number must be called too long without being
    // wrapped round to something small.
    row("more digits than any count", {"--in", "99999999999999999999"},
        "error: --in '99999999999999999999': longer than 1000:59:59");
    row("zero", {"--in", "0"}, "error: --in '0': the duration is zero");
    row("zero in units", {"--in", "0h0m0s"}, "error: --in '0h0m0s': the duration is zero");
    row("unknown unit", {"--in", "1x"}, "error: --in '1x'" + notDuration);
    // A bare number means minutes only when it stands alone; after a unit it is refused.
    row("number after the last unit", {"--in", "1h30"}, "error: --in '1h30'" + notDuration);
    row("units out of order", {"--in", "30m1h"}, "error: --in '30m1h'" + notDuration);
    row("fraction", {"--in", "1.5h"}, "error: --in '1.5h'" + notDuration);
    // --in takes the next argument as its value even if it begins with a dash, so this is a bad
    // duration and not an unknown option.
    row("negative", {"--in", "-5"}, "error: --in '-5'" + notDuration);
    // An empty value after "=" is still a value, which makes this a different error from a missing
    // one.
    row("empty after =", {"--in="}, "error: --in ''" + notDuration);
    row("one digit of minutes", {"--in", "1:3"}, "error: --in '1:3'" + notDuration);
    row("60 minutes after a colon", {"--in", "1:60"}, "error: --in '1:60'" + notDuration);
    // "--text" is a real option, but here it is consumed as the duration.
    row("an option where the value goes", {"--in", "--text"}, "error: --in '--text'" + notDuration);
    // Thirteen digits with the value 1: leading zeros must not count towards the length of the
    // number.
    row("leading zeros", {"--in", "0000000000001"}, "start --in=60s");
    // 1 h, 2 min and 3 s make 3600 + 120 + 3 = 3723 seconds.
    row("leading zeros of each unit", {"--in", "0000000000001h00000000000002m0000000000003s"}, "start --in=3723s");
    row("leading zeros of hours:minutes:seconds", {"--in", "00000000001000:59:59"}, "start --in=3603599s");
    row("nothing but zeros", {"--in", "0000000000000000"}, "error: --in '0000000000000000': the duration is zero");
    row("leading zeros of more than the longest", {"--in", "000000000000060060m"},
        "error: --in '000000000000060060m': longer than 1000:59:59");

    // Moments, from 21:30:00.
    row("later today", {"--at", "22:00"}, "start --at=2026-12-10 22:00:00");
    row("with seconds", {"--at", "22:00:30"}, "start --at=2026-12-10 22:00:30");
    row("passed today: tomorrow", {"--at", "21:00"}, "start --at=2026-12-11 21:00:00");
    // The moment has to lie after Now. 21:30 equals it, so the time moves to the next day.
    row("this very moment: tomorrow", {"--at", "21:30"}, "start --at=2026-12-11 21:30:00");
    row("one digit of hours", {"--at", "7:30"}, "start --at=2026-12-11 07:30:00");
    row("date and time", {"--at", "2027-01-05 07:30"}, "start --at=2027-01-05 07:30:00");
    row("date, T and time", {"--at=2027-01-05T07:30:15"}, "start --at=2027-01-05 07:30:15");
    row("a second ahead", {"--at", "2026-12-10 21:30:01"}, "start --at=2026-12-10 21:30:01");
    // With a date given there is no moving to tomorrow: a moment that is not ahead is an error,
    // and so is Now itself in the next row.
    row("a date passed", {"--at", "2026-12-10 21:29:59"}, "error: --at '2026-12-10 21:29:59': that moment has passed");
    row("a date at this moment", {"--at", "2026-12-10 21:30"},
        "error: --at '2026-12-10 21:30': that moment has passed");
    // Now plus 1000:59:59: 1000 hours are 41 days and 16 hours, which leads to 21 January
    // 13:30:00, and 59:59 more gives 14:29:59.
    row("the farthest moment the window shows", {"--at", "2027-01-21 14:29:59"}, "start --at=2027-01-21 14:29:59");
    row("a second farther", {"--at", "2027-01-21 14:30:00"},
        "error: --at '2027-01-21 14:30:00': more than 1000:59:59 ahead");
    // A moment thousands of years ahead must give the ordinary error, without its distance
    // overflowing.
    row("the last moment of the calendar", {"--at", "9999-12-31 23:59:59"},
        "error: --at '9999-12-31 23:59:59': more than 1000:59:59 ahead");
    row("hour 24", {"--at", "24:00"}, "error: --at '24:00'" + notTime);
    row("minute 60", {"--at", "22:60"}, "error: --at '22:60'" + notTime);
    row("hour alone", {"--at", "22"}, "error: --at '22'" + notTime);
    row("no such day", {"--at", "2027-02-30 10:00"}, "error: --at '2027-02-30 10:00'" + notTime);
    row("date alone", {"--at", "2027-01-05"}, "error: --at '2027-01-05'" + notTime);
    row("a word", {"--at", "tomorrow"}, "error: --at 'tomorrow'" + notTime);
    row("two times", {"--in", "1h", "--at", "22:00"}, "error: --in and --at: one time at most");
    // An option with a value may stand only once, unlike a plain switch, which may be repeated.
    row("a time twice", {"--in", "1h", "--in", "2h"}, "error: --in given twice");

    // End actions.
    row("power off", {"--in", "1h", "--power-off"}, "start --in=3600s --power-off");
    row("forced power off", {"--in", "1h", "--force-power-off"}, "start --in=3600s --force-power-off");
    row("log off", {"--in", "1h", "--log-off"}, "start --in=3600s --log-off");
    row("restart", {"--in", "1h", "--restart"}, "start --in=3600s --restart");
    // Repeating the same power action is harmless and comes out once; only two different ones
    // clash.
    row("the same power action twice", {"--in", "1h", "--restart", "--restart"}, "start --in=3600s --restart");
    row("two power actions", {"--in", "1h", "--power-off", "--restart"},
        "error: --power-off and --restart: one power action at most");
    // The name is matched without regard to case and comes back in its command-line spelling.
    row("alert sound as listed", {"--in", "1h", "--sound", "Gwiazdka"}, "start --in=3600s --sound=gwiazdka");
    row("alert sound with a dash", {"--in", "1h", "--sound=zatrzymanie-krytyczne"},
        "start --in=3600s --sound=zatrzymanie-krytyczne");
    // A blank in the listed name and a dash on the command line count as the same.
    row("alert sound in capitals with a blank", {"--in", "1h", "--sound", "ZATRZYMANIE KRYTYCZNE"},
        "start --in=3600s --sound=zatrzymanie-krytyczne");
    // The Polish letter is accepted, and the result has the plain one: "domyslny".
    row("alert sound with a Polish letter", {"--in", "1h", "--sound", "Domyślny"}, "start --in=3600s --sound=domyslny");
    row("no alert sound, named", {"--in", "1h", "--sound", "bez-dźwięku"}, "start --in=3600s --sound=bez-dzwieku");
    row("unknown alert sound", {"--in", "1h", "--sound", "dzwon"},
        "error: --sound 'dzwon': not an alert sound (gwiazdka, wykrzyknik, zatrzymanie-krytyczne, pytanie, "
        "domyslny or bez-dzwieku)");
    // The output order is fixed by toArguments() and owes nothing to the input order. Relative
    // file names come back as full paths, which still hold in a running copy with another working
    // folder.
    row("everything at once, in any order",
        {"--quit-at-end", "--run", "backup.sh", "--text", "--picture", "cat.jpg", "--sound-file", "good.wav", "--sound",
         "pytanie", "--log-off", "--hidden", "--at", "23:15"},
        "start --at=2026-12-10 23:15:00 --log-off --sound=pytanie --sound-file=%D/good.wav --picture=%D/cat.jpg "
        "--text --run=%D/backup.sh --quit-at-end --hidden");
    row("an end action without a time", {"--text"}, "error: --text needs a time: --in or --at");
    // --hidden is allowed without a time, so the message names --quit-at-end even though it comes
    // second.
    row("hidden, then an end action without a time", {"--hidden", "--quit-at-end"},
        "error: --quit-at-end needs a time: --in or --at");

    // Files, checked as the window checks them.
    row("sound file", {"--in", "1h", "--sound-file", "%D/good.wav"}, "start --in=3600s --sound-file=%D/good.wav");
    row("sound file from the working folder", {"--in", "1h", "--sound-file=./good.wav"},
        "start --in=3600s --sound-file=%D/good.wav");
    // The file holds a tag and no sound, and the tag is enough.
    row("MP3 by its tag", {"--in", "1h", "--sound-file", "tagged.mp3"}, "start --in=3600s --sound-file=%D/tagged.mp3");
    row("missing sound file", {"--in", "1h", "--sound-file", "gone.wav"},
        "error: --sound-file 'gone.wav': No such file or directory");
    row("folder as a sound file", {"--in", "1h", "--sound-file", "folder.wav"},
        "error: --sound-file 'folder.wav': Not a regular file");
    row("FIFO as a sound file", {"--in", "1h", "--sound-file", "fifo.wav"},
        "error: --sound-file 'fifo.wav': Not a regular file");
    row("text as a sound file", {"--in", "1h", "--sound-file", "notes.wav"},
        "error: --sound-file 'notes.wav': Not a WAV or MP3 sound file");
    row("WAV the sound library would fail on", {"--in", "1h", "--sound-file", "silent.wav"},
        "error: --sound-file 'silent.wav': Bad WAV file (format of 0 channels, 8000 Hz, 8 bits, blocks of 0 bytes)");
    // Giving the same file both times does not help; the second --sound-file is refused regardless
    // of its value.
    row("sound file twice", {"--in", "1h", "--sound-file", "good.wav", "--sound-file", "good.wav"},
        "error: --sound-file given twice");
    row("picture", {"--in", "1h", "--picture", "cat.jpg"}, "start --in=3600s --picture=%D/cat.jpg");
    row("picture with its extension in capitals", {"--in", "1h", "--picture", "CAT.JPG"},
        "start --in=3600s --picture=%D/CAT.JPG");
    // A picture is judged by its extension, with capitals accepted in the row above, and not by
    // its content: cat.jpg holds plain text.
    row("picture of a kind not shown", {"--in", "1h", "--picture", "cat.png"},
        "error: --picture 'cat.png': Unknown picture file extension (.png)");
    row("missing picture", {"--in", "1h", "--picture", "dog.jpg"},
        "error: --picture 'dog.jpg': No such file or directory");
    row("folder as a picture", {"--in", "1h", "--picture", "folder.jpg"},
        "error: --picture 'folder.jpg': Not a regular file");
    row("program in the working folder", {"--in", "1h", "--run", "backup.sh"}, "start --in=3600s --run=%D/backup.sh");
    // A bare name that is not in the working folder is looked up on PATH, and the request carries
    // the full path found.
    row("program on PATH, runnable but not readable", {"--in", "1h", "--run", "budzik"},
        "start --in=3600s --run=%D/bin/budzik");
    row("missing program", {"--in", "1h", "--run", "no-such-program"},
        "error: --run 'no-such-program': No such file or directory");
    row("folder as a program", {"--in", "1h", "--run", "%D/bin"}, "error: --run '%D/bin': Not a regular file");
    // The URI is turned into a path; it comes back as a plain path because this name is valid
    // UTF-8.
    row("a file URI", {"--in", "1h", "--sound-file", "file://%D/good.wav"},
        "start --in=3600s --sound-file=%D/good.wav");

    // Names that are not UTF-8, which go to a running copy as file URIs.
    row("a sound file named in Latin-2", {"--in", "1h", "--sound-file", named("caf\xE9.wav")},
        "start --in=3600s --sound-file=file://%D/caf%E9.wav");
    row("the same as a file URI", {"--in", "1h", "--sound-file", "file://%D/caf%E9.wav"},
        "start --in=3600s --sound-file=file://%D/caf%E9.wav");
    // Letters in ASCII stay as they are: the program's name is the bytes B3 F3, then "d", then BC,
    // giving %B3%F3d%BC.
    row("a picture and a program named in Latin-2",
        {"--in", "1h", "--picture", named("%D/kot\xB3.jpg"), "--run",
         named("\xB3\xF3"
               "d\xBC")},
        "start --in=3600s --picture=file://%D/kot%B3.jpg --run=file://%D/%B3%F3d%BC");
    // In a message the undecodable byte appears as \xb3, so it can be printed on any terminal.
    row("a missing file named in Latin-2", {"--in", "1h", "--picture", named("pies\xB3.jpg")},
        "error: --picture 'pies\\xb3.jpg': No such file or directory");

    // An error stays one line.
    row("a line break in a value", {"--in", "1\nh"}, "error: --in '1\\nh'" + notDuration);
    row("a file name with a line break", {"--in", "1h", "--picture", "kot\r\n.jpg"},
        "error: --picture 'kot\\r\\n.jpg': No such file or directory");
    // Control characters with no short escape of their own are shown as two hexadecimal digits.
    row("control characters in an argument", {"plik\t\x1b\x7f.txt"},
        "error: unexpected argument 'plik\\t\\x1b\\x7f.txt'" + seeHelp);
    // U+2028 is not a control character of ASCII but may still break a line, so it is escaped too,
    // with four digits.
    row("a line separator in an option", {QStringLiteral("--in\u2028")},
        "error: unrecognized option '--in\\u2028'" + seeHelp);

    // Long lines.
    row("as many arguments as are taken", QStringList {"--in", "1h"} + repeated("--text", MostArguments - 2),
        "start --in=3600s --text");
    // One copy more than above, a total of MostArguments + 1, is refused by count alone.
    row("one argument more", QStringList {"--in", "1h"} + repeated("--text", MostArguments - 1),
        QStringLiteral("error: %1 arguments, more than a countdown takes (at most %2)")
            .arg(MostArguments + 1)
            .arg(MostArguments));
    // The 40 switches in between must not make the parser forget the --in at the start.
    row("a clash at the end of a long line",
        QStringList {"--in", "1h"} + repeated("--text", 40) + QStringList {"--at", "22:00"},
        "error: --in and --at: one time at most");
    row("a value repeated far apart",
        QStringList {"--picture", "cat.jpg"} + repeated("--hidden", 40)
            + QStringList {"--in", "1h", "--picture", "cat.jpg"},
        "error: --picture given twice");
    row("--status after many switches", repeated("--hidden", 40) + QStringList {"--status"},
        "error: --hidden and --status do not go together");
    // There are two clashes here. --power-off is met before --at, so the power actions are
    // reported although --in stands at the front.
    row("the first option that clashes is told", {"--in", "1h", "--restart", "--power-off", "--at", "22:00"},
        "error: --restart and --power-off: one power action at most");
    // --stop goes with neither --text nor --in; the one that stands first on the line is named.
    row("with the first it clashes with", {"--text", "--in", "1h", "--stop"},
        "error: --text and --stop do not go together");

    // The form of the line.
    row("unknown option", {"--bogus"}, "error: unrecognized option '--bogus'" + seeHelp);
    // The message gives only the option's name, without the value.
    row("unknown option with a value", {"--bogus=1"}, "error: unrecognized option '--bogus'" + seeHelp);
    row("unknown short option", {"-x"}, "error: unrecognized option '-x'" + seeHelp);
    row("an argument", {"plik.txt"}, "error: unexpected argument 'plik.txt'" + seeHelp);
    row("a lone dash", {"-"}, "error: unexpected argument '-'" + seeHelp);
    row("value missing", {"--in"}, "error: option '--in' requires an argument" + seeHelp);
    row("value given to a switch", {"--text=1"}, "error: option '--text' doesn't allow an argument" + seeHelp);
    // After "--" the rest are plain arguments, so "--in" loses its meaning and is refused like any
    // other argument.
    row("options end at --", {"--", "--in", "1h"}, "error: unexpected argument '--in'" + seeHelp);
    row("-- at the end", {"--in", "1h", "--"}, "start --in=3600s");
    row("stop with a time", {"--stop", "--in", "1h"}, "error: --stop and --in do not go together");
    row("status with stop", {"--status", "--stop"}, "error: --status and --stop do not go together");
}

void TestCommandLineParsing::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // Puts the real folder in place of %D; the result is changed back the same way below, so the
    // table needs no temporary path.
    arguments.replaceInStrings(QStringLiteral("%D"), m_dir.path());
    const CommandLine line = parseCommandLine(arguments, Now);
    QCOMPARE(outcome(line).replace(m_dir.path(), QStringLiteral("%D")), expected);
    // A countdown is handed to a running copy as these options, which that copy reads again.
    if (const auto* request = std::get_if<StartRequest>(&line)) {
        // Read at the same Now, so a moment that was ahead the first time is still ahead.
        const CommandLine again = parseCommandLine(request->toArguments(), Now);
        QVERIFY2(std::holds_alternative<StartRequest>(again), qPrintable(outcome(again)));
        // Compares the requests themselves and not their text, so a field that toArguments() left
        // out would show up here.
        QVERIFY(std::get<StartRequest>(again) == *request);
    }
}

// The names --sound takes are the items of the window's list, in its order.
void TestCommandLineParsing::soundNamesAreTheWindowList()
{
    // MAIN_WINDOW_UI is a string literal with the path of the layout file, supplied by the build.
    const QString layout = QString::fromUtf8(readFile(QStringLiteral(MAIN_WINDOW_UI)));
    const qsizetype combo = layout.indexOf(QStringLiteral("name=\"alertSoundCombo\""));
    QVERIFY(combo > 0);
    // Cuts out the text from the combo box's name to the next closing widget tag, so that items of
    // other lists are not picked up.
    const QString items = layout.mid(combo, layout.indexOf(QStringLiteral("</widget>"), combo) - combo);
    QStringList listed;
    // Matches the layout as plain text: the three tags must follow one another without blanks or
    // line breaks, so a file formatted differently yields no items and the comparison below fails.
    static const QRegularExpression item(QStringLiteral("<item><property name=\"text\"><string>([^<]*)</string>"));
    for (const auto& match : item.globalMatch(items))
        listed << match.captured(1);
    // Order counts as well as spelling, because the position of a name is its index in the
    // window's list.
    QCOMPARE(alertSoundNames(), listed);
    // Each caption, exactly as the window shows it, must lead back to its own position.
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(alertSoundIndex(listed[i]), std::optional(i));
}

// Starts only a QCoreApplication, so these tests need no display; code reached from the parser
// must not create widgets.
QTEST_GUILESS_MAIN(TestCommandLineParsing)
#include "test_command_line_parsing.moc"
