// How the scheduler chooses and completes tasks. A task waits in the audio list or the
// graphics list until its unit is free; audio goes first unless the graphics task at the head
// may run ahead of it. A graphics task that needs the RSP and the RDP together starts only
// when both are free. A task is complete when neither its RSP part nor its RDP part is left;
// then its producer hears of it, and a frame's last task shows its framebuffer, at once when
// the previous swap is two retraces old, otherwise at the retrace that makes it so.
#include "game/system/scheduler/scheduler_tasks.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// --- Task record fields ---

std::uint32_t task_state(const std::uint8_t* rdram, std::uint32_t t) { return mem_u32(rdram, t + kSchedTaskState); }
void set_task_state(std::uint8_t* rdram, std::uint32_t t, std::uint32_t state) {
    write_u32(rdram, t + kSchedTaskState, state);
}
std::uint32_t task_flags(const std::uint8_t* rdram, std::uint32_t t) { return mem_u32(rdram, t + kSchedTaskFlags); }
std::uint32_t task_kind(const std::uint8_t* rdram, std::uint32_t t) { return task_flags(rdram, t) & kTaskKindMask; }
std::uint32_t task_type(const std::uint8_t* rdram, std::uint32_t t) { return mem_u32(rdram, t + kSchedTaskOsTask); }
std::uint32_t task_next(const std::uint8_t* rdram, std::uint32_t t) { return mem_u32(rdram, t + kSchedTaskNext); }

std::uint32_t retrace_count(const std::uint8_t* rdram, std::uint32_t sc) {
    return mem_u32(rdram, sc + kSchedRetraceCount);
}
// Unsigned subtraction keeps the distance right when the retrace count wraps: a swap at 0xFFFFFFFF
// and a count of 1 give 2.
std::uint32_t retraces_since_swap(const std::uint8_t* rdram, std::uint32_t sc) {
    return retrace_count(rdram, sc) - mem_u32(rdram, g_fb_swap_retrace.address);
}

// --- The two lists ---

struct TaskList {
    // Both fields are offsets into the scheduler record, not addresses, so the list helpers add sc
    // before they read or write.
    std::uint32_t head;
    std::uint32_t tail;
};
constexpr TaskList kAudioList{kSchedAudioHead, kSchedAudioTail};
constexpr TaskList kGraphicsList{kSchedGfxHead, kSchedGfxTail};

// A tail of 0 means the list is empty, and then the task becomes the head as well. The new task's
// own link is not touched here; enqueue_task ends the chain.
void append(std::uint8_t* rdram, std::uint32_t sc, TaskList list, std::uint32_t t) {
    const std::uint32_t tail = mem_u32(rdram, sc + list.tail);
    if (tail != 0) {
        write_u32(rdram, tail + kSchedTaskNext, t);
    } else {
        write_u32(rdram, sc + list.head, t);
    }
    write_u32(rdram, sc + list.tail, t);
}

// The list must not be empty, because the link is read through the head without a test. The
// removed task keeps its old next link.
void pop_head(std::uint8_t* rdram, std::uint32_t sc, TaskList list) {
    const std::uint32_t next = task_next(rdram, mem_u32(rdram, sc + list.head));
    write_u32(rdram, sc + list.head, next);
    // The tail has to go to 0 with the last task, since append looks only at the tail. A stale
    // tail would link the next task behind one that has already left, and the head would stay 0.
    if (next == 0) write_u32(rdram, sc + list.tail, 0);
}

// Any type other than audio goes to the graphics list. The pending flag is what lets schedule_core
// consider audio at all, so it is raised with each audio task.
void enqueue_task(std::uint8_t* rdram, std::uint32_t sc, std::uint32_t t) {
    if (task_type(rdram, t) == kOsTaskAudio) {
        append(rdram, sc, kAudioList, t);
        write_u32(rdram, sc + kSchedAudioPending, 1);
    } else {
        append(rdram, sc, kGraphicsList, t);
    }
    // The task is now the tail, and a link left from an earlier use would make pop_head follow it
    // into a task that is not queued.
    write_u32(rdram, t + kSchedTaskNext, 0);
    // The two lowest flag bits have the same values as the state bits, so the kind itself says
    // which parts are to run. Flags 0x67 are kind 7 and give state 3, RSP and RDP; kind 6 gives
    // state 2, RSP only. Yield bits from an earlier use are dropped.
    set_task_state(rdram, t, task_flags(rdram, t) & (kTaskStateRsp | kTaskStateRdp));
}

