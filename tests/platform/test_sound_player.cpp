/*
 * Writes sound files into a temporary folder, right and wrong ones, and checks what the player and
 * the two file checks make of them. The table tests take a path or bytes and the expected message
 * from a _data function, and the slot of the same name runs once a row. The player tests follow
 * one order of calls: setFileName(), open(), play(), then stop() or close(). The two file checks
 * are also called directly, on bytes in memory, so their limits can be tried without the sound
 * library. The tests share the folder, the process environment and the libraries loaded into the
 * process.
 */
#include "PeakMemory.h"
#include "SoundFiles.h"
#include "TestFiles.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/Id3TagCheck.h"
#include "platform/SoundPlayer.h"
#include "platform/WavFileCheck.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

namespace {

// A 440 Hz tone, 16-bit mono at 8000 samples a second, without a header.
QByteArray toneSamples(int milliseconds)
{
    QByteArray samples;
    // Eight samples make a millisecond at 8000 Hz, and each takes two bytes: 300 ms gives 2400
    // samples, 4800 bytes.
    const int count = 8 * milliseconds;
    for (int i = 0; i < count; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
        // Low byte first, as WAV data and the options given to lame both expect. The masks also
        // keep negative samples right: -2 becomes FE FF.
        samples.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    }
    return samples;
}

QByteArray wav(int milliseconds)
{
    // The arguments of wavFormat are the format code, channels, sample rate, bits and block size.
    // They have to agree with toneSamples(): one channel of 16 bits makes blocks of 2 bytes.
    return riffWave(riffChunk("fmt ", wavFormat(1, 1, 8000, 16, 2)) + riffChunk("data", toneSamples(milliseconds)));
}

QByteArray randomBytes(int size)
{
    // The seed is fixed, so the "random" rows hold the same bytes on each run and their expected
    // messages stay true.
    QRandomGenerator generator(1250);
    QByteArray bytes(size, 0);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

bool libraryMapped(const char* name)
{
    // Linux lists the files mapped into the process here, one a line with the path, so part of a
    // library's file name is enough. A list that can't be opened counts as not mapped.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

// Qt Test runs the private slots in the order declared. loadsNothingBeforeTheFirstOpen() has to
// stay ahead of the other tests, since it asks that the process has not loaded SDL yet, and the
// later ones open players.
class TestSoundPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loadsNothingBeforeTheFirstOpen();
    void open_data();
    void open();
    void wavChecks_data();
    void wavChecks();
    void id3Tags_data();
    void id3Tags();
    void playsInTheBackgroundToTheEnd_data();
    void playsInTheBackgroundToTheEnd();
    void stopAndPlayAgain();
    void failedOpenClosesTheOpenFile();
    void gigabyteOfZerosIsRefusedWithoutReadingIt();
    void playingTakesBoundedMemory_data();
    void playingTakesBoundedMemory();
    void commandsWithoutAnOpenFile();
    void unknownDriverFallsBackToTheSilentDevice();

private:
    QString write(const QString& name, const QByteArray& content);
    QString mp3(int milliseconds);
    QString silentWav(const QString& name, const QByteArray& formatBody, int milliseconds,
                      const QByteArray& before = {});

    // Lives as long as the test object, so a path put in a row by a _data function is still there
    // when the row runs. Tests share the folder: the same name means the same file.
    QTemporaryDir m_dir;
};

// When this fails Qt Test runs none of the tests, so they need not check the folder again.
void TestSoundPlayer::initTestCase() { QVERIFY(m_dir.isValid()); }

// Runs before each row as well as each test, so the "disk" driver or the unknown one set by a
// single test does not carry over to the next.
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
    // The length is in the name, so the tones of 300, 1500, 2000 and 20000 ms stay apart, while
    // tone.raw is only a step on the way and is reused.
    const QString path = m_dir.filePath(QStringLiteral("tone%1.mp3").arg(milliseconds));
    QProcess lame;
    // Raw samples have no header to describe them, so the options must repeat what toneSamples()
    // makes: 8 kHz, mono, 16 bits, signed, little-endian. The program has to be in the PATH.
    lame.start(QStringLiteral("lame"),
               {"--quiet", "-r", "-s", "8", "-m", "m", "--bitwidth", "16", "--signed", "--little-endian", raw, path});
    // waitForFinished() is also false when lame could not be started. The test macros leave a
    // function with a plain return, which does not fit one that returns a path, so a failure here
    // ends the whole run.
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
        qFatal("lame could not make %s: %s", qPrintable(path), lame.readAllStandardError().constData());
    return path;
}

void TestSoundPlayer::loadsNothingBeforeTheFirstOpen()
{
    SdlSoundPlayer player;
    player.setFileName(write(QStringLiteral("first.wav"), wav(100)));
    QVERIFY(!player.isPlaying());
    // Creating the player, naming the file and asking whether it plays must not bring the
    // libraries in; open() is the first call that may.
    QVERIFY(!libraryMapped("libSDL2_mixer"));
    QVERIFY(!libraryMapped("libSDL2-2.0"));
    struct sigaction before {};
    // With no new action given, sigaction() only reads the handler. SDL can put its own handler on
    // SIGTERM when it starts, so the handler is read on both sides of open().
    sigaction(SIGTERM, nullptr, &before);
    player.open();
    QVERIFY(libraryMapped("libSDL2_mixer"));
    // The library leaves the program's signals alone.
    struct sigaction after {};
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
    // This row and the next show that the content decides, not the name: a WAV opens under .mp3,
    // and a text is refused there.
    QTest::newRow("WAV named .mp3") << write("wave.mp3", tone) << "";
    QTest::newRow("text named .mp3") << write("text.mp3", "To nie jest dźwięk.\n") << notSound;
    QTest::newRow("empty") << write("empty.wav", {}) << notSound;
    QTest::newRow("random bytes") << write("random.wav", randomBytes(65536)) << notSound;
    const QString cutShort = QStringLiteral("Bad WAV file (a chunk reaches past the end of the file)");
    // 30 bytes are the 12 of the RIFF header, 8 of the format chunk's header and 10 of its 16
    // bytes of content, so the chunk states more than the file has.
    QTest::newRow("header only") << write("header.wav", tone.left(30)) << cutShort;
    // The random bytes after the 12 of the RIFF header are taken for a chunk's name and length,
    // and the length they give is far beyond the 4096 bytes that follow.
    QTest::newRow("RIFF header, random body") << write("riff.wav", tone.left(12) + randomBytes(4096)) << cutShort;
    const QByteArray encoded = [&] {
        QFile file(mp3(300));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QTest::newRow("MP3 cut short") << write("short.mp3", encoded.left(100)) << "";
    // Four bytes are just the MPEG frame header, so the file looks like an MP3 at its start. The
    // refusal then comes from the decoder and its message is passed on as it is.
    QTest::newRow("MP3 frame header, random body") << write("noise.mp3", encoded.left(4) + randomBytes(65536))
                                                   << "mpg123_getformat: Message: I am done with this track.";
    // An MP3 whose title the library would read far past its buffer, ending the process.
    QTest::newRow("MP3 with a title of 16 MB")
        << write("title.mp3", id3Tag(4, id3Frame(4, "TIT2", 16 << 20, QByteArray("\0Title", 6))) + encoded)
        << "Bad MP3 file (an ID3 tag with a text of 16777216 bytes)";
    // An APE tag of 600,000 items at the end, which the library would walk a read or two each, for seconds.
    QByteArray items;
    for (int i = 0; i < 600000; ++i)
        items += le32(1) + le32(0) + QByteArray("K\0v", 3);
    // Makes both the header and the footer, 32 bytes each, which differ only in their flags. The
    // size field counts the items and the footer but not the header, hence the + 32.
    const auto apeHeader = [&](quint32 flags) {
        return "APETAGEX" + le32(2000) + le32(quint32(items.size() + 32)) + le32(600000) + le32(flags)
               + QByteArray(8, 0);
    };
    QTest::newRow("MP3 with an APE tag of many items")
        << write("ape.mp3", encoded + apeHeader(0xA0000000) + items + apeHeader(0x80000000))
        << "Bad MP3 file (tags too large to read)";
    // WAV files that would end the process inside the library.
    const QByteArray samples = toneSamples(100);
    QTest::newRow("WAV of 0 channels") << write(
        "silence.wav", riffWave(riffChunk("fmt ", wavFormat(1, 0, 8000, 16, 2)) + riffChunk("data", samples)))
                                       << "Bad WAV file (format of 0 channels, 8000 Hz, 16 bits, blocks of 2 bytes)";
    // The chunk ends right after its count of loop points, so there is no room for even one, while
    // the count says 4294967295.
    QTest::newRow("WAV counting its loop points wrong")
        << write("loops.wav", wav(100) + riffChunk("smpl", QByteArray(28, 0) + le32(0xFFFFFFFF) + le32(0)))
        << "Bad WAV file (loop points past the end of their chunk)";
    // The library keeps the channel count in 8 bits: 256 becomes 0.
    QTest::newRow("WAV of 256 channels")
        << write("crowd.wav",
                 riffWave(riffChunk("fmt ", wavFormat(1, 256, 8000, 16, 512)) + riffChunk("data", samples)))
        << "Bad WAV file (format of 256 channels, 8000 Hz, 16 bits, blocks of 512 bytes)";
    // Only regular files are opened: the open of a FIFO without a writer would wait for ever.
    auto refused = [](const char* name, const QString& path, int error) {
        QTest::newRow(name) << path << QStringLiteral("Couldn't open %1: %2").arg(path, openFailureText(error));
    };
    refused("missing", m_dir.filePath("missing.wav"), ENOENT);
    refused("in a missing folder", m_dir.filePath("missing/tone.wav"), ENOENT);
    refused("folder", m_dir.path(), ENODEV);
    const QString fifo = m_dir.filePath("fifo.wav");
    // mkfifo() fails when the name is taken, and so does the link made below; both names are
    // cleared first.
    QFile::remove(fifo);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    refused("FIFO", fifo, ENODEV);
    const QString zeros = m_dir.filePath("zeros.mp3");
    QFile::remove(zeros);
    // The link has an ordinary name but leads to a device that gives zeros without end, so the
    // kind of file has to be judged by where the link leads.
    QVERIFY(QFile::link("/dev/zero", zeros));
    refused("link to a device", zeros, ENODEV);
}

void TestSoundPlayer::open()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    SdlSoundPlayer player;
    player.setFileName(path);
    // Stays empty when open() throws nothing, so one comparison covers both the rows that open and
    // the rows that are refused.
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

// The chunks of a WAV file as the library walks them, checked before it sees them.
void TestSoundPlayer::wavChecks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem"); // without "Bad WAV file (...)"; empty: may be opened

    const QByteArray data = riffChunk("data", QByteArray(64, 0));
    // The rows made with this differ only in the format chunk; the data chunk is the same and in
    // order, so a message can only come from the format.
    auto withFormat = [&](const QByteArray& body) { return riffWave(riffChunk("fmt ", body) + data); };
    // The extensible format: cbSize, valid bits, channel mask, then the sub-format's code first in its GUID.
    auto extensible = [](quint16 code, quint16 channels, quint16 bits, quint16 blockSize) {
        // The 22 counts the bytes after it: 2 for the valid bits, 4 for the channel mask, 4 for
        // the code and 12 for the rest of the GUID.
        return wavFormat(0xFFFE, channels, 44100, bits, blockSize) + le16(22) + le16(bits) + le32(3) + le32(code)
               + QByteArray(12, 0);
    };
    const QString noChannels = QStringLiteral("format of 0 channels, 8000 Hz, 16 bits, blocks of 2 bytes");
    QTest::newRow("PCM, 16 bits, mono") << wav(10) << "";
    QTest::newRow("float, 32 bits, stereo") << withFormat(wavFormat(3, 2, 48000, 32, 8)) << "";
    QTest::newRow("A-law") << withFormat(wavFormat(6, 1, 8000, 8, 1)) << "";
    QTest::newRow("extensible PCM, 24 bits, stereo") << withFormat(extensible(1, 2, 24, 6)) << "";
    QTest::newRow("other chunks around") << riffWave(
        riffChunk("LIST", "INFOISFT" + le32(4) + QByteArray("abc", 4)) + riffChunk("fmt ", wavFormat(1, 1, 8000, 16, 2))
        + data + riffChunk("smpl", QByteArray(28, 0) + le32(1) + le32(0) + QByteArray(24, 0)))
                                         << "";
    // 4 bits in one channel would make blocks of 1 byte by the rule for plain samples, and this
    // one states 256. Compressed formats are not held to that rule.
    QTest::newRow("ADPCM: left to the library") << withFormat(wavFormat(2, 1, 8000, 4, 256)) << "";
    QTest::newRow("0 channels, PCM") << withFormat(wavFormat(1, 0, 8000, 16, 2)) << noChannels;
    QTest::newRow("0 channels, float") << withFormat(wavFormat(3, 0, 8000, 32, 4))
                                       << "format of 0 channels, 8000 Hz, 32 bits, blocks of 4 bytes";
    QTest::newRow("0 channels, extensible")
        << withFormat(extensible(3, 0, 32, 4)) << "format of 0 channels, 44100 Hz, 32 bits, blocks of 4 bytes";
    QTest::newRow("sample rate 0") << withFormat(wavFormat(1, 1, 0, 16, 2))
                                   << "format of 1 channels, 0 Hz, 16 bits, blocks of 2 bytes";
    QTest::newRow("0 bits") << withFormat(wavFormat(1, 1, 8000, 0, 2))
                            << "format of 1 channels, 8000 Hz, 0 bits, blocks of 2 bytes";
    // Two channels of 16 bits need blocks of 4 bytes; the 2 stated here would suit a mono file.
    QTest::newRow("block size of another format")
        << withFormat(wavFormat(1, 2, 8000, 16, 2)) << "format of 2 channels, 8000 Hz, 16 bits, blocks of 2 bytes";
    // What the library keeps of the channel count is its low 8 bits.
    auto formatText = [](int channels, quint32 rate, int bits) {
        // Works out the block size from the other values, bits rounded up to whole bytes: 256
        // channels of 16 bits give 256 * 2 = 512. It suits only rows whose stated block size is
        // the right one.
        return QStringLiteral("format of %1 channels, %2 Hz, %3 bits, blocks of %4 bytes")
            .arg(channels)
            .arg(rate)
            .arg(bits)
            .arg(channels * ((bits + 7) / 8));
    };
    QTest::newRow("255 channels: left to the library") << withFormat(wavFormat(1, 255, 8000, 8, 255)) << "";
    QTest::newRow("256 channels, PCM 16 bits")
        << withFormat(wavFormat(1, 256, 8000, 16, 512)) << formatText(256, 8000, 16);
    // The low 8 bits of 257 are 1, not 0. It is refused too, so a count that merely comes out
    // wrong is enough.
    QTest::newRow("257 channels, PCM 8 bits")
        << withFormat(wavFormat(1, 257, 8000, 8, 257)) << formatText(257, 8000, 8);
    QTest::newRow("512 channels, PCM 8 bits")
        << withFormat(wavFormat(1, 512, 8000, 8, 512)) << formatText(512, 8000, 8);
    QTest::newRow("768 channels, A-law") << withFormat(wavFormat(6, 768, 8000, 8, 768)) << formatText(768, 8000, 8);
    QTest::newRow("256 channels, extensible") << withFormat(extensible(1, 256, 16, 512)) << formatText(256, 44100, 16);
    // The check has to go on past the data chunk and look at a later format as well, not just at
    // the first.
    QTest::newRow("256 channels in a second format after the data")
        << withFormat(wavFormat(1, 1, 8000, 16, 2)) + riffChunk("fmt ", wavFormat(1, 256, 8000, 16, 512))
        << formatText(256, 8000, 16);
    // Rates: below the floor the library would convert minutes of sound at once.
    QTest::newRow("1 Hz") << withFormat(wavFormat(1, 1, 1, 8, 1)) << formatText(1, 1, 8);
    QTest::newRow("just below the floor")
        << withFormat(wavFormat(1, 2, WavRateFloor - 1, 16, 4)) << formatText(2, WavRateFloor - 1, 16);
    // Both limits are themselves allowed: the rows around them step one below the floor and one
    // above the ceiling.
    QTest::newRow("at the floor") << withFormat(wavFormat(1, 2, WavRateFloor, 16, 4)) << "";
    QTest::newRow("at the ceiling, 8 channels of 64-bit float")
        << withFormat(wavFormat(3, 8, WavRateCeiling, 64, 64)) << "";
    QTest::newRow("just above the ceiling")
        << withFormat(wavFormat(1, 2, WavRateCeiling + 1, 16, 4)) << formatText(2, WavRateCeiling + 1, 16);
    QTest::newRow("rate of 2^31, negative to the library")
        << withFormat(wavFormat(1, 1, 0x80000000u, 16, 2)) << formatText(1, 0x80000000u, 16);
    // The content is cut before riffChunk() wraps it, so the chunk's length is true and the walk
    // goes on; what is missing are the last 4 bytes of the format.
    QTest::newRow("format chunk too small")
        << withFormat(wavFormat(1, 1, 8000, 16, 2).left(12)) << "format chunk too small";
    // 18 bytes hold the plain format and cbSize, but not the sub-format's code, without which an
    // extensible format can't be judged.
    QTest::newRow("extensible format too small")
        << withFormat(extensible(1, 1, 16, 2).left(18)) << "format chunk too small";
    QTest::newRow("data past the end of the file") << wav(10).chopped(1) << "a chunk reaches past the end of the file";
    QTest::newRow("format past the end of the file") << wav(10).left(30) << "a chunk reaches past the end of the file";
    // Two loop points of 24 bytes after the 36 bytes before them need 84 bytes; the chunk has 60,
    // room for one.
    QTest::newRow("loop points past their chunk")
        << wav(10) + riffChunk("smpl", QByteArray(28, 0) + le32(2) + le32(0) + QByteArray(24, 0))
        << "loop points past the end of their chunk";
    // The count of loop points stands at byte 28, so a chunk of 20 bytes ends before it.
    QTest::newRow("sampler chunk too short")
        << wav(10) + riffChunk("smpl", QByteArray(20, 0)) << "loop points past the end of their chunk";
    // Loop points: every one is looked at for each piece played.
    QTest::newRow("loop points at the limit") << wav(10) + endlessLoopPoints(WavLoopPointLimit) << "";
    // Neither chunk is over the limit alone, so the count has to be carried from one chunk to the
    // next.
    QTest::newRow("loop points over the limit in two chunks")
        << wav(10) + endlessLoopPoints(WavLoopPointLimit / 2) + endlessLoopPoints(WavLoopPointLimit / 2 + 1)
        << QStringLiteral("more than %1 loop points").arg(WavLoopPointLimit);
    // Tags and loop points are read whole when the file is opened.
    const QString manyTags = QStringLiteral("more than %1 MB of tags and loop points").arg(WavWholeChunkLimit >> 20);
    const auto tags = [](const char* name, qint64 size) { return riffChunk(name, QByteArray(size, 0)); };
    // The tags add up to the limit less 100 bytes, and two loop points take 36 + 2 * 24 = 84 of
    // those. The LIST chunk also stands exactly at the limit for text.
    QTest::newRow("tags at the limit") << wav(10) + tags("LIST", WavTextLimit) + tags("id3 ", WavWholeChunkLimit / 2)
                                              + tags("id3 ", WavWholeChunkLimit / 2 - WavTextLimit - 100)
                                              + endlessLoopPoints(2)
                                       << "";
    QTest::newRow("one tag over the limit") << wav(10) + tags("id3 ", WavWholeChunkLimit + 1) << manyTags;
    // The two tags reach the limit exactly and the single loop point takes the sum over it, which
    // shows that sampler chunks count towards the same total.
    QTest::newRow("tags over the limit together")
        << wav(10) + tags("id3 ", WavWholeChunkLimit / 2) + tags("id3 ", WavWholeChunkLimit / 2) + endlessLoopPoints(1)
        << manyTags;
    QTest::newRow("text over the limit together")
        << wav(10) + tags("LIST", WavTextLimit / 2) + tags("LIST", WavTextLimit / 2 + 2)
        << QStringLiteral("more than %1 KB of text").arg(WavTextLimit >> 10);
    QTest::newRow("other chunks need not fit in memory") << wav(10) + tags("junk", WavWholeChunkLimit + 1) << "";
    QByteArray many;
    // One chunk more than the limit, besides the format and the data. Each holds a byte because a
    // chunk of length 0 would end the walk early, as the next row shows. The expected message has
    // the limit written out, so it must change with WavChunkLimit.
    for (int i = 0; i <= WavChunkLimit; ++i)
        many += riffChunk("junk", "x");
    QTest::newRow("more chunks than the limit") << wav(10) + many << "more than 1024 chunks";
    // The library stops at a chunk of length 0: what follows it is never read.
    QTest::newRow("after a chunk of length 0")
        << wav(10) + riffChunk("junk", {}) + riffChunk("fmt ", wavFormat(1, 0, 8000, 16, 2)) << "";
    QTest::newRow("no RIFF header") << "RIFX" + wav(10).sliced(4) << "no RIFF header";
    QTest::newRow("ID3 chunk with a title of 16 MB")
        << wav(10) + riffChunk("id3 ", id3Tag(3, id3Frame(3, "TIT2", 16 << 20, QByteArray("\0Title", 6))))
        << "an ID3 tag with a text of 16777216 bytes";
}

void TestSoundPlayer::wavChecks()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, problem);
    // The check asks for pieces by offset and size. mid() gives fewer bytes, or none, past the
    // end, as a read at the end of a real file would.
    const QString found
        = wavFileProblem(file.size(), [&](qint64 offset, qsizetype size) { return file.mid(offset, size); });
    QCOMPARE(found, problem.isEmpty() ? problem : "Bad WAV file (" + problem + ")");
}

