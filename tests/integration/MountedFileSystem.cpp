#include "integration/MountedFileSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

constexpr int kProgramTimeoutMs = 60000;

// How to make each kind of image: in blocks of 4 KiB, as on a desktop's disk
// (a small ext4 image would get 1 KiB ones).
QStringList makeFileSystem(MountedFileSystem::Kind kind)
{
    switch (kind) {
    case MountedFileSystem::Kind::ext4Image:
        return {"mkfs.ext4", "-q", "-F", "-b", "4096"};
    case MountedFileSystem::Kind::xfsImage:
        return {"mkfs.xfs", "-q", "-f", "-b", "size=4096"};
    case MountedFileSystem::Kind::btrfsImage:
        return {"mkfs.btrfs", "-q", "-f"};
    case MountedFileSystem::Kind::tmpfs:
        break;
    }
    return {};
}

// Runs a program to its end; empty when it succeeded, else what went wrong.
QString runProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kProgramTimeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return program + " did not finish";
    if (p.exitCode() != 0)
        return program + ": " + QString::fromUtf8(p.readAllStandardError()).trimmed();
    return {};
}

} // namespace

MountedFileSystem::MountedFileSystem(Kind kind, QString folder, int megabytes) : folder_(std::move(folder))
{
    if (::geteuid() != 0) {
        reason_ = "mounting a file system needs root";
        return;
    }
    QDir().mkpath(folder_);
    QString failure;
    if (kind == Kind::tmpfs) {
        failure = runProgram("mount", {"-t", "tmpfs", "-o", "size=" + QString::number(megabytes) + "m", "tmpfs",
                                       folder_});
    } else {
        image_ = folder_ + ".img";
        if (!makeImage(kind, megabytes))
            return;
        failure = runProgram("mount", {"-o", "loop", image_, folder_});
    }
    if (!failure.isEmpty()) {
        reason_ = "could not mount a file system on " + folder_ + ": " + failure;
        return;
    }
    mounted_ = true;
}

bool MountedFileSystem::makeImage(Kind kind, int megabytes)
{
    QFile image(image_);
    if (!image.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.resize(qint64(megabytes) << 20)) {
        reason_ = "could not make " + image_ + ": " + image.errorString();
        return false;
    }
    image.close();
    const QStringList command = makeFileSystem(kind);
    const QString failure = runProgram(command.first(), command.mid(1) + QStringList{image_});
    if (!failure.isEmpty())
        reason_ = "could not make a file system: " + failure;
    return failure.isEmpty();
}

MountedFileSystem::~MountedFileSystem()
{
    // Lazily, in case a file is still open on it; the loop device goes with
    // the last user.
    if (mounted_)
        runProgram("umount", {"-l", folder_});
    if (!image_.isEmpty())
        QFile::remove(image_);
}
