// Tests of the settings folder and the moving of older settings files.
#include "TestFiles.h"
#include "settings/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// On failure this gives dev_t(-1), so two paths that both fail count as being on one device.
dev_t deviceOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// The file a path leads to, links followed.
std::pair<dev_t, ino_t> fileOf(const QString& path)
{
    // stat, unlike lstat, describes the target of a link rather than the link. Device and inode
    // together identify one file, since inode numbers repeat between file systems.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {dev_t(-1), ino_t(0)};
    return {st.st_dev, st.st_ino};
}

// A folder on another file system than the test's temporary folders, or an invalid one.
std::unique_ptr<QTemporaryDir> otherFileSystem(const QString& than)
{
    // QTemporaryDir replaces the trailing XXXXXX with a unique suffix. /dev/shm is a memory file
    // system on most Linux systems, so it usually differs from the one holding the temporary
    // folders.
    auto dir = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/odliczak-test-XXXXXX"));
    // Returning null destroys the QTemporaryDir, which removes the folder just made. Callers take
    // null as a reason to skip.
    if (!dir->isValid() || deviceOf(dir->path()) == deviceOf(than))
        return nullptr;
    return dir;
}

// How a child process ended (its waitpid status), or -1 when it has not in the time given (it is then killed).
int waitForChild(pid_t child, int timeoutMs)
{
    int status = 0;
    // WNOHANG makes waitpid return 0 at once while the child still runs, so the loop polls every
    // 10 ms: a timeout of 20000 gives 2000 polls. Only the sleeps are counted, so the real wait
    // can be slightly longer.
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return status;
        QTest::qSleep(10);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    // The blocking waitpid above has already reaped the killed child, so no zombie stays behind,
    // and its SIGKILL status is not reported as the child's own end.
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test, except init() and the _data slots, which supply rows
// to the slot they are named after. Most tests lay out files in a fresh temporary tree, call
// prepareSettingsFolder() with explicit folders instead of the real environment, and then check
// the returned path and what lies in both places.
class TestSettingsFolder : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees files from another.
    void init();

    void configurationFolderFromEnvironment_data();
    void configurationFolderFromEnvironment();

    void firstStartCreatesFolder();
    void missingParentsAreCreated();
    void homeWhenNoXdgConfigHome();
    void noConfigurationFolder_data();
    void noConfigurationFolder();
    void moves_data();
    void moves();
    void timerIniMovedFirst();
    void existingFileNeverReplaced();
    void folderNamedLikeLegacyFileNotMoved();
    void existingSettingsFolderKept();
    void folderCannotBeCreated();
    void acrossFileSystems();
    void crashedCopyRedoneAtNextStart();
    void symbolicLinkMoved_data();
    void symbolicLinkMoved();
    void moveNeverReplaces();
    void realEnvironment();

private:
    // Only builds the path; nothing is created or checked.
    QString tmp(const QString& name) const { return m_dir->filePath(name); }
    // Owns the folder: replacing or destroying the pointer deletes the whole tree.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends with a slash, so that file names can be appended directly. m_config has no slash at its
    // end.
    QString m_exeDir;
    QString m_config;
};

void TestSettingsFolder::init()
{
    // The new folder is made first, then the assignment deletes the one of the previous test with
    // its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("config")));
    // Both folders exist before a test starts, but the Odliczak folder inside config does not;
    // tests that need it beforehand make it themselves.
    m_exeDir = tmp(QStringLiteral("bin")) + u'/';
    m_config = tmp(QStringLiteral("config"));
}