// An ID3 tag's frames as the library walks them, checked before it sees them.
void TestSoundPlayer::id3Tags_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem"); // empty: may be read

    const QString title1024 = QStringLiteral("an ID3 tag with a text of 1024 bytes");
    const QByteArray audio(64, '\xFF');
    auto text = [](int version, const char* name, quint32 size) {
        // The size stated in the frame is exact, but at most 4096 bytes of text are really made: a
        // size of 5000 has 4096 behind it. The first byte is the text encoding. The size must be
        // at least 1, because 1 is subtracted from an unsigned number.
        return id3Frame(version, name, size, QByteArray(1, 0) + QByteArray(std::min<quint32>(size, 4096) - 1, 'a'));
    };
    QTest::newRow("no tag") << wav(10) << "";
    QTest::newRow("title of 1023 bytes") << id3Tag(3, text(3, "TIT2", 1023)) + audio << "";
    QTest::newRow("title of 1024 bytes") << id3Tag(3, text(3, "TIT2", 1024)) + audio << title1024;
    QTest::newRow("artist of 16 MB, 2.4") << id3Tag(4, id3Frame(4, "TPE1", 16 << 20, QByteArray("\0x", 2))) + audio
                                          << "an ID3 tag with a text of 16777216 bytes";
    QTest::newRow("album") << id3Tag(3, text(3, "TALB", 2000)) + audio << "an ID3 tag with a text of 2000 bytes";
    QTest::newRow("copyright, 2.4") << id3Tag(4, text(4, "TCOP", 1024)) + audio << title1024;
    QTest::newRow("other frames of any length")
        << id3Tag(3, id3Frame(3, "APIC", 1 << 20, QByteArray(1 << 20, 'p')) + text(3, "TXXX", 5000)) + audio << "";
    // After a long frame the library reads the next header 10 bytes early, in the frame's end.
    QTest::newRow("title in the end of a long frame")
        << id3Tag(3, id3Frame(3, "APIC", 2000, QByteArray(1990, 'p') + id3Frame(3, "TIT2", 1024, {}))
                         + QByteArray(1024, 'a'))
               + audio
        << title1024;
    // Version 2.2 has names of three letters and lengths of three bytes: 01 00 00 is 65536, far
    // over the limit for later versions, and still accepted.
    QTest::newRow("version 2.2: titles read safely") << id3Tag(2, "TT2" + QByteArray("\x01\0\0\0x", 5)) + audio << "";
    QTest::newRow("title after the padding: not read")
        << id3Tag(3, text(3, "TIT2", 10) + QByteArray(100, 0) + text(3, "TIT2", 1024)) + audio << "";
    QByteArray extended = synchsafe(6) + QByteArray(6, 0); // its length, then flags and padding size
    // The flag 0x40 announces the extended header. Its length of 6 leaves out its own 4 bytes, so
    // the first frame starts 10 bytes further on.
    QTest::newRow("title after an extended header")
        << id3Tag(3, extended + text(3, "TIT2", 1024), 0x40) + audio << title1024;
    QByteArray tooLong = id3Tag(3, text(3, "TIT2", 1024));
    // Bytes 6 to 9 of the tag's header hold its length, 7 bits a byte: 10000 = 78 * 128 + 16
    // becomes 00 00 4E 10.
    tooLong.replace(6, 4, synchsafe(10000));
    QTest::newRow("tag longer than the file: refused by the library") << tooLong << "";
    QByteArray huge = id3Tag(4, {});
    // With the 10 bytes of its header the tag is one byte over the limit. The file ends after the
    // header, so the stated length alone has to bring the refusal.
    huge.replace(6, 4, synchsafe(Id3TagLimit - 9));
    QTest::newRow("tag over 16 MB") << huge << QStringLiteral("an ID3 tag of more than %1 MB").arg(Id3TagLimit >> 20);
    QTest::newRow("most frames") << id3Tag(3, text(3, "TXXX", 2).repeated(Id3FrameLimit)) + audio << "";
    QTest::newRow("frames over the limit") << id3Tag(4, text(4, "TXXX", 2).repeated(Id3FrameLimit + 1)) + audio
                                           << QStringLiteral("an ID3 tag of more than %1 parts").arg(Id3FrameLimit);
}

