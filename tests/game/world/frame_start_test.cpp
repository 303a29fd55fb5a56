// The frame start's display list worked by hand for a 320 x 240 screen: the buffer clears, the
// split-screen masks, the graphics options; and the text state reset under the text lock.
#include "game/world/frame_start.h"

#include <gtest/gtest.h>

#include "game/flow/mode_switching.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/world/frame_pacing.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Words = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
namespace os = game::os;

// The fixture stores this address in the task record's kFrameMemory field. The list read back
// starts 0x9CC0 bytes in, at 0x80073D50, and the matrix pool 0x6C0 bytes in, at 0x8006A750.
constexpr std::uint32_t kWorkArea = 0x8006A090u;  // task record 1
constexpr std::uint32_t kZBuffer = 0x80200040u;
constexpr std::uint32_t kColorBuffer = 0x80300040u;
// An arbitrary pattern, unlike the other words in the list, so finding it in kClears shows that
// the colour clear reads g_fill_color instead of using a constant.
constexpr std::uint32_t kFill = 0x12341234u;

class FrameStart : public ::testing::Test {
protected:
    // Fakes stand in for the routines that the frame start calls, so a test sees just its display
    // list, its globals and the order of its calls. The trailing 1 on some entries puts the first
    // argument into the log, as in "layout(0)".
    FrameStart() {
        test_support::GuestMachine::register_rows(game::frame_start_rows());
        calls_.add("physical", os::kVirtualToPhysical);
        // Drops the top three address bits, so 0x80200040 becomes 0x00200040. That is why the
        // buffer addresses in kClears begin with 00.
        calls_.on("physical", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) & 0x1FFFFFFFu);
        });
        calls_.add("layout", game::routine::view_layout_setup, 1);
        calls_.add("vi_features", os::kViSetSpecialFeatures, 1);
        calls_.add("gfx_state_init", game::routine::gfx_state_init);
        calls_.add("text_state_reset", game::routine::text_state_reset);
        // The index must agree with the frame_gfx_task(1) records filled below, because the frame
        // start finds its work area and colour buffer through it.
        write_u8(rdram(), game::frame_gfx_task_index.address, 1);
        write_u32(rdram(), game::frame_gfx_task(1) + game::frame_task::kFrameMemory, kWorkArea);
        write_u32(rdram(), game::frame_gfx_task(1) + game::frame_task::kFrameBufferBlock, kColorBuffer);
        write_u32(rdram(), game::g_zbuffer.address, kZBuffer);
        write_u32(rdram(), game::g_fill_color.address, kFill);
        screen(320, 240);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // Width and height are two adjacent words. The frame start tests keep the default of 320 x
    // 240; the text test changes the height to reach both sides of a limit.
    void screen(std::uint32_t w, std::uint32_t h) {
        write_u32(rdram(), 0x8002AFC0u, w);
        write_u32(rdram(), 0x8002AFC4u, h);
    }
    // Runs one frame start with the given answer from the layout routine and returns the display
    // list as word pairs. The log is cleared first, so a test that calls this several times sees
    // the calls of the latest run alone.
    Words start_frame(std::uint32_t layout) {
        calls_.clear();
        calls_["layout"].returns({layout});
        machine_.call().call(game::routine::func_800EDDC0);
        Words words;
        const std::uint32_t list = kWorkArea + 0x9CC0;
        // The end comes from the pointer the routine leaves in g_frame_dl_ptr, so an extra or
        // missing command changes the length and fails the comparison. A command takes 8 bytes,
        // two words.
        for (std::uint32_t at = list; at < mem_u32(rdram(), game::g_frame_dl_ptr.address); at += 8)
            words.emplace_back(mem_u32(rdram(), at), mem_u32(rdram(), at + 4));
        return words;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// The clears of a 320 x 240 screen, as the list holds them.
const Words kClears = {
    {0xDB060000u, 0},           {0xDE000000u, 0x8002E528u}, {0xDE000000u, 0x8002E4A0u}, {0xFE000000u, 0x00200040u},
    {0xE7000000u, 0},           {0xE3000A01u, 0x00300000u}, {0xFF10013Fu, 0x00200040u}, {0xF7000000u, 0xFFFCFFFCu},
    {0xF64FC3BCu, 0x00000000u}, {0xD9FFFFFFu, 0x00000001u}, {0xE7000000u, 0},           {0xFF10013Fu, 0x00300040u},
    {0xF7000000u, kFill},       {0xF64FC3BCu, 0x00000000u},
};
// Default options: bilinear filter, dither off.
const Words kOptionTail = {{0xE7000000u, 0}, {0xE3001201u, 0x2000}, {0xE3001801u, 0xC0}};

// Takes the left side by value, so the shared constants stay unchanged while expected lists are
// chained in the order the commands must appear, such as kClears + halves + kOptionTail.
Words operator+(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Layout 0 adds no masks, so the option words follow the clears directly. No option is written
// here, which makes zero the default that kOptionTail describes.
TEST_F(FrameStart, OneViewClearsBothBuffersAndAppliesTheOptions) {
    EXPECT_EQ(start_frame(0), kClears + kOptionTail);
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_mem_base.address), kWorkArea);
    EXPECT_EQ(mem_u32(rdram(), game::g_mtx_pool_ptr.address), kWorkArea + 0x6C0);
    // Order counts as well as content: two address conversions, the layout, the two video
    // features, then the graphics and text resets. The text reset is a fake here, so none of its
    // lock traffic shows up.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"physical", "physical", "layout(0)", "vi_features(128)",
                                                      "vi_features(32)", "gfx_state_init", "text_state_reset"}));
}

