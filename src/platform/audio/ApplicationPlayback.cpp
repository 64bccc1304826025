#include "platform/audio/ApplicationPlayback.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// How far up the parent chain a playback process may be from the
// application's own: helper processes of helper processes.
constexpr int kMaxAncestorSteps = 8;

// The parent of `pid` from /proc/<pid>/stat; 0 when unknown.
qint64 parentFromProc(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses.
    const int close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// The process's short name and its executable's file name (the latter only
// readable for our own user's processes).
QStringList namesFromProc(qint64 pid)
{
    QStringList names;
    QFile comm(QString("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        names.append(QString::fromUtf8(comm.readAll().trimmed()));
    const QString executable = QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!executable.isEmpty())
        names.append(QFileInfo(executable).fileName());
    return names;
}

} // namespace

ApplicationPlayback::Processes ApplicationPlayback::processesFromProc()
{
    return {&parentFromProc, &namesFromProc};
}

ApplicationPlayback::ApplicationPlayback(const StreamConfiguration& config, qint64 ownProcessID, Processes processes)
    : config_(config), ownProcessID_(ownProcessID), processes_(std::move(processes))
{
}

bool ApplicationPlayback::wants(const PlaybackStream& stream)
{
    if (config_.excludesCurrentProcessAudio && stream.processID == ownProcessID_)
        return false;
    const qint64 target = config_.audioProcessID;
    if (target > 0) {
        qint64 process = stream.processID;
        for (int step = 0; process > 1 && step <= kMaxAncestorSteps; ++step, process = processes_.parentOf(process))
            if (process == target)
                return true;
        return false;
    }
    if (!config_.audioOfOneApplication)
        return true; // a display: all playback but ours
    // Never every program's sound for one window: only what its name reaches.
    if (isNamed(stream)) {
        if (stream.processID > 0 && !namedProcesses_.contains(stream.processID)) {
            namedProcesses_.insert(stream.processID);
            learned_ = true;
        }
        return true;
    }
    return belongsToApplication(stream.processID);
}

bool ApplicationPlayback::isNamed(const PlaybackStream& stream) const
{
    const QString& name = config_.audioApplicationName;
    if (name.isEmpty())
        return false;
    return stream.applicationName.compare(name, Qt::CaseInsensitive) == 0 ||
           stream.processBinary.compare(name, Qt::CaseInsensitive) == 0;
}

bool ApplicationPlayback::belongsToApplication(qint64 process) const
{
    const QString& name = config_.audioApplicationName;
    if (name.isEmpty())
        return false;
    for (int step = 0; process > 1 && step <= kMaxAncestorSteps; ++step, process = processes_.parentOf(process)) {
        if (namedProcesses_.contains(process))
            return true;
        for (const QString& processName : processes_.namesOf(process))
            if (processName.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

} // namespace platform