void TestSoundPlayer::id3Tags()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, problem);
    QCOMPARE(id3TagProblem([&](qint64 offset, qsizetype size) { return file.mid(offset, size); }, 0, file.size()),
             problem);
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
    // Replaces the silent device chosen by init(). Both variables have to be set before open(),
    // which starts the library.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    SdlSoundPlayer player;
    player.setFileName(path);
    player.open();
    player.play();
    QCOMPARE(player.error(), ISoundPlayer::Error::None);
    QVERIFY(player.isPlaying());
    // Waits with the event loop running and looks again and again, up to 20 seconds for 1.5
    // seconds of sound, so a slow machine does not fail the test.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 20000);
    player.close();
    QFile played(output);
    QVERIFY(played.open(QIODevice::ReadOnly));
    const QByteArray samples = played.readAll();
    // Silence is zero bytes, so more than a tenth of the output must be something else. An empty
    // output fails too, as 0 is not less than 0.
    QVERIFY2(samples.count('\0') < samples.size() * 9 / 10, "the tone was not played");
}

void TestSoundPlayer::stopAndPlayAgain()
{
    SdlSoundPlayer player;
    // Five seconds, so that the sound can't end by itself before the checks that it is playing.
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
    // The failed open() leaves neither the old file nor the new one open, so play() has nothing to
    // go on, and the error changes from OpenFailed to NotOpen.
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
    // The peak covers the whole life of the process, so it is lowered first; otherwise an earlier
    // test's peak could hide what this one takes.
    resetPeakMemory();
    const long before = peakMemoryKiB();
    SdlSoundPlayer player;
    player.setFileName(path);
    try {
        player.open();
        QFAIL("opened");
    } catch (const Exception& e) {
        QCOMPARE(e.message(), QString("Not a WAV or MP3 sound file"));
    }
    // The values are in KiB, so the allowance is 100 MB, well under the 1 GB that reading the file
    // whole would take.
    QVERIFY2(peakMemoryKiB() - before < 100 * 1024, "the file was read into memory");
    QFile::remove(path);
}

