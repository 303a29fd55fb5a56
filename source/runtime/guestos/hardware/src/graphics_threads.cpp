// The signal processor's work on the host. The console's RSP runs graphics tasks (display
// lists for the RDP) and audio tasks; here the renderer takes the graphics tasks on the
// "Gfx Thread", and the runtime's native microcode runs the rest on the "SP Task Thread". Each
// thread posts the SP (and for graphics the DP) event message that the game's scheduler
// waits for, in the order the hardware would raise them: SP before the display list is
// drawn, DP after.
#include "runtime/hardware/graphics_threads.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <concurrentqueue/blockingconcurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

#include "runtime/base/error_reporting.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/hardware/gfx_actions.h"
#include "runtime/hardware/vi_thread.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/lockstep_clock.h"
#include "runtime/os/ordered_queue.h"
#include "runtime/os/service_thread_setup.h"

namespace guestos {

namespace {

constexpr int kTaskThreadPriority = 1;
constexpr std::int64_t kActionWaitMicroseconds = 1000;
// Asks the "SP Task Thread" to end; no task lives at guest address 0.
constexpr std::uint32_t kStopTaskThread = 0;

// Where the fatal report of a failed task says it came from.
constexpr const char* kTaskThreadSource = "runtime/guestos/src/events";
constexpr int kTaskFailureLine = 288;

// Start-up failures the player can act on; "{api}" stands for the graphics API's name.
struct StartupErrorText {
    int code;
    const char* text;
};
constexpr StartupErrorText kStartupErrors[] = {
    {renderer::kSetupDynamicLibrariesNotFound,
     "Failed to load dynamic libraries. Make sure the DLLs are next to the runtime executable."},
    {renderer::kSetupInvalidGraphicsApi,
     "{api} is not supported on this platform. Please select a different graphics API."},
    {renderer::kSetupGraphicsApiFailure,
     "Unable to initialize {api}.\nPlease make sure your GPU drivers and your OS are up to date."},
    {renderer::kSetupGraphicsDeviceNotFound,
     "Unable to find compatible graphics device.\nPlease make sure your GPU drivers and your OS are up to date."},
};
constexpr std::string_view kApiPlaceholder = "{api}";

struct GraphicsThreads {
    // In the order queued, whatever thread queued each: the screen update of a retrace, queued
    // before that retrace lets the game start its next frame, must reach the renderer before
    // that frame's task, or the frame is drawn into the image the renderer still shows and the
    // player sees the frames out of order.
    runtime::OrderedQueue<GfxAction> actions;
    moodycamel::BlockingConcurrentQueue<std::uint32_t> sp_tasks;
    moodycamel::LightweightSemaphore shutdown;
    std::thread gfx;
    std::thread sp;

    std::atomic<int> graphics_api{0};
    std::atomic<int> refresh_rate{60};
    std::atomic<float> resolution_scale{1.0f};
    std::atomic<int> setup_result{0};
    ViRegisters presented{};

    std::mutex callbacks_mutex;
    RspCallbacks rsp;
    runtime::EventCallbacks events;
};

GraphicsThreads& threads() {
    static GraphicsThreads state;
    return state;
}

RspCallbacks rsp_callbacks() {
    std::lock_guard lock(threads().callbacks_mutex);
    return threads().rsp;
}

bool run_non_graphics_task(std::uint8_t* rdram, std::uint32_t task) {
    RspCallbacks callbacks = rsp_callbacks();
    return callbacks.run_task != nullptr && callbacks.run_task(rdram, task);
}

template <typename Queue, typename Item>
void drain(Queue& queue, Item& item) {
    while (queue.try_dequeue(item)) {}
}

void drain_leftovers() {
    GfxAction action;
    drain(threads().actions, action);
    std::uint32_t task;
    drain(threads().sp_tasks, task);
    while (threads().shutdown.tryWait()) {}
}

// --- "Gfx Thread" ---

class GfxActionServer {
public:
    GfxActionServer(renderer::RendererContext& context, renderer::GraphicsConfig applied)
        : context_(context), applied_(applied) {}

