// The wheel marks on the real pool lists and vector routines, the element routines recorded:
// a mark begins as a zero-length quad 1.5 across its axle, follows its wheel, ends with its
// centre halfway; a full pool evicts the farthest node but never the oldest and a growing node's
// wheel forgets it; a full element table gives the node back; the reset empties everything.
#include "game/system_services/scene/wheel_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/object_list.h"
#include "tests/game/system_services/scene_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace system_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
namespace wm = game::wheel_mark;
namespace en = game::element_node;

// The colour bytes lie in the scene's test data, apart from the address 0x800 into it that the
// recorded create call hands out as the element.
constexpr std::uint32_t kColour = kSceneData + 0x100;
// An exact binary fraction, so adding it to a wheel's height brings in no rounding error of its
// own.
constexpr float kLift = 0.125f;

struct Vec {
    float x, y, z;
};

class WheelMarks : public ::testing::Test {
protected:
    WheelMarks() {
        // The numbers 4, 3 and 1 are how many arguments appear in the log text; later arguments
        // are still recorded and are read through args. Each created mark gets the same element
        // address.
        calls_.add("create", game::routine::ui_element_create, 4).returns({kSceneData + 0x800});
        calls_.add("setup", game::routine::func_8008C074, 3);
        calls_.add("release", game::routine::ui_element_release, 1);
        write_f32(rdram(), game::kMarkHeight, kLift);
        runtime::write_u16(rdram(), game::g_mark_element_handle.address, 0x0C05);
        for (std::uint32_t k = 0; k < 3; ++k)
            runtime::write_u8(rdram(), kColour + k, static_cast<std::uint8_t>(10 + k));
        write_f32(rdram(), game::g_frame_elapsed.address, 12.5f);
        // The reset builds the free list, so it has to run before the first begin. The log is
        // cleared afterwards so that each test sees only its own calls.
        machine_.call().call(game::routine::ui_element_list_reset);
        calls_.clear();
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Takes one point for each of the four wheels, so points must hold at least four entries;
    // positions are three floats, 12 bytes per wheel.
    void wheels(std::uint32_t vehicle, std::vector<Vec> points) {
        for (std::uint32_t w = 0; w < 4; ++w) {
            const std::uint32_t at = game::vehicle_record(vehicle) + game::vehicle::kWheelPositions + 12 * w;
            write_f32(rdram(), at, points[w].x);
            write_f32(rdram(), at + 4, points[w].y);
            write_f32(rdram(), at + 8, points[w].z);
        }
    }
    // This routine takes its inputs in saved registers instead of argument registers: vehicle,
    // wheel, colour address and mark state in s3 to s6. The node comes back in s7, with 0 when no
    // mark was laid. Addresses are sign-extended because the 64-bit registers hold 32-bit
    // addresses that way.
    std::uint32_t begin(std::uint32_t vehicle, std::uint32_t wheel) {
        auto& ctx = machine_.ctx();
        ctx.r[runtime::kS3] = vehicle;
        ctx.r[runtime::kS4] = wheel;
        ctx.r[runtime::kS5] = runtime::sign_extend(kColour);
        ctx.r[runtime::kS6] = runtime::sign_extend(game::wheel_mark_state(vehicle, wheel));
        machine_.call().call(game::routine::wheel_mark_begin);
        return runtime::guest_address(ctx.r[runtime::kS7]);
    }
    void end(std::uint32_t vehicle, std::uint32_t wheel) {
        machine_.call().u32(game::wheel_mark_state(vehicle, wheel)).call(game::routine::wheel_mark_end);
    }
    Vec corner(std::uint32_t state, std::uint32_t c) {
        const std::uint32_t at = state + wm::kCorners + 12 * c;
        return {mem_f32(rdram(), at), mem_f32(rdram(), at + 4), mem_f32(rdram(), at + 8)};
    }
    // Walks the free list through the link in each node's first word. The bound of 200 ends the
    // walk if the links form a loop, and being above the pool's 100 nodes it still lets a list
    // that is too long show up as a wrong count.
    std::uint32_t free_nodes() {
        std::uint32_t n = 0;
        for (std::uint32_t i = mem_u32(rdram(), game::g_ui_element_list.address + game::pool_list::kFirstFree);
             i != 0 && n < 200; i = mem_u32(rdram(), i))
            ++n;
        return n;
    }

    SceneServicesMachine machine_;
    test_support::RecordedCalls calls_;
};

void expect_vec(const Vec& got, const Vec& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6) << what;
}

