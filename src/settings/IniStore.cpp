/*
 * Turns typed settings reads and writes into operations on the INI file's text, leaving parsing
 * and editing to IniText and file access and locking to IniFileIo. A read loads the file afresh
 * and searches it, so no parsed copy is kept between calls. A write goes into a batch as a list of
 * changes, which commit() replays over the content found under the folder's lock, so edits other
 * writers made in the meantime survive. The store's single writes take the same route.
 */
#include "settings/IniStore.h"

#include "settings/IniFileIo.h"
#include "settings/IniText.h"

IniStoreError::IniStoreError(const QString& fileName)
    : Exception(QStringLiteral("Unable to write to %1").arg(fileName)), m_fileName(fileName)
{
}

IniStoreBatch::IniStoreBatch(const QString& fileName) : m_fileName(fileName) { }

void IniStoreBatch::writeString(const QString& section, const QString& ident, const QString& value)
{
    if (!IniText::canWrite(section, ident))
        throw IniStoreError(m_fileName);
    // An entry without values means an erase, so a write never joins one: erasing A and then
    // writing k=1 to A gives two entries, and the section is emptied before k is added.
    if (m_changes.empty() || m_changes.back().values.isEmpty() || m_changes.back().section != section)
        m_changes.push_back({section, {}});
    m_changes.back().values.append({ident, IniText::encodeValue(value)});
}

void IniStoreBatch::writeInteger(const QString& section, const QString& ident, int value)
{
    writeString(section, ident, QString::number(value));
}

void IniStoreBatch::writeBool(const QString& section, const QString& ident, bool value)
{
    writeString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniStoreBatch::eraseSection(const QString& section) { m_changes.push_back({section, {}}); }

void IniStoreBatch::commit()
{
    const bool ok = IniFileIo::modifyFile(m_fileName, [&](const QByteArray& current) -> std::optional<QByteArray> {
        QByteArray text = current;
        for (const Change& change : m_changes) {
            if (!change.values.isEmpty())
                text = IniText::setValues(text, change.section, change.values);
            else if (std::optional<QByteArray> erased = IniText::eraseSection(text, change.section))
                text = std::move(*erased);
        }
        // Rewriting values already present ends here, with the file untouched and commit()
        // succeeding.
        if (text == current)
            return std::nullopt;
        return text;
    });
    // Throwing before the clear keeps the collected changes, so commit() can be called again.
    if (!ok)
        throw IniStoreError(m_fileName);
    m_changes.clear();
}

IniStore::IniStore(const QString& fileName) : m_fileName(fileName) { }

IniStore::~IniStore() = default;

QByteArray IniStore::content() const { return IniFileIo::readFile(m_fileName).value_or(QByteArray()); }

QString IniStore::readString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    return IniText::findString(content(), section, ident).value_or(defaultValue);
}

void IniStore::writeNow(const std::function<void(IniStoreBatch&)>& write)
{
    IniStoreBatch batch(m_fileName);
    write(batch);
    batch.commit();
}

void IniStore::writeString(const QString& section, const QString& ident, const QString& value)
{
    writeNow([&](IniStoreBatch& batch) { batch.writeString(section, ident, value); });
}

int IniStore::readInteger(const QString& section, const QString& ident, int defaultValue) const
{
    // Text that parseInteger rejects counts as missing: "12a" and "2147483648" give defaultValue,
    // while "0x1F" gives 31.
    return IniText::parseInteger(readString(section, ident, QString())).value_or(defaultValue);
}

void IniStore::writeInteger(const QString& section, const QString& ident, int value)
{
    writeNow([&](IniStoreBatch& batch) { batch.writeInteger(section, ident, value); });
}

bool IniStore::readBool(const QString& section, const QString& ident, bool defaultValue) const
{
    // Any nonzero number is true, so "-1" reads as true; the word "true" is no number and gives
    // the default.
    return readInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void IniStore::writeBool(const QString& section, const QString& ident, bool value)
{
    writeNow([&](IniStoreBatch& batch) { batch.writeBool(section, ident, value); });
}

QStringList IniStore::readSection(const QString& section) const { return IniText::sectionKeys(content(), section); }

bool IniStore::sectionExists(const QString& section) const { return IniText::sectionExists(content(), section); }

void IniStore::eraseSection(const QString& section)
{
    writeNow([&](IniStoreBatch& batch) { batch.eraseSection(section); });
}
