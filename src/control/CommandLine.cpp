/*
 * Turns the argument list into one CommandLine variant, without printing or starting anything.
 * readOptions checks the form and pairs options with their values, clashOf refuses combinations,
 * and only then does parseCommandLine interpret values and look at files, so a mistake of form is
 * told before a clash and a clash before a bad value. The readers report failure by returning a
 * UsageError, and the first one ends the parse. Times are judged against the single moment passed
 * in as now. answerOf turns a text or an error into output and exit code.
 */
#include "control/CommandLine.h"

#include "control/ChosenFileChecks.h"
#include "platform/FilePath.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Written out by hand, not built from Options or LongestDuration: a new option or another limit
// has to be entered here too. The text ends in its own line break, since answerOf adds none to a
// PrintedText.
const QString Help = QStringLiteral("Usage: odliczak [OPTION]...\n"
                                    "A countdown timer with a Polish user interface: set a duration or a target date\n"
                                    "and time in its window, start the countdown and choose what happens at zero.\n"
                                    "Given a time below, the countdown starts at once; when the program runs\n"
                                    "already, that copy takes it (and --stop, --later, --status) and this one\n"
                                    "ends.\n"
                                    "Settings are kept in $XDG_CONFIG_HOME/Odliczak/ (else ~/.config/Odliczak/).\n"
                                    "\n"
                                    "The time, one of:\n"
                                    "      --in DURATION      count DURATION down: 45s, 10m, 2h, 1h30m, 1:30:00\n"
                                    "                         (hours:minutes[:seconds]); a bare number is minutes;\n"
                                    "                         at most 1000:59:59\n"
                                    "      --at TIME          count down to TIME: 22:00 or 22:00:30 (today, or\n"
                                    "                         tomorrow when that has passed), or \"2027-01-05 07:30\"\n"
                                    "                         (at most 1000:59:59 ahead)\n"
                                    "At zero, any together (with none of them the window's own choices stay):\n"
                                    "      --power-off        shut the computer down\n"
                                    "      --force-power-off  shut it down even while programs hold it back\n"
                                    "      --log-off          log off\n"
                                    "      --restart          restart the computer (one of these four at most)\n"
                                    "      --sound KIND       play an alert sound: gwiazdka, wykrzyknik,\n"
                                    "                         zatrzymanie-krytyczne, pytanie or domyslny\n"
                                    "      --sound-file FILE  play a WAV or MP3 file\n"
                                    "      --picture FILE     show a picture (JPEG, BMP, ICO, EMF or WMF)\n"
                                    "      --text             show the text message set in the window\n"
                                    "      --run PROGRAM      start a program (a path, or a command on PATH) or\n"
                                    "                         open a file\n"
                                    "      --quit-at-end      close the program\n"
                                    "      --hidden           start in the notification area (minimised without one)\n"
                                    "The running copy:\n"
                                    "      --stop             stop its countdown\n"
                                    "      --later DURATION   put the end of its running countdown off by DURATION\n"
                                    "      --status           print what is left (1:29:58, or idle) and, as options,\n"
                                    "                         what happens at zero\n"
                                    "  -h, --help             show this help and end\n"
                                    "  -v, --version          show the version and end\n"
                                    "\n"
                                    "Examples:\n"
                                    "  odliczak --in 2h --power-off        shut the computer down in two hours\n"
                                    "  odliczak --at 7:30 --sound-file budzik.mp3 --text\n"
                                    "  odliczak --status                   prints e.g. \"1:29:58 --power-off\"\n"
                                    "\n"
                                    "Exit status: 0 done; 1 no copy running (--stop, --later, --status), no\n"
                                    "countdown running (--later), or it did not answer; 2 a wrong option, value\n"
                                    "or file, told in one line.\n");

// The order carries meaning. isEndAction takes everything from Sound to QuitAtEnd as an end
// action, and readEndAction turns the four power options into a PowerKind by their distance from
// PowerOff. An option inserted among these can change what either does.
enum class Option {
    In,
    At,
    PowerOff,
    ForcePowerOff,
    LogOff,
    Restart,
    Sound,
    SoundFile,
    Picture,
    Text,
    Run,
    QuitAtEnd,
    Hidden,
    Stop,
    Later,
    Status,
    Help,
    Version
};

