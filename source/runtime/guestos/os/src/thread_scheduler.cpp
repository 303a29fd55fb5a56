// The cooperative priority scheduler over host threads. Each guest thread has a host thread
// parked on its resume signal; handing over the processor is "release the next one, wait
// on my own". The run queue, the thread lists and the guest records are written only by the
// one running guest thread, so they need no lock; the registry of live threads is locked
// because creation, the cleaner and handle lookups meet there.
//
// A record's context field holds a handle into the registry. The registry keeps each host
// context alive until the cleaner has joined its thread; lookups hand out shared ownership,
// so a context never disappears under a thread that is about to release it. Each host thread
// also keeps the few contexts it released last: a hand-over to the same partner as before
// then takes neither the registry's lock nor a share of the partner, whose memory the
// partner's processor would otherwise have to pass over at every hand-over. Handles are never
// used twice, so a kept context is always the one its handle named.
#include "runtime/os/thread_scheduler.h"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/thread_name.h"
#include "platform/thread_owned.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/function_table.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/thread_queue.h"
#include "runtime/os/thread_records.h"

namespace guestos {

namespace {

using ContextPointer = std::shared_ptr<UltraThreadContext>;

constexpr std::int64_t kCleanerWaitMicroseconds = 10000;
constexpr int kLowestHostPriority = 0;
constexpr int kHighestHostPriority = 4;

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, ContextPointer> contexts;
    std::uint64_t next_handle = 1;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

moodycamel::BlockingConcurrentQueue<ContextPointer>& cleaner_queue() {
    static moodycamel::BlockingConcurrentQueue<ContextPointer> queue;
    return queue;
}

std::atomic<bool> g_cleaner_stop{false};
std::thread g_cleaner_thread;
std::atomic<ThreadNameCallback> g_thread_name_callback{nullptr};

thread_local bool t_is_game_thread = false;
thread_local std::uint32_t t_current_thread = 0;
thread_local UltraThreadContext* t_own_context = nullptr;  // kept alive by the host entry

ContextPointer registered_context(std::uint64_t handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.contexts.find(handle);
    return found == r.contexts.end() ? nullptr : found->second;
}

ContextPointer resolve_context(const std::uint8_t* rdram, std::uint32_t t) {
    std::uint64_t handle = thread_context_handle(rdram, t);
    return handle == 0 ? nullptr : registered_context(handle);
}

// The contexts this host thread released last, owned here as well as by the registry.
struct RecentlyReleased {
    static constexpr std::size_t kKept = 4;
    std::array<ContextPointer, kKept> contexts;
    std::size_t next_slot = 0;
};
thread_local platform::ThreadOwned<RecentlyReleased> t_recently_released;

// The context to release for thread `t`, as resolve_context finds it; valid for as long as
// this host thread keeps it, which is at least until its next lookup.
UltraThreadContext* context_to_release(const std::uint8_t* rdram, std::uint32_t t) {
    std::uint64_t handle = thread_context_handle(rdram, t);
    if (handle == 0) return nullptr;
    RecentlyReleased& recent = t_recently_released.get();
    for (const ContextPointer& kept : recent.contexts) {
        if (kept && kept->handle == handle) return kept.get();
    }
    ContextPointer found = registered_context(handle);
    if (!found) return nullptr;
    UltraThreadContext* context = found.get();
    recent.contexts[recent.next_slot] = std::move(found);
    recent.next_slot = (recent.next_slot + 1) % RecentlyReleased::kKept;
    return context;
}

void register_context(const ContextPointer& ctx) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.contexts.emplace(ctx->handle, ctx);
}

std::uint64_t take_handle() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.next_handle++;
}

UltraThreadContext& own_context() {
    if (t_own_context == nullptr) {
        throw std::runtime_error("Only a guest thread can give up the processor.");
    }
    return *t_own_context;
}

bool record_holds(const std::uint8_t* rdram, const UltraThreadContext& ctx) {
    return thread_context_handle(rdram, ctx.guest_thread) == ctx.handle;
}

