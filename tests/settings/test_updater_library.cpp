// Tests of the updater library: loaded by its full path from the given folder only, asked once, unloaded.
#include "TestFiles.h"
#include "settings/UpdaterLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

namespace {

// What stands in the folder under the library's name.
enum class Placed { Nothing, Library, TextFile, Folder, OtherArchitecture };

// True while the library at this path is loaded into the process.
bool loadedNow(const QString& path)
{
    // RTLD_NOLOAD gives a handle if the library is already in the process and loads nothing
    // itself.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    // The handle counts as one more use of the library, so it is given back; otherwise the check
    // itself would keep the library loaded.
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Placed)

class TestUpdaterLibrary : public QObject {
    Q_OBJECT

private slots:
    void init();
    void answers_data();
    void answers();
    void neverLooksOnTheLibraryPath_data();
    void neverLooksOnTheLibraryPath();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the file in which the test library notes its calls.
    QString m_record;
};

void TestUpdaterLibrary::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_record = m_dir->filePath(QStringLiteral("calls"));
    // The library runs in this process and so sees the variable; it is set again each time because
    // the folder changes.
    qputenv("WERSJOMAT_RECORD", QFile::encodeName(m_record));
}

void TestUpdaterLibrary::answers_data()
{
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<QString>("library");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("asksToEnd");
    QTest::addColumn<QByteArray>("calls"); // as the stand-in recorded them
    QTest::addColumn<QString>("reason"); // the loader's, after the library's path; empty when it is loaded
    // One line for one question, with the mode as the last field; comparing the whole file also
    // catches a second question.
    const QByteArray asked("timer|" ODLICZAK_VERSION "|Odliczak|1\n");
    QTest::newRow("no library") << Placed::Nothing << QString() << 1 << false << false << QByteArray()
                                << "cannot open shared object file: No such file or directory";
    QTest::newRow("answers 0") << Placed::Library << UPDATER_GOES_ON << 1 << true << false << asked << QString();
    QTest::newRow("answers 1") << Placed::Library << UPDATER_ENDS << 1 << true << true << asked << QString();
    // 256 is 0x100: not zero as an int, but its low byte is, so the program goes on.
    QTest::newRow("answers 256: low byte 0")
        << Placed::Library << UPDATER_ANSWERS_256 << 1 << true << false << asked << QString();
    QTest::newRow("mode passed through") << Placed::Library << UPDATER_ENDS << -7 << true << true
                                         << QByteArray("timer|" ODLICZAK_VERSION "|Odliczak|-7\n") << QString();
    // The library loads without an error, yet there is no function to call, so the answer is false
    // and nothing is recorded.
    QTest::newRow("without the export") << Placed::Library << UPDATER_WITHOUT_EXPORT << 1 << true << false
                                        << QByteArray() << QString();
    QTest::newRow("not a shared object") << Placed::TextFile << QString() << 1 << false << false << QByteArray()
                                         << "file too short";
    QTest::newRow("a folder of that name") << Placed::Folder << QString() << 1 << false << false << QByteArray()
                                           << "cannot read file data: Is a directory";
    QTest::newRow("a library of the other word size")
        << Placed::OtherArchitecture << UPDATER_ENDS << 1 << false << false << QByteArray() << "wrong ELF class";
}

void TestUpdaterLibrary::answers()
{
    QFETCH(Placed, placed);
    QFETCH(QString, library);
    QFETCH(int, mode);
    QFETCH(bool, loaded);
    QFETCH(bool, asksToEnd);
    QFETCH(QByteArray, calls);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(QLatin1String(UpdaterLibrary::FileName));
    switch (placed) {
    case Placed::Nothing:
        break;
    case Placed::Library:
        QVERIFY(QFile::copy(library, path));
        break;
    case Placed::TextFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Split because E would be taken as a further hex digit of \x7f. The 20 bytes start with
        // the ELF magic but are shorter than an ELF header, hence "file too short".
        file.write("\x7f"
                   "ELF but not really\n");
        break;
    }
    case Placed::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Placed::OtherArchitecture: {
        // The same library with the other ELF class (32 or 64 bits) in its header.
        QByteArray elf = readFile(library);
        // Byte 4 holds the ELF class, 1 for 32 bits and 2 for 64, so 3 minus it swaps them;
        // another value would make the swap meaningless.
        QVERIFY(elf.size() > 4 && (elf[4] == 1 || elf[4] == 2));
        elf[4] = char(3 - elf[4]);
        writeFile(path, elf);
        break;
    }
    }
    {
        // The braces end the updater's life before the last two checks: its destructor has to
        // unload the library.
        const UpdaterLibrary updater(m_dir->path()); // a folder without its trailing "/"
        QCOMPARE(updater.isLoaded(), loaded);
        if (reason.isEmpty())
            QCOMPARE(updater.loadError(), QString());
        else
            QVERIFY2(updater.loadError().startsWith(path + QStringLiteral(": ") + reason),
                     qPrintable(updater.loadError()));
        QCOMPARE(loadedNow(path), loaded);
        // Asked in the rows without a loaded library too, where the answer must be false.
        QCOMPARE(updater.asksToEnd(mode), asksToEnd);
    }
    QCOMPARE(readFile(m_record), calls);
    QVERIFY2(!loadedNow(path), "still loaded after use");
}

void TestUpdaterLibrary::neverLooksOnTheLibraryPath_data()
{
    QTest::addColumn<QString>("folder");
    // A marker, since the table is filled before init() makes the folder for the row.
    QTest::newRow("a folder without the library") << "<empty folder>";
    QTest::newRow("no folder at all") << QString();
    // The test sets the working directory beside the library folder, so a relative path could lead
    // to the library; it must still not be loaded.
    QTest::newRow("a relative folder") << "library-path";
}

// The test runs with a library of the updater's name on LD_LIBRARY_PATH that would end the program.
void TestUpdaterLibrary::neverLooksOnTheLibraryPath()
{
    QFETCH(QString, folder);
    // The library on the path is really there to be found by its bare name.
    void* found = ::dlopen(UpdaterLibrary::FileName, RTLD_NOW | RTLD_LOCAL);
    // Without this check the test could pass just because there was no library to find.
    QVERIFY2(found, "the test needs the library on LD_LIBRARY_PATH");
    ::dlclose(found);

    if (folder == QLatin1String("<empty folder>"))
        folder = m_dir->path();
    // Makes the parent of the LD_LIBRARY_PATH folder current, so the variable must name one folder
    // and not a list.
    QVERIFY(QDir::setCurrent(QString::fromUtf8(qgetenv("LD_LIBRARY_PATH")) + QStringLiteral("/..")));
    const UpdaterLibrary updater(folder);
    QVERIFY(!updater.isLoaded());
    QVERIFY(!updater.loadError().isEmpty());
    QVERIFY(!updater.asksToEnd(1));
    // An empty record shows that no library was asked, not merely that the answer was false.
    QVERIFY(readFile(m_record).isEmpty());
}

QTEST_GUILESS_MAIN(TestUpdaterLibrary)
#include "test_updater_library.moc"
