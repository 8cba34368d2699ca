#include "settings/CommaText.h"

namespace {
constexpr QChar Quote = u'"';
constexpr QChar Separator = u',';

// The blank and the control characters; NUL is not one of them, it ends the value.
bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

bool needsQuotes(const QString& line)
{
    for (const QChar c : line)
        if (c == Separator || c == Quote || isBlank(c))
            return true;
    return false;
}

QString quoted(const QString& line)
{
    QString doubled = line;
    doubled.replace(Quote, QStringLiteral("\"\""));
    return Quote + doubled + Quote;
}

// Reads the quoted item that starts at `pos` (on its opening quote) and leaves `pos` after its closing
// quote, or at the end when the quote is never closed.
QString quotedItem(QStringView text, qsizetype& pos)
{
    QString item;
    ++pos;
    while (pos < text.size()) {
        if (text[pos] != Quote) {
            item += text[pos++];
            continue;
        }
        if (pos + 1 < text.size() && text[pos + 1] == Quote) {
            item += Quote;
            pos += 2;
            continue;
        }
        ++pos; // the closing quote
        return item;
    }
    // Never closed: the rest of the value, its pairs of quotes made single, without its last character
    // (taken as the place of the closing quote).
    item.chop(1);
    return item;
}
} // namespace

QString commaTextFromLines(const QStringList& lines)
{
    if (lines.size() == 1 && lines.front().isEmpty())
        return QStringLiteral("\"\"");
    QStringList written;
    written.reserve(lines.size());
    for (const QString& line : lines)
        written.append(needsQuotes(line) ? quoted(line) : line);
    return written.join(Separator);
}

QStringList linesFromCommaText(const QString& value)
{
    const qsizetype nul = value.indexOf(QChar(0));
    const QStringView text = QStringView(value).left(nul < 0 ? value.size() : nul);
    QStringList lines;
    qsizetype pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
    };
    skipBlanks();
    while (pos < text.size()) {
        if (text[pos] == Quote) {
            lines.append(quotedItem(text, pos));
        } else {
            const qsizetype start = pos;
            while (pos < text.size() && text[pos].unicode() > 32 && text[pos] != Separator)
                ++pos;
            lines.append(text.sliced(start, pos - start).toString());
        }
        skipBlanks();
        if (pos < text.size() && text[pos] == Separator) {
            if (pos + 1 == text.size())
                lines.append(QString());
            ++pos;
            skipBlanks();
        }
    }
    return lines;
}
