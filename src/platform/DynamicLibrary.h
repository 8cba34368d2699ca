#pragma once

#include "platform/Errors.h"

#include <QLibrary>

// A shared library loaded by its soname the first time one of its functions is needed, so that it costs
// nothing at start-up. It stays loaded for the rest of the run.
class DynamicLibrary {
public:
    // `name` without "lib" and ".so", e.g. ("SDL2_mixer-2.0", 0) for libSDL2_mixer-2.0.so.0.
    DynamicLibrary(const QString& name, int version) : m_library(name, version) { }

    // The function `symbol` typed as F (use decltype(&::symbol)); throws Exception when the library or the
    // function cannot be found.
    template <typename F> F function(const char* symbol)
    {
        if (auto found = reinterpret_cast<F>(m_library.resolve(symbol)))
            return found;
        throw Exception(m_library.errorString());
    }

private:
    QLibrary m_library;
};

// Resolves a function of a DynamicLibrary with the type of its declaration.
#define ODLICZAK_RESOLVE(library, symbol) (library).function<decltype(&::symbol)>(#symbol)
