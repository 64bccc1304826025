#include "platform/desktop/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform::Paths {

namespace {

QString xdgHome(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // XDG says relative paths are invalid and must be ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + "/" + fallbackUnderHome;
}

} // namespace

QString recordingsFolder()
{
    QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (movies.isEmpty())
        movies = QDir::homePath() + "/Videos";
    return movies + "/Mervane";
}

QString temporaryFolder() { return xdgHome("XDG_CACHE_HOME", ".cache") + "/Mervane"; }

QString logsFolder()
{
    // Qt 6.4 has no state location, so this is built by hand.
    return xdgHome("XDG_STATE_HOME", ".local/state") + "/Mervane";
}

void createApplicationFolders()
{
    QDir().mkpath(temporaryFolder());
    QDir().mkpath(logsFolder());
}

} // namespace platform::Paths
