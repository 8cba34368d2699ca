// Tests of the autostart entry: the quoting of its Exec, what it reads back, and how it is written.
#include "TestFiles.h"
#include "settings/AutostartEntry.h"
#include "settings/DesktopEntryText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString Program = QStringLiteral("/opt/Odliczak/odliczak");

// The Desktop Entry rules read a second time, the way a launcher does it, independently of the program's
// own reader: first the string escapes of the value, then %% becomes %, then the arguments are split like
// a shell's words (double quotes keep blanks; inside them a backslash escapes " ` $ \ and is otherwise
// kept; single quotes keep everything; outside quotes a backslash escapes any character).
std::optional<QStringList> launcherArguments(const QString& value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const QChar next = value[++i];
        const QHash<QChar, QChar> escapes = {{u's', u' '}, {u'n', u'\n'}, {u't', u'\t'}, {u'r', u'\r'}, {u'\\', u'\\'}};
        if (!escapes.contains(next))
            return std::nullopt;
        unescaped += escapes.value(next);
    }
    const QString expanded = unescaped.split(QStringLiteral("%%")).join(u'%');

    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < expanded.size(); ++i) {
        const QChar c = expanded[i];
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\'') {
            const qsizetype end = expanded.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            word += expanded.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'"') {
            for (++i; i < expanded.size() && expanded[i] != u'"'; ++i) {
                if (expanded[i] == u'\\' && i + 1 < expanded.size()
                    && QStringLiteral("\"`$\\").contains(expanded[i + 1]))
                    ++i;
                word += expanded[i];
            }
            if (i == expanded.size())
                return std::nullopt;
        } else if (c == u'\\' && i + 1 < expanded.size()) {
            word += expanded[++i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QByteArray entryWithExec(const QByteArray& exec)
{
    return "[Desktop Entry]\nType=Application\nName=Odliczak\nExec=" + exec + "\n";
}

// What stands in the autostart folder under the entry's name, for the reading table.
enum class Setup { Content, Nothing, Folder, Fifo, LinkToEntry, DanglingLink, Sparse50MB };
// What the entry reads as.
enum class Reads { Off, On, Unparsable };

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Reads)

class TestAutostartEntry : public QObject {
    Q_OBJECT

private slots:
    void init();

    void execQuoting_data();
    void execQuoting();
    void launcherStartsTheProgram();
    void userFolder_data();
    void userFolder();
    void reading_data();
    void reading();
    void fieldCodeIsNoPartOfThePath();
    void sizeLimit();
    void writeReplacesTheEntryWhole();
    void writeCreatesTheMissingFolder();
    void writeNeverFollowsALink();
    void refusedWrite_data();
    void refusedWrite();
    void remove();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder; // the autostart folder
    QString m_file; // the entry in it
};

void TestAutostartEntry::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("config/autostart"));
    QVERIFY(QDir().mkpath(m_folder));
    m_file = m_folder + QStringLiteral("/Odliczak.desktop");
}

void TestAutostartEntry::execQuoting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec"); // the Exec value as it stands in the file
    QTest::newRow("plain path") << Program << Program;
    QTest::newRow("blanks") << "/opt/My Programs/odliczak"
                            << R"("/opt/My Programs/odliczak")";
    QTest::newRow("dollar") << "/opt/$HOME/odliczak"
                            << R"("/opt/\\$HOME/odliczak")";
    QTest::newRow("percent") << "/opt/100%/odliczak"
                             << R"(/opt/100%%/odliczak)";
    QTest::newRow("percent with a blank") << "/opt/100 %U/odliczak"
                                          << R"("/opt/100 %%U/odliczak")";
    QTest::newRow("double quote") << R"(/opt/a"b/odliczak)"
                                  << R"("/opt/a\\"b/odliczak")";
    QTest::newRow("single quote") << "/opt/it's/odliczak"
                                  << R"("/opt/it's/odliczak")";
    QTest::newRow("backslash") << R"(/opt/a\b/odliczak)"
                               << R"("/opt/a\\\\b/odliczak")";
    QTest::newRow("backtick") << "/opt/a`ls`/odliczak"
                              << R"("/opt/a\\`ls\\`/odliczak")";
    QTest::newRow("shell characters") << "/opt/a;b|c&d>e<f~g*h?i#j(k)/odliczak"
                                      << R"("/opt/a;b|c&d>e<f~g*h?i#j(k)/odliczak")";
    QTest::newRow("line break and tab") << "/opt/a\nb\tc/odliczak"
                                        << R"("/opt/a\nb\tc/odliczak")";
    QTest::newRow("non-ASCII") << QStringLiteral("/home/żółw/Programy/odliczak")
                               << QStringLiteral("/home/żółw/Programy/odliczak");
    QTest::newRow("everything") << R"(/tmp/a b$c%d"e'f\g`h/odliczak)"
                                << R"("/tmp/a b\\$c%%d\\"e'f\\\\g\\`h/odliczak")";
}