TEST_F(WheelMarks, AMarkBeginsAsAZeroLengthQuadAcrossItsAxleAtTheWheel) {
    // Wheels 0 and 1 are 2 apart along x, so the quad reaches 0.75 to either side of wheel 0 in x
    // and is raised by the lift. Both ends coincide until the wheel moves.
    wheels(1, {{0, 0, 0}, {2, 0, 0}, {0, 0, -3}, {0, 0, -5}});
    const std::uint32_t node = begin(1, 0);
    ASSERT_NE(node, 0u);
    const std::uint32_t state = game::wheel_mark_state(1, 0);
    EXPECT_EQ(mem_u32(rdram(), state + wm::kNode), node);
    EXPECT_EQ(mem_f32(rdram(), state + wm::kFixedLength), 0.0f);
    expect_vec(corner(state, 0), {0.75f, kLift, 0}, "corner 0 = corner 3");
    expect_vec(corner(state, 1), {-0.75f, kLift, 0}, "corner 1 = corner 2");
    expect_vec(corner(state, 2), {-0.75f, kLift, 0}, "corner 2");
    expect_vec(corner(state, 3), {0.75f, kLift, 0}, "corner 3");
    EXPECT_EQ(mem_u32(rdram(), node + en::kElement), kSceneData + 0x800);
    EXPECT_EQ(mem_u32(rdram(), node + en::kFading), 0u);
    // The colour bytes 10, 11, 12 are followed by an alpha of 0xC0.
    EXPECT_EQ(mem_u32(rdram(), node + en::kColour), 0x0A0B0CC0u);
    EXPECT_EQ(mem_f32(rdram(), node + en::kLastUpdate), 12.5f);
    // Beginning a mark sets the element up twice with the same corners: first through the
    // extension, then by the begin itself. The fifth argument tells them apart, as the checks
    // below show. The 3077 is the handle 0x0C05 from the constructor.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{
                                "create(4," + std::to_string(static_cast<std::int32_t>(game::kMarkElementTemplate)) +
                                    ",3077," + std::to_string(static_cast<std::int32_t>(kColour)) + ")",
                                "setup(" + std::to_string(static_cast<std::int32_t>(kSceneData + 0x800)) + ",4," +
                                    std::to_string(static_cast<std::int32_t>(state + wm::kCorners)) + ")",
                                "setup(" + std::to_string(static_cast<std::int32_t>(kSceneData + 0x800)) + ",4," +
                                    std::to_string(static_cast<std::int32_t>(state + wm::kCorners)) + ")"}));
    EXPECT_EQ(calls_["create"].calls()[0].args[4], 0x120Fu);
    EXPECT_EQ(calls_["setup"].calls()[0].args[4], node + en::kColour) << "the extension hands the colour";
    EXPECT_EQ(calls_["setup"].calls()[1].args[4], 0u) << "the begin keeps it";
}

// Wheels 0 and 1 share an axle running from 0 to 1, wheels 2 and 3 one from 2 to 3; the height
// offsets tilt it.
TEST_F(WheelMarks, EachWheelExtendsAcrossItsOwnAxle) {
    wheels(0, {{0, 0, 0}, {2, 0, 0}, {0, 0, -3}, {0, 0, -5}});
    // Raises wheel 1's height offset by 2, so the front axle runs from (0, 0, 0) to (2, 2, 0), a
    // slope of 45 degrees.
    write_f32(rdram(), game::vehicle_race_record(0) + 0x75C + 4, 2.0f);
    struct Case {
        std::uint32_t wheel;
        Vec growing_plus;
    };
    // The half width of 0.75 along that slope gives about 0.53 in both x and y. For wheel 1 the
    // expected height is still s plus the lift, so the offset turns the quad but does not raise
    // its centre. Wheels 2 and 3 lie along -z, giving -3 - 0.75 and -5 - 0.75.
    const float s = 0.75f / std::sqrt(2.0f);
    for (const Case c : {Case{0, {s, s + kLift, 0}}, Case{1, {2 + s, s + kLift, 0}}, Case{2, {0, kLift, -3.75f}},
                         Case{3, {0, kLift, -5.75f}}}) {
        ASSERT_NE(begin(0, c.wheel), 0u);
        expect_vec(corner(game::wheel_mark_state(0, c.wheel), 3), c.growing_plus, "corner 3");
    }
}

