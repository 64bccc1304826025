#pragma once

#include "platform/desktop/InstanceCommand.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// What the command line asks of this launch. Options of two dashes are the
// program's own, and so is -h; Qt's own single-dash options (-platform,
// -display, ... and their values) are left to Qt. Any other argument is a
// mistake, refused before anything runs.
struct LaunchOptions {
    enum class Action {
        run,        // launch, or hand `command` (or a reopen) to the running program
        help,       // print the usage and end
        version,    // print the version and end
        usageError, // print `error` and the usage, and end with kUsageExitCode
    };
    static constexpr int kUsageExitCode = 2;

    Action action = Action::run;
    std::optional<InstanceCommand> command;
    QString error;

    // `arguments` without the program's name (pure).
    static LaunchOptions parse(const QStringList& arguments);
    static const char* usage();

    // Whether a command launches the program when none runs (the others need
    // one that runs).
    static bool launchesProgram(InstanceCommand command);
};

} // namespace platform
