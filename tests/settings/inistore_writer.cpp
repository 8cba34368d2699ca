// A helper process for test_inistore: writes an INI file through IniStore until it is told to stop,
// is killed, or runs out of room.
//
//   inistore_writer loop <path> <keys> <size> <start>
//                                                 writes k<i % keys> = "<i>:<size filler chars>:<i>" for
//                                                 i = start, start + 1, ... until killed
//   inistore_writer saves <path> <kind> <start>    saves the numbered sets i = start, start + 1, ...
//                                                 (NumberedSaves.h) with the program's own save until killed:
//                                                 kind "choices" into timer.ini, "text" into tekst.ini, of
//                                                 which <path> is the one in the folder
//   inistore_writer keys <path> <prefix> <count>   writes <prefix><i> = <i> for i in [0, count)
//   inistore_writer limit <path> <bytes> <size>    with files limited to <bytes> bytes, writes key "big" of
//                                                 <size> characters; prints the error message; exit 0 when
//                                                 the write failed with IniStoreError
//   inistore_writer lock <path> <hold ms>          takes the lock of the file's folder, as a writer does, and holds
//                                                 it for <hold ms> at a time, letting it go and taking it again at
//                                                 once, until a line (or the end) comes on its input; prints
//                                                 "locked" once it first has it; exit 0 when the file never
//                                                 changed while it held the lock
#include "NumberedSaves.h"
#include "settings/IniFileIo.h"
#include "settings/IniStore.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A writer that keeps the folder's lock nearly all the time: between two turns it lets go for no longer
// than it takes to ask for the lock again.
int holdLock(const QString& path, int holdMs)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 3;
    for (bool first = true;; first = false) {
        if (::flock(dirFd, LOCK_EX) != 0)
            return 3;
        if (first) {
            std::puts("locked");
            std::fflush(stdout);
        }
        const std::optional<QByteArray> before = IniFileIo::readFile(path);
        struct pollfd input {STDIN_FILENO, POLLIN, 0};
        const bool stop = ::poll(&input, 1, holdMs) != 0;
        const bool changed = IniFileIo::readFile(path) != before;
        ::flock(dirFd, LOCK_UN);
        if (changed) {
            std::puts("the file changed while the lock was held");
            return 1;
        }
        if (stop)
            return 0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == u"lock")
        return holdLock(path, std::atoi(argv[3]));
    if (argc < 5)
        return 2;
    if (mode == u"saves") {
        const QString kind = QString::fromLocal8Bit(argv[3]);
        const QString folder = QFileInfo(path).absolutePath() + u'/';
        std::puts("ready");
        std::fflush(stdout);
        for (qint64 i = std::atoll(argv[4]);; ++i) {
            if (kind == u"choices")
                saveNotificationChoices(folder, numberedChoices(i));
            else
                writeTextSettings(path, numberedText(i));
        }
    }
    IniStore ini(path);
    if (mode == u"loop") {
        const int keys = std::atoi(argv[3]);
        const int size = std::atoi(argv[4]);
        const qint64 start = argc > 5 ? std::atoll(argv[5]) : 1;
        std::puts("ready");
        std::fflush(stdout);
        for (qint64 i = start;; ++i) {
            const QChar filler = QChar(u'x' + int(i % 3));
            const QString value = QString::number(i) + u':' + QString(size, filler) + u':' + QString::number(i);
            ini.writeString(QStringLiteral("Data"), QStringLiteral("k%1").arg(i % keys), value);
        }
    }
    if (mode == u"keys") {
        const QString prefix = QString::fromLocal8Bit(argv[3]);
        const int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i)
            ini.writeInteger(QStringLiteral("Data"), prefix + QString::number(i), i);
        return 0;
    }
    if (mode == u"limit") {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = rlim_t(std::atoll(argv[3]));
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        try {
            ini.writeString(QStringLiteral("Data"), QStringLiteral("big"), QString(std::atoi(argv[4]), u'b'));
        } catch (const IniStoreError& e) {
            std::puts(e.message().toUtf8().constData());
            return 0;
        }
        return 1;
    }
    return 2;
}
