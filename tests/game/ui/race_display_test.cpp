// The race display against recording fakes of the scene, matrix, projection and text routines:
// when the display runs and what it runs by game type, the spin while racing, the item counters'
// places, fonts and colours by view count and their hiding, and the progress bits counted from
// the player's save data by track and part.
#include "game/ui/race_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/ui/save_entry_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// The save data is reached through a chain of guest pointers: the player's record holds kLink, the
// word at kLink holds kEntry, the entry's save-data field holds kDataCell, and the word there
// holds kData, where the progress words lie. Zeroing kDataCell cuts the chain at its last step and
// leaves the rest whole.
constexpr std::uint32_t kLink = 0x80280000u;
constexpr std::uint32_t kEntry = 0x80280100u;
constexpr std::uint32_t kDataCell = 0x80280200u;
constexpr std::uint32_t kData = 0x80281000u;

// Each test gets a fresh machine and an empty call log. A routine given to calls_.add is recorded
// in place of its real work, so each test chooses which part of the display stays real: the item
// counters are faked in the first test and run for real in the second.
class RaceDisplay : public ::testing::Test {
protected:
    RaceDisplay() { test_support::GuestMachine::register_rows(game::race_display_rows()); }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Picks the log entries that begin with the prefix, in call order. rfind with position 0 can
    // match only at the start, so a prefix inside an entry's arguments doesn't count.
    Log only(const std::string& prefix) {
        Log picked;
        std::copy_if(calls_.log().begin(), calls_.log().end(), std::back_inserter(picked),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        return picked;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(RaceDisplay, TheDisplayRunsInRaceModesAndByGameType) {
    // Both drawing routines are faked, so the log shows only whether the display called them and
    // in what order.
    calls_.add("counters", game::routine::race_item_counters_draw);
    calls_.add("overlay", game::routine::overlay_b_hud_draw);
    // One frame turns the angle by 0.5 x 3.0 = 1.5. The values are exact in binary, so the angle
    // can be compared with EXPECT_EQ.
    write_f32(rdram(), game::g_frame_seconds.address, 0.5f);
    write_f32(rdram(), game::kDisplaySpinRate, 3.0f);
    struct Case {
        std::uint32_t mode;
        std::int32_t type, state;
        Log calls;
        float angle;
    };
    // Type 0 draws the counters, type 6 the overlay, type 4 both and type 5 neither, though the
    // angle still turns for type 5. Race state 2 stops the turning but not the overlay. Mode
    // 0x1FFFFF, one below the lowest mode that runs here, and 0xFFFFFFFF, which is -1 as a signed
    // word, neither draw nor turn.
    for (const Case& c : {Case{0x200000, 0, 0, {"counters"}, 1.5f}, Case{0x400000, 4, 0, {"counters", "overlay"}, 1.5f},
                          Case{0x600000, 6, 2, {"overlay"}, 0.0f}, Case{0x600000, 5, 0, {}, 1.5f},
                          Case{0x1FFFFF, 0, 0, {}, 0.0f}, Case{0xFFFFFFFFu, 0, 0, {}, 0.0f}}) {
        write_u32(rdram(), game::g_game_mode.address, c.mode);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.type));
        write_u32(rdram(), game::g_race_state.address, static_cast<std::uint32_t>(c.state));
        // Reset for each case, so the expected angle is one frame's step and not a sum over the
        // cases.
        write_f32(rdram(), game::g_display_spin_angle.address, 0.0f);
        calls_.clear();
        machine_.call().call(game::routine::race_display_update);
        EXPECT_EQ(calls_.log(), c.calls) << std::hex << c.mode << " " << c.type;
        EXPECT_EQ(mem_f32(rdram(), game::g_display_spin_angle.address), c.angle) << std::hex << c.mode;
    }
}

TEST_F(RaceDisplay, ItemCountersArePlacedAndDrawnByViewCount) {
    calls_.add("recv", game::os::kRecvMesg);
    calls_.add("send", game::os::kSendMesg);
    // The depth is a float argument, read from register f12 and cut to an integer for the log.
    calls_.add("depth", game::routine::text_set_depth, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        return "depth(" + std::to_string(static_cast<int>(runtime::fpr_float(*ctx, 12))) + ")";
    });
    // The font number is taken from register s2 and not from the argument list, so a plain
    // argument count would not record it.
    calls_.add("font", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        return "font(" + std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kS2])) + ")";
    });
    calls_.add("align", game::routine::text_set_align, 2);
    calls_.add("find", game::routine::object_def_find, 1);
    // Handles are given out in this order. Three views of two icons use 7 to 12.
    calls_.add("create", game::routine::scene_node_create).returns({7, 8, 9, 10, 11, 12, 13, 14});
    calls_.add("hide", game::routine::scene_node_set_flags, 3);
    calls_.add("show", game::routine::scene_node_clear_flags, 3);
    calls_.add("scale", game::routine::mat3_scale);
    calls_.add("turn", game::routine::mat3_rotate_y);
    // The second argument points at two 16-bit numbers, x then y. They are read during the call,
    // because the log must hold the point as it was at that moment.
    calls_.add("unproject", game::routine::unproject_screen_point,
               [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                   const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
                   return "unproject(" + std::to_string(runtime::arg_u32(rdram, ctx, 0)) + "," +
                          std::to_string(runtime::mem_s16(rdram, point)) + "," +
                          std::to_string(runtime::mem_s16(rdram, point + 2)) + ")";
               });
    // A fixed count keeps this test apart from the save data; the counting itself has its own test
    // below.
    calls_.add("count", game::routine::progress_bits_count, 2).returns({5});
    calls_.add("format", game::routine::text_sprintf, 3);
    calls_.add("draw", game::routine::text_draw_colored, 3);
    write_u32(rdram(), game::kItemIconNames, 0x80120000u);
    write_u32(rdram(), game::kItemIconNames + 4, 0x80120010u);
    // The eight icon records lie 52 bytes apart. 0xFFFF marks a record without a node, and it is
    // not written again between the cases, so a node made in one case must be reused in the next.
    for (std::uint32_t i = 0; i < 8; ++i) write_u16(rdram(), game::g_race_item_icons.address + 52 * i, 0xFFFF);
    // Places {x, y}: 20 + 100 v, 30 + 10 x the view count.
    for (std::uint32_t count = 1; count <= 4; ++count) {
        for (std::uint32_t v = 0; v < 4; ++v) {
            // The table has a row of four 8-byte places for each view count. For three views, view
            // 2 is at 8 x (4 x 2 + 2) = 80 and holds 220, 60.
            const std::uint32_t place = game::kItemCounterPlaces + 8 * (4 * (count - 1) + v);
            write_u32(rdram(), place, 20 + 100 * v);
            write_u32(rdram(), place + 4, 30 + 10 * count);
        }
    }
    write_u8(rdram(), game::g_settings.address + 11, 1);
    struct Case {
        std::int16_t views;
        std::int32_t font, step, offset;
    };
    Log hides;
    // With two views, the second icon of view 1 has x = 120 and y = 50 + 12 = 62. Its node is
    // placed from (120, 62), and its text is drawn at (129, 63) in colour 0, then at (128, 62) in
    // colour 1.
    for (const Case& c : {Case{1, 10, 15, 12}, Case{2, 12, 12, 8}, Case{3, 12, 8, 8}}) {
        write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(c.views));
        calls_.clear();
        EXPECT_EQ(machine_.call().call(game::routine::race_item_counters_draw), 1u);
        const Log log = calls_.log();
        EXPECT_EQ(log.front(), "depth(0)");
        EXPECT_EQ(log[2], "font(" + std::to_string(c.font) + ")") << c.views;
        EXPECT_EQ(only("align"), (Log{"align(0,1)", "align(0,3)"}));
        EXPECT_EQ(log.back(), "depth(-1)");
        Log draws, points;
        for (std::int32_t v = 0; v < c.views; ++v) {
            for (std::int32_t k = 0; k < 2; ++k) {
                const std::int32_t x = 20 + 100 * v;
                const std::int32_t y = 30 + 10 * c.views + k * c.step;
                points.push_back("unproject(" + std::to_string(v) + "," + std::to_string(x) + "," + std::to_string(y) +
                                 ")");
                // The colour 0 copy, one pixel right and down, must come before the colour 1 text;
                // the log comparison checks this order too.
                draws.push_back("draw(" + std::to_string(x + c.offset + 1) + "," + std::to_string(y + 1) + ",0)");
                draws.push_back("draw(" + std::to_string(x + c.offset) + "," + std::to_string(y) + ",1)");
            }
        }
        EXPECT_EQ(only("unproject"), points) << c.views;
        EXPECT_EQ(only("draw"), draws) << c.views;
        EXPECT_EQ(only("count").size(), 2u * static_cast<std::size_t>(c.views));
        // Gathered over all three cases, since a single case could not show a node being made and
        // hidden again.
        for (const std::string& h : only("hide")) hides.push_back(h);
    }
    // Nodes were made once per icon and hidden in every view.
    EXPECT_EQ(hides,
              (Log{"hide(7,1,15)", "hide(8,1,15)", "hide(9,1,15)", "hide(10,1,15)", "hide(11,1,15)", "hide(12,1,15)"}));
    // Counters switched off: icons placed, nothing shown or drawn.
    write_u8(rdram(), game::g_settings.address + 11, 0);
    calls_.clear();
    machine_.call().call(game::routine::race_item_counters_draw);
    EXPECT_TRUE(only("draw").empty());
    EXPECT_TRUE(only("show").empty());
    // The view count is still 3 from the last case, so 3 x 2 icons are placed.
    EXPECT_EQ(only("unproject").size(), 6u);
}