// Whether the host entry may still act for its guest thread: no exit, not destroyed by
// another thread, and the record still names this context.
bool still_owns_record(const std::uint8_t* rdram, const UltraThreadContext& ctx) {
    if (runtime::exit_requested() || ctx.cancelled.load(std::memory_order_acquire)) return false;
    return record_holds(rdram, ctx);
}

void requeue_current_and_swap(std::uint8_t* rdram, std::uint32_t current, std::uint32_t next) {
    thread_queue_insert(rdram, kRunQueue, current);
    set_thread_state(rdram, current, kThreadStarted);
    swap_to_thread(rdram, next);
}

std::string default_thread_name(const std::uint8_t* rdram, std::uint32_t t) {
    return "Game Thread " + std::to_string(thread_id(rdram, t));
}

std::string guest_host_thread_name(const std::uint8_t* rdram, std::uint32_t t) {
    ThreadNameCallback callback = g_thread_name_callback.load();
    if (callback == nullptr) return default_thread_name(rdram, t);
    std::string name;
    callback(rdram, t, name);
    return name;
}

void run_entry_unless_cancelled(std::uint8_t* rdram, UltraThreadContext& ctx, std::uint32_t entry, std::uint32_t arg) {
    try {
        wait_until_resumed(rdram, ctx);
        if (still_owns_record(rdram, ctx)) {
            runtime::run_guest_thread_entry(rdram, entry, thread_stack(rdram, ctx.guest_thread), arg);
        }
    } catch (const thread_terminated&) {
        // The guest code has unwound; what follows decides who runs next.
    }
}

void guest_thread_host_entry(std::uint8_t* rdram, std::uint32_t entry, std::uint32_t arg, ContextPointer ctx) {
    t_current_thread = ctx->guest_thread;
    t_is_game_thread = true;
    t_own_context = ctx.get();
    set_native_thread_name(guest_host_thread_name(rdram, ctx->guest_thread));
    ctx->ready.signal();

    run_entry_unless_cancelled(rdram, *ctx, entry, arg);

    // The entry returned or the thread destroyed itself: it gives up the processor for good.
    // A thread destroyed by another thread or unwound at exit leaves things as they are.
    if (still_owns_record(rdram, *ctx)) {
        set_thread_context_handle(rdram, ctx->guest_thread, 0);
        run_next_thread(rdram);
    }
    t_own_context = nullptr;
    t_current_thread = 0;
    cleaner_queue().enqueue(ctx);
}

// At shutdown every thread still registered is woken so that it unwinds. Returns false
// once nothing is left to clean.
bool wake_remaining_threads_if_stopping() {
    if (!g_cleaner_stop.load(std::memory_order_acquire)) return true;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.contexts.empty()) return false;
    for (auto& [handle, ctx] : r.contexts) {
        ctx->cancelled.store(true, std::memory_order_release);
        ctx->resume.release();
    }
    return true;
}

void join_and_forget(const ContextPointer& ctx) {
    if (ctx->host_thread.joinable()) ctx->host_thread.join();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.contexts.erase(ctx->handle);
}

void thread_cleaner_loop() {
    while (wake_remaining_threads_if_stopping()) {
        ContextPointer finished;
        if (cleaner_queue().wait_dequeue_timed(finished, kCleanerWaitMicroseconds)) {
            join_and_forget(finished);
        }
    }
}

}  // namespace

void set_thread_name_callback(ThreadNameCallback callback) { g_thread_name_callback.store(callback); }

// --- Hand-over primitives ---

void wait_until_resumed(std::uint8_t* rdram, UltraThreadContext& ctx) {
    ctx.resume.wait();
    // Checked in this order so that a thread woken to unwind never reads guest memory that
    // the running thread may be writing.
    if (runtime::exit_requested() || ctx.cancelled.load(std::memory_order_acquire)) throw thread_terminated{};
    if (thread_context_handle(rdram, t_current_thread) != ctx.handle) throw thread_terminated{};
}

