// Game type 4's event display frame by frame with recording node, matrix and text fakes (real
// formatting): icons created per event kind at the bottom of the column and sliding up as new
// kinds arrive, the fade and its zero alpha, the reset once the display time has passed (unless
// held), the notices shown eleven frames with a gap between, the closing texts, and nothing at all
// while the game mode is busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/gametype_overlay/event_display.h"
#include "game/gametype_overlay/hud_display.h"
#include "game/gametype_overlay/view_icons.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_strings.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u16;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ic = game::overlay_icon;
namespace ei = game::event_icon;

// The three blocks share one scratch area: ten names of 16 bytes, then the message pointers, whose
// highest index 181 ends at 0x2D8 and so below the 0x400 step, then the texts.
constexpr std::uint32_t kEventNames = core_services_test::kScratch;
constexpr std::uint32_t kBankMessages = core_services_test::kScratch + 0x400;
constexpr std::uint32_t kBankTexts = core_services_test::kScratch + 0x800;
constexpr std::uint32_t kFirstEventNode = 80;

// The fixture sets up two players in two views and lets the real formatter and text look-up run,
// while node, matrix and drawing calls are recorded. Tests change the event records and call the
// icon routine, the text routine or both, each call standing for one frame. Icon positions persist
// in guest memory between the calls, and the text routine places its counts by them, so icon
// frames have to run first.
class EventDisplay : public OverlayTest {
protected:
    EventDisplay() {
        for (runtime::GuestFunctionRows rows :
             {game::view_icon_rows(), game::event_display_rows(), game::text_string_rows()})
            test_support::GuestMachine::register_rows(rows);
        write_u32(rdram(), game::g_game_type.address, 4);
        set_players(2);
        write_u16(rdram(), game::g_view_count.address, 2);
        set_frame_seconds(0.25f);
        // The same time as record 0's start at offset 4, so its display has just begun: it is due
        // for reset after 14 and, with the fade of 1 second, transparent at 11.
        write_f32(rdram(), game::g_race_clock.address, 10.0f);
        write_f32(rdram(), game::kOverlayBEventScaleTwo, 2.0f);
        write_f32(rdram(), game::kOverlayBEventScale, 3.0f);
        write_f32(rdram(), game::kOverlayBEventFade, 1.0f);
        write_f32(rdram(), game::kOverlayBEventIconTime, 4.0f);
        write_f32(rdram(), game::kOverlayBEventTextTime, 3.0f);
        // The low byte is replaced by the alpha, so an opaque icon is logged as 112233FF and 44
        // never appears.
        write_u32(rdram(), game::kOverlayBEventIconColour, 0x11223344u);
        put_text(rdram(), game::kOverlayBEventObjectFormat, "OBJ_%s");
        put_text(rdram(), game::kOverlayBEventCountFormat, "%d");
        put_text(rdram(), game::kOverlayBEventTotalFormat, "=%d");
        put_text(rdram(), game::kOverlayBNoticeFormat, "%s %d");
        put_text(rdram(), game::kOverlayBClosingFormat, "%s x%d");
        put_text(rdram(), game::kOverlayBBoxValueFormat, "%d");
        for (std::uint32_t k = 0; k < 10; ++k) {
            write_u32(rdram(), game::kOverlayBEventNames + 4 * k, kEventNames + 16 * k);
            put_text(rdram(), kEventNames + 16 * k, "EV" + std::to_string(k));
        }
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kBankMessages);
        for (std::uint32_t n : {179u, 180u, 181u})
            write_u32(rdram(), kBankMessages + 4 * n, kBankTexts + 16 * (n - 179));
        put_text(rdram(), kBankTexts, "WON");
        put_text(rdram(), kBankTexts + 16, "LOST");
        put_text(rdram(), kBankTexts + 32, "HIT");
        // Two views: message place (150 + p, 50), column end (200 + p, 100), box (300 + p, 10).
        for (std::uint32_t p = 0; p < 4; ++p) {
            place(game::kViewResultPlaces, p, 150 + p, 50);
            place(game::kOverlayBEventColumnEnds, p, 200 + p, 100);
            place(game::kOverlayBBoxPlaces, p, 300 + p, 10);
            write_u32(rdram(), game::kOverlayBViewMasks + 4 * p, 0x10u << p);
            // Leaves the ten icon slots of each player empty: kind 11, outside the kinds 0 to 9,
            // and node 0xFFFF, which reads as -1. The reset test expects the same two values back.
            for (std::uint32_t j = 0; j < 10; ++j) {
                write_u16(rdram(), icon(p, j) + ic::kKind, 11);
                write_u16(rdram(), icon(p, j) + ic::kNode, 0xFFFF);
            }
        }
        calls_.add("find", game::routine::object_def_find, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "find(" + guest_text(rdram, runtime::arg_u32(rdram, ctx, 0)) + ")";
        });
        // Created nodes are numbered from here, so the first icon is 80 in the log.
        record_node_calls(kFirstEventNode);
        calls_.add("kind", game::routine::scene_node_set_kind, 2);
        calls_.add("scale", game::routine::mat3_scale, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            char text[32];
            std::snprintf(text, sizeof(text), "scale(%g)", runtime::arg_f32_bits(rdram, ctx, 2));
            return std::string(text);
        });
        // Logs the screen point that is passed in, so the log shows where an icon was put without
        // any projection being worked out.
        calls_.add(
            "place", game::routine::unproject_screen_point, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
                return "place(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
                       std::to_string(mem_s16(rdram, point)) + "," + std::to_string(mem_s16(rdram, point + 2)) + ")";
            });
        calls_.add("draw", game::routine::text_draw, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "draw(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
                   guest_text(rdram, runtime::arg_u32(rdram, ctx, 2)) + ")";
        });
        // Centred texts start 5 to the left of their centre.
        calls_.add("centre", game::routine::text_center_x, 0);
        calls_.on("centre", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // The result goes back sign-extended, the form in which a MIPS register holds a 32-bit
            // word.
            ctx->r[runtime::kV0] =
                runtime::sign_extend(static_cast<std::uint32_t>(runtime::arg_s32(rdram, ctx, 1) - 5));
        });
        calls_.add("alpha", game::routine::text_set_alpha, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            char text[32];
            // The alpha is a float argument and arrives in floating-point register 12; %g prints a
            // whole value such as 127 without decimals.
            std::snprintf(text, sizeof(text), "alpha(%g)", runtime::fpr_float(*ctx, 12));
            return std::string(text);
        });
        calls_.add("line", game::routine::text_line_height, 0).returns({12});
        for (auto [name, vram] :
             {std::pair{"colour_index", game::routine::text_set_color_index},
              std::pair{"align", game::routine::text_set_align}, std::pair{"font", game::routine::font_select_locked},
              std::pair{"depth", game::routine::text_set_depth}})
            calls_.add(name, vram, 0);
        // Makes record 0 an active display with the number 1. Record 1 stays zero and so shows no
        // events.
        write_u16(rdram(), record(0), 1);
        write_f32(rdram(), record(0) + 0x04, 10.0f);
        write_u32(rdram(), record(0) + 0x6C, 1);
        // 0xFFFFFFFE is -2, the resting value of the notice timer, to which it returns once no
        // notice is pending.
        for (std::uint32_t p = 0; p < 2; ++p)
            write_u32(rdram(), game::g_overlay_b_notice_timers.address + 4 * p, 0xFFFFFFFEu);
    }
    // A place table has a block of 32 bytes per view count, four pairs of words. Two views use the
    // second block, hence the 32; the one-view test writes to the start of the table instead.
    void place(std::uint32_t table, std::uint32_t p, std::uint32_t x, std::uint32_t y) {
        write_u32(rdram(), table + 32 + 8 * p, x);
        write_u32(rdram(), table + 32 + 8 * p + 4, y);
    }
    static std::uint32_t record(std::uint32_t p) { return game::g_vehicle_event_records.address + 120 * p; }
    // A player owns ten icons of 72 bytes, 720 in all.
    static std::uint32_t icon(std::uint32_t p, std::uint32_t j) {
        return game::g_overlay_b_event_icons.address + 720 * p + 72 * j;
    }
    // The ten event counts are halfwords from 0x20 on. The counts already shown follow at 0x34, in
    // the same order.
    void count(std::uint32_t p, std::uint32_t k, std::uint16_t n) { write_u16(rdram(), record(p) + 0x20 + 2 * k, n); }
    std::pair<int, int> screen(std::uint32_t p, std::uint32_t j) {
        return {mem_s16(rdram(), icon(p, j) + ei::kScreen), mem_s16(rdram(), icon(p, j) + ei::kScreen + 2)};
    }
    Log icons_frame() { return run(game::routine::overlay_b_hud_draw); }
    Log texts_frame() { return run(game::routine::overlay_b_event_texts_draw); }
    // Counts by prefix, so a test can name just the call and its first arguments. An absent line
    // gives 0.
    static std::size_t lines(const Log& log, const std::string& prefix) {
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

// A new icon needs two frames of 0.25 seconds to arrive, (175, 59) and then (200, 84). Only after
// that does the older one move, 4 of its 8 pixels per frame: 84, 80, 76.
TEST_F(EventDisplay, NewKindsSlideInAtTheBottomOfTheColumnAndPushTheOthersUp) {
    count(0, 2, 3);
    Log log = icons_frame();
    // The complete log is compared, so the order counts too: the object is found and its node
    // added before it is placed, scaled, coloured and shown. The last 16 is view 0's mask.
    EXPECT_EQ(
        log, (Log{"find(OBJ_EV2)", "add(0," + std::to_string(static_cast<std::int32_t>(icon(0, 0) + 4)) + ",-1,270336)",
                  "place(0,175,59)", "scale(2)", "colour(80,112233FF)", "show(80,0,16)"}));
    EXPECT_EQ(mem_s16(rdram(), icon(0, 0) + ic::kKind), 2);
    EXPECT_EQ(mem_u16(rdram(), record(0) + 0x34 + 4), 3);  // shown count follows the count
    EXPECT_EQ(mem_f32(rdram(), game::g_scene_nodes.address + 68 * kFirstEventNode + 0x10), 1.5f);

    count(0, 5, 1);
    icons_frame();
    EXPECT_EQ(screen(0, 0), (std::pair{200, 84}));  // kind 2 arrived
    EXPECT_EQ(screen(0, 1), (std::pair{175, 59}));  // kind 5 slides in below it
    EXPECT_EQ(mem_s16(rdram(), icon(0, 1) + ic::kKind), 5);
    icons_frame();
    EXPECT_EQ(screen(0, 0), (std::pair{200, 80}));  // half way up one place (8 with two views)
    EXPECT_EQ(screen(0, 1), (std::pair{200, 84}));
    icons_frame();
    EXPECT_EQ(screen(0, 0), (std::pair{200, 76}));
    // The texts: each count 6 to the right of its icon, the total centred 6 right of the column.
    write_u32(rdram(), record(0) + 0x0C, 4);
    log = texts_frame();
    EXPECT_EQ(lines(log, "draw(206,76,3)"), 1u);
    EXPECT_EQ(lines(log, "draw(206,84,1)"), 1u);
    // The X is 200 + 6 - 5. The line still reads 0 in the very call that leaves the 4 at offset
    // 0x10.
    EXPECT_EQ(lines(log, "draw(201,100,=0)"), 1u);
    EXPECT_EQ(mem_s32(rdram(), record(0) + 0x10), 4);  // the total follows while not frozen
}

TEST_F(EventDisplay, OneViewSlidesFurtherAndPutsTheCountsFurtherOut) {
    write_u16(rdram(), game::g_view_count.address, 1);
    set_players(1);
    for (std::uint32_t p = 0; p < 1; ++p) {
        // One view reads the first block of the tables, which place() skips.
        write_u32(rdram(), game::kViewResultPlaces, 150);
        write_u32(rdram(), game::kViewResultPlaces + 4, 50);
        write_u32(rdram(), game::kOverlayBEventColumnEnds, 200);
        write_u32(rdram(), game::kOverlayBEventColumnEnds + 4, 100);
    }
    count(0, 1, 1);
    icons_frame();
    count(0, 4, 1);
    icons_frame();
    // A whole second is more than the slide needs, so this also checks that icons stop at their
    // places and do not run past them.
    set_frame_seconds(1.0f);
    const Log log = icons_frame();
    EXPECT_EQ(screen(0, 0), (std::pair{200, 54}));  // 100 - 28 - 18
    EXPECT_EQ(screen(0, 1), (std::pair{200, 72}));  // 100 - 28
    EXPECT_EQ(lines(log, "scale(3)"), 2u);
    // One view puts the count 12 right of the icon, 200 + 12, where two views use 6.
    EXPECT_EQ(lines(texts_frame(), "draw(212,54,1)"), 1u);
}

TEST_F(EventDisplay, TheDisplayFadesToZeroAlphaAndZeroAlphaCountsAreNotDrawn) {
    count(0, 0, 2);
    write_u16(rdram(), record(0) + 0x02, 1);
    // Half of the one-second fade has passed: 255 * 0.5 = 127.5, cut to 127 or 0x7F. At 11.0
    // nothing is left.
    write_f32(rdram(), game::g_race_clock.address, 10.5f);
    EXPECT_EQ(lines(icons_frame(), "colour(80,1122337F)"), 1u);  // 255 x 0.5, truncated
    EXPECT_EQ(lines(texts_frame(), "alpha(127)"), 1u);
    write_f32(rdram(), game::g_race_clock.address, 11.0f);
    EXPECT_EQ(lines(icons_frame(), "colour(80,11223300)"), 1u);
    // Takes the total at 201 and the boxes of players 0 and 1 at 295 and 296 from the number of
    // draws. A remainder would be an event count drawn at alpha 0.
    const Log log = texts_frame();
    // Only the total and the two boxes are drawn.
    EXPECT_EQ(
        lines(log, "draw(") - lines(log, "draw(201,100,") - lines(log, "draw(295,10,") - lines(log, "draw(296,10,"),
        0u);
}

TEST_F(EventDisplay, APassedDisplayIsClearedUnlessHeld) {
    count(0, 3, 1);
    icons_frame();
    // 5 seconds after the start, past the 4 that icons last, so only the hold at offset 0x18 can
    // keep the display.
    write_f32(rdram(), game::g_race_clock.address, 15.0f);  // icons show 4 seconds
    write_u32(rdram(), record(0) + 0x18, 1);
    Log log = icons_frame();
    EXPECT_EQ(lines(log, "place(0,"), 1u);  // held: kept and drawn
    write_u32(rdram(), record(0) + 0x18, 0);
    // Any value but 1 would do: it lets the check below see that the reset puts the number back to
    // 1.
    write_u32(rdram(), record(0) + 0x6C, 7);
    log = icons_frame();
    // The resetting frame only frees the node; the icon is not placed or shown once more.
    EXPECT_EQ(log, (Log{"free(80)"}));
    EXPECT_EQ(mem_s16(rdram(), icon(0, 0) + ic::kKind), 11);
    EXPECT_EQ(mem_s16(rdram(), icon(0, 0) + ic::kNode), -1);
    EXPECT_EQ(mem_u16(rdram(), record(0)), 0);
    EXPECT_EQ(mem_s32(rdram(), record(0) + 0x6C), 1);
    EXPECT_EQ(mem_u16(rdram(), record(0) + 0x34 + 6), 0);
}

TEST_F(EventDisplay, EachNoticeShowsElevenFramesWithAFrameBetween) {
    // Two notices are pending; the count drops to 0 as they are shown.
    write_u32(rdram(), record(1) + 0x70, 2);
    std::string shown;
    // Player 1's record shows no event, so its number is back at 1.
    for (int f = 0; f < 26; ++f) shown += lines(texts_frame(), "draw(146,50,HIT 1)") == 1 ? '1' : '.';
    // 11 frames shown, 1 blank, 11 shown and 3 blank make the 26. The blank frame keeps two equal
    // notices from looking like one long one.
    EXPECT_EQ(shown, "11111111111.11111111111...");
    EXPECT_EQ(mem_s32(rdram(), record(1) + 0x70), 0);
    EXPECT_EQ(mem_s32(rdram(), game::g_overlay_b_notice_timers.address + 4), -2);
}

TEST_F(EventDisplay, FrozenRecordsShowTheirClosingTexts) {
    // The word at 0x74 freezes the record, 0x6C supplies the x3, and the byte 2 at 0x65 goes with
    // the LOST text. That text stands one line height of 12 below the first, at 62.
    write_u32(rdram(), record(0) + 0x74, 1);
    write_u32(rdram(), record(0) + 0x6C, 3);
    write_u8(rdram(), record(0) + 0x65, 2);
    write_u32(rdram(), record(0) + 0x14, 42);
    const Log log = texts_frame();
    EXPECT_EQ(lines(log, "draw(145,50,HIT x3)"), 1u);
    EXPECT_EQ(lines(log, "draw(145,62,LOST)"), 1u);
    EXPECT_EQ(lines(log, "draw(295,10,42)"), 1u);
}

TEST_F(EventDisplay, NothingIsShownWhileTheGameModeIsBusyOrTheRaceIsNotRunning) {
    count(0, 2, 1);
    // This bit is in the busy set, so both routines must return without a single recorded call
    // although an event is waiting.
    write_u32(rdram(), game::g_game_mode.address, 0x2);
    EXPECT_TRUE(icons_frame().empty());
    EXPECT_TRUE(texts_frame().empty());
    write_u32(rdram(), game::g_game_mode.address, 0x80000001u);  // bits outside the busy set
    // A race that is not running stops the icons only; the text routine still draws, so the two
    // have different conditions.
    write_u32(rdram(), game::g_race_state.address, 1);
    EXPECT_TRUE(icons_frame().empty());
    EXPECT_FALSE(texts_frame().empty());
}

}  // namespace
}  // namespace gametype_overlay_test
