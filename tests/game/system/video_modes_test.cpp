// Video modes: the tick rate and first mode of each television standard, the custom mode
// built from a table mode for the screen size and offsets, the offset limits, the two
// alternating buffers, and the delayed application after two swaps.
#include "game/system/scheduler/video_modes.h"

#include <gtest/gtest.h>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/start/game_start.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_layer_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using Strings = std::vector<std::string>;

constexpr std::uint32_t kSelect = game::routine::video_mode_select;
constexpr std::uint32_t kApplyPending = game::routine::video_mode_apply_pending;
constexpr std::uint32_t kIndexForTv = game::routine::video_mode_index_for_tv;
constexpr std::uint32_t kOffsetGet = game::routine::video_screen_offset_get;
constexpr std::uint32_t kOffsetSet = game::routine::video_screen_offset_set;
// Scratch guest memory for the offset query, which writes x here and y in the next word.
constexpr std::uint32_t kOut = 0x80400000u;

class VideoModes : public ::testing::Test {
protected:
    // The three vi calls are replaced by recorders that log one argument, so the tests can compare
    // them as text such as viBlack(0). The rescale routine gets its own fake, because the tests
    // ask whether it ran and which float registers it was handed.
    VideoModes() : rescale_(0x800A7508u) {
        register_system_layer_rows();
        trace_.fake(0x80006D40u, "viSetMode", 1);
        trace_.fake(0x80006DA0u, "viBlack", 1);
        trace_.fake(0x80007D20u, "viSpecialFeatures", 1);
        // These factors feed the expected register values further down: 320 * 1.6 gives the x
        // scale 512, and 240 * 4 is the start of the y scale sum.
        runtime::write_f32(rdram(), game::g_x_scale_factor.address, 1.6f);
        runtime::write_f32(rdram(), game::g_y_scale_factor.address, 4.0f);
        runtime::write_f32(rdram(), game::g_seconds_per_tick_50hz.address, 0.02f);
        runtime::write_f32(rdram(), game::g_seconds_per_tick_60hz.address, 1.0f / 60.0f);
        // The offsets differ by standard, so reading the wrong record shows up: standard 1 must
        // give x 11 and y 21, where standard 0 would give 10 and 20. The limits are the same for
        // all three.
        for (std::uint32_t standard = 0; standard < 3; ++standard) {
            set_defaults(standard, 4, 2, 10 + standard, 20 + standard);
            set_limits(standard, {100, 200, 700, 800, 20, 60, 500, 560});
        }
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    void set_defaults(std::uint32_t standard, std::int16_t extra_w, std::int16_t extra_h, std::uint32_t x,
                      std::uint32_t y) {
        // A defaults record is four halfwords, 8 bytes: extra width, extra height, x offset, y
        // offset. Standard 1 therefore starts at byte 8.
        const std::uint32_t record = game::g_screen_defaults.address + standard * 8;
        write_u16(rdram(), record, static_cast<std::uint16_t>(extra_w));
        write_u16(rdram(), record + 2, static_cast<std::uint16_t>(extra_h));
        write_u16(rdram(), record + 4, static_cast<std::uint16_t>(x));
        write_u16(rdram(), record + 6, static_cast<std::uint16_t>(y));
    }
    // Eight signed halfwords per standard, 16 bytes apart, in the order horizontal start,
    // horizontal end, vertical start, vertical end, each as a lower and an upper limit.
    void set_limits(std::uint32_t standard, std::array<std::int16_t, 8> limits) {
        for (std::uint32_t i = 0; i < 8; ++i) {
            write_u16(rdram(), game::g_screen_limits.address + standard * 16 + 2 * i,
                      static_cast<std::uint16_t>(limits[i]));
        }
    }
    // A table mode: horizontal 108..748, vertical 37..511, field origins as given.
    void set_table_mode(std::uint32_t index, std::uint32_t control, std::uint32_t origin0, std::uint32_t origin1) {
        // Field 1's vertical start is not written here. The expected 37..511 and 39..513 for that
        // field are thus field 0's window, shifted or not, rather than a value taken from this
        // helper.
        const std::uint32_t mode = game::video_table_mode(index);
        write_u32(rdram(), mode + game::kViModeControl, control);
        // Start and end share one word, the start in the high half: 108 and 748 pack to
        // 0x006C02EC.
        write_u32(rdram(), mode + game::kViModeHStart, (108u << 16) | 748u);
        write_u32(rdram(), mode + game::kViModeField0VStart, (37u << 16) | 511u);
        write_u32(rdram(), mode + game::kViModeField0Origin, origin0);
        write_u32(rdram(), mode + game::kViModeField1Origin, origin1);
        // Only the low half, 0x0400, is replaced when the custom mode is built. The nonzero high
        // half 0x0200 is there so that a test can see it survive.
        write_u32(rdram(), mode + game::kViModeField0YScale, 0x02000400u);
        write_u32(rdram(), mode + game::kViModeField1YScale, 0x02000400u);
        write_u32(rdram(), mode + 0x4C, 0x12345678u);  // a word copied unchanged
    }
    // Argument order matters to the routine: standard, table index, width, height. The table mode
    // has to be filled in before this call, because the custom mode is built from it during the
    // selection.
    void select(std::uint32_t standard, std::uint32_t index, std::uint32_t width, std::uint32_t height) {
        machine_.call().u32(standard).u32(index).u32(width).u32(height).call(kSelect);
    }
    // Address of the custom mode built last. It is zero as long as nothing has been selected.
    std::uint32_t custom() { return mem_u32(rdram(), game::g_video_mode_custom.address); }

    // Members are constructed in this order and destroyed in reverse, so the guest machine exists
    // before the trace and the fake and outlives them both.
    test_support::GuestMachine machine_;
    CallTrace trace_;
    test_support::FakeGuestFunction rescale_;
};

// One television standard with the rate and the table index it must lead to.
struct StandardCase {
    std::uint32_t standard_word;
    float ticks_per_second;
    std::uint32_t first_mode;
};

TEST_F(VideoModes, EachStandardHasItsTickRateAndFirstMode) {
    const StandardCase cases[] = {{0, 50.0f, 14}, {1, 60.0f, 0}, {2, 60.0f, 28}};
    for (const StandardCase& c : cases) {
        // The index routine takes no argument; it reads the standard from this boot word, so the
        // word must be set before the call.
        write_u32(rdram(), runtime::kBootTvTypeWord, c.standard_word);
        EXPECT_EQ(machine_.call().call(kIndexForTv), c.first_mode) << "standard " << c.standard_word;
        set_table_mode(c.first_mode, 0, 640, 640);
        select(c.standard_word, c.first_mode, 320, 240);
        EXPECT_EQ(runtime::mem_f32(rdram(), game::g_ticks_per_second.address), c.ticks_per_second);
        // Both possible results were stored by the fixture from the same float expressions, which
        // is why exact comparison works here.
        EXPECT_EQ(runtime::mem_f32(rdram(), game::g_seconds_per_tick.address),
                  c.standard_word == 0 ? 0.02f : 1.0f / 60.0f);
        // The current mode points at the table entry itself, not at the custom copy built from it.
        EXPECT_EQ(mem_u32(rdram(), game::g_video_mode.address), game::video_table_mode(c.first_mode));
    }
}

TEST_F(VideoModes, FirstSelectionTakesTheDefaultsAndLaterOnesRescaleTheViews) {
    set_table_mode(0, 0, 640, 640);
    select(1, 0, 320, 240);
    // Standard 1 has the defaults 10 + 1 and 20 + 1.
    EXPECT_EQ(mem_s16(rdram(), game::g_screen_offset_x.address), 11);
    EXPECT_EQ(mem_s16(rdram(), game::g_screen_offset_y.address), 21);
    EXPECT_EQ(mem_s16(rdram(), game::g_screen_extra_width.address), 4);
    EXPECT_TRUE(rescale_.calls().empty());

    // 15 differs from the default 11, so loading the defaults a second time would be noticed
    // below.
    write_u16(rdram(), game::g_screen_offset_x.address, 15);  // the player moved the picture
    select(1, 0, 640, 480);
    ASSERT_EQ(rescale_.calls().size(), 1u);
    // The arguments are read from the register context after the whole selection has returned.
    // This holds only while nothing that runs after the rescale writes f12 or f14. 640 / 320 and
    // 480 / 240 both give 2.
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 12), 2.0f) << "new width / old width in f12";
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 14), 2.0f) << "new height / old height in f14";
    EXPECT_EQ(mem_s16(rdram(), game::g_screen_offset_x.address), 15) << "the player's offset is kept";
    EXPECT_EQ(mem_s16(rdram(), game::g_screen_width.address), 640);
}

