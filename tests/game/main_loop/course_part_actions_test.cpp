// The course part actions against recording fakes of their neighbours: damage from ahead and
// behind, the pickup kinds as a table (an item's count adding in one byte, kind 357's length
// and radius, the two effects, a barred vehicle, a pickup counted without a touch), the four
// object-starting actions and the throw with and without a free object, and a collectable
// counted once per player with a view.
#include "game/main_loop/course_part_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/course_part_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/views/geometry_transforms.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::course_part_action_cases {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// These are guest addresses and indices chosen by the test. kOldHead serves only as the list head
// that a newly linked object must point to, and kUpdate is a recognisable value to be copied from
// the type row into the object.
constexpr std::uint32_t kPart = 0x80300100u;
constexpr std::uint32_t kData = 0x80300200u;
constexpr std::uint32_t kObject = 0x80310000u;
constexpr std::uint32_t kOldHead = 0x80310040u;
constexpr std::uint32_t kUpdate = 0x80123450u;
constexpr std::int32_t kRow = 3;
constexpr std::uint32_t kVehicle = 2;

// Prints an address the way the recorded calls do, as a signed decimal, so the log strings compare
// equal. 0x80300100 becomes -2144337664, not 2150629632.
std::string a(std::uint32_t address) { return std::to_string(static_cast<std::int32_t>(address)); }

void write_vec3(std::uint8_t* rdram, std::uint32_t at, float x, float y, float z) {
    write_f32(rdram, at, x);
    write_f32(rdram, at + 4, y);
    write_f32(rdram, at + 8, z);
}

