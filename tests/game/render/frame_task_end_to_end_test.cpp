// A whole frame on real guest threads: a game thread opens the frame as the frame start does,
// draws two views of a scene and 200 sprite slots on a 480-line screen with gfx_frame_render,
// and submits it with frame_gfx_submit; the task travels through the real scheduler and
// osSpTaskStartGo to the runtime's "Gfx Thread" and a recording renderer, whose list the
// tests' decoder reads; the task's completion comes back to the game-init queue and the
// pending-task count returns to 0.
#include <gtest/gtest.h>

#include <mutex>

#include "game/core_services/scene_nodes.h"
#include "game/core_services/sprite_slots.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/frame_render.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_entries.h"
#include "runtime/entries/os_services.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/os/message_queue.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/display_list_decoder.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/game/system/system_library_fixture.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/renderer/idle_renderer_context.h"

namespace render_test {
namespace {

using runtime::GuestCall;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

namespace slot = game::sprite_slot;

// Runs one frame through guest threads and checks what arrives at the far end. The fixture
// installs inert video hooks and a recording renderer, and build_world() fills guest memory before
// the game thread runs. That thread then prepares its queues, opens, renders and submits the
// frame, posts a retrace and waits for the reply; the assertions follow once run() returns.
// Submitted tasks cross from the renderer's thread through g_recorded under a mutex, while the
// display list itself is read from guest memory.
constexpr std::uint32_t kSc = game::g_scheduler.address;
constexpr std::uint32_t kInitQueue = game::g_init_thread_queue.address;
constexpr std::uint32_t kInitQueueBuffer = game::g_init_thread_messages.address;
// This address answers both the current and the next framebuffer query, and both frame tasks point
// to it.
constexpr std::uint32_t kFramebuffer = 0x80680000u;
// Sprite slots of kind 18 store this address and the test installs a fake function at it, so the
// two have to agree.
constexpr std::uint32_t kCallback = 0x80390100u;

// Tasks are appended on the renderer's thread and read on the test's, so both sides take the lock
// before touching the vector.
struct Recorded {
    std::mutex mutex;
    std::vector<guestos::OSTask> tasks;
};
// The factory is a plain function without a context argument, so the renderer reaches the
// fixture's record through this pointer. It is borrowed from recorded_, not owned.
Recorded* g_recorded = nullptr;

class RecordingRenderer final : public test_support::IdleRendererContext {
public:
    // Copies the task structure but not the list it points to, so the list has to stay intact in
    // guest memory until the test decodes it.
    void submit_display_list(const guestos::OSTask& task) override {
        std::lock_guard lock(g_recorded->mutex);
        g_recorded->tasks.push_back(task);
    }
};

std::unique_ptr<guestos::renderer::RendererContext> create_renderer(std::uint8_t*, const runtime::WindowHandle&, bool) {
    return std::make_unique<RecordingRenderer>();
}

// These hooks drop the video calls. With the video event ignored too, the test has to send the
// retrace message itself.
void ignore_mode(const std::uint8_t*, std::uint32_t) {}
void ignore_swap(std::uint32_t) {}
void ignore_black(bool) {}
void ignore_features(const std::uint8_t*, std::uint32_t) {}
void ignore_vi_event(std::uint32_t, std::uint32_t, std::uint32_t) {}
std::uint32_t current_framebuffer() { return kFramebuffer; }

class FrameTaskEndToEnd : public ::testing::Test {
protected:
    FrameTaskEndToEnd() {
        g_recorded = &recorded_;
        // The test data lies where the runner hands out memory: it is taken before any thread.
        const std::uint32_t next = runner_.allocate(8);
        // The 8-byte block shows where allocation starts, and this one reaches up to kScratch +
        // kScratchBytes, so later blocks fall beyond the test data. next + 8 must not lie past
        // that end, or the unsigned size would wrap.
        runner_.allocate(kScratch + kScratchBytes - next - 8);
        system_layer_test::register_system_layer_rows();
        system_layer_test::register_console_os_entries();
        runtime::register_function(game::os::kStopThread, guestos::osStopThread);
        // The services are shared by the whole process, so these hooks stay in force until the
        // destructor restores the defaults.
        guestos::OsServices& services = guestos::os_services();
        services.set_vi_mode = ignore_mode;
        services.swap_vi_buffer = ignore_swap;
        services.set_vi_black = ignore_black;
        services.set_vi_special_features = ignore_features;
        services.set_vi_event = ignore_vi_event;
        services.get_current_framebuffer = current_framebuffer;
        services.get_next_framebuffer = current_framebuffer;
        // The factory and the hooks are set before the event threads start, so those threads do
        // not run with the default ones.
        guestos::renderer::set_renderer_callbacks({create_renderer, nullptr});
        guestos::start_event_threads(runner_.rdram(), runtime::WindowHandle::none());
    }
    // Guest threads stop first and the event threads are joined next. Until that join a renderer
    // may still submit through g_recorded, so the callbacks, services and pointer are reset after
    // it.
    ~FrameTaskEndToEnd() override {
        runner_.shutdown();
        guestos::join_event_threads();
        guestos::renderer::set_renderer_callbacks({});
        guestos::os_services() = guestos::default_os_services();
        g_recorded = nullptr;
    }