struct OptionSpec {
    Option option;
    const char* name; // without the dashes
    const char* shortName; // "-h", or nullptr
    // Also decides whether a repeat is an error: clashBetween refuses a second --in but lets a
    // second --text pass.
    bool takesValue;
};

// Given keeps a pointer to its row here and clashOf uses the row's position as an array index, so
// each option needs exactly one row.
constexpr OptionSpec Options[] = {
    {Option::In, "in", nullptr, true},
    {Option::At, "at", nullptr, true},
    {Option::PowerOff, "power-off", nullptr, false},
    {Option::ForcePowerOff, "force-power-off", nullptr, false},
    {Option::LogOff, "log-off", nullptr, false},
    {Option::Restart, "restart", nullptr, false},
    {Option::Sound, "sound", nullptr, true},
    {Option::SoundFile, "sound-file", nullptr, true},
    {Option::Picture, "picture", nullptr, true},
    {Option::Text, "text", nullptr, false},
    {Option::Run, "run", nullptr, true},
    {Option::QuitAtEnd, "quit-at-end", nullptr, false},
    {Option::Hidden, "hidden", nullptr, false},
    {Option::Stop, "stop", nullptr, false},
    {Option::Later, "later", nullptr, true},
    {Option::Status, "status", nullptr, false},
    {Option::Help, "help", "-h", false},
    {Option::Version, "version", "-v", false},
};

// One option as given, with its value.
struct Given {
    // Points into Options, so nothing has to free it. It is not null: readOptions turns an unknown
    // option away before it makes a Given.
    const OptionSpec* spec;
    QString value;
    // The long form, whichever was typed: -h gives --help.
    QString name() const { return QStringLiteral("--") + QLatin1String(spec->name); }
};

bool isPower(Option o)
{
    return o == Option::PowerOff || o == Option::ForcePowerOff || o == Option::LogOff || o == Option::Restart;
}
// Relies on the order of Option: the power options lie before this range and are asked for
// separately, and Hidden comes right after it.
bool isEndAction(Option o) { return isPower(o) || (o >= Option::Sound && o <= Option::QuitAtEnd); }

// Compares the whole text, so --pic is not taken for --picture. Returns nullptr for an unknown
// name.
const OptionSpec* findOption(const QString& argument)
{
    for (const OptionSpec& spec : Options) {
        if (argument == QStringLiteral("--") + QLatin1String(spec.name)
            || (spec.shortName && argument == QLatin1String(spec.shortName)))
            return &spec;
    }
    return nullptr;
}

