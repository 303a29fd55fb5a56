// The interpreter behind the runtime's renderer interface, for end-to-end tests of graphics tasks.
#include "tests/support/renderer/lantern_renderer_context.h"

#include <chrono>

namespace test_support {

namespace {

// Serves each graphics task by running its display list through the harness, then counts it under
// the context's own mutex and wakes the waiters. A second, file-wide mutex guards the microcode
// rows and the pointer to the current context. The rows have to be set before create, which copies
// them into the new context.
std::mutex g_mutex;
std::vector<Lantern::GBIDatabaseEntry> g_text;
std::vector<Lantern::GBIDatabaseEntry> g_data;
InterpreterRendererContext* g_current = nullptr;

// Drops the segment bits of a guest pointer: 0x80200000 becomes 0x00200000.
constexpr std::uint32_t kPhysical = 0x1FFFFFFF;

}  // namespace

InterpreterRendererContext::InterpreterRendererContext(std::uint8_t* rdram, std::vector<Lantern::GBIDatabaseEntry> text,
                                                       std::vector<Lantern::GBIDatabaseEntry> data)
    : harness(rdram, std::move(text), std::move(data)) {}

InterpreterRendererContext::~InterpreterRendererContext() {
    std::lock_guard lock(g_mutex);
    // A context that a newer one has already replaced must not clear the newer one's pointer.
    if (g_current == this) g_current = nullptr;
}

void InterpreterRendererContext::submit_display_list(const guestos::OSTask& task) {
    // Runs before the lock is taken, so the count rises only once the harness holds the task's
    // results.
    const bool run = harness.runTask(task.ucode & kPhysical, task.ucode_data & kPhysical, task.data_ptr & kPhysical);
    std::lock_guard lock(mutex_);
    tasks_++;
    if (!run) refused_++;
    served_.notify_all();
}

bool InterpreterRendererContext::waitForTasks(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The count runs from construction and is never reset, so tasks served before the call satisfy
    // it at once.
    return served_.wait_for(lock, std::chrono::seconds(10), [&] { return tasks_ >= count; });
}

std::size_t InterpreterRendererContext::refusedTasks() {
    std::lock_guard lock(mutex_);
    return refused_;
}

void InterpreterRendererContext::setDatabases(std::vector<Lantern::GBIDatabaseEntry> text,
                                              std::vector<Lantern::GBIDatabaseEntry> data) {
    std::lock_guard lock(g_mutex);
    g_text = std::move(text);
    g_data = std::move(data);
}

std::unique_ptr<guestos::renderer::RendererContext> InterpreterRendererContext::create(std::uint8_t* rdram,
                                                                                       const runtime::WindowHandle&,
                                                                                       bool) {
    std::lock_guard lock(g_mutex);
    auto context = std::make_unique<InterpreterRendererContext>(rdram, g_text, g_data);
    g_current = context.get();
    return context;
}

InterpreterRendererContext* InterpreterRendererContext::current() {
    std::lock_guard lock(g_mutex);
    return g_current;
}

}  // namespace test_support
