#include "settings/IniText.h"

#include "settings/IniEncoding.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace IniText {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

QStringView trimmedBlanks(QStringView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && v[b].unicode() < 0x80 && isBlank(char(v[b].unicode())))
        ++b;
    while (e > b && v[e - 1].unicode() < 0x80 && isBlank(char(v[e - 1].unicode())))
        --e;
    return v.sliced(b, e - b);
}

QByteArrayView trimmed(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// One line of the text.
struct Line {
    enum Kind { Other, Header, Key };
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0; // end of its content (its line end excluded)
    qsizetype next = 0; // first byte of the next line (end when the text ends without a line end)
    Kind kind = Other;
    QByteArrayView name; // section name (Header) or key name (Key), trimmed
    QByteArrayView value; // value (Key), trimmed

    bool hasLineEnd() const { return next > end; }
};

// Splits a text into lines. The positions of the next LF and of the next CR are kept between lines, so
// that the whole text is searched once for each (a file with only CR line ends stays linear).
class LineScanner {
public:
    explicit LineScanner(QByteArrayView text) : m_text(text) { }

    bool atEnd() const { return m_pos >= m_text.size(); }

    // The next line's boundaries, unclassified (kind Other).
    Line next()
    {
        const char* data = m_text.data();
        const qsizetype size = m_text.size();
        Line line;
        line.begin = m_pos;
        if (m_nextLf < m_pos)
            m_nextLf = find('\n');
        if (m_nextCr < m_pos)
            m_nextCr = find('\r');
        const qsizetype e = qMin(m_nextLf, m_nextCr);
        line.end = e;
        if (e < size)
            line.next = (data[e] == '\r' && e + 1 < size && data[e + 1] == '\n') ? e + 2 : e + 1;
        else
            line.next = e;
        m_pos = line.next;
        return line;
    }

private:
    qsizetype find(char c) const
    {
        const char* data = m_text.data();
        const void* hit = std::memchr(data + m_pos, c, size_t(m_text.size() - m_pos));
        return hit ? static_cast<const char*>(hit) - data : m_text.size();
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    qsizetype m_nextLf = -1;
    qsizetype m_nextCr = -1;
};

// The line's text without blanks around it (and without a UTF-8 byte order mark at the file's start).
QByteArrayView lineContent(QByteArrayView text, const Line& line)
{
    qsizetype from = line.begin;
    if (from == 0 && text.startsWith("\xEF\xBB\xBF"))
        from = qMin<qsizetype>(3, line.end);
    return trimmed(text.sliced(from, line.end - from));
}

// Makes the line a header when it is one.
void classifyHeader(QByteArrayView content, Line& line)
{
    if (content.isEmpty() || content.front() != '[')
        return;
    const qsizetype close = content.indexOf(']');
    if (close > 0) {
        line.kind = Line::Header;
        line.name = trimmed(content.sliced(1, close - 1));
    }
}

// Makes the line (not a header) a key line when it is one.
void classifyKey(QByteArrayView content, Line& line)
{
    if (content.isEmpty())
        return;
    const char first = content.front();
    if (first == '[' || first == ';' || first == '#')
        return;
    const qsizetype eq = content.indexOf('=');
    if (eq <= 0)
        return;
    const QByteArrayView name = trimmed(content.first(eq));
    if (name.isEmpty())
        return;
    line.kind = Line::Key;
    line.name = name;
    line.value = trimmed(content.sliced(eq + 1));
}

// True when the text's last line is blank, or the text is empty.
bool lastLineBlank(QByteArrayView text)
{
    qsizetype e = text.size();
    if (e > 0 && text[e - 1] == '\n')
        --e;
    if (e > 0 && text[e - 1] == '\r' && e < text.size())
        --e; // CR LF
    else if (e == text.size() && e > 0 && text[e - 1] == '\r')
        --e; // a lone CR
    qsizetype b = e;
    while (b > 0 && text[b - 1] != '\n' && text[b - 1] != '\r')
        --b;
    Line line;
    line.begin = b;
    line.end = e;
    return lineContent(text, line).isEmpty();
}

// A name asked for by the program, ready to be compared with names in the file.
class Wanted {
public:
    explicit Wanted(QStringView name) : m_text(trimmedBlanks(name).toString()), m_utf8(m_text.toUtf8())
    {
        m_ascii = true;
        for (const char c : std::as_const(m_utf8)) {
            if (uchar(c) >= 0x80) {
                m_ascii = false;
                break;
            }
        }
    }

    bool matches(QByteArrayView fileName) const
    {
        bool fileAscii = true;
        if (fileName.size() == m_utf8.size()) {
            bool equal = true;
            for (qsizetype i = 0; i < fileName.size(); ++i) {
                const uchar a = uchar(fileName[i]);
                const uchar b = uchar(m_utf8[i]);
                if (a >= 0x80)
                    fileAscii = false;
                if (a != b && asciiLower(a) != asciiLower(b)) {
                    equal = false;
                    break;
                }
            }
            if (equal)
                return true;
        }
        if (m_ascii) {
            for (const char c : fileName) {
                if (uchar(c) >= 0x80) {
                    fileAscii = false;
                    break;
                }
            }
            if (fileAscii)
                return false;
        }
        return decodeIniBytes(fileName).compare(m_text, Qt::CaseInsensitive) == 0;
    }

    const QByteArray& utf8() const { return m_utf8; }

private:
    static uchar asciiLower(uchar c) { return (c >= 'A' && c <= 'Z') ? uchar(c + 32) : c; }

    QString m_text;
    QByteArray m_utf8;
    bool m_ascii = true;
};

// Walks the lines of a text, knowing whether each lies in a section of the wanted name. Key lines are
// recognised only there (outside, a line is a header or an other line): no caller needs the others.
template <typename Visitor> void forEachLine(QByteArrayView text, const Wanted& section, Visitor&& visit)
{
    bool inWanted = false;
    LineScanner scanner(text);
    while (!scanner.atEnd()) {
        Line line = scanner.next();
        const QByteArrayView content = lineContent(text, line);
        classifyHeader(content, line);
        if (line.kind == Line::Header)
            inWanted = section.matches(line.name);
        else if (inWanted)
            classifyKey(content, line);
        if (!visit(line, line.kind == Line::Key, inWanted))
            return;
    }
}

QString valueText(QByteArrayView raw)
{
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw = trimmed(raw.first(nul));
    QString text = decodeIniBytes(raw);
    if (text.size() > ReadLimit) {
        // Cut after ReadLimit characters (code points), never inside a surrogate pair.
        qsizetype units = 0;
        qsizetype chars = 0;
        while (units < text.size() && chars < ReadLimit) {
            units += (text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate()) ? 2
                                                                                                                    : 1;
            ++chars;
        }
        text.truncate(units);
    }
    return text;
}

} // namespace

std::optional<QString> findString(QByteArrayView text, QStringView section, QStringView key)
{
    const Wanted wantedSection(section);
    const Wanted wantedKey(key);
    if (wantedKey.utf8().isEmpty())
        return std::nullopt;
    std::optional<QString> result;
    forEachLine(text, wantedSection, [&](const Line& line, bool isKey, bool inWanted) {
        if (isKey && inWanted && wantedKey.matches(line.name)) {
            result = valueText(line.value);
            return false;
        }
        return true;
    });
    return result;
}

namespace {

QStringList sectionKeys(QByteArrayView text, QStringView section, qsizetype maxCount)
{
    const Wanted wantedSection(section);
    QStringList names;
    QSet<QString> seen;
    qsizetype used = 1; // the byte that closes the list
    forEachLine(text, wantedSection, [&](const Line& line, bool isKey, bool inWanted) {
        if (!isKey || !inWanted)
            return true;
        const QString name = decodeIniBytes(line.name);
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded))
            return true;
        if (used + line.name.size() + 1 > SectionBufferSize)
            return false;
        used += line.name.size() + 1;
        seen.insert(folded);
        names.append(name);
        return names.size() < maxCount;
    });
    return names;
}

} // namespace