TEST_F(VideoModes, CustomModeFitsTheScreenAndOffsets) {
    set_table_mode(0, 0, 640, 640);
    // With no extra size and no offset, the window of the table mode must come through unshifted,
    // so the numbers below depend only on the screen size and the scale factors.
    set_defaults(1, 0, 0, 0, 0);
    select(1, 0, 320, 240);
    const std::uint32_t mode = custom();
    EXPECT_EQ(mode, game::g_custom_mode_buffers.address);
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeHStart), (108u << 16) | 748u);
    // rx = 1: 1 * 320 * 1.6 = 512.
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeXScale), 512u);
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField0VStart), (37u << 16) | 511u);
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField0Origin), 640u);
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField1Origin), 640u);
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeWidth), 320u);
    // ry = 1: 240 * 4 + 16.5 = 976.5, truncated 976, low 4 bits cleared: 976 (0x3D0).
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField0YScale), 0x020003D0u) << "high half kept";
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField1YScale), 0x020003D0u);
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField1VStart), (37u << 16) | 511u) << "fields alike";
    EXPECT_EQ(mem_u32(rdram(), mode + 0x4C), 0x12345678u);
    // A build arms the countdown with 2. Each pending-apply call takes one step, and the mode is
    // set on the second.
    EXPECT_EQ(mem_s16(rdram(), game::g_video_mode_countdown.address), 2);
}

