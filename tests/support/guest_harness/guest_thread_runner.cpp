// Guest threads for tests. The runner owns a guest machine, hands out guest memory for
// thread records, stacks and queues from fixed areas, and registers each body as a guest
// entry through a fake guest function. The test's host thread acts as the "Game Start
// Thread": it starts the idle thread directly, and everything after that runs as guest
// threads under the scheduler.
#include "tests/support/guest_harness/guest_thread_runner.h"

#include "runtime/base/exit_flag.h"
#include "runtime/base/started_game.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_records.h"
#include "runtime/os/thread_scheduler.h"

namespace test_support {

namespace {

constexpr std::uint32_t kArenaStart = 0x80200000u;
constexpr std::uint32_t kArenaEnd = 0x80600000u;
// Stacks are handed out downwards from here, 0x4000 bytes each, so 60 fit before they would reach
// the arena's end at 0x80600000.
constexpr std::uint32_t kStacksTop = 0x806F0000u;
constexpr std::uint32_t kStackBytes = 0x4000u;
// Entry addresses are keys for the function table; no code is placed in guest memory at them.
constexpr std::uint32_t kEntryVramBase = 0x80F00000u;
constexpr std::uint32_t kEntryVramStep = 0x10u;

runtime::GameRegistration test_game() {
    runtime::GameRegistration game;
    game.game_id = "guest-thread-runner";
    return game;
}

}  // namespace

GuestThreadRunner::GuestThreadRunner()
    : arena_next_(kArenaStart), stack_next_(kStacksTop), entry_next_(kEntryVramBase) {
    runtime::set_started_game(test_game());
    guestos::mark_native_thread();
    guestos::start_thread_cleaner();
    // Comes from the arena like any other queue and serves park(), which relies on nothing ever
    // being sent to it.
    never_sent_ = create_queue(1);
}

GuestThreadRunner::~GuestThreadRunner() {
    // The guest threads must be joined before their state is reset and before the members they
    // use, such as guest memory and the entries, are destroyed. The exit flag that shutdown()
    // raised is cleared at the end for the next test.
    shutdown();
    guestos::reset_guest_threads();
    guestos::reset_external_messages();
    runtime::set_started_game(std::nullopt);
    runtime::clear_exit_flag();
}

std::uint32_t GuestThreadRunner::next_entry_vram() {
    std::uint32_t vram = entry_next_;
    entry_next_ += kEntryVramStep;
    return vram;
}

std::uint32_t GuestThreadRunner::create_thread(std::int32_t id, std::int32_t priority, Body body, std::uint32_t arg) {
    std::uint32_t record = allocate(guestos::kThreadRecordSize);
    std::uint32_t stack_top = stack_next_;
    stack_next_ -= kStackBytes;
    auto entry = std::make_unique<FakeGuestFunction>(next_entry_vram());
    entry->on_call(std::move(body));
    std::uint32_t entry_vram = entry->vram();
    // The runner keeps the fake alive because the thread enters its body through it. Each thread
    // therefore holds one of the 64 fake slots for as long as the runner keeps its entry.
    entries_.push_back(std::move(entry));
    guestos::create_guest_thread(rdram(), record, id, entry_vram, arg, stack_top, priority);
    return record;
}

std::uint32_t GuestThreadRunner::spawn(std::int32_t id, std::int32_t priority, Step step) {
    return create_thread(id, priority, [step](std::uint8_t* rdram, runtime::GuestCpuContext*) { step(rdram); });
}

std::uint32_t GuestThreadRunner::create_queue(std::int32_t capacity) {
    std::uint32_t queue = allocate(guestos::kMesgQueueRecordSize);
    // A capacity of 0 or less still gets room for one 4-byte message, while the queue itself is
    // created with the capacity as given.
    std::uint32_t messages = allocate(4u * static_cast<std::uint32_t>(capacity > 0 ? capacity : 1));
    guestos::create_message_queue(rdram(), queue, messages, capacity);
    return queue;
}

std::uint32_t GuestThreadRunner::allocate(std::uint32_t bytes) {
    std::uint32_t address = arena_next_;
    // Rounds up to a multiple of 8, so 13 bytes take 16 and the next address stays aligned.
    // Nothing is ever given back, and a full arena throws before any memory is written.
    arena_next_ += (bytes + 7u) & ~7u;
    if (arena_next_ > kArenaEnd) throw std::runtime_error("The guest thread runner's arena is full.");
    runtime::fill_guest(rdram(), address, 0, bytes);
    return address;
}

bool GuestThreadRunner::run(std::vector<std::uint32_t> threads, std::chrono::milliseconds timeout) {
    // The list is captured by value because the idle thread may still be using it after a timeout
    // has ended this call.
    return run_with_boot(
        [threads](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            for (std::uint32_t t : threads) guestos::start_guest_thread(rdram, t);
        },
        timeout);
}

bool GuestThreadRunner::run_with_boot(Body boot, std::chrono::milliseconds timeout) {
    // The boot body runs on the idle thread itself and must return, as only then does the idle
    // loop begin.
    idle_thread_ =
        create_thread(kIdleThreadId, kIdlePriority, [boot](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            boot(rdram, ctx);
            guestos::run_idle_thread_loop(rdram);
        });
    guestos::start_guest_thread(rdram(), idle_thread_);
    return wait_for_finish(timeout);
}

bool GuestThreadRunner::wait_for_finish(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting, so a finish() that came first is not missed. On a
    // timeout this returns false and leaves the guest threads running until shutdown().
    return finished_changed_.wait_for(lock, timeout, [this] { return finished_; });
}

void GuestThreadRunner::finish() {
    {
        // The flag changes under the lock so that a waiter cannot test it, miss the notification
        // and then sleep on.
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    finished_changed_.notify_all();
}

void GuestThreadRunner::park(std::uint8_t* rdram) {
    guestos::receive_message(rdram, never_sent_, 0, guestos::kMessageBlock);
}

void GuestThreadRunner::finish_and_park(std::uint8_t* rdram) {
    // The result is announced first, since park() blocks on a queue that gets no message.
    finish();
    park(rdram);
}

bool GuestThreadRunner::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void GuestThreadRunner::record(std::string event) {
    std::lock_guard lock(mutex_);
    trace_.push_back(std::move(event));
}

std::vector<std::string> GuestThreadRunner::trace() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, as guest threads may still be adding events.
    return trace_;
}

void GuestThreadRunner::shutdown() {
    // A test may shut down early to look at the result; the destructor's call then does nothing.
    if (shut_down_) return;
    shut_down_ = true;
    // Raised before the join, because a parked thread has no message coming that would end its
    // wait.
    runtime::set_exit_flag();
    guestos::join_guest_threads();
}

}  // namespace test_support