QStringList sectionKeys(QByteArrayView text, QStringView section)
{
    return sectionKeys(text, section, std::numeric_limits<qsizetype>::max());
}

bool sectionExists(QByteArrayView text, QStringView section) { return !sectionKeys(text, section, 1).isEmpty(); }

bool canWrite(QStringView section, QStringView key)
{
    const auto hasBreak = [](QStringView s) {
        return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0)) || !s.isValidUtf16();
    };
    const QStringView k = trimmedBlanks(key);
    if (k.isEmpty() || k.contains(u'=') || k.startsWith(u'[') || k.startsWith(u';') || k.startsWith(u'#')
        || hasBreak(key))
        return false;
    if (section.contains(u']') || hasBreak(section))
        return false;
    return true;
}

QByteArray encodeValue(QStringView value)
{
    qsizetype cut = value.size();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\n' || c == u'\r' || c.unicode() == 0) {
            cut = i;
            break;
        }
    }
    return value.first(cut).toUtf8();
}

QByteArray setValues(QByteArrayView text, QStringView section, const QList<KeyValue>& values)
{
    const Wanted wantedSection(section);
    // Each key once: names that match the same lines are one key, whose last value counts and which, when
    // new, is written where and as its first write writes it.
    struct Key {
        Wanted name;
        QByteArray value;
        std::optional<Line> line; // the key line to replace
    };
    std::vector<Key> keys;
    for (const KeyValue& keyValue : values) {
        const Wanted wanted(keyValue.key);
        const auto same
            = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return wanted.matches(k.name.utf8()); });
        if (same != keys.end())
            same->value = keyValue.value;
        else
            keys.push_back({wanted, keyValue.value, std::nullopt});
    }

    std::optional<Line> insertAfter; // last key line (or header) of the first section of that name
    bool firstSectionDone = false; // the first section of that name has ended
    size_t unmatched = keys.size();
    forEachLine(text, wantedSection, [&](const Line& line, bool isKey, bool inWanted) {
        if (line.kind == Line::Header) {
            if (insertAfter)
                firstSectionDone = true;
            if (inWanted && !insertAfter)
                insertAfter = line;
            return true;
        }
        if (isKey && inWanted) {
            for (Key& key : keys) {
                if (!key.line && key.name.matches(line.name)) {
                    key.line = line;
                    --unmatched;
                    break;
                }
            }
            if (!firstSectionDone)
                insertAfter = line;
        }
        return unmatched > 0;
    });

    QByteArray added; // the lines of the new keys
    std::vector<const Key*> replaced;
    for (const Key& key : keys) {
        if (key.line)
            replaced.push_back(&key);
        else
            added.append(key.name.utf8()).append('=').append(key.value).append("\r\n");
    }
    std::sort(replaced.begin(), replaced.end(),
              [](const Key* a, const Key* b) { return a->line->begin < b->line->begin; });

    QByteArray out;
    out.reserve(text.size() + added.size() + 16 * qsizetype(keys.size()) + wantedSection.utf8().size() + 8);
    qsizetype copied = 0; // the text before this is in out
    auto addNewKeys = [&] {
        const qsizetype at = insertAfter->next;
        out.append(text.sliced(copied, at - copied));
        copied = at;
        if (!insertAfter->hasLineEnd())
            out.append("\r\n");
        out.append(added);
    };
    bool newKeysAdded = added.isEmpty();
    for (const Key* key : replaced) {
        if (!newKeysAdded && insertAfter->next <= key->line->begin) {
            addNewKeys();
            newKeysAdded = true;
        }
        out.append(text.sliced(copied, key->line->begin - copied));
        out.append(key->line->name).append('=').append(key->value);
        copied = key->line->end;
    }
    if (!newKeysAdded && insertAfter) {
        addNewKeys();
        newKeysAdded = true;
    }
    out.append(text.sliced(copied));
    if (newKeysAdded)
        return out;

    // No section of that name: a new one at the end.
    if (!text.isEmpty()) {
        const char lastChar = text.back();
        if (lastChar != '\n' && lastChar != '\r')
            out.append("\r\n");
        if (!lastLineBlank(text))
            out.append("\r\n");
    }
    out.append('[').append(wantedSection.utf8()).append("]\r\n").append(added);
    return out;
}

