/*
 * Turns a program path into the text of a desktop entry and reads such a text back into an Entry.
 * Writing applies two layers in turn: the Exec quoting with its doubled percent signs, then the
 * string escapes. Reading undoes them in the opposite order: parse cuts the text into lines and
 * keys, unescapes the Exec value, and only then splits it into arguments. A check that fails on
 * the way gives up the whole file, so a caller never gets a half-filled Entry.
 */
#include "settings/DesktopEntryText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace DesktopEntryText {
namespace {

const QString MainGroup = QStringLiteral("Desktop Entry");
// The characters that oblige an Exec argument to be quoted.
const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Inside double quotes these are escaped with a backslash.
const QString EscapedInQuotes = QStringLiteral("\"`$\\");
// The field codes a launcher replaces (the deprecated ones included, which it removes).
const QString FieldCodes = QStringLiteral("fFuUdDnNickvm");

QString quoteArgument(const QString& argument)
{
    // An empty argument has no character that calls for quotes, yet without them it would vanish
    // when the value is split.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || Reserved.contains(c);
    if (!needsQuotes)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (EscapedInQuotes.contains(c))
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// The escapes of a string value: its backslashes and line breaks (a value is one line).
QString escapeString(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::optional<QString> unescapeString(const QString& value)
{
    QString text;
    // Each escape takes both its characters at once, so a doubled backslash followed by n gives a
    // backslash and the letter n, not a line break.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            text += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i].unicode()) {
        case 's':
            text += u' ';
            break;
        case 'n':
            text += u'\n';
            break;
        case 't':
            text += u'\t';
            break;
        case 'r':
            text += u'\r';
            break;
        case '\\':
            text += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

// Splits an Exec value (string escapes already undone) into its arguments.
bool splitExec(const QString& exec, Entry& entry)
{
    QString argument;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Percent signs are looked at before the quotes, so %% and field codes count inside quotes
        // as well as outside.
        if (c == u'%') {
            if (++i == exec.size())
                return false;
            if (exec[i] == u'%') {
                argument += u'%';
            } else if (FieldCodes.contains(exec[i])) {
                entry.fieldCodes = true;
                // The code stays in the argument as two characters, just as %%f would leave it;
                // only the flag tells the two apart.
                argument += u'%' + exec[i];
            } else {
                return false;
            }
            inArgument = true;
        } else if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\') {
                if (++i == exec.size() || !EscapedInQuotes.contains(exec[i]))
                    return false;
                argument += exec[i];
            } else {
                argument += c;
            }
        } else if (c == u' ') {
            // A run of blanks ends one argument only, while "" counts as an empty argument because
            // its opening quote sets inArgument.
            if (inArgument)
                entry.command.append(argument);
            argument.clear();
            inArgument = false;
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
        } else if (Reserved.contains(c)) {
            return false;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (quoted)
        return false;
    if (inArgument)
        entry.command.append(argument);
    return true;
}

} // namespace

QString execValue(const QString& program)
{
    // The order matters. For /a$b the quoting gives "/a\$b", and the string escape then doubles
    // the backslash: "/a\\$b". A percent sign needs no quotes, so /a%b becomes /a%%b.
    return escapeString(quoteArgument(program).replace(u'%', QStringLiteral("%%")));
}

QByteArray applicationFile(const QString& name, const QString& program, const QString& icon)
{
    // The three texts are escaped, so a line break in one of them cannot begin a new key.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + escapeString(name)
                         + QStringLiteral("\nExec=") + execValue(program) + QStringLiteral("\nIcon=")
                         + escapeString(icon) + QStringLiteral("\nTerminal=false\n");
    return text.toUtf8();
}

std::optional<Entry> parse(const QByteArray& content)
{
    // Stateless makes a character cut off at the end an error instead of a state kept for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(content);
    if (decoder.hasError() || content.contains('\0'))
        return std::nullopt;

    static const QRegularExpression keyName(QStringLiteral("^[A-Za-z0-9-]+(\\[[^\\[\\]=]+\\])?$"));
    QSet<QString> groups;
    QString group;
    QHash<QString, QString> keys; // of the group "Desktop Entry", values still escaped
    for (const QString& line : text.split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return std::nullopt;
            group = line.mid(1, line.size() - 2);
            if (group.contains(u'[') || group.contains(u']') || groups.contains(group)
                || (groups.isEmpty() && group != MainGroup))
                return std::nullopt;
            groups.insert(group);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || group.isEmpty())
            return std::nullopt;
        const QString key = line.left(equals).trimmed();
        if (!keyName.match(key).hasMatch())
            return std::nullopt;
        // Keys of other groups must be well formed but are dropped here, so a repeated one among
        // them passes.
        if (group != MainGroup)
            continue;
        if (keys.contains(key))
            return std::nullopt;
        // Blanks around "=" are not part of the key or the value.
        const QString value = line.mid(equals + 1);
        qsizetype start = 0;
        while (start < value.size() && value[start] == u' ')
            ++start;
        keys.insert(key, value.mid(start));
    }
    if (groups.isEmpty())
        return std::nullopt;

    Entry entry;
    // A missing key reads as an empty text, so a file without Hidden is visible and one without
    // Exec gives an empty command.
    const std::optional<QString> hidden = unescapeString(keys.value(QStringLiteral("Hidden")));
    const std::optional<QString> exec = unescapeString(keys.value(QStringLiteral("Exec")));
    if (!hidden || !exec || !splitExec(*exec, entry))
        return std::nullopt;
    // Exactly this spelling hides the entry; True or 1 does not.
    entry.hidden = *hidden == QLatin1String("true");
    return entry;
}

} // namespace DesktopEntryText
