#pragma once

#include <pipewire/pipewire.h>

#include <memory>

namespace platform {

// Owners of libpipewire objects; destroyed in the reverse order of making
// them, with their thread loop already stopped.
struct PipeWireLoopDelete {
    void operator()(pw_thread_loop* p) const { pw_thread_loop_destroy(p); }
};
struct PipeWireContextDelete {
    void operator()(pw_context* p) const { pw_context_destroy(p); }
};
struct PipeWireCoreDelete {
    void operator()(pw_core* p) const { pw_core_disconnect(p); }
};
struct PipeWireStreamDelete {
    void operator()(pw_stream* p) const { pw_stream_destroy(p); }
};

using PipeWireLoop = std::unique_ptr<pw_thread_loop, PipeWireLoopDelete>;
using PipeWireContext = std::unique_ptr<pw_context, PipeWireContextDelete>;
using PipeWireCore = std::unique_ptr<pw_core, PipeWireCoreDelete>;
using PipeWireStream = std::unique_ptr<pw_stream, PipeWireStreamDelete>;

// pw_init once per process, from any thread.
void initPipeWire();

} // namespace platform
