#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The file side of the INI store: reading a whole file, and replacing it atomically.
namespace IniFileIo {

// The bytes of the file, or nothing when it is missing, unreadable or not a regular file.
std::optional<QByteArray> readFile(const QString& path);

// What an edit gives back: the new content, or no value when the file is to stay as it is.
using Edit = std::function<std::optional<QByteArray>(const QByteArray& current)>;

// How long a write waits for the folder's lock. Another writer's work takes milliseconds: a lock held
// this long belongs to a stuck writer.
inline constexpr std::chrono::milliseconds LockTimeout = std::chrono::seconds(5);

// Read-modify-write of a file: under an exclusive lock on its folder (flock on the folder itself, so
// that no lock file is left beside the settings), the current content (empty for a missing file) is
// given to edit; a new content is written to a new temporary file in the same folder (a name of its
// own each time; what killed writers left there is removed), flushed to the disk, given the old file's
// permissions and renamed over the file, so that at every moment the file is either the old or the new
// one. A symbolic link is followed: its target is the file replaced. The lock is waited for in turn,
// at most lockTimeout; a file is never written without it.
// Returns false when the write is refused (missing folder, a folder or other non-regular file in the
// file's place, a read-only file, a full disk, the lock not had in time, ...); the file is then
// unchanged. The folder is never created. When edit gives no value nothing is written, and that is no
// failure, even when the folder is missing (there is then no file to change).
bool modifyFile(const QString& path, const Edit& edit, std::chrono::milliseconds lockTimeout = LockTimeout);

} // namespace IniFileIo
