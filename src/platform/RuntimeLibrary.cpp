/*
 * Looks up functions in a library that is loaded by the first lookup, not by the constructor;
 * after a failed load, the next lookup tries again.
 */
#include "platform/RuntimeLibrary.h"

RuntimeLibrary::RuntimeLibrary(const QString& name, int version) : m_library(name, version) { }

QFunctionPointer RuntimeLibrary::address(const char* symbol)
{
    if (!m_library.isLoaded() && !m_library.load())
        throw Exception(QStringLiteral("Cannot load %1").arg(m_library.errorString()));
    const QFunctionPointer found = m_library.resolve(symbol);
    if (!found)
        throw Exception(QStringLiteral("Cannot find %1: %2").arg(QLatin1String(symbol), m_library.errorString()));
    return found;
}
