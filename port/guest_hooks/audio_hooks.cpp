// The guest's audio buffers reach the audio interface through the runtime's entry; a play run's
// instrumentation is told of each one first, while the guest's ring still holds what it queued.
#include "port/guest_hooks/guest_hooks.h"
#include "port/play_instrumentation.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_entries.h"

namespace velkor {

// a0 = buffer, a1 = size in bytes.
void guest_queue_audio_buffer(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (HookInstrumentation* instrumentation = hook_instrumentation()) {
        instrumentation->audio_buffer_queued(rdram, runtime::arg_u32(rdram, ctx, 0));
    }
    guestos::osAiSetNextBuffer(rdram, ctx);
}

}  // namespace velkor
