// The course part objects over scripted frames against recording fakes of the scene tree and
// the lookups: a pickup spinning, hiding once taken and coming back once no player holds its
// item; the palette parts' form and first frame read from their names; a collectable shown only
// to the players who need it and removed on its first frame when none does; a thrown part under
// gravity until its timer ends; the step spinner's counts 4 and 0; and, for every routine, a held
// race and a release call.
#include "game/main_loop/course_part_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/course_part_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/memory/game_strings.h"
#include "tests/game/main_loop/text_library_fake.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::course_part_object_cases {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kPart = 0x80300100u;
constexpr std::uint32_t kData = 0x80300200u;
constexpr std::uint32_t kObject = 0x80300400u;
constexpr std::uint32_t kNames = 0x80300800u;
// The part's own scene node. The collectable test also meets node 44, the one returned by the
// create fake.
constexpr std::int32_t kNode = 30;
constexpr std::int32_t kRow = 2;

std::string a(std::uint32_t address) { return std::to_string(static_cast<std::int32_t>(address)); }

// Sets up one object that points to one part, which in turn points to its data block. The data
// block's layout depends on the routine under test: turn rates, a name, or a collectable's second
// node with its matrix.
class CoursePartObjects : public ::testing::Test {
protected:
    CoursePartObjects() {
        test_support::GuestMachine::register_rows(game::course_part_object_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        test_support::GuestMachine::register_rows(game::game_string_rows());
        calls_.add("free object", game::routine::object_free, 2);
        // The angles are read during the call and logged with their target: the part's matrix at
        // +0x14, the second node's matrix at +4 of the data block, or a bare address for anything
        // else.
        calls_.add("euler", game::routine::mat3_rotate_euler, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            const std::uint32_t v = runtime::arg_u32(r, c, 0);
            const std::uint32_t m = runtime::arg_u32(r, c, 1);
            return "euler(" + std::to_string(mem_f32(r, v)) + "," + std::to_string(mem_f32(r, v + 4)) + "," +
                   std::to_string(mem_f32(r, v + 8)) + "->" +
                   (m == kPart + 0x14 ? std::string("part")
                    : m == kData + 4  ? std::string("second")
                                      : a(m)) +
                   ")";
        });
        // The scene tree's hide and show flags as the fakes keep them in the nodes.
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        // The hidden state has to be kept, not just logged, because the pickup routine hides a
        // node only once. Mode 0 sets the top bit of the node's first word; the per-view mode 1
        // leaves that word alone.
        calls_.on("hide", [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            const auto node = static_cast<std::int32_t>(runtime::arg_u32(r, c, 0));
            if (runtime::arg_u32(r, c, 1) == 0 && game::is_scene_node(node)) {
                write_u32(r, game::scene_node_address(node), mem_u32(r, game::scene_node_address(node)) | 0x80000000u);
            }
        });
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        // Clears the same top bit, so a node hidden earlier counts as visible on the following
        // frame.
        calls_.on("show", [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            const auto node = static_cast<std::int32_t>(runtime::arg_u32(r, c, 0));
            write_u32(r, game::scene_node_address(node), mem_u32(r, game::scene_node_address(node)) & 0x7FFFFFFFu);
        });
        // Argument 1 is left out of the log on purpose or not, the comparison covers the name and
        // the last two arguments only.
        calls_.add("palette", game::routine::palette_asset_find, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return "palette(" + guest_string(r, runtime::arg_u32(r, c, 0)) + "," +
                   std::to_string(runtime::arg_s32(r, c, 2)) + "," + std::to_string(runtime::arg_s32(r, c, 3)) + ")";
        });
        calls_["palette"].returns({0x80345678u});
        calls_.add("def", game::routine::object_def_find, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return "def(" + guest_string(r, runtime::arg_u32(r, c, 0)) + ")";
        });
        // The two lookups return different values in order, so the tests can follow them: the
        // first, 0x0401, ends up as the node's kind and the second, 0x0402, is passed to the
        // create call as 1026.
        calls_["def"].returns({0x0401, 0x0402});
        calls_.add("create", game::routine::scene_node_create, 4);
        calls_["create"].returns({44});
        calls_.add("test bit", game::routine::progress_bit_test, 2);
        calls_.add("free node", game::routine::scene_node_free_recursive, 3);
        calls_.add("remove", game::routine::pool_list_remove, 2);

        write_u32(rdram(), kObject + game::game_object::kWord, kPart);
        write_u32(rdram(), kPart + game::course_part::kNode, kNode);
        write_u32(rdram(), kPart + game::course_part::kData, kData);
        write_u16(rdram(), kPart + game::course_part::kTypeRow, kRow);
        // Half a second is exact in binary, so rates scaled by time give exact angles and a
        // full-rate step is easy to tell from a timed one.
        write_f32(rdram(), game::g_frame_seconds.address, 0.5f);
        // Two players against six vehicle records: vehicles 0 and 1 count as players, and the
        // others are there to be ignored.
        write_u16(rdram(), game::g_player_count.address, 2);
        // 0xFF is item -1, meaning none held, and each vehicle's view equals its index.
        for (std::uint32_t v = 0; v < 6; ++v) {
            write_u8(rdram(), game::vehicle_record(v) + game::vehicle::kItem, 0xFF);
            write_u8(rdram(), game::vehicle_record(v) + game::vehicle::kOwnView, static_cast<std::uint8_t>(v));
        }
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // Calls an update routine with the object and a flag: 1 is an ordinary frame, 0 a release.
    // Clearing empties the log only, so scripted results and the guest's memory last from frame to
    // frame.
    std::vector<std::string> run(std::uint32_t routine, std::uint32_t flag = 1) {
        calls_.clear();
        m_.call().u32(kObject).u32(flag).call(routine);
        return calls_.log();
    }
    std::uint8_t flags() { return mem_u8(rdram(), kPart + game::course_part::kFlags); }
    // Writes three floats, by default the turn rates at the start of the data block. The thrown
    // part's velocity is written through it as well, at +0x0C.
    void rates(float x, float y, float z, std::uint32_t at = kData) {
        write_f32(rdram(), at, x);
        write_f32(rdram(), at + 4, y);
        write_f32(rdram(), at + 8, z);
    }
    std::string name(std::uint32_t address, const std::string& text) {
        place_string(rdram(), address, text);
        return text;
    }
    const std::string free_object = "free object(" + a(kObject) + ",1)";

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
};

