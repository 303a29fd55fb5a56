// What the game's text and 2D element library draws reaches the player's window: a guest thread
// builds frame after frame as the game does (the frame start, one string drawn at once and one
// deferred to the frame's submit, a box and a sprite group of descriptors, the real
// gfx_frame_render and frame_gfx_submit); each frame travels through the real scheduler and the
// runtime's "Gfx Thread" to the port's renderer on the software GPU with the validation layer
// on, and the scheduler's swap puts it on the video interface. The window, read back from the X
// server, shows every inked pixel of both strings' glyphs (the synthetic game's font, shaped as
// letters) in its text colour where a layout worked in the test from the font's description
// places them, the box's frame and inside and the group's rectangles in their colours, and
// nothing else on the black fill.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/core_services/queue_lock.h"
#include "game/render/frame_memory.h"
#include "game/render/frame_render.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/video_modes.h"
#include "game/system_services/views/display_list_state.h"
#include "game/system_services/views/view_layouts.h"
#include "game/ui/sprite_descriptors.h"
#include "game/ui/text_queue.h"
#include "game/world/deferred_text_replay.h"
#include "game/world/frame_start.h"
#include "port/renderer_context.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_entries.h"
#include "runtime/entries/os_services.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/hardware/vi_thread.h"
#include "runtime/hardware/video_interface.h"
#include "runtime/os/message_queue.h"
#include "runtime/start/stored_rom.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/game/system/system_library_fixture.h"
#include "tests/game/ui/element_machine.h"
#include "tests/game/ui/text_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/renderer/window_fixture.h"
#include "tests/support/synthetic_game/bitmap_font.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace {

// The video interface's thread shows placeholder frames and posts no retrace until the game has
// started; the test's game starts with its guest thread.
std::atomic<bool> g_game_started{false};
bool game_started() { return g_game_started.load(); }

using runtime::GuestCall;
using runtime::GuestCpuContext;
using runtime::write_u32;
using test_support::FontDescription;

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kWindowHeight = 240;
// The game's screen, 220 lines (the synthetic game's); the test's video mode scans 240, the
// last 20 from the zeros after the framebuffer, so one window pixel is one screen pixel.
constexpr std::uint32_t kScreenHeight = 220;
constexpr std::uint32_t kFramebuffer = 0x80680000u;
constexpr std::uint32_t kSc = game::g_scheduler.address;
constexpr std::uint32_t kInitQueue = game::g_init_thread_queue.address;
constexpr std::uint32_t kInitQueueBuffer = game::g_init_thread_messages.address;
constexpr std::int32_t kFontNumber = 11;
constexpr std::uint32_t kFontSlot = 8;

// The strings, where they are drawn and their colour indexes (white, and the synthetic table's
// green).
struct Drawn {
    const char* text;
    std::int32_t x, y;
    std::int32_t colour;
    std::array<std::uint8_t, 3> rgb;
};
constexpr Drawn kAtOnce{"VELKOR Zenvar 42", 20, 40, 1, {255, 255, 255}};
constexpr Drawn kDeferred{"Queued LAVA {text}", 36, 150, 3, {0x40, 0xFF, 0x40}};
// A box, opaque: its one-pixel frame in the library's frame colour, its inside in the interior
// colour (blue 192 and blue 16).
struct Box {
    std::int32_t x0, y0, x1, y1;  // the corners given; x1 and y1 lie past the box
};
constexpr Box kBox{200, 20, 300, 100};
constexpr std::array<std::uint8_t, 3> kBoxFrame{0, 0, 192};
constexpr std::array<std::uint8_t, 3> kBoxInside{0, 0, 16};
// A sprite group of three descriptors of the default image, sized by their templates, at
// offsets from the group's origin, drawn in the default sprite colour.
constexpr std::int32_t kGroupX = 180;
constexpr std::int32_t kGroupY = 170;
const ui_test::Template kGroup[] = {
    {.x = 0, .y = 0, .w = 30, .h = 12}, {.x = 40, .y = 0, .w = 20, .h = 12}, {.x = 70, .y = 4, .w = 10, .h = 4}};
constexpr std::uint32_t kSpriteColour = 0xFF8000FFu;  // r, g, b, a
constexpr std::array<std::uint8_t, 3> kSpriteRgb{255, 128, 0};
// The framebuffer keeps five bits a channel, and the output's rounding may move a channel a
// little more.
constexpr int kChannelTolerance = 12;

// A rectangle on the screen, inclusive.
struct Rect {
    std::int32_t x0, y0, x1, y1;
};

// A glyph's rectangle, and which glyph of the font it shows.
struct PlacedGlyph {
    Rect rect;
    std::size_t index;
};

