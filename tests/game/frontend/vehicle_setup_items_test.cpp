// The vehicle set-up items against recording fakes of the validity tables, the save profile
// setters, the sounds, the part images and the record slot step: which items each game type,
// memory size, track, permission and vehicle offers; each item's wrap, step, default and
// validity search (also on tables that accept nothing); the tuning bounds; the side search; and
// the stats against a single-precision reference written here.
#include "game/frontend/vehicle_setup_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_setup_items_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
using Items = std::vector<std::uint32_t>;

// Player p's save context is this address plus p, so a logged save shows whose profile it went to.
constexpr std::uint32_t kProfile = 0x80700000u;
// The two handles are what the fakes answer. Finding one of them in guest memory proves that the
// routine stored the answer.
constexpr std::uint32_t kSoundHandle = 77;
constexpr std::uint32_t kRecordHandle = 0x80710000u;

// An address as the call log prints it (signed).
std::string logged_word(std::uint32_t word) { return std::to_string(static_cast<std::int32_t>(word)); }

// Each fixture starts with everything permitted: expanded memory, tuning, records, all vehicle
// features and validity tables that accept every value. A test then takes away just what it is
// about.
class VehicleSetupItems : public ::testing::Test {
protected:
    VehicleSetupItems() {
        test_support::GuestMachine::register_rows(game::vehicle_setup_item_rows());
        const std::pair<const char*, std::uint32_t> tests[] = {{"w5", game::routine::grid_byte_get_w5},
                                                               {"w6", game::routine::grid_byte_get_w6},
                                                               {"w8", game::routine::grid_byte_get_w8},
                                                               {"w9", game::routine::grid_byte_get_w9},
                                                               {"w13", game::routine::grid_byte_get_w13}};
        for (const auto& [name, vram] : tests) {
            // The handler runs long after this loop has ended, so it captures its own copy of the
            // name.
            const std::string table = name;
            calls_.add(table, vram, 2);
            calls_.on(table, [this, table](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                const std::int32_t value = runtime::arg_s32(rdram, ctx, 1);
                // Looking up a table nobody has restricted gives an empty set, so its values are
                // all accepted. The value asked about is argument 1; argument 0 does not affect
                // the answer.
                runtime::return_u32(ctx, refused_[table].count(value) != 0 ? 0 : 1);
            });
        }
        calls_.add("set", game::routine::save_table_byte_set, 4);
        calls_.add("toggle", game::routine::menu_option_toggle, 2);
        // The answer 5 turns up again in the vehicle change test, where it becomes the player's
        // byte and the item 1 value of all 13 vehicles.
        calls_.add("setting2", game::routine::save_type_setting2_get, 1).returns({5});
        calls_.add("stop", game::routine::sound_stop, 1);
        calls_.add("play", game::routine::sound_play, 4).returns({kSoundHandle});
        calls_.add("parts", game::routine::model_parts_apply_by_name, 3);
        // This routine takes its handle in s1 and its direction in s2 rather than in the argument
        // registers, so the log line is put together from those two by hand.
        calls_.add("step", game::routine::fe_record_slot_step, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "step(" + std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kS1])) + "," +
                   std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kS2])) + ")";
        });
        calls_["step"].returns({kRecordHandle});

        write_u16(rdram(), game::g_player_count.address, 1);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u8(rdram(), game::g_tuning_items_enabled.address, 1);
        write_u32(rdram(), game::g_fe_records_allowed.address, 1);
        // The value 7 sets all three feature bits, which decide on items 7, 8 and 9.
        for (std::uint32_t v = 0; v < 13; ++v) write_u8(rdram(), game::kFeVehicleFeatures + v, 7);
        for (std::uint32_t p = 0; p < 4; ++p) {
            write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, kProfile + p);
            write_u16(rdram(), game::g_fe_vehicle_list_len.address + 2 * p, 13);
            // The list runs backwards, so position k holds vehicle 12 - k: position 0 is vehicle
            // 12 and position 8 is vehicle 4. A mix-up of position and vehicle number shows at
            // nearly all positions.
            for (std::uint32_t k = 0; k < 13; ++k)
                write_u8(rdram(), game::g_fe_vehicle_lists.address + 13 * p + k, static_cast<std::uint8_t>(12 - k));
        }
        // Tuning: step 0.25 between 0.75 and 1.5 (front); step 0.5 from 0.5 (rear).
        const float limits[5] = {0.25f, 0.75f, 1.5f, 0.5f, 0.5f};
        for (std::uint32_t i = 0; i < 5; ++i) write_f32(rdram(), game::kFeTuningLimits + 4 * i, limits[i]);
        choose_vehicle(0, 4);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    void choose_vehicle(std::uint32_t player, std::uint8_t vehicle) {
        write_u8(rdram(), game::g_fe_vehicle_choice.address + player, vehicle);
    }
    // The routine writes a count and a list of item numbers per player. Lists are 76 bytes apart,
    // which is room for 19 words, one for each item kind.
    Items build(std::uint32_t player) {
        // The player travels in t4; a0 holds another player to show it is not read.
        machine_.ctx().r[runtime::kA0] = (player + 1) & 3;
        game::vehicle_setup_items_build(rdram(), &machine_.ctx(), player);
        Items items;
        const std::uint32_t count = mem_u32(rdram(), game::g_fe_item_count.address + 4 * player);
        for (std::uint32_t i = 0; i < count; ++i)
            items.push_back(mem_u32(rdram(), game::g_fe_item_lists.address + 76 * player + 4 * i));
        return items;
    }
    // The cursor on `item` in a one-item list, then a change in `direction`.
    bool change(std::uint32_t player, std::uint32_t item, std::int32_t direction) {
        write_u32(rdram(), game::g_fe_item_lists.address + 76 * player, item);
        write_u32(rdram(), game::g_fe_item_cursor.address + 4 * player, 0);
        write_u32(rdram(), game::g_fe_item_count.address + 4 * player, 1);
        // The result says whether the caller's adjust sound is wanted. It is false for the item
        // that plays a preview of its own and for item 1 in game type 6, where nothing changes.
        return game::vehicle_setup_item_change(rdram(), &machine_.ctx(), player, direction);
    }
    // The byte belongs to the vehicle the player has chosen at this moment, so after a change of
    // vehicle the same call reads another byte.
    std::uint32_t byte_value(std::uint32_t table, std::uint32_t player = 0) {
        return mem_u8(rdram(),
                      game::item_byte_at(table, player, mem_u8(rdram(), game::g_fe_vehicle_choice.address + player)));
    }
    void set_byte_value(std::uint32_t table, std::uint8_t value, std::uint32_t player = 0) {
        write_u8(rdram(),
                 game::item_byte_at(table, player, mem_u8(rdram(), game::g_fe_vehicle_choice.address + player)), value);
    }
    // The bracket is part of the match, so asking for set does not also find the lines of
    // setting2.
    Log logged(const std::string& name) const {
        Log found;
        for (const std::string& line : calls_.log())
            if (line.rfind(name + "(", 0) == 0) found.push_back(line);
        return found;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    // The values each validity table turns down, by the table's name in the log. Handlers read it
    // at the time of the call, so a test can change it between two changes.
    std::map<std::string, std::set<std::int32_t>> refused_;
};