// The Exec is quoted by the rules, a launcher's reading of it gives the path back, the program's own
// reading recognises it, and the whole file passes the format's validator.
void TestAutostartEntry::execQuoting()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(DesktopEntryText::execValue(path), exec);
    QCOMPARE(launcherArguments(exec), std::optional(QStringList {path}));

    AutostartEntry entry(m_folder);
    entry.write(path);
    QVERIFY(entry.exists());
    QVERIFY(entry.startsProgram(path));
    QVERIFY(readFile(m_file).contains("\nExec=" + exec.toUtf8() + '\n'));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {m_file});
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray output = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && !output.contains("error:"), output.constData());
}

// A launcher of the desktop really starts the program from a folder with blanks, $, quotes, a backslash
// and a backtick in its name. (The launcher checks that the program exists before it expands %%, so a
// folder with % in its name cannot be tried this way; the reading above covers it.)
void TestAutostartEntry::launcherStartsTheProgram()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio is not installed (package libglib2.0-bin)");
    const QString folder = m_dir->filePath(QStringLiteral(R"(my "odd" $HOME 'place'\ `x`)"));
    QVERIFY(QDir().mkpath(folder));
    const QString marker = m_dir->filePath(QStringLiteral("started"));
    const QString program = folder + QStringLiteral("/odliczak");
    writeFile(program, "#!/bin/sh\nprintf '%s' \"$0\" > \"$ODLICZAK_MARKER\"\n");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    AutostartEntry(m_folder).write(program);
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ODLICZAK_MARKER"), marker);
    launcher.setProcessEnvironment(env);
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(gio, {QStringLiteral("launch"), m_file});
    QVERIFY(launcher.waitForFinished(30000));
    QVERIFY2(launcher.exitCode() == 0, launcher.readAll().constData());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker) && !readFile(marker).isEmpty(), 30000);
    QCOMPARE(QString::fromUtf8(readFile(marker)), program);
}

void TestAutostartEntry::userFolder_data()
{
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("folder");
    QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/x/cfg/") << QByteArray("/home/u") << "/x/cfg/autostart";
    QTest::newRow("HOME") << QByteArray() << QByteArray("/home/u") << "/home/u/.config/autostart";
    QTest::newRow("neither is absolute") << QByteArray("cfg") << QByteArray("home") << QString();
}

void TestAutostartEntry::userFolder()
{
    QFETCH(QByteArray, configHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, folder);
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", configHome);
    qputenv("HOME", home);
    const QString found = AutostartEntry::userFolder();
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("HOME", savedHome);
    QCOMPARE(found, folder);
    QCOMPARE(AutostartEntry(found).hasPlace(), !folder.isEmpty());
}

