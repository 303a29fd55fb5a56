// The three system threads. The idle thread starts the PI service, drops to the lowest
// priority, starts the game-init thread and then idles for good. The game-init thread makes
// the start-up queues, creates the scheduler, loads the main game section from the ROM,
// starts the game's own service threads and the main thread, waits for the game's hand-over
// message and then serves its queue for the rest of the run. The main thread runs the
// main-loop frame forever.
#include "game/system/scheduler/system_threads.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "game/system/c_library/float_math.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/boot.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/os/thread_scheduler.h"

namespace game {

namespace {

constexpr std::uint32_t kCallingThread = 0;
constexpr std::int32_t kLowestPriority = 0;
constexpr std::uint32_t kNoWorkArea = 0;

void set_fpu_control(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(kGameThreadFpuControl).call(fpu_set_control);
}

void create_queue(std::uint8_t* rdram, GuestCpuContext* ctx, const StartupQueue& queue) {
    GuestCall(rdram, ctx).u32(queue.queue).u32(queue.buffer).u32(queue.slots).call(os::kCreateMesgQueue);
}

void call_game_routine(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vram) {
    GuestCall(rdram, ctx).call(vram);
}

void create_scheduler(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(g_scheduler.address)
        .u32(kSchedulerStackTop)
        .s32(kSchedulerPriority)
        .u32(mode_index_for_tv(rdram))
        .u32(kRetraceInterval)
        .call(sched_create);
}

// The main section's code comes inflated from the ROM; its BSS is cleared after it. Both
// calls go through the table, where the port checks what was loaded.
void load_main_section(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The data range's cache write-back is a no-op as well.
    GuestCall(rdram, ctx).u32(kMainSectionAddress).u32(kMainSectionCodeBytes).call(cache_invalidate_range);
    GuestCall(rdram, ctx).u32(kMainSectionRom).u32(kMainSectionAddress).u32(kNoWorkArea).call(routine::rom_inflate);
    GuestCall(rdram, ctx).u32(kMainSectionBss).u32(kMainSectionBssBytes).call(routine::mem_clear);
}

void start_resource_loader(std::uint8_t* rdram, GuestCpuContext* ctx) {
    create_system_thread(rdram, ctx, kResourceLoadThread, 0);
    create_queue(rdram, ctx, kLoadDoneQueue);
    GuestCall(rdram, ctx).u32(kLoadDoneQueue.queue).u32(0).s32(os::kBlock).call(os::kSendMesg);
    start_system_thread(rdram, ctx, kResourceLoadThread);
}

void start_main_thread(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t argument) {
    create_system_thread(rdram, ctx, kMainThread, argument);
    runtime::write_u16(rdram, g_init_thread_phase.address, kAwaitingHandOver);
    if (runtime::mem_u8(rdram, g_main_thread_deferred.address) == 0) start_system_thread(rdram, ctx, kMainThread);
}

// Retrace and pre-NMI messages that arrive before the hand-over are dropped.
void wait_for_hand_over(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame message(ctx, 8);
    for (;;) {
        GuestCall(rdram, ctx).u32(kInitThreadQueue.queue).u32(message.address()).s32(os::kBlock).call(os::kRecvMesg);
        const std::uint32_t record = runtime::mem_u32(rdram, message.address());
        if (runtime::mem_u16(rdram, record) == kHandOverMessageType) return;
    }
}

}  // namespace

void create_system_thread(std::uint8_t* rdram, GuestCpuContext* ctx, const SystemThread& thread,
                          std::uint32_t argument) {
    GuestCall(rdram, ctx)
        .u32(thread.record)
        .s32(thread.id)
        .u32(thread.entry)
        .u32(argument)
        .u32(thread.stack_top)
        .s32(thread.priority)
        .call(os::kCreateThread);
}

void start_system_thread(std::uint8_t* rdram, GuestCpuContext* ctx, const SystemThread& thread) {
    GuestCall(rdram, ctx).u32(thread.record).call(os::kStartThread);
}

void idle_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t argument = runtime::arg_u32(rdram, ctx, 0);
    GuestCall(rdram, ctx)
        .u32(kPiManagerPriority)
        .u32(kPiCommandQueue)
        .u32(kPiCommandBuffer)
        .u32(kPiCommandSlots)
        .call(os::kCreatePiManager);
    GuestCall(rdram, ctx).u32(kCallingThread).s32(kLowestPriority).call(os::kSetThreadPri);
    create_system_thread(rdram, ctx, kGameInitThread, argument);
    start_system_thread(rdram, ctx, kGameInitThread);
    guestos::run_idle_thread_loop(rdram);
}

void game_init_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t argument = runtime::arg_u32(rdram, ctx, 0);
    set_fpu_control(rdram, ctx);
    for (const StartupQueue& queue : kStartupQueues) create_queue(rdram, ctx, queue);
    create_scheduler(rdram, ctx);
    load_main_section(rdram, ctx);

    // The client record lives in this frame for good: the thread never returns.
    runtime::GuestStackFrame client(ctx, kSchedClientSize);
    GuestCall(rdram, ctx)
        .u32(g_scheduler.address)
        .u32(client.address())
        .u32(kInitThreadQueue.queue)
        .call(sched_client_add);

    start_resource_loader(rdram, ctx);
    create_system_thread(rdram, ctx, kSimulationThread, 0);
    start_system_thread(rdram, ctx, kSimulationThread);
    call_game_routine(rdram, ctx, routine::game_start_up);
    call_game_routine(rdram, ctx, routine::gfx_state_init);
    start_main_thread(rdram, ctx, argument);

    wait_for_hand_over(rdram, ctx);
    runtime::write_u8(rdram, g_hand_over_flag.address, 0);
    call_game_routine(rdram, ctx, routine::gfx_list_finish);
    for (;;) call_game_routine(rdram, ctx, routine::init_thread_handle_message);
}

void main_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_fpu_control(rdram, ctx);
    for (;;) call_game_routine(rdram, ctx, routine::func_800FD464);
}

namespace {

// Section 0; sizes are the extent of each routine up to the next one.
constexpr runtime::GuestFunctionRow kSystemThreadRows[] = {
    {routine::idle_thread, idle_thread, 0x94},
    {routine::game_init_thread, game_init_thread, 0x2C4},
    {routine::main_thread, main_thread, 0x44},
};

}  // namespace

runtime::GuestFunctionRows system_thread_rows() { return kSystemThreadRows; }

}  // namespace game
