// Score events frame by frame: what is booked at once and what only when the flying message
// arrives, the ring of four that overwrites its oldest event, the flight path, the pause, and
// the messages drawn with three or more players (a player without a profile is named by nothing).
#include <gtest/gtest.h>

#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/score_events.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/ui/text_bank_records.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
namespace se = game::score_event;

// Starts score events, steps the score display one call at a time, and compares the recorded calls
// and the event slots with hand-worked values. The fixture fills guest memory with texts and
// places and swaps the text routines and the player byte setter for fakes that log their
// arguments. event() clears the log and returns what was called on the spot, while frame() clears
// it, runs the display once and returns only what follows the scores. Events live in guest memory
// between calls, so the number of frames run decides how far a message has flown.
constexpr std::uint32_t kTexts = core_services_test::kScratch;
constexpr std::uint32_t kMessageTable = core_services_test::kScratch + 0x400;
constexpr std::uint32_t kProfile = core_services_test::kScratch + 0x800;

class ScoreEvents : public OverlayTest {
protected:
    ScoreEvents() {
        test_support::GuestMachine::register_rows(game::score_event_rows());
        // The setter is only recorded here, so a change seen in the vehicle's score byte comes
        // from the event code itself and not from this call.
        calls_.add("byte", game::routine::player_byte_set, 3);
        calls_.add("draw", game::routine::text_draw, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "draw(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
                   guest_text(rdram, runtime::arg_u32(rdram, ctx, 2)) + ")";
        });
        calls_.add("block", game::routine::text_draw_block, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "block(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
                   guest_text(rdram, runtime::arg_u32(rdram, ctx, 6)) + ")";
        });
        calls_.add("colour", game::routine::text_set_color_index, 1);
        calls_.add("font", game::routine::font_select_locked, 1);
        calls_.add("align", game::routine::text_set_align, 2);
        calls_.add("depth", game::routine::text_set_depth, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "depth(" + std::to_string(static_cast<int>(runtime::fpr_float(*ctx, 12))) + ")";
        });
        put_text(rdram(), game::kOverlayBScoreFormat, "%d");
        put_text(rdram(), game::kOverlayBSelfMarker, "-");
        put_text(rdram(), game::kOverlayBPairMarker, "+");
        put_text(rdram(), kTexts, "OWN GOAL");
        put_text(rdram(), kTexts + 0x40, "BY %s");
        // Messages are reached through two pointers, the bank's message entry and then a table of
        // text addresses. Entry 27 is a fixed text and entry 28 takes a name.
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kMessageTable);
        write_u32(rdram(), kMessageTable + 4 * 27, kTexts);
        write_u32(rdram(), kMessageTable + 4 * 28, kTexts + 0x40);
        // Places for two views: message places (100 + 10 p, 50 + 10 p), score places (20 + 40 p, 200).
        runtime::write_u16(rdram(), game::g_view_count.address, 2);
        for (std::uint32_t p = 0; p < 4; ++p) {
            // A row holds four places of 8 bytes, x then y, and there is one row per view count,
            // so 32 skips the one-view row. Player 1 gets message place 110,60 and score place
            // 60,200.
            write_u32(rdram(), game::kViewResultPlaces + 32 + 8 * p, 100 + 10 * p);
            write_u32(rdram(), game::kViewResultPlaces + 32 + 8 * p + 4, 50 + 10 * p);
            write_u32(rdram(), game::kOverlayBScorePlaces + 32 + 8 * p, 20 + 40 * p);
            write_u32(rdram(), game::kOverlayBScorePlaces + 32 + 8 * p + 4, 200);
        }
        set_players(2);
    }
    // Returns the calls made while the event starts, which tells a booking at once from one made
    // on arrival. The three offsets are multiples of 256, so -1 with 0x7700 added is 0x76FF, whose
    // low byte still reads as -1.
    Log event(std::int32_t owner, std::int32_t source, std::int32_t value) {
        calls_.clear();
        // Arguments are their low bytes: the high bits must not matter.
        call().s32(owner + 0x300).s32(source - 0x1000).s32(value + 0x7700).call(game::routine::overlay_b_score_event);
        return calls_.log();
    }
    // The calls of one frame's score display other than the text state set-up and the scores.
    Log frame() {
        calls_.clear();
        EXPECT_EQ(call().u32(0).call(game::routine::overlay_b_scores_draw), 1u);
        Log log;
        for (const std::string& c : calls_.log()) {
            // Depth and align calls stand at both ends of the display, so without this the closing
            // pair would trail the event calls in every result.
            if (c.rfind("depth", 0) == 0 || c.rfind("align", 0) == 0) continue;
            log.push_back(c);
        }
        // What is left opens with one font call and four calls per player, a colour and a draw for
        // the shadow and again for the front. Two players make 1 + 8 = 9 entries to skip. The
        // display must have logged at least that many, or the start would pass the end.
        return Log(log.begin() + 1 + 4 * runtime::mem_s16(rdram(), game::g_player_count.address), log.end());
    }
    std::int8_t score(std::uint32_t p) { return mem_s8(rdram(), vehicle(p) + game::overlay_vehicle::kScore); }
    void set_penalty(bool on) { write_u8(rdram(), game::g_settings.address + 40, on ? 1 : 0); }
    std::uint32_t slot(std::uint32_t i) { return game::g_overlay_b_score_events.address + se::kSize * i; }
};

