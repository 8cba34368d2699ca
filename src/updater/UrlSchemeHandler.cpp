#include "updater/UrlSchemeHandler.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Larger than any mimeinfo.cache of a full desktop installation.
constexpr qint64 MaxFileSize = 4 << 20;
// An applications folder without a cache is searched this deep and this far at most.
constexpr int MaxEntriesSearched = 10000;

const QString DesktopEntryGroup = QStringLiteral("Desktop Entry");

// The whole file, when it is a regular file of a sane size; a FIFO or a device is never waited on.
std::optional<QByteArray> readRegularFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> content;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= MaxFileSize) {
        QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        ssize_t got = 0;
        while (done < bytes.size() && (got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done))) > 0)
            done += got;
        if (got >= 0) {
            bytes.truncate(done);
            content = std::move(bytes);
        }
    }
    ::close(fd);
    return content;
}

// The groups and keys of a desktop entry or a mimeapps.list ("[Group]", "key=value", "#" comments).
class KeyFile {
public:
    explicit KeyFile(const QString& path)
    {
        const std::optional<QByteArray> content = readRegularFile(path);
        if (!content)
            return;
        QHash<QString, QString>* group = nullptr;
        for (const QByteArray& rawLine : content->split('\n')) {
            const QString line = QString::fromUtf8(rawLine).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                const QString name = line.mid(1, line.size() - 2);
                // A group given twice keeps the first.
                group = m_groups.contains(name) ? nullptr : &m_groups[name];
                continue;
            }
            const qsizetype equals = line.indexOf(u'=');
            if (group && equals > 0)
                group->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        }
    }

    bool hasGroup(const QString& group) const { return m_groups.contains(group); }
    QString value(const QString& group, const QString& key) const { return m_groups.value(group).value(key); }
    // A list value: "a.desktop;b.desktop;".
    QStringList list(const QString& group, const QString& key) const
    {
        QStringList items = value(group, key).split(u';', Qt::SkipEmptyParts);
        for (QString& item : items)
            item = item.trimmed();
        items.removeAll(QString());
        return items;
    }

private:
    QHash<QString, QHash<QString, QString>> m_groups;
};

QStringList applicationFolders(const XdgEnvironment& environment)
{
    QStringList folders;
    for (const QString& base : QStringList {environment.dataHome} + environment.dataDirs)
        if (!base.isEmpty())
            folders.append(base + QStringLiteral("/applications"));
    return folders;
}

struct MimeAppsList {
    QString path;
    bool desktopSpecific; // "<desktop>-mimeapps.list": its defaults count, its associations do not
};

// Every mimeapps.list in order of precedence.
QList<MimeAppsList> mimeAppsLists(const XdgEnvironment& environment)
{
    QStringList folders {environment.configHome};
    folders += environment.configDirs;
    for (const QString& applications : applicationFolders(environment))
        folders.append(applications);
    QList<MimeAppsList> lists;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        for (const QString& desktop : environment.desktops)
            lists.append({folder + u'/' + desktop + QStringLiteral("-mimeapps.list"), true});
        lists.append({folder + QStringLiteral("/mimeapps.list"), false});
    }
    return lists;
}

// The file of a desktop file id inside one applications folder: "vendor-app.desktop" may be
// "vendor-app.desktop" or "vendor/app.desktop" there.
std::optional<QString> entryFileIn(const QString& folder, const QString& id)
{
    const QString direct = folder + u'/' + id;
    if (QFileInfo(direct).isFile())
        return direct;
    for (qsizetype dash = id.indexOf(u'-'); dash > 0; dash = id.indexOf(u'-', dash + 1)) {
        const QString subfolder = folder + u'/' + id.left(dash);
        if (QFileInfo(subfolder).isDir())
            if (const std::optional<QString> found = entryFileIn(subfolder, id.mid(dash + 1)))
                return found;
    }
    return std::nullopt;
}

bool programPresent(const QString& program, const QStringList& searchPath)
{
    if (program.contains(u'/'))
        return QFileInfo(program).isFile() && QFileInfo(program).isExecutable();
    return std::any_of(searchPath.begin(), searchPath.end(), [&](const QString& folder) {
        const QFileInfo candidate(folder + u'/' + program);
        return candidate.isFile() && candidate.isExecutable();
    });
}