// The layout routine's answer picks the set of masks, and for layout 2 the view count decides
// whether the fourth quarter needs one too. Masks sit between the clears and the option words.
TEST_F(FrameStart, SplitScreenLayoutsMaskWhatNoViewCovers) {
    // The fill word holds the 16-bit pixel 0x0001 twice: its colour bits are zero and just the
    // lowest bit is set.
    const std::pair<std::uint32_t, std::uint32_t> black{0xF7000000u, 0x00010001u};
    // One of these precedes each mask rectangle. The comparison is exact, so dropping one or
    // changing its place fails the test.
    const std::pair<std::uint32_t, std::uint32_t> sync{0xE7000000u, 0};
    // Two views: x 240..319, rows 119..120, columns 0..1.
    const Words halves = {black,
                          sync,
                          {game::fill_rect_w0(319, 239), game::fill_rect_w1(240, 0)},
                          sync,
                          {game::fill_rect_w0(319, 120), game::fill_rect_w1(0, 119)},
                          sync,
                          {game::fill_rect_w0(1, 239), game::fill_rect_w1(0, 0)}};
    // The view count has not been written yet at this point: layout 1 alone selects the two-view
    // masks.
    EXPECT_EQ(start_frame(1), kClears + halves + kOptionTail);
    // Four views.
    const Words quarters = {black,
                            sync,
                            {game::fill_rect_w0(160, 239), game::fill_rect_w1(159, 0)},
                            sync,
                            {game::fill_rect_w0(319, 120), game::fill_rect_w1(0, 119)}};
    // Layout 2 serves both three and four views, so the count has to be set before the run. The
    // dividing lines cover the two middle columns, 159 and 160, and the two middle rows, 119 and
    // 120.
    write_u16(rdram(), game::g_view_count.address, 4);
    EXPECT_EQ(start_frame(2), kClears + quarters + kOptionTail);
    // Three views: the empty fourth quarter (160, 120)-(319, 239) too.
    write_u16(rdram(), game::g_view_count.address, 3);
    // The empty quarter brings its own colour and sync words and comes before the dividing lines,
    // which then set black again. The corners are inclusive: 160..319 by 120..239.
    const Words empty_quarter = {black, sync, {game::fill_rect_w0(319, 239), game::fill_rect_w1(160, 120)}};
    EXPECT_EQ(start_frame(2), kClears + empty_quarter + quarters + kOptionTail);
    // The masks above are built with the helper itself, so this pins it to a literal. Coordinates
    // are in quarter pixels: 319 x 4 = 0x4FC and 239 x 4 = 0x3BC, packed below the leading 0xF6.
    EXPECT_EQ(game::fill_rect_w0(319, 239), 0xF64FC3BCu);
}

// One setting of the four options with what it must produce: the words after the closing sync, and
// the video feature calls in order.
struct OptionCase {
    std::uint32_t filter, dither, vi_dither, divot;
    Words appended;
    std::vector<std::string> features;
};

