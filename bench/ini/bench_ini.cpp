// Benchmark of the INI store: the time of reading one key and of writing one key through
// IniStore, for a small settings file, a 1 MB and a 10 MB file. The key is in the file's last section,
// so every operation goes through the whole file. The cost must grow linearly with the file's size:
// the 10 MB figures should be about 10 times the 1 MB ones (a quadratic rewrite would give 100).
// A write includes flushing the temporary file and the folder to the disk (fdatasync, fsync). The last
// column is the save of the eleven notification choices at closing, one replacement of the file: it
// should cost about one write, not eleven.
// Exit code 1 when the growth is clearly worse than linear.
#include "settings/IniStore.h"
#include "settings/TimerSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

QByteArray makeFile(qsizetype size)
{
    QByteArray text = "[Aktualizacje]\r\nSprawdzaj=1\r\n";
    for (int s = 0; text.size() < size; ++s) {
        text += "\r\n[Sekcja" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 100 && text.size() < size; ++k)
            text += "Klucz" + QByteArray::number(k) + "=wartosc numer " + QByteArray::number(k)
                    + ", \"z cudzyslowem\"\r\n";
    }
    text += "\r\n[Powiadomienia]\r\nDzwiek=1\r\nPlikDzwieku=/home/u/Muzyka/alarm.mp3\r\nObraz=0\r\nTekst=1\r\n";
    return text;
}

// Seconds per call of op, repeated for at least minSeconds and minRuns runs.
template <typename Op> double perOperation(Op&& op, double minSeconds = 0.5, int minRuns = 5)
{
    using Clock = std::chrono::steady_clock;
    int runs = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        op(runs);
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < minSeconds || runs < minRuns);
    return elapsed / runs;
}

QString formatTime(double seconds)
{
    if (seconds < 1e-3)
        return QStringLiteral("%1 us").arg(seconds * 1e6, 0, 'f', 1);
    if (seconds < 1)
        return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 2);
    return QStringLiteral("%1 s").arg(seconds, 0, 'f', 2);
}

QString formatSize(qsizetype bytes)
{
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 B").arg(bytes);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

struct Result {
    qsizetype size;
    double read;
    double write;
    double save;
};

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }
    const QString path = dir.filePath(QStringLiteral("timer.ini"));

    struct Case {
        const char* name;
        qsizetype size;
    };
    const Case cases[] = {{"small", 0}, {"1 MB", 1024 * 1024}, {"10 MB", 10 * 1024 * 1024}};

    std::printf("INI store: time per operation (key in the last section)\n");
    std::printf("%-8s %10s %16s %16s %16s\n", "file", "size", "read one key", "write one key", "save 11 keys");
    QList<Result> results;
    for (const Case& c : cases) {
        const QByteArray text = makeFile(c.size);
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
                return 2;
        }
        IniStore ini(path);
        volatile int sink = 0;
        const double read = perOperation([&](int) {
            sink = sink + ini.readString(QStringLiteral("Powiadomienia"), QStringLiteral("Tekst"), QString()).size();
        });
        const double write = perOperation([&](int run) {
            ini.writeString(QStringLiteral("Powiadomienia"), QStringLiteral("Obraz"),
                            run % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        });
        NotificationChoices choices;
        choices.picturePath = QStringLiteral("/home/u/Obrazy/koniec.jpg");
        const double save = perOperation([&](int run) {
            choices.sound = run % 2;
            saveNotificationChoices(dir.path() + u'/', choices);
        });
        results.append({text.size(), read, write, save});
        std::printf("%-8s %10s %16s %16s %16s\n", c.name, qPrintable(formatSize(text.size())),
                    qPrintable(formatTime(read)), qPrintable(formatTime(write)), qPrintable(formatTime(save)));
    }

    const Result& mb1 = results[1];
    const Result& mb10 = results[2];
    const double sizeRatio = double(mb10.size) / double(mb1.size);
    const double readRatio = mb10.read / mb1.read;
    const double writeRatio = mb10.write / mb1.write;
    std::printf("10 MB / 1 MB: size x%.1f, read x%.1f, write x%.1f (linear: about x%.0f)\n", sizeRatio, readRatio,
                writeRatio, sizeRatio);
    std::printf("per MB at 10 MB: read %s, write %s\n",
                qPrintable(formatTime(mb10.read * 1024 * 1024 / double(mb10.size))),
                qPrintable(formatTime(mb10.write * 1024 * 1024 / double(mb10.size))));
    const bool linear = readRatio < 3 * sizeRatio && writeRatio < 3 * sizeRatio;
    std::printf("growth: %s\n", linear ? "linear" : "WORSE THAN LINEAR");
    return linear ? 0 : 1;
}