TEST_F(VideoModes, DifferingFieldsDoubleTheLineStrideAndHalveTheYScale) {
    set_table_mode(0, game::kViControlFieldsDiffer, 640, 1280);
    set_defaults(1, 0, 0, 0, 0);
    select(1, 0, 320, 240);
    const std::uint32_t mode = custom();
    // Each field shows every other line, so the stride is 2 * 320 = 640.
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeWidth), 640u);
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField1Origin), 1280u);
    // 976 >> 1 = 488, low 4 bits cleared: 480 (0x1E0).
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField0YScale) & 0xFFFFu, 0x1E0u);
    // Field 1's window is field 0's moved by two: 37 + 2 = 39 and 511 + 2 = 513. Fields that do
    // not differ share one window.
    EXPECT_EQ(mem_u32(rdram(), mode + game::kViModeField1VStart), (39u << 16) | 513u) << "field 1 two lines lower";
}

TEST_F(VideoModes, BuildsAlternateBetweenTheTwoBuffers) {
    set_table_mode(0, 0, 640, 640);
    select(1, 0, 320, 240);
    const std::uint32_t first = custom();
    // A move by zero leaves the picture where it is but still builds a new custom mode, which
    // makes it the simplest way to force the next build.
    machine_.call().u32(0).u32(0).call(kOffsetSet);
    const std::uint32_t second = custom();
    machine_.call().u32(0).u32(0).call(kOffsetSet);
    EXPECT_EQ(first, game::g_custom_mode_buffers.address);
    EXPECT_EQ(second, game::g_custom_mode_buffers.address + game::kViModeSize);
    // The third build returns to the first buffer, so a mode address obtained earlier is only good
    // until the build after next overwrites it.
    EXPECT_EQ(custom(), first);
}

// A requested move and the offsets reported afterwards, counted from the standard's default
// position. An axis that was refused reports 0.
struct OffsetCase {
    const char* name;
    std::int32_t dx, dy;
    std::int32_t expected_x, expected_y;  // relative offsets afterwards
};

