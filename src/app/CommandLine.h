#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for, answered before any window opens.
struct CommandLineAnswer {
    int exitCode;
    QString text; // a line or more, ending in a line break
    bool toErrorOutput; // printed on standard error instead of standard output
};

// Nothing when the program is to start. Otherwise the answer to --help or --version, or the error for
// anything else (the program takes no arguments).
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments);
