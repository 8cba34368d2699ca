#include "settings/SettingsFolder.h"

#include "platform/FileDescriptor.h"
#include "platform/FilePath.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString withoutSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool isFolder(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Creates the folder and any missing parent (mode 0700, as the XDG rules ask).
void makeFolders(const QByteArray& path)
{
    if (path.isEmpty() || isFolder(path))
        return;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0)
        makeFolders(path.first(slash));
    ::mkdir(path.constData(), 0700);
}

// The name prefix of a copy being moved in: ".timer.ini.moving-" and random characters.
QByteArray movingPrefix(const QByteArray& name) { return '.' + name + ".moving-"; }

// Renames without ever replacing a file: RENAME_NOREPLACE, or on a file system without it a hard link
// (which never replaces either) and the removal of the old name. False, with errno set, on failure.
bool renameNoReplace(int fromDirFd, const char* from, int toDirFd, const char* to)
{
    if (::renameat2(fromDirFd, from, toDirFd, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::linkat(fromDirFd, from, toDirFd, to, 0) != 0)
        return false;
    ::unlinkat(fromDirFd, from, 0);
    return true;
}

// Copies a file to a new file under a temporary name in the open folder, keeping its permissions and
// times, and flushes it to the disk. The temporary name is set; on failure no copy is left.
bool copyToTemporaryFile(const QByteArray& from, int dirFd, const QByteArray& name, QByteArray& tempName)
{
    struct stat st;
    const FileDescriptor in(openRegularFile(from.constData(), st));
    if (!in.valid())
        return false;
    FileDescriptor out(createNewFile(dirFd, movingPrefix(name), tempName, st.st_mode & 0777));
    if (!out.valid())
        return false;
    bool ok = true;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out.get(), buffer, size_t(n))) {
            ok = false;
            break;
        }
    }
    if (ok) {
        ::fchmod(out.get(), st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.get(), times);
        ok = ::fsync(out.get()) == 0;
    }
    ok = ::close(out.release()) == 0 && ok;
    if (!ok)
        ::unlinkat(dirFd, tempName.constData(), 0);
    return ok;
}

// The cross-file-system move, safe at every moment: the whole copy is made and flushed under a temporary
// name, then given its name (never replacing a file), and only then is the source removed (when it cannot
// be, it stays beside the copy). A copy cut short by a crash keeps its temporary name, which the next
// start clears away.
bool copyThenRemove(const QByteArray& src, const QByteArray& dst)
{
    const PathParts target = splitPath(dst);
    const FileDescriptor dirFd(::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QByteArray tempName;
    if (!dirFd.valid() || !copyToTemporaryFile(src, dirFd.get(), target.name, tempName))
        return false;
    if (!renameNoReplace(dirFd.get(), tempName.constData(), dirFd.get(), target.name.constData())) {
        ::unlinkat(dirFd.get(), tempName.constData(), 0);
        return false;
    }
    ::fsync(dirFd.get()); // the name itself reaches the disk before the source goes
    ::unlink(src.constData());
    return true;
}

// The move of a symbolic link: a new link at dst leads to the same file (a relative target is read from
// the folder of the old link, which the new one is not in), then the old link is removed.
bool relinkThenRemove(const QByteArray& src, const QByteArray& dst)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(src.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return false;
    target.truncate(n);
    if (!target.startsWith('/')) {
        const std::unique_ptr<char, decltype(&std::free)> folder(::realpath(splitPath(src).folder.constData(), nullptr),
                                                                 &std::free);
        if (!folder)
            return false;
        target = QByteArray(folder.get()) + '/' + target;
    }
    const PathParts link = splitPath(dst);
    const FileDescriptor dirFd(::open(link.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.valid() || ::symlinkat(target.constData(), dirFd.get(), link.name.constData()) != 0) // never replaces
        return false;
    ::fsync(dirFd.get()); // the new link reaches the disk before the old one goes
    ::unlink(src.constData());
    return true;
}

} // namespace

QString configurationFolder(const QString& configHome, const QString& home)
{
    if (configHome.startsWith(u'/'))
        return withoutSlashes(configHome);
    if (home.startsWith(u'/')) {
        const QString base = withoutSlashes(home);
        return (base == QStringLiteral("/") ? QString() : base) + QStringLiteral("/.config");
    }
    return QString();
}

bool createFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(withoutSlashes(path));
    makeFolders(folder);
    return isFolder(folder);
}

bool moveFileNoReplace(const QString& from, const QString& to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    struct stat st;
    if (::lstat(src.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return relinkThenRemove(src, dst);
    if (renameNoReplace(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData()))
        return true;
    return errno == EXDEV && copyThenRemove(src, dst);
}

QString prepareSettingsFolder(const SettingsFolderInputs& inputs)
{
    const QString exeDir = withSlash(inputs.executableDir);
    const QString configFolder = configurationFolder(inputs.configHome, inputs.home);
    if (configFolder.isEmpty())
        return exeDir;

    const QString settingsDir = withSlash(configFolder) + QStringLiteral("Odliczak/");
    createFolder(settingsDir);

    const QByteArray folder = QFile::encodeName(withoutSlashes(settingsDir));
    const FileDescriptor folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const char* name : LegacySettingsFiles) {
        if (folderFd.valid())
            removeLeftovers(folderFd.get(), movingPrefix(name)); // a copy cut short by a crash of an earlier start
        const QString legacy = exeDir + QLatin1String(name);
        if (isFile(QFile::encodeName(legacy)))
            moveFileNoReplace(legacy, settingsDir + QLatin1String(name));
    }
    return settingsDir;
}

SettingsFolderInputs currentSettingsFolderInputs()
{
    SettingsFolderInputs inputs;
    inputs.configHome = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    inputs.home = QFile::decodeName(qgetenv("HOME"));
    inputs.executableDir = folderPart(executablePath());
    if (inputs.executableDir.isEmpty())
        inputs.executableDir = QStringLiteral("./");
    return inputs;
}

QString prepareSettingsFolder() { return prepareSettingsFolder(currentSettingsFolderInputs()); }