TEST_F(CoursePartObjects, APickupSpinsHidesOnceTakenAndReturnsOnceNoPlayerHoldsItsItem) {
    rates(1.0f, 2.0f, 4.0f);
    write_u16(rdram(), kPart + game::course_part::kTypeId, 352);  // item 2
    write_u8(rdram(), kPart + game::course_part::kFlags, game::course_part::kArmed);
    // Half a second turns the rates 1, 2, 4 into angles of 0.5, 1 and 2.
    EXPECT_EQ(run(game::routine::func_8010D680), (std::vector<std::string>{"euler(0.500000,1.000000,2.000000->part)"}));
    // Taken by vehicle 1, which now holds item 2: hidden on the next frame, and kept hidden.
    write_u8(rdram(), kPart + game::course_part::kFlags, 0);
    write_u8(rdram(), game::vehicle_record(1) + game::vehicle::kItem, 2);
    // The first run hides the node. The next one finds the top bit set and stays silent, so the
    // hide call is not repeated while the item is held.
    EXPECT_EQ(run(game::routine::func_8010D680), (std::vector<std::string>{"hide(30,0,15)"}));
    EXPECT_TRUE(run(game::routine::func_8010D680).empty());
    // A vehicle beyond the player count holding it does not keep it away.
    write_u8(rdram(), game::vehicle_record(1) + game::vehicle::kItem, 0xFF);
    // Vehicle 2 lies outside the two players, so its item 2 must not block the return.
    write_u8(rdram(), game::vehicle_record(2) + game::vehicle::kItem, 2);
    // The frame that brings the pickup back only shows the node and arms the part again; the spin
    // does not run in that same call.
    EXPECT_EQ(run(game::routine::func_8010D680), (std::vector<std::string>{"show(30,0,15)"}));
    EXPECT_EQ(flags(), game::course_part::kArmed);
    // Pickups that give no item stay away for good.
    for (std::int16_t kind : {353, 354, 359, 361}) {
        write_u8(rdram(), kPart + game::course_part::kFlags, 0);
        write_u16(rdram(), kPart + game::course_part::kTypeId, static_cast<std::uint16_t>(kind));
        // This first call may hide the node, depending on what the previous kind left behind, so
        // its log is not compared. The second must neither show nor hide anything.
        run(game::routine::func_8010D680);
        EXPECT_TRUE(run(game::routine::func_8010D680).empty()) << kind;
        EXPECT_EQ(flags(), 0) << kind;
    }
}

