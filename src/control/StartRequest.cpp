/*
 * Writes a countdown request as command line options, and holds the rules for the values in them.
 * StartRequest::toArguments() puts the time first and appends what EndActions::toArguments()
 * gives; files pass through fileValue() and sounds through alertSoundOption(), whose results
 * fileOfValue() and alertSoundIndex() read back. A change to one side of such a pair needs the
 * same change in the other. The two checks on a target complement each other, one for each end of
 * the allowed range.
 */
#include "control/StartRequest.h"

#include "platform/FilePath.h"

#include <cmath>

namespace {

const QString FileUriStart = QStringLiteral("file://");

// "Zatrzymanie krytyczne", "zatrzymanie-krytyczne" and "ZATRZYMANIE_KRYTYCZNE" alike; Polish letters as
// their plain ones.
QString foldedName(const QString& name)
{
    // Decomposition splits a letter such as "ę" into "e" and a mark, and the mark is dropped:
    // "Bez_Dźwięku" becomes "bez dzwieku".
    QString folded;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QLatin1Char('-') || c == QLatin1Char('_'))
            folded += QLatin1Char(' ');
        else if (c == QChar(0x0141) || c == QChar(0x0142)) // Ł and ł, which have no decomposition
            folded += QLatin1Char('l');
        else
            folded += c.toLower();
    }
    return folded.simplified();
}

QString fileOption(const char* name, const QString& path)
{
    // Name and value form one list element, so a path with blanks needs no quoting here.
    return QStringLiteral("--%1=%2").arg(QLatin1String(name), fileValue(path));
}

} // namespace

bool isAhead(DateTimeValue target, DateTimeValue now)
{
    // Moments are fractions of a day, where one second may come out slightly below 1000 ms;
    // rounding makes it count.
    return std::llround((target - now) * DateTimeUtil::MsPerDay) >= 1000;
}

// Sets no lower bound: a target in the past passes too, so isAhead() has to be asked as well.
bool withinLongestDuration(DateTimeValue target, DateTimeValue now)
{
    // From the clock's moments, so that a change to or from summer time in between counts as it passes.
    return DateTimeUtil::toQDateTime(now).secsTo(DateTimeUtil::toQDateTime(target)) <= qint64(LongestDuration);
}

QString fileValue(const QString& path)
{
    if (!hasKeptBytes(path))
        return path;
    return FileUriStart + QString::fromLatin1(encodedName(path).toPercentEncoding("/"));
}

QString fileOfValue(const QString& value)
{
    // Anything else, a plain path with a "%" in it included, is returned untouched.
    if (!value.startsWith(FileUriStart + QLatin1Char('/')))
        return value;
    return decodedName(QByteArray::fromPercentEncoding(encodedName(value.mid(FileUriStart.size()))));
}

const QStringList& alertSoundNames()
{
    // The position is the number that EndActions::alertSound holds, so reordering changes what a
    // stored index means.
    static const QStringList names {QStringLiteral("Bez Dzwieku"), QStringLiteral("Gwiazdka"),
                                    QStringLiteral("Wykrzyknik"),  QStringLiteral("Zatrzymanie krytyczne"),
                                    QStringLiteral("Pytanie"),     QStringLiteral("Domyslny")};
    return names;
}

std::optional<int> alertSoundIndex(const QString& typed)
{
    const QString folded = foldedName(typed);
    for (int i = 0; i < alertSoundNames().size(); ++i) {
        if (foldedName(alertSoundNames()[i]) == folded)
            return i;
    }
    return std::nullopt;
}

QString alertSoundOption(int index)
{
    // An index outside the list gives an empty name instead of failing.
    return foldedName(alertSoundNames().value(index)).replace(QLatin1Char(' '), QLatin1Char('-'));
}

QStringList EndActions::toArguments() const
{
    QStringList arguments;
    if (power) {
        // In the order of PowerKind, which starts at 1: Restart = 4 picks options[3].
        static const char* const options[] = {"--power-off", "--force-power-off", "--log-off", "--restart"};
        arguments << QLatin1String(options[static_cast<int>(*power) - 1]);
    }
    // Tests whether a sound is named, not its index, so index 0 is written too, as
    // "--sound=bez-dzwieku".
    if (alertSound)
        arguments << QStringLiteral("--sound=") + alertSoundOption(*alertSound);
    if (!soundFile.isEmpty())
        arguments << fileOption("sound-file", soundFile);
    if (!picture.isEmpty())
        arguments << fileOption("picture", picture);
    if (textMessage)
        arguments << QStringLiteral("--text");
    if (!program.isEmpty())
        arguments << fileOption("run", program);
    if (quitAtEnd)
        arguments << QStringLiteral("--quit-at-end");
    return arguments;
}

NotificationChoices EndActions::toChoices() const
{
    NotificationChoices choices;
    choices.powerAction = power.has_value();
    choices.powerKind = power ? static_cast<int>(*power) : 0;
    // Index 0 counts as named here as well and ticks the box; a sound file alone leaves alertSound
    // at 0.
    choices.sound = alertSound || !soundFile.isEmpty();
    choices.alertSound = alertSound.value_or(0);
    choices.soundFilePath = soundFile;
    choices.picture = !picture.isEmpty();
    choices.picturePath = picture;
    choices.textMessage = textMessage;
    choices.program = !program.isEmpty();
    choices.programPath = program;
    choices.quitAtEnd = quitAtEnd;
    return choices;
}

QStringList StartRequest::toArguments() const
{
    QStringList arguments;
    // A target wins over durationSeconds, which is then ignored. Its text is cut to whole seconds.
    if (target)
        arguments << QStringLiteral("--at=")
                         + DateTimeUtil::toQDateTime(*target).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else
        arguments << QStringLiteral("--in=%1s").arg(durationSeconds);
    if (endActions)
        arguments << endActions->toArguments();
    if (hidden)
        arguments << QStringLiteral("--hidden");
    return arguments;
}