// A value as an error line quotes it: what would break the line or not show (control characters, line and
// paragraph separators, bytes of a name that are not UTF-8) written as escapes, so that the error stays one line.
QString shown(const QString& value)
{
    // Pads with zeros to a fixed number of hexadecimal digits, so the character 0x07 becomes \x07
    // and not \x7.
    const auto escaped = [](const char* form, uint code, int digits) {
        return QLatin1String(form) + QStringLiteral("%1").arg(code, digits, 16, QLatin1Char('0'));
    };
    QString text;
    for (qsizetype at = 0; at < value.size(); ++at) {
        const QChar c = value[at];
        // A character beyond 16 bits is stored as two halves, and each half looks at its
        // neighbour: both halves of an emoji pass unchanged, while a half on its own is escaped
        // below.
        const bool paired = (c.isHighSurrogate() && at + 1 < value.size() && value[at + 1].isLowSurrogate())
                            || (c.isLowSurrogate() && at > 0 && value[at - 1].isHighSurrogate());
        if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\t')
            text += QStringLiteral("\\t");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            text += escaped("\\x", c.unicode(), 2);
        else if (c.isSurrogate() && !paired && c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            text += escaped("\\x", c.unicode() - 0xDC00, 2); // a byte of a name that is not UTF-8
        else if ((c.isSurrogate() && !paired) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            text += escaped("\\u", c.unicode(), 4);
        else
            text += c;
    }
    return text;
}

// The options in their order, or the first error of form: an unknown option or argument, a value missing or
// given to an option that takes none.
std::variant<QList<Given>, UsageError> readOptions(const QStringList& arguments)
{
    const QString seeHelp = QStringLiteral("; see 'odliczak --help'");
    // Values count as well as options, so --in 10m is two arguments; exactly 64 still pass.
    if (arguments.size() > MostArguments)
        return UsageError {QStringLiteral("%1 arguments, more than a countdown takes (at most %2)")
                               .arg(arguments.size())
                               .arg(MostArguments)};
    QList<Given> given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // Nothing after it is an option, and the program takes no other arguments.
            if (i + 1 < arguments.size())
                return UsageError {QStringLiteral("unexpected argument '%1'").arg(shown(arguments[i + 1])) + seeHelp};
            break;
        }
        // A lone dash names no option. Something like -5 gets past this test and is refused below
        // as an unrecognized option.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            return UsageError {QStringLiteral("unexpected argument '%1'").arg(shown(argument)) + seeHelp};
        // Only the first equals sign splits a double-dash argument, so --sound-file=a=b.mp3 gives
        // the value a=b.mp3. A short option is not split: -h=x is looked up whole and not found.
        const qsizetype equals = argument.startsWith(QLatin1String("--")) ? argument.indexOf(QLatin1Char('=')) : -1;
        const QString written = equals < 0 ? argument : argument.left(equals);
        const OptionSpec* spec = findOption(written);
        if (!spec)
            return UsageError {QStringLiteral("unrecognized option '%1'").arg(shown(written)) + seeHelp};
        Given option {spec, QString()};
        // An empty value differs from a missing one: --in= carries the empty text, which
        // readDuration refuses later, while a bare --in goes on to the next argument.
        if (equals >= 0) {
            if (!spec->takesValue)
                return UsageError {QStringLiteral("option '%1' doesn't allow an argument").arg(option.name())
                                   + seeHelp};
            option.value = argument.mid(equals + 1);
        } else if (spec->takesValue) {
            if (i + 1 == arguments.size())
                return UsageError {QStringLiteral("option '%1' requires an argument").arg(option.name()) + seeHelp};
            // The next argument is taken whatever it looks like, and stepping i keeps it from
            // being read as an option as well. In --in --text the value is --text, which later
            // fails as a duration.
            option.value = arguments[++i];
        }
        given << option;
    }
    return given;
}

// A whole number of digits, leading zeros and all, as large as it is written up to a bound that every use exceeds.
uint64_t number(const QString& digits)
{
    // Two to the power of 40. Even multiplied by 3600 it stays far below the limit of 64 bits, so
    // the sums in parseDuration cannot overflow.
    constexpr uint64_t Bound = uint64_t(1) << 40;
    QStringView significant(digits);
    // Leading zeros would otherwise count towards the length tested below: 0000000000090 has 13
    // digits but is 90. The last digit is kept, so 000 becomes 0.
    while (significant.size() > 1 && significant.front() == u'0')
        significant = significant.mid(1);
    // Twelve digits make at most 999999999999, which is less than Bound and converts without
    // overflow; anything longer is given as Bound.
    if (significant.size() > 12)
        return Bound;
    // An empty text, from a group of the pattern that matched nothing, converts to 0.
    return std::min<uint64_t>(significant.toULongLong(), Bound);
}

// 45s, 10m, 2h, 1h30m (the units in this order, each once), 1:30 or 1:30:00 (hours and minutes, then seconds),
// 90 (minutes). None when malformed; otherwise the seconds, beyond 32 bits only as far as the bound of number().
std::optional<uint64_t> parseDuration(const QString& text)
{
    static const QRegularExpression bare(QStringLiteral("^(\\d+)$"));
    // All three parts are optional, so the look-ahead for a digit is what keeps an empty text from
    // matching.
    static const QRegularExpression units(QStringLiteral("^(?=\\d)(?:(\\d+)h)?(?:(\\d+)m)?(?:(\\d+)s)?$"));
    static const QRegularExpression clock(QStringLiteral("^(\\d+):([0-5]\\d)(?::([0-5]\\d))?$"));
    if (const auto match = bare.match(text); match.hasMatch())
        return number(match.captured(1)) * 60;
    // Both forms capture hours, minutes and seconds as groups 1, 2 and 3, so one sum serves them:
    // 1h30m and 1:30 each give 3600 + 1800 = 5400, the same as a bare 90 above.
    for (const QRegularExpression* form : {&units, &clock}) {
        if (const auto match = form->match(text); match.hasMatch())
            return number(match.captured(1)) * 3600 + number(match.captured(2)) * 60 + number(match.captured(3));
    }
    return std::nullopt;
}