void TestSettingsFolder::configurationFolderFromEnvironment_data()
{
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_CONFIG_HOME") << "/x/cfg"
                                     << "/home/u"
                                     << "/x/cfg";
    // The result carries no slash at its end, whichever way the variable was written.
    QTest::newRow("XDG_CONFIG_HOME with slash") << "/x/cfg/"
                                                << "/home/u"
                                                << "/x/cfg";
    // The root is the exception: stripping its slash would leave an empty string, which means no
    // folder at all.
    QTest::newRow("XDG_CONFIG_HOME root") << "/"
                                          << "/home/u"
                                          << "/";
    QTest::newRow("HOME") << ""
                          << "/home/u"
                          << "/home/u/.config";
    // All the slashes at the end go, not just one.
    QTest::newRow("HOME with slashes") << ""
                                       << "/home/u//"
                                       << "/home/u/.config";
    // Joining must not double the slash into "//.config".
    QTest::newRow("HOME root") << ""
                               << "/"
                               << "/.config";
    // A relative XDG_CONFIG_HOME is treated as if it were unset, as the XDG specification asks,
    // and HOME is used.
    QTest::newRow("relative XDG_CONFIG_HOME") << "cfg"
                                              << "/home/u"
                                              << "/home/u/.config";
    // An empty result says that neither variable gives a usable folder.
    QTest::newRow("relative both") << "cfg"
                                   << "home"
                                   << "";
    // The tilde is not expanded. Without a leading slash both values are just relative paths.
    QTest::newRow("tilde") << "~/.config"
                           << "~"
                           << "";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestSettingsFolder::configurationFolderFromEnvironment()
{
    QFETCH(QString, configHome);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    // The values are passed in as arguments and the result is compared as text, so paths such as
    // /x/cfg need not exist.
    QCOMPARE(::configurationFolder(configHome, home), expected);
}

void TestSettingsFolder::firstStartCreatesFolder()
{
    // The inputs are, in order, the configuration folder, the home folder and the executable's
    // folder. The home here does not exist, which must not matter while the first is given.
    const QString dir = prepareSettingsFolder({m_config, QStringLiteral("/nonexistent-home"), m_exeDir});
    QCOMPARE(dir, m_config + QStringLiteral("/Odliczak/"));
    QVERIFY(QFileInfo(dir).isDir());
    QVERIFY(folderEntries(dir).isEmpty());
    QVERIFY(folderEntries(m_exeDir).isEmpty());
    // A new folder must be open to its owner only. Qt also reports the current user's rights in
    // the 0x0700 bits, and the mask drops them: mode 0700 read by its owner gives 0x7700, and
    // 0x7000 is left to compare.
    QCOMPARE(QFileInfo(dir).permissions() & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestSettingsFolder::missingParentsAreCreated()
{
    // Neither "deep" nor "deep/er" exists, so the call has to make every level.
    const QString config = tmp(QStringLiteral("deep/er/config"));
    const QString dir = prepareSettingsFolder({config, QString(), m_exeDir});
    QCOMPARE(dir, config + QStringLiteral("/Odliczak/"));
    QVERIFY(QFileInfo(dir).isDir());
}

void TestSettingsFolder::homeWhenNoXdgConfigHome()
{
    const QString home = tmp(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    writeFile(m_exeDir + QStringLiteral("timer.ini"), "[A]\r\n");
    // The relative first path is to be passed over in favour of home, whose extra slash must not
    // show up in the result. The .config folder does not exist yet either.
    const QString dir = prepareSettingsFolder({QStringLiteral("relative/ignored"), home + u'/', m_exeDir});
    QCOMPARE(dir, home + QStringLiteral("/.config/Odliczak/"));
    QCOMPARE(readFile(dir + QStringLiteral("timer.ini")), QByteArray("[A]\r\n"));
    // The ignored relative path must not have been resolved against the executable's folder and
    // created there.
    QVERIFY(!QFileInfo::exists(tmp(QStringLiteral("bin/relative"))));
}

void TestSettingsFolder::noConfigurationFolder_data()
{
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("exeDir"); // relative to the temporary folder
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << "bin/";
    QTest::newRow("relative paths") << "cfg"
                                    << "home"
                                    << "bin/";
    // The result must still get its slash at the end, since callers append file names to it.
    QTest::newRow("executable folder without slash") << ""
                                                     << ""
                                                     << "bin";
}

void TestSettingsFolder::noConfigurationFolder()
{
    QFETCH(QString, configHome);
    QFETCH(QString, home);
    QFETCH(QString, exeDir);
    writeFile(m_exeDir + QStringLiteral("timer.ini"), "t");
    writeFile(m_exeDir + QStringLiteral("tekst.ini"), "x");
    // Taken after the legacy files are written, so any later difference comes from the call
    // itself.
    const QStringList before = folderEntries(m_dir->path());
    const QString dir = prepareSettingsFolder({configHome, home, tmp(exeDir)});
    // With no configuration folder the executable's folder serves as the settings folder, and the
    // files stay where they are.
    QCOMPARE(dir, m_exeDir);
    QVERIFY(dir.endsWith(u'/'));
    QCOMPARE(folderEntries(m_dir->path()), before); // nothing created
    QCOMPARE(folderEntries(m_exeDir), QStringList({QStringLiteral("tekst.ini"), QStringLiteral("timer.ini")}));
    QCOMPARE(readFile(m_exeDir + QStringLiteral("timer.ini")), QByteArray("t"));
}

void TestSettingsFolder::moves_data()
{
    QTest::addColumn<QStringList>("legacy"); // files beside the executable
    QTest::addColumn<QStringList>("present"); // files already in the settings folder
    QTest::addColumn<QStringList>("leftBeside"); // files beside the executable afterwards

    const QString timer = QStringLiteral("timer.ini");
    const QString tekst = QStringLiteral("tekst.ini");
    QTest::newRow("none") << QStringList() << QStringList() << QStringList();
    QTest::newRow("both") << QStringList {timer, tekst} << QStringList() << QStringList();
    QTest::newRow("only tekst.ini") << QStringList {tekst} << QStringList() << QStringList();
    QTest::newRow("only timer.ini") << QStringList {timer} << QStringList() << QStringList();
    // A file already in the settings folder wins, and its legacy twin is left in place. The
    // decision is made per file: tekst.ini still moves here.
    QTest::newRow("timer.ini in both places")
        << QStringList {timer, tekst} << QStringList {timer} << QStringList {timer};
    QTest::newRow("both in both places") << QStringList {timer, tekst} << QStringList {timer, tekst}
                                         << QStringList {tekst, timer};
}

void TestSettingsFolder::moves()
{
    QFETCH(QStringList, legacy);
    QFETCH(QStringList, present);
    QFETCH(QStringList, leftBeside);
    // Ends with a slash so that it equals the returned path exactly.
    const QString settings = m_config + QStringLiteral("/Odliczak/");
    QVERIFY(QDir().mkpath(settings));
    // The prefixes "legacy " and "present " let the checks below tell which of two files with the
    // same name survived.
    for (const QString& name : legacy)
        writeFile(m_exeDir + name, "legacy " + name.toUtf8());
    for (const QString& name : present)
        writeFile(settings + name, "present " + name.toUtf8());
    // An unrelated file beside the executable, which must be neither moved nor removed.
    writeFile(m_exeDir + QStringLiteral("other.ini"), "other");

    // Twice: a later start changes nothing more.
    for (int start = 0; start < 2; ++start) {
        QCOMPARE(prepareSettingsFolder({m_config, QString(), m_exeDir}), settings);
        QStringList expectedBeside = leftBeside;
        expectedBeside.append(QStringLiteral("other.ini"));
        // The listing is compared in name order, so the expectation is sorted too: for the row
        // "timer.ini in both places", timer.ini and other.ini become other.ini, timer.ini.
        expectedBeside.sort();
        QCOMPARE(folderEntries(m_exeDir), expectedBeside);
        for (const QString& name : legacy) {
            // When both places had the file, each must keep its own content. Otherwise the legacy
            // content must now be in the settings folder, after the second start as well.
            if (present.contains(name)) {
                QCOMPARE(readFile(settings + name), "present " + name.toUtf8());
                QCOMPARE(readFile(m_exeDir + name), "legacy " + name.toUtf8());
            } else {
                QCOMPARE(readFile(settings + name), "legacy " + name.toUtf8());
            }
        }
        QVERIFY(!QFileInfo::exists(settings + QStringLiteral("other.ini")));
    }
}

void TestSettingsFolder::timerIniMovedFirst()
{
    const QString settings = m_config + QStringLiteral("/Odliczak/");
    QVERIFY(QDir().mkpath(settings));
    // Written in the opposite order to the one expected, so that creation order cannot produce the
    // right answer.
    writeFile(m_exeDir + QStringLiteral("tekst.ini"), "x");
    writeFile(m_exeDir + QStringLiteral("timer.ini"), "t");
    // Non-blocking, so that the read below fails at once instead of hanging the test if nothing
    // was moved.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(fd >= 0);
    // The watch needs an existing folder and must be set before the move. A rename into the folder
    // reports IN_MOVED_TO, while a new link or file reports IN_CREATE, so either way of moving is
    // seen.
    QVERIFY(inotify_add_watch(fd, QFile::encodeName(settings).constData(), IN_MOVED_TO | IN_CREATE) >= 0);
    QCOMPARE(prepareSettingsFolder({m_config, QString(), m_exeDir}), settings);
    // Events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // read gives -1 when no event is queued. This check also keeps the loop below from running on
    // a failed read.
    QVERIFY(n > 0);
    QStringList order;
    for (char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        // An event about the watched folder itself has no name, and its len is 0.
        if (event->len > 0)
            order.append(QString::fromUtf8(event->name));
        // Records vary in length: the header is followed by len bytes, which include the name's
        // null padding. With a len of 16, for instance, the step is the header plus 16.
        p += sizeof(inotify_event) + event->len;
    }
    // Exactly one event per file is expected, so a temporary name appearing in the folder would
    // fail this as well.
    QCOMPARE(order, QStringList({QStringLiteral("timer.ini"), QStringLiteral("tekst.ini")}));
}

void TestSettingsFolder::existingFileNeverReplaced()
{
    const QString settings = m_config + QStringLiteral("/Odliczak/");
    QVERIFY(QDir().mkpath(settings));
    writeFile(settings + QStringLiteral("timer.ini"), "in use");
    writeFile(m_exeDir + QStringLiteral("timer.ini"), "old");
    // Repeated starts must not wear the rule down: neither file may be replaced or deleted by a
    // later one.
    for (int start = 0; start < 3; ++start) {
        prepareSettingsFolder({m_config, QString(), m_exeDir});
        QCOMPARE(readFile(settings + QStringLiteral("timer.ini")), QByteArray("in use"));
        QCOMPARE(readFile(m_exeDir + QStringLiteral("timer.ini")), QByteArray("old"));
    }
}

void TestSettingsFolder::folderNamedLikeLegacyFileNotMoved()
{
    // Only files are to be moved. A folder of the same name stays with its contents, and does not
    // keep tekst.ini from being moved.
    QVERIFY(QDir(m_exeDir).mkdir(QStringLiteral("timer.ini")));
    writeFile(m_exeDir + QStringLiteral("timer.ini/inside"), "i");
    writeFile(m_exeDir + QStringLiteral("tekst.ini"), "x");
    const QString settings = prepareSettingsFolder({m_config, QString(), m_exeDir});
    QVERIFY(QFileInfo(m_exeDir + QStringLiteral("timer.ini")).isDir());
    QCOMPARE(readFile(m_exeDir + QStringLiteral("timer.ini/inside")), QByteArray("i"));
    QCOMPARE(folderEntries(settings), QStringList {QStringLiteral("tekst.ini")});
}

void TestSettingsFolder::existingSettingsFolderKept()
{
    const QString settings = m_config + QStringLiteral("/Odliczak/");
    QVERIFY(QDir().mkpath(settings));
    // Mode 0750 differs from the 0700 of a newly made folder, so the group's read right works as a
    // marker that the folder was left alone.
    QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    writeFile(settings + QStringLiteral("keep.txt"), "k");
    QCOMPARE(prepareSettingsFolder({m_config, QString(), m_exeDir}), settings);
    QCOMPARE(folderEntries(settings), QStringList {QStringLiteral("keep.txt")});
    QVERIFY(QFileInfo(settings).permissions() & QFileDevice::ReadGroup); // not created anew
}

void TestSettingsFolder::folderCannotBeCreated()
{
    // A file stands where the configuration folder should be: the settings folder cannot be made.
    const QString config = tmp(QStringLiteral("blocked"));
    writeFile(config, "not a folder");
    writeFile(m_exeDir + QStringLiteral("timer.ini"), "t");
    const QString dir = prepareSettingsFolder({config, QString(), m_exeDir});
    // Unlike the case with no configuration folder, there is no falling back to the executable's
    // folder here.
    QCOMPARE(dir, config + QStringLiteral("/Odliczak/")); // still named
    QVERIFY(!QFileInfo(dir).isDir());
    QCOMPARE(readFile(m_exeDir + QStringLiteral("timer.ini")), QByteArray("t")); // the move failed
}

void TestSettingsFolder::acrossFileSystems()
{
    const std::unique_ptr<QTemporaryDir> other = otherFileSystem(m_dir->path());
    if (!other)
        QSKIP("no second file system at /dev/shm");
    // The roles are set so that the legacy files lie on the other file system. A rename cannot
    // cross file systems, so the move has to copy the file and then remove the original.
    const QString exeDir = other->path() + u'/';
    writeFile(exeDir + QStringLiteral("timer.ini"), "timer across");
    // Mode 0600 is set explicitly to see whether the copy keeps the file's permissions.
    QVERIFY(
        QFile::setPermissions(exeDir + QStringLiteral("timer.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    writeFile(exeDir + QStringLiteral("tekst.ini"), "tekst across");
    const QString settings = m_config + QStringLiteral("/Odliczak/");
    QVERIFY(QDir().mkpath(settings));
    // The rule against replacing must hold on the copying path too, so one file is already present
    // and the other is not.
    writeFile(settings + QStringLiteral("tekst.ini"), "present");

    QCOMPARE(prepareSettingsFolder({m_config, QString(), exeDir}), settings);
    QCOMPARE(readFile(settings + QStringLiteral("timer.ini")), QByteArray("timer across"));
    // The same mask as for the folder: mode 0600 leaves 0x6000, the owner's read and write bits.
    QCOMPARE(QFile::permissions(settings + QStringLiteral("timer.ini")) & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!QFileInfo::exists(exeDir + QStringLiteral("timer.ini")));
    QCOMPARE(readFile(settings + QStringLiteral("tekst.ini")), QByteArray("present"));
    QCOMPARE(readFile(exeDir + QStringLiteral("tekst.ini")), QByteArray("tekst across"));
}

void TestSettingsFolder::crashedCopyRedoneAtNextStart()
{
    // A start that dies halfway through copying a settings file to another file system (a file size limit
    // kills it there, as a crash would) leaves no cut-short file in use: the next start makes the whole copy
    // and clears away what the dead one left.
    const std::unique_ptr<QTemporaryDir> other = otherFileSystem(m_dir->path());
    if (!other)
        QSKIP("no second file system at /dev/shm");
    const QString exeDir = other->path() + u'/';
    QByteArray content;
    // Grows past 256 KiB, four times the size limit set below, so the copy cannot finish under it.
    // The numbered lines differ from one another, starting with the 18 bytes of "klucz0=wartosc 0"
    // and its line end, so a missing or repeated piece would show in the comparison.
    for (int i = 0; content.size() < 256 * 1024; ++i)
        content += "klucz" + QByteArray::number(i) + "=wartosc " + QByteArray::number(i) + "\r\n";
    writeFile(exeDir + QStringLiteral("timer.ini"), content);
    const QString settings = m_config + QStringLiteral("/Odliczak/");

    // The limits and the death must strike a separate process. The test itself goes on and plays
    // the next start.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Soft and hard limit, both 64 KiB. A write starting at the limit raises SIGXFSZ, whose
        // default action ends the process.
        const struct rlimit fileSize {64 * 1024, 64 * 1024};
        // That default action also dumps core, which this turns off.
        const struct rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The call is expected not to return. If it does, _exit ends the child without running
        // destructors, which would otherwise delete the temporary folders the parent still uses.
        prepareSettingsFolder({m_config, QString(), exeDir});
        ::_exit(0);
    }
    const int status = waitForChild(child, 20000);
    QVERIFY2(status != -1, "the start hangs");
    // WTERMSIG means something only after WIFSIGNALED. A child that got through the copy would
    // have ended with _exit(0) and fails here, since the rest would then prove nothing.
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the start did not die during the copy");
    QVERIFY(!QFileInfo::exists(settings + QStringLiteral("timer.ini"))); // nothing cut short under the real name
    // The original may be removed only once the copy is complete, so it must still be whole.
    QVERIFY(readFile(exeDir + QStringLiteral("timer.ini")) == content);

    // Runs in the parent, which has no size limit, and so can finish the copy.
    QCOMPARE(prepareSettingsFolder({m_config, QString(), exeDir}), settings);
    QVERIFY(readFile(settings + QStringLiteral("timer.ini")) == content);
    QVERIFY(!QFileInfo::exists(exeDir + QStringLiteral("timer.ini")));
    // A single entry shows that the partial file of the dead start is gone too.
    QCOMPARE(folderEntries(settings), QStringList {QStringLiteral("timer.ini")});
}

void TestSettingsFolder::symbolicLinkMoved_data()
{
    QTest::addColumn<bool>("acrossFileSystems"); // the executable's folder and the linked file on /dev/shm
    QTest::addColumn<bool>("absolute"); // the link's target is an absolute path
    QTest::addColumn<bool>("linkedFolder"); // the executable's folder is given through a link to it
    QTest::newRow("relative link") << false << false << false;
    QTest::newRow("absolute link") << false << true << false;
    // Here the link's ".." has to be taken from the real folder. Read off the given path,
    // linked-bin/../shared would wrongly mean a "shared" next to linked-bin instead of
    // real/shared.
    QTest::newRow("relative link, folder given through a link") << false << false << true;
    QTest::newRow("relative link across file systems") << true << false << false;
}

void TestSettingsFolder::symbolicLinkMoved()
{
    // A settings file beside the executable may be a link to one kept elsewhere; moved, it still leads there.
    QFETCH(bool, acrossFileSystems);
    QFETCH(bool, absolute);
    QFETCH(bool, linkedFolder);
    // Declared outside the branch so that the other folder lives until the end of the test.
    std::unique_ptr<QTemporaryDir> other;
    if (acrossFileSystems) {
        other = otherFileSystem(m_dir->path());
        if (!other)
            QSKIP("no second file system at /dev/shm");
    }
    const QString base = other ? other->path() : m_dir->path();
    QVERIFY(QDir(base).mkpath(QStringLiteral("real/bin")));
    QVERIFY(QDir(base).mkpath(QStringLiteral("real/shared")));
    const QString shared = base + QStringLiteral("/real/shared/timer.ini");
    writeFile(shared, "[Shared]\r\n");
    const QString link = base + QStringLiteral("/real/bin/timer.ini");
    // The relative target holds only as seen from real/bin. Moved unchanged into config/Odliczak
    // it would point to config/shared/timer.ini, which does not exist, so the move has to adjust
    // it.
    const QByteArray linkTarget = absolute ? QFile::encodeName(shared) : QByteArray("../shared/timer.ini");
    // symlink stores the target text exactly as given, so the relative row really gets a relative
    // link.
    QCOMPARE(::symlink(linkTarget.constData(), QFile::encodeName(link).constData()), 0);
    QString exeDir = base + QStringLiteral("/real/bin/");
    if (linkedFolder) {
        exeDir = base + QStringLiteral("/linked-bin/");
        QVERIFY(QFile::link(base + QStringLiteral("/real/bin"), base + QStringLiteral("/linked-bin")));
    }

    const QString settings = prepareSettingsFolder({m_config, QString(), exeDir});
    const QString moved = settings + QStringLiteral("timer.ini");
    // Equal device and inode prove that the moved entry still leads to the shared file. A plain
    // copy would pass the content check below but fail this one.
    QCOMPARE(fileOf(moved), fileOf(shared));
    QCOMPARE(readFile(moved), QByteArray("[Shared]\r\n"));
    // isSymLink looks at the entry itself, while exists() follows it and would also report false
    // for a leftover link whose target is gone.
    QVERIFY(!QFileInfo(link).isSymLink()); // the link beside the executable is gone
    QCOMPARE(readFile(shared), QByteArray("[Shared]\r\n"));
}

void TestSettingsFolder::moveNeverReplaces()
{
    writeFile(tmp(QStringLiteral("a")), "a");
    writeFile(tmp(QStringLiteral("b")), "b");
    // A taken target name makes the move fail, and both files keep their content.
    QVERIFY(!moveFileNoReplace(tmp(QStringLiteral("a")), tmp(QStringLiteral("b"))));
    QCOMPARE(readFile(tmp(QStringLiteral("b"))), QByteArray("b"));
    QCOMPARE(readFile(tmp(QStringLiteral("a"))), QByteArray("a"));
    // With no source the move fails too, and must not leave an empty target behind.
    QVERIFY(!moveFileNoReplace(tmp(QStringLiteral("missing")), tmp(QStringLiteral("c"))));
    QVERIFY(!QFileInfo::exists(tmp(QStringLiteral("c"))));
    // The same source moves once the target name is free, so the first refusal was due to b being
    // there.
    QVERIFY(moveFileNoReplace(tmp(QStringLiteral("a")), tmp(QStringLiteral("c"))));
    QCOMPARE(readFile(tmp(QStringLiteral("c"))), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(tmp(QStringLiteral("a"))));
}

void TestSettingsFolder::realEnvironment()
{
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Kept apart from the value, because a variable set to an empty string and one not set at all
    // both read as empty, yet have to be restored differently.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config));
    const SettingsFolderInputs inputs = currentSettingsFolderInputs();
    // Called without arguments, so the folders come from the process itself, including the folder
    // the test program really lies in.
    const QString dir = prepareSettingsFolder();
    // The environment is restored before any check, because a failing QCOMPARE returns from the
    // function at once and would leave the changed variable to later code.
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(inputs.configHome, m_config);
    QCOMPARE(inputs.executableDir, QCoreApplication::applicationDirPath() + u'/');
    QCOMPARE(dir, m_config + QStringLiteral("/Odliczak/"));
    QVERIFY(QFileInfo(dir).isDir());
}

// Makes a main() with a QCoreApplication and no GUI. The application object is needed for
// applicationDirPath() in realEnvironment().
QTEST_GUILESS_MAIN(TestSettingsFolder)
#include "test_settings_folder.moc"