void run_next_thread(std::uint8_t* rdram) {
    for (;;) {
        std::uint32_t next = thread_queue_pop(rdram, kRunQueue);
        if (next == 0) throw std::runtime_error("No threads left to run!\n");
        // A record without a live thread (finished, or a corrupted list) cannot run; releasing
        // nobody would stop the machine, so it is passed over.
        if (UltraThreadContext* ctx = context_to_release(rdram, next)) {
            ctx->resume.release();
            return;
        }
    }
}

void swap_to_thread(std::uint8_t* rdram, std::uint32_t t) {
    UltraThreadContext& self = own_context();
    if (UltraThreadContext* target = context_to_release(rdram, t)) {
        target->resume.release();
    } else {
        run_next_thread(rdram);
    }
    wait_until_resumed(rdram, self);
}

void yield_and_wait(std::uint8_t* rdram) {
    UltraThreadContext& self = own_context();
    run_next_thread(rdram);
    wait_until_resumed(rdram, self);
}

void schedule_thread(std::uint8_t* rdram, std::uint32_t t) {
    thread_queue_insert(rdram, kRunQueue, t);
    set_thread_state(rdram, t, kThreadStarted);
}

void yield_to_thread(std::uint8_t* rdram, std::uint32_t t) {
    requeue_current_and_swap(rdram, require_current_guest_thread(), t);
}

void reschedule(std::uint8_t* rdram) {
    std::uint32_t current = t_current_thread;
    if (current == 0 || thread_queue_empty(rdram, kRunQueue)) return;
    std::uint32_t head = thread_queue_peek(rdram, kRunQueue);
    if (thread_priority(rdram, head) <= thread_priority(rdram, current)) return;
    thread_queue_pop(rdram, kRunQueue);
    requeue_current_and_swap(rdram, current, head);
}

// --- Thread operations ---

void create_guest_thread(std::uint8_t* rdram, std::uint32_t t, std::int32_t id, std::uint32_t entry, std::uint32_t arg,
                         std::uint32_t sp, std::int32_t priority) {
    set_thread_next(rdram, t, 0);
    set_thread_queue(rdram, t, kNoList);
    set_thread_priority_field(rdram, t, priority);
    set_thread_id(rdram, t, id);
    set_thread_state(rdram, t, kThreadStopped);
    set_thread_stack(rdram, t, sp - 16);

    auto ctx = std::make_shared<UltraThreadContext>();
    ctx->guest_thread = t;
    ctx->handle = take_handle();
    set_thread_context_handle(rdram, t, ctx->handle);
    ctx->host_thread = std::thread(guest_thread_host_entry, rdram, entry, arg, ctx);
    ctx->ready.wait();
    // Registered only now: nothing can release the thread before its host thread is known.
    register_context(ctx);
}

void start_guest_thread(std::uint8_t* rdram, std::uint32_t t) {
    if (t_current_thread != 0) {
        schedule_thread(rdram, t);
        reschedule(rdram);
        return;
    }
    // No guest thread is giving way (the Game Start Thread or a runtime thread): t runs at once.
    set_thread_state(rdram, t, kThreadStarted);
    if (ContextPointer ctx = resolve_context(rdram, t)) ctx->resume.release();
}

void stop_guest_thread(std::uint8_t* rdram, std::uint32_t t) {
    if (t == 0 || t == t_current_thread) {
        std::uint32_t self = require_current_guest_thread();
        UltraThreadContext& ctx = own_context();
        set_thread_state(rdram, self, kThreadStopped);
        set_thread_queue(rdram, self, kNoList);
        run_next_thread(rdram);
        wait_until_resumed(rdram, ctx);
        return;
    }
    if (thread_state(rdram, t) == kThreadStopped) return;
    thread_queue_remove(rdram, thread_queue(rdram, t), t);
    set_thread_state(rdram, t, kThreadStopped);
    set_thread_queue(rdram, t, kNoList);
    set_thread_next(rdram, t, 0);
}