void TestAutostartEntry::reading_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<Reads>("reads");
    const QByteArray ours = DesktopEntryText::applicationFile(QStringLiteral("Odliczak"), Program, "odliczak");
    auto row = [](const char* name, Setup setup, const QByteArray& content, bool exists, Reads reads) {
        QTest::newRow(name) << setup << content << exists << reads;
    };
    row("no entry", Setup::Nothing, {}, false, Reads::Off);
    row("written by the program", Setup::Content, ours, true, Reads::On);
    row("quoted although it need not be", Setup::Content, entryWithExec(R"("/opt/Odliczak/odliczak")"), true,
        Reads::On);
    row("blanks around the equals sign", Setup::Content,
        "# comment\n\n[Desktop Entry]\nExec = /opt/Odliczak/odliczak\n[Other]\nExec=x\n", true, Reads::On);
    row("another copy of the program", Setup::Content, entryWithExec("/usr/bin/odliczak"), true, Reads::Off);
    row("same path in other letter case", Setup::Content, entryWithExec("/opt/odliczak/Odliczak"), true, Reads::Off);
    row("with an argument", Setup::Content, entryWithExec("/opt/Odliczak/odliczak --hidden"), true, Reads::Off);
    row("with a field code", Setup::Content, entryWithExec("/opt/Odliczak/odliczak %U"), true, Reads::Off);
    row("without Exec", Setup::Content, "[Desktop Entry]\nType=Application\nName=Odliczak\n", true, Reads::Off);
    row("Exec of another group only", Setup::Content,
        "[Desktop Entry]\nName=Odliczak\n[Desktop Action x]\nExec=/opt/Odliczak/odliczak\n", true, Reads::Off);
    row("hidden: the desktop ignores it, but it is there", Setup::Content, ours + "Hidden=true\n", true, Reads::Off);
    row("a link to the entry", Setup::LinkToEntry, ours, true, Reads::On);
    row("a link to nothing", Setup::DanglingLink, {}, false, Reads::Off);
    // Whatever cannot be read as an entry.
    row("random bytes", Setup::Content, QByteArray::fromHex("8f1c00ff7e5b4465736b746f7020456e7472795d0a9a"), true,
        Reads::Unparsable);
    row("unterminated quote", Setup::Content, entryWithExec(R"("/opt/Odliczak/odliczak)"), true, Reads::Unparsable);
    row("reserved character unquoted", Setup::Content, entryWithExec("/opt/a$b/odliczak"), true, Reads::Unparsable);
    row("backslash unquoted", Setup::Content, entryWithExec(R"(/opt/a\\b/odliczak)"), true, Reads::Unparsable);
    row("unknown string escape", Setup::Content, entryWithExec(R"("/opt/a\$b/odliczak")"), true, Reads::Unparsable);
    row("unknown escape inside quotes", Setup::Content, entryWithExec(R"("/opt/a\\b/odliczak")"), true,
        Reads::Unparsable);
    row("lone percent", Setup::Content, entryWithExec("/opt/100%/odliczak"), true, Reads::Unparsable);
    row("not UTF-8", Setup::Content, entryWithExec("/opt/\xBF\xF3\xB3w/odliczak"), true, Reads::Unparsable);
    row("NUL byte", Setup::Content, entryWithExec(QByteArray("/opt/a\0b", 8)), true, Reads::Unparsable);
    row("key before the group", Setup::Content, "Exec=/opt/Odliczak/odliczak\n[Desktop Entry]\n", true,
        Reads::Unparsable);
    row("another group first", Setup::Content, "[Other]\nA=b\n[Desktop Entry]\nExec=/opt/Odliczak/odliczak\n", true,
        Reads::Unparsable);
    row("Exec twice", Setup::Content, entryWithExec("/usr/bin/x") + "Exec=/opt/Odliczak/odliczak\n", true,
        Reads::Unparsable);
    row("a line that is no key", Setup::Content, ours + "just text\n", true, Reads::Unparsable);
    row("empty file", Setup::Content, "", true, Reads::Unparsable);
    row("a folder in its place", Setup::Folder, {}, true, Reads::Unparsable);
    row("a pipe in its place", Setup::Fifo, {}, true, Reads::Unparsable);
    row("50 MB", Setup::Sparse50MB, ours, true, Reads::Unparsable);
}

// What the dialog's switch shows: on only for an entry that starts exactly this program; whatever is
// not an entry is the "Invalid data type" error, and never read whole.
void TestAutostartEntry::reading()
{
    QFETCH(Setup, setup);
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(Reads, reads);
    const QByteArray path = QFile::encodeName(m_file);
    switch (setup) {
    case Setup::Content:
        writeFile(m_file, content);
        break;
    case Setup::Nothing:
        break;
    case Setup::Folder:
        QVERIFY(QDir().mkdir(m_file));
        break;
    case Setup::Fifo:
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        break;
    case Setup::LinkToEntry:
        writeFile(m_dir->filePath(QStringLiteral("elsewhere.desktop")), content);
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere.desktop")), m_file));
        break;
    case Setup::DanglingLink:
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("missing.desktop")), m_file));
        break;
    case Setup::Sparse50MB: {
        writeFile(m_file, content);
        QFile file(m_file);
        QVERIFY(file.resize(50 * 1024 * 1024));
        break;
    }
    }

    const AutostartEntry entry(m_folder);
    QCOMPARE(entry.exists(), exists);
    if (reads == Reads::Unparsable) {
        try {
            entry.startsProgram(Program);
            QFAIL("no error");
        } catch (const AutostartError& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid data type for 'Odliczak'"));
        }
    } else {
        QCOMPARE(entry.startsProgram(Program), reads == Reads::On);
    }
}

// A launcher replaces a field code, so an Exec that holds one never names the path, even where its
// letters do; the same letters with the % doubled do.
void TestAutostartEntry::fieldCodeIsNoPartOfThePath()
{
    const QString path = QStringLiteral("/opt/100%u/odliczak");
    writeFile(m_file, entryWithExec("/opt/100%u/odliczak"));
    QVERIFY(!AutostartEntry(m_folder).startsProgram(path));
    writeFile(m_file, entryWithExec("/opt/100%%u/odliczak"));
    QVERIFY(AutostartEntry(m_folder).startsProgram(path));
}

