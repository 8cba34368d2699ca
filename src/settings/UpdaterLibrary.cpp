#include "settings/UpdaterLibrary.h"

#include <QFile>

#include <dlfcn.h>

namespace {
// The library's one export, with C linkage.
using UpdateQuestion = int (*)(const char* programId, const char* version, const char* productName, int mode);
} // namespace

UpdaterLibrary::UpdaterLibrary(const QString& folder)
{
    if (!folder.startsWith(u'/')) {
        // A name without a full path would be looked for on the library path.
        m_loadError = QStringLiteral("the program's folder \"%1\" is not a full path").arg(folder);
        return;
    }
    const QString path = (folder.endsWith(u'/') ? folder : folder + u'/') + QLatin1String(FileName);
    m_handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = ::dlerror(); // names the file
        m_loadError = reason ? QString::fromLocal8Bit(reason) : path;
    }
}

UpdaterLibrary::~UpdaterLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

bool UpdaterLibrary::asksToEnd(int mode) const
{
    if (!m_handle)
        return false;
    const auto question = reinterpret_cast<UpdateQuestion>(::dlsym(m_handle, "_SprVer"));
    if (!question)
        return false;
    return (question("timer", ODLICZAK_VERSION, "Odliczak", mode) & 0xFF) != 0;
}