// Each test gets a new fixture, so a part, a vehicle and a call log start from the constructor's
// state. Inside one test nothing is reset: records, flags and scripted results carry over from one
// action to the next unless the test writes them again.
class CoursePartActions : public ::testing::Test {
protected:
    // Runs the actions with the registered geometry and float routines, while the neighbours added
    // to calls_ are recorded by name. The order of the log is part of what the tests compare.
    CoursePartActions() {
        test_support::GuestMachine::register_rows(game::course_part_action_rows());
        test_support::GuestMachine::register_rows(game::geometry_transform_rows());
        test_support::GuestMachine::register_rows(game::float_math_rows());
        calls_.add("sound", game::routine::vehicle_sound_play_directional, 4);
        calls_.add("damage", game::routine::overlay_b_vehicle_damage, 3);
        calls_.add("tally", game::routine::overlay_b_marker_count_increment);
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        // A single scripted result answers every later call too; the throw test allocates four
        // times on this one value.
        calls_.add("alloc", game::routine::object_alloc).returns({kObject});
        // Reads the vector at the moment of the call, because it may live in the caller's stack
        // frame and be gone afterwards. The destination is logged as "part" for the matrix at
        // +0x14 of the part and as "stack" for any other address, since a stack address is not a
        // stable value to compare.
        calls_.add("forward", game::routine::mat3_from_forward, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            const std::uint32_t v = runtime::arg_u32(r, c, 0);
            return "forward(" + std::to_string(mem_f32(r, v)) + "," + std::to_string(mem_f32(r, v + 4)) + "," +
                   std::to_string(mem_f32(r, v + 8)) + "->" +
                   (runtime::arg_u32(r, c, 1) == kPart + 0x14 ? "part" : "stack") + ")";
        });
        // The angle is the first argument and travels in floating-point register 12, but it still
        // takes up slot 0, so the matrix pointer is argument 1.
        calls_.add("turn", game::routine::mat3_rotate_y, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return "turn(" + std::to_string(runtime::fpr_float(*c, 12)) + "," + a(runtime::arg_u32(r, c, 1)) + ")";
        });
        // Logs only where the matrix goes. The source is a temporary whose address the tests do
        // not pin down.
        calls_.add("copy", game::routine::mat3_copy, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return std::string("copy(->") + (runtime::arg_u32(r, c, 1) == kPart + 0x14 ? "part" : "other") + ")";
        });
        // The size is a float that follows integer arguments, so it arrives as raw bits in an
        // integer slot. The memcpy reinterprets those bits; a numeric cast would turn 0.4 into a
        // huge integer value.
        calls_.add("spawn", game::routine::effect_object_spawn, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            float size;
            const std::uint32_t bits = runtime::arg_u32(r, c, 2);
            std::memcpy(&size, &bits, 4);
            return "spawn(" + a(runtime::arg_u32(r, c, 0)) + "," + std::to_string(runtime::arg_u32(r, c, 1)) + "," +
                   std::to_string(size) + "," + std::to_string(runtime::arg_u32(r, c, 3)) + ")";
        });
        calls_.add("test bit", game::routine::progress_bit_test, 2);
        calls_.add("set bit", game::routine::progress_bit_set, 2);

        // The type row supplies what the actions look up by the part's row index: sound 77 and the
        // update routine that a started object must receive.
        const std::uint32_t row = game::course_part_type_row(kRow);
        write_u32(rdram(), row + game::course_part_type::kSound, 77);
        write_u32(rdram(), row + game::course_part_type::kUpdate, kUpdate);
        write_u16(rdram(), kPart + game::course_part::kTypeRow, kRow);
        write_u8(rdram(), kPart + game::course_part::kToucher, kVehicle);
        // The owner differs from the toucher (1 against 2), so swapping the two vehicles in the
        // damage call would show in the log.
        write_u8(rdram(), kPart + game::course_part::kOwner, 1);
        write_u32(rdram(), kPart + game::course_part::kNode, 40);
        write_u32(rdram(), kPart + game::course_part::kData, kData);
        arm();
        write_u32(rdram(), game::g_object_list.address, kOldHead);
        // With an identity orientation the vehicle's heading is +z, which lets the tests place
        // things ahead or behind through z alone.
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (std::uint32_t k = 0; k < 9; ++k) {
            write_f32(rdram(), vehicle() + game::vehicle::kOrientation + 4 * k, identity[k]);
        }
        // Powers of two keep the expected numbers exact: the launch and throw tests see an eighth
        // of this velocity, (1, 0, 2), while the aligned start sees it whole.
        write_vec3(rdram(), vehicle() + game::vehicle::kVelocity, 8.0f, 0.0f, 16.0f);
        // Every item gets a different count, 10 plus its index, so a count read back tells which
        // entry was used: item 2 gives 12 and item 7 gives 17.
        for (std::uint32_t k = 0; k < 8; ++k) write_u32(rdram(), game::kPickupItemCounts + 4 * k, 10 + k);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    static std::uint32_t vehicle() { return game::vehicle_record(kVehicle); }
    static std::uint32_t race() { return game::vehicle_race_record(kVehicle); }
    // Writes the whole flag byte, so any other flag left by an earlier action is cleared as well.
    // The actions drop flags as they run, hence the call before each new round.
    void arm() {
        write_u8(rdram(), kPart + game::course_part::kFlags, game::course_part::kArmed | game::course_part::kTriggered);
    }
    // Runs one action with the part as its only argument and returns what it called. Clearing
    // drops the log but keeps the scripted results, so a test may set a return value before
    // calling this.
    std::vector<std::string> act(std::uint32_t routine) {
        calls_.clear();
        m_.call().u32(kPart).call(routine);
        return calls_.log();
    }
    std::uint8_t flags() { return mem_u8(rdram(), kPart + game::course_part::kFlags); }
    // The expected sound entry: 77 comes from the type row, and the third argument is an address
    // inside the part, hence the signed form.
    std::string sound() const { return "sound(77,2," + a(kPart + 0x38) + ",2)"; }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
};

TEST_F(CoursePartActions, DamageIsLessFromAheadOnlyForAVehicleHoldingItemFive) {
    struct Case {
        std::int8_t item;
        float centre_z;
        std::int32_t damage;
    };
    // The vehicle stands at z 5 and the part at 5 + centre_z, so 10 is ahead, -10 is behind and 0
    // is level, which still counts as ahead. Item 5 lowers the damage from 800 to 280 there; item
    // 3 in the same place does not.
    const Case cases[] = {{5, 10.0f, 280}, {5, 0.0f, 280}, {5, -10.0f, 800}, {3, 10.0f, 800}};
    write_vec3(rdram(), vehicle() + game::vehicle::kPosition, 5.0f, 0.0f, 5.0f);
    for (const Case& c : cases) {
        arm();
        write_u8(rdram(), vehicle() + game::vehicle::kItem, static_cast<std::uint8_t>(c.item));
        // The height difference of 3 must not matter: the heading has no y component, so only the
        // z offset decides the side.
        write_vec3(rdram(), kPart + game::course_part::kCentre, 5.0f, 3.0f, 5.0f + c.centre_z);
        EXPECT_EQ(act(game::routine::part_action_damage),
                  (std::vector<std::string>{"damage(" + a(game::vehicle_record(1)) + "," + a(vehicle()) + "," +
                                                std::to_string(c.damage) + ")",
                                            sound()}))
            << int{c.item} << " " << c.centre_z;
        // Only the armed flag goes, so the part cannot hit again until it is armed anew.
        EXPECT_EQ(flags(), game::course_part::kTriggered);
    }
    // A vehicle already out of play takes nothing and the part stays armed.
    arm();
    write_u8(rdram(), race() + game::race::kOutOfPlay, 1);
    EXPECT_TRUE(act(game::routine::part_action_damage).empty());
    EXPECT_EQ(flags(), game::course_part::kArmed | game::course_part::kTriggered);
}

