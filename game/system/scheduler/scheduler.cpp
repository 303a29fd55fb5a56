// The game's scheduler thread. It owns the signal processor (RSP) and the display processor
// (RDP): producers send it task records, it keeps them in an audio list and a graphics list,
// gives a pending audio task the RSP first, starts tasks through osSpTaskStartGo and reports
// each finished task on the reply queue named in the task. It also counts retraces, shows a
// finished frame's framebuffer at most once every two retraces, and passes the retrace and
// pre-NMI notices on to its client threads.
#include "game/system/scheduler/scheduler.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler_tasks.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int32_t kSchedulerThreadId = 4;
constexpr std::uint32_t kViManagerPriority = 254;

// The completion events the scheduler registers, and the interrupt message each one sends.
struct EventRegistration {
    std::uint32_t event;
    std::uint32_t message;
};
// Every row posts to the same interrupt queue, so these messages must differ from one another and
// from kSchedRetrace for handle_interrupt to tell them apart.
constexpr EventRegistration kSchedulerEvents[] = {
    {os::kEventSp, kSchedRspDone},
    {os::kEventDp, kSchedRdpDone},
    {os::kEventPreNmi, kSchedPreNmi},
    {os::kEventSw1, kSchedDispatch},
};

// Record fields the creation clears; the rest of the record is boot BSS.
constexpr std::uint32_t kClearedAtCreation[] = {
    kSchedRunningRsp, kSchedRunningRdp, kSchedClientList, kSchedRetraceCount,
    kSchedAudioHead,  kSchedGfxHead,    kSchedAudioTail,  kSchedGfxTail,
};

void create_queue(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t buffer,
                  std::uint32_t slots) {
    GuestCall(rdram, ctx).u32(queue).u32(buffer).u32(slots).call(os::kCreateMesgQueue);
}

// The pending count is a global outside the record, so it needs its own write;
// wait_for_graphics_tasks loops until this halfword reads zero.
void reset_scheduler_record(std::uint8_t* rdram, std::uint32_t sc) {
    write_u16(rdram, g_gfx_tasks_pending.address, 0);
    for (std::uint32_t field : kClearedAtCreation) write_u32(rdram, sc + field, 0);
    // Clients receive guest addresses, not these values: a retrace sends the record's own address,
    // a pre-NMI notice the address of the second halfword.
    write_u16(rdram, sc + kSchedRetraceMessage, kSchedMessageRetrace);
    write_u16(rdram, sc + kSchedPreNmiMessage, kSchedMessagePreNmi);
}

// The video interface starts blank on the first table mode of the television standard.
void start_video(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t mode_index) {
    // The VI manager has to exist before a mode can be set or a retrace event registered.
    GuestCall(rdram, ctx).u32(kViManagerPriority).call(os::kCreateViManager);
    GuestCall(rdram, ctx).u32(video_table_mode(mode_index)).call(os::kViSetMode);
    GuestCall(rdram, ctx).u32(1).call(os::kViBlack);
}

// Routing all sources into one queue makes the scheduler thread handle them one at a time, in
// queue order.
void register_interrupts(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t retrace_interval) {
    const std::uint32_t queue = sc + kSchedInterruptQueue;
    for (const EventRegistration& registration : kSchedulerEvents) {
        GuestCall(rdram, ctx).u32(registration.event).u32(queue).u32(registration.message).call(os::kSetEventMesg);
    }
    // The interval is the number of retraces per message: with 2, the record's retrace count rises
    // once for every two retraces of the display.
    GuestCall(rdram, ctx).u32(queue).u32(kSchedRetrace).u32(retrace_interval).call(os::kViSetEvent);
}

// The record's address becomes a0 of sc_main. The stack pointer starts at stack_top and grows
// downward, so the caller passes the upper end of the stack.
void start_scheduler_thread(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t stack_top,
                            std::int32_t priority) {
    const std::uint32_t thread = sc + kSchedThread;
    GuestCall(rdram, ctx)
        .u32(thread)
        .s32(kSchedulerThreadId)
        .u32(routine::sc_main)
        .u32(sc)
        .u32(stack_top)
        .s32(priority)
        .call(os::kCreateThread);
    GuestCall(rdram, ctx).u32(thread).call(os::kStartThread);
}

