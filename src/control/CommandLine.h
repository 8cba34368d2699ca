#pragma once

#include "control/StartRequest.h"
#include "platform/DateTime.h"

#include <QString>
#include <QStringList>

#include <variant>

// Exit codes, as common command-line tools have them: 0 done; 1 the thing asked about is not there (no running
// copy) or did not answer; 2 a wrong option, value or file.
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// The most arguments a command line of the program takes: the longest that makes sense, each option once, has
// fewer than twenty. A longer one is refused before it is read.
inline constexpr qsizetype MostArguments = 64;

// What the command line asks for.
struct OpenWindow { // no countdown: the window opens idle, in the tray with --hidden
    bool hidden = false;
};
struct StopRequest { }; // --stop: the running copy stops its countdown
struct StatusRequest { }; // --status: the running copy says what is left
struct LaterRequest { // --later: the running copy puts its countdown's end off by that many seconds
    uint32_t seconds = 0;
};
struct PrintedText { // --help, --version: printed on standard output, then the program ends with 0
    QString text;
};
struct UsageError { // one line naming the option and the value, without the program's name
    QString message;
};
using CommandLine
    = std::variant<OpenWindow, StartRequest, StopRequest, StatusRequest, LaterRequest, PrintedText, UsageError>;

// Reads the program's arguments (its name not among them). A time of day for --at is the next such moment after
// `now` (local time). A file named is checked as the window checks a chosen one (ChosenFileChecks.h) and kept
// with its full path, a relative one taken from the working folder.
CommandLine parseCommandLine(const QStringList& arguments, DateTimeValue now);

// What the program prints and the code it ends with.
struct CommandLineAnswer {
    int exitCode;
    QString text; // a line or more, ending in a line break
    bool toErrorOutput; // printed on standard error instead of standard output
};
CommandLineAnswer answerOf(const PrintedText& printed);
CommandLineAnswer answerOf(const UsageError& error);
