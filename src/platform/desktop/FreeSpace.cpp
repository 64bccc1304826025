#include "platform/desktop/FreeSpace.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace platform {

std::optional<int64_t> freeBytes(const QString& folder)
{
    struct statvfs info {};
    if (::statvfs(folder.toLocal8Bit().constData(), &info) != 0)
        return std::nullopt;
    // f_bavail, not f_bfree: the blocks kept for root are not ours to fill.
    return int64_t(info.f_bavail) * int64_t(info.f_frsize);
}

bool sameFileSystem(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.toLocal8Bit().constData(), &first) == 0 && ::stat(b.toLocal8Bit().constData(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

} // namespace platform
