/*
 * Checks which thread serves graphics, audio and settings requests, in what order, and which
 * messages come back to the game. The fixture installs a fake renderer and fake RSP callbacks that
 * record their calls in a RendererWorld, reached through g_world. A typical test starts the real
 * event threads, queues work, blocks in wait_for until the record shows the result, and then
 * compares. The threads must be joined before the world goes away; stop() does this by setting the
 * exit flag first.
 */
#include "runtime/hardware/graphics_threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread_name.h"
#include "runtime/base/error_reporting.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"
#include "runtime/hardware/gfx_actions.h"
#include "runtime/os/external_messages.h"
#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using guestos::renderer::GraphicsApi;
using guestos::renderer::GraphicsConfig;

constexpr std::uint32_t kEventQueue = 0x80100000;
constexpr std::uint32_t kSpMessage = 0x5301;
constexpr std::uint32_t kDpMessage = 0xD301;
constexpr std::uint32_t kTask = 0x80200040;
// The origins of the screen updates a test queues itself, apart from the "VI Thread"'s own.
constexpr std::uint32_t kMarkedOrigin = 0x00ABC000;

// What the fake renderer is told to be, and what happened to it. The "Gfx Thread" writes,
// the test reads, under one mutex.
struct RendererWorld {
    // Not recursive: code that already holds it must push to the vectors directly, because note()
    // would lock it a second time.
    std::mutex mutex;
    std::condition_variable changed;

    bool ready = true;
    int setup_result = 0;
    GraphicsApi api = GraphicsApi::Vulkan;
    // Answers for apply_config, used up from the front; once the list is empty, changes are
    // accepted.
    std::vector<bool> apply_results;

    std::vector<std::string> events;  // in order: "created", "renderer_ready", "rsp_init", "shut_down", "destroyed"
    std::vector<guestos::OSTask> display_lists;
    std::vector<std::string> display_list_threads;
    std::vector<std::size_t> messages_pending_at_draw;
    std::vector<std::pair<int, int>> config_changes;  // (old res_option, new res_option)
    std::vector<std::string> task_threads;
    std::vector<std::uint32_t> audio_tasks;
    std::vector<std::string> errors;
    // While set, a display list's draw waits: the actions queued meanwhile pile up.
    bool hold_draws = false;
    // Counted before the hold takes effect, so a test can tell that the "Gfx Thread" is inside a
    // draw.
    int draws_begun = 0;
    // The marked screen updates and the display lists, in the order the "Gfx Thread" served them.
    std::vector<std::string> served;

    void note(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        changed.notify_all();
    }
    // Some conditions (messages posted) change without a notice, so they are re-checked every
    // millisecond; the deadline only bounds a failing test.
    bool wait_for(const std::function<bool()>& condition) {
        // The condition runs with the mutex held, so it may read the records but must not lock the
        // mutex itself. It is tested before the deadline, so a condition that has come true counts
        // even if it came late.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::unique_lock lock(mutex);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            changed.wait_for(lock, std::chrono::milliseconds(1));
        }
        return true;
    }
};
// The callbacks capture nothing and guestos creates the renderer itself, so both find the current
// test's world through this pointer. It is null between tests.
RendererWorld* g_world = nullptr;