// One row holds everything the list depends on, followed by the items expected in their order.
struct ListCase {
    const char* name;
    std::int32_t game_type;
    bool expanded;
    std::int8_t track;
    bool tuning;
    bool records_allowed;
    std::uint16_t own_colours;
    std::uint8_t features;
    Items expected;
};

TEST_F(VehicleSetupItems, ListsFollowGameTypeMemoryTrackPermissionsAndVehicleFeatures) {
    // Items 16 to 18 need game type 2 with records allowed, and 17 and 18 expanded memory too.
    // Item 10 needs game type 6, where 7 and 9 drop out and 8 returns with own colours. With small
    // memory item 11 is missing on track 3 but present on tracks 7 and 8. Features 5 takes away
    // item 8 alone, so bit 2 is that item's.
    const ListCase cases[] = {
        {"race, everything", 0, true, 3, true, true, 0, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14}},
        {"small memory, early track, no tuning, no item 8",
         0,
         false,
         3,
         false,
         true,
         0,
         5,
         {0, 1, 2, 3, 4, 5, 6, 7, 9}},
        {"small memory, late track", 1, false, 7, false, true, 0, 0, {0, 1, 2, 3, 4, 5, 6, 11}},
        {"records", 2, true, 0, false, true, 0, 7, {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 16, 17, 18}},
        {"records, small memory", 2, false, 8, false, true, 0, 7, {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 16}},
        {"records not allowed", 2, true, 0, false, false, 0, 7, {0, 1, 2, 3, 4, 5, 7, 8, 9, 11}},
        {"sides", 6, true, 0, false, true, 0, 7, {0, 1, 2, 3, 4, 5, 10, 11}},
        {"sides in own colours", 6, true, 0, false, true, 1, 2, {0, 1, 2, 3, 4, 5, 8, 10, 11}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        write_u8(rdram(), game::g_ram_expanded.address, c.expanded ? 1 : 0);
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(c.track));
        write_u8(rdram(), game::g_tuning_items_enabled.address, c.tuning ? 1 : 0);
        write_u32(rdram(), game::g_fe_records_allowed.address, c.records_allowed ? 1 : 0);
        write_u16(rdram(), game::g_own_colours_in_sides.address, c.own_colours);
        // The features are looked up by vehicle, and 4 is the one the fixture has chosen for
        // player 0.
        write_u8(rdram(), game::kFeVehicleFeatures + 4, c.features);
        EXPECT_EQ(build(0), c.expected);
    }
}