// --- Readiness and the choice ---

// A graphics task waits while the video interface still has a swap to make, or while a
// finished frame waits for its retrace.
std::uint32_t ready_task(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t t) {
    if (t == 0) return 0;
    const std::uint32_t current = GuestCall(rdram, ctx).call(os::kViGetCurrentFramebuffer);
    const std::uint32_t next = GuestCall(rdram, ctx).call(os::kViGetNextFramebuffer);
    if (current != next) return 0;
    // This is the counterpart of the test in finish_frame. With a swap at count 100 and a frame
    // pending, a task is held back at 101 and passes at 102.
    if (mem_u32(rdram, g_fb_pending.address) != 0 && retraces_since_swap(rdram, sc) < 2) return 0;
    return t;
}

// The choosers write a slot only when they pick a task for it, so whoever supplies the two words
// must clear them first.
struct Slots {
    std::uint32_t rsp;  // guest addresses of the two words
    std::uint32_t rdp;
};

// The caller has checked that the RSP is free and that there is either an audio task or a graphics
// task flagged to go before audio. In this path the graphics task skips ready_task.
std::uint32_t choose_for_pending_audio(std::uint8_t* rdram, std::uint32_t sc, Slots slots, std::uint32_t avail,
                                       std::uint32_t gfx, std::uint32_t audio) {
    // The pending flag stays set here, so the audio task is considered again as soon as the RSP is
    // free.
    if (gfx != 0 && (task_flags(rdram, gfx) & kTaskFlagBeforeAudio) != 0) {
        write_u32(rdram, slots.rsp, gfx);
        return avail & ~kFreeRsp;
    }
    write_u32(rdram, slots.rsp, audio);
    // With the flag down, the next pass of schedule_core turns to the graphics list and can still
    // fill the RDP.
    write_u32(rdram, sc + kSchedAudioPending, 0);
    pop_head(rdram, sc, kAudioList);
    return avail & ~kFreeRsp;
}

// Kinds 2, 6 and 7: the RSP part first, the RDP part on its own afterwards.
std::uint32_t choose_split_task(std::uint8_t* rdram, std::uint32_t sc, Slots slots, std::uint32_t avail,
                                std::uint32_t gfx) {
    const std::uint32_t state = task_state(rdram, gfx);
    // The task stays at the head of the list while its RSP part runs and leaves only when its RDP
    // part is handed out. For kind 7 the state goes from 3 to 1 when the RSP finishes, and the
    // next choice takes the other branch.
    if ((state & kTaskStateRsp) != 0) {
        if ((avail & kFreeRsp) != 0) {
            write_u32(rdram, slots.rsp, gfx);
            avail &= ~kFreeRsp;
        }
    } else if ((state & kTaskStateRdp) != 0 && (avail & kFreeRdp) != 0) {
        write_u32(rdram, slots.rdp, gfx);
        avail &= ~kFreeRdp;
        pop_head(rdram, sc, kGraphicsList);
    }
    return avail;
}

// Kind 3: both units at once, unless the task resumes after a yield.
std::uint32_t choose_joint_task(std::uint8_t* rdram, std::uint32_t sc, Slots slots, std::uint32_t avail,
                                std::uint32_t gfx) {
    const std::uint32_t state = task_state(rdram, gfx);
    // A resuming task needs only the RSP to be free; the RDP is claimed for it without a test.
    // State 0x23 with only the RSP free (2) fills both slots and leaves 0.
    if ((state & kTaskStateYielded) != 0) {
        if ((avail & kFreeRsp) != 0) {
            write_u32(rdram, slots.rsp, gfx);
            avail &= ~kFreeRsp;
            if ((state & kTaskStateRdp) != 0) {
                write_u32(rdram, slots.rdp, gfx);
                avail &= ~kFreeRdp;
            }
            pop_head(rdram, sc, kGraphicsList);
        }
        return avail;
    }
    // One free unit is not enough. The task then keeps its place at the head, and avail comes back
    // unchanged, which ends the passes.
    if (avail == (kFreeRsp | kFreeRdp)) {
        write_u32(rdram, slots.rsp, gfx);
        write_u32(rdram, slots.rdp, gfx);
        pop_head(rdram, sc, kGraphicsList);
        return 0;
    }
    return avail;
}

