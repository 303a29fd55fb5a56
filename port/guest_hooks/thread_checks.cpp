// Checks of the guest threads the boot creates. The verified boot creates the idle thread,
// the game-initialisation thread, the scheduler and, from loaded code, threads 5 and 8 and
// the sound start-up's threads 3, 9 and 10, each with a fixed entry, stack and priority and
// only once the step before it has happened; the sound engine's audio thread has a fixed
// entry and priority and a stack from the game heap. A
// thread of loaded code must also dispatch to the function the verified section registered,
// so a thread can never start in code that did not pass the digest check.
#include <cstdio>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "port/diagnostic_stages.h"
#include "port/guest_hooks/boot_checks.h"
#include "port/guest_hooks/boot_expectations.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/trace_gate.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_entries.h"
#include "runtime/os/thread_scheduler.h"

namespace velkor {

namespace {

using boot::ExpectedThread;

bool matches(const ExpectedThread& requested, const ExpectedThread& row) {
    return requested.id == row.id && requested.entry == row.entry && requested.stack == row.stack &&
           requested.priority == row.priority;
}

bool dispatches_to_main_section(std::uint32_t entry) {
    runtime::RecompiledFunction registered = runtime::get_function_in_section(boot::kMainSectionKey, entry);
    return registered != nullptr && runtime::get_function(entry) == registered;
}

bool is_sound_service_thread(const ExpectedThread& t) {
    for (const ExpectedThread& row : boot::kSoundServiceThreads) {
        if (matches(t, row)) return true;
    }
    return false;
}

bool stack_in_guest_range(std::uint32_t stack) {
    return (stack & 7u) == 0 && stack >= game::kGuestStackRangeLow && stack <= boot::kGuestStackRangeHigh;
}

bool is_audio_thread(const ExpectedThread& t) {
    return t.id == boot::kAudioThreadId && t.entry == game::routine::func_80010A40 &&
           t.priority == boot::kAudioThreadPriority && stack_in_guest_range(t.stack);
}

// A thread that verified code creates at the render-loop level beyond the known ones.
bool is_sound_further_thread(const ExpectedThread& t) {
    if (!stage_at(StageLevel::render_loop) || !boot_progress().game_code_verified.load()) return false;
    runtime::RecompiledFunction registered = runtime::get_function_in_section(boot::kBootSegmentKey, t.entry);
    if (registered == nullptr) registered = runtime::get_function_in_section(boot::kMainSectionKey, t.entry);
    if (registered == nullptr || runtime::get_function(t.entry) != registered) return false;
    return stack_in_guest_range(t.stack) && t.id >= 0 && t.id < 256 && t.priority <= 255;
}

void check_game_init_thread() {
    if (!stage_at(StageLevel::stage_given)) fail_boot_check("unexpected guest thread descriptor");
    if (!boot_progress().pi_manager_created.load()) fail_boot_check("game thread preceded PI-manager call");
}

void check_scheduler_thread() {
    if (!stage_at(StageLevel::decompress)) fail_boot_check("unexpected guest thread descriptor");
    if (!boot_progress().vi_manager_created.load() || !boot_progress().game_init_thread_created.load()) {
        fail_boot_check("scheduler preceded game initialization");
    }
}

void check_loaded_code_thread(const ExpectedThread& t) {
    if (!stage_at(StageLevel::game_code)) fail_boot_check("unexpected guest thread descriptor");
    if (!boot_progress().game_code_verified.load()) fail_boot_check("loaded-code thread preceded code verification");
    if (!dispatches_to_main_section(t.entry))
        fail_boot_check("loaded thread dispatch differs from verified game section");
}

void check_audio_thread(const ExpectedThread& t) {
    if (!stage_at(StageLevel::game_code)) fail_boot_check("unexpected guest thread descriptor");
    if (!boot_progress().game_code_verified.load()) fail_boot_check("loaded-code thread preceded code verification");
    runtime::RecompiledFunction registered = runtime::get_function_in_section(boot::kBootSegmentKey, t.entry);
    if (registered == nullptr || runtime::get_function(t.entry) != registered) {
        fail_boot_check("audio thread dispatch differs from verified section 0");
    }
}

void check_thread_descriptor(const ExpectedThread& t) {
    if (matches(t, boot::kIdleThread)) return;
    if (matches(t, boot::kGameInitThread)) return check_game_init_thread();
    if (matches(t, boot::kSchedulerThread)) return check_scheduler_thread();
    if (matches(t, boot::kRenderThread) || matches(t, boot::kLoadedThread8) || is_sound_service_thread(t)) {
        return check_loaded_code_thread(t);
    }
    if (is_audio_thread(t)) return check_audio_thread(t);
    if (is_sound_further_thread(t)) return;
    fail_boot_check("unexpected guest thread descriptor");
}

void note_thread_created(std::int32_t id) {
    if (id == boot::kGameInitThread.id) boot_progress().game_init_thread_created.store(true);
    if (id == boot::kSchedulerThread.id) boot_progress().scheduler_thread_created.store(true);
}

std::atomic<std::uint64_t> g_start_trace{0};
std::atomic<std::uint64_t> g_stop_trace{0};

}  // namespace

// a0 = record, a1 = id, a2 = entry, a3 = argument, sp+16 = stack, sp+20 = priority.
void guest_create_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    ExpectedThread t{runtime::arg_s32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 4),
                     runtime::arg_s32(rdram, ctx, 5)};
    auto id = static_cast<unsigned>(t.id);
    auto priority = static_cast<unsigned>(t.priority);
    std::printf("Guest requested thread %u: entry=0x%08X stack=0x%08X priority=%u\n", id, t.entry, t.stack, priority);
    check_thread_descriptor(t);
    std::printf("Creating real guest thread %u: entry=0x%08X stack=0x%08X priority=%u\n", id, t.entry, t.stack,
                priority);
    guestos::osCreateThread(rdram, ctx);
    std::printf("Runtime created guest thread %u.\n", id);
    note_thread_created(t.id);
}

void guest_start_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t thread = runtime::arg_u32(rdram, ctx, 0);
    bool traced = trace_gate(g_start_trace);
    if (traced) std::printf("Starting guest thread descriptor 0x%08X\n", thread);
    guestos::osStartThread(rdram, ctx);
    if (traced) std::printf("Guest thread start returned for 0x%08X\n", thread);
}

void guest_stop_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    bool traced = trace_gate(g_stop_trace);
    if (traced) {
        std::printf("Guest stop-thread request: target=0x%08X caller=0x%08X return=0x%08X\n",
                    runtime::arg_u32(rdram, ctx, 0), guestos::get_current_guest_thread(),
                    runtime::guest_address(ctx->r[runtime::kRa]));
    }
    guestos::osStopThread(rdram, ctx);
    if (traced) std::puts("Guest stop-thread call returned.");
}

void guest_yield_thread(std::uint8_t* rdram, GuestCpuContext* ctx) { guestos::osYieldThread(rdram, ctx); }

}  // namespace velkor
