/*
 * Turns the command line into one LaunchOptions value, without acting on it. parse reads the
 * arguments from left to right: help, version or a mistake ends the reading at once, Qt's options
 * are stepped over, and a command is remembered while the rest is checked. What reaches the end
 * keeps the default action, run, with the command if one was given.
 */
#include "platform/desktop/LaunchOptions.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr char kUsage[] =
    "Usage: mervane [OPTION]\n"
    "Records an application's window or the entire screen with its sound and your voice.\n"
    "Launched while it runs, it brings its window forward; while it records, it stops\n"
    "and saves the recording. The options below drive the running program, from a\n"
    "terminal or a keyboard shortcut of the desktop.\n"
    "\n"
    "      --toggle   start a recording, or stop and save the one in progress\n"
    "      --start    start a recording (launching the program when it does not run)\n"
    "      --stop     stop and save the recording in progress\n"
    "      --pause    pause the recording in progress\n"
    "      --resume   go on with a paused recording\n"
    "      --status   print the state and the elapsed time (\"recording 0:12\", \"idle\");\n"
    "                 ends with 1 when the program does not run\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n";

// Qt's own options, which QApplication takes out of the command line: those
// that take a value, then those that stand alone. Anything else of one dash is
// a mistake, not Qt's.
constexpr std::array<const char*, 15> kQtOptionsWithValue{
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin",  "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",    "-session",       "-display", "-geometry",
    "-name",        "-title",           "-visual",        "-style",   "-stylesheet",
};
constexpr std::array<const char*, 3> kQtFlags{"-reverse", "-widgetcount", "-sync"};

// The length is a template parameter so that both tables, of different sizes, can use it.
template <std::size_t N> bool isOneOf(const QString& argument, const std::array<const char*, N>& names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return argument == QLatin1String(name); });
}

} // namespace

const char* LaunchOptions::usage() { return kUsage; }

bool LaunchOptions::launchesProgram(InstanceCommand command)
{
    return command == InstanceCommand::start || command == InstanceCommand::toggle;
}

LaunchOptions LaunchOptions::parse(const QStringList& arguments)
{
    LaunchOptions options;
    // Starts from a fresh value, so a command read earlier does not survive a mistake: "--start
    // --bogus" gives usageError and no command.
    auto refuse = [](const QString& error) {
        LaunchOptions refused;
        refused.action = Action::usageError;
        refused.error = error;
        return refused;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Returns before later arguments are looked at: "--help --bogus" gives help, while
        // "--bogus --help" is refused.
        if (argument == "--help" || argument == "-h")
            return LaunchOptions{Action::help, std::nullopt, {}};
        if (argument == "--version")
            return LaunchOptions{Action::version, std::nullopt, {}};
        // Qt's names must be tested before the check for two dashes below, which would refuse
        // them. The value is skipped unread, so in "-title --stop" the second word is a title and
        // no command.
        if (isOneOf(argument, kQtOptionsWithValue)) {
            if (i + 1 == arguments.size())
                return refuse("mervane: option '" + argument + "' needs a value");
            ++i; // Qt's, with its value
            continue;
        }
        if (isOneOf(argument, kQtFlags))
            continue;
        // Every path in this branch refuses; only the wording differs.
        if (!argument.startsWith("--")) {
            // A command without its dashes ("mervane status") would otherwise
            // launch the program, which stops a take in progress.
            if (commandNamed(argument.toUtf8()))
                return refuse("mervane: '" + argument + "' is no option; did you mean '--" + argument + "'?");
            return refuse(argument.startsWith('-') ? "mervane: unknown option '" + argument + "'"
                                                   : "mervane: unexpected argument '" + argument + "'");
        }
        const std::optional<InstanceCommand> command = commandNamed(argument.mid(2).toUtf8());
        if (!command)
            return refuse("mervane: unknown option '" + argument + "'");
        // Repeating a command is fine, two different ones are not: "--stop --stop" passes,
        // "--start --stop" is refused with both named.
        if (options.command && *options.command != *command)
            return refuse("mervane: '--" + QString::fromUtf8(commandWord(*options.command)) + "' and '" + argument +
                          "' cannot be given together");
        options.command = command;
    }
    // With no arguments, or only Qt's, command is still empty here.
    return options;
}

} // namespace platform