    void operator()(const SpTaskAction& action) {
        post_sp_message();
        context_.submit_display_list(action.task);
        post_dp_message();
    }
    void operator()(const ScreenUpdateAction& action) {
        threads().presented = action.registers;
        context_.update_screen();
        threads().refresh_rate.store(context_.display_refresh_rate());
        threads().resolution_scale.store(context_.resolution_scale());
    }
    void operator()(const UpdateConfigAction&) {
        renderer::GraphicsConfig wanted = renderer::get_graphics_config();
        // A change the renderer refused stays the reference for the next comparison.
        if (context_.apply_config(applied_, wanted)) applied_ = wanted;
    }
    void operator()(const DummyWorkloadAction& action) { context_.submit_placeholder_frame(action.framebuffer); }

private:
    renderer::RendererContext& context_;
    renderer::GraphicsConfig applied_;
};

void serve_gfx_actions_until_exit(GfxActionServer& server) {
    GfxAction action;
    while (!runtime::exit_requested()) {
        if (!threads().actions.wait_dequeue_timed(action, kActionWaitMicroseconds)) continue;
        // Work still queued at exit is dropped, not drawn.
        if (runtime::exit_requested()) break;
        std::visit(server, action);
        note_work_done();
    }
}

void announce_renderer_ready() {
    runtime::EventCallbacks events = event_callbacks();
    if (events.renderer_ready != nullptr) events.renderer_ready();
    RspCallbacks rsp = rsp_callbacks();
    if (rsp.init != nullptr) rsp.init();
}

void gfx_thread_func(std::uint8_t* rdram, runtime::WindowHandle window, moodycamel::LightweightSemaphore* ready) {
    enter_service_thread("Gfx Thread", kTaskThreadPriority);
    renderer::GraphicsConfig applied = renderer::get_graphics_config();
    std::unique_ptr<renderer::RendererContext> context =
        renderer::call_create_render_context(rdram, window, applied.developer_mode);
    if (context == nullptr) {
        threads().setup_result.store(-1);
        ready->signal();
        return;
    }
    threads().graphics_api.store(static_cast<int>(context->graphics_api()));
    if (!context->is_ready()) {
        threads().setup_result.store(context->setup_result());
        ready->signal();
        return;
    }
    announce_renderer_ready();
    ready->signal();

    GfxActionServer server(*context, applied);
    serve_gfx_actions_until_exit(server);
    // The renderer goes down only once the host loop has stopped using the window.
    threads().shutdown.wait();
    context->shut_down();
}

// --- "SP Task Thread" ---

[[noreturn]] void fail_task(std::uint8_t* rdram, std::uint32_t task) {
    std::fprintf(stderr, "Failed to execute task type: %u\n", runtime::mem_u32(rdram, task));
    runtime::fatal_exit(kTaskThreadSource, kTaskFailureLine, "task_thread_func", 1);
}

void task_thread_func(std::uint8_t* rdram, moodycamel::LightweightSemaphore* ready) {
    enter_service_thread("SP Task Thread", kTaskThreadPriority);
    ready->signal();
    for (;;) {
        std::uint32_t task = kStopTaskThread;
        threads().sp_tasks.wait_dequeue(task);
        if (task == kStopTaskThread) return;
        if (!run_non_graphics_task(rdram, task)) fail_task(rdram, task);
        post_sp_message();
        note_work_done();
    }
}

void stop_task_thread() {
    if (!threads().sp.joinable()) return;
    threads().sp_tasks.enqueue(kStopTaskThread);
    threads().sp.join();
}

// Empty for codes the player cannot act on.
std::string startup_error_message(int code) {
    for (const StartupErrorText& entry : kStartupErrors) {
        if (entry.code != code) continue;
        std::string message = entry.text;
        if (std::size_t at = message.find(kApiPlaceholder); at != std::string::npos) {
            message.replace(at, kApiPlaceholder.size(), renderer::get_graphics_api_name(current_graphics_api()));
        }
        return message;
    }
    return {};
}

}  // namespace

// Under a lockstep clock each action and task counts as work until it is served: time moves on
// only once the frame is drawn and the audio mixed.
void queue_gfx_action(const GfxAction& action) {
    note_work_begun();
    threads().actions.enqueue(action);
}

void set_rsp_callbacks(RspCallbacks callbacks) {
    std::lock_guard lock(threads().callbacks_mutex);
    threads().rsp = callbacks;
}

void set_event_callbacks(runtime::EventCallbacks callbacks) {
    std::lock_guard lock(threads().callbacks_mutex);
    threads().events = callbacks;
}

runtime::EventCallbacks event_callbacks() {
    std::lock_guard lock(threads().callbacks_mutex);
    return threads().events;
}

void submit_rsp_task(std::uint8_t* rdram, std::uint32_t task) {
    if (runtime::mem_u32(rdram, task) == kTaskTypeGraphics) {
        queue_gfx_action(SpTaskAction{read_os_task(rdram, task)});
    } else {
        note_work_begun();
        threads().sp_tasks.enqueue(task);
    }
}

void start_event_threads(std::uint8_t* rdram, const runtime::WindowHandle& window) {
    GraphicsThreads& state = threads();
    drain_leftovers();
    state.setup_result.store(0);
    state.presented = ViRegisters{};
    moodycamel::LightweightSemaphore gfx_ready;
    moodycamel::LightweightSemaphore sp_ready;
    state.gfx = std::thread(gfx_thread_func, rdram, window, &gfx_ready);
    state.sp = std::thread(task_thread_func, rdram, &sp_ready);
    gfx_ready.wait();
    sp_ready.wait();

    int result = state.setup_result.load();
    if (result == renderer::kSetupSuccess) {
        start_vi_thread(rdram);
        return;
    }
    // The "Gfx Thread" has ended; nothing may be left running when start-up fails.
    state.gfx.join();
    stop_task_thread();
    std::string message = startup_error_message(result);
    if (!message.empty()) show_startup_error(message);
    throw std::runtime_error("Failed to initialize the renderer");
}

void wake_gfx_thread_for_shutdown() { threads().shutdown.signal(); }

void join_event_threads() {
    GraphicsThreads& state = threads();
    if (state.gfx.joinable()) {
        wake_gfx_thread_for_shutdown();
        state.gfx.join();
    }
    join_vi_thread();
    stop_task_thread();
    drain_leftovers();
}

const ViRegisters& get_presented_vi_state() { return threads().presented; }

renderer::GraphicsApi current_graphics_api() {
    return static_cast<renderer::GraphicsApi>(threads().graphics_api.load());
}
int current_display_refresh_rate() { return threads().refresh_rate.load(); }
float current_resolution_scale() { return threads().resolution_scale.load(); }
int renderer_setup_result() { return threads().setup_result.load(); }

void show_startup_error(const std::string& message) {
    runtime::show_error_message("An error has been encountered on startup: " + message);
}

}  // namespace guestos
