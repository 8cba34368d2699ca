#pragma once

#include "platform/Errors.h"
#include "settings/IniText.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The error of a write that the file system refuses: "Unable to write to <full path>".
class IniStoreError : public Exception {
public:
    explicit IniStoreError(const QString& fileName);
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// The writes of one save, made together: they are collected, and commit() makes them all in one atomic
// replacement of the file (see IniFileIo.h), which leaves exactly the bytes that the same writes made one by
// one through IniStore would leave. So the file holds either all of them or none, and a save reads and
// writes the file once (and goes over its text once for each run of writes into one section). Nothing is
// written before commit().
class IniStoreBatch {
public:
    explicit IniStoreBatch(const QString& fileName);
    IniStoreBatch(const IniStoreBatch&) = delete;
    IniStoreBatch& operator=(const IniStoreBatch&) = delete;

    // IniStore's writes, collected. A section or key name that could not be read back throws IniStoreError
    // at once (see IniText::canWrite).
    void writeString(const QString& section, const QString& ident, const QString& value);
    void writeInteger(const QString& section, const QString& ident, int value);
    void writeBool(const QString& section, const QString& ident, bool value);
    void eraseSection(const QString& section);

    // Makes the collected writes, in their order, then forgets them. Throws IniStoreError when the write
    // is refused: the file is then as it was.
    void commit();

private:
    // A run of writes into one section, or (no values) the section's erasing.
    struct Change {
        QString section;
        QList<IniText::KeyValue> values;
    };

    QString m_fileName;
    std::vector<Change> m_changes;
};

// The INI settings store. It holds only the file's full path: creating it touches no file,
// every read reads the file, and every write has changed the file when it returns (a temporary file in
// the same folder, flushed and renamed over the old one, under a lock on the folder; see IniFileIo.h).
// The format is IniText.h's. Values are UTF-8 in the file; a value that is not valid UTF-8 (a file
// written on Windows) reads as Windows-1250. The writes of one save go through an IniStoreBatch.
class IniStore {
public:
    explicit IniStore(const QString& fileName);
    ~IniStore(); // release: every write is already in the file
    IniStore(const IniStore&) = delete;
    IniStore& operator=(const IniStore&) = delete;

    const QString& fileName() const { return m_fileName; }

    // The key's value (blanks around it trimmed, quotes kept, at most 2047 characters), or the default
    // when the file, the section or the key is missing. A key with an empty value gives "".
    QString readString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // Sets the key (creating file, section and key as needed); a value is one line: it is stored up to
    // its first line break. Throws IniStoreError when the write is refused, and also for a section or
    // key name that could not be read back (see IniText::canWrite).
    void writeString(const QString& section, const QString& ident, const QString& value);

    int readInteger(const QString& section, const QString& ident, int defaultValue) const;
    void writeInteger(const QString& section, const QString& ident, int value);

    bool readBool(const QString& section, const QString& ident, bool defaultValue) const;
    void writeBool(const QString& section, const QString& ident, bool value);

    // The key names of the section in file order (empty for a missing section).
    QStringList readSection(const QString& section) const;
    // True when the section has at least one key (a bare header counts as absent).
    bool sectionExists(const QString& section) const;
    // Removes the section's header and lines; a missing section is no error and changes nothing.
    void eraseSection(const QString& section);

private:
    QByteArray content() const;
    // Makes one write at once: a batch of one.
    void writeNow(const std::function<void(IniStoreBatch&)>& write);

    QString m_fileName;
};
