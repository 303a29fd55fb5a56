// A vehicle's part nodes and part records on the real scene nodes and transform records, the
// neighbours recorded: where a part node's transform comes from and which views hide it, the body
// and optional parts by vehicle kind and game type, the records filled at set-up, the frame budget
// and spawns, which wheels lay, extend and end marks, and the sight matrix between players.
#include "game/system_services/scene/vehicle_part_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system_services/scene/vehicle_part_nodes.h"
#include "game/system_services/scene/wheel_marks.h"
#include "game/system_services/track/track_data_layout.h"
#include "tests/game/system_services/scene_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace system_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
namespace pr = game::part_record;
namespace sn = game::scene_node;

// Vehicle 2 is the one prepared here: it has a body node for parts to hang under. Nodes and
// transform records are real, while calls to neighbouring routines go into a log that the tests
// compare.
class VehicleParts : public ::testing::Test {
protected:
    VehicleParts() {
        test_support::GuestMachine::register_rows(game::vehicle_part_node_rows());
        test_support::GuestMachine::register_rows(game::vehicle_part_record_rows());
        calls_.add("trail_reset", game::routine::effect_trail_reset, 2);
        // Object id n gets handle 1000 + n, so a node's kind tells which id it was made from: 1214
        // means id 214. The highest id the tests expect is 235, the last one filled.
        for (std::uint32_t id = 0; id < 236; ++id)
            write_u16(rdram(), game::g_object_handle_table.address + 2 * id, static_cast<std::uint16_t>(1000 + id));
        // Starting from 0 makes the first record handed out record 1, 48 bytes into the table.
        write_u32(rdram(), game::g_transform_slot_count.address, 0);
        // The first word of a vehicle's model record holds its body node, which the part routines
        // read to find the parent.
        body_ = game::guest_scene_node_create(rdram(), 7, kSceneData, -1, 0);
        write_u32(rdram(), game::model_record(2), static_cast<std::uint32_t>(body_));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::int32_t part_node(std::uint32_t mask, std::int32_t model, std::int32_t column, bool own) {
        // The result is a 16-bit node index, and narrowing it to signed keeps a -1 negative.
        // Object id 55, parent -1 and flags 0x1000 are fixed, so tests vary only the mask and the
        // source of the transform.
        return static_cast<std::int16_t>(machine_.call()
                                             .u32(55)
                                             .u32(mask)
                                             .s32(-1)
                                             .u32(0x1000)
                                             .s32(model)
                                             .s32(column)
                                             .u32(own ? 1 : 0)
                                             .call(game::routine::model_part_node_create));
    }
    std::uint32_t flags(std::int32_t node) { return mem_u32(rdram(), game::scene_node_address(node) + sn::kFlags); }
    std::uint32_t transform(std::int32_t node) {
        return mem_u32(rdram(), game::scene_node_address(node) + sn::kTransform);
    }
    // The parts come first and the subparts second, because a subpart hangs under the node of the
    // part with the same number.
    void extra_parts(std::uint32_t v) {
        for (std::uint32_t k = 0; k < 2; ++k) {
            // These two routines take vehicle and part number in registers, S1 and S2 here and T0
            // and T3 below, instead of as ordinary arguments.
            machine_.ctx().r[runtime::kS1] = v;
            machine_.ctx().r[runtime::kS2] = k;
            machine_.call().call(game::routine::vehicle_extra_part_create);
        }
        for (std::uint32_t k = 0; k < 2; ++k) {
            machine_.ctx().r[runtime::kT0] = v;
            machine_.ctx().r[runtime::kT3] = k;
            machine_.call().call(game::routine::vehicle_extra_subpart_create);
        }
    }

    SceneServicesMachine machine_;
    test_support::RecordedCalls calls_;
    std::int32_t body_ = -1;
};

TEST_F(VehicleParts, APartNodeTakesItsTransformFromItsOwnRecordTheIdentityOrTheEntryTable) {
    // A row of the entry table is 48 bytes, twelve words, and column 3 sits 12 bytes in. The two
    // rows get different values so that a wrong row shows.
    for (std::uint32_t row = 0; row < 2; ++row)
        write_u32(rdram(), game::g_fe_transform_slots.address + 48 * row + 4 * 3, 0x80470000u + row);
    // With column -1 and no record of its own the node shares the identity matrix, and flag 0x80
    // is added to the caller's flags.
    const std::int32_t fixed = part_node(15, 0, -1, false);
    EXPECT_EQ(transform(fixed), game::kIdentityMatrix);
    EXPECT_EQ(flags(fixed), 0x1000u | 0x80u);
    EXPECT_EQ(transform(part_node(15, 12, 3, false)), 0x80470000u) << "model 12 reads row 0";
    EXPECT_EQ(transform(part_node(15, 13, 3, false)), 0x80470001u) << "model 13 reads row 1";
    // Its own record wins even though model 13 and column 3 also name a table entry. It is the
    // first allocation of the test, hence record 1, and flag 0x80 is not set.
    const std::int32_t own = part_node(15, 13, 3, true);
    EXPECT_EQ(transform(own), game::g_transform_slots.address + 48);
    EXPECT_EQ(flags(own), 0x1000u);
    EXPECT_EQ(flags(part_node(0, 0, 3, true)) & 0xF00u, 0xF00u) << "mask 0 hides it everywhere";
    EXPECT_EQ(flags(part_node(5, 0, 3, true)) & 0xF00u, 0xA00u) << "mask 5 hides it in views 1 and 3";
}

TEST_F(VehicleParts, OnlyVehiclesOfKindTwoGetTheThreeExtraBodyNodes) {
    // Kind 3 stands for the vehicles without extra nodes. Record 14 has to be filled for both
    // kinds, so its checks come before the branch.
    for (std::uint8_t kind : {std::uint8_t{2}, std::uint8_t{3}}) {
        runtime::write_u8(rdram(), game::vehicle_race_record(2) + 8, kind);
        // Filled with all ones beforehand, so a word that was left alone can be told from one that
        // received a node index.
        for (std::uint32_t word : {4u, 8u, 12u}) write_u32(rdram(), game::model_record(2) + word, 0xFFFFFFFFu);
        machine_.call().u32(2).call(game::routine::vehicle_body_nodes_setup);
        const std::uint32_t record = game::vehicle_part_record(2, 14);
        EXPECT_EQ(mem_s16(rdram(), record + pr::kNode), body_);
        EXPECT_EQ(mem_u32(rdram(), record + pr::kRoutine), game::routine::vehicle_body_update);
        EXPECT_EQ(mem_s16(rdram(), record + pr::kVehicle), 2);
        if (kind != 2) {
            EXPECT_EQ(mem_u32(rdram(), game::model_record(2) + 4), 0xFFFFFFFFu);
            continue;
        }
        std::vector<std::int16_t> kinds;
        // Read in the order 8, 12, 4, which matches ids 214, 215 and 213. The node of the lowest
        // id is in the word at 4.
        for (std::uint32_t word : {8u, 12u, 4u})
            kinds.push_back(mem_s16(rdram(), game::scene_node_address(static_cast<std::int32_t>(
                                                 mem_u32(rdram(), game::model_record(2) + word))) +
                                                 sn::kKind));
        EXPECT_EQ(kinds, (std::vector<std::int16_t>{1214, 1215, 1213}));
        EXPECT_EQ(mem_f32(rdram(), game::vehicle_record(2) + 0x374), 0.25f);
        EXPECT_EQ(mem_f32(rdram(), game::vehicle_record(2) + 0x37C), 0.5f);
    }
}

TEST_F(VehicleParts, OptionalPartsHangUnderTheBodyHiddenAndAreLeftOutInGameTypesTwoAndSix) {
    // The offset table has 12 bytes a row. Row 1 belongs to vehicle kind 1, set below, and its
    // second float becomes the part's height.
    write_f32(rdram(), game::kOffsetTable + 12 * 1 + 4, 3.5f);
    write_f32(rdram(), game::kSubpartHeight, 0.75f);
    runtime::write_u8(rdram(), game::vehicle_race_record(2) + 8, 1);
    runtime::write_u8(rdram(), game::kTrailColourChoices + 13 * 2 + 1, 2);  // style 2
    extra_parts(2);
    // Records 16 and 17 belong to the two optional parts, 18 and 19 to their subparts. Checking
    // record 16 and record 19 covers both numbers, 0 and 1.
    const std::int32_t extra0 = mem_s16(rdram(), game::vehicle_part_record(2, 16) + pr::kNode);
    const std::int32_t sub1 = mem_s16(rdram(), game::vehicle_part_record(2, 19) + pr::kNode);
    EXPECT_EQ(machine_.parent_of(extra0), body_);
    EXPECT_EQ(machine_.parent_of(sub1), mem_s16(rdram(), game::vehicle_part_record(2, 17) + pr::kNode));
    // Ids come in groups of four per style: two parts from 224, then two subparts from 226. Style
    // 2 adds 8, so part 0 is id 232 and subpart 1 is id 235.
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(extra0) + sn::kKind), 1000 + 224 + 8);
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(sub1) + sn::kKind), 1000 + 226 + 8 + 1);
    // Offset 0x28 is the second float of the translation, which starts at 0x24 in a transform
    // record.
    EXPECT_EQ(mem_f32(rdram(), transform(extra0) + 0x28), 3.5f);
    EXPECT_EQ(mem_f32(rdram(), transform(sub1) + 0x28), 0.75f);
    // The four view bits are set, so a new part is not drawn in any view until something clears
    // them.
    EXPECT_EQ(flags(extra0) & 0xF00u, 0xF00u);
    EXPECT_EQ(flags(sub1) & 0xF00u, 0xF00u);
    EXPECT_EQ(mem_u32(rdram(), game::vehicle_part_record(2, 17) + pr::kRoutine), game::routine::vehicle_part_update);
    EXPECT_EQ(mem_u32(rdram(), game::vehicle_part_record(2, 18) + pr::kRoutine),
              game::routine::vehicle_side_light_update);
    EXPECT_EQ(mem_u32(rdram(), game::vehicle_part_record(2, 19) + pr::kOptionalPart), 1u);
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"trail_reset(2,0)", "trail_reset(2,1)"}));

    // Vehicle 3 is used because its records are still empty, whereas those of vehicle 2 were
    // filled above. An unchanged node count shows that no node was made and then dropped.
    for (std::int32_t type : {2, 6}) {
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        const std::uint32_t nodes = mem_u32(rdram(), game::g_scene_node_count.address);
        extra_parts(3);
        for (std::uint32_t k = 16; k < 20; ++k)
            EXPECT_EQ(mem_u32(rdram(), game::vehicle_part_record(3, k) + pr::kRoutine), 0u) << type;
        EXPECT_EQ(mem_u32(rdram(), game::g_scene_node_count.address), nodes) << type;
    }
}

