// The race HUD set-up against recording fakes: which groups each kind of race gets, once per
// race, and the demo race's caption pages (pace, random corner, box from the widest line).
#include "game/world/race_hud_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/ui/text_bank_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

constexpr std::uint32_t kGroups = 0x80302000u;
constexpr std::uint32_t kStrings = 0x80303000u;
constexpr std::uint32_t kTitles = 0x80304000u;
constexpr std::uint32_t kLines = 0x80305000u;

class RaceHudSetup : public ::testing::Test {
protected:
    RaceHudSetup() {
        test_support::GuestMachine::register_rows(game::race_hud_setup_rows());
        namespace r = game::routine;
        // The template table's address, the third argument, is turned into a name, and the fourth
        // argument is printed after it. An address that matches none gives "?", so a wrong table
        // fails the comparison.
        calls_.add("group", r::sprite_desc_group_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t t = runtime::arg_u32(rdram, ctx, 2);
            const char* name = t == game::kHudQuietTemplates        ? "quiet"
                               : t == game::kHudSplitTwoTemplates   ? "split2"
                               : t == game::kHudSplitThreeTemplates ? "split3"
                               : t == game::kHudRaceTemplates       ? "race"
                               : t == game::kHudChainTemplates      ? "chain"
                                                                    : "?";
            return std::string("group(") + name + "," + std::to_string(runtime::arg_u32(rdram, ctx, 3)) + ")";
        });
        // Hands out a new non-zero address per group, from 0x80400100 up. Zero would not do: the
        // set-up takes a non-zero g_race_hud_descs as the sign that this race's HUD is already
        // made.
        calls_.on("group", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, 0x80400000u + 0x100u * ++groups_made_);
        });
        calls_.add("overlay", r::overlay_b_display_setup);
        calls_.add("timer", r::frame_timer_start, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "timer(" + std::to_string(static_cast<int>(runtime::fpr_float(*ctx, 12))) + ")";
        });
        calls_.add("remaining", r::frame_timer_remaining);
        calls_.on("remaining", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, 90.0f); });
        // Logged with its argument, the queue, so the caption test can check that the font is
        // chosen while the text lock is held.
        calls_.add("recv", game::os::kRecvMesg, 1);
        calls_.add("send", game::os::kSendMesg, 1);
        calls_.add("font", r::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "font(" + std::to_string(ctx->r[runtime::kS2]) + ")";
        });
        calls_.add("width", r::text_width);
        calls_.on("width", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // A text's width is the first word at its address.
            runtime::return_u32(ctx, mem_u32(rdram, runtime::arg_u32(rdram, ctx, 0)));
        });
        calls_.add("release", r::ui_boxes_release, 1);
        calls_.add("box", r::ui_box_create, 8);

        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kList1, kGroups);
        // page() stores page 0's title at string index 3 to match this value, and later pages
        // follow it.
        write_u16(rdram(), kGroups, 3);
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kTable2, kStrings);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    Log run() {
        calls_.clear();
        machine_.call().call(game::routine::race_hud_setup);
        return calls_.log();
    }
    // Page `page` with a title of width `title` and lines of the given widths.
    void page(std::uint32_t page, std::uint32_t title, const std::vector<std::uint32_t>& lines) {
        // The first word of a text stands for its width, as the width fake reads it, so no
        // characters are needed.
        const std::uint32_t title_text = kTitles + 0x10 * page;
        write_u32(rdram(), title_text, title);
        write_u32(rdram(), kStrings + 4 * (3 + page), title_text);
        for (std::uint32_t k = 0; k < lines.size(); ++k) {
            const std::uint32_t line = kLines + 0x100 * page + 0x10 * k;
            write_u32(rdram(), line, lines[k]);
            // A page has 44 bytes, room for eleven line pointers. Those left at zero do not count
            // as lines: the caption test finds 3 for page 0 and 0 for a page of a title alone.
            write_u32(rdram(), game::kDemoCaptions + 44 * page + 4 * k, line);
        }
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t groups_made_ = 0;
};

// The extra split-screen group comes with two or three views, in these rows with expanded memory
// or on track 6; two views on track 5 without expanded memory go without it. Game types 4 and 6
// call the overlay where the others create the race group, and the demo and last phase get the
// quiet group alone.
TEST_F(RaceHudSetup, EachKindOfRaceGetsItsGroupsOncePerRace) {
    struct Row {
        const char* shows;
        std::uint32_t mode;
        std::int32_t type;
        std::int16_t views;
        std::uint8_t expanded;
        std::uint8_t track;
        Log groups;
    };
    const std::vector<Row> rows = {
        {"demo race", 0x8, 0, 1, 1, 0, {"group(quiet,1)"}},
        {"last phase", 0x02000000, 0, 2, 1, 0, {"group(quiet,1)"}},
        {"one view", 0x200000, 0, 1, 1, 0, {"group(race,89)", "group(chain,8)"}},
        {"four views", 0x200000, 0, 4, 1, 0, {"group(race,89)", "group(chain,8)"}},
        {"two views, expanded", 0x200000, 0, 2, 1, 0, {"group(split2,1)", "group(race,89)", "group(chain,8)"}},
        {"three views, track 6", 0x200000, 3, 3, 0, 6, {"group(split3,1)", "group(race,89)", "group(chain,8)"}},
        {"two views, small memory, track 5", 0x200000, 0, 2, 0, 5, {"group(race,89)", "group(chain,8)"}},
        {"game type 4", 0x200000, 4, 1, 1, 0, {"overlay", "group(chain,8)"}},
        {"game type 6, two views", 0x200000, 6, 2, 1, 0, {"group(split2,1)", "overlay", "group(chain,8)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // With these at zero the set-up sees a new race. Left over from the row before,
        // g_race_hud_descs would make it return without creating a group.
        write_u32(rdram(), game::g_race_hud_descs.address, 0);
        write_u32(rdram(), game::g_race_hud_chain.address, 0);
        write_u32(rdram(), game::g_race_hud_aux_descs.address, 0);
        write_u32(rdram(), game::g_game_mode.address, row.mode);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(row.type));
        write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(row.views));
        write_u8(rdram(), game::g_ram_expanded.address, row.expanded);
        write_u8(rdram(), game::g_current_track.address, row.track);
        // Leftovers of an earlier race: the set-up must turn 9 into 0, 3.5 into 0 and the icon
        // field into -1. The icon record checked is index 7 in a table with 52 bytes per record.
        write_u16(rdram(), game::g_race_order_ready.address, 9);
        write_f32(rdram(), game::g_lap_splits.address + 8, 3.5f);
        write_u16(rdram(), game::g_race_item_icons.address + 52 * 7, 2);
        EXPECT_EQ(run(), row.groups);
        EXPECT_NE(mem_u32(rdram(), game::g_race_hud_descs.address), 0u) << "the chain is made";
        EXPECT_EQ(mem_s16(rdram(), game::g_race_order_ready.address), 0);
        EXPECT_EQ(mem_f32(rdram(), game::g_lap_splits.address + 8), 0.0f);
        EXPECT_EQ(mem_s16(rdram(), game::g_race_item_icons.address + 52 * 7), -1);
        EXPECT_EQ(run(), Log{}) << "a second call in the race makes nothing";
    }
}