TEST_F(CoursePartObjects, PalettePartsTakeTheirFormAndFirstFrameFromTheirName) {
    place_string(rdram(), kNames, "pal_zero");
    place_string(rdram(), kNames + 16, "pal_one");
    place_string(rdram(), kNames + 32, "pal_two");
    // The table holds pointers, and the names are spaced 16 bytes apart, enough for the longest
    // one with its terminator.
    for (std::uint32_t k = 0; k < 3; ++k) write_u32(rdram(), game::kPartPaletteNames + 4 * k, kNames + 16 * k);
    place_string(rdram(), game::kPartPaletteKeySecond, "_B");
    place_string(rdram(), game::kPartPaletteKeyFirst, "_A");
    place_string(rdram(), game::kPartFrameKey, "_F");
    struct Case {
        const char* name;
        const char* palette;
        std::int16_t first;
    };
    // The second key wins when both occur: LAMP_A_B contains _A and _B and takes pal_two. A name
    // with neither takes pal_zero. The first frame is the digit two characters after _F, and
    // without that key it is 0.
    const Case cases[] = {{"LAMP_A_F..3", "pal_one", 3}, {"LAMP_A_B", "pal_two", 0}, {"LAMP_F..7", "pal_zero", 7}};
    for (const Case& c : cases) {
        // Clearing the set-up flag makes the routine read the name again; with it set, the later
        // cases would skip the lookup.
        write_u8(rdram(), kPart + game::course_part::kFlags, 0);
        // For these parts the data pointer leads directly to the name's text.
        place_string(rdram(), kData, c.name);
        write_u32(rdram(), kObject + game::game_object::kRoutine, 0);
        // The timer starts at 9 so that the reset to 0 below is visible, just as the routine field
        // is cleared to show the handover.
        write_f32(rdram(), kObject + game::game_object::kTimer, 9.0f);
        EXPECT_EQ(run(game::routine::part_palette_anim_setup),
                  (std::vector<std::string>{"palette(" + std::string(c.palette) + ",0,-1)"}))
            << c.name;
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(kNode) + game::scene_node::kOverride), 0x80345678u);
        EXPECT_EQ(mem_s16(rdram(), kObject + game::game_object::kFrame), c.first) << c.name;
        EXPECT_EQ(mem_s16(rdram(), kPart + game::course_part::kSteps), 10);
        // Set-up replaces the object's own routine, so later frames go to the frame cycle and do
        // not return here.
        EXPECT_EQ(mem_u32(rdram(), kObject + game::game_object::kRoutine), game::routine::part_frame_cycle_update);
        EXPECT_EQ(mem_f32(rdram(), kObject + game::game_object::kTimer), 0.0f);
        EXPECT_EQ(flags(), game::course_part::kSetUp);
    }
    // Set up already: it only hands over.
    write_u32(rdram(), kObject + game::game_object::kRoutine, 0);
    // The set-up flag left by the last case prevents a second palette lookup, yet the handover
    // still happens.
    EXPECT_TRUE(run(game::routine::part_palette_anim_setup).empty());
    EXPECT_EQ(mem_u32(rdram(), kObject + game::game_object::kRoutine), game::routine::part_frame_cycle_update);
}