TEST_F(RaceDisplay, ProgressBitsAreCountedByTrackAndPart) {
    calls_.add("bits", game::routine::bit_count);
    // Does a real bit count on the low 16 bits, so the results depend on which bits the routine
    // under test passes on.
    calls_.on("bits", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::return_u32(ctx, static_cast<std::uint32_t>(std::popcount(runtime::arg_u32(rdram, ctx, 0) & 0xFFFFu)));
    });
    write_u32(rdram(), game::player_record(1) + game::player_field::kSaveContext, kLink);
    write_u32(rdram(), kLink, kEntry);
    write_u32(rdram(), kEntry + game::save_entry::kSaveData, kDataCell);
    write_u32(rdram(), kDataCell, kData);
    // Track 3 is read with a stride of 96 bytes and track 15 with a stride of 64 from another
    // base, both multiplied by the full track number.
    write_u16(rdram(), kData + 232 + 96 * 3, 0xF00F);   // track 3: 4 high, 4 low
    write_u16(rdram(), kData + 456 + 64 * 15, 0x0107);  // track 15: 1 high, 3 low
    struct Case {
        std::int8_t track;
        std::uint32_t part;
        std::int32_t bits;
    };
    // Part 1 counts the high byte, part 2 the low byte, and 0 or 7 the whole word: 0x0107 gives 1,
    // 3 and 4.
    for (const Case& c : {Case{3, 1, 4}, Case{3, 2, 4}, Case{3, 0, 8}, Case{15, 1, 1}, Case{15, 2, 3}, Case{15, 7, 4},
                          Case{6, 0, 0}, Case{13, 0, 0}, Case{18, 0, 0}, Case{-1, 0, 0}}) {
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(c.track));
        EXPECT_EQ(
            static_cast<std::int32_t>(machine_.call().u32(1).u32(c.part).call(game::routine::progress_bits_count)),
            c.bits)
            << int{c.track} << " " << c.part;
    }
    // No save data behind the link: all sixteen count as won.
    write_u32(rdram(), kDataCell, 0);
    // The track is still -1 from the last case, which gave 0 while save data was present. Missing
    // data is therefore decided before the track.
    EXPECT_EQ(machine_.call().u32(1).u32(0).call(game::routine::progress_bits_count), 16u);
    // A player without a link gets the default profile's link of its byte +2.
    write_u8(rdram(), game::player_record(2) + 2, 3);
    // The returned count is ignored; what matters is the link that the call writes into the
    // player's record.
    machine_.call().u32(2).u32(0).call(game::routine::progress_bits_count);
    EXPECT_EQ(mem_u32(rdram(), game::player_record(2) + game::player_field::kSaveContext),
              game::g_port_profile_ptrs.address + 12);
}

}  // namespace
}  // namespace ui_test