TEST_F(VehicleParts, TheSetUpFillsTheRecordsAndTheLeanModeLeavesTheEffectAndOptionalOnesEmpty) {
    // Unexpanded memory together with mode 0x8 gives the lean set-up, in which effect records 1 to
    // 5 and optional records 16 to 19 stay without a routine.
    runtime::write_u8(rdram(), game::g_ram_expanded.address, 0);
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    // The clock is given a value other than zero so that the time stamp in the wheel records can
    // be seen to come from it.
    write_f32(rdram(), game::g_race_clock.address, 7.25f);
    // The wheel nodes are read from the model record at 0x1C. The numbers 40 to 43 only have to
    // arrive in records 6 to 9 in the same order.
    for (std::uint32_t w = 0; w < 4; ++w) write_u32(rdram(), game::model_record(2) + 0x1C + 4 * w, 40 + w);
    machine_.call().u32(2).call(game::routine::vehicle_model_parts_setup);
    for (std::uint32_t k : {1u, 2u, 3u, 4u, 5u, 16u, 17u, 18u, 19u})
        EXPECT_EQ(mem_u32(rdram(), game::vehicle_part_record(2, k) + pr::kRoutine), 0u) << k;
    EXPECT_EQ(mem_u32(rdram(), game::vehicle_part_record(2, 0) + pr::kRoutine),
              game::routine::vehicle_colour_set_select);
    for (std::uint32_t w = 0; w < 4; ++w) {
        const std::uint32_t record = game::vehicle_part_record(2, 6 + w);
        EXPECT_EQ(mem_u32(rdram(), record + pr::kRoutine), game::routine::vehicle_wheel_update);
        EXPECT_EQ(mem_s16(rdram(), record + pr::kPartNumber), static_cast<std::int16_t>(w));
        EXPECT_EQ(mem_s16(rdram(), record + pr::kNode), static_cast<std::int16_t>(40 + w));
        EXPECT_EQ(mem_f32(rdram(), record + pr::kTimeStamp), 7.25f);
    }
    // The memory flag is still 0, yet with mode 0 the effect records are filled. Game type 6 also
    // brings in the attach call, so its recorder has to be in place before the second set-up.
    write_u32(rdram(), game::g_game_mode.address, 0);
    write_u32(rdram(), game::g_game_type.address, 6);
    calls_.add("attach", game::routine::overlay_b_vehicle_object_attach, 1);
    machine_.call().u32(2).call(game::routine::vehicle_model_parts_setup);
    // In record order the points are 1, 3, 0, 2 and then the centre, not ascending, so the list
    // must follow the records.
    const std::uint32_t effect_routines[] = {
        game::routine::vehicle_effect_update_point_1, game::routine::vehicle_effect_update_point_3,
        game::routine::vehicle_effect_update_point_0, game::routine::vehicle_effect_update_point_2,
        game::routine::vehicle_effect_update_centre};
    for (std::uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(mem_u32(rdram(), game::vehicle_part_record(2, 1 + k) + pr::kRoutine), effect_routines[k]);
        EXPECT_EQ(mem_s16(rdram(), game::vehicle_part_record(2, 1 + k) + pr::kPartNumber), -1);
    }
    EXPECT_EQ(calls_.log().back(), "attach(2)");
}