// The task must not be null; schedule_core ensures this through ready_task, which gives 0 for an
// empty list.
std::uint32_t choose_graphics(std::uint8_t* rdram, std::uint32_t sc, Slots slots, std::uint32_t avail,
                              std::uint32_t gfx) {
    switch (task_kind(rdram, gfx)) {
        case 2:
        case 6:
        case 7:
            return choose_split_task(rdram, sc, slots, avail, gfx);
        case 3:
            return choose_joint_task(rdram, sc, slots, avail, gfx);
        default:
            return avail;  // kinds 0, 1, 4 and 5 never start from the graphics list
    }
}

// One pass; a pass that used a unit is followed by another with what is left.
std::uint32_t schedule_core(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, Slots slots,
                            std::uint32_t free) {
    // Bits are only ever removed from this mask, so with two units at most two passes can choose
    // something before a last one changes nothing. Example: free is 3, audio is pending and the
    // graphics head is a kind 7 task in state 1. Audio takes the RSP and leaves 1, the graphics
    // task takes the RDP and leaves 0, and the third pass ends it.
    std::uint32_t avail = free;
    const std::uint32_t gfx = mem_u32(rdram, sc + kSchedGfxHead);
    const std::uint32_t audio = mem_u32(rdram, sc + kSchedAudioHead);
    const bool audio_pending = mem_u32(rdram, sc + kSchedAudioPending) != 0;
    // A pending flag with an empty audio list has nothing to start; the graphics list then
    // gets its turn instead of a null task.
    const bool audio_has_the_rsp = audio_pending && (avail & kFreeRsp) != 0 &&
                                   (audio != 0 || (gfx != 0 && (task_flags(rdram, gfx) & kTaskFlagBeforeAudio) != 0));
    if (audio_has_the_rsp) {
        avail = choose_for_pending_audio(rdram, sc, slots, avail, gfx, audio);
    } else if (ready_task(rdram, ctx, sc, gfx) != 0) {
        avail = choose_graphics(rdram, sc, slots, avail, gfx);
    }
    // The next pass reads both heads and the pending flag again, because this one may have changed
    // them.
    if (avail != free) avail = schedule_core(rdram, ctx, sc, slots, avail);
    return avail;
}

// --- Starting and finishing ---

void start_tasks(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t sp_task,
                 std::uint32_t dp_task) {
    if (sp_task != 0) {
        const std::uint32_t state = task_state(rdram, sp_task);
        if (task_type(rdram, sp_task) == kOsTaskAudio) {
            GuestCall time(rdram, ctx);
            time.call(os::kGetTime);
            runtime::write_u64(rdram, g_audio_task_start_time.address, time.result_u64());
            write_u32(rdram, g_audio_task_current.address, sp_task);
        } else if ((state & kTaskStateYielded) == 0) {
            runtime::write_u64(rdram, g_gfx_task_start_time.address, runtime::mem_u64(rdram, g_retrace_time.address));
        }
        // Both yield bits are cleared before the start, so a later request is a new one. The bits
        // for the remaining parts are kept, as complete_task depends on them.
        set_task_state(rdram, sp_task, state & ~(kTaskStateYieldAsked | kTaskStateYielded));
        GuestCall(rdram, ctx).u32(sp_task + kSchedTaskOsTask).call(os::kSpTaskStartGo);
        write_u32(rdram, sc + kSchedRunningRsp, sp_task);
        // A task given to both units occupies the RDP from the moment the RSP starts, so nothing
        // else can be chosen for it.
        if (dp_task == sp_task) write_u32(rdram, sc + kSchedRunningRdp, dp_task);
    }
    // An RDP part on its own needs no start call here. The entry marks the unit as busy and lets
    // finish_rdp_part find the task.
    if (dp_task != 0 && dp_task != sp_task) write_u32(rdram, sc + kSchedRunningRdp, dp_task);
}