std::optional<QByteArray> eraseSection(QByteArrayView text, QStringView section)
{
    const Wanted wantedSection(section);
    QByteArray out;
    bool erased = false;
    qsizetype keptFrom = 0; // start of the span not yet copied
    bool erasing = false;
    forEachLine(text, wantedSection, [&](const Line& line, bool, bool inWanted) {
        if (line.kind == Line::Header) {
            if (inWanted && !erasing) {
                if (!erased)
                    out.reserve(text.size());
                out.append(text.sliced(keptFrom, line.begin - keptFrom));
                erasing = true;
                erased = true;
            } else if (!inWanted && erasing) {
                keptFrom = line.begin;
                erasing = false;
            }
        }
        return true;
    });
    if (!erased)
        return std::nullopt;
    if (!erasing)
        out.append(text.sliced(keptFrom));
    return out;
}

std::optional<qint32> parseInteger(QStringView text)
{
    QString s = text.toString();
    if (s.size() >= 3 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
        s.replace(0, 2, QStringLiteral("$"));

    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return std::nullopt;

    if (hex) {
        quint32 pattern = 0;
        int significant = 0;
        for (; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return std::nullopt;
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            pattern = (pattern << 4) | quint32(digit);
        }
        const quint32 result = negative ? 0u - pattern : pattern;
        return qint32(result);
    }

    quint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + quint64(c - u'0');
        if (magnitude > 2147483648ull)
            return std::nullopt;
    }
    if (negative)
        return qint32(-qint64(magnitude));
    if (magnitude > 2147483647ull)
        return std::nullopt;
    return qint32(magnitude);
}

} // namespace IniText