TEST_F(VehicleParts, TheFrameBudgetFollowsTheTelevisionStandardAndThePlayerCount) {
    // Budgets in microseconds: the first for 50 ticks a second, the second for 60 with two
    // players, the third for 60 with one.
    write_f32(rdram(), game::kFrameBudgets, 20000.0f);
    write_f32(rdram(), game::kFrameBudgets + 4, 15000.0f);
    write_f32(rdram(), game::kFrameBudgets + 8, 16000.0f);
    calls_.add("marks", game::routine::vehicle_wheel_marks_update, 1);
    struct Case {
        float ticks_per_second;
        std::int16_t players;
        std::uint32_t task_ticks;  // 46.875 ticks a microsecond
        std::uint8_t ok;
    };
    // Cases sit just under and exactly at a budget. 16000 x 46.875 = 750000 ticks is already too
    // much for one player at 60, while 749953 ticks, about 15999 microseconds, still passes. The
    // time must be strictly below the budget.
    for (const Case c : {Case{50.0f, 1, 937453, 1}, Case{50.0f, 4, 937500, 0}, Case{60.0f, 1, 749953, 1},
                         Case{60.0f, 1, 750000, 0}, Case{60.0f, 2, 703078, 1}, Case{60.0f, 2, 703125, 0}}) {
        write_f32(rdram(), game::g_ticks_per_second.address, c.ticks_per_second);
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(c.players));
        write_u32(rdram(), game::g_rdp_task_ticks.address, c.task_ticks);
        machine_.call().u32(5).call(game::routine::vehicle_objects_spawn);
        EXPECT_EQ(mem_u8(rdram(), game::g_effects_switch.address), c.ok) << c.task_ticks;
    }
}

