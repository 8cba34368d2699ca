#pragma once

#include "platform/DateTime.h"
#include "settings/TimerSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The longest duration the window's spins can set: 1000 hours, 59 minutes and 59 seconds.
inline constexpr uint32_t LongestDuration = 1000 * 3600 + 59 * 60 + 59;

// Whether a target is a whole second or more ahead of now: a moment to count towards.
bool isAhead(DateTimeValue target, DateTimeValue now);
// Whether a target is at most LongestDuration ahead of now, as the window shows the time left.
bool withinLongestDuration(DateTimeValue target, DateTimeValue now);

// A file's path as an option's value: as it is, or, when its name holds bytes that are not UTF-8 (which a D-Bus
// string cannot carry), as a file URI of its bytes ("file:///tmp/caf%E9.wav"). fileOfValue reads both.
QString fileValue(const QString& path);
QString fileOfValue(const QString& value);

// The power actions, numbered as the settings file stores them.
enum class PowerKind { PowerOff = 1, ForcePowerOff = 2, LogOff = 3, Restart = 4 };

// What a countdown does at zero, as the notification page arms it.
struct EndActions {
    std::optional<PowerKind> power;
    // The alert sound list's index (0 "Bez Dzwieku", which plays nothing; 1 to 5 a sound); none: not named. With a
    // sound file or an alert sound named the page's sound box is ticked.
    std::optional<int> alertSound;
    QString soundFile; // full paths; empty: none
    QString picture;
    QString program;
    bool textMessage = false;
    bool quitAtEnd = false;

    bool operator==(const EndActions&) const = default;
    // The options that arm them, as the command line takes them ("--power-off", "--sound=gwiazdka",
    // "--picture=/home/ala/kot.jpg"), in the order of --help.
    QStringList toArguments() const;
    // The notification page's choices that arm exactly these: the others off, a sound file alone with
    // "Bez Dzwieku".
    NotificationChoices toChoices() const;
};

// A countdown to set and start, as the command line or another copy of the program asks for it.
struct StartRequest {
    uint32_t durationSeconds = 0; // 1 to LongestDuration, when there is no target
    std::optional<DateTimeValue> target; // a moment (local time) to count towards instead of a duration
    // The end actions named, in place of all the window's own; none named: the window's choices stay.
    std::optional<EndActions> endActions;
    bool hidden = false; // the window goes to the tray (or is minimised)

    bool operator==(const StartRequest&) const = default;
    // The options that ask for it, files with their full paths and a target with its date:
    // "--in=5400s --power-off" or "--at=2027-01-05 07:30:00 --text".
    QStringList toArguments() const;
};

// The items of the alert sound list, in its order.
const QStringList& alertSoundNames();
// The list's index of a name as a user types it: letter case, Polish letters and "-" or "_" for a blank do
// not matter ("zatrzymanie-krytyczne", "Domyślny"). None for any other name.
std::optional<int> alertSoundIndex(const QString& typed);
// The name as the command line writes it: lower case, "-" for a blank ("zatrzymanie-krytyczne").
QString alertSoundOption(int index);