// An entry up to the limit is read; one byte more is not an entry.
void TestAutostartEntry::sizeLimit()
{
    const QByteArray ours = DesktopEntryText::applicationFile(QStringLiteral("Odliczak"), Program, "odliczak");
    QByteArray padded = ours;
    while (padded.size() < AutostartEntry::MaxSize)
        padded += "# " + QByteArray(qMin<qsizetype>(100, AutostartEntry::MaxSize - padded.size() - 3), 'x') + '\n';
    QCOMPARE(padded.size(), AutostartEntry::MaxSize);
    writeFile(m_file, padded);
    QVERIFY(AutostartEntry(m_folder).startsProgram(Program));
    writeFile(m_file, padded + '\n');
    QVERIFY_THROWS_EXCEPTION(AutostartError, AutostartEntry(m_folder).startsProgram(Program));
}

// Writing replaces whatever entry was there with the program's own, and leaves nothing else behind.
void TestAutostartEntry::writeReplacesTheEntryWhole()
{
    writeFile(m_file, entryWithExec("/usr/bin/odliczak") + "X-Own=1\n");
    AutostartEntry entry(m_folder);
    entry.write(Program);
    const QByteArray expected = "[Desktop Entry]\nType=Application\nName=Odliczak\nExec=/opt/Odliczak/odliczak\n"
                                "Icon=odliczak\nTerminal=false\n";
    QCOMPARE(readFile(m_file), expected);
    QCOMPARE(folderEntries(m_folder), QStringList {QStringLiteral("Odliczak.desktop")});
    QVERIFY(QFileInfo(m_file).isFile());
}

// A fresh system has no autostart folder: it is made (with its parents, for the user only).
void TestAutostartEntry::writeCreatesTheMissingFolder()
{
    const QString folder = m_dir->filePath(QStringLiteral("fresh/.config/autostart"));
    AutostartEntry entry(folder);
    QVERIFY(!entry.exists());
    QVERIFY(!entry.startsProgram(Program));
    entry.write(Program);
    QVERIFY(entry.startsProgram(Program));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0700u);
}

// A link standing under the entry's name is replaced, never written through.
void TestAutostartEntry::writeNeverFollowsALink()
{
    const QString victim = m_dir->filePath(QStringLiteral("victim"));
    writeFile(victim, "keep me\n");
    QVERIFY(QFile::link(victim, m_file));
    AutostartEntry(m_folder).write(Program);
    QCOMPARE(readFile(victim), QByteArray("keep me\n"));
    QVERIFY(!QFileInfo(m_file).isSymLink());
    QVERIFY(AutostartEntry(m_folder).startsProgram(Program));
}

void TestAutostartEntry::refusedWrite_data()
{
    QTest::addColumn<QString>("blocker"); // what stands in the way, relative to the configuration folder
    QTest::newRow("a file where the autostart folder belongs") << "autostart";
    QTest::newRow("a folder where the entry belongs") << "autostart/Odliczak.desktop/";
    QTest::newRow("no configuration folder") << QString();
}

void TestAutostartEntry::refusedWrite()
{
    QFETCH(QString, blocker);
    QVERIFY(QDir(m_folder).removeRecursively());
    const QString config = m_dir->filePath(QStringLiteral("config"));
    if (blocker.endsWith(u'/'))
        QVERIFY(QDir(config).mkpath(blocker));
    else if (!blocker.isEmpty())
        writeFile(config + u'/' + blocker, "not a folder\n");
    AutostartEntry entry(blocker.isEmpty() ? QString() : m_folder);
    try {
        entry.write(Program);
        QFAIL("no error");
    } catch (const AutostartError& e) {
        QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'Odliczak'"));
    }
    // No temporary file is left behind.
    if (QFileInfo(m_folder).isDir())
        QCOMPARE(folderEntries(m_folder), QStringList {QStringLiteral("Odliczak.desktop")});
}

void TestAutostartEntry::remove()
{
    AutostartEntry entry(m_folder);
    entry.remove(); // nothing there: no error
    entry.write(Program);
    entry.remove();
    QVERIFY(!entry.exists());
    QVERIFY(folderEntries(m_folder).isEmpty());
    QVERIFY(QDir().mkdir(m_file));
    entry.remove(); // a folder stays; the outcome is not examined
    QVERIFY(QFileInfo(m_file).isDir());
}

QTEST_GUILESS_MAIN(TestAutostartEntry)
#include "test_autostart_entry.moc"
