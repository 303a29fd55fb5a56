// The completion-dependency hook. Translated game code calls it inside busy-wait loops so
// that runtime messages get in and higher priorities run. Where the main thread (id 7,
// priority 5) waits for graphics tasks while the scheduler thread (id 4, priority 12) is
// blocked sending to the game-init thread's full 60-message queue, only the game-init thread
// (id 6, priority 4) at the head of the run queue can drain it; there the main thread hands
// the processor to that lower-priority thread. The game registers the functions whose waits
// can meet that state (unloading a resource, and the main-loop frame before a mode change: a
// graphics task slow enough to span a second of retraces fills the queue, and the frame then
// waited forever); the call site passes its own function's address, so only those functions
// can trigger the hand-over. The queue and the count of pending graphics tasks are the game's
// globals, registered by the game.
#include "runtime/os/completion_dependency.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_queue.h"
#include "runtime/os/thread_records.h"
#include "runtime/os/thread_scheduler.h"

namespace guestos {

namespace {

constexpr std::int32_t kFullQueueCount = 60;

// Registered once at game start, read by the guest thread in the hook.
std::atomic<std::uint32_t> g_game_init_queue{0};
std::atomic<std::uint32_t> g_gfx_tasks_pending{0};
std::array<std::atomic<std::uint32_t>, kCompletionDependencySites> g_sites{};

struct ExpectedThread {
    std::int32_t id;
    std::int32_t priority;
};
constexpr ExpectedThread kWaitingMainThread{7, 5};
constexpr ExpectedThread kBlockedSchedulerThread{4, 12};
constexpr ExpectedThread kDrainingThread{6, 4};

constexpr std::uint32_t kThreadAddressHighBits = runtime::kGuestMemoryBase;
constexpr std::uint32_t kThreadAddressLimit = 0x7FFFD0u;

const char* const kEnableVariable = "VELKOR_COMPLETION_DEPENDENCY_YIELD";

bool read_handover_enabled() {
    const char* value = std::getenv(kEnableVariable);
    return value == nullptr || std::strcmp(value, "1") == 0;
}

bool handover_enabled() {
    static const bool enabled = read_handover_enabled();
    return enabled;
}

void print_once(std::atomic<bool>& printed, const char* line) {
    if (printed.exchange(true)) return;
    std::printf("%s\n", line);
    std::fflush(stdout);
}

std::atomic<bool> g_site_reported{false};
std::atomic<bool> g_handoff_reported{false};

bool is(const std::uint8_t* rdram, std::uint32_t t, ExpectedThread expected) {
    return thread_id(rdram, t) == expected.id && thread_priority(rdram, t) == expected.priority;
}

bool threads_are_in_place(std::uint32_t current, std::uint32_t head, std::uint32_t sender) {
    return is_valid_thread_address(current) && is_valid_thread_address(head) && is_valid_thread_address(sender);
}

bool main_thread_waits_on_blocked_scheduler(const std::uint8_t* rdram) {
    std::uint32_t queue = g_game_init_queue.load();
    std::uint32_t gfx_tasks_pending = g_gfx_tasks_pending.load();
    if (queue == 0 || gfx_tasks_pending == 0) return false;
    std::uint32_t blocked_senders = queue + kMesgQueueSenders;
    std::uint32_t current = get_current_guest_thread();
    std::uint32_t head = thread_queue_peek(rdram, kRunQueue);
    std::uint32_t sender = runtime::mem_u32(rdram, blocked_senders);
    if (!threads_are_in_place(current, head, sender)) return false;
    return runtime::mem_s16(rdram, gfx_tasks_pending) > 0 && is(rdram, current, kWaitingMainThread) &&
           runtime::mem_s32(rdram, queue + kMesgQueueValidCount) == kFullQueueCount &&
           runtime::mem_s32(rdram, queue + kMesgQueueMsgCount) == kFullQueueCount &&
           is(rdram, sender, kBlockedSchedulerThread) && thread_queue(rdram, sender) == blocked_senders &&
           is(rdram, head, kDrainingThread);
}

bool is_registered_site(std::uint32_t caller_vram) {
    return caller_vram != 0 && std::any_of(g_sites.begin(), g_sites.end(),
                                           [caller_vram](const auto& site) { return site.load() == caller_vram; });
}

void hand_over_if_dependency_blocked(std::uint8_t* rdram, std::uint32_t caller_vram) {
    if (!g_site_reported.exchange(true)) {
        std::printf("COMPLETION_DEPENDENCY_SITE: call site matches exact func_%08X.\n", caller_vram);
        std::fflush(stdout);
    }
    if (!main_thread_waits_on_blocked_scheduler(rdram)) return;
    if (yield_to_run_queue_head(rdram, thread_queue_peek(rdram, kRunQueue))) {
        print_once(g_handoff_reported,
                   "COMPLETION_DEPENDENCY_HANDOFF: exact call-site caller; original messages/counter retained.");
    }
}

}  // namespace

void register_completion_dependency_globals(const CompletionDependencyGlobals& globals) {
    g_game_init_queue.store(globals.game_init_queue);
    g_gfx_tasks_pending.store(globals.gfx_tasks_pending);
    for (std::size_t i = 0; i < kCompletionDependencySites; ++i) g_sites[i].store(globals.sites[i]);
}

bool is_valid_thread_address(std::uint32_t address) {
    return (address & 0xC0000000u) == kThreadAddressHighBits && (address & 3u) == 0 &&
           (address & 0x1FFFFFFFu) <= kThreadAddressLimit;
}

void completion_dependency_yield(std::uint8_t* rdram, runtime::GuestCpuContext* /*ctx*/, std::uint32_t caller_vram) {
    if (rdram == nullptr) return;  // nothing can be delivered without guest memory
    if (handover_enabled() && is_game_thread() && is_registered_site(caller_vram)) {
        hand_over_if_dependency_blocked(rdram, caller_vram);
    }
    wait_external_message_timeout(rdram, 1);
    reschedule(rdram);
}

bool yield_to_run_queue_head(std::uint8_t* rdram, std::uint32_t target) {
    if (rdram == nullptr || !is_game_thread()) return false;
    std::uint32_t current = get_current_guest_thread();
    if (!is_valid_thread_address(current) || !is_valid_thread_address(target) || current == target) return false;
    if (thread_queue_peek(rdram, kRunQueue) != target) return false;
    if (thread_state(rdram, target) != kThreadStarted || thread_queue(rdram, target) != kRunQueue) return false;
    thread_queue_pop(rdram, kRunQueue);
    yield_to_thread(rdram, target);
    return true;
}

}  // namespace guestos