// The first page is checked in full, with its corner fixed by the seed. The second has a random
// corner, so its box is worked out from the corner the routine stored.
TEST_F(RaceHudSetup, TheDemoTurnsCaptionPagesEvery90Over13SecondsInARandomCornerBox) {
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    // Captions need this flag as well as the demo mode; at 0, in the last step, no page turns.
    write_u32(rdram(), game::g_mode8_wrapped.address, 1);
    write_f32(rdram(), game::g_frame_elapsed.address, 4.0f);
    // A state whose next step gives bits 16..30 of 0x7000 or more: corner 3.
    std::uint32_t seed = 1;
    while (((((seed * 1103515245u + 12345u) >> 16) & 0x7FFFu) >> 13) != 3) ++seed;
    // The corner is the top two bits of the 15-bit draw, so the search accepts draws from 0x6000
    // to 0x7FFF. The seed is the state before the step, because the generator advances first and
    // draws afterwards.
    write_u32(rdram(), game::g_rand_state.address, seed);
    page(0, 60, {100, 40, 80});

    const Log first = run();
    const std::string lock = "(" + std::to_string(static_cast<std::int32_t>(game::g_text_lock_queue.address)) + ")";
    // The title and three lines are measured, hence four widths. The box is 100 + 20 = 120 wide
    // and 32 + 3 * 10 = 62 high. Corner 3 puts its right edge at 300 and its bottom at 177, so it
    // starts at (180, 115).
    const Log expected = {"group(quiet,1)", "timer(90)",   "remaining",  "recv" + lock,
                          "font(11)",       "send" + lock, "width",      "width",
                          "width",          "width",       "release(0)", "box(180,115,300,177,192,0,0,0)"};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(mem_s32(rdram(), game::g_demo_caption_index.address), 0);
    EXPECT_EQ(mem_s32(rdram(), game::g_demo_caption_corner.address), 3);
    EXPECT_EQ(mem_s32(rdram(), game::g_demo_caption_width.address), 100);
    EXPECT_EQ(mem_s32(rdram(), game::g_demo_caption_lines.address), 3);
    // 90 / 13 is about 6.92 s, so the next page is due at about 10.92. The comparison is exact and
    // needs the routine to reach the same single-precision value.
    EXPECT_EQ(mem_f32(rdram(), game::g_caption_page_time.address), 90.0f / 13.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_caption_next_time.address), 4.0f + 90.0f / 13.0f);

    // Just before the next change nothing happens; at it, the next page turns.
    write_f32(rdram(), game::g_frame_elapsed.address, 4.0f + 90.0f / 13.0f - 0.01f);
    EXPECT_EQ(run(), Log{});
    page(1, 150, {});
    // Reaching the stored time exactly is enough to turn the page.
    write_f32(rdram(), game::g_frame_elapsed.address, 4.0f + 90.0f / 13.0f);
    const Log second = run();
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(mem_s32(rdram(), game::g_demo_caption_index.address), 1);
    EXPECT_EQ(mem_s32(rdram(), game::g_demo_caption_width.address), 150) << "a page of a title alone";
    EXPECT_EQ(mem_s32(rdram(), game::g_demo_caption_lines.address), 0);
    const std::int32_t corner = mem_s32(rdram(), game::g_demo_caption_corner.address);
    // Odd corners are at the right, and corners 2 and 3 at the bottom. With no lines the box is
    // 170 by 32, so right means 300 - 170 = 130 and bottom 177 - 32 = 145.
    const std::int32_t x = corner == 1 || corner == 3 ? 130 : 20;
    const std::int32_t y = corner >= 2 ? 145 : 20;
    EXPECT_EQ(second.back(), "box(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(x + 170) +
                                 "," + std::to_string(y + 32) + ",192,0,0,0)");

    // Captions off: the HUD is made but no page turns.
    write_u32(rdram(), game::g_race_hud_descs.address, 0);
    write_u32(rdram(), game::g_mode8_wrapped.address, 0);
    EXPECT_EQ(run(), Log{"group(quiet,1)"});
}

}  // namespace
}  // namespace world_test