TEST_F(VehicleSetupItems, NumbersOutsideTheNineteenKindsAreNeverAvailable) {
    // The kinds run from 0 to 18. The value 19 is the first one too large, and -1 shows that a
    // negative number is refused as well.
    for (std::int32_t item : {-1, 19, 40}) {
        EXPECT_EQ(machine_.call().s32(item).u32(0).call(game::routine::fe_item_available), 0u) << item;
    }
}

// Here test names the validity table in the log and is empty for items that have none; option is
// the number under which the value is saved.
struct ByteCase {
    const char* name;
    std::uint32_t item;
    std::uint32_t table;
    std::int32_t game_type;
    std::uint8_t start;
    std::int32_t direction;
    const char* test;
    std::set<std::int32_t> refused;
    std::uint8_t expected;
    std::int32_t option;
};

TEST_F(VehicleSetupItems, ByteItemsWrapStepSkipRefusedValuesAndSaveTheirOption) {
    // Stepping wraps first and then asks the table. Item 3 going down from 0 comes to 8; with 8
    // and 7 refused it goes on to 6. Item 5 going up from 1 skips the refused 2 and ends on 3.
    const ByteCase cases[] = {
        {"item 3 down from 0 wraps to 8", 3, game::kRowDefaultsColumn1, 0, 0, -1, "w9", {}, 8, 1},
        {"item 3 skips refused 8 and 7", 3, game::kRowDefaultsColumn1, 0, 0, -1, "w9", {8, 7}, 6, 1},
        {"item 4 up from 4 wraps to 0", 4, game::kRowDefaultsColumn2, 0, 4, 1, "w5", {}, 0, 2},
        {"item 5 skips refused 2", 5, game::kRowDefaultsColumn3, 0, 1, 1, "w6", {2}, 3, 3},
        {"item 2 up from 2 wraps to 0", 2, game::kRowDefaultsColumn0, 0, 2, 1, "", {}, 0, 0},
        {"item 6 has three values in game type 4", 6, game::kRowDefaultsColumn4, 4, 1, 1, "", {}, 2, 4},
        {"item 6 has two values elsewhere", 6, game::kRowDefaultsColumn4, 0, 1, 1, "", {}, 0, 4},
        {"item 7 down from 0 to 31", 7, game::kRowDefaultsColumn5, 0, 0, -1, "", {}, 31, 5},
        {"item 9 up", 9, game::kRowDefaultsColumn7, 0, 30, 1, "", {}, 31, 7},
        {"item 11 up from 20 wraps", 11, game::kRowDefaultsColumn8, 0, 20, 1, "", {}, 0, 8},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        // Refusals left from an earlier row would change the search of a later one that uses the
        // same table.
        refused_.clear();
        if (*c.test != 0) refused_[c.test] = c.refused;
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        set_byte_value(c.table, c.start);
        EXPECT_TRUE(change(0, c.item, c.direction));
        EXPECT_EQ(byte_value(c.table), c.expected);
        // The arguments are the player's profile, vehicle 4, the option and the new value. There
        // is exactly one save, made for the value the search ended on and not for those it
        // skipped.
        EXPECT_EQ(logged("set"), Log{"set(" + logged_word(kProfile) + ",4," + std::to_string(c.option) + "," +
                                     std::to_string(c.expected) + ")"});
    }
}

