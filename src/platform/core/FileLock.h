#pragma once

#include <QString>

namespace platform {

// An advisory lock (flock) on an existing file, held while the object lives.
// A take holds its raw movie shared; the recovery at launch takes it exclusive,
// so it never touches a raw that a take of this or another process is writing.
// The lock dies with the process, whatever ends it. Any thread; one owner.
class FileLock {
public:
    enum class Mode { shared, exclusive };

    // Tries once, without waiting; held() says whether it got the lock.
    FileLock(const QString& path, Mode mode);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace platform