// The free mask comes from the two running fields, so a finished unit must have its field cleared
// before this is called. The slots lie in a guest stack frame because the choosers write through
// guest addresses.
void start_what_fits(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc) {
    const std::uint32_t free = (mem_u32(rdram, sc + kSchedRunningRsp) == 0 ? kFreeRsp : 0) |
                               (mem_u32(rdram, sc + kSchedRunningRdp) == 0 ? kFreeRdp : 0);
    runtime::GuestStackFrame frame(ctx, 8);
    const Slots slots{frame.address(0), frame.address(4)};
    write_u32(rdram, slots.rsp, 0);
    write_u32(rdram, slots.rdp, 0);
    // An unchanged mask means that no slot was filled, since every choice removes at least one
    // bit.
    if (schedule_core(rdram, ctx, sc, slots, free) != free) {
        start_tasks(rdram, ctx, sc, mem_u32(rdram, slots.rsp), mem_u32(rdram, slots.rdp));
    }
}

// Only a graphics task is asked. If the RSP is running audio, the waiting audio task simply takes
// its turn when that one finishes.
void ask_rsp_task_to_yield(std::uint8_t* rdram, std::uint32_t sc) {
    const std::uint32_t running = mem_u32(rdram, sc + kSchedRunningRsp);
    if (running != 0 && task_type(rdram, running) == kOsTaskGraphics) {
        set_task_state(rdram, running, task_state(rdram, running) | kTaskStateYieldAsked);
    }
}

void show_framebuffer_now(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t framebuffer) {
    // The count is noted with each swap, which restarts the two-retrace wait measured by
    // retraces_since_swap.
    write_u32(rdram, g_fb_swap_retrace.address, retrace_count(rdram, sc));
    GuestCall(rdram, ctx).u32(framebuffer).call(os::kViSwapBuffer);
    GuestCall(rdram, ctx).call(video_mode_apply_pending);
}

void finish_frame(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t t) {
    // Every completed graphics task lowers this count, not just a frame's last one, so it comes
    // before the early return.
    runtime::write_u16(rdram, g_gfx_tasks_pending.address,
                       static_cast<std::uint16_t>(runtime::mem_u16(rdram, g_gfx_tasks_pending.address) - 1));
    constexpr std::uint32_t kSwapAtEnd = kTaskFlagSwap | kTaskFlagLastOfFrame;
    // Both flags are required: flags 0x43 ask for a swap but leave only 0x40 under the mask 0x60,
    // and nothing is shown.
    if ((task_flags(rdram, t) & kSwapAtEnd) != kSwapAtEnd) return;
    const std::uint32_t framebuffer = mem_u32(rdram, t + kSchedTaskFramebuffer);
    if (retraces_since_swap(rdram, sc) > 1) {
        show_framebuffer_now(rdram, ctx, sc, framebuffer);
    } else {
        // While this is set, ready_task holds back further graphics tasks until two retraces have
        // passed since the last swap.
        write_u32(rdram, g_fb_pending.address, framebuffer);
    }
}

// With a part still to run this returns false and changes nothing. The state does not record that
// the reply was sent, so a second call on a complete task would report it again.
bool complete_task(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t t) {
    if ((task_state(rdram, t) & (kTaskStateRsp | kTaskStateRdp)) != 0) return false;
    // The send blocks, so a full reply queue stops the scheduler thread until the producer makes
    // room.
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, t + kSchedTaskReplyQueue))
        .u32(mem_u32(rdram, t + kSchedTaskReplyMessage))
        .s32(os::kBlock)
        .call(os::kSendMesg);
    if (task_type(rdram, t) == kOsTaskGraphics) finish_frame(rdram, ctx, sc, t);
    return true;
}

