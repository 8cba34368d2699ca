#include "TestFiles.h"
#include "platform/Errors.h"
#include "platform/SoundPlayer.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {

// A 440 Hz tone, 16-bit mono at 8000 samples a second, without a header.
QByteArray toneSamples(int milliseconds)
{
    QByteArray samples;
    const int count = 8 * milliseconds;
    for (int i = 0; i < count; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
        samples.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    }
    return samples;
}

QByteArray le32(quint32 v)
{
    QByteArray bytes(4, 0);
    qToLittleEndian(v, bytes.data());
    return bytes;
}

QByteArray le16(quint16 v)
{
    QByteArray bytes(2, 0);
    qToLittleEndian(v, bytes.data());
    return bytes;
}

QByteArray wav(int milliseconds)
{
    const QByteArray data = toneSamples(milliseconds);
    return "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000)
           + le16(2) + le16(16) + "data" + le32(data.size()) + data;
}

QByteArray randomBytes(int size)
{
    QRandomGenerator generator(1250);
    QByteArray bytes(size, 0);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// Peak resident memory of this process, in KiB.
long peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool libraryMapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

class TestSoundPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loadsNothingBeforeTheFirstOpen();
    void open_data();
    void open();
    void playsInTheBackgroundToTheEnd_data();
    void playsInTheBackgroundToTheEnd();
    void stopAndPlayAgain();
    void failedOpenClosesTheOpenFile();
    void gigabyteOfZerosIsRefusedWithoutReadingIt();
    void commandsWithoutAnOpenFile();
    void unknownDriverFallsBackToTheSilentDevice();

private:
    QString write(const QString& name, const QByteArray& content);
    QString mp3(int milliseconds);

    QTemporaryDir m_dir;
};

void TestSoundPlayer::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestSoundPlayer::init()
{
    // SDL's silent device: the tests run without a sound card.
    qputenv("SDL_AUDIODRIVER", "dummy");
}

QString TestSoundPlayer::write(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    writeFile(path, content);
    return path;
}

// An MP3 encoded now from the tone, with the lame encoder.
QString TestSoundPlayer::mp3(int milliseconds)
{
    const QString raw = write(QStringLiteral("tone.raw"), toneSamples(milliseconds));
    const QString path = m_dir.filePath(QStringLiteral("tone%1.mp3").arg(milliseconds));
    QProcess lame;
    lame.start(QStringLiteral("lame"),
               {"--quiet", "-r", "-s", "8", "-m", "m", "--bitwidth", "16", "--signed", "--little-endian", raw, path});
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
        qFatal("lame could not make %s: %s", qPrintable(path), lame.readAllStandardError().constData());
    return path;
}

void TestSoundPlayer::loadsNothingBeforeTheFirstOpen()
{
    SdlSoundPlayer player;
    player.setFileName(write(QStringLiteral("first.wav"), wav(100)));
    QVERIFY(!player.isPlaying());
    QVERIFY(!libraryMapped("libSDL2_mixer"));
    QVERIFY(!libraryMapped("libSDL2-2.0"));
    struct sigaction before { };
    sigaction(SIGTERM, nullptr, &before);
    player.open();
    QVERIFY(libraryMapped("libSDL2_mixer"));
    // The library leaves the program's signals alone.
    struct sigaction after { };
    sigaction(SIGTERM, nullptr, &after);
    QCOMPARE(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(before.sa_handler));
}

void TestSoundPlayer::open_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error"); // empty: opens

    const QByteArray tone = wav(300);
    const QString notSound = QStringLiteral("Not a WAV or MP3 sound file");
    QTest::newRow("WAV") << write("tone.wav", tone) << "";
    QTest::newRow("MP3") << mp3(300) << "";
    QTest::newRow("WAV named .mp3") << write("wave.mp3", tone) << "";
    QTest::newRow("text named .mp3") << write("text.mp3", "To nie jest dźwięk.\n") << notSound;
    QTest::newRow("empty") << write("empty.wav", {}) << notSound;
    QTest::newRow("random bytes") << write("random.wav", randomBytes(65536)) << notSound;
    QTest::newRow("header only") << write("header.wav", tone.left(30)) << "Couldn't read 16 bytes from WAV file";
    QTest::newRow("RIFF header, random body")
        << write("riff.wav", tone.left(12) + randomBytes(4096)) << "Bad WAV file (no FMT chunk)";
    const QByteArray encoded = [&] {
        QFile file(mp3(300));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QTest::newRow("MP3 cut short") << write("short.mp3", encoded.left(100)) << "";
    QTest::newRow("MP3 frame header, random body") << write("noise.mp3", encoded.left(4) + randomBytes(65536))
                                                   << "mpg123_getformat: Message: I am done with this track.";
    // Only regular files are opened: the open of a FIFO without a writer would wait for ever.
    auto refused
        = [](const char* name, const QString& path) { QTest::newRow(name) << path << "Couldn't open " + path; };
    refused("missing", m_dir.filePath("missing.wav"));
    refused("folder", m_dir.path());
    const QString fifo = m_dir.filePath("fifo.wav");
    QFile::remove(fifo);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    refused("FIFO", fifo);
    const QString zeros = m_dir.filePath("zeros.mp3");
    QFile::remove(zeros);
    QVERIFY(QFile::link("/dev/zero", zeros));
    refused("link to a device", zeros);
}