    void build_world(SceneWorld& world) {
        std::uint8_t* rdram = runner_.rdram();
        game_system_test::write_section0_test_values(rdram);
        core_services_test::write_game_constants(rdram);
        write_scene_constants(rdram);
        write_u32(rdram, game::g_screen_width_word.address, 320);
        write_u32(rdram, game::g_screen_height_word.address, 480);
        write_u32(rdram, game::g_gfx_list_index.address, 1);
        for (std::uint32_t task = 0; task < 2; ++task) {
            const std::uint32_t t = game::frame_gfx_task(task);
            write_u32(rdram, t + game::frame_task::kFrameMemory, game::kFrameMemoryAreas[task]);
            // The completion message is the address of this halfword, and the receiver reads the
            // type through it.
            write_u16(rdram, t + game::frame_task::kReplyType, game::kFrameTaskDone);
            write_u32(rdram, t + game::frame_task::kFrameBufferBlock, kFramebuffer);
        }
        write_u32(rdram, game::g_scene_lights.address, SceneWorld::kLights);
        // Two views over a small scene.
        write_u8(rdram, game::g_viewport_count.address, 2);
        for (std::uint32_t view = 0; view < 2; ++view) {
            const std::uint32_t r = game::viewport_record(view);
            // Both views share one template and one rectangle, so the same ten nodes are expected
            // in each.
            write_u32(rdram, r + game::viewport::kTemplate, kScratch + 0xE000);
            write_u32(rdram, r + game::viewport::kRect, kScratch + 0xE100);
            write_f32(rdram, r + game::viewport::kFieldOfView, 60.0f);
            write_f32(rdram, r + game::viewport::kWidth, 320.0f);
            write_f32(rdram, r + game::viewport::kHeight, 240.0f);
            write_f32(rdram, r + game::viewport::kAspect, 1.0f);
            write_f32(rdram, r + game::viewport::kNear, 2.5f);
            write_f32(rdram, r + game::viewport::kFar, 2000.0f);
            write_u16(rdram, r + game::viewport::kFogStart, 900);
            write_u16(rdram, r + game::viewport::kFogEnd, 1000);
        }
        // The nodes stand 10 units apart, at z 0 to 90. Their objects have one level each, so a
        // node adds one drawn level per view: 10 x 2 = 20.
        for (std::int16_t i = 0; i < 10; ++i) world.node(i, 0, {0, 0, 10.0f * i}, world.object({{0.0f, 1}}));
        world.chain({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        write_u16(rdram, game::g_scene_root.address, 0);
        // 200 sprite slots: textured from one sheet, textured in bands, solid, callbacks and
        // hidden ones.
        const std::uint16_t sheet = world.texture(64, 32, 2, 0, 0);
        // A line of 680 texels takes 1360 bytes, so three lines fit in the 4096 bytes of texture
        // memory and ten rows need four bands. A line of the sheet takes 128 bytes, so its ten
        // rows fit in one.
        const std::uint16_t tall = world.texture(680, 10, 2, 0, 0);
        write_u32(rdram, game::g_sprite_slot_count.address, 200);
        for (std::uint32_t i = 0; i < 200; ++i) {
            const std::uint32_t s = game::g_sprite_slot_table.address + game::kSpriteSlotSize * i;
            // Fields not written below read 0: a solid slot has no image, and the textured windows
            // begin at row 0 and column 0.
            for (std::uint32_t b = 0; b < game::kSpriteSlotSize; b += 4) write_u32(rdram, s + b, 0);
            // i stays below 200, so slot i sits at (i, i). The lowest, at y 199, ends at 219 when
            // its ten rows are doubled, well inside the 480 lines.
            write_u16(rdram, s + slot::kX, static_cast<std::uint16_t>(i % 300));
            write_u16(rdram, s + slot::kY, static_cast<std::uint16_t>(i % 200));
            write_u16(rdram, s + slot::kWidth, 16);
            write_u16(rdram, s + slot::kHeight, 10);
            write_u8(rdram, s + slot::kAlpha, 255);
            write_u8(rdram, s + slot::kFlags, 0x8);
            // A kind occurs ten times in 200 slots: kinds 0 to 14 give 150 sheet sprites, 15 and
            // 16 give 20 tall ones, and 17, 18 and 19 give ten solid, ten callback and ten hidden
            // slots.
            const std::uint32_t kind = i % 20;
            if (kind < 15) {
                write_u32(rdram, s + slot::kImage, world.texture_address(sheet));
                write_u16(rdram, s + slot::kLastRow, 9);
                write_u16(rdram, s + slot::kLastColumn, 15);
            } else if (kind < 17) {
                write_u32(rdram, s + slot::kImage, world.texture_address(tall));
                write_u16(rdram, s + slot::kLastRow, 9);
                write_u16(rdram, s + slot::kLastColumn, 15);
            } else if (kind == 17) {
                write_u32(rdram, s + slot::kColourOrPalette, kScratch + 0xE200);
            } else if (kind == 18) {
                // Replaces the 0x8 written above instead of adding to it. The argument is the
                // slot's index, so the calls receive 18, 38 and so on up to 198.
                write_u8(rdram, s + slot::kFlags, 0x80);
                write_u32(rdram, s + slot::kColourOrPalette, i);
                write_u32(rdram, s + slot::kImage, kCallback);
            } else {
                write_u8(rdram, s + slot::kState, 1);
            }
        }
    }

    // Declared before runner_, so it is destroyed after it.
    Recorded recorded_;
    test_support::GuestThreadRunner runner_;
};

TEST_F(FrameTaskEndToEnd, AFrameReachesTheRendererAndItsCompletionComesBack) {
    SceneWorld world(runner_.rdram());
    build_world(world);
    test_support::FakeGuestFunction deferred_text(game::routine::world_velocity_integrate);
    test_support::FakeGuestFunction callback(kCallback);
    std::uint32_t reply = 0;
    std::uint16_t reply_type = 0;
    // Starts at 99, so a 0 seen later must have been read from guest memory by the game thread.
    std::uint16_t pending_after = 99;
    std::uint32_t task = 0;

    const std::uint32_t game_thread =
        runner_.create_thread(20, 10, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            GuestCall(rdram, ctx).u32(kSc).u32(0x800344E0u).s32(12).u32(0).u32(1).call(0x80000450u);
            // The reply queue has to exist before the submit, because the completion is sent to
            // it.
            GuestCall(rdram, ctx).u32(kInitQueue).u32(kInitQueueBuffer).u32(60).call(game::os::kCreateMesgQueue);
            world.open_frame(0);
            GuestCall(rdram, ctx).u32(0).call(game::gfx_frame_render);
            task = game::frame_gfx_task(0);
            GuestCall(rdram, ctx).call(game::frame_gfx_submit);
            // No hook produces a retrace here, so the thread posts one to the scheduler's
            // interrupt queue.
            GuestCall(rdram, ctx)
                .u32(kSc + game::kSchedInterruptQueue)
                .u32(game::kSchedRetrace)
                .s32(guestos::kMessageBlock)
                .call(game::os::kSendMesg);
            // The receive call writes through a guest address, so the message lives on the guest
            // stack and is read while this frame is in scope.
            runtime::GuestStackFrame message(ctx, 8);
            GuestCall(rdram, ctx)
                .u32(kInitQueue)
                .u32(message.address())
                .s32(guestos::kMessageBlock)
                .call(game::os::kRecvMesg);
            reply = mem_u32(rdram, message.address());
            reply_type = mem_u16(rdram, reply);
            // Read after the blocking receive, since before the completion the task may still be
            // counted as pending.
            pending_after = mem_u16(rdram, game::g_gfx_tasks_pending.address);
            // Comes last, because the assertions read the captured variables once run() has
            // returned.
            runner_.finish_and_park(rdram);
        });
    ASSERT_TRUE(runner_.run({game_thread}));

    EXPECT_EQ(reply, task + game::frame_task::kReplyType);
    EXPECT_EQ(reply_type, game::kFrameTaskDone);
    EXPECT_EQ(pending_after, 0u);
    // One call serves the frame, although two views are drawn.
    ASSERT_EQ(deferred_text.calls().size(), 1u);
    EXPECT_EQ(deferred_text.calls()[0].args[0], 1u);
    EXPECT_EQ(callback.calls().size(), 10u);

    // The event threads are still alive here; they are joined in the fixture's destructor.
    std::lock_guard lock(recorded_.mutex);
    ASSERT_EQ(recorded_.tasks.size(), 1u);
    const guestos::OSTask& t = recorded_.tasks[0];
    const std::uint32_t list = game::kFrameMemoryAreas[0] + game::frame_memory::kDisplayList;
    EXPECT_EQ(t.type, 1u);
    EXPECT_EQ(t.flags, 0u);
    EXPECT_EQ(t.ucode_boot, 0x80027DD0u);
    EXPECT_EQ(t.ucode_boot_size, 208u);
    EXPECT_EQ(t.ucode, 0x80028CC0u);
    EXPECT_EQ(t.ucode_data, 0x8002DDF0u);
    EXPECT_EQ(t.ucode_data_size, 2048u);
    EXPECT_EQ(t.dram_stack, 0x8007BA50u);
    EXPECT_EQ(t.dram_stack_size, 1024u);
    EXPECT_EQ(t.output_buff, 0x8007CA50u);
    // This field holds an end address instead of a length: 0x80084A50 - 0x8007CA50 is 0x8000
    // bytes.
    EXPECT_EQ(t.output_buff_size, 0x80084A50u);
    // The buffers adjoin: the 1024-byte stack from 0x8007BA50 ends here, and 3072 bytes further on
    // the output buffer begins at 0x8007CA50.
    EXPECT_EQ(t.yield_data_ptr, 0x8007BE50u);
    EXPECT_EQ(t.yield_data_size, 3072u);
    EXPECT_EQ(t.data_ptr, list);

    std::uint8_t* rdram = runner_.rdram();
    // Measured from the list's start to the write pointer, so the commands that close the list are
    // included.
    EXPECT_EQ(t.data_size, mem_u32(rdram, game::g_frame_dl_ptr.address) - list);
    DisplayListDecoder decoder(rdram);
    // These are the areas that the list's addresses may lie in. A frame that draws from another
    // buffer needs it added here.
    decoder.allow(game::g_gfx_list_buffers.address, game::g_gfx_list_buffers.width, "library lists")
        .allow(game::kFrameMemoryAreas[0], game::kFrameMemoryBytes, "frame memory")
        .allow(game::g_frame_vertex_buffers.address, game::g_frame_vertex_buffers.width, "vertex buffers")
        .allow(0x8002E4A0u, 0x90, "static set-up lists")
        .allow(kScratch, kScratchBytes, "test data");
    const DecodedList decoded = decoder.decode(t.data_ptr);
    EXPECT_TRUE(decoded.ended);
    EXPECT_TRUE(decoded.problems.empty()) << decoded.problems.front();
    ASSERT_GE(decoded.commands.size(), 3u);
    const auto& last = decoded.commands.back();
    EXPECT_EQ(last.address + 8, t.data_ptr + t.data_size) << "the list ends where its size says";
    EXPECT_EQ(decoded.commands[decoded.commands.size() - 2].w0, 0xE9000000u) << "full sync before the end";
    EXPECT_EQ(SceneWorld::levels_drawn(decoded).size(), 20u) << "ten nodes in each of two views";
    // 150 sheet sprites, 20 tall ones in four bands, each at double height.
    const auto rectangles = decoded.with_opcode(0xE4);
    EXPECT_EQ(rectangles.size(), 150u + 20u * 4u);
    for (const DecodedCommand& c : decoded.with_opcode(0xF1)) EXPECT_EQ(c.w1 & 0xFFFFu, 0x0200u);
    // The ten fills come from the slots of kind 17; callback and hidden slots add none.
    EXPECT_EQ(decoded.count(0xF6), 10u);
}

}  // namespace
}  // namespace render_test