TEST_F(CoursePartActions, PickupsHandOutTheirKind) {
    struct Case {
        std::int16_t kind;
        std::int8_t held_item, held_count;
        std::int8_t item, count;
    };
    // The two 17s come about differently. Kind 352 adds item 2's count to the held 5 (5 + 12),
    // whereas kind 360 drops the old 5 and takes item 7's own 17; adding there would have given
    // 22.
    const Case cases[] = {
        {350, -1, 0, 0, 10},  // item 0 with its count
        {352, 2, 5, 2, 17},   // the held item's count grows
        {352, 2, -1, 2, 11},  // in one byte: 255 + 12 wraps to 11
        {360, 2, 5, 7, 17},   // another item replaces the held one
        {353, 4, 3, 4, 3},    // health: the item stays
        {354, 4, 3, 4, 3},    // an effect: the item stays
        {359, 4, 3, 4, 3},    // the other effect
        {361, 4, 3, 4, 3},    // not a pickup kind
        {349, 4, 3, 4, 3},
    };
    for (const Case& c : cases) {
        arm();
        write_u16(rdram(), kPart + game::course_part::kTypeId, static_cast<std::uint16_t>(c.kind));
        write_u8(rdram(), vehicle() + game::vehicle::kItem, static_cast<std::uint8_t>(c.held_item));
        write_u8(rdram(), vehicle() + game::vehicle::kRamsLeft, static_cast<std::uint8_t>(c.held_count));
        // Kinds outside the table, 349 and 361, still play the sound and lose both flags; they
        // merely leave the item and its count alone.
        EXPECT_EQ(act(game::routine::func_8010D3C0), (std::vector<std::string>{sound()})) << c.kind;
        EXPECT_EQ(runtime::mem_s8(rdram(), vehicle() + game::vehicle::kItem), c.item) << c.kind;
        EXPECT_EQ(runtime::mem_s8(rdram(), vehicle() + game::vehicle::kRamsLeft), c.count) << c.kind;
        EXPECT_EQ(flags(), 0) << c.kind;
    }
}