// The layout a player would measure: glyphs left to right from x, each its own width plus the
// font's character spacing, a space the space width alone, a glyph moved left by its kerning
// after the glyph before it, every glyph's rows from y.
std::vector<PlacedGlyph> layout(const FontDescription& font, const std::string& text, std::int32_t x, std::int32_t y) {
    std::vector<PlacedGlyph> rects;
    int previous = -1;
    for (char c : text) {
        if (c == ' ') {
            x += font.space_width;
            previous = -1;
            continue;
        }
        const int index = font.glyph_of(static_cast<std::uint8_t>(c));
        const test_support::FontGlyph& glyph = font.glyphs.at(static_cast<std::size_t>(index));
        for (const test_support::FontKerning& pair : font.kerning_pairs) {
            if (pair.glyph == index && pair.after == previous) x -= pair.pixels;
        }
        const std::int32_t width = glyph.right - glyph.left + 1;
        rects.push_back({{x, y, x + width - 1, y + (glyph.bottom - glyph.top)}, static_cast<std::size_t>(index)});
        x += width + font.char_spacing;
        previous = index;
    }
    return rects;
}

// The console's standard low-resolution mode: 320 pixels and 240 lines, non-interlaced, no
// gamma, at the first index of the mode table, which the scheduler sets.
void write_video_mode(std::uint8_t* rdram) {
    const std::uint32_t mode = game::video_table_mode(0);
    const std::uint32_t words[20] = {
        0x02000000u, 0x3202u, kWidth,      0x03E52239u, 0x20D, 0xC15,      0x0C150C15u, 0x006C02ECu, 0x200,       0,
        kWidth * 2,  0x400,   0x002501FFu, 0x000E0204u, 2,     kWidth * 2, 0x400,       0x002501FFu, 0x000E0204u, 2};
    for (std::uint32_t i = 0; i < 20; ++i) write_u32(rdram, mode + 4 * i, words[i]);
}

void put_string(std::uint8_t* rdram, std::uint32_t at, const char* text) {
    for (std::uint32_t i = 0;; ++i) {
        runtime::write_u8(rdram, at + i, static_cast<std::uint8_t>(text[i]));
        if (text[i] == 0) break;
    }
}