TEST_F(WheelMarks, EndingKeepsTheCentreHalfwayAndHandsTheNodeToTheFade) {
    wheels(2, {{0, 0, 0}, {2, 0, 0}, {0, 0, -3}, {0, 0, -5}});
    const std::uint32_t node = begin(2, 0);
    wheels(2, {{4, 1, 10}, {6, 1, 10}, {0, 0, -3}, {0, 0, -5}});
    auto& ctx = machine_.ctx();
    // The extension reads other registers than the begin: vehicle in t1, wheel in s4, colour in s5
    // and mark state in s0.
    ctx.r[runtime::kT1] = 2;
    ctx.r[runtime::kS4] = 0;
    ctx.r[runtime::kS5] = runtime::sign_extend(kColour);
    ctx.r[runtime::kS0] = runtime::sign_extend(game::wheel_mark_state(2, 0));
    machine_.call().call(game::routine::wheel_mark_extend);
    expect_vec(corner(game::wheel_mark_state(2, 0), 0), {0.75f, kLift, 0}, "the start stays");
    expect_vec(corner(game::wheel_mark_state(2, 0), 3), {4.75f, 1 + kLift, 10}, "the far end follows");
    end(2, 0);
    EXPECT_EQ(mem_u32(rdram(), game::wheel_mark_state(2, 0) + wm::kNode), 0u);
    EXPECT_EQ(mem_u32(rdram(), node + en::kFading), 1u);
    // Halfway from (0, 0, 0) to (4, 1, 10). The height is 0.5 and not 0.625, so the centre is
    // taken without the lift that the corners carry.
    EXPECT_EQ(mem_f32(rdram(), node + en::kCentre), 2.0f);
    EXPECT_EQ(mem_f32(rdram(), node + en::kCentre + 4), 0.5f);
    EXPECT_EQ(mem_f32(rdram(), node + en::kCentre + 8), 5.0f);
}

// With all 100 nodes in use the farthest from view 0 goes, but never the oldest node; a node that
// was still growing is forgotten by its wheel.
TEST_F(WheelMarks, AFullPoolEvictsTheFarthestButNeverTheOldestAndItsWheelForgetsIt) {
    wheels(0, {{0, 0, 0}, {2, 0, 0}, {0, 0, -3}, {0, 0, -5}});
    std::vector<std::uint32_t> nodes;
    // Ending each mark detaches its node from the wheel, so one wheel can fill the whole pool; the
    // nodes are collected from oldest to newest.
    for (std::uint32_t i = 0; i < game::kWheelMarkNodes; ++i) {
        nodes.push_back(begin(0, 1));
        end(0, 1);
    }
    ASSERT_EQ(free_nodes(), 0u);
    write_f32(rdram(), game::g_view_records.address + 0x24, 100.0f);
    const std::uint32_t oldest = nodes[0];
    const std::uint32_t farthest = nodes[40];
    const std::uint32_t growing = nodes[99];
    // Node 0 is put farther out than node 40, while the other marks were laid at wheel 1, where x
    // is 2. Node 40 must still be the one to go, because the oldest is passed over.
    write_f32(rdram(), oldest + en::kCentre, -1000.0f);
    write_f32(rdram(), farthest + en::kCentre, -500.0f);
    // Makes the newest node look as if wheel 2 of vehicle 3 were still drawing it: the wheel
    // points to it and its fading flag is cleared again.
    write_u32(rdram(), game::wheel_mark_state(3, 2) + wm::kNode, growing);
    write_u32(rdram(), growing + en::kFading, 0);
    calls_.clear();
    const std::uint32_t fresh = begin(0, 0);
    EXPECT_EQ(fresh, farthest) << "the freed node is taken again";
    // The evicted mark's element is released before a new one is created.
    EXPECT_EQ(calls_.log()[0], "release(" + std::to_string(static_cast<std::int32_t>(kSceneData + 0x800)) + ")");
    EXPECT_EQ(mem_u32(rdram(), game::wheel_mark_state(3, 2) + wm::kNode), growing) << "not the evicted one";
    // The pool is full again, since the new mark took the freed node. Moving the growing node out
    // to -2000 makes it the next to go, and now the wheel's pointer must be cleared, or it would
    // keep extending a node that belongs to another mark.
    write_f32(rdram(), growing + en::kCentre, -2000.0f);
    EXPECT_EQ(begin(0, 1), growing);
    EXPECT_EQ(mem_u32(rdram(), game::wheel_mark_state(3, 2) + wm::kNode), 0u) << "its wheel forgot it";
}