TEST_F(VehicleSetupItems, ResetTakesTheVehiclesDefaultFromRowZero) {
    // The default sits in the same table at row zero, indexed by vehicle, hence the 4. The
    // player's own byte is at another address and starts at 2, so the copy can be seen.
    write_u8(rdram(), game::kRowDefaultsColumn1 + 4, 5);
    set_byte_value(game::kRowDefaultsColumn1, 2);
    // Direction 0 means reset. The default is taken as it is, without asking the validity table.
    change(0, 3, 0);
    EXPECT_EQ(byte_value(game::kRowDefaultsColumn1), 5u);
    EXPECT_TRUE(logged("w9").empty());
}

TEST_F(VehicleSetupItems, SearchesOnTablesThatAcceptNothingEndAfterOneRoundKeepingTheStartValue) {
    refused_["w9"] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    set_byte_value(game::kRowDefaultsColumn1, 3);
    change(0, 3, 1);
    EXPECT_EQ(byte_value(game::kRowDefaultsColumn1), 3u);
    // From 3 the search asks 4 to 8, then 0 to 2, and last 3 itself, which makes nine. That bound
    // is what ends it when no value is accepted.
    EXPECT_EQ(logged("w9").size(), 9u);

    // Item 1 has just eight values, 0 to 7, so this set refuses them all.
    refused_["w8"] = {0, 1, 2, 3, 4, 5, 6, 7};
    set_byte_value(game::kItemOneValues, 6);
    change(0, 1, -1);
    EXPECT_EQ(byte_value(game::kItemOneValues), 6u);

    calls_.clear();
    refused_["w13"] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // For item 0 the search steps through positions in the vehicle list and asks the table about
    // the vehicle found there. Position 8 holds vehicle 4, the one already chosen.
    write_u8(rdram(), game::g_fe_vehicle_pos.address, 8);
    change(0, 0, 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_vehicle_pos.address), 8u);
    EXPECT_EQ(logged("w13").size(), 13u);
}

TEST_F(VehicleSetupItems, ItemOneWrapsOverEightValuesAndSetsThePlayerByteUnlessSidesAreOn) {
    // Going up from 7 wraps to 0, which is refused, so the search ends on 1.
    refused_["w8"] = {0};
    set_byte_value(game::kItemOneValues, 7);
    EXPECT_TRUE(change(0, 1, 1));
    EXPECT_EQ(byte_value(game::kItemOneValues), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::player_record(0) + game::player_field::kByte42), 1u);
    // This item is saved through the toggle call with the profile and the new value, not through
    // the set call of the other byte items.
    EXPECT_EQ(logged("toggle"), Log{"toggle(" + logged_word(kProfile) + ",1)"});

    calls_.clear();
    write_u32(rdram(), game::g_game_type.address, 6);
    // In game type 6 the item is locked: no validity question, no save and no sound, and the value
    // stays.
    EXPECT_FALSE(change(0, 1, 1));
    EXPECT_EQ(byte_value(game::kItemOneValues), 1u);
    EXPECT_TRUE(calls_.log().empty());
}

struct TuningCase {
    const char* name;
    std::uint32_t item;
    float start;
    std::int32_t direction;
    float expected;
    std::int32_t saved;
};

TEST_F(VehicleSetupItems, TuningStepsJumpToTheOtherEndPastTheirBoundsAndSaveAsPercentOverThreeQuarters) {
    // The saved number is the value less 0.75, times 100, so 1.25 is saved as 50. A step landing
    // on a bound is kept, as with the rear at 1.5; one going past it jumps to the other end. The
    // rear jumps between 0.75 and 1.5, although its lower bound in the table is 0.5.
    const TuningCase cases[] = {
        {"front up", 13, 1.0f, 1, 1.25f, 50},
        {"front above its upper bound", 13, 1.5f, 1, 0.75f, 0},
        {"front below its lower bound", 13, 0.75f, -1, 1.5f, 75},
        {"rear up to the fixed top", 14, 1.0f, 1, 1.5f, 75},
        {"rear above the fixed top", 14, 1.5f, 1, 0.75f, 0},
        {"rear below its lower bound", 14, 0.75f, -1, 1.5f, 75},
    };
    for (const TuningCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        const std::uint32_t table = c.item == 13 ? game::kFrontScales : game::kRearScales;
        write_f32(rdram(), game::item_float_at(table, 0, 4), c.start);
        change(0, c.item, c.direction);
        EXPECT_EQ(mem_f32(rdram(), game::item_float_at(table, 0, 4)), c.expected);
        // Items 13 and 14 are saved as options 10 and 11.
        EXPECT_EQ(logged("set"), Log{"set(" + logged_word(kProfile) + ",4," + std::to_string(c.item - 3) + "," +
                                     std::to_string(c.saved) + ")"});
    }
    // Byte 16 is the float of vehicle 4 in row zero, the default a reset copies. The value 1.1 is
    // no whole number of steps from the bound, so it could not come from stepping.
    write_f32(rdram(), game::kFrontScales + 16, 1.1f);
    change(0, 13, 0);
    EXPECT_EQ(mem_f32(rdram(), game::item_float_at(game::kFrontScales, 0, 4)), 1.1f);
}