// A completion message with no task on that unit is ignored: there is nothing to finish,
// and the record of a null task is not guest memory.
void finish_part(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc, std::uint32_t running_field,
                 std::uint32_t part) {
    const std::uint32_t t = mem_u32(rdram, sc + running_field);
    if (t == 0) return;
    // The unit is released first, because start_what_fits at the end treats a nonzero field as
    // busy.
    write_u32(rdram, sc + running_field, 0);
    // The part must be struck off before complete_task looks at the state. For a task on both
    // units the parts may finish in either order; the first leaves one bit set, and only the
    // second reports the task.
    set_task_state(rdram, t, task_state(rdram, t) & ~part);
    complete_task(rdram, ctx, sc, t);
    // This runs even if the task is not complete: a kind 7 task whose RSP part has just ended can
    // get its RDP part started here.
    start_what_fits(rdram, ctx, sc);
}

void take_commands(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc) {
    runtime::GuestStackFrame message(ctx, 8);
    for (;;) {
        // The receive does not block, so the loop empties the queue and returns. All waiting tasks
        // are in their lists before anything is chosen, which lets an audio task that arrived last
        // still go ahead of graphics.
        const auto received = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                                            .u32(sc + kSchedCommandQueue)
                                                            .u32(message.address())
                                                            .s32(os::kNoBlock)
                                                            .call(os::kRecvMesg));
        if (received == os::kQueueEmpty) return;
        enqueue_task(rdram, sc, mem_u32(rdram, message.address()));
    }
}

std::uint32_t sc_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx) { return runtime::arg_u32(rdram, ctx, 0); }

}  // namespace

void dispatch_tasks(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc) {
    take_commands(rdram, ctx, sc);
    // The list head is tested along with the flag, so that a flag without a task does not make the
    // running graphics task yield for nothing.
    const bool audio_waits_for_rsp = mem_u32(rdram, sc + kSchedAudioPending) != 0 &&
                                     mem_u32(rdram, sc + kSchedAudioHead) != 0 &&
                                     mem_u32(rdram, sc + kSchedRunningRsp) != 0;
    if (audio_waits_for_rsp) {
        ask_rsp_task_to_yield(rdram, sc);
        // Nothing is started in this case, not even on a free RDP. The audio task gets its chance
        // when finish_rsp_part frees the RSP and chooses again.
        return;
    }
    start_what_fits(rdram, ctx, sc);
}

void finish_rsp_part(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc) {
    finish_part(rdram, ctx, sc, kSchedRunningRsp, kTaskStateRsp);
}

void finish_rdp_part(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sc) {
    finish_part(rdram, ctx, sc, kSchedRunningRdp, kTaskStateRdp);
}

// --- Guest entries ---

void sched_dispatch(std::uint8_t* rdram, GuestCpuContext* ctx) { dispatch_tasks(rdram, ctx, sc_arg(rdram, ctx)); }
void sched_on_rsp_done(std::uint8_t* rdram, GuestCpuContext* ctx) { finish_rsp_part(rdram, ctx, sc_arg(rdram, ctx)); }
void sched_on_rdp_done(std::uint8_t* rdram, GuestCpuContext* ctx) { finish_rdp_part(rdram, ctx, sc_arg(rdram, ctx)); }

void sched_task_ready(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, ready_task(rdram, ctx, sc_arg(rdram, ctx), runtime::arg_u32(rdram, ctx, 1)));
}

void sched_task_done(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, complete_task(rdram, ctx, sc_arg(rdram, ctx), runtime::arg_u32(rdram, ctx, 1)) ? 1 : 0);
}

void sched_task_enqueue(std::uint8_t* rdram, GuestCpuContext* ctx) {
    enqueue_task(rdram, sc_arg(rdram, ctx), runtime::arg_u32(rdram, ctx, 1));
}

void sched_task_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    start_tasks(rdram, ctx, sc_arg(rdram, ctx), runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2));
}

void sched_task_yield(std::uint8_t* rdram, GuestCpuContext* ctx) { ask_rsp_task_to_yield(rdram, sc_arg(rdram, ctx)); }

// The slots belong to the guest caller and are not cleared here, so a slot for which nothing was
// chosen keeps the value the caller put there.
void __scScheduleCore(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Slots slots{runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2)};
    runtime::return_u32(ctx, schedule_core(rdram, ctx, sc_arg(rdram, ctx), slots, runtime::arg_u32(rdram, ctx, 3)));
}

}  // namespace game