TEST_F(WheelMarks, AFullElementTableGivesTheNodeBackAndLaysNoMark) {
    wheels(0, {{0, 0, 0}, {2, 0, 0}, {0, 0, -3}, {0, 0, -5}});
    // A result of 0 stands for a full element table. By then a node has been taken from the pool,
    // so the free count is compared before and after.
    calls_["create"].returns({0});
    const std::uint32_t before = free_nodes();
    EXPECT_EQ(begin(0, 0), 0u);
    EXPECT_EQ(free_nodes(), before);
    EXPECT_EQ(mem_u32(rdram(), game::wheel_mark_state(0, 0) + wm::kNode), 0u);
    EXPECT_EQ(calls_["setup"].calls().size(), 0u);
}

TEST_F(WheelMarks, TheResetReleasesEveryMarkRebuildsThePoolAndClearsEveryWheel) {
    wheels(0, {{0, 0, 0}, {2, 0, 0}, {0, 0, -3}, {0, 0, -5}});
    // One mark is left growing and one is already fading, so the two releases expected below cover
    // both states.
    begin(0, 0);
    begin(0, 3);
    end(0, 3);
    // Stray data in the state of a wheel that has no mark, to show that the reset clears the
    // states themselves and not just those with a node.
    write_u32(rdram(), game::wheel_mark_state(5, 3) + wm::kCorners, 0x12345678u);
    calls_.clear();
    machine_.call().call(game::routine::ui_element_list_reset);
    EXPECT_EQ(calls_["release"].calls().size(), 2u);
    EXPECT_EQ(free_nodes(), game::kWheelMarkNodes);
    EXPECT_EQ(mem_u8(rdram(), game::g_ui_element_list.address), 1u) << "doubly linked";
    for (std::uint32_t k = 0; k < game::g_wheel_mark_states.width; k += 4)
        ASSERT_EQ(mem_u32(rdram(), game::g_wheel_mark_states.address + k), 0u) << k;
    machine_.call().call(game::routine::ui_element_list_reset);
    EXPECT_EQ(free_nodes(), game::kWheelMarkNodes) << "an empty list is rebuilt too";
}

TEST_F(WheelMarks, ClearingFreesEveryActiveObjectAndThenEmptiesTheMarks) {
    wheels(0, {{0, 0, 0}, {2, 0, 0}, {0, 0, -3}, {0, 0, -5}});
    begin(0, 0);
    // Takes objects until none are left and puts each on the active list, so the clearing has to
    // return every one of them for the allocations at the end to succeed.
    for (std::uint32_t i = 0; i < game::kGameObjectCapacity; ++i)
        game::guest_object_list_push(rdram(), game::guest_object_alloc(rdram()));
    ASSERT_EQ(game::guest_object_alloc(rdram()), 0u) << "every object active";
    machine_.call().call(game::routine::objects_and_marks_clear);
    EXPECT_EQ(mem_u32(rdram(), game::g_object_list.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::wheel_mark_state(0, 0) + wm::kNode), 0u);
    EXPECT_EQ(free_nodes(), game::kWheelMarkNodes);
    for (std::uint32_t i = 0; i < game::kGameObjectCapacity; ++i)
        ASSERT_NE(game::guest_object_alloc(rdram()), 0u) << "every object free again";
}

}  // namespace
}  // namespace system_services_test
