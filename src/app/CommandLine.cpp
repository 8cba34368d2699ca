/*
 * Decides from the first argument whether the command line already calls for an answer: help,
 * version or an error message. Without arguments there is none, and later arguments are not looked
 * at.
 */
#include "app/CommandLine.h"

namespace {
const QString Help
    = QStringLiteral("Usage: odliczak [--help | --version]\n"
                     "A countdown timer with a Polish user interface: set a duration or a target date and time in its\n"
                     "window, start the countdown and choose what happens at zero.\n"
                     "Settings are kept in $XDG_CONFIG_HOME/Odliczak/ (else ~/.config/Odliczak/).\n"
                     "\n"
                     "  -h, --help     show this help and end\n"
                     "  -v, --version  show the version and end\n");
} // namespace

// The list must not include the program's name, since its first entry is taken as the option.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return CommandLineAnswer {0, Help, false};
    if (first == QLatin1String("--version") || first == QLatin1String("-v"))
        return CommandLineAnswer {0, QStringLiteral("odliczak " ODLICZAK_VERSION "\n"), false};
    const QString what
        = first.startsWith(QLatin1Char('-')) ? QStringLiteral("unknown option") : QStringLiteral("unexpected argument");
    // Both texts go in with one arg call, so a "%1" typed by the user is not replaced in turn.
    return CommandLineAnswer {2, QStringLiteral("odliczak: %1 '%2'; see 'odliczak --help'\n").arg(what, first), true};
}
