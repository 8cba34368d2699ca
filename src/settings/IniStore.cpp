#include "settings/IniStore.h"

#include "settings/IniFileIo.h"
#include "settings/IniText.h"

IniStoreError::IniStoreError(const QString& fileName)
    : Exception(QStringLiteral("Unable to write to %1").arg(fileName)), m_fileName(fileName)
{
}

IniStoreBatch::IniStoreBatch(const QString& fileName) : m_fileName(fileName) { }

void IniStoreBatch::WriteString(const QString& section, const QString& ident, const QString& value)
{
    if (!IniText::CanWrite(section, ident))
        throw IniStoreError(m_fileName);
    if (m_changes.empty() || m_changes.back().values.isEmpty() || m_changes.back().section != section)
        m_changes.push_back({section, {}});
    m_changes.back().values.append({ident, IniText::EncodeValue(value)});
}

void IniStoreBatch::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void IniStoreBatch::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniStoreBatch::EraseSection(const QString& section) { m_changes.push_back({section, {}}); }

void IniStoreBatch::Commit()
{
    const bool ok = IniFileIo::ModifyFile(m_fileName, [&](const QByteArray& current) -> std::optional<QByteArray> {
        QByteArray text = current;
        for (const Change& change : m_changes) {
            if (!change.values.isEmpty())
                text = IniText::SetValues(text, change.section, change.values);
            else if (std::optional<QByteArray> erased = IniText::EraseSection(text, change.section))
                text = std::move(*erased);
        }
        if (text == current)
            return std::nullopt;
        return text;
    });
    if (!ok)
        throw IniStoreError(m_fileName);
    m_changes.clear();
}

IniStore::IniStore(const QString& fileName) : m_fileName(fileName) { }

IniStore::~IniStore() = default;

QByteArray IniStore::content() const { return IniFileIo::ReadFile(m_fileName).value_or(QByteArray()); }

QString IniStore::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    return IniText::FindString(content(), section, ident).value_or(defaultValue);
}

void IniStore::writeNow(const std::function<void(IniStoreBatch&)>& write)
{
    IniStoreBatch batch(m_fileName);
    write(batch);
    batch.Commit();
}

void IniStore::WriteString(const QString& section, const QString& ident, const QString& value)
{
    writeNow([&](IniStoreBatch& batch) { batch.WriteString(section, ident, value); });
}

int IniStore::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    return IniText::ParseInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

void IniStore::WriteInteger(const QString& section, const QString& ident, int value)
{
    writeNow([&](IniStoreBatch& batch) { batch.WriteInteger(section, ident, value); });
}

bool IniStore::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void IniStore::WriteBool(const QString& section, const QString& ident, bool value)
{
    writeNow([&](IniStoreBatch& batch) { batch.WriteBool(section, ident, value); });
}

QStringList IniStore::ReadSection(const QString& section) const { return IniText::SectionKeys(content(), section); }

bool IniStore::SectionExists(const QString& section) const { return IniText::SectionExists(content(), section); }

void IniStore::EraseSection(const QString& section)
{
    writeNow([&](IniStoreBatch& batch) { batch.EraseSection(section); });
}
