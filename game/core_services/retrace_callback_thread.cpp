// The retrace-callback thread. On every retrace message it runs the routine installed in
// g_retrace_callback, but not while the RSP is still running the audio task the scheduler
// started last: the callback feeds that task's successor, so the thread yields until the RSP
// has moved on. Then it advances the game clock by one retrace, wrapping it at 14400 s. On a
// pre-NMI message it halts the sound engine instead. Every thread switch happens inside the
// queue call or the yield.
#include "game/core_services/service_threads.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/os/completion_dependency.h"

namespace game {

namespace {

void wait_for_audio_task_to_leave_rsp(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t last_audio_task = mem_u32(rdram, g_audio_task_current.address);
    if (last_audio_task == 0) return;
    const std::uint32_t running = g_scheduler.address + kSchedRunningRsp;
    while (mem_u32(rdram, running) == last_audio_task) {
        guestos::completion_dependency_yield(rdram, ctx, routine::retrace_callback_thread);
    }
}

void on_retrace(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t callback = mem_u32(rdram, g_retrace_callback.address);
    if (callback != 0) {
        wait_for_audio_task_to_leave_rsp(rdram, ctx);
        GuestCall(rdram, ctx).u32(callback).call(callback);
    }
    float clock = mem_f32(rdram, g_seconds_per_tick.address) + mem_f32(rdram, g_game_clock.address);
    if (clock > kGameClockWrap) clock = clock - kGameClockWrap;
    runtime::write_f32(rdram, g_game_clock.address, clock);
}

}  // namespace

void retrace_callback_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(g_retrace_callback_queue.address)
        .u32(g_retrace_callback_messages.address)
        .u32(kRetraceCallbackSlots)
        .call(os::kCreateMesgQueue);
    // The client record stays on this thread's stack for good: the thread never returns.
    runtime::GuestStackFrame client(ctx, kSchedClientSize);
    GuestCall(rdram, ctx)
        .u32(g_scheduler.address)
        .u32(client.address())
        .u32(g_retrace_callback_queue.address)
        .call(sched_client_add);
    runtime::write_f32(rdram, g_game_clock.address, 0.0f);
    runtime::GuestStackFrame message(ctx, 8);
    for (;;) {
        GuestCall(rdram, ctx)
            .u32(g_retrace_callback_queue.address)
            .u32(message.address())
            .s32(os::kBlock)
            .call(os::kRecvMesg);
        const std::uint32_t record = mem_u32(rdram, message.address());
        if (record < runtime::kGuestMemoryBase || record > runtime::kGuestRamEnd - 2) continue;
        const std::int16_t type = runtime::mem_s16(rdram, record);
        if (type == static_cast<std::int16_t>(kSchedMessageRetrace)) {
            on_retrace(rdram, ctx);
        } else if (type == static_cast<std::int16_t>(kSchedMessagePreNmi)) {
            GuestCall(rdram, ctx).call(routine::sound_engine_set_halt_flag);
        }
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kServiceThreadRows[] = {
    {routine::controller_io_unlock, controller_io_unlock, 0},
    {routine::controller_io_lock, controller_io_lock, 0},
    {routine::rumble_thread, rumble_thread, 0},
    {routine::retrace_callback_thread, retrace_callback_thread, 0},
    {routine::pak_port_rumble_flag, pak_port_rumble_flag, 0},
};

}  // namespace

runtime::GuestFunctionRows service_thread_rows() { return kServiceThreadRows; }

}  // namespace game
