#pragma once

#include <QString>

// A file system of its own mounted on a folder for the life of the object,
// for tests whose files must lie on a given kind of disk: an ext4 or XFS image
// on a loop device (they can insert room into a file), a btrfs image (which
// cannot, but shares blocks between files) or a tmpfs (which can neither).
// Mounting needs root; mounted() is false, and reason() says why, when it
// could not be done.
class MountedFileSystem {
public:
    enum class Kind { ext4Image, xfsImage, btrfsImage, tmpfs };

    MountedFileSystem(Kind kind, QString folder, int megabytes);
    ~MountedFileSystem();
    MountedFileSystem(const MountedFileSystem&) = delete;
    MountedFileSystem& operator=(const MountedFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const QString& reason() const { return reason_; }
    const QString& folder() const { return folder_; }

private:
    bool makeImage(Kind kind, int megabytes);

    QString folder_;
    QString image_; // the image's file, beside the folder
    bool mounted_ = false;
    QString reason_;
};