TEST_F(CoursePartObjects, ACollectableShowsOnlyToPlayersWhoNeedItAndLeavesWhenNoneDoes) {
    // The ordinary and alternate collectables differ in their second name and their colour, which
    // is how the two halves of the test tell them apart.
    place_string(rdram(), game::kCollectableModelName, "TOKEN");
    place_string(rdram(), game::kCollectableSecondName, "GLOW");
    place_string(rdram(), game::kAltCollectableSecondName, "GLOW2");
    write_u32(rdram(), game::kCollectableColour, 0x11223344u);
    write_u32(rdram(), game::kAltCollectableColour, 0x55667788u);
    write_u32(rdram(), game::g_token_bits_next.address, 5);
    // Elements 0, 4 and 8 form the diagonal. The routine copies this matrix for the second node,
    // so it must be filled in for the check on the copy to mean anything.
    for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), game::kIdentityMatrix + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
    write_f32(rdram(), kPart + game::course_part::kPosition + 4, 7.0f);
    // The answers go to the players in order: player 0 lacks the collectable and player 1 has it.
    calls_["test bit"].returns({0, 1});  // player 1 already has it
    // Set-up finds both models, creates the second node on the matrix in the data block, then asks
    // for each player's bit. Player 1 has mask 1 << 1 = 2, so both nodes are hidden for that view
    // before the spin begins.
    EXPECT_EQ(run(game::routine::token_object_update),
              (std::vector<std::string>{"def(TOKEN)", "def(GLOW)", "create(1026," + a(kData + 4) + ",-1,262144)",
                                        "test bit(0,5)", "test bit(1,5)", "hide(30,1,2)", "hide(44,1,2)",
                                        "euler(0.000000,1.500000,0.000000->second)"}));
    // The collectable claims the current number, 5, and moves the counter on to 6, so the next one
    // gets a bit of its own.
    EXPECT_EQ(mem_u16(rdram(), kData + 0x4A), 5);
    EXPECT_EQ(mem_u32(rdram(), game::g_token_bits_next.address), 6u);
    // Only bit 0 stays set, for the one player who still needs it. The collect action clears these
    // bits as players take it.
    EXPECT_EQ(mem_u16(rdram(), kData + 0x48), 1);
    EXPECT_EQ(mem_u32(rdram(), kData), 44u);
    // The second matrix starts at +4 and its nine floats end at +0x28, where the position follows;
    // +0x2C is therefore y, copied from the part.
    EXPECT_EQ(mem_f32(rdram(), kData + 0x2C), 7.0f);
    EXPECT_EQ(mem_f32(rdram(), kData + 0x04), 1.0f);
    EXPECT_EQ(mem_u16(rdram(), game::scene_node_address(kNode) + game::scene_node::kKind), 0x0401);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(kNode) + game::scene_node::kColour), 0x11223344u);
    EXPECT_EQ(flags(), game::course_part::kSetUp);
    // Later frames only spin it; once taken by everyone it leaves.
    EXPECT_EQ(run(game::routine::token_object_update),
              (std::vector<std::string>{"euler(0.000000,1.500000,0.000000->second)"}));
    write_u8(rdram(), kPart + game::course_part::kFlags, game::course_part::kSetUp | game::course_part::kFinished);
    // The nodes go first, the second before the part's own, then the part leaves its pool and the
    // object is freed last, since the part and its node are reached through the object.
    const std::vector<std::string> removal{"free node(44,0,0)", "free node(30,0,0)",
                                           "remove(" + a(game::kCoursePartPool) + "," + a(kPart) + ")", free_object};
    EXPECT_EQ(run(game::routine::token_object_update), removal);
    // An alternate collectable every player already has: its own bit counter, removed on its first frame.
    write_u8(rdram(), kPart + game::course_part::kFlags, game::course_part::kAlternate);
    // Writing only the alternate flag also removes the set-up and finished flags, so the next call
    // goes through set-up again from the start.
    write_u32(rdram(), game::g_token_alt_bits_next.address, 2);
    // One scripted answer serves both players, so nobody needs the collectable.
    calls_["test bit"].returns({1});
    calls_["def"].returns({0x0401, 0x0402});
    const std::vector<std::string> log = run(game::routine::token_object_update);
    // The alternate counter of 2 leads to bit 10, whereas the ordinary counter above gave its own
    // value, 5.
    EXPECT_EQ(mem_u16(rdram(), kData + 0x4A), 10);
    EXPECT_EQ(mem_u32(rdram(), game::g_token_alt_bits_next.address), 3u);
    EXPECT_EQ(mem_u32(rdram(), game::g_token_bits_next.address), 6u);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(kNode) + game::scene_node::kColour), 0x55667788u);
    // Only the last four entries are compared; set-up has logged its lookups and hides before
    // them.
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()), removal);
    EXPECT_EQ(std::count(log.begin(), log.end(), "def(GLOW2)"), 1);
    // The part is gone before the spin, so no turn may touch a matrix that belongs to a freed
    // node.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("euler", 0) == 0; }), 0);
    // The routine leaves before marking the part as set up.
    EXPECT_EQ(flags(), game::course_part::kAlternate);
}

