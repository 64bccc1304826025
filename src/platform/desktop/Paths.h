#pragma once

#include <QString>

namespace platform {

// Per-user locations of the program. None of these functions creates a folder.
namespace Paths {

// The XDG videos folder joined with "Mervane": where finished recordings go.
QString recordingsFolder();

// $XDG_CACHE_HOME/Mervane (default ~/.cache/Mervane). Disk-backed on purpose:
// /tmp is often RAM and an hour of raw video is gigabytes.
QString temporaryFolder();

// $XDG_STATE_HOME/Mervane (default ~/.local/state/Mervane): the log's folder.
QString logsFolder();

// Creates the temporary and logs folders; the application calls it at launch.
void createApplicationFolders();

} // namespace Paths
} // namespace platform
