#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>

namespace testenv {

// The private home of this test process: HOME and the XDG folders point into a
// fresh temporary folder, so tests never touch the user's files.
QString home();

// Runs the Qt event loop until `done` is true or `timeout` passes; true when done.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Runs the event loop for a while (lets queued calls and timers fire).
void spin(std::chrono::milliseconds duration);

// Reads a whole text file ("" when it cannot be read).
QString readFile(const QString& path);

// Reads a whole file as it is stored (empty when it cannot be read).
QByteArray readBytes(const QString& path);

// Writes `bytes` as the whole file, making its folder first; false when it
// cannot be written.
bool writeFile(const QString& path, const QByteArray& bytes);

// Where the settings are stored.
QString settingsFile();

// No settings file: the next Recorder starts from the defaults.
void clearSettings();

// Starts the diagnostics log afresh: its folder made, no file in it.
void clearLog();

// No saved movie, and no raw take that an earlier test left in the temporary
// folder (a launch would recover it).
void clearTakes();

// The lines of the diagnostics log, once every line written so far is in it.
QStringList logLines();

// The number in the first log line matching `pattern` (one capture group);
// -1 when no line does.
double loggedSeconds(const QString& pattern);

// A table case's words as a test name: every character that is not a letter
// or a digit becomes '_'.
std::string caseName(const char* words);

} // namespace testenv
