#include "platform/desktop/LaunchOptions.h"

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

} // namespace

const char* LaunchOptions::usage() { return kUsage; }

bool LaunchOptions::launchesProgram(InstanceCommand command)
{
    return command == InstanceCommand::start || command == InstanceCommand::toggle;
}

LaunchOptions LaunchOptions::parse(const QStringList& arguments)
{
    LaunchOptions options;
    auto refuse = [](const QString& error) {
        LaunchOptions refused;
        refused.action = Action::usageError;
        refused.error = error;
        return refused;
    };
    for (const QString& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return LaunchOptions{Action::help, std::nullopt, {}};
        if (argument == "--version")
            return LaunchOptions{Action::version, std::nullopt, {}};
        if (!argument.startsWith("--"))
            continue; // Qt's
        const std::optional<InstanceCommand> command = commandNamed(argument.mid(2).toUtf8());
        if (!command)
            return refuse("mervane: unknown option '" + argument + "'");
        if (options.command && *options.command != *command)
            return refuse("mervane: '--" + QString::fromUtf8(commandWord(*options.command)) + "' and '" + argument +
                          "' cannot be given together");
        options.command = command;
    }
    return options;
}

} // namespace platform