TEST_F(CoursePartActions, PickupEffectsHealthAndKind357sLength) {
    // The three values are distinct, so a field filled from the wrong global would fail its
    // comparison.
    write_f32(rdram(), game::kPickup354Value, 0.5f);
    write_f32(rdram(), game::kPickup359First, 1.5f);
    write_f32(rdram(), game::kPickup359Second, 2.5f);
    write_u16(rdram(), kPart + game::course_part::kTypeId, 354);
    act(game::routine::func_8010D3C0);
    EXPECT_EQ(mem_u32(rdram(), vehicle() + game::vehicle::kTypeSixFlags), 0x1u);
    EXPECT_EQ(mem_u8(rdram(), vehicle() + game::vehicle::kTypeSixAlphaMode), 1);
    EXPECT_EQ(mem_f32(rdram(), vehicle() + game::vehicle::kTypeSixValue390), 30.0f);
    EXPECT_EQ(mem_u8(rdram(), vehicle() + game::vehicle::kTypeSixAlpha), 255);
    EXPECT_EQ(mem_f32(rdram(), vehicle() + game::vehicle::kTypeSixValue3A8), 0.5f);
    arm();
    write_f32(rdram(), vehicle() + game::vehicle::kTypeSixValue39C, 9.0f);
    write_u16(rdram(), kPart + game::course_part::kTypeId, 359);
    act(game::routine::func_8010D3C0);
    // The word already held 0x1 from kind 354, so 0xB shows bits 0x2 and 0x8 added with the
    // earlier bit still set.
    EXPECT_EQ(mem_u32(rdram(), vehicle() + game::vehicle::kTypeSixFlags), 0xBu);
    EXPECT_EQ(mem_f32(rdram(), vehicle() + game::vehicle::kTypeSixValue394), 1.5f);
    EXPECT_EQ(mem_f32(rdram(), vehicle() + game::vehicle::kTypeSixValue39C), 0.0f);
    EXPECT_EQ(mem_f32(rdram(), vehicle() + game::vehicle::kTypeSixValue398), 2.5f);
    arm();
    write_u16(rdram(), kPart + game::course_part::kTypeId, 353);
    // Starting from 12 tells setting from adding: health must end at 800, not 812.
    write_u16(rdram(), vehicle() + game::vehicle::kHealth, 12);
    act(game::routine::func_8010D3C0);
    EXPECT_EQ(mem_s16(rdram(), vehicle() + game::vehicle::kHealth), 800);
    // Kind 357 (item 5) lengthens the vehicle by 3.0 from its model's row on every pickup:
    // length 2 + 3 = 5, the radius from the longer of 5 and 6 with 2 and 1: sqrt(41).
    write_u8(rdram(), race() + game::race::kModel, 4);
    // Model 4's row starts at 4 * 16 = 64 bytes, four floats to a row. The radius is the root of
    // 6² + 2² + 1² = 41, as 6 is longer than the lengthened 5.
    const float dims[4] = {2.0f, 6.0f, 2.0f, 1.0f};
    for (std::uint32_t k = 0; k < 4; ++k) write_f32(rdram(), game::kCollisionBoxes + 64 + 4 * k, dims[k]);
    // The second round proves that the length is taken afresh from the model's row. If it grew
    // from the vehicle's current value, repeated pickups would not stay at 5.
    for (int round = 0; round < 2; ++round) {
        arm();
        write_u16(rdram(), kPart + game::course_part::kTypeId, 357);
        // Seeding the corner with 1.0 makes a sum based on it visible: that would give 4 instead
        // of 5. Offsets 8 and 20 are the z values of two neighbouring three-float corners.
        write_f32(rdram(), race() + game::race::kCollisionCorners + 8, 1.0f);
        act(game::routine::func_8010D3C0);
        EXPECT_EQ(mem_f32(rdram(), race() + game::race::kCollisionCorners + 8), 5.0f);
        EXPECT_EQ(mem_f32(rdram(), race() + game::race::kCollisionCorners + 20), 5.0f);
        EXPECT_EQ(mem_f32(rdram(), race() + game::race::kContactRadius), std::sqrt(41.0f));
    }
}

TEST_F(CoursePartActions, ABarredVehicleLeavesThePickupArmedAndAnUntouchedCountLeavesTheCourse) {
    write_u16(rdram(), kPart + game::course_part::kTypeId, 350);
    write_u8(rdram(), vehicle() + game::vehicle::kItem, 0xFF);
    // Flag 0x10 bars the vehicle. The action then drops only the triggered flag, so the pickup
    // remains there for a later touch, and neither the item nor the sound follows.
    write_u32(rdram(), vehicle() + game::vehicle::kFlags, 0x10);
    EXPECT_TRUE(act(game::routine::func_8010D3C0).empty());
    EXPECT_EQ(flags(), game::course_part::kArmed);
    EXPECT_EQ(runtime::mem_s8(rdram(), vehicle() + game::vehicle::kItem), -1);
    // Called without the triggered flag: counted, hidden, disarmed and marked.
    write_u8(rdram(), kPart + game::course_part::kFlags, game::course_part::kArmed | game::course_part::kSetUp);
    // The vehicle still carries the barring flag here, so this path does not depend on it. No
    // sound is played either, because nobody took the pickup.
    EXPECT_EQ(act(game::routine::func_8010D3C0), (std::vector<std::string>{"tally", "hide(40,0,15)"}));
    EXPECT_EQ(flags(), game::course_part::kSetUp | game::course_part::kCountedUntriggered);
}