// The time of day of "22:00" or "22:00:30"; none when malformed.
std::optional<QTime> timeOfDay(const QString& hours, const QString& minutes, const QString& seconds)
{
    // The patterns check little more than the number of digits; it is QTime that refuses 24:00 or
    // 22:75. Seconds left out arrive as an empty text, which toInt reads as 0.
    const QTime time(hours.toInt(), minutes.toInt(), seconds.toInt());
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// 22:00 or 22:00:30 today, or tomorrow when that moment is not a whole second ahead; "2027-01-05 07:30[:00]"
// (also with "T" between). None when malformed; a date-time as it is, whether ahead or not.
std::optional<DateTimeValue> parseMoment(const QString& text, DateTimeValue now)
{
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d\\d)(?::(\\d\\d))?$"));
    static const QRegularExpression dated(
        QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d)[ T](\\d{1,2}):(\\d\\d)(?::(\\d\\d))?$"));
    if (const auto match = clock.match(text); match.hasMatch()) {
        const auto time = timeOfDay(match.captured(1), match.captured(2), match.captured(3));
        if (!time)
            return std::nullopt;
        // A DateTimeValue counts in days, so adding 1 gives the same time tomorrow. At 23:10, the
        // text 22:00 is behind and becomes tomorrow's, while 23:30 stays today's.
        const DateTimeValue today = DateTimeUtil::datePart(now) + DateTimeUtil::fromTime(*time);
        return isAhead(today, now) ? today : today + 1;
    }
    if (const auto match = dated.match(text); match.hasMatch()) {
        // A date can have the right shape and still not exist, such as 2027-02-30; isValid tells.
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        const auto time = timeOfDay(match.captured(4), match.captured(5), match.captured(6));
        if (!date.isValid() || !time)
            return std::nullopt;
        return DateTimeUtil::fromDate(date) + DateTimeUtil::fromTime(*time);
    }
    return std::nullopt;
}

QString problemWith(const Given& option, const QString& problem)
{
    // One arg() call fills in all three parts. Chained calls would search the text already
    // inserted, and a file name containing %3 would then be altered.
    return QStringLiteral("%1 '%2': %3").arg(option.name(), shown(option.value), problem);
}

// The seconds of a duration option (--in, --later), or what is wrong with it.
std::variant<uint32_t, UsageError> readDuration(const Given& option)
{
    const auto seconds = parseDuration(option.value);
    if (!seconds)
        return UsageError {
            problemWith(option, QStringLiteral("not a duration (45s, 10m, 2h, 1h30m, 1:30:00 or minutes)"))};
    if (*seconds == 0)
        return UsageError {problemWith(option, QStringLiteral("the duration is zero"))};
    // Compared while still 64 bits wide. 1193047h is 4294969200 seconds, which cut to 32 bits
    // first would become 1904 and pass as about half an hour.
    if (*seconds > LongestDuration)
        return UsageError {problemWith(option, QStringLiteral("longer than 1000:59:59"))};
    return uint32_t(*seconds);
}

// Sets the time of the request, or says what is wrong with it.
std::optional<UsageError> readTime(const Given& option, DateTimeValue now, StartRequest& request)
{
    // Called for --in and --at alone, so whatever is not In is treated as At below.
    if (option.spec->option == Option::In) {
        auto seconds = readDuration(option);
        if (auto* error = std::get_if<UsageError>(&seconds))
            return *error;
        request.durationSeconds = std::get<uint32_t>(seconds);
        return std::nullopt;
    }
    const auto moment = parseMoment(option.value, now);
    if (!moment)
        return UsageError {problemWith(option, QStringLiteral("not a time (22:00, 22:00:30 or \"2027-01-05 07:30\")"))};
    // parseMoment has already moved a bare time of day to tomorrow where needed, so this is about
    // a full date that lies behind.
    if (!isAhead(*moment, now))
        return UsageError {problemWith(option, QStringLiteral("that moment has passed"))};
    if (!withinLongestDuration(*moment, now))
        return UsageError {problemWith(option, QStringLiteral("more than 1000:59:59 ahead"))};
    // durationSeconds stays untouched. As clashOf has refused a second time option, a request gets
    // either a duration or a target.
    request.target = *moment;
    return std::nullopt;
}

