// The object pool against a model (allocation order, the active list, counts and high mark
// over seeded sequences), and the model colour routine.
#include "game/core_services/game_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>

#include "game/core_services/scene_nodes.h"
#include "game/symbols/main_section_globals.h"
#include "tests/game/core_services/core_services_machine.h"

namespace core_services_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
namespace go = game::game_object;

// The base class's constructor runs first, so the routines are registered by the time the pool is
// set up here. The heap isn't initialised, as the pool lies at a fixed address.
class GameObjects : public CoreServicesTest {
protected:
    GameObjects() { call().call(game::game_object_pool_init); }
    std::uint32_t alloc() { return call().call(game::object_alloc); }
    // The flag asks the routine to take the object off the active list as well.
    void free(std::uint32_t object, bool unlink) { call().u32(object).u32(unlink ? 1 : 0).call(game::object_free); }
    void push(std::uint32_t object) { call().u32(object).call(game::object_list_push); }
    // Follows links from the word at `head`; an object's first word is its link, and 0 ends the
    // list. The limit of 200 is above the pool's size, so a list that loops fails the comparison
    // instead of hanging the test.
    std::vector<std::uint32_t> chain(std::uint32_t head) {
        std::vector<std::uint32_t> objects;
        for (std::uint32_t at = mem_u32(rdram(), head); at != 0 && objects.size() < 200; at = mem_u32(rdram(), at)) {
            objects.push_back(at);
        }
        return objects;
    }
};

TEST_F(GameObjects, SeededAllocationsFreesAndPushesMatchAModel) {
    // The model's free list starts in address order with 24 bytes per object, so the third one is
    // at base + 48.
    std::deque<std::uint32_t> free_list;
    for (std::uint32_t i = 0; i < game::kGameObjectCapacity; ++i)
        free_list.push_back(game::g_game_objects.address + 24 * i);
    std::vector<std::uint32_t> active;  // head first
    std::vector<std::uint32_t> taken;   // allocated, not on the active list
    std::int16_t count = 0, high = 0;
    // A fixed seed and plain remainders, instead of a library distribution, give the same sequence
    // on every platform.
    std::mt19937 random(4);
    for (int step = 0; step < 5000; ++step) {
        SCOPED_TRACE(step);
        const std::uint32_t roll = random() % 100;
        if (roll < 45) {
            const std::uint32_t object = alloc();
            ASSERT_EQ(object, free_list.empty() ? 0u : free_list.front());
            if (object != 0) {
                free_list.pop_front();
                // The high mark follows the count upwards and stays when objects are freed.
                high = std::max<std::int16_t>(high, ++count);
                ASSERT_EQ(mem_s16(rdram(), object + go::kNode), -1);
                ASSERT_EQ(mem_u32(rdram(), object + go::kRoutine), 0u);
                // Allocation alone doesn't link the object; the push puts it at the head of the
                // active list.
                push(object);
                active.insert(active.begin(), object);
            }
        } else if (!active.empty()) {
            // Picking at any position makes the routine unlink from the head, the middle and the
            // tail.
            const std::size_t pick = random() % active.size();
            const std::uint32_t object = active[pick];
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(pick));
            free(object, true);
            // A freed object goes to the front, so it is the next one handed out.
            free_list.push_front(object);
            --count;
        }
        ASSERT_EQ(chain(game::g_object_list.address), active);
        ASSERT_EQ(chain(game::g_object_free_list.address),
                  std::vector<std::uint32_t>(free_list.begin(), free_list.end()));
        ASSERT_EQ(mem_s16(rdram(), game::g_object_count.address), count);
        ASSERT_EQ(mem_s16(rdram(), game::g_object_high_mark.address), high);
    }
    (void)taken;
}

TEST_F(GameObjects, PoolOrderAndFreeingWithANode) {
    for (std::uint32_t i = 0; i < 100; ++i) ASSERT_EQ(alloc(), game::g_game_objects.address + 24 * i);
    EXPECT_EQ(alloc(), 0u) << "the 101st";
    // Setting the pool up again makes all objects available without freeing the hundred.
    call().call(game::game_object_pool_init);
    // An empty scene, with no nodes counted and a root of -1, is set up for the node created
    // below.
    runtime::write_u32(rdram(), game::g_scene_node_count.address, 0);
    runtime::write_u16(rdram(), game::g_scene_root.address, 0xFFFFu);
    const std::uint32_t object = alloc();
    const auto node =
        static_cast<std::int16_t>(call().u32(3).u32(kScratch).u32(0xFFFFFFFFu).u32(0).call(game::scene_node_create));
    runtime::write_u16(rdram(), object + go::kNode, static_cast<std::uint16_t>(node));
    free(object, true);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(node)) & 0xF00u, 0xF00u)
        << "the node stays, hidden in every view";
    // The 3 given at creation is still there, so the node was hidden but not cleared.
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(node) + 0x14), 3);
}

TEST_F(GameObjects, ModelColourReachesExactlyItsSixParts) {
    constexpr std::uint32_t kParts[] = {0x00, 0x10, 0x14, 0x18, 0x1C, 0x20, 0x24, 0x28, 0x2C};
    for (std::uint32_t i = 0; i < std::size(kParts); ++i) {
        // Each part gets its own node, 10 to 18, in the low half of its word, so a colour written
        // to the wrong part shows.
        runtime::write_u32(rdram(), game::model_record(2) + kParts[i], 0xFFFF0000u | (10 + i));
    }
    runtime::write_u32(rdram(), kScratch, 0x11223344u);
    call().u32(2).u32(kScratch).call(game::model_set_colour);
    for (std::uint32_t i = 0; i < std::size(kParts); ++i) {
        // Offsets 0x14, 0x18 and 0x2C belong to nodes 12, 13 and 18, which must still read 0; the
        // other six take the colour.
        const bool coloured = kParts[i] != 0x14 && kParts[i] != 0x18 && kParts[i] != 0x2C;
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(static_cast<std::int32_t>(10 + i)) + 0x3C),
                  coloured ? 0x11223344u : 0u)
            << std::hex << kParts[i];
    }
}

}  // namespace
}  // namespace core_services_test