std::uint64_t os_get_time(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall call(rdram, ctx);
    call.call(os::kGetTime);
    return call.result_u64();
}

// Hands each client's queue address to visit, front of the list first; an empty list makes no
// call. The next link is read after the visit returns, so a client record must stay intact while
// its message is being sent.
template <typename Visit>
void for_each_client(const std::uint8_t* rdram, std::uint32_t sc, Visit visit) {
    for (std::uint32_t client = mem_u32(rdram, sc + kSchedClientList); client != 0;
         client = mem_u32(rdram, client + kSchedClientNext)) {
        visit(mem_u32(rdram, client + kSchedClientQueue));
    }
}

void on_retrace(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc) {
    const std::uint32_t count = mem_u32(rdram, sc + kSchedRetraceCount) + 1;
    write_u32(rdram, sc + kSchedRetraceCount, count);
    const std::uint32_t framebuffer = mem_u32(rdram, g_fb_pending.address);
    // A zero address means no frame is waiting. The unsigned difference survives a wrap of the
    // counter: after a swap at count 10, count 11 gives 1 and waits, while count 12 gives 2 and
    // swaps.
    if (framebuffer != 0 && count - mem_u32(rdram, g_fb_swap_retrace.address) > 1) {
        GuestCall(rdram, ctx).u32(framebuffer).call(os::kViSwapBuffer);
        GuestCall(rdram, ctx).call(video_mode_apply_pending);
        write_u32(rdram, g_fb_swap_retrace.address, count);
        // Clearing the address keeps the same frame from being swapped in again on a later
        // retrace.
        write_u32(rdram, g_fb_pending.address, 0);
    }
    // A client whose queue is full misses this retrace.
    for_each_client(rdram, sc, [&](std::uint32_t queue) {
        GuestCall(rdram, ctx).u32(queue).u32(sc).s32(os::kNoBlock).call(os::kSendMesg);
    });
}

void announce_pre_nmi(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc) {
    for_each_client(rdram, sc, [&](std::uint32_t queue) {
        // Jamming puts the notice ahead of messages already queued. Unlike the retrace message it
        // blocks on a full queue, so it is not dropped, but the scheduler handles no other
        // interrupt until that client makes room.
        GuestCall(rdram, ctx).u32(queue).u32(sc + kSchedPreNmiMessage).s32(os::kBlock).call(os::kJamMesg);
    });
}

void record_rdp_time(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint64_t now = os_get_time(rdram, ctx);
    const std::uint64_t started = runtime::mem_u64(rdram, g_gfx_task_start_time.address);
    // The subtraction is done in 64 bits and only the difference is cut to its low 32 bits.
    write_u32(rdram, g_rdp_task_ticks.address, static_cast<std::uint32_t>(now - started));
}

void handle_interrupt(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t message) {
    switch (message) {
        case kSchedRetrace:
            // The time is stamped before clients are notified, so one that wakes on this message
            // finds the current retrace's time.
            runtime::write_u64(rdram, g_retrace_time.address, os_get_time(rdram, ctx));
            on_retrace(rdram, ctx, sc);
            // Dispatch runs on each retrace message as well as on kSchedDispatch, and only after
            // the framebuffer swap and the client messages.
            dispatch_tasks(rdram, ctx, sc);
            break;
        case kSchedRspDone:
            finish_rsp_part(rdram, ctx, sc);
            break;
        case kSchedRdpDone:
            // Taking the time first keeps the work of finish_rdp_part out of the measured
            // duration.
            record_rdp_time(rdram, ctx);
            finish_rdp_part(rdram, ctx, sc);
            break;
        case kSchedPreNmi:
            announce_pre_nmi(rdram, ctx, sc);
            break;
        case kSchedDispatch:
            dispatch_tasks(rdram, ctx, sc);
            break;
        default:
            break;
    }
}