void TestSoundPlayer::open()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    SdlSoundPlayer player;
    player.setFileName(path);
    QString thrown;
    try {
        player.open();
    } catch (const Exception& e) {
        thrown = e.message();
    }
    QCOMPARE(thrown, error);
    QCOMPARE(player.fileName(), path);
    QCOMPARE(player.error(), error.isEmpty() ? ISoundPlayer::Error::None : ISoundPlayer::Error::OpenFailed);
    if (error.isEmpty()) { // a short file may end at once: whether it still plays is not asked here
        player.play();
        QCOMPARE(player.error(), ISoundPlayer::Error::None);
        player.close();
        QVERIFY(!player.isPlaying());
    }
}

void TestSoundPlayer::playsInTheBackgroundToTheEnd_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("WAV") << write("second.wav", wav(1500));
    QTest::newRow("MP3") << mp3(1500);
}

// SDL's "disk" device writes what it plays to a file: a driver named by the user is used, and the sound is
// really played, while play() has long returned.
void TestSoundPlayer::playsInTheBackgroundToTheEnd()
{
    QFETCH(QString, path);
    const QString output = m_dir.filePath(QStringLiteral("played.raw"));
    QFile::remove(output);
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    SdlSoundPlayer player;
    player.setFileName(path);
    player.open();
    player.play();
    QCOMPARE(player.error(), ISoundPlayer::Error::None);
    QVERIFY(player.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 20000);
    player.close();
    QFile played(output);
    QVERIFY(played.open(QIODevice::ReadOnly));
    const QByteArray samples = played.readAll();
    QVERIFY2(samples.count('\0') < samples.size() * 9 / 10, "the tone was not played");
}

void TestSoundPlayer::stopAndPlayAgain()
{
    SdlSoundPlayer player;
    player.setFileName(write("long.wav", wav(5000)));
    player.open();
    player.play();
    QVERIFY(player.isPlaying());
    player.stop();
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.error(), ISoundPlayer::Error::None);
    player.open(); // again from the start
    player.play();
    QVERIFY(player.isPlaying());
    player.close();
    QVERIFY(!player.isPlaying());
    player.close(); // closing twice does nothing
}

void TestSoundPlayer::failedOpenClosesTheOpenFile()
{
    SdlSoundPlayer player;
    player.setFileName(write("good.wav", wav(5000)));
    player.open();
    player.play();
    player.setFileName(write("bad.mp3", "not a sound"));
    QVERIFY_THROWS_EXCEPTION(Exception, player.open());
    QVERIFY(!player.isPlaying());
    QVERIFY_THROWS_EXCEPTION(Exception, player.play());
    QCOMPARE(player.error(), ISoundPlayer::Error::NotOpen);
}

void TestSoundPlayer::gigabyteOfZerosIsRefusedWithoutReadingIt()
{
    const QString path = m_dir.filePath(QStringLiteral("zeros.wav"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(1) << 30)); // sparse: no disk space used
    }
    const long before = peakMemoryKiB();
    SdlSoundPlayer player;
    player.setFileName(path);
    try {
        player.open();
        QFAIL("opened");
    } catch (const Exception& e) {
        QCOMPARE(e.message(), QString("Not a WAV or MP3 sound file"));
    }
    QVERIFY2(peakMemoryKiB() - before < 100 * 1024, "the file was read into memory");
    QFile::remove(path);
}

void TestSoundPlayer::commandsWithoutAnOpenFile()
{
    SdlSoundPlayer player;
    for (auto command : {&ISoundPlayer::play, &ISoundPlayer::stop}) {
        try {
            (player.*command)();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QString("No sound file is open"));
        }
        QCOMPARE(player.error(), ISoundPlayer::Error::NotOpen);
    }
    player.close();
    QCOMPARE(player.error(), ISoundPlayer::Error::None);
    QVERIFY(!player.isPlaying());
}

// No device opens with the driver asked for: the files still open and play, silently.
void TestSoundPlayer::unknownDriverFallsBackToTheSilentDevice()
{
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no audio device .*no-such-driver"));
    SdlSoundPlayer player;
    player.setFileName(write("fallback.wav", wav(5000)));
    player.open();
    player.play();
    QVERIFY(player.isPlaying());
}

QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "test_sound_player.moc"