void destroy_guest_thread(std::uint8_t* rdram, std::uint32_t t) {
    if (t == 0 || t == t_current_thread) throw thread_terminated{};
    if (thread_state(rdram, t) != kThreadStopped) thread_queue_remove(rdram, thread_queue(rdram, t), t);
    if (ContextPointer ctx = resolve_context(rdram, t)) {
        set_thread_context_handle(rdram, t, 0);
        ctx->cancelled.store(true, std::memory_order_release);
        ctx->resume.release();
    }
}

std::int32_t get_thread_priority(std::uint8_t* rdram, std::uint32_t t) {
    return thread_priority(rdram, t == 0 ? require_current_guest_thread() : t);
}

void set_thread_priority(std::uint8_t* rdram, std::uint32_t t, std::int32_t priority) {
    std::uint32_t current = t_current_thread;
    if (t == 0) t = require_current_guest_thread();
    if (thread_priority(rdram, t) == priority) return;
    set_thread_priority_field(rdram, t, priority);
    if (t != current && thread_state(rdram, t) != kThreadStopped) {
        // Re-inserted only where it was found: a thread on no list stays on none.
        std::uint32_t list = thread_queue(rdram, t);
        if (thread_queue_remove(rdram, list, t)) thread_queue_insert(rdram, list, t);
    }
    reschedule(rdram);
}

void yield_thread(std::uint8_t* rdram) {
    std::uint32_t current = t_current_thread;
    if (current == 0 || thread_queue_empty(rdram, kRunQueue)) return;
    std::uint32_t head = thread_queue_peek(rdram, kRunQueue);
    if (thread_priority(rdram, head) < thread_priority(rdram, current)) return;
    thread_queue_pop(rdram, kRunQueue);
    // Behind its equals: were it put ahead of them, two equal threads would pass the
    // processor back and forth and a third of the same priority would never run.
    thread_queue_insert_behind_equals(rdram, kRunQueue, current);
    set_thread_state(rdram, current, kThreadStarted);
    swap_to_thread(rdram, head);
}

void run_idle_thread_loop(std::uint8_t* rdram) {
    std::uint32_t self = require_current_guest_thread();
    for (;;) {
        wait_external_message(rdram);
        if (thread_queue_empty(rdram, kRunQueue)) continue;
        std::uint32_t head = thread_queue_peek(rdram, kRunQueue);
        if (thread_priority(rdram, head) <= thread_priority(rdram, self)) continue;
        thread_queue_pop(rdram, kRunQueue);
        requeue_current_and_swap(rdram, self, head);
    }
}

// --- Host threads ---

std::uint32_t get_current_guest_thread() { return t_current_thread; }

std::uint32_t require_current_guest_thread() {
    if (t_current_thread == 0) throw std::runtime_error("Only a guest thread can give up the processor.");
    return t_current_thread;
}

bool is_game_thread() { return t_is_game_thread; }

void mark_native_thread() { t_is_game_thread = true; }

void set_native_thread_name(const std::string& name) { platform::set_current_thread_name(name); }

void check_native_thread_priority(int priority) {
    if (priority < kLowestHostPriority || priority > kHighestHostPriority) {
        throw std::runtime_error("Invalid thread priority!");
    }
}

// --- Lifecycle ---

void start_thread_cleaner() {
    g_cleaner_stop.store(false, std::memory_order_release);
    g_cleaner_thread = std::thread([] {
        set_native_thread_name("Thread Cleaner");
        thread_cleaner_loop();
    });
}

void join_guest_threads() {
    g_cleaner_stop.store(true, std::memory_order_release);
    if (g_cleaner_thread.joinable()) {
        g_cleaner_thread.join();
    } else {
        thread_cleaner_loop();
    }
    std::printf("NATIVE_GUEST_THREADS_JOINED: all guest host threads ended before RDRAM release\n");
    std::fflush(stdout);
}

std::size_t live_guest_thread_count() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.contexts.size();
}

void reset_guest_threads() {
    reset_run_queue();
    g_cleaner_stop.store(false, std::memory_order_release);
    g_thread_name_callback.store(nullptr);
    t_is_game_thread = false;
    t_current_thread = 0;
    t_own_context = nullptr;
}

}  // namespace guestos
