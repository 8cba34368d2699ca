#pragma once

#include "platform/Errors.h"

#include <QLibrary>
#include <QString>

// A library loaded by its soname on first use, so that it costs the program's start nothing. It stays
// loaded for the rest of the run. Compile against its headers; do not link it.
class RuntimeLibrary {
public:
    // `name` and `version` as in the soname lib<name>.so.<version>, e.g. ("jpeg", 62).
    RuntimeLibrary(const QString& name, int version);
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    // The function `symbol` as a pointer of the type `F` (e.g. `decltype(&::jpeg_read_header)`); throws
    // Exception when the library or the function cannot be found.
    template <typename F> F function(const char* symbol) { return reinterpret_cast<F>(address(symbol)); }

private:
    QFunctionPointer address(const char* symbol);

    QLibrary m_library;
};

// A function of a RuntimeLibrary, typed by its declaration in the library's header.
#define ODLICZAK_RESOLVE(library, symbol) (library).function<decltype(&::symbol)>(#symbol)