TEST_F(ScoreEvents, TheScoresAreDrawnShadowedBetweenTheTextStateChanges) {
    // 0xFE is -2 as a signed byte, so the drawn -2 shows that the score is not read as 254.
    write_u8(rdram(), vehicle(1) + game::overlay_vehicle::kScore, 0xFE);
    calls_.clear();
    call().u32(0).call(game::routine::overlay_b_scores_draw);
    // Each score is drawn first in colour 0 one step right and down, then in colour 1 at its
    // place. The order matters because the later draw covers the earlier one.
    EXPECT_EQ(calls_.log(),
              (Log{"depth(0)", "font(10)", "align(1,1)", "colour(0)", "draw(21,201,0)", "colour(1)", "draw(20,200,0)",
                   "colour(0)", "draw(61,201,-2)", "colour(1)", "draw(60,200,-2)", "align(0,3)", "depth(-1)"}));
}

TEST_F(ScoreEvents, APositiveEventFliesFor41RunningFramesAndIsBookedOnTheNext) {
    EXPECT_EQ(event(1, 0, 2), Log{});
    const std::uint32_t e = slot(0);
    EXPECT_EQ(mem_u8(rdram(), e + se::kActive), 1);
    EXPECT_EQ(mem_f32(rdram(), e + se::kStartX), 100.0f) << "the source's message place";
    EXPECT_EQ(mem_f32(rdram(), e + se::kStartY), 50.0f);
    EXPECT_EQ(mem_f32(rdram(), e + se::kEndX), 60.0f) << "the owner's score place";
    EXPECT_EQ(mem_f32(rdram(), e + se::kEndY), 200.0f);
    // x = (60 - 100) / 40 x progress + 100, y = 150 / 40 x progress + 50, truncated.
    EXPECT_EQ(frame(), (Log{"colour(1)", "draw(100,50,+)"}));
    // Progress 1 gives x = 99 and y = 53.75, cut to 53.
    EXPECT_EQ(frame(), (Log{"colour(1)", "draw(99,53,+)"}));
    // While paused or starting, the message stands still.
    write_u32(rdram(), game::g_race_state.address, 2);
    // The frame before had already moved progress on to 2, so the held message is drawn at 98 and
    // 57.5, cut to 57, and then stays there.
    EXPECT_EQ(frame(), (Log{"colour(1)", "draw(98,57,+)"}));
    write_u32(rdram(), game::g_race_state.address, 0);
    write_u8(rdram(), game::g_race_start_flag.address, 1);
    EXPECT_EQ(frame(), (Log{"colour(1)", "draw(98,57,+)"}));
    write_u8(rdram(), game::g_race_start_flag.address, 0);
    // The two held frames left progress at 2, so 38 frames run here for progress 2 to 39, and the
    // next one draws at 40.
    for (int progress = 2; progress < 40; ++progress) frame();
    EXPECT_EQ(frame(), (Log{"colour(1)", "draw(60,200,+)"})) << "progress 40 at the score";
    EXPECT_EQ(score(1), 0) << "not booked in flight";
    EXPECT_EQ(frame(), (Log{"byte(1,0,2)"}));
    EXPECT_EQ(score(1), 2);
    EXPECT_EQ(mem_u8(rdram(), e + se::kActive), 0);
    EXPECT_EQ(frame(), Log{});
}

