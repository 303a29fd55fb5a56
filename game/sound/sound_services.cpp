// The engine's few dealings with the outside: the game's configuration record, the OS queue
// calls and memory clear (through the function table, where the port's hooks stand for
// them), and the two ways a sound routine gives up the processor. Waits that poll guest
// memory must let the thread they wait for run even when it has the lower priority; a plain
// yield would only let equal or higher priorities in.
#include "game/sound/sound_services.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/os/completion_dependency.h"
#include "runtime/os/thread_queue.h"
#include "runtime/os/thread_records.h"
#include "runtime/os/thread_scheduler.h"

namespace game {

std::uint32_t sound_config_call(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t offset, std::uint32_t a0,
                                std::uint32_t a1, std::uint32_t a2) {
    const std::uint32_t routine = runtime::mem_u32(rdram, g_sound_engine_config_data.address + offset);
    return GuestCall(rdram, ctx).u32(a0).u32(a1).u32(a2).call(routine);
}

std::uint32_t sound_allocate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t bytes, std::uint32_t alignment) {
    return sound_config_call(rdram, ctx, SoundEngineConfig::kAllocate, bytes, alignment);
}

void sound_free(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t address) {
    sound_config_call(rdram, ctx, SoundEngineConfig::kFree, address);
}

void sound_create_queue(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t buffer,
                        std::uint32_t slots) {
    GuestCall(rdram, ctx).u32(queue).u32(buffer).u32(slots).call(os::kCreateMesgQueue);
}

std::int32_t sound_send(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t message,
                        bool block) {
    return static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(queue).u32(message).s32(block ? os::kBlock : os::kNoBlock).call(os::kSendMesg));
}

std::int32_t sound_receive(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t out,
                           bool block) {
    return static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(queue).u32(out).s32(block ? os::kBlock : os::kNoBlock).call(os::kRecvMesg));
}

void sound_clear_memory(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t address, std::uint32_t bytes) {
    GuestCall(rdram, ctx).u32(address).u32(bytes).call(routine::mem_clear);
}

std::uint32_t sound_call_stored(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine) {
    return GuestCall(rdram, ctx).call(routine);
}

// The idle thread (priority 0) is left out: it only delivers runtime messages, which the
// first call has let in already, and then waits for the next one.
void sound_wait_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guestos::completion_dependency_yield(rdram, ctx, 0);
    if (!guestos::is_game_thread() || guestos::thread_queue_empty(rdram, guestos::kRunQueue)) return;
    const std::uint32_t head = guestos::thread_queue_peek(rdram, guestos::kRunQueue);
    if (guestos::thread_priority(rdram, head) > 0) guestos::yield_to_run_queue_head(rdram, head);
}

void sound_yield(std::uint8_t* rdram) { guestos::yield_thread(rdram); }

}  // namespace game
