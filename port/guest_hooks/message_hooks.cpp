// The guest's message and event calls. Receives tell the boot checks that the scheduler has
// started waiting (which must happen before the main section is decompressed) and, once the
// render thread runs, that every retrace it receives is the scheduler's real retrace message.
// The audio-interface event is kept by the port when the port paces audio completions.
#include <cstdio>
#include <mutex>

#include "game/symbols/boot_segment_globals.h"
#include "port/audio_output.h"
#include "port/diagnostic_stages.h"
#include "port/guest_hooks/boot_checks.h"
#include "port/guest_hooks/boot_expectations.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/guest_hooks.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_entries.h"
#include "runtime/os/thread_scheduler.h"

namespace velkor {

namespace {

constexpr std::uint32_t kTracedReceives = 8;
constexpr std::uint32_t kAudioInterfaceEvent = 6;
constexpr std::uint16_t kRetraceMessageType = 1;

void note_receive(std::uint32_t queue, std::uint32_t block) {
    if (!stage_at(StageLevel::decompress)) return;
    if (queue == game::kSchedulerQueue) boot_progress().scheduler_queue_waited.store(true);
    if (boot_progress().receives_traced.fetch_add(1) < kTracedReceives) {
        std::printf("Guest receiving message: queue=0x%08X block=%u\n", queue, block);
    }
}

// A null destination means the receiver does not look at the message; there is nothing to
// check then.
bool delivered_scheduler_retrace(const std::uint8_t* rdram, std::uint32_t destination) {
    if (destination == 0) return true;
    std::uint32_t message = runtime::mem_u32(rdram, destination);
    return message == game::g_scheduler.address && runtime::mem_u16(rdram, message) == kRetraceMessageType;
}

void check_render_thread_retrace(const std::uint8_t* rdram, std::uint32_t destination) {
    if (!delivered_scheduler_retrace(rdram, destination)) fail_boot_check("unexpected scheduler retrace message");
    if (boot_progress().retrace_reported.exchange(true)) return;
    std::puts(
        "GUEST_RENDER_RETRACE_RECEIVED: initialized render thread received a real runtime VI event through the guest "
        "scheduler.");
    if (!stage_at(StageLevel::graphics_task)) {
        stop_at_diagnostic_point(
            "Diagnostic stop before processing the retrace. No game frame or audio playback verified.", 48);
    }
}

bool keep_audio_event_in_port(std::uint32_t event) {
    if (event != kAudioInterfaceEvent || !stage_at(StageLevel::startup_run)) return false;
    std::lock_guard lock(audio_output_state().mutex);
    return audio_output_state().completion_mode;
}

}  // namespace

// a0 = queue, a1 = where the message is stored, a2 = block flag.
void guest_receive_message(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t queue = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 1);
    note_receive(queue, runtime::arg_u32(rdram, ctx, 2));
    guestos::osRecvMesg(rdram, ctx);
    bool received = static_cast<std::uint32_t>(ctx->r[runtime::kV0]) == 0;
    if (received && stage_at(StageLevel::render_loop) && queue == boot::kRenderThreadQueue.queue) {
        check_render_thread_retrace(rdram, destination);
    }
}

void guest_send_message(std::uint8_t* rdram, GuestCpuContext* ctx) { guestos::osSendMesg(rdram, ctx); }

// a0 = event, a1 = queue, a2 = message.
void guest_set_event_message(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t event = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t queue = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t message = runtime::arg_u32(rdram, ctx, 2);
    std::printf("EVENT_REGISTER: event=%u queue=0x%08X message=0x%08X caller=0x%08X\n", event, queue, message,
                guestos::get_current_guest_thread());
    if (!keep_audio_event_in_port(event)) {
        guestos::osSetEventMesg(rdram, ctx);
        return;
    }
    {
        std::lock_guard lock(audio_output_state().mutex);
        audio_output_state().ai_queue = queue;
        audio_output_state().ai_message = message;
    }
    runtime::return_u32(ctx, 0);
    std::puts(
        "AI_COMPLETION_MODE: audio buffer lengths determine AI interrupts; controller events use the normal runtime.");
}

}  // namespace velkor