TEST_F(VehicleParts, SpawningStartsTheEntitiesOfTheFlagsAndRunsEveryPartRoutineOnce) {
    calls_.add("spawn", game::routine::entity_spawn_init, 4);
    calls_.add("marks", game::routine::vehicle_wheel_marks_update, 1);
    // A stand-alone address serves as the part routine, so the log shows its two arguments: the
    // record's address and the vehicle.
    calls_.add("part", 0x800C0400u, 2);
    write_u32(rdram(), game::vehicle_record(1) + game::vehicle::kFlags, 0x20 | 0x80000 | 0x20000);
    // The third entry of the wheel surfaces, so wheel 2 stands on surface 2. Together with the
    // flags above it leads to the four spawns expected below.
    write_u16(rdram(), game::vehicle_race_record(1) + 0x61C + 2 * 2, 2);
    // Records 0 and 20 lie far apart and those between have no routine, so the run has to step
    // over empty records without stopping at the first.
    for (std::uint32_t k : {0u, 20u}) write_u32(rdram(), game::vehicle_part_record(1, k) + pr::kRoutine, 0x800C0400u);
    machine_.call().u32(1).call(game::routine::vehicle_objects_spawn);
    // Guest addresses have the top bit set and the log prints arguments as signed numbers, so the
    // expected text needs the same conversion.
    const auto rec = [](std::uint32_t k) {
        return std::to_string(static_cast<std::int32_t>(game::vehicle_part_record(1, k)));
    };
    // The order is part of the check: spawns first, then the part routines by rising record
    // number, and the wheel marks last.
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{"spawn(1,4,0,0)", "spawn(1,1,0,0)", "spawn(1,2,1,0)", "spawn(1,3,0,0)",
                                        "part(" + rec(0) + ",1)", "part(" + rec(20) + ",1)", "marks(1)"}));
}