class TextFramesWindowTest : public test_support::WindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWindow("text frames", kWidth, kWindowHeight));
        runtime::set_rom(std::vector<std::uint8_t>(4096));
        runtime::clear_exit_flag();
        guestos::reset_video_interface();
        guestos::renderer::set_renderer_callbacks({velkor::create_render_context, nullptr});

        system_layer_test::register_system_layer_rows();
        system_layer_test::register_console_os_entries();
        runtime::register_function(game::os::kStopThread, guestos::osStopThread);
        core_services_test::register_core_service_rows();
        ui_test::register_text_rows();
        ui_test::register_element_rows();
        test_support::GuestMachine::register_rows(game::deferred_text_replay_rows());
        test_support::GuestMachine::register_rows(game::frame_start_rows());
        test_support::GuestMachine::register_rows(game::view_layout_rows());
        test_support::GuestMachine::register_rows(game::display_list_state_rows());
        frame_callbacks_.add("register", game::routine::frame_callback_register, 1);

        std::uint8_t* rdram = runner_.rdram();
        game_system_test::write_section0_test_values(rdram);
        core_services_test::write_game_constants(rdram);
        render_test::write_scene_constants(rdram);
        const test_support::FabricatedMicrocode microcode = test_support::fabricateMicrocode(
            rdram, game::frame_task_memory::kMicrocode & 0x1FFFFFFFu,
            game::frame_task_memory::kMicrocodeData & 0x1FFFFFFFu, test_support::descriptorNamed("F3DEX2.fifo 2.08"));
        Lantern::registerAdditionalMicrocode(microcode.textRows, microcode.dataRows);
        write_video_mode(rdram);
        write_u32(rdram, game::g_screen_width_word.address, kWidth);
        write_u32(rdram, game::g_screen_height_word.address, kScreenHeight);
        write_u32(rdram, game::g_gfx_list_index.address, 1);
        write_u32(rdram, game::g_scene_lights.address, runner_.allocate(0x40));
        ui_test::reset_element_tables(rdram);
        for (std::uint32_t task = 0; task < 2; ++task) {
            const std::uint32_t t = game::frame_gfx_task(task);
            write_u32(rdram, t + game::frame_task::kFrameMemory, game::kFrameMemoryAreas[task]);
            runtime::write_u16(rdram, t + game::frame_task::kReplyType, game::kFrameTaskDone);
            write_u32(rdram, t + game::frame_task::kFrameBufferBlock, kFramebuffer);
        }
        write_u32(rdram, game::g_zbuffer.address, runner_.allocate(kWidth * kWindowHeight * 2));
        write_u32(rdram, game::g_fill_color.address, 0x00010001u);
        write_u32(rdram, game::kDefaultSpriteColour, kSpriteColour);
        templates_ = runner_.allocate(game::sprite_template::kBytes * std::size(kGroup));
        for (std::size_t k = 0; k < std::size(kGroup); ++k) {
            ui_test::write_template(rdram, templates_ + game::sprite_template::kBytes * std::uint32_t(k), kGroup[k]);
        }
        for (std::uint32_t list : game::kFrameStaticLists) {
            write_u32(rdram, list, 0xDF000000u);
            write_u32(rdram, list + 4, 0);
        }
        write_colour_table(rdram);
        font_area_ = runner_.allocate(ui_test::kFontAreaBytes);
        at_once_text_ = runner_.allocate(64);
        deferred_text_ = runner_.allocate(64);
        put_string(rdram, at_once_text_, kAtOnce.text);
        put_string(rdram, deferred_text_, kDeferred.text);

        g_game_started = false;
        guestos::set_game_started_query(game_started);
        guestos::start_event_threads(rdram, runtime::WindowHandle{window, 0});
        started_ = true;
    }

    void TearDown() override {
        if (started_) {
            runner_.shutdown();
            guestos::join_event_threads();
            runtime::clear_exit_flag();
        }
        guestos::renderer::set_renderer_callbacks({});
        guestos::set_game_started_query(nullptr);
        WindowFixture::TearDown();
    }

    static void write_colour_table(std::uint8_t* rdram) {
        std::uint32_t at = game::g_text_color_table.address;
        for (std::uint32_t colour : test_support::kSyntheticTextColours) {
            write_u32(rdram, at, colour);
            write_u32(rdram, at + 4, 0);
            at += 8;
        }
    }

    void draw_string(std::uint8_t* rdram, GuestCpuContext* ctx, const Drawn& drawn, std::uint32_t text, float depth) {
        GuestCall(rdram, ctx).s32(drawn.colour).call(game::routine::text_set_color_index);
        GuestCall(rdram, ctx).f32(depth).call(game::routine::text_set_depth);
        GuestCall(rdram, ctx).s32(drawn.x).s32(drawn.y).u32(text).call(game::routine::text_draw);
    }

    // One frame as the game builds it: the frame start clears the depth buffer and the
    // framebuffer (black), opens the library list and resets the text style; one string is drawn
    // at once and one deferred; the frame render draws the box's descriptors and the submit
    // replays the deferred text and sends the task.
    void build_frame(std::uint8_t* rdram, GuestCpuContext* ctx) {
        runtime::write_u8(rdram, game::frame_gfx_task_index.address, 0);
        GuestCall(rdram, ctx).call(game::routine::func_800EDDC0);
        ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(kFontNumber));
        GuestCall(rdram, ctx).call(game::routine::font_select);
        draw_string(rdram, ctx, kAtOnce, at_once_text_, 0.0f);
        draw_string(rdram, ctx, kDeferred, deferred_text_, -1.0f);
        GuestCall(rdram, ctx).u32(0).call(game::gfx_frame_render);
        GuestCall(rdram, ctx).call(game::frame_gfx_submit);
    }

    // Pixels that differ from what the frame draws on black; the first is remembered. One window
    // pixel is one screen pixel and everything drawn is a rectangle on whole pixels, so no band
    // around the edges is left out.
    std::uint32_t wrong_pixels(const std::vector<std::uint8_t>& pixels) {
        if (pixels.size() != std::size_t(kWidth) * kWindowHeight * 3) return kWidth * kWindowHeight;
        const FontDescription& font = test_support::synthetic_game_font();
        // What each rectangle shows, later ones over earlier ones.
        struct Painted {
            Rect rect;
            std::array<std::uint8_t, 3> rgb;
        };
        std::vector<Painted> painted{
            {{kBox.x0, kBox.y0, kBox.x1 - 1, kBox.y1 - 1}, kBoxFrame},
            {{kBox.x0 + 1, kBox.y0 + 1, kBox.x1 - 2, kBox.y1 - 2}, kBoxInside},
        };
        for (const ui_test::Template& t : kGroup) {
            painted.push_back(
                {{kGroupX + t.x, kGroupY + t.y, kGroupX + t.x + t.w - 1, kGroupY + t.y + t.h - 1}, kSpriteRgb});
        }
        for (const Drawn* drawn : {&kAtOnce, &kDeferred}) {
            // Only a glyph's inked pixels take the text colour.
            for (const PlacedGlyph& glyph : layout(font, drawn->text, drawn->x, drawn->y)) {
                for (std::int32_t y = glyph.rect.y0; y <= glyph.rect.y1; ++y) {
                    for (std::int32_t x = glyph.rect.x0; x <= glyph.rect.x1; ++x) {
                        if (font.inked(glyph.index, x - glyph.rect.x0, y - glyph.rect.y0))
                            painted.push_back({{x, y, x, y}, drawn->rgb});
                    }
                }
            }
        }
        std::uint32_t wrong = 0;
        for (std::int32_t y = 0; y < std::int32_t(kWindowHeight); ++y) {
            for (std::int32_t x = 0; x < std::int32_t(kWidth); ++x) {
                std::array<std::uint8_t, 3> expected{};
                for (const Painted& paint : painted) {
                    const Rect& r = paint.rect;
                    if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) expected = paint.rgb;
                }
                const std::uint8_t* p = &pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 3];
                bool differs = false;
                for (int c = 0; c < 3; ++c)
                    differs = differs || std::abs(int(p[c]) - int(expected[c])) > kChannelTolerance;
                if (differs && wrong++ == 0) {
                    std::ostringstream where;
                    where << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " where "
                          << int(expected[0]) << " " << int(expected[1]) << " " << int(expected[2]) << " belongs";
                    first_wrong_ = where.str();
                }
            }
        }
        return wrong;
    }

    test_support::GuestThreadRunner runner_;
    test_support::RecordedCalls frame_callbacks_;
    std::uint32_t font_area_ = 0;
    std::uint32_t at_once_text_ = 0;
    std::uint32_t deferred_text_ = 0;
    std::uint32_t box_ = 0;
    std::uint32_t templates_ = 0;
    std::uint32_t group_ = 0;
    bool started_ = false;
    std::atomic<bool> seen_{false};
    std::atomic<int> frames_{0};
    std::string first_wrong_;
};