TEST_F(CoursePartObjects, AThrownPartFallsUntilItsTimerEnds) {
    // Only the y component of the gravity vector is written: -2 times the factor 0.25 gives the
    // -0.5 used in the sums below.
    write_f32(rdram(), game::kThrownGravity + 4, -2.0f);
    write_f32(rdram(), game::kThrownGravityFactor, 0.25f);
    // These are the turn rates that the throw action stores, and the velocity goes in behind them
    // at +0x0C.
    rates(0.0f, 12.0f, 15.0f);
    rates(1.0f, 3.0f, 0.0f, kData + 0x0C);
    write_f32(rdram(), kPart + game::course_part::kPosition + 4, 10.0f);
    // Two frames of half a second use up this timer, so the first frame must leave everything in
    // place.
    write_f32(rdram(), kObject + game::game_object::kTimer, 1.0f);
    // The turn is scaled by time, 12 * 0.5 = 6 and 15 * 0.5 = 7.5, while the position below moves
    // by the whole velocity in one frame.
    EXPECT_EQ(run(game::routine::thrown_object_update),
              (std::vector<std::string>{"euler(0.000000,6.000000,7.500000->part)"}));
    // Velocity y 3 - 0.5 = 2.5; position y 10 + 2.5 - 0.5 = 12; x 0 + 1.
    EXPECT_EQ(mem_f32(rdram(), kData + 0x10), 2.5f);
    EXPECT_EQ(mem_f32(rdram(), kPart + game::course_part::kPosition + 4), 12.0f);
    EXPECT_EQ(mem_f32(rdram(), kPart + game::course_part::kPosition), 1.0f);
    // The timer runs out on the second frame; the row's flag 0x2000 frees the part's node too.
    write_u16(rdram(), game::course_part_type_row(kRow) + game::course_part_type::kFlags, 0x2000);
    const std::vector<std::string> log = run(game::routine::thrown_object_update);
    // The first entry is skipped because the last frame still logs one call before the removal
    // starts.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
              (std::vector<std::string>{"free node(30,0,0)",
                                        "remove(" + a(game::kCoursePartPool) + "," + a(kPart) + ")", free_object}));
    // Half a second is exactly one frame, so the very next call ends the object again, this time
    // with a row that lacks flag 0x2000.
    write_f32(rdram(), kObject + game::game_object::kTimer, 0.5f);
    write_u16(rdram(), game::course_part_type_row(kRow) + game::course_part_type::kFlags, 0x1000);
    const std::vector<std::string> kept = run(game::routine::thrown_object_update);
    // Without that flag the part's node stays in the scene, although the object itself is freed.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "free node(30,0,0)"), 0);
    EXPECT_EQ(kept.back(), free_object);
}

