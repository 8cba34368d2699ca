#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The INI file format as pure functions over a file's bytes: no file is touched here.
// IniStore (IniStore.h) reads the file, calls these, and writes the result back.
//
// Syntax as read:
// - Lines end at LF, CR LF or a lone CR; the last line may have no end. A UTF-8 byte order mark at the
//   start of the file is not part of the first line.
// - A line whose first non-blank character is "[" and that holds a "]" is a section header; the name is
//   what stands between the "[" and the first "]", without blanks around it (text after "]" is ignored).
//   A "[" without "]" makes no header: the line is an other line.
// - Inside a section, a line that holds "=" and does not begin (after blanks) with ";", "#" or "[" is a
//   key line: the key name is the text before the first "=", the value the text after it, both without
//   the blanks (space, tab, vertical tab, form feed) around them. A key line with an empty name is an
//   other line.
// - Every other line (blank lines, comments, lines without "=", text before the first section) is an
//   other line: it is never read and is kept byte for byte by every edit.
// - Section and key names are matched without regard to letter case (ASCII, and Unicode case folding
//   for other letters after decoding); the first key of that name in the first section of that name that
//   holds it is the one read and the one replaced.
//
// Syntax as written: replaced lines keep their line end, new lines end in CR LF; a new key goes after the
// last key line of the first section of its name (right after the header when it has none); a new
// section goes at the end of the file, after one blank line when the file does not already end in one.
namespace IniText {

// `IniStore::readString` gives at most this many characters of a value.
inline constexpr qsizetype ReadLimit = 2047;
// `IniStore::readSection` collects names as the platform does, through a buffer of this many bytes: every name takes
// its length plus one, and one more byte closes the list; a name that does not fit is lost, with all after it.
inline constexpr qsizetype SectionBufferSize = 16384;

// The value of a key as `IniStore::readString` gives it: decoded (UTF-8, else Windows-1250), cut at a NUL byte,
// blanks trimmed, at most ReadLimit characters. No value when the section or the key is missing.
std::optional<QString> findString(QByteArrayView text, QStringView section, QStringView key);

// The key names of a section in file order (of every section of that name, each name once), limited
// by SectionBufferSize.
QStringList sectionKeys(QByteArrayView text, QStringView section);

// True when sectionKeys(text, section) is not empty.
bool sectionExists(QByteArrayView text, QStringView section);

// True when a section name and a key name can be written so that they read back: the key is not empty
// after trimming blanks and holds no "=", the first character of neither is "[" (key) / the section holds
// no "]", and neither holds a line break, a NUL character or a lone surrogate (no UTF-8 for it).
bool canWrite(QStringView section, QStringView key);

// The bytes a value is stored as: its UTF-8 encoding, cut at its first line break or NUL character
// (a value is one line).
QByteArray encodeValue(QStringView value);

// A key and its value, already encoded.
struct KeyValue {
    QString key;
    QByteArray value;
};

// The text with keys of one section set to their values (already encoded), in one pass over the text: the
// same bytes as setting them one after another, each as written above (a key written twice keeps the last
// value; new keys go in the order of their first writes). canWrite(section, key) must hold for each.
QByteArray setValues(QByteArrayView text, QStringView section, const QList<KeyValue>& values);

// The text without any section of that name (header and every line up to the next header), or no value
// when no section of that name is there.
std::optional<QByteArray> eraseSection(QByteArrayView text, QStringView section);

// `IniStore::readInteger`'s conversion: an optional sign, then decimal digits in the
// signed 32-bit range or at most 8 significant hexadecimal digits after "$", "x", "X", "0x" or "0X"
// (a leading "0x"/"0X" of a text of 3 or more characters counts as "$"); no value for anything else.
std::optional<qint32> parseInteger(QStringView text);

} // namespace IniText