// A file option's full path, checked as the window checks the file.
std::optional<UsageError> readFile(const Given& option, const QString& path,
                                   const std::function<QString(const QString&)>& problemOf, QString& into)
{
    // The path checked is the resolved one, but the message quotes the value as typed. The
    // request's field is written only once the check has passed.
    const QString problem = problemOf(path);
    if (!problem.isEmpty())
        return UsageError {problemWith(option, problem)};
    into = path;
    return std::nullopt;
}

// Adds one end action to the request's, or says what is wrong with it.
std::optional<UsageError> readEndAction(const Given& option, EndActions& actions)
{
    // Worked out only when called, for a sound file or a picture; --run goes through programPath
    // instead, which also searches PATH.
    const auto fullPath = [&] { return absolutePath(fileOfValue(option.value)); };
    switch (option.spec->option) {
    case Option::PowerOff:
    case Option::ForcePowerOff:
    case Option::LogOff:
    case Option::Restart:
        // Needs PowerKind to list the same four in the same order. For --log-off the distance from
        // Option::PowerOff is 2, which gives the value two after PowerKind::PowerOff.
        actions.power = PowerKind(int(option.spec->option) - int(Option::PowerOff) + int(PowerKind::PowerOff));
        return std::nullopt;
    case Option::Sound:
        actions.alertSound = alertSoundIndex(option.value);
        if (!actions.alertSound) {
            QStringList names;
            // Starts at 1 because the name at index 0 is put last, after the "or" of the message.
            for (int i = 1; i < alertSoundNames().size(); ++i)
                names << alertSoundOption(i);
            return UsageError {problemWith(option, QStringLiteral("not an alert sound (%1 or %2)")
                                                       .arg(names.join(QStringLiteral(", ")), alertSoundOption(0)))};
        }
        return std::nullopt;
    case Option::SoundFile:
        return readFile(option, fullPath(), chosenSoundFileProblem, actions.soundFile);
    case Option::Picture:
        return readFile(option, fullPath(), chosenPictureProblem, actions.picture);
    case Option::Run:
        return readFile(option, programPath(fileOfValue(option.value)), chosenProgramProblem, actions.program);
    case Option::Text:
        actions.textMessage = true;
        return std::nullopt;
    case Option::QuitAtEnd:
        actions.quitAtEnd = true;
        return std::nullopt;
    // parseCommandLine passes on only what isEndAction accepts, so its calls do not come here.
    default:
        return std::nullopt;
    }
}

// What cannot go together of two options, the earlier given first: a repeated option with a value, two times,
// two power actions, --stop, --status or --later with another.
std::optional<UsageError> clashBetween(const Given& earlier, const Given& later)
{
    const Option a = earlier.spec->option;
    const Option b = later.spec->option;
    // Repeating a plain switch changes nothing, so --text --text and --stop --stop are let
    // through, while a second value would contradict the first. Past this test the two options are
    // of different kinds.
    if (a == b)
        return later.spec->takesValue ? std::optional(UsageError {QStringLiteral("%1 given twice").arg(later.name())})
                                      : std::nullopt;
    const auto isTime = [](Option o) { return o == Option::In || o == Option::At; };
    const auto isAlone = [](Option o) { return o == Option::Stop || o == Option::Status || o == Option::Later; };
    if (isTime(a) && isTime(b))
        return UsageError {QStringLiteral("%1 and %2: one time at most").arg(earlier.name(), later.name())};
    if (isPower(a) && isPower(b))
        return UsageError {QStringLiteral("%1 and %2: one power action at most").arg(earlier.name(), later.name())};
    // Even --hidden counts as another option here, so --stop --hidden is refused.
    if (isAlone(a) || isAlone(b))
        return UsageError {QStringLiteral("%1 and %2 do not go together").arg(earlier.name(), later.name())};
    return std::nullopt;
}