// Starts from a state in which the four wheels may lay marks: on the ground, on a polygon that
// takes them and with one of the surfaces that does. A test then takes away one condition at a
// time.
class WheelMarkChoice : public VehicleParts {
protected:
    WheelMarkChoice() {
        // Begin and extend receive the wheel number in register S4, which the ordinary argument
        // log would not show, so these recorders write their own text.
        calls_.add("begin", game::routine::wheel_mark_begin, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "begin(" + std::to_string(ctx->r[runtime::kS4]) + ")";
        });
        calls_.add("extend", game::routine::wheel_mark_extend, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "extend(" + std::to_string(ctx->r[runtime::kS4]) + ")";
        });
        calls_.add("end", game::routine::wheel_mark_end, 0);
        // A bound track of four polygons; polygon 3 takes no marks.
        const std::uint32_t header = kSceneData + 0x9000;
        write_u32(rdram(), game::g_track_header.address, header);
        write_u16(rdram(), header + game::track_header::kPolygonCount, 4);
        write_u32(rdram(), game::g_track_polygons.address, header + 0x100);
        write_u16(rdram(), header + 0x100 + game::kTrackPolygonBytes * 3 + game::track_polygon::kVertexCount, 0x13);
        // Wheel w is on the ground when flag 0x100 shifted left by w is set: 0x100 for wheel 0 up
        // to 0x800 for wheel 3. The flags 0xF00 below therefore put down all four.
        for (std::uint32_t w = 0; w < 4; ++w) write_u32(rdram(), game::kWheelMarkMasks + 4 * w, 0x100u << w);
        write_u32(rdram(), game::vehicle_record(0) + game::vehicle::kFlags, 0xF00);
        // This field must not be zero for marks to be laid; zero means the vehicle is airborne.
        write_u16(rdram(), game::vehicle_race_record(0) + 0x6C4, 0xFFFF);
        // The threshold is compared with a squared length, so 4 corresponds to a mark two units
        // long.
        write_f32(rdram(), game::kMarkStepThreshold, 4.0f);
    }
    void update() { machine_.call().u32(0).call(game::routine::vehicle_wheel_marks_update); }
    // A node other than 0 means that the wheel has a mark in progress. Begin and end are only
    // recorded here, so tests set or clear it by hand.
    void set_node(std::uint32_t w, std::uint32_t node) { write_u32(rdram(), game::wheel_mark_state(0, w), node); }
};

