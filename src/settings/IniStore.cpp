#include "settings/IniStore.h"

#include "settings/IniFileIo.h"
#include "settings/IniText.h"

IniStoreError::IniStoreError(const QString& fileName)
    : Exception(QStringLiteral("Unable to write to %1").arg(fileName)), m_fileName(fileName)
{
}

IniStore::IniStore(const QString& fileName) : m_fileName(fileName) { }

IniStore::~IniStore() = default;

QByteArray IniStore::content() const { return IniFileIo::ReadFile(m_fileName).value_or(QByteArray()); }

QString IniStore::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    return IniText::FindString(content(), section, ident).value_or(defaultValue);
}

void IniStore::WriteString(const QString& section, const QString& ident, const QString& value)
{
    if (!IniText::CanWrite(section, ident))
        throw IniStoreError(m_fileName);
    const QByteArray bytes = IniText::EncodeValue(value);
    const bool ok = IniFileIo::ModifyFile(m_fileName, [&](const QByteArray& current) -> std::optional<QByteArray> {
        QByteArray updated = IniText::SetValue(current, section, ident, bytes);
        if (updated == current)
            return std::nullopt;
        return updated;
    });
    if (!ok)
        throw IniStoreError(m_fileName);
}

int IniStore::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    return IniText::ParseInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

void IniStore::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool IniStore::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void IniStore::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniStore::ReadSection(const QString& section) const { return IniText::SectionKeys(content(), section); }

bool IniStore::SectionExists(const QString& section) const { return IniText::SectionExists(content(), section); }

void IniStore::EraseSection(const QString& section)
{
    const bool ok = IniFileIo::ModifyFile(
        m_fileName, [&](const QByteArray& current) { return IniText::EraseSection(current, section); });
    if (!ok)
        throw IniStoreError(m_fileName);
}