TEST_F(ScoreEvents, NegativeEventsAreBookedAtOnceAndShownOnlyWithThePenaltyOn) {
    set_penalty(false);
    write_u8(rdram(), vehicle(0) + game::overlay_vehicle::kScore, 3);
    // The setter is called even though nothing will be shown. The score byte keeps its 3 because
    // there is no message to bring the change.
    EXPECT_EQ(event(0, 0, -1), (Log{"byte(0,0,-1)"}));
    EXPECT_EQ(mem_u8(rdram(), slot(0) + se::kActive), 0);
    EXPECT_EQ(score(0), 3);

    set_penalty(true);
    write_u8(rdram(), vehicle(0) + game::overlay_vehicle::kScore, 0);
    EXPECT_EQ(event(0, 0, -1), (Log{"byte(0,0,-1)"}));
    EXPECT_EQ(mem_u8(rdram(), slot(0) + se::kActive), 0) << "nothing to lose: not shown";
    EXPECT_EQ(score(0), 0);

    // With a score of 1 there is a point to lose, so this time the event takes a slot.
    write_u8(rdram(), vehicle(0) + game::overlay_vehicle::kScore, 1);
    EXPECT_EQ(event(0, 0, -1), (Log{"byte(0,0,-1)"}));
    EXPECT_EQ(frame(), (Log{"colour(1)", "draw(100,50,-)"}));
    // The frame above drew progress 0, so 40 more finish the flight and the one after them books.
    for (int progress = 1; progress <= 40; ++progress) frame();
    EXPECT_EQ(frame(), Log{}) << "booked in the score byte only: the table had it at once";
    EXPECT_EQ(score(0), 0);
}

TEST_F(ScoreEvents, AFifthEventReplacesTheOldestWhichIsNeverBooked) {
    // Five starts with no frame between them fill slots 0 to 3 and wrap, so the 1 in slot 0 is
    // overwritten by 5 and the next index moves on to 1.
    for (std::int32_t v = 1; v <= 5; ++v) event(1, 0, v);
    EXPECT_EQ(mem_s8(rdram(), slot(0) + se::kValue), 5);
    EXPECT_EQ(mem_s8(rdram(), game::g_overlay_b_score_event_next.address), 1);
    for (int progress = 0; progress <= 40; ++progress) frame();
    // Bookings come in slot order and not in order of start, so 5 is first. The score is 5 + 2 + 3
    // + 4 = 14, without the lost 1.
    EXPECT_EQ(frame(), (Log{"byte(1,0,5)", "byte(1,0,2)", "byte(1,0,3)", "byte(1,0,4)"}));
    EXPECT_EQ(score(1), 14);
}

TEST_F(ScoreEvents, WithThreeOrMorePlayersTheMessageIsDrawnAtTheSourcesView) {
    set_players(3);
    write_u8(rdram(), game::kVehicleSides + 2, 3);
    // The owner's side picks the colour: player 2 is on side 3, and the word for side 3, at byte
    // 12, holds 17.
    write_u32(rdram(), game::g_player_colour_index.address + 12, 17);
    const std::uint32_t owner_record = game::g_player_records.address + 76 * 2;
    // The name is found in steps: the owner's 76-byte record holds a profile pointer at 0x48, the
    // profile's first word points on, and the text starts 20 bytes after that.
    write_u32(rdram(), owner_record + 0x48, kProfile);
    write_u32(rdram(), kProfile, kProfile + 0x10);
    put_text(rdram(), kProfile + 0x10 + 20, "ANNA");
    event(2, 1, 1);
    // The penalty is not yet turned on here, so this event adds no message. Only the same event
    // repeated below, with the penalty on and a score to lose, appears in the frame.
    event(1, 1, -1);
    set_penalty(true);
    write_u8(rdram(), vehicle(1) + game::overlay_vehicle::kScore, 2);
    event(1, 1, -1);
    EXPECT_EQ(frame(), (Log{"colour(1)", "draw(110,60,+)", "font(11)", "colour(0)", "block(111,61,BY ANNA)",
                            "colour(17)", "block(110,60,BY ANNA)", "colour(1)", "draw(110,60,-)", "font(11)",
                            "colour(0)", "block(111,61,OWN GOAL)", "colour(1)", "block(110,60,OWN GOAL)"}));
}

TEST_F(ScoreEvents, AnOwnerWithoutAProfileIsNamedByNothing) {
    set_players(4);
    // A null profile pointer must not be followed; the name is filled with empty text and the rest
    // of the message stays.
    write_u32(rdram(), game::g_player_records.address + 76 * 3 + 0x48, 0);
    event(3, 0, 1);
    const Log log = frame();
    // The size is asserted first because log[4] could otherwise read past the end. The seven calls
    // are the marker's colour and draw, the font, then a colour and a block for shadow and front,
    // so index 4 is the shadow.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[4], "block(101,51,BY )");
}

}  // namespace
}  // namespace gametype_overlay_test
