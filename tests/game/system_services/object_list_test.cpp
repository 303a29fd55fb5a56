// The per-frame object pass on the real object pool and element pool: which update routines
// run, with what, when a routine frees its own object or links a new one; and the fade worked
// by hand over a table of free-node counts and ages.
#include "game/system_services/scene/object_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system_services/memory/pool_lists.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace object_list_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using test_support::FakeGuestFunction;

constexpr std::uint32_t kGameObjectPoolInit = game::routine::game_object_pool_init;
constexpr std::uint32_t kPoolListInit = game::routine::pool_list_init;
constexpr std::uint32_t kNodeStorage = 0x80500000u;
constexpr std::uint32_t kNodeSize = 36;
constexpr std::uint32_t kFirstElement = 0x80600000u;
// Update routines of the test's objects (any address the function table can hold).
constexpr std::uint32_t kRoutineA = 0x800C0000u;
constexpr std::uint32_t kRoutineB = 0x800C0100u;
constexpr std::uint32_t kRoutineNew = 0x800C0200u;

class ObjectListRun : public ::testing::Test {
protected:
    ObjectListRun() {
        test_support::GuestMachine::register_rows(game::object_list_rows());
        test_support::GuestMachine::register_rows(game::game_object_rows());
        test_support::GuestMachine::register_rows(game::pool_list_rows());
        machine_.call().call(kGameObjectPoolInit);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    // A new object at the head of the active list, running `routine`.
    std::uint32_t link_object(std::uint32_t routine) {
        const std::uint32_t object = game::guest_object_alloc(rdram());
        write_u32(rdram(), object + game::game_object::kRoutine, routine);
        game::guest_object_list_push(rdram(), object);
        return object;
    }

    // The element pool with `nodes` nodes, `used` of them taken.
    std::vector<std::uint32_t> make_element_pool(std::uint32_t nodes, std::uint32_t used) {
        machine_.call()
            .u32(game::g_ui_element_list.address)
            .u32(kNodeStorage)
            .u32(kNodeSize)
            .u32(nodes)
            .u32(0)
            .call(kPoolListInit);
        std::vector<std::uint32_t> taken;
        for (std::uint32_t i = 0; i < used; ++i) {
            const std::uint32_t node = game::guest_pool_take(rdram(), game::g_ui_element_list.address);
            write_u32(rdram(), node + game::element_node::kElement, kFirstElement + 0x100 * i);
            write_u32(rdram(), node + game::element_node::kColour, 0x10203040u);
            taken.push_back(node);
        }
        return taken;
    }

    std::uint32_t free_count() {
        std::uint32_t count = 0;
        for (std::uint32_t n = mem_u32(rdram(), game::g_ui_element_list.address + game::pool_list::kFirstFree);
             n != 0 && count < 1000; n = mem_u32(rdram(), n)) {
            ++count;
        }
        return count;
    }

    test_support::GuestMachine machine_;
    int creator_runs_ = 0;
    FakeGuestFunction setup_{game::routine::func_8008C074};
    FakeGuestFunction release_{game::routine::ui_element_release};
};

TEST_F(ObjectListRun, EachObjectWithARoutineRunsOnceWithItselfAndOne) {
    FakeGuestFunction a(kRoutineA);
    FakeGuestFunction b(kRoutineB);
    const std::uint32_t last = link_object(kRoutineA);
    link_object(0);
    const std::uint32_t first = link_object(kRoutineB);
    machine_.call().call(game::routine::object_list_run);
    ASSERT_EQ(b.calls().size(), 1u);
    ASSERT_EQ(a.calls().size(), 1u);
    EXPECT_EQ(b.calls()[0].args[0], first);
    EXPECT_EQ(b.calls()[0].args[1], 1u);
    EXPECT_EQ(a.calls()[0].args[0], last);
    EXPECT_EQ(a.calls()[0].args[1], 1u);
}

TEST_F(ObjectListRun, AnEmptyListRunsNothingAndAnEmptyElementListFadesNothing) {
    machine_.call().call(game::routine::object_list_run);
    EXPECT_TRUE(setup_.calls().empty());
    EXPECT_TRUE(release_.calls().empty());
}

// The routine frees its own object (unlinking it, which points its link into the free list):
// the pass goes on with the object that followed it, and runs nothing twice.
TEST_F(ObjectListRun, ARoutineThatFreesItsOwnObjectDoesNotDisturbTheWalk) {
    FakeGuestFunction survivor(kRoutineB);
    FakeGuestFunction self_freeing(kRoutineA);
    self_freeing.on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        game::guest_object_free(rdram, runtime::arg_u32(rdram, ctx, 0), true);
    });
    const std::uint32_t after = link_object(kRoutineB);
    link_object(kRoutineA);
    machine_.call().call(game::routine::object_list_run);
    EXPECT_EQ(self_freeing.calls().size(), 1u);
    ASSERT_EQ(survivor.calls().size(), 1u);
    EXPECT_EQ(survivor.calls()[0].args[0], after);
    machine_.call().call(game::routine::object_list_run);
    EXPECT_EQ(self_freeing.calls().size(), 1u);
    EXPECT_EQ(survivor.calls().size(), 2u);
}