TEST_F(FrameStart, GraphicsOptionsBecomeModeWordsAndOutOfRangeValuesNone) {
    // Filter 0, 1, 2 gives 0x2000, 0x3000, 0, and dither 0 to 3 gives 0xC0, 0x40, 0, 0x80. The 4,
    // 4, 2, 7 row appends no words and skips the dither-filter call, yet divot 7 still counts as
    // on and gives 16. The last row has a filter that is -1 when read as signed: it adds no word,
    // while the valid dither beside it still does.
    const OptionCase cases[] = {
        {1, 1, 1, 1, {{0xE3001201u, 0x3000}, {0xE3001801u, 0x40}}, {"vi_features(64)", "vi_features(16)"}},
        {2, 2, 0, 0, {{0xE3001201u, 0}, {0xE3001801u, 0}}, {"vi_features(128)", "vi_features(32)"}},
        {0, 3, 1, 0, {{0xE3001201u, 0x2000}, {0xE3001801u, 0x80}}, {"vi_features(64)", "vi_features(32)"}},
        {4, 4, 2, 7, {}, {"vi_features(16)"}},
        {0xFFFFFFFFu, 0, 0, 0, {{0xE3001801u, 0xC0}}, {"vi_features(128)", "vi_features(32)"}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.filter << " " << c.dither << " " << c.vi_dither << " " << c.divot);
        write_u32(rdram(), game::g_option_texture_filter.address, c.filter);
        write_u32(rdram(), game::g_option_color_dither.address, c.dither);
        write_u32(rdram(), game::g_option_vi_dither_filter.address, c.vi_dither);
        write_u32(rdram(), game::g_option_divot.address, c.divot);
        const Words words = start_frame(0);
        // Skips the 14 clears and the one sync after them, leaving just the words that depend on
        // the options. Layout 0 keeps masks out of this stretch.
        EXPECT_EQ(Words(words.begin() + static_cast<std::ptrdiff_t>(kClears.size()) + 1, words.end()), c.appended);
        std::vector<std::string> features;
        for (const std::string& call : calls_.log()) {
            // rfind with position 0 matches at the start of the string only, so this keeps the
            // feature calls and drops the rest of the log.
            if (call.rfind("vi_features", 0) == 0) features.push_back(call);
        }
        EXPECT_EQ(features, c.features);
    }
}

TEST_F(FrameStart, TheTextStateIsResetUnderTheTextLock) {
    test_support::RecordedCalls text;
    // The label depends on the queue address, so locking any other queue shows up in the log as
    // "recv?" and fails the order check.
    text.add("recv", os::kRecvMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return runtime::arg_u32(rdram, ctx, 0) == game::g_text_lock_queue.address ? std::string("lock")
                                                                                  : std::string("recv?");
    });
    text.add("send", os::kSendMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return runtime::arg_u32(rdram, ctx, 0) == game::g_text_lock_queue.address ? std::string("unlock")
                                                                                  : std::string("send?");
    });
    // The routine takes seven addresses: four as ordinary arguments and three in the registers
    // from kT0 on. One wrong address turns the label into "style?".
    text.add("style", game::routine::text_style_reset, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const bool places =
            runtime::arg_u32(rdram, ctx, 0) == 0x80149B48u && runtime::arg_u32(rdram, ctx, 1) == 0x80114748u &&
            runtime::arg_u32(rdram, ctx, 2) == 0x80149D92u && runtime::arg_u32(rdram, ctx, 3) == 0x80149D9Eu &&
            static_cast<std::uint32_t>(ctx->r[runtime::kT0]) == 0x80149DA0u &&
            static_cast<std::uint32_t>(ctx->r[runtime::kT0 + 1]) == 0x80149B60u &&
            static_cast<std::uint32_t>(ctx->r[runtime::kT0 + 2]) == 0x80149B70u;
        // Writes through the address passed in kT0, as the reset would. The expected "font(-1)" is
        // this 0xFF byte read as a signed value, so the font must be loaded after the style reset.
        runtime::write_u8(rdram, 0x80149DA0u, 0xFF);
        return std::string(places ? "style" : "style?");
    });
    // The font number arrives in register kS2, not in an argument slot, and is printed as signed
    // so that 0xFF comes out as -1.
    text.add("font", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        return "font(" + std::to_string(static_cast<std::int64_t>(ctx->r[runtime::kS2])) + ")";
    });
    // Puts the real routine in place of the fixture's fake, which would otherwise answer the call
    // below.
    runtime::register_function(game::routine::text_state_reset, game::text_state_reset);
    // The two heights straddle the limit: 220 lines leave the flags at 0, 221 set 0x8000.
    for (const auto& [height, flags] : {std::pair{220u, 0u}, std::pair{221u, 0x8000u}}) {
        text.clear();
        screen(320, height);
        // Starting from 0x1234 shows that the flags are replaced as a whole; bits merged into the
        // old value would leave some of it behind.
        write_u32(rdram(), game::g_text_flags.address, 0x1234);
        write_u8(rdram(), game::g_text_queue_started.address, 1);
        machine_.call().call(game::routine::text_state_reset);
        EXPECT_EQ(text.log(), (std::vector<std::string>{"lock", "style", "font(-1)", "unlock"}));
        EXPECT_EQ(mem_u32(rdram(), game::g_text_flags.address), flags) << height;
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_text_queue_started.address), 0u);
    }
}

}  // namespace
}  // namespace world_test
