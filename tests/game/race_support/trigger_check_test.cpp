// The trigger check over a hand-built course tree with recording fakes for the kinds' test
// routines and callbacks: which objects are tested where, the two argument forms, what a firing
// marks, game type 6's pending list, the demo without expanded memory, and damaged trees.
#include <gtest/gtest.h>

#include <string>

#include "game/race_support/trigger_check.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_support_test {
namespace trigger_check {

constexpr std::uint32_t kTree = 0x80200000u;
constexpr std::uint32_t kKeys = 0x80201000u;
constexpr std::uint32_t kObjects = 0x80202000u;  // 0x100 apart
constexpr std::uint32_t kPendingItems = 0x80203000u;
constexpr std::uint32_t kTestRoutines = 0x80400000u;  // test i at + 0x10 i
constexpr std::uint32_t kCallback = 0x80400100u;

std::uint32_t object(std::uint32_t i) { return kObjects + 0x100 * i; }

// Sets up a course tree with one split, six objects and a recorder in place of each test routine.
// The order in the log is the order in which the check made its calls, and the tests compare it
// whole.
class TriggerCheck : public testing::Test {
protected:
    TriggerCheck() {
        test_support::GuestMachine::register_rows(game::trigger_check_rows());
        for (std::uint32_t t = 0; t < 6; ++t) {
            // The game finds its test routines through this table of addresses, so filling it with
            // the fakes' addresses is enough to intercept them.
            runtime::write_u32(rdram(), game::kTriggerTests + 4 * t, kTestRoutines + 0x10 * t);
            calls.add("test" + std::to_string(t), kTestRoutines + 0x10 * t,
                      [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                          // Name the object either way: the first form hands the cell and object + 0x44,
                          // the second the object and the cell.
                          const auto a0 = static_cast<std::uint32_t>(ctx->r[runtime::kA0]);
                          const auto a1 = static_cast<std::uint32_t>(ctx->r[runtime::kA1]);
                          // Objects lie 0x100 apart, so a remainder of 0x44 in the second argument
                          // can only be the inner address the first form passes. In the second
                          // form that argument is the cell.
                          const bool first = a1 >= kObjects && (a1 - kObjects) % 0x100 == 0x44;
                          const std::uint32_t cell = first ? a0 : a1;
                          const std::uint32_t o = first ? a1 - 0x44 : a0;
                          // The cell holds the vehicle number as 16 bits. An entry such as
                          // "first(0,v2,+54)" thus means object 0 tested for vehicle 2, with the
                          // third argument at object + 0x54.
                          std::string text = (first ? "first(" : "second(") + std::to_string((o - kObjects) / 0x100) +
                                             ",v" + std::to_string(runtime::mem_s16(rdram, cell));
                          if (first)
                              text += static_cast<std::uint32_t>(ctx->r[runtime::kA2]) == o + 0x54 ? ",+54" : ",?";
                          return text + ")";
                      });
        }
        calls.add("callback", kCallback, 1);
        calls.add("remove", game::routine::pool_list_remove, 2);
        runtime::write_u32(rdram(), game::g_course_tree.address, kTree);
        runtime::write_u32(rdram(), game::g_course_object_keys.address, kKeys);
        // Root: x and z 0 .. 1000, split at 500. Node 1 lower both, 2 upper z lower x, 3 upper
        // both, 4 upper x lower z.
        node(0, 1, 0, 1000, 0, 1000, 2, 3, 1, 4);
        // In a leaf the first two numbers are the count of keys and the index of the first one.
        // Node 4 has 3 keys from index 4: object 4, the empty key and object 5.
        node(1, 0, 0, 500, 0, 500, 2, 0, 0, 0);        // objects 0, 1
        node(2, 0, 0, 500, 500, 1000, 1, 2, 0, 0);     // object 2
        node(3, 0, 500, 1000, 500, 1000, 1, 3, 0, 0);  // object 3
        node(4, 0, 500, 1000, 0, 500, 3, 4, 0, 0);     // object 4 (not testable), an empty key, object 5
        const std::uint32_t keys[] = {object(0), object(1), object(2), object(3), object(4), 0, object(5)};
        for (std::uint32_t k = 0; k < 7; ++k) runtime::write_u32(rdram(), kKeys + 4 * k, keys[k]);
        // Kinds 40.. of the game data: test index 0, 4, 7 (none), 1, 2, 3.
        const std::int16_t tests[] = {0, 4, 7, 1, 2, 3};
        for (std::uint32_t i = 0; i < 6; ++i) {
            // Object 4 alone lacks bit 0x8, without which it is not tested. The others start as
            // 0xA.
            put_object(i, static_cast<std::int16_t>(40 + i), i == 4 ? 0x2 : 0xA);
            runtime::write_u16(rdram(), kind(40 + i) + 0x10, static_cast<std::uint16_t>(tests[i]));
        }
        // Only the kind of object 0 is given a callback, so a firing of another object logs none.
        runtime::write_u32(rdram(), kind(40) + 0x08, kCallback);
    }
    std::uint8_t* rdram() { return machine.rdram(); }
    static std::uint32_t kind(std::uint32_t k) { return game::kCoursePartTypes + 48 * k; }
    // Writes a 28-byte node: the mark of an inner node, the bounds as four floats, then four
    // 16-bit numbers. These are the children in an inner node, while a leaf uses the first two for
    // its keys.
    void node(std::uint32_t n, std::uint8_t internal, float x0, float x1, float z0, float z1, std::uint16_t a,
              std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        const std::uint32_t at = kTree + 28 * n;
        runtime::write_u8(rdram(), at + 3, internal);
        runtime::write_f32(rdram(), at + 4, x0);
        runtime::write_f32(rdram(), at + 8, x1);
        runtime::write_f32(rdram(), at + 12, z0);
        runtime::write_f32(rdram(), at + 16, z1);
        runtime::write_u16(rdram(), at + 0x14, a);
        runtime::write_u16(rdram(), at + 0x16, b);
        runtime::write_u16(rdram(), at + 0x18, c);
        runtime::write_u16(rdram(), at + 0x1A, d);
    }
    void put_object(std::uint32_t i, std::int16_t kind_index, std::uint8_t flags) {
        runtime::write_u8(rdram(), object(i) + 4, flags);
        runtime::write_u16(rdram(), object(i) + 0x10, static_cast<std::uint16_t>(kind_index));
    }
    std::vector<std::string> check(std::int32_t vehicle, float x, float z) {
        // Vehicle records are 952 bytes apart. Only x and z are set, as the tree divides the
        // course in those two directions.
        const std::uint32_t record = game::g_vehicle_records.address + 952 * static_cast<std::uint32_t>(vehicle);
        runtime::write_f32(rdram(), record + 0x08, x);
        runtime::write_f32(rdram(), record + 0x10, z);
        // Empties the log so that it holds this check alone. The answers given to the fakes
        // beforehand stay in force, which the firing tests rely on.
        calls.clear();
        machine.call().s32(vehicle).call(game::routine::race_setup_2);
        return calls.log();
    }
    test_support::GuestMachine machine;
    test_support::RecordedCalls calls;
};

using Log = std::vector<std::string>;

TEST_F(TriggerCheck, TheLeafUnderTheVehicleIsTestedInTheFormOfEachKind) {
    struct Case {
        float x, z;
        Log log;
    };
    // Bounds include their lower end and exclude the upper one: 500 goes to the upper child, 499.9
    // to the lower, and 1000 is outside the root, where nothing is tested.
    const Case cases[] = {
        {100, 100, {"first(0,v2,+54)", "second(1,v2)"}},
        {499.9f, 499.9f, {"first(0,v2,+54)", "second(1,v2)"}},
        {100, 600, {}},                   // object 2's kind has test index 7: nothing is called
        {500, 500, {"first(3,v2,+54)"}},  // on the split: the upper child
        {600, 100, {"second(5,v2)"}},     // object 4 lacks flag 0x8, key 5 is empty
        {1000, 100, {}},                  // x max is outside the root
        {-0.5f, 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(check(2, c.x, c.z), c.log) << c.x << ", " << c.z;
}

TEST_F(TriggerCheck, AFiringMarksTheObjectRunsTheKindsCallbackAndIsTestedAgainLater) {
    // A result of 1 from a test routine means that the object fired.
    calls["test0"].returns({1});
    // The callback comes straight after the firing, before the next object of the leaf is tested,
    // and receives the object's address.
    EXPECT_EQ(check(3, 100, 100),
              (Log{"first(0,v3,+54)", "callback(" + std::to_string(static_cast<std::int32_t>(object(0))) + ")",
                   "second(1,v3)"}));
    EXPECT_EQ(runtime::mem_u8(rdram(), object(0) + 4), 0xA | 0x4);
    // The object keeps the number of the vehicle that fired it.
    EXPECT_EQ(runtime::mem_u8(rdram(), object(0) + 0x5C), 3);
    EXPECT_EQ(runtime::mem_u8(rdram(), object(1) + 4), 0xA);
    // Again three calls: the mark 0x4 does not keep an object from being tested and fired once
    // more, and the new vehicle's number replaces the old.
    EXPECT_EQ(check(1, 100, 100).size(), 3u);
    EXPECT_EQ(runtime::mem_u8(rdram(), object(0) + 0x5C), 1);
}

TEST_F(TriggerCheck, GameTypeSixTestsThePendingListFirstAndRemovesFiredItems) {
    runtime::write_u32(rdram(), game::g_game_type.address, 6);
    // Items: object 1 (index 4, yet the first form), object 2 (index 7: nothing), object 0.
    const std::uint32_t objects[] = {object(1), object(2), object(0)};
    for (std::uint32_t i = 0; i < 3; ++i) {
        // An item is 8 bytes, the address of the next item and then that of its object. A zero
        // link ends the list.
        runtime::write_u32(rdram(), kPendingItems + 8 * i, i < 2 ? kPendingItems + 8 * (i + 1) : 0);
        runtime::write_u32(rdram(), kPendingItems + 8 * i + 4, objects[i]);
    }
    // The list's head holds the number of items at + 4 and the address of the first at + 0x10.
    runtime::write_u32(rdram(), game::g_pending_triggers.address + 4, 3);
    runtime::write_u32(rdram(), game::g_pending_triggers.address + 0x10, kPendingItems);
    calls["test4"].returns({1, 0});
    // The vehicle stands in the leaf of object 3, far from the listed objects. They are tested all
    // the same, so the pending list does not depend on position.
    const Log log = check(0, 900, 900);
    const std::string pool = std::to_string(static_cast<std::int32_t>(game::g_pending_triggers.address));
    // The fired item is removed before the next is tested, and the walk still reaches the items
    // after it. Object 0 does not fire and so is not removed.
    EXPECT_EQ(log, (Log{"first(1,v0,+54)",
                        "remove(" + pool + "," + std::to_string(static_cast<std::int32_t>(kPendingItems)) + ")",
                        "first(0,v0,+54)", "first(3,v0,+54)"}));
    EXPECT_EQ(runtime::mem_u8(rdram(), object(1) + 4), 0xA | 0x4);
}

TEST_F(TriggerCheck, TheDemoWithoutExpandedMemoryTestsNothing) {
    runtime::write_u32(rdram(), game::g_game_type.address, 6);
    runtime::write_u32(rdram(), game::g_pending_triggers.address + 4, 1);
    runtime::write_u32(rdram(), game::g_pending_triggers.address + 0x10, kPendingItems);
    runtime::write_u32(rdram(), kPendingItems + 4, object(0));
    runtime::write_u32(rdram(), game::g_game_mode.address, 0x8);
    // Neither the pending item nor the leaf under the vehicle is tested, although both hold
    // objects.
    EXPECT_EQ(check(0, 100, 100), Log{});
    runtime::write_u8(rdram(), game::g_ram_expanded.address, 1);
    // With expanded memory the same setup gives three tests: object 0 from the pending list, then
    // objects 0 and 1 from the leaf.
    EXPECT_EQ(check(0, 100, 100).size(), 3u);
}

TEST_F(TriggerCheck, ATreeThatLeadsBackToItselfStopsWithOneRecord) {
    // The point (100, 100) leads to the lower child, so an unbounded descent would go round for
    // ever.
    node(0, 1, 0, 1000, 0, 1000, 2, 3, 0, 4);  // the lower child of the root is the root
    testing::internal::CaptureStdout();
    EXPECT_EQ(check(0, 100, 100), Log{});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("COURSE_DATA_BOUNDED"), std::string::npos) << out;
    // Searches on from just past the first record, so a second one anywhere in the output fails
    // the test.
    EXPECT_EQ(out.find("COURSE_DATA_BOUNDED", out.find("COURSE_DATA_BOUNDED") + 1), std::string::npos) << out;
}

}  // namespace trigger_check
}  // namespace race_support_test
