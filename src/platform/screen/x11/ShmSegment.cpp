/*
 * Shares one memory block between this process and the X server in a fixed order (create, map,
 * attach, mark for removal), undoing the finished steps when a later one fails.
 */
#include "platform/screen/x11/ShmSegment.h"

#include "platform/core/PlatformError.h"
#include "platform/screen/x11/XcbReply.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform {

ShmSegment::ShmSegment(xcb_connection_t* c, size_t bytes) : size_(bytes)
{
    const int shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId < 0)
        throw PlatformError("Cannot create shared memory for screen capture");
    void* address = shmat(shmId, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(shmId, IPC_RMID, nullptr);
        throw PlatformError("Cannot map shared memory for screen capture");
    }
    data_ = static_cast<uint8_t*>(address);

    const xcb_shm_seg_t seg = xcb_generate_id(c);
    // The checked request waits for the server's verdict, so its attach is settled before the id
    // is marked for removal below.
    const bool attached = xcbSucceeded(c, xcb_shm_attach_checked(c, seg, uint32_t(shmId), 0));
    // Marked for removal at once: the block goes away when both sides detach,
    // even if this process dies.
    shmctl(shmId, IPC_RMID, nullptr);
    if (!attached) {
        // The destructor does not run for a constructor that throws, so the mapping is released by
        // hand.
        shmdt(data_);
        throw PlatformError("The X server cannot share memory with this program");
    }
    attachment_ = XcbResource(c, seg, [](xcb_connection_t* conn, uint32_t id) { xcb_shm_detach(conn, id); });
}

ShmSegment::~ShmSegment()
{
    attachment_.reset();
    shmdt(data_);
}

} // namespace platform