QString TestSoundPlayer::silentWav(const QString& name, const QByteArray& formatBody, int milliseconds,
                                   const QByteArray& before)
{
    const QString path = m_dir.filePath(name);
    if (!writeSilentWav(path, formatBody, milliseconds, before))
        qFatal("could not make %s", qPrintable(path));
    return path;
}

// The headers that demand the most of the library among those the check lets through: what it converts
// at once stays small, and nothing of it stays after the file is closed.
void TestSoundPlayer::playingTakesBoundedMemory_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("lowest rate, 8-bit stereo") << silentWav("low8.wav", wavFormat(1, 2, WavRateFloor, 8, 2), 20000);
    QTest::newRow("lowest rate, A-law stereo") << silentWav("lowalaw.wav", wavFormat(6, 2, WavRateFloor, 8, 2), 20000);
    QTest::newRow("lowest rate, 24-bit stereo") << silentWav("low24.wav", wavFormat(1, 2, WavRateFloor, 24, 6), 20000);
    QTest::newRow("highest rate, 8 channels of 64-bit float")
        << silentWav("high64.wav", wavFormat(3, 8, WavRateCeiling, 64, 64), 1000);
    QTest::newRow("most loop points, an endless one of one frame")
        << silentWav("loops.wav", wavFormat(1, 1, 44100, 16, 2), 1000, endlessLoopPoints(WavLoopPointLimit));
    QTest::newRow("most tags") << silentWav("tags.wav", wavFormat(1, 1, 8000, 16, 2), 1000,
                                            riffChunk("id3 ", QByteArray(WavWholeChunkLimit - 8, 'x')));
    QTest::newRow("MP3 at 8000 Hz") << mp3(20000);
    // The decoder reads an ID3 tag between frames whole, into memory, while it plays.
    const QString tagged = m_dir.filePath("tagged.mp3");
    {
        const QByteArray encoded = readFile(mp3(2000));
        // After the first frame: MPEG 2.5 layer III at 8000 Hz, 72 bytes a kilobit a second, and the padding.
        const auto header = quint8(encoded[2]);
        const int kilobits[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
        // With the index 4, 32 kbit/s, this gives 72 * 32 = 2304 bytes. A frame at 8000 Hz has 72
        // ms of sound, here 288 bytes, so that is eight frames or 576 ms, in time for the 800 ms
        // the playing test waits.
        const qsizetype middle = 72 * kilobits[header >> 4] + ((header >> 1) & 1);
        // The cut must fall where a frame begins, or the tag would land inside one. A bitrate
        // index missing from the table gives 0 and fails here as well.
        QVERIFY(encoded.startsWith("\xFF\xE3") && middle > 0 && encoded.sliced(middle).startsWith("\xFF\xE3"));
        QByteArray tag = id3Tag(4, {});
        // 200 << 20 = 209715200 still fits the 28 bits of a synchsafe length, which end at
        // 268435455.
        tag.replace(6, 4, synchsafe(200 << 20));
        writeFile(tagged, encoded.first(middle) + tag);
        QFile file(tagged);
        // Only the tag's header is written; its content is a hole of zeros made by growing the
        // file. The rest of the frames then goes after it, so the decoder has to get past the tag
        // to play on.
        QVERIFY(file.open(QIODevice::Append) && file.resize(middle + tag.size() + (200 << 20)));
        QVERIFY(file.seek(file.size()) && file.write(encoded.sliced(middle)) > 0);
    }
    QTest::newRow("MP3 with a tag of 200 MB between its frames") << tagged;
}