// Each axis is judged on its own, and touching a limit counts as outside. With dx -8 the start
// becomes 108 - 8 = 100, exactly the lower limit, so x stays put while y still moves by 5. With -7
// it is 101 and passes. With dx 60 the end becomes 752 + 60 = 812, beyond 800. With dy 23 the
// start becomes 60, the upper limit, while 22 gives 59 and passes.
TEST_F(VideoModes, AnOffsetMovesOnlyTheAxesThatStayStrictlyInsideTheLimits) {
    // Window without offset: h 108..748+4, v 37..511+2; limits h start 100..200, h end
    // 700..800, v start 20..60, v end 500..560.
    const OffsetCase cases[] = {
        {"both axes move", 10, 5, 10, 5},
        {"start onto the lower horizontal limit", -8, 5, 0, 5},
        {"end past the upper horizontal limit", 60, -3, 0, -3},
        {"start onto the upper vertical limit", 4, 23, 4, 0},
        {"just inside on both axes", -7, 22, -7, 22},
    };
    for (const OffsetCase& c : cases) {
        set_table_mode(0, 0, 640, 640);
        // Clearing the pointer makes the next selection count as a first one, which loads the
        // defaults again. Without it a case would begin from the offset the previous case left
        // behind.
        write_u32(rdram(), game::g_video_mode_custom.address, 0);
        select(1, 0, 320, 240);
        // Negative moves travel as two's complement words, -8 as 0xFFFFFFF8, and are read back as
        // signed values below.
        machine_.call().u32(static_cast<std::uint32_t>(c.dx)).u32(static_cast<std::uint32_t>(c.dy)).call(kOffsetSet);
        machine_.call().u32(kOut).u32(kOut + 4).call(kOffsetGet);
        EXPECT_EQ(runtime::mem_s32(rdram(), kOut), c.expected_x) << c.name;
        EXPECT_EQ(runtime::mem_s32(rdram(), kOut + 4), c.expected_y) << c.name;
    }
}

TEST_F(VideoModes, OffsetsWaitForTheFirstSelection) {
    // With no mode selected there is nothing to build from, so the request is dropped: it neither
    // builds a mode nor stores the 10 for later.
    machine_.call().u32(10).u32(10).call(kOffsetSet);
    EXPECT_EQ(custom(), 0u);
    EXPECT_EQ(mem_s16(rdram(), game::g_screen_offset_x.address), 0);
}

TEST_F(VideoModes, TheCustomModeIsAppliedAtTheSecondSwapAfterItsBuild) {
    set_table_mode(0, 0, 640, 640);
    select(1, 0, 320, 240);
    // The first call only lowers the countdown from 2 to 1, so nothing reaches the recorders.
    machine_.call().call(kApplyPending);
    EXPECT_TRUE(trace_.entries().empty());
    machine_.call().call(kApplyPending);
    // The custom mode was built with the y scale 0x020003D0, against 0x02000400 in the table mode.
    EXPECT_EQ(trace_.entries(), (Strings{"viSetMode(" + hex(custom()) + ")", "viSpecialFeatures(AA)"}))
        << "y scales differ, so the picture is not unblanked here";
    machine_.call().call(kApplyPending);
    // The trace is never cleared, so a size still at 2 means that the third call added nothing.
    EXPECT_EQ(trace_.entries().size(), 2u) << "nothing more until the next build";
}

TEST_F(VideoModes, AMatchingYScaleUnblanksThePictureFirst) {
    set_table_mode(0, 0, 640, 640);
    // This replaces the whole word, high half included. The build keeps that zero high half and
    // computes 976 = 0x3D0 for the low half, so both modes hold the same word. It must happen
    // after the table mode is filled and before the selection reads it.
    write_u32(rdram(), game::video_table_mode(0) + game::kViModeField0YScale, 0x3D0u);
    set_defaults(1, 0, 0, 0, 0);  // the custom y scale is then 0x3D0 as well
    select(1, 0, 320, 240);
    machine_.call().call(kApplyPending);
    machine_.call().call(kApplyPending);
    // The order is part of the check: the picture is unblanked before the new mode is set.
    EXPECT_EQ(trace_.entries(), (Strings{"viBlack(0)", "viSetMode(" + hex(custom()) + ")", "viSpecialFeatures(AA)"}));
}

TEST_F(VideoModes, ApplySetsTheTableMode) {
    set_table_mode(14, 0, 640, 640);
    select(0, 14, 320, 240);
    // This routine acts at once, without the countdown, and passes the table entry's address
    // instead of the custom copy's.
    machine_.call().call(0x80001E58u);
    EXPECT_EQ(trace_.entries(), Strings{"viSetMode(" + hex(game::video_table_mode(14)) + ")"});
}

}  // namespace
}  // namespace system_layer_test
