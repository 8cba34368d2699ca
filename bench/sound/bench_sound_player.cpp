// How long the sound player's calls hold the window thread, and the memory it takes, for WAV files of the
// most demanding headers the file check lets through, beside an ordinary one: each file is opened, played
// while "is playing" is asked every 2 ms, then stopped and closed, on SDL's silent device. Prints the
// longest wait of each call and the peak memory over the run.
#include "PeakMemory.h"
#include "SoundFiles.h"
#include "platform/SoundPlayer.h"
#include "platform/WavFileCheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int PlayMs = 2000;

QString silentWav(const QString& path, const QByteArray& formatBody, int seconds, const QByteArray& before = {})
{
    if (!writeSilentWav(path, formatBody, qint64(seconds) * 1000, before))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

double msOf(const std::function<void()>& call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Plays the file and prints the figures under `name`; without a name, prints nothing.
void measure(const char* name, const QString& path)
{
    SdlSoundPlayer player;
    player.setFileName(path);
    resetPeakMemory();
    const long before = residentMemoryKiB();
    const double open = msOf([&] { player.open(); });
    const double play = msOf([&] { player.play(); });
    double asking = 0;
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < PlayMs) {
        asking = std::max(asking, msOf([&] { (void)player.isPlaying(); }));
        QThread::msleep(2);
    }
    const double stop = msOf([&] { player.stop(); });
    const double close = msOf([&] { player.close(); });
    if (name)
        std::printf("%-46s %7.1f %7.1f %9.1f %7.1f %7.1f %9.1f %8.1f\n", name, open, play, asking, stop, close,
                    double(peakMemoryKiB() - before) / 1024, double(residentMemoryKiB() - before) / 1024);
}

} // namespace

int main()
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir dir;
    auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QString ordinary = silentWav(file("ordinary.wav"), wavFormat(1, 2, 44100, 16, 4), 5);
    measure(nullptr, ordinary); // loads the libraries and opens the device before the figures
    std::printf("milliseconds the call held its caller, and MB taken while playing %d ms on SDL's silent device\n",
                PlayMs);
    std::printf("%-46s %7s %7s %9s %7s %7s %9s %8s\n", "file", "open", "play", "playing?", "stop", "close", "peak MB",
                "left MB");
    measure("44100 Hz, 16-bit stereo", ordinary);
    measure("lowest rate, 8-bit stereo", silentWav(file("low8.wav"), wavFormat(1, 2, WavRateFloor, 8, 2), 60));
    measure("lowest rate, A-law stereo", silentWav(file("lowalaw.wav"), wavFormat(6, 2, WavRateFloor, 8, 2), 60));
    measure("highest rate, 8 channels of 64-bit float",
            silentWav(file("high64.wav"), wavFormat(3, 8, WavRateCeiling, 64, 64), 5));
    measure("most loop points, an endless one of one frame",
            silentWav(file("loops.wav"), wavFormat(1, 1, 44100, 16, 2), 5, endlessLoopPoints(WavLoopPointLimit)));
    // A text chunk that the library searches byte by byte for its fields, and tags read whole.
    measure("most text", silentWav(file("text.wav"), wavFormat(1, 1, 8000, 16, 2), 5,
                                   riffChunk("LIST", "INFO" + QByteArray(WavTextLimit - 4, 'x'))));
    measure("most tags", silentWav(file("tags.wav"), wavFormat(1, 1, 8000, 16, 2), 5,
                                   riffChunk("id3 ", QByteArray(WavWholeChunkLimit, 0))));
    return 0;
}