class FakeRenderer final : public guestos::renderer::RendererContext {
public:
    FakeRenderer() { g_world->note("created"); }
    ~FakeRenderer() override { g_world->note("destroyed"); }
    bool is_ready() override { return g_world->ready; }
    int setup_result() override { return g_world->setup_result; }
    GraphicsApi graphics_api() override { return g_world->api; }
    bool apply_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) override {
        std::lock_guard lock(g_world->mutex);
        g_world->config_changes.emplace_back(old_config.res_option, new_config.res_option);
        bool result = g_world->apply_results.empty() ? true : g_world->apply_results.front();
        if (!g_world->apply_results.empty()) g_world->apply_results.erase(g_world->apply_results.begin());
        g_world->changed.notify_all();
        return result;
    }
    void enable_early_present() override {}
    void submit_display_list(const guestos::OSTask& task) override {
        std::unique_lock lock(g_world->mutex);
        ++g_world->draws_begun;
        g_world->changed.notify_all();
        // Waiting releases the mutex, so the test can go on queueing and checking while the draw
        // is stuck. There is no timeout, so whoever clears hold_draws must also notify.
        g_world->changed.wait(lock, [] { return !g_world->hold_draws; });
        g_world->display_lists.push_back(task);
        g_world->display_list_threads.push_back(platform::current_thread_name());
        // Sampled inside the draw, because a count taken afterwards could not show which message
        // was posted before it and which after.
        g_world->messages_pending_at_draw.push_back(guestos::pending_external_message_count());
        g_world->served.push_back("task " + std::to_string(task.data_ptr));
        g_world->changed.notify_all();
    }
    void submit_placeholder_frame(std::uint32_t) override {}
    void update_screen() override {
        // The call has no argument, so the origin in the presented VI state tells whose update
        // this is. Origins from kMarkedOrigin to 0xFF above it belong to a test: 0x00ABC003 is
        // recorded as "screen 3". Others are dropped.
        const std::uint32_t origin = guestos::get_presented_vi_state()[guestos::kViOrigin];
        if (origin < kMarkedOrigin || origin >= kMarkedOrigin + 0x100) return;
        std::lock_guard lock(g_world->mutex);
        g_world->served.push_back("screen " + std::to_string(origin - kMarkedOrigin));
        g_world->changed.notify_all();
    }
    void shut_down() override { g_world->note("shut_down"); }
    int display_refresh_rate() override { return 60; }
    float resolution_scale() override { return 1.0f; }
};

std::unique_ptr<guestos::renderer::RendererContext> create_fake_renderer(std::uint8_t*, const runtime::WindowHandle&,
                                                                         bool) {
    return std::make_unique<FakeRenderer>();
}

// Returning true reports the task as run; a callback that returns false ends the process, as the
// death test below shows.
bool run_fake_audio_task(std::uint8_t*, std::uint32_t task) {
    std::lock_guard lock(g_world->mutex);
    g_world->task_threads.push_back(platform::current_thread_name());
    g_world->audio_tasks.push_back(task);
    g_world->changed.notify_all();
    return true;
}