TEST_F(VehicleSetupItems, PreviewSoundItemReplacesItsSoundAndKeepsTheAdjustSoundQuiet) {
    write_u32(rdram(), game::g_fe_preview_sounds.address, 12);
    // Going up from 9 gives 0, so this item has ten values.
    set_byte_value(game::kRowDefaultsColumn9, 9);
    EXPECT_FALSE(change(0, 12, 1));
    EXPECT_EQ(byte_value(game::kRowDefaultsColumn9), 0u);
    // The old sound is stopped by its handle before the new one starts. In the other order the new
    // handle would already have replaced the one that has to be stopped.
    EXPECT_EQ(calls_.log(), (Log{"stop(12)", "play(26,0,1,0)", "set(" + logged_word(kProfile) + ",4,9,0)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_fe_preview_sounds.address), kSoundHandle);
}

TEST_F(VehicleSetupItems, SideSearchWantsAnotherPlayerOnADifferentSideAndGivesUpWithOnePlayer) {
    write_u32(rdram(), game::g_game_type.address, 6);
    write_u16(rdram(), game::g_player_count.address, 2);
    // Player 0 is on side 0 and player 1 on side 1. A side is acceptable when at least one other
    // player is on a different one, which with two players means any side but the other player's.
    write_u8(rdram(), game::kVehicleSides + 0, 0);
    write_u8(rdram(), game::kVehicleSides + 1, 1);
    change(0, 10, 1);
    EXPECT_EQ(mem_u8(rdram(), game::kVehicleSides), 2u) << "side 1 is player 1's";
    // Going down from 2 meets player 1's side again and passes over it to 0.
    change(0, 10, -1);
    EXPECT_EQ(mem_u8(rdram(), game::kVehicleSides), 0u);
    change(1, 10, 0);
    EXPECT_EQ(mem_u8(rdram(), game::kVehicleSides + 1), 1u);

    // With one player nobody can be on a different side, so no side is acceptable. The search has
    // to end by itself and leave side 3 as it was.
    write_u16(rdram(), game::g_player_count.address, 1);
    write_u8(rdram(), game::kVehicleSides, 3);
    change(0, 10, 1);
    EXPECT_EQ(mem_u8(rdram(), game::kVehicleSides), 3u);
    EXPECT_TRUE(logged("set").empty()) << "the side is not saved";
}

TEST_F(VehicleSetupItems, PartChoiceWrapsOverElevenAndAppliesThePartImages) {
    // The values run from 0 to 10, and the choice is a signed halfword shared by no player index.
    write_u16(rdram(), game::g_fe_part_choice.address, 10);
    change(0, 15, 1);
    EXPECT_EQ(mem_s16(rdram(), game::g_fe_part_choice.address), 0);
    change(0, 15, -1);
    EXPECT_EQ(mem_s16(rdram(), game::g_fe_part_choice.address), 10);
    // Each change applies the images at once, with the vehicle as first argument and the new
    // choice as the last.
    EXPECT_EQ(logged("parts"), (Log{"parts(4,0,0)", "parts(4,0,10)"}));
}

TEST_F(VehicleSetupItems, RecordItemsStepTheirSlotThroughTheRegisterInterface) {
    // Item 17 works on the handle at byte 8. It goes to the step routine, and the handle that
    // comes back takes its place.
    write_u32(rdram(), game::g_player_save_handles.address + 8, 0x80720000u);
    change(0, 17, -1);
    EXPECT_EQ(logged("step"), Log{"step(" + logged_word(0x80720000u) + ",-1)"});
    EXPECT_EQ(mem_u32(rdram(), game::g_player_save_handles.address + 8), kRecordHandle);
}

TEST_F(VehicleSetupItems, VehicleChangeSkipsRefusedVehiclesAndRebuildsThePlayersState) {
    write_u32(rdram(), game::g_game_type.address, 0);
    // Position 12 is the last in the list, so one step up wraps to position 0. Vehicles 12 and 11
    // are refused there, and the search stops at position 2, which holds vehicle 10.
    write_u8(rdram(), game::g_fe_vehicle_pos.address + 1, 12);
    refused_["w13"] = {12, 11};  // list positions 0 and 1 hold vehicles 12 and 11
    write_u8(rdram(), game::kFeVehicleFeatures + 10, 0);
    change(1, 0, 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_vehicle_pos.address + 1), 2u);
    EXPECT_EQ(mem_u8(rdram(), game::g_fe_vehicle_choice.address + 1), 10u);
    EXPECT_EQ(mem_u8(rdram(), game::player_record(1) + game::player_field::kByte42), 5u);
    // The saved setting is spread over all 13 vehicles of the player, so later changes of vehicle
    // find the same item 1 value.
    for (std::uint32_t v = 0; v < 13; ++v)
        EXPECT_EQ(mem_u8(rdram(), game::item_byte_at(game::kItemOneValues, 1, v)), 5u);
    EXPECT_EQ(mem_u32(rdram(), game::g_fe_panel_snap.address + 4), 1u);
    // The list is built anew for the new vehicle: items 0 to 6, then 11, 13 and 14, ten in all.
    EXPECT_EQ(mem_u32(rdram(), game::g_fe_item_count.address + 4), 10u) << "vehicle 10 offers none of items 7-9";
    EXPECT_TRUE(logged("set").empty());

    write_u32(rdram(), game::g_game_type.address, 6);
    change(1, 0, 0);
    // In game type 6 the byte does not come from the saved setting, which would have given 5
    // again.
    EXPECT_EQ(mem_u8(rdram(), game::player_record(1) + game::player_field::kByte42), 6u);
}

TEST_F(VehicleSetupItems, UnknownItemNumbersChangeNothingButKeepTheAdjustSound) {
    EXPECT_TRUE(change(0, 19, 1));
    EXPECT_TRUE(calls_.log().empty());
}

// The stats, multiplied in single precision in the order the panel wants, written out here.
TEST_F(VehicleSetupItems, StatsAreTheProductOfTheFiveFactorRowsInSinglePrecision) {
    // The two arrays and the values go together by index: factor table t is read at the row given
    // by the item value in tables[t].
    const std::uint32_t rows[5] = {game::kFeStatFactors1, game::kFeStatFactors2, game::kFeStatFactors3,
                                   game::kFeStatFactors4, game::kFeStatFactors5};
    const std::uint32_t tables[5] = {game::kItemOneValues, game::kRowDefaultsColumn0, game::kRowDefaultsColumn1,
                                     game::kRowDefaultsColumn2, game::kRowDefaultsColumn3};
    const std::uint8_t values[5] = {7, 2, 8, 4, 5};
    float factors[5][4];
    // The choice has to be made before the values are set, since set_byte_value writes to the byte
    // of the chosen vehicle.
    choose_vehicle(2, 4);
    for (std::uint32_t t = 0; t < 5; ++t) {
        set_byte_value(tables[t], values[t], 2);
        for (std::uint32_t k = 0; k < 4; ++k) {
            factors[t][k] = 0.9f + 0.0371f * static_cast<float>(t * 4 + k) + 1.0e-7f * static_cast<float>(k);
            // A row is four floats, 16 bytes, one for each stat.
            write_f32(rdram(), rows[t] + 16 * values[t] + 4 * k, factors[t][k]);
            write_f32(rdram(), rows[t] + 4 * k, 100.0f);  // row 0: a wrong row shows at once
        }
    }
    machine_.call().u32(2).call(game::routine::fe_player_stats_compute);
    for (std::uint32_t k = 0; k < 4; ++k) {
        // The volatile variable forces every product to be rounded to single precision before the
        // next factor. Extra precision kept between the steps could change the last bit, and the
        // comparison below is exact.
        volatile float product = factors[0][k] * factors[1][k];
        product = product * factors[2][k];
        product = product * factors[3][k];
        product = product * factors[4][k];
        // Player 2's four stats begin at byte 32, as each player has 16 bytes.
        EXPECT_EQ(mem_f32(rdram(), game::g_fe_stats.address + 32 + 4 * k), static_cast<float>(product)) << k;
    }
}

}  // namespace
}  // namespace vehicle_setup_items_test
