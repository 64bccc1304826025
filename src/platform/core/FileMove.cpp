#include "platform/core/FileMove.h"

#include "platform/core/FileDescriptor.h"
#include "platform/core/PlatformError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// One sendfile call moves at most this much; the loop goes on until the end.
constexpr size_t kCopyChunkBytes = size_t(64) << 20;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString& what, const QString& from, const QString& to, int error)
{
    throw PlatformError(QString("Could not %1 %2 to %3: %4").arg(what, from, to, systemError(error)));
}

// Copies every byte of `source` into `target`; false with errno set on failure.
bool copyAll(int source, int target)
{
    struct stat info {};
    if (::fstat(source, &info) != 0)
        return false;
    off_t offset = 0;
    while (offset < info.st_size) {
        const size_t want = std::min<size_t>(kCopyChunkBytes, size_t(info.st_size - offset));
        const ssize_t sent = ::sendfile(target, source, &offset, want);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            if (sent == 0)
                errno = EIO; // the file shrank under us
            return false;
        }
    }
    return true;
}

// Across file systems: the copy is made in a file that this call creates, so
// whatever goes wrong, removing it removes nothing of anyone else's.
MoveOutcome copyThenRemove(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    FileDescriptor in(::open(source.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        fail("move", from, to, errno);
    struct stat info {};
    const mode_t mode = ::fstat(in.get(), &info) == 0 ? (info.st_mode & 0777) : 0644;
    FileDescriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (out.get() < 0) {
        if (errno == EEXIST)
            return MoveOutcome::destinationTaken;
        fail("move", from, to, errno);
    }
    // Flushed before the source goes: a power cut then leaves one whole copy.
    if (!copyAll(in.get(), out.get()) || ::fsync(out.get()) != 0 || out.close() != 0) {
        const int error = errno;
        ::unlink(target.constData());
        fail("copy", from, to, error);
    }
    if (::unlink(source.constData()) != 0) {
        // Two copies would be saved twice by the next launch: the copy goes.
        const int error = errno;
        ::unlink(target.constData());
        fail("move", from, to, error);
    }
    return MoveOutcome::moved;
}

} // namespace

MoveOutcome moveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return MoveOutcome::moved;
    int error = errno;
    // A file system that cannot refuse to replace in a rename: a hard link
    // refuses a name that is taken just the same.
    if (error == EINVAL || error == ENOSYS) {
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return MoveOutcome::moved;
        }
        error = errno;
        if (error == EPERM) // no hard links there: copy
            error = EXDEV;
    }
    if (error == EEXIST)
        return MoveOutcome::destinationTaken;
    if (error == EXDEV)
        return copyThenRemove(from, to);
    fail("move", from, to, error);
}

bool createNewFile(const QString& path)
{
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.get() >= 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw PlatformError("Could not create " + path + ": " + systemError(errno));
}

} // namespace platform