class GraphicsThreads : public ::testing::Test {
protected:
    GraphicsThreads() {
        // Set before the callbacks are installed, because they use the pointer without a null
        // check.
        g_world = &world_;
        runtime::clear_exit_flag();
        guestos::reset_external_messages();
        guestos::renderer::set_renderer_callbacks({create_fake_renderer, nullptr});
        guestos::set_rsp_callbacks({[] { g_world->note("rsp_init"); }, run_fake_audio_task});
        guestos::set_event_callbacks({nullptr, [] { g_world->note("renderer_ready"); }});
        runtime::set_error_message_callback([](const char* text) {
            std::lock_guard lock(g_world->mutex);
            g_world->errors.emplace_back(text);
        });
        event_test::make_guest_queue(rdram(), kEventQueue, 8);
        guestos::set_event_message(guestos::kEventSp, kEventQueue, kSpMessage);
        guestos::set_event_message(guestos::kEventDp, kEventQueue, kDpMessage);
    }
    ~GraphicsThreads() override {
        // Joining comes first, since the threads reach world_ through g_world, which is cleared at
        // the end. The exit flag is cleared after the join because it would otherwise still be set
        // when the next test begins.
        stop();
        runtime::clear_exit_flag();
        guestos::reset_external_messages();
        runtime::set_error_message_callback(nullptr);
        guestos::set_rsp_callbacks({});
        guestos::set_event_callbacks({});
        g_world = nullptr;
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    void start() {
        guestos::start_event_threads(rdram(), runtime::WindowHandle{});
        // Not reached when the start throws, so stop() does not try to join threads after a failed
        // start.
        started_ = true;
    }
    void stop() {
        // Allows a second call: one test stops the threads itself, and the destructor then calls
        // this again.
        if (!started_) return;
        runtime::set_exit_flag();
        guestos::join_event_threads();
        started_ = false;
    }

    // The game starts a task the way its scheduler does: through the OS entry.
    void start_task(std::uint32_t type) {
        // Each of the 16 words gets its own value, so a field read from the wrong offset shows up.
        // Word 12 is data_ptr and becomes 0x100C; word 15 is yield_data_size and becomes 0x100F.
        // The type then replaces word 0.
        for (std::uint32_t i = 0; i < 16; ++i) runtime::write_u32(rdram(), kTask + 4 * i, 0x1000 + i);
        runtime::write_u32(rdram(), kTask, type);
        machine_.call().u32(kTask).call(guestos::osSpTaskStartGo);
    }

    RendererWorld world_;
    test_support::GuestMachine machine_;
    bool started_ = false;
};

TEST_F(GraphicsThreads, AGraphicsTaskIsDrawnOnTheGfxThreadBetweenItsSpAndDpMessages) {
    start();
    start_task(guestos::kTaskTypeGraphics);
    ASSERT_TRUE(world_.wait_for([&] { return !world_.display_lists.empty(); }));
    // The display list is recorded before the draw returns, so the DP message may still be on its
    // way when the first wait ends.
    ASSERT_TRUE(world_.wait_for([&] { return guestos::pending_external_message_count() >= 2; }));

    EXPECT_EQ(world_.display_list_threads, std::vector<std::string>{"Gfx Thread"});
    EXPECT_EQ(world_.display_lists[0].type, guestos::kTaskTypeGraphics);
    EXPECT_EQ(world_.display_lists[0].data_ptr, 0x100Cu);
    EXPECT_EQ(world_.display_lists[0].yield_data_size, 0x100Fu);
    EXPECT_EQ(world_.messages_pending_at_draw, std::vector<std::size_t>{1}) << "SP posted before drawing, DP after";
    EXPECT_EQ(event_test::take_delivered_messages(rdram(), kEventQueue),
              (std::vector<std::uint32_t>{kSpMessage, kDpMessage}));
    EXPECT_TRUE(world_.audio_tasks.empty());

    // The last two events are noted while the threads wind down, so the list is complete only
    // after the join.
    stop();
    EXPECT_EQ(world_.events,
              (std::vector<std::string>{"created", "renderer_ready", "rsp_init", "shut_down", "destroyed"}));
}

// A graphics task action told apart by its display list's address.
guestos::SpTaskAction task_action(std::uint32_t data_ptr) {
    guestos::SpTaskAction action{};
    action.task.type = guestos::kTaskTypeGraphics;
    action.task.data_ptr = data_ptr;
    return action;
}

// The "VI Thread" queues a retrace's screen update before that retrace lets the game start its
// next frame, whose task the game's own thread then queues. Queued from two threads while the
// "Gfx Thread" is busy, they must still reach the renderer in that order.
TEST_F(GraphicsThreads, ActionsFromSeveralThreadsAreServedInTheOrderTheyWereQueued) {
    constexpr int kRounds = 8;
    start();
    {
        // The hold is set before the first task is queued, so that task is sure to block and the
        // later actions pile up behind it.
        std::lock_guard lock(world_.mutex);
        world_.hold_draws = true;
    }
    // 100 lies outside the round numbers 0 to 7, which keeps the blocking task apart from the
    // others in the record.
    guestos::queue_gfx_action(task_action(100));
    ASSERT_TRUE(world_.wait_for([&] { return world_.draws_begun == 1; })) << "the first task's draw began";

    // The retraces' thread queues screen update i, then the game's thread queues task i.
    event_test::take_turns(
        kRounds,
        [](int i) {
            guestos::ViRegisters registers{};
            // The round number travels in the origin. The check therefore also needs each update's
            // own registers to be the presented ones at the time it is served.
            registers[guestos::kViOrigin] = kMarkedOrigin + static_cast<std::uint32_t>(i);
            guestos::queue_gfx_action(guestos::ScreenUpdateAction{registers});
        },
        [](int i) { guestos::queue_gfx_action(task_action(static_cast<std::uint32_t>(i))); });
    {
        std::lock_guard lock(world_.mutex);
        world_.hold_draws = false;
        world_.changed.notify_all();
    }
    // One held task, eight screen updates and eight tasks make 17 entries.
    ASSERT_TRUE(world_.wait_for([&] { return world_.served.size() == 1 + 2 * kRounds; }));

    std::vector<std::string> expected = {"task 100"};
    for (int i = 0; i < kRounds; ++i) {
        expected.push_back("screen " + std::to_string(i));
        expected.push_back("task " + std::to_string(i));
    }
    EXPECT_EQ(world_.served, expected);
}

TEST_F(GraphicsThreads, AnAudioTaskRunsOnTheSpTaskThreadAndPostsSp) {
    start();
    start_task(guestos::kTaskTypeAudio);
    ASSERT_TRUE(world_.wait_for([&] { return !world_.audio_tasks.empty(); }));
    ASSERT_TRUE(world_.wait_for([&] { return guestos::pending_external_message_count() >= 1; }));
    // The callback receives the guest address of the task, not a copy of it. Unlike a graphics
    // task, this one leaves SP alone in the queue, with no DP.
    EXPECT_EQ(world_.audio_tasks, std::vector<std::uint32_t>{kTask});
    EXPECT_EQ(world_.task_threads, std::vector<std::string>{"SP Task Thread"});
    EXPECT_EQ(event_test::take_delivered_messages(rdram(), kEventQueue), std::vector<std::uint32_t>{kSpMessage});
    EXPECT_TRUE(world_.display_lists.empty());
}

TEST_F(GraphicsThreads, ATaskTheRspCodeCannotRunEndsTheProcess) {
    // This style runs the statement in a freshly started copy of the test program instead of a
    // bare fork, which suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run_without = [this](guestos::RspCallbacks callbacks) {
        guestos::set_rsp_callbacks(callbacks);
        start();
        start_task(guestos::kTaskTypeAudio);
        // The exit comes from another thread. If this function returned first, the death test
        // would fail because the statement had finished without exiting, so it sleeps until the
        // process ends.
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    // Having no callback at all and having one that returns false must lead to the same exit code
    // and text.
    EXPECT_EXIT(run_without({}), ::testing::ExitedWithCode(1), "Failed to execute task type: 2\n");
    EXPECT_EXIT(run_without({nullptr, [](std::uint8_t*, std::uint32_t) { return false; }}),
                ::testing::ExitedWithCode(1), "Failed to execute task type: 2\n");
}

TEST_F(GraphicsThreads, ARefusedSettingsChangeStaysTheReferenceForTheNext) {
    // Refusing 1 leaves 0 as the old value, so the next change is seen as 0 to 2. Accepting 2
    // makes it the reference, so the last one is 2 to 3.
    world_.apply_results = {false, true, true};
    start();
    for (int res : {1, 2, 3}) {
        GraphicsConfig config;
        config.res_option = res;
        guestos::renderer::set_graphics_config(config);
        // Waiting for each change before sending the next gives every setting its own apply_config
        // call. The loop values run 1, 2, 3, so res is also the number of calls expected so far.
        ASSERT_TRUE(world_.wait_for([&] { return world_.config_changes.size() == static_cast<std::size_t>(res); }));
    }
    EXPECT_EQ(world_.config_changes, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {2, 3}}));
    EXPECT_EQ(guestos::renderer::get_graphics_config().res_option, 3);
}