TEST_F(WheelMarkChoice, EachWheelBeginsExtendsOrEndsByItsGroundAndPlayerCount) {
    write_u32(rdram(), game::vehicle_record(0) + game::vehicle::kFlags, 0xB00);  // wheel 2 off the ground
    write_u16(rdram(), game::vehicle_race_record(0) + 0x61C + 2 * 1, 8);         // wheel 1 on a surface without marks
    write_u16(rdram(), game::vehicle_race_record(0) + 0x5A0 + 2 * 3, 3);         // wheel 3 on a polygon without marks
    set_node(1, kSceneData + 0xA000);
    set_node(2, kSceneData + 0xA100);
    update();
    // Wheel 0 has no mark and good ground, so it begins one. Wheels 1 and 2 each end theirs. Wheel
    // 3 is barred by its polygon but has no mark to end, so it logs nothing.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"begin(0)", "end", "end"}));
    calls_.clear();
    write_u16(rdram(), game::vehicle_race_record(0) + 0x6C4, 0);  // airborne
    // Only wheel 0 keeps a mark now, so being airborne gives a single end; wheels without a mark
    // stay silent.
    set_node(0, kSceneData + 0xA000);
    set_node(1, 0);
    set_node(2, 0);
    update();
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"end"}));
    calls_.clear();
    // With three players the update makes no calls to begin, extend or end.
    write_u16(rdram(), game::g_player_count.address, 3);
    update();
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(WheelMarkChoice, TheDirectionIsFixedPastTheThresholdAndLeavingItStartsANewMark) {
    const std::uint32_t state = game::wheel_mark_state(0, 0);
    write_u32(rdram(), game::vehicle_record(0) + game::vehicle::kFlags, 0x100);  // wheel 0 alone
    set_node(0, kSceneData + 0xA000);
    // Moves the wheel and the newest point of its mark together, as seen from above. The mark
    // starts at the origin, so x and z also give its length and direction.
    const auto wheel_at = [&](float x, float z) {
        write_f32(rdram(), game::vehicle_record(0) + game::vehicle::kWheelPositions, x);
        write_f32(rdram(), game::vehicle_record(0) + game::vehicle::kWheelPositions + 8, z);
        write_f32(rdram(), state + game::wheel_mark::kLatest, x);
        write_f32(rdram(), state + game::wheel_mark::kLatest + 8, z);
    };
    // 1.5 squared is 2.25, below 4, so no direction is fixed yet.
    wheel_at(0.0f, 1.5f);
    update();
    EXPECT_EQ(mem_f32(rdram(), state + game::wheel_mark::kFixedLength), 0.0f) << "below the threshold";
    wheel_at(0.0f, 3.0f);
    update();
    // The length is stored squared: 3 x 3 = 9, which is past 4. The direction is a unit vector,
    // here straight along z.
    EXPECT_EQ(mem_f32(rdram(), state + game::wheel_mark::kFixedLength), 9.0f);
    EXPECT_EQ(mem_f32(rdram(), state + game::wheel_mark::kDirection + 8), 1.0f);
    calls_.clear();
    wheel_at(0.9f, 5.0f);
    update();
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"extend(0)"})) << "within a unit of the line";
    calls_.clear();
    // The fixed line runs along z, so x is the distance from it. 0.9 was still within one unit,
    // but 1.2 is not: the old mark is extended to this point, ended, and a new one begun.
    wheel_at(1.2f, 6.0f);
    update();
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"extend(0)", "end", "begin(0)"}));
    calls_.clear();
    // The recorded begin leaves the fixed direction and length in place. The wheel is now exactly
    // on the line, but its length of 2 is less than the 3 at which the direction was fixed, so the
    // mark restarts.
    set_node(0, kSceneData + 0xA000);
    wheel_at(0.0f, 2.0f);
    update();
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"extend(0)", "end", "begin(0)"})) << "shorter than when fixed";
}

