#include "settings/AutostartEntry.h"

#include "platform/FileDescriptor.h"
#include "settings/DesktopEntryText.h"
#include "settings/SettingsFolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ValueName = QStringLiteral("Odliczak");

AutostartError invalidData() { return AutostartError(QStringLiteral("Invalid data type for '%1'").arg(ValueName)); }

AutostartError failedToSet() { return AutostartError(QStringLiteral("Failed to set data for '%1'").arg(ValueName)); }

// What stands under the entry's name.
enum class Found { Nothing, Unreadable, Content };

// Reads at most MaxSize bytes of a regular file; a larger file, or anything else standing there, is
// unreadable.
Found readEntry(const QString& fileName, QByteArray& content)
{
    if (fileName.isEmpty())
        return Found::Nothing;
    struct stat st;
    const FileDescriptor fd(openRegularFile(QFile::encodeName(fileName).constData(), st));
    if (!fd.valid())
        return errno == ENOENT || errno == ENOTDIR ? Found::Nothing : Found::Unreadable;
    if (st.st_size > AutostartEntry::MaxSize)
        return Found::Unreadable;
    // One byte more than allowed tells a file that grew since.
    content.resize(AutostartEntry::MaxSize + 1);
    qsizetype used = 0;
    while (used < content.size()) {
        const ssize_t n = ::read(fd.get(), content.data() + used, size_t(content.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Found::Unreadable;
        if (n == 0)
            break;
        used += n;
    }
    content.truncate(used);
    return used > AutostartEntry::MaxSize ? Found::Unreadable : Found::Content;
}

// The entry as the desktop sees it. A file marked hidden counts as none; something that stands there but
// is not an entry is present without an entry.
struct Reading {
    bool present = false;
    std::optional<DesktopEntryText::Entry> entry;
};

Reading readVisibleEntry(const QString& fileName)
{
    QByteArray content;
    switch (readEntry(fileName, content)) {
    case Found::Nothing:
        return {};
    case Found::Unreadable:
        return {true, std::nullopt};
    case Found::Content:
        break;
    }
    std::optional<DesktopEntryText::Entry> entry = DesktopEntryText::parse(content);
    if (entry && entry->hidden)
        return {};
    return {true, std::move(entry)};
}

// Writes the content to a new file of a name of its own in the folder (never through a link or over a
// file already there), flushed to the disk, then renames it to `name`.
bool replaceFile(int dirFd, const QByteArray& name, const QByteArray& content)
{
    QByteArray tempName;
    FileDescriptor tempFd;
    for (int attempt = 0; attempt < 100 && !tempFd.valid(); ++attempt) {
        tempName = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        tempFd.reset(::openat(dirFd, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!tempFd.valid() && errno != EEXIST)
            return false;
    }
    if (!tempFd.valid())
        return false;
    bool ok = writeAll(tempFd.get(), content.constData(), size_t(content.size())) && ::fdatasync(tempFd.get()) == 0;
    ok = ::close(tempFd.release()) == 0 && ok;
    ok = ok && ::renameat(dirFd, tempName.constData(), dirFd, name.constData()) == 0;
    if (!ok) {
        ::unlinkat(dirFd, tempName.constData(), 0);
        return false;
    }
    ::fsync(dirFd); // the rename itself reaches the disk
    return true;
}

} // namespace

AutostartEntry::AutostartEntry(const QString& folder) : m_folder(folder)
{
    if (!folder.isEmpty())
        m_fileName = (folder.endsWith(u'/') ? folder : folder + u'/') + ValueName + QStringLiteral(".desktop");
}

QString AutostartEntry::userFolder()
{
    const QString config
        = configurationFolder(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")), QFile::decodeName(qgetenv("HOME")));
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
}

bool AutostartEntry::exists() const
{
    QByteArray content;
    return readEntry(m_fileName, content) != Found::Nothing;
}

bool AutostartEntry::startsProgram(const QString& program) const
{
    const Reading reading = readVisibleEntry(m_fileName);
    if (reading.present && !reading.entry)
        throw invalidData();
    return reading.entry && !reading.entry->fieldCodes && reading.entry->command == QStringList {program};
}

void AutostartEntry::write(const QString& program)
{
    if (!hasPlace() || !createFolder(m_folder))
        throw failedToSet();
    const FileDescriptor dirFd(::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray content = DesktopEntryText::applicationFile(ValueName, program, QStringLiteral("odliczak"));
    if (!dirFd.valid() || !replaceFile(dirFd.get(), QFile::encodeName(ValueName + QStringLiteral(".desktop")), content))
        throw failedToSet();
}

void AutostartEntry::remove()
{
    if (hasPlace())
        ::unlink(QFile::encodeName(m_fileName).constData());
}