TEST_F(TextFramesWindowTest, StringsAtOnceAndDeferredABoxAndASpriteGroupShowInTheWindowWhereTheLibraryPlacesThem) {
    ASSERT_EQ(guestos::renderer_setup_result(), 0);
    const std::uint32_t game_thread = runner_.create_thread(20, 10, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        g_game_started = true;
        // The scheduler at priority 12 on the mode table's first mode, a retrace a frame; it
        // blanks the picture, which the game shows at once.
        GuestCall(rdram, ctx)
            .u32(kSc)
            .u32(game::kSchedulerStackTop)
            .s32(12)
            .u32(0)
            .u32(1)
            .call(game::routine::sched_create);
        GuestCall(rdram, ctx).u32(kInitQueue).u32(kInitQueueBuffer).u32(60).call(game::os::kCreateMesgQueue);
        GuestCall(rdram, ctx).u32(0).call(game::os::kViBlack);
        game::create_queue_lock(rdram, ctx, game::g_text_lock_queue.address, game::g_text_lock_buffer.address);
        game::reset_text_style(rdram, game::kCurrentTextStyle);
        game::reset_text_style(rdram, game::kQueuedTextStyle);
        runtime::write_u8(rdram, game::g_text_font_number.address, 0xFF);
        ui_test::install_font_in_slots(rdram, ctx, kFontNumber, test_support::synthetic_game_font(), font_area_,
                                       kFontSlot);
        box_ = GuestCall(rdram, ctx)
                   .s32(kBox.x0)
                   .s32(kBox.y0)
                   .s32(kBox.x1)
                   .s32(kBox.y1)
                   .u32(255)
                   .u32(0)
                   .u32(0)
                   .u32(0)
                   .call(game::routine::ui_box_create);
        group_ = GuestCall(rdram, ctx)
                     .s32(kGroupX)
                     .s32(kGroupY)
                     .u32(templates_)
                     .s32(std::int32_t(std::size(kGroup)))
                     .call(game::routine::sprite_desc_group_create);
        runner_.finish();
        // Frames until the test has seen the window right (or gives up): like a game, a
        // frame a retrace, each one's completion awaited before the next.
        while (!seen_.load()) {
            build_frame(rdram, ctx);
            runtime::GuestStackFrame message(ctx, 8);
            GuestCall(rdram, ctx)
                .u32(kInitQueue)
                .u32(message.address())
                .s32(guestos::kMessageBlock)
                .call(game::os::kRecvMesg);
            ++frames_;
        }
        runner_.park(rdram);
    });
    ASSERT_TRUE(runner_.run({game_thread}));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::uint32_t wrong = kWidth * kWindowHeight;
    while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (frames_.load() == 0) continue;
        wrong = wrong_pixels(windowPixels());
    }
    seen_ = true;
    EXPECT_GT(frames_.load(), 0);
    EXPECT_NE(box_, 0u);
    EXPECT_NE(group_, 0u);
    EXPECT_EQ(wrong, 0u) << "first at " << first_wrong_;
}

}  // namespace