TEST_F(ObjectListRun, AnObjectLinkedDuringThePassFirstRunsInTheNextFrame) {
    FakeGuestFunction created(kRoutineNew);
    FakeGuestFunction creator(kRoutineA);
    creator.on_call([this](std::uint8_t*, runtime::GuestCpuContext*) {
        if (creator_runs_++ == 0) link_object(kRoutineNew);
    });
    link_object(kRoutineA);
    machine_.call().call(game::routine::object_list_run);
    EXPECT_TRUE(created.calls().empty());
    machine_.call().call(game::routine::object_list_run);
    EXPECT_EQ(created.calls().size(), 1u);
    EXPECT_EQ(creator.calls().size(), 2u);
}

// A chain that comes back on itself ends after as many steps as the pool has objects.
TEST_F(ObjectListRun, AChainThatLoopsEndsAfterThePoolsObjectCount) {
    FakeGuestFunction routine(kRoutineA);
    const std::uint32_t second = link_object(kRoutineA);
    const std::uint32_t first = link_object(kRoutineA);
    write_u32(rdram(), second + game::game_object::kNext, first);
    machine_.call().call(game::routine::object_list_run);
    EXPECT_EQ(routine.calls().size(), game::kGameObjectCapacity);
}

struct FadeCase {
    const char* name;
    std::uint32_t pool_nodes;  // one node used, the rest free
    float age;                 // frame clock minus the node's last update
    int alpha;                 // -1: the node is finished
};

// d = 2 + 2n/100 seconds for n free nodes; level = trunc(63 + 255 t/d); alpha = 255 - level,
// at most 192.
const FadeCase kFadeCases[] = {
    {"a fresh fade starts at alpha 192", 1, 0.0f, 192},
    {"half way with no free node", 1, 1.0f, 65},              // level 190.5
    {"just short of the end with no free node", 1, 1.5f, 1},  // level 254.25
    {"finished at 1.5059 s with no free node", 1, 1.5059f, -1},
    {"a hundred free nodes double the fade", 101, 2.0f, 65},      // d = 4: level 190.5
    {"a start slightly ahead keeps alpha 192", 1, -0.005f, 192},  // level 62: alpha 193, lowered
    {"a start far ahead finishes at once", 1, -1.0f, -1},         // level negative
};

TEST_F(ObjectListRun, FadingNodesLoseAlphaOrFinishByAgeAndFreeNodes) {
    for (const FadeCase& fade : kFadeCases) {
        SCOPED_TRACE(fade.name);
        FakeGuestFunction setup(game::routine::func_8008C074);
        FakeGuestFunction release(game::routine::ui_element_release);
        const std::uint32_t node = make_element_pool(fade.pool_nodes, 1)[0];
        write_f32(rdram(), game::g_frame_elapsed.address, 10.0f);
        write_f32(rdram(), node + game::element_node::kLastUpdate, 10.0f - fade.age);
        write_u32(rdram(), node + game::element_node::kFading, 1);
        machine_.call().call(game::routine::object_list_run);
        if (fade.alpha < 0) {
            ASSERT_EQ(release.calls().size(), 1u);
            EXPECT_EQ(release.calls()[0].args[0], kFirstElement);
            EXPECT_TRUE(setup.calls().empty());
            EXPECT_EQ(mem_u32(rdram(), game::g_ui_element_list.address + game::pool_list::kFirstUsed), 0u);
            EXPECT_EQ(free_count(), fade.pool_nodes);
        } else {
            EXPECT_TRUE(release.calls().empty());
            EXPECT_EQ(mem_u8(rdram(), node + game::element_node::kAlpha), fade.alpha);
            ASSERT_EQ(setup.calls().size(), 1u);
            const std::uint32_t expected[7] = {kFirstElement, 4, 0, 0, node + game::element_node::kColour, 0, 0};
            for (int i = 0; i < 7; ++i) EXPECT_EQ(setup.calls()[0].args[i], expected[i]) << "argument " << i;
        }
    }
}

TEST_F(ObjectListRun, OnlyFadingNodesAreTouchedAndTheWalkGoesPastAFinishedOne) {
    const std::vector<std::uint32_t> nodes = make_element_pool(4, 3);  // used chain: newest first
    write_f32(rdram(), game::g_frame_elapsed.address, 100.0f);
    for (std::uint32_t node : nodes) write_f32(rdram(), node + game::element_node::kLastUpdate, 100.0f);
    write_u32(rdram(), nodes[2] + game::element_node::kFading, 1);
    write_f32(rdram(), nodes[2] + game::element_node::kLastUpdate, 50.0f);  // long finished
    write_u32(rdram(), nodes[0] + game::element_node::kFading, 1);
    machine_.call().call(game::routine::object_list_run);
    ASSERT_EQ(release_.calls().size(), 1u);
    EXPECT_EQ(release_.calls()[0].args[0], kFirstElement + 0x200);
    ASSERT_EQ(setup_.calls().size(), 1u);
    EXPECT_EQ(setup_.calls()[0].args[0], kFirstElement);
    EXPECT_EQ(mem_u8(rdram(), nodes[1] + game::element_node::kAlpha), 0x40u);  // its colour's own alpha
    EXPECT_EQ(free_count(), 2u);
}

}  // namespace
}  // namespace object_list_test
