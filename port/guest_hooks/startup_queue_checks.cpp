// Checks of the message queues the guest creates during start-up. The verified boot creates
// four queues in a fixed order, then (in loaded code) the render thread's queue; in deeper
// stages any further queue is accepted once its range is sound. Every queue is created by the
// runtime entry and its header read back, so a queue the runtime set up differently is caught
// before any message travels through it.
#include <cstdio>

#include "game/symbols/boot_segment_globals.h"
#include "port/diagnostic_stages.h"
#include "port/guest_hooks/boot_checks.h"
#include "port/guest_hooks/boot_expectations.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/guest_hooks.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"

namespace velkor {

namespace {

using boot::ExpectedQueue;

bool is_kseg0(std::uint32_t address) { return address >= runtime::kGuestMemoryBase && address < 0xA0000000u; }

// Only KSEG0 is checked as usable: the runtime maps guest memory through the cached
// segment alone, so a queue given through the uncached one could not be written.
bool queue_range_is_sound(const ExpectedQueue& q) {
    if (!is_kseg0(q.queue) || !is_kseg0(q.messages)) return false;
    if ((q.queue & 3u) != 0 || (q.messages & 3u) != 0) return false;
    if (physical_address(q.queue) > 0x7FFFE8u) return false;
    std::int32_t count = static_cast<std::int32_t>(q.count);
    if (count < 1) return false;
    return std::uint64_t{physical_address(q.messages)} + 4ull * static_cast<std::uint64_t>(count) <=
           runtime::kGuestRamSize;
}

bool runtime_queue_matches(const std::uint8_t* rdram, const ExpectedQueue& q) {
    for (std::uint32_t word = 0; word < 4; ++word) {
        if (runtime::mem_u32(rdram, q.queue + 4 * word) != 0) return false;
    }
    return runtime::mem_u32(rdram, q.queue + 16) == q.count && runtime::mem_u32(rdram, q.queue + 20) == q.messages;
}

bool render_thread_queue_is_verified(const ExpectedQueue& q, std::uint32_t stack_pointer) {
    return boot_progress().game_code_verified.load() && q.messages == boot::kRenderThreadQueue.messages &&
           q.count == boot::kRenderThreadQueue.count && stack_pointer >= game::kRenderThreadStackLow &&
           stack_pointer <= game::kRenderThreadStackHigh;
}

void check_queue_call_allowed() {
    BootProgress& progress = boot_progress();
    bool allowed = stage_at(StageLevel::stage_given) && progress.game_init_thread_created.load() &&
                   (progress.verified_queues.load() < boot::kStartupQueues.size() || stage_at(StageLevel::decompress));
    if (!allowed) fail_boot_check("unexpected startup queue call");
}

void check_startup_queue_row(const ExpectedQueue& q) {
    std::uint32_t index = boot_progress().verified_queues.load();
    if (index >= boot::kStartupQueues.size()) return;
    const ExpectedQueue& row = boot::kStartupQueues[index];
    if (q.queue != row.queue || q.messages != row.messages || q.count != row.count) {
        fail_boot_check("startup queue descriptor mismatch");
    }
}

void check_render_thread_queue(const ExpectedQueue& q, std::uint32_t stack_pointer) {
    if (!stage_at(StageLevel::game_code) || q.queue != boot::kRenderThreadQueue.queue) return;
    if (!render_thread_queue_is_verified(q, stack_pointer))
        fail_boot_check("loaded render-thread queue or stack mismatch");
    std::printf(
        "GUEST_GAME_CODE_EXECUTED: real thread 5 dispatched loaded code at 0x%08X and created its verified queue.\n",
        boot::kRenderThread.entry);
    if (!stage_at(StageLevel::render_loop)) {
        stop_at_diagnostic_point(
            "Diagnostic stop before the render thread continues initialization or submits graphics tasks.", 47);
    }
}

void report_fourth_queue() {
    std::puts("GUEST_GAME_INIT_ENTERED: real thread 6 executed guest initialization and created four verified queues.");
    if (!stage_at(StageLevel::decompress)) {
        stop_at_diagnostic_point(
            "Diagnostic stop before scheduler creation, code decompression, and further guest startup.", 45);
    }
}

}  // namespace

// a0 = queue, a1 = message array, a2 = message count.
void guest_create_message_queue(std::uint8_t* rdram, GuestCpuContext* ctx) {
    ExpectedQueue q{runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2)};
    std::uint32_t stack_pointer = runtime::guest_address(ctx->r[runtime::kSp]);

    check_queue_call_allowed();
    check_startup_queue_row(q);
    if (!queue_range_is_sound(q)) fail_boot_check("queue range mismatch");

    guestos::osCreateMesgQueue(rdram, ctx);
    if (!runtime_queue_matches(rdram, q)) fail_boot_check("runtime queue state mismatch");

    std::uint32_t number = boot_progress().verified_queues.fetch_add(1) + 1;
    std::printf("Verified startup queue %u: address=0x%08X capacity=%u\n", number, q.queue, q.count);

    check_render_thread_queue(q, stack_pointer);
    if (number == boot::kStartupQueues.size()) report_fourth_queue();
}

}  // namespace velkor