TEST_F(CoursePartActions, ObjectStartingActionsLinkTheirObjectOrLeaveThePartWithNoneFree) {
    // Each action has its own timer value, so an action reading another one's global would fail.
    write_f32(rdram(), game::kLaunchedPartTimer, 1.0f);
    write_f32(rdram(), game::kStartedPartTimer, 2.0f);
    write_f32(rdram(), game::kFacingPartTimer, 3.0f);
    write_f32(rdram(), game::kAlignedPartTimer, 4.0f);
    write_f32(rdram(), game::kFacingPartTurn, 0.25f);
    write_vec3(rdram(), kPart + game::course_part::kThirdRow, 0.0f, 0.0f, 1.0f);  // along the heading
    struct Case {
        std::uint32_t routine;
        std::int16_t steps;
        bool steps_without_object;
        float timer;
        std::vector<std::string> turn;
    };
    // The first three actions set the step count even when no object is free; the aligned start
    // leaves the old count alone in that case. It also builds its matrix from the whole velocity
    // in a temporary and copies it, while the launch writes straight into the part.
    const Case cases[] = {
        {game::routine::part_action_launch, 7, true, 1.0f, {"forward(1.000000,0.000000,2.000000->part)"}},
        {game::routine::part_action_start, 12, true, 2.0f, {}},
        {game::routine::part_action_start_facing, 7, true, 3.0f, {"turn(0.250000," + a(kPart + 0x14) + ")"}},
        {game::routine::part_action_start_aligned,
         4,
         false,
         4.0f,
         {"forward(8.000000,0.000000,16.000000->stack)", "copy(->part)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        arm();
        // 99 is none of the expected counts, so it shows whether the action wrote the field at
        // all.
        write_u16(rdram(), kPart + game::course_part::kSteps, 99);
        // The previous case left kObject as the head. Without this reset the object would be
        // linked in front of itself and the kNext check would fail.
        write_u32(rdram(), game::g_object_list.address, kOldHead);
        write_u16(rdram(), kObject + game::game_object::kFrame, 5);
        std::vector<std::string> expected{"alloc"};
        expected.insert(expected.end(), c.turn.begin(), c.turn.end());
        expected.push_back(sound());
        EXPECT_EQ(act(c.routine), expected);
        EXPECT_EQ(mem_s16(rdram(), kPart + game::course_part::kSteps), c.steps);
        EXPECT_EQ(flags(), 0);
        // The object goes in at the front: the head becomes kObject, and its next pointer takes
        // the old head.
        EXPECT_EQ(mem_u32(rdram(), game::g_object_list.address), kObject);
        EXPECT_EQ(mem_u32(rdram(), kObject + game::game_object::kNext), kOldHead);
        EXPECT_EQ(mem_u32(rdram(), kObject + game::game_object::kWord), kPart);
        EXPECT_EQ(mem_u32(rdram(), kObject + game::game_object::kRoutine), kUpdate);
        EXPECT_EQ(mem_f32(rdram(), kObject + game::game_object::kTimer), c.timer);
        EXPECT_EQ(mem_s16(rdram(), kObject + game::game_object::kFrame), 0);

        // A result of 0 means no free object. The action must stop before the turn and the sound
        // and keep both flags, so the part is not used up without an object to move it.
        calls_["alloc"].returns({0});
        arm();
        write_u16(rdram(), kPart + game::course_part::kSteps, 99);
        EXPECT_EQ(act(c.routine), (std::vector<std::string>{"alloc"}));
        EXPECT_EQ(flags(), game::course_part::kArmed | game::course_part::kTriggered);
        EXPECT_EQ(mem_s16(rdram(), kPart + game::course_part::kSteps), c.steps_without_object ? c.steps : 99);
        calls_["alloc"].returns({kObject});
    }
    // Facing away from the part's forward axis, the part is not turned.
    arm();
    // The vehicle heads along +z and the part's third row now points along -z. The turn drops out
    // of the log, but the object is still started.
    write_vec3(rdram(), kPart + game::course_part::kThirdRow, 0.0f, 0.0f, -1.0f);
    EXPECT_EQ(act(game::routine::part_action_start_facing), (std::vector<std::string>{"alloc", sound()}));
}

TEST_F(CoursePartActions, AThrownPartGetsItsVelocityAndTurnRatesUnlessACheatTakesOver) {
    // Two type ids matter here. The part's own id picks the lift in the loop, and the id in the
    // type row decides about the cheats, so 100 keeps the loop on the ordinary throw.
    write_u16(rdram(), game::course_part_type_row(kRow) + game::course_part_type::kTypeId, 100);
    struct Case {
        std::int16_t kind;
        float lift;
    };
    for (const Case& c : {Case{339, 1.0f}, Case{237, 1.0f}, Case{236, 2.0f}, Case{5, 2.0f}}) {
        arm();
        write_u16(rdram(), kPart + game::course_part::kTypeId, static_cast<std::uint16_t>(c.kind));
        EXPECT_EQ(
            act(game::routine::part_action_throw),
            (std::vector<std::string>{"alloc", "forward(1.000000,0.000000,2.000000->stack)", "copy(->part)", sound()}));
        EXPECT_EQ(mem_f32(rdram(), kObject + game::game_object::kTimer), 5.0f);
        // The data block holds the velocity from +0x0C: x is 8 / 8 = 1 and z is 16 / 8 = 2. The
        // vehicle has no vertical speed, so y shows the lift alone.
        EXPECT_EQ(mem_f32(rdram(), kData + 0x0C), 1.0f);
        EXPECT_EQ(mem_f32(rdram(), kData + 0x10), c.lift) << c.kind;
        EXPECT_EQ(mem_f32(rdram(), kData + 0x14), 2.0f);
        // The turn rates fill the first three floats of the same block, where the thrown object's
        // update reads them.
        EXPECT_EQ(mem_f32(rdram(), kData + 0x00), 0.0f);
        EXPECT_EQ(mem_f32(rdram(), kData + 0x04), 12.0f);
        EXPECT_EQ(mem_f32(rdram(), kData + 0x08), 15.0f);
        EXPECT_EQ(flags(), 0);
    }
    // Type 236 under the cheats: the second gives the vehicle its shape, the first takes it out.
    write_u16(rdram(), game::course_part_type_row(kRow) + game::course_part_type::kTypeId, 236);
    // With both switches on the second one wins: the part is hidden and the shape is set, with no
    // allocation, spawn or sound. The part's own id is still 5 from the loop, so it is the row's
    // 236 that counts.
    write_u8(rdram(), game::g_cheat_switch_1.address, 1);
    write_u8(rdram(), game::g_cheat_switch_2.address, 1);
    arm();
    EXPECT_EQ(act(game::routine::part_action_throw), (std::vector<std::string>{"hide(40,0,15)"}));
    EXPECT_EQ(mem_u8(rdram(), vehicle() + game::vehicle::kCheatShape), 1);
    EXPECT_EQ(flags(), 0);
    write_u8(rdram(), game::g_cheat_switch_2.address, 0);
    arm();
    EXPECT_EQ(act(game::routine::part_action_throw),
              (std::vector<std::string>{"hide(40,0,15)", "spawn(" + a(kPart + 0x44) + ",0,0.400000,1)"}));
    EXPECT_EQ(mem_u8(rdram(), race() + game::race::kOutOfPlay), 1);
    EXPECT_EQ(flags(), 0);
}

TEST_F(CoursePartActions, ACollectableCountsOncePerPlayerWithAView) {
    // The block starts with the collectable's second node; +0x48 is a mask with one bit per view
    // that still shows it, and +0x4A is the progress bit to test and set.
    write_u32(rdram(), kData + 0x00, 41);
    write_u16(rdram(), kData + 0x48, 0x6);  // views 1 and 2 still show it
    write_u16(rdram(), kData + 0x4A, 9);
    write_u8(rdram(), vehicle() + game::vehicle::kOwnView, 2);
    // View 2 has mask 1 << 2 = 4, so both nodes are hidden for that view only.
    EXPECT_EQ(act(game::routine::part_action_collect),
              (std::vector<std::string>{"test bit(2,9)", "set bit(2,9)", "hide(40,1,4)", "hide(41,1,4)", sound()}));
    // 0x6 without 0x4 leaves 0x2: view 1 can still collect it, which is why the part stays armed.
    EXPECT_EQ(runtime::mem_u16(rdram(), kData + 0x48), 0x2);
    EXPECT_EQ(flags(), game::course_part::kArmed);
    // The player already has it: nothing changes.
    calls_["test bit"].returns({1});
    arm();
    EXPECT_EQ(act(game::routine::part_action_collect), (std::vector<std::string>{"test bit(2,9)"}));
    EXPECT_EQ(runtime::mem_u16(rdram(), kData + 0x48), 0x2);
    // A vehicle without a view changes nothing but the triggered flag.
    write_u8(rdram(), vehicle() + game::vehicle::kOwnView, 0xFF);
    arm();
    EXPECT_TRUE(act(game::routine::part_action_collect).empty());
    EXPECT_EQ(flags(), game::course_part::kArmed);
    // The last view to take it finishes the collectable.
    calls_["test bit"].returns({0});
    write_u8(rdram(), vehicle() + game::vehicle::kOwnView, 1);
    arm();
    act(game::routine::part_action_collect);
    // View 1 clears the last bit, 0x2. An empty mask sets the finished flag, on which the
    // collectable's update routine removes the part.
    EXPECT_EQ(runtime::mem_u16(rdram(), kData + 0x48), 0);
    EXPECT_EQ(flags(), game::course_part::kArmed | game::course_part::kFinished);
}

}  // namespace
}  // namespace main_loop_test::course_part_action_cases