TEST_F(GraphicsThreads, ARendererThatIsNotReadyFailsTheStartWithItsMessage) {
    struct Case {
        int code;
        const char* message;  // null: nothing shown
    };
    const Case cases[] = {
        {1,
         "An error has been encountered on startup: Failed to load dynamic libraries. Make sure the DLLs are next "
         "to the runtime executable."},
        {2,
         "An error has been encountered on startup: Vulkan is not supported on this platform. Please select a "
         "different graphics API."},
        {3,
         "An error has been encountered on startup: Unable to initialize Vulkan.\nPlease make sure your GPU "
         "drivers and your OS are up to date."},
        {4,
         "An error has been encountered on startup: Unable to find compatible graphics device.\nPlease make sure "
         "your GPU drivers and your OS are up to date."},
        {9, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        world_.ready = false;
        world_.setup_result = c.code;
        // The world outlives each round, so the previous case's records have to be emptied.
        world_.errors.clear();
        world_.events.clear();
        try {
            guestos::start_event_threads(rdram(), runtime::WindowHandle{});
            ADD_FAILURE() << "start succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Failed to initialize the renderer");
        }
        // Code 9 has no text and leaves the list empty, yet the start still throws.
        EXPECT_EQ(world_.errors, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // The renderer is destroyed without a shut_down call, and neither renderer_ready nor
        // rsp_init is reached.
        EXPECT_EQ(world_.events, (std::vector<std::string>{"created", "destroyed"}));
        // The code stays readable after the renderer that supplied it is gone.
        EXPECT_EQ(guestos::renderer_setup_result(), c.code);
    }
}

}  // namespace