std::uint32_t sc_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx) { return runtime::arg_u32(rdram, ctx, 0); }

}  // namespace

// The order matters: the record is cleared before anything uses it, the queues exist before events
// can post to them, and the thread starts last because it may run at once and reads the interrupt
// queue immediately.
void sched_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t sc = sc_arg(rdram, ctx);
    const std::uint32_t stack_top = runtime::arg_u32(rdram, ctx, 1);
    const std::int32_t priority = runtime::arg_s32(rdram, ctx, 2);
    // Only the low byte of the mode index and of the interval counts, so 0x102 is taken as 2.
    const std::uint32_t mode_index = runtime::arg_u32(rdram, ctx, 3) & 0xFFu;
    const std::uint32_t retrace_interval = runtime::arg_u32(rdram, ctx, 4) & 0xFFu;

    reset_scheduler_record(rdram, sc);
    create_queue(rdram, ctx, sc + kSchedInterruptQueue, sc + kSchedInterruptBuffer, kSchedQueueSlots);
    create_queue(rdram, ctx, sc + kSchedCommandQueue, sc + kSchedCommandBuffer, kSchedQueueSlots);
    start_video(rdram, ctx, mode_index);
    register_interrupts(rdram, ctx, sc, retrace_interval);
    start_scheduler_thread(rdram, ctx, sc, stack_top, priority);
}

// New clients go to the front, so the last one added hears first.
void sched_client_add(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t sc = sc_arg(rdram, ctx);
    const std::uint32_t client = runtime::arg_u32(rdram, ctx, 1);
    write_u32(rdram, client + kSchedClientQueue, runtime::arg_u32(rdram, ctx, 2));
    write_u32(rdram, client + kSchedClientNext, mem_u32(rdram, sc + kSchedClientList));
    // The head is replaced last, when the record's queue and link are already filled in, so a walk
    // starting from the new head finds a complete entry.
    write_u32(rdram, sc + kSchedClientList, client);
}

// Thread body that does not return: it sleeps until an interrupt message arrives and finishes
// handling it before taking the next. Anything that blocks inside a handler therefore delays all
// later messages.
void __scMain(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t sc = sc_arg(rdram, ctx);
    // The receive call writes the message through a guest address, so its slot has to lie on the
    // guest stack rather than in a host variable.
    runtime::GuestStackFrame message(ctx, 8);
    for (;;) {
        GuestCall(rdram, ctx).u32(sc + kSchedInterruptQueue).u32(message.address()).s32(os::kBlock).call(os::kRecvMesg);
        handle_interrupt(rdram, ctx, sc, mem_u32(rdram, message.address()));
    }
}

// Guest entry for the retrace step alone; unlike the kSchedRetrace case it neither stamps the
// retrace time nor dispatches tasks.
void sched_on_retrace(std::uint8_t* rdram, GuestCpuContext* ctx) { on_retrace(rdram, ctx, sc_arg(rdram, ctx)); }

namespace {

// Section 0; sizes are the extent of each routine up to the next one.
constexpr runtime::GuestFunctionRow kSchedulerRows[] = {
    {routine::sched_create, sched_create, 0x184},
    {routine::sched_client_add, sched_client_add, 0x68},
    {routine::sc_main, __scMain, 0x144},
    {routine::sched_dispatch, sched_dispatch, 0x100},
    {routine::sched_on_retrace, sched_on_retrace, 0xD0},
    {routine::sched_on_rsp_done, sched_on_rsp_done, 0x17C},
    {routine::sched_on_rdp_done, sched_on_rdp_done, 0xD8},
    {routine::sched_task_ready, sched_task_ready, 0xB0},
    {routine::sched_task_done, sched_task_done, 0x118},
    {routine::sched_task_enqueue, sched_task_enqueue, 0xB4},
    {routine::sched_task_start, sched_task_start, 0x168},
    {routine::sched_task_yield, sched_task_yield, 0x60},
    {routine::__scScheduleCore, __scScheduleCore, 0x368},
};

}  // namespace

runtime::GuestFunctionRows scheduler_rows() { return kSchedulerRows; }

}  // namespace game