// The installed desktop entry of this id: the first applications folder that has it decides.
std::optional<KeyFile> installedEntry(const XdgEnvironment& environment, const QString& id)
{
    if (!id.endsWith(QStringLiteral(".desktop")) || id.contains(u'/'))
        return std::nullopt;
    for (const QString& folder : applicationFolders(environment)) {
        const std::optional<QString> path = entryFileIn(folder, id);
        if (!path)
            continue;
        KeyFile entry(*path);
        const auto value = [&](const char* key) { return entry.value(DesktopEntryGroup, QLatin1String(key)); };
        const bool valid = entry.hasGroup(DesktopEntryGroup) && value("Type") == QLatin1String("Application")
                           && value("Hidden") != QLatin1String("true")
                           && (!value("Exec").isEmpty() || value("DBusActivatable") == QLatin1String("true"))
                           && (value("TryExec").isEmpty() || programPresent(value("TryExec"), environment.searchPath));
        if (!valid)
            return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

// The ids of the entries in one applications folder that list the type: from its mimeinfo.cache, else from
// the entries themselves.
QStringList entriesListing(const QString& folder, const QString& mimeType)
{
    const QString cache = folder + QStringLiteral("/mimeinfo.cache");
    if (QFileInfo(cache).isFile())
        return KeyFile(cache).list(QStringLiteral("MIME Cache"), mimeType);
    QStringList ids;
    QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    for (int searched = 0; entries.hasNext() && searched < MaxEntriesSearched; ++searched) {
        const QString path = entries.next();
        if (KeyFile(path).list(DesktopEntryGroup, QStringLiteral("MimeType")).contains(mimeType))
            ids.append(QDir(folder).relativeFilePath(path).replace(u'/', u'-'));
    }
    return ids;
}

} // namespace

XdgEnvironment XdgEnvironment::fromProcess()
{
    const auto absolute = [](const QString& path) { return path.startsWith(u'/') ? path : QString(); };
    const auto folders = [](const char* variable, const QStringList& fallback) {
        QStringList list = qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts);
        list.erase(std::remove_if(list.begin(), list.end(), [](const QString& p) { return !p.startsWith(u'/'); }),
                   list.end());
        return list.isEmpty() ? fallback : list;
    };
    const QString home = absolute(qEnvironmentVariable("HOME"));
    const QString configHome = absolute(qEnvironmentVariable("XDG_CONFIG_HOME"));
    const QString dataHome = absolute(qEnvironmentVariable("XDG_DATA_HOME"));
    XdgEnvironment environment;
    environment.configHome = !configHome.isEmpty() ? configHome : home.isEmpty() ? QString() : home + "/.config";
    environment.configDirs = folders("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    environment.dataHome = !dataHome.isEmpty() ? dataHome : home.isEmpty() ? QString() : home + "/.local/share";
    environment.dataDirs = folders("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        environment.desktops.append(desktop.toLower());
    environment.searchPath = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    return environment;
}

std::optional<QString> urlSchemeHandler(const XdgEnvironment& environment, const QString& scheme)
{
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme;
    // The candidates in order of preference: each list's defaults, then its added associations, except what a
    // list before it removed; last the entries that list the type themselves, except whatever was removed.
    QStringList removed;
    QList<std::pair<QString, bool>> candidates; // the id, and whether its entry must list the type
    for (const MimeAppsList& list : mimeAppsLists(environment)) {
        const KeyFile file(list.path);
        QStringList ids = file.list(QStringLiteral("Default Applications"), mimeType);
        if (!list.desktopSpecific)
            ids += file.list(QStringLiteral("Added Associations"), mimeType);
        for (const QString& id : ids)
            if (!removed.contains(id))
                candidates.append({id, false});
        if (!list.desktopSpecific)
            removed += file.list(QStringLiteral("Removed Associations"), mimeType);
    }
    for (const QString& folder : applicationFolders(environment))
        for (const QString& id : entriesListing(folder, mimeType))
            if (!removed.contains(id))
                candidates.append({id, true});

    for (const auto& [id, mustList] : candidates) {
        const std::optional<KeyFile> entry = installedEntry(environment, id);
        // A cache or a folder further down may name an entry that a folder before it replaces.
        if (entry && (!mustList || entry->list(DesktopEntryGroup, QStringLiteral("MimeType")).contains(mimeType)))
            return id;
    }
    return std::nullopt;
}