void TestSoundPlayer::playingTakesBoundedMemory()
{
    QFETCH(QString, path);
    SdlSoundPlayer player;
    // Playing a short file first loads what stays loaded anyway, so that it is not counted against
    // the file of the row.
    player.setFileName(write("warm.wav", wav(100))); // the libraries and the device, before the peak
    player.open();
    player.play();
    QTest::qWait(100);
    player.close();
    resetPeakMemory();
    const long before = residentMemoryKiB();
    player.setFileName(path);
    player.open();
    player.play();
    // Without this a file that did not play at all would pass for one that takes little memory.
    QVERIFY(player.isPlaying());
    QTest::qWait(800); // the MP3 decoder reaches the tag between frames after half a second
    player.stop();
    player.close();
    // Both are measured from the memory in use before the file was opened: the peak shows what was
    // needed for a moment, the other what is still held after close(). Each must stay below 32 MB.
    const long taken = peakMemoryKiB() - before;
    const long kept = residentMemoryKiB() - before;
    QVERIFY2(taken < 32 * 1024 && kept < 32 * 1024,
             qPrintable(QStringLiteral("%1 MB taken, %2 MB kept").arg(taken / 1024).arg(kept / 1024)));
}

void TestSoundPlayer::commandsWithoutAnOpenFile()
{
    SdlSoundPlayer player;
    // play() and stop() have to refuse alike, with the same message and the same error, so one
    // loop calls them through pointers to members.
    for (auto command : {&ISoundPlayer::play, &ISoundPlayer::stop}) {
        try {
            (player.*command)();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QString("No sound file is open"));
        }
        QCOMPARE(player.error(), ISoundPlayer::Error::NotOpen);
    }
    // Closing with nothing open is no error, and it clears the NotOpen left by the commands above.
    player.close();
    QCOMPARE(player.error(), ISoundPlayer::Error::None);
    QVERIFY(!player.isPlaying());
}

// No device opens with the driver asked for: the files still open and play, silently.
void TestSoundPlayer::unknownDriverFallsBackToTheSilentDevice()
{
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    // Takes the expected warning out of the log and also demands it: the test fails if no such
    // message comes, so the fallback can't happen unannounced.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no audio device .*no-such-driver"));
    SdlSoundPlayer player;
    player.setFileName(write("fallback.wav", wav(5000)));
    player.open();
    player.play();
    QVERIFY(player.isPlaying());
}

// No window is needed, but the core application is, for the event loop behind the timed waits.
QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "test_sound_player.moc"