TEST_F(CoursePartObjects, SpinnersTurnByTimeOrByStepsAndTheStepSpinnerEnds) {
    rates(0.5f, 1.0f, 2.0f);
    // The timed spinner scales the rates by the frame's length: 0.5, 1 and 2 become 0.25, 0.5 and
    // 1.
    EXPECT_EQ(run(game::routine::part_spin_update),
              (std::vector<std::string>{"euler(0.250000,0.500000,1.000000->part)"}));
    write_u16(rdram(), kPart + game::course_part::kSteps, 4);
    std::vector<std::string> log;
    // Gathering all four frames in one log shows the order across them, including when the object
    // is freed.
    for (int k = 0; k < 4; ++k) {
        const std::vector<std::string> frame = run(game::routine::part_spin_steps_update);
        log.insert(log.end(), frame.begin(), frame.end());
    }
    const std::string step = "euler(0.500000,1.000000,2.000000->part)";
    // Each step applies the full rates, without the frame time. The fourth step both turns the
    // part and frees the object, so no extra frame is needed.
    EXPECT_EQ(log, (std::vector<std::string>{step, step, step, step, free_object}));
    EXPECT_EQ(mem_s16(rdram(), kPart + game::course_part::kSteps), 0);
    // A count of 0 on entry ends the object at once, with no turn.
    EXPECT_EQ(run(game::routine::part_spin_steps_update), (std::vector<std::string>{free_object}));
}

TEST_F(CoursePartObjects, AHeldRaceFreezesEveryRoutineAndAReleaseOnlyEndsTheObject) {
    const std::uint32_t routines[] = {game::routine::func_8010D680,       game::routine::part_palette_anim_setup,
                                      game::routine::token_object_update, game::routine::thrown_object_update,
                                      game::routine::part_spin_update,    game::routine::part_spin_steps_update};
    // Armed without the set-up flag means the two routines with a set-up phase would have work to
    // do, so their silence shows that the hold comes before set-up as well.
    write_u8(rdram(), kPart + game::course_part::kFlags, game::course_part::kArmed);
    write_u16(rdram(), kPart + game::course_part::kSteps, 3);
    write_f32(rdram(), kObject + game::game_object::kTimer, 0.25f);
    // Race state 1 stands for the held race. The loop runs each routine as a frame, which must do
    // nothing, and then as a release, which must free the object despite the hold.
    write_u32(rdram(), game::g_race_state.address, 1);
    for (std::uint32_t routine : routines) {
        EXPECT_TRUE(run(routine).empty()) << std::hex << routine;
        EXPECT_EQ(run(routine, 0), (std::vector<std::string>{free_object})) << std::hex << routine;
    }
    // With the race running, a release still must not do a frame's work first: no spin, no removal
    // of the part, just the object.
    write_u32(rdram(), game::g_race_state.address, 0);
    for (std::uint32_t routine : routines) {
        EXPECT_EQ(run(routine, 0), (std::vector<std::string>{free_object})) << std::hex << routine;
    }
    // The flags, step count and timer keep their starting values after all these calls, so neither
    // a hold nor a release advances the part.
    EXPECT_EQ(flags(), game::course_part::kArmed);
    EXPECT_EQ(mem_s16(rdram(), kPart + game::course_part::kSteps), 3);
    EXPECT_EQ(mem_f32(rdram(), kObject + game::game_object::kTimer), 0.25f);
}

}  // namespace
}  // namespace main_loop_test::course_part_object_cases
