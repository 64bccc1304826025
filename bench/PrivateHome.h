#pragma once

#include <QString>
#include <QtGlobal>

// Points HOME and the XDG folders into `home` before Qt starts, so that a
// benchmark's settings, log, raw takes and movies stay out of the user's.
inline void usePrivateHome(const QString& home)
{
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toUtf8());
}
