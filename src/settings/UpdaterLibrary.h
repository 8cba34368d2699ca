#pragma once

#include <QString>

// The updater library from the program's maker, "libwersjomat.so", looked for in the executable's folder
// only. It is loaded while this object lives and answers one question: is the program to end now?
class UpdaterLibrary {
public:
    static constexpr const char* FileName = "libwersjomat.so";

    // Loads the library from this folder, which must be absolute ("/" at its end or not): the library is
    // opened by its full path, never looked for elsewhere; a relative folder counts as no library.
    explicit UpdaterLibrary(const QString& folder);
    ~UpdaterLibrary(); // unloads it
    UpdaterLibrary(const UpdaterLibrary&) = delete;
    UpdaterLibrary& operator=(const UpdaterLibrary&) = delete;

    // The mode of the check the program makes once at start-up, before its window shows.
    static constexpr int StartUpCheck = 1;

    bool isLoaded() const { return m_handle != nullptr; }
    // Why it is not loaded: the loader's reason (the missing file, a folder, not a library of this machine).
    const QString& loadError() const { return m_loadError; }

    // Hands the program's identity ("timer", its version, "Odliczak") and the mode to the library's _SprVer
    // and returns true when the low byte of its answer is not 0. False when the library is not loaded or
    // lacks that export.
    bool asksToEnd(int mode) const;

private:
    void* m_handle = nullptr;
    QString m_loadError;
};