// The first option that clashes with one before it, with the first of those. Whether two clash depends on their
// kinds alone, so each option is set against the first of every kind before it: a long line costs no more than
// its length.
std::optional<UsageError> clashOf(const QList<Given>& given)
{
    constexpr std::size_t OptionCount = std::size(Options);
    // For each row of Options, the position in the given list where that kind first came up, or -1
    // while it has not.
    std::array<qsizetype, OptionCount> firstOfKind;
    firstOfKind.fill(-1);
    for (qsizetype i = 0; i < given.size(); ++i) {
        std::optional<UsageError> clash;
        qsizetype clashingWith = i;
        // The array follows the order of the table, not of the command line, so the search goes on
        // after a hit and accepts only earlier positions. With --text --in 5m --later 5m, the last
        // option first clashes with --in at position 1, then with --text at position 0, and --text
        // is the one named.
        for (const qsizetype first : firstOfKind) {
            if (first < 0 || first >= clashingWith)
                continue;
            if (auto found = clashBetween(given[first], given[i])) {
                clash = std::move(found);
                clashingWith = first;
            }
        }
        if (clash)
            return clash;
        // spec points into Options, so the difference is its row number. A permitted repeat leaves
        // the first position in place.
        qsizetype& first = firstOfKind[std::size_t(given[i].spec - Options)];
        if (first < 0)
            first = i;
    }
    return std::nullopt;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, DateTimeValue now)
{
    auto read = readOptions(arguments);
    if (auto* error = std::get_if<UsageError>(&read))
        return *error;
    const QList<Given>& given = std::get<QList<Given>>(read);
    const auto has = [&](Option o) {
        return std::any_of(given.begin(), given.end(), [o](const Given& g) { return g.spec->option == o; });
    };
    // Asked before clashes and values are looked at, so --in abc --help prints the help. A mistake
    // of form, such as an unknown option beside --help, has already been returned as an error.
    if (has(Option::Help))
        return PrintedText {Help};
    if (has(Option::Version))
        return PrintedText {QStringLiteral("odliczak " ODLICZAK_VERSION "\n")};
    // Past this point --stop, --status and --later stand without any other kind of option, so
    // their branches need not look at the rest.
    if (auto clash = clashOf(given))
        return *clash;
    if (has(Option::Stop))
        return StopRequest {};
    if (has(Option::Status))
        return StatusRequest {};
    if (has(Option::Later)) {
        // The first option is the only one: clashOf has refused --later beside another kind and
        // --later given twice.
        auto seconds = readDuration(given.first());
        if (auto* error = std::get_if<UsageError>(&seconds))
            return *error;
        return LaterRequest {std::get<uint32_t>(seconds)};
    }

    StartRequest request;
    request.hidden = has(Option::Hidden);
    const Given* time = nullptr;
    // Values are read in the order given, so the first bad one is the one reported.
    for (const Given& option : given) {
        if (option.spec->option == Option::In || option.spec->option == Option::At) {
            time = &option;
            if (auto error = readTime(option, now, request))
                return *error;
        } else if (isEndAction(option.spec->option)) {
            // Created with the first end action. Left empty, it tells the receiver that none was
            // named, and the window's own choices stay.
            if (!request.endActions)
                request.endActions.emplace();
            if (auto error = readEndAction(option, *request.endActions))
                return *error;
        }
    }
    // Comes after the loop, so a wrong file is reported before the missing time. --text alone is
    // an error, while --hidden alone opens the window hidden.
    if (!time) {
        const auto action
            = std::find_if(given.begin(), given.end(), [](const Given& g) { return isEndAction(g.spec->option); });
        if (action != given.end())
            return UsageError {QStringLiteral("%1 needs a time: --in or --at").arg(action->name())};
        return OpenWindow {request.hidden};
    }
    return request;
}

CommandLineAnswer answerOf(const PrintedText& printed) { return CommandLineAnswer {0, printed.text, false}; }

CommandLineAnswer answerOf(const UsageError& error)
{
    // Also a running copy's refusal, which may quote a file's name: one line whatever it holds.
    return CommandLineAnswer {ExitUsage, QStringLiteral("odliczak: ") + shown(error.message) + QLatin1Char('\n'), true};
}
