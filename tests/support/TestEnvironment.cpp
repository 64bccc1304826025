/*
 * Helpers that wait on the Qt event loop, read and write whole files, and clear what an earlier
 * test left behind. The log and recordings paths come from the program's own Log and Paths, while
 * the settings path is built from home(), so the process has to run with its configuration folder
 * inside home().
 */
#include "support/TestEnvironment.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cctype>

namespace testenv {

QString home()
{
    // Made on the first call and the same for every later one; the folder is deleted at normal
    // program exit.
    static QTemporaryDir dir(QDir::tempPath() + "/mervane-test-XXXXXX");
    return dir.path();
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    // The condition is tried before the clock, so it is checked at least once even with a zero
    // timeout.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from using a whole core.
        QThread::msleep(2);
    }
    return true;
}

void spin(std::chrono::milliseconds duration)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < duration.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

QString readFile(const QString& path)
{
    return QString::fromUtf8(readBytes(path));
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString settingsFile()
{
    return home() + "/.config/Mervane/Mervane.conf";
}

void clearSettings()
{
    QFile::remove(settingsFile());
}

void clearLog()
{
    QDir().mkpath(platform::Paths::logsFolder());
    QFile::remove(Log::url());
}

void clearTakes()
{
    QDir(platform::Paths::recordingsFolder()).removeRecursively();
    QDir temporary(platform::Paths::temporaryFolder());
    for (const QString& name : temporary.entryList({"Mervane-*"}, QDir::Files))
        temporary.remove(name);
}

QStringList logLines()
{
    Log::flush();
    return readFile(Log::url()).split('\n', Qt::SkipEmptyParts);
}

double loggedSeconds(const QString& pattern)
{
    const QRegularExpression re(pattern);
    for (const QString& line : logLines())
        if (const QRegularExpressionMatch m = re.match(line); m.hasMatch())
            return m.captured(1).toDouble();
    return -1;
}

std::string caseName(const char* words)
{
    std::string name = words;
    // The cast matters for bytes above 127: passing a negative char to isalnum is undefined.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

} // namespace testenv