TEST_F(VehicleParts, TheSightMatrixMarksPairsWhoseLineTheTrackBlocks) {
    // Logs the start's x and height and the end's x. The vehicles stand 10 apart in x, so 0, 10
    // and 20 identify vehicles 0, 1 and 2.
    calls_.add("trace", game::routine::vehicle_collide_track, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return "trace(" + std::to_string(runtime::mem_f32(rdram, runtime::arg_u32(rdram, ctx, 0))) + "," +
               std::to_string(runtime::mem_f32(rdram, runtime::arg_u32(rdram, ctx, 0) + 4)) + "," +
               std::to_string(runtime::mem_f32(rdram, runtime::arg_u32(rdram, ctx, 1))) + ")";
    });
    calls_.on("trace", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // Only the line from vehicle 0 to vehicle 2 is blocked.
        const bool blocked = runtime::mem_f32(rdram, runtime::arg_u32(rdram, ctx, 0)) == 0.0f &&
                             runtime::mem_f32(rdram, runtime::arg_u32(rdram, ctx, 1)) == 20.0f;
        // A result other than zero means the line met the track; the address itself is just a
        // value that is not zero.
        runtime::return_u32(ctx, blocked ? 0x80480000u : 0);
    });
    for (std::uint32_t v = 0; v < 4; ++v)
        write_f32(rdram(), game::vehicle_record(v) + 8, 10.0f * static_cast<float>(v));
    // Entry 5 is set beforehand to show that the matrix is cleared even when the check is switched
    // off.
    runtime::write_u8(rdram(), game::kMarkerAlphaCaps + 5, 1);
    write_u16(rdram(), game::g_player_count.address, 3);
    machine_.call().call(game::routine::vehicle_track_update);
    EXPECT_TRUE(calls_.log().empty()) << "the check is off";
    EXPECT_EQ(mem_u8(rdram(), game::kMarkerAlphaCaps + 5), 0u) << "cleared all the same";
    runtime::write_u8(rdram(), game::g_vehicle_markers_enabled.address, 1);
    write_u32(rdram(), game::g_game_type.address, 6);
    machine_.call().call(game::routine::vehicle_track_update);
    // Three players make three pairs, 0-1, 0-2 and 1-2, and each is traced in one direction only.
    // The line runs at height 5, above the vehicles' own height of 0.
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{"trace(0.000000,5.000000,10.000000)", "trace(0.000000,5.000000,20.000000)",
                                        "trace(10.000000,5.000000,20.000000)"}));
    // 0x3F000000 is the float 0.5 as raw bits, since the log keeps arguments as words.
    EXPECT_EQ(calls_["trace"].calls()[0].args[3], 0x3F000000u);
    EXPECT_EQ(calls_["trace"].calls()[0].args[5], 0xFFFFu);
    // The matrix has four entries a row. The blocked pair 0-2 sets row 0 column 2, which is entry
    // 2, and its mirror, row 2 column 0, which is entry 8. Entry 5, set earlier, is on the
    // diagonal and stays 0.
    for (std::uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(mem_u8(rdram(), game::kMarkerAlphaCaps + k), (k == 2 || k == 8) ? 1u : 0u) << k;
    calls_.clear();
    write_u16(rdram(), game::g_player_count.address, 1);
    machine_.call().call(game::routine::vehicle_track_update);
    EXPECT_TRUE(calls_.log().empty()) << "one player has no pair";
}

}  // namespace
}  // namespace system_services_test
