#include "settings/SettingsFolder.h"

#include "platform/FilePath.h"
#include "settings/FileDescriptor.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

// Copies a file to a new file (never replacing one), keeping its permissions and times.
bool copyToNewFile(const QByteArray& from, const QByteArray& to)
{
    const FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st;
    if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    FileDescriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777));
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
        ::unlink(to.constData());
    return ok;
}

// The cross-file-system move: a copy to a new file, then the removal of the source (which, when it
// cannot be removed, stays beside the copy, as with the platform's move).
bool copyThenRemove(const QByteArray& src, const QByteArray& dst)
{
    if (!copyToNewFile(src, dst))
        return false;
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
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
        return copyThenRemove(src, dst);
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link never replaces either.
    if (::link(src.constData(), dst.constData()) == 0) {
        ::unlink(src.constData());
        return true;
    }
    if (errno == EEXIST || errno == ENOENT)
        return false;
    return copyThenRemove(src, dst);
}

QString prepareSettingsFolder(const SettingsFolderInputs& inputs)
{
    const QString exeDir = withSlash(inputs.executableDir);
    const QString configFolder = configurationFolder(inputs.configHome, inputs.home);
    if (configFolder.isEmpty())
        return exeDir;

    const QString settingsDir = withSlash(configFolder) + QStringLiteral("Odliczak/");
    createFolder(settingsDir);

    for (const char* name : LegacySettingsFiles) {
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
