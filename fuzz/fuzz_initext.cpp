// Fuzz target: the INI format (IniText) on an arbitrary file.
// Input: byte 0 and byte 1 give the lengths (0 to 15) of a section name and a key name taken from the
// bytes that follow (decoded as the store decodes file bytes); the rest is the file.
// Checks, besides the absence of crashes and sanitizer reports:
// - a write makes the key read back its value, changes the file in one place only, and that place holds
//   no line end of the old file (every other line is kept byte for byte);
// - writing the same value again changes nothing;
// - an erased section is gone, and erasing a section that a write added gives the old file back but for
//   the line ends put before it;
// - several writes into the section made in one pass give the bytes of the same writes one by one.
#include "settings/IniEncoding.h"
#include "settings/IniText.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray setValue(QByteArrayView text, const QString& section, const QString& key, const QByteArray& value)
{
    return IniText::setValues(text, section, {{key, value}});
}

// The part of `before` that a one-place edit into `after` replaced holds no line end.
bool editedInOnePlace(QByteArrayView before, QByteArrayView after)
{
    qsizetype prefix = 0;
    const qsizetype shorter = qMin(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QByteArrayView replaced = before.sliced(prefix, before.size() - prefix - suffix);
    return !replaced.contains('\n') && !replaced.contains('\r');
}

void exercise(QByteArrayView text, const QString& section, const QString& key)
{
    (void)IniText::findString(text, section, key);
    (void)IniText::sectionKeys(text, section);
    (void)IniText::sectionExists(text, section);

    const std::optional<QByteArray> erased = IniText::eraseSection(text, section);
    if (erased) {
        check(erased->size() < text.size());
        check(!IniText::sectionExists(*erased, section));
        check(!IniText::findString(*erased, section, key).has_value());
    }

    if (!IniText::canWrite(section, key))
        return;
    const QList<IniText::KeyValue> writes {{key, "1"}, {QStringLiteral("Inny"), "2"}, {key.toUpper(), "3"}, {key, "4"}};
    QByteArray oneByOne = text.toByteArray();
    for (const IniText::KeyValue& write : writes) {
        check(IniText::canWrite(section, write.key));
        oneByOne = setValue(oneByOne, section, write.key, write.value);
    }
    check(IniText::setValues(text, section, writes) == oneByOne);
    for (const QString& value : {QStringLiteral("fuzz-value"), QStringLiteral("zażółć \"gęślą\"")}) {
        const QByteArray encoded = IniText::encodeValue(value);
        const QByteArray written = setValue(text, section, key, encoded);
        check(IniText::findString(written, section, key) == value);
        check(editedInOnePlace(text, written));
        check(setValue(written, section, key, encoded) == written);
        if (!erased) {
            // The section was not there: the write appended it, and erasing it takes it away again.
            const std::optional<QByteArray> again = IniText::eraseSection(written, section);
            check(again.has_value());
            check(again->startsWith(text));
            check(again->size() - text.size() <= 4);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    QString section = QStringLiteral("Powiadomienia");
    QString key = QStringLiteral("Dzwiek");
    QByteArrayView text = input;
    if (input.size() >= 2) {
        const qsizetype sectionLength = uchar(input[0]) % 16;
        const qsizetype keyLength = uchar(input[1]) % 16;
        if (input.size() >= 2 + sectionLength + keyLength) {
            section = decodeIniBytes(input.sliced(2, sectionLength));
            key = decodeIniBytes(input.sliced(2 + sectionLength, keyLength));
            text = input.sliced(2 + sectionLength + keyLength);
        }
    }
    exercise(text, section, key);
    exercise(input, QStringLiteral("S"), QStringLiteral("k"));
    return 0;
}
