// The position of a course object on the vertex mover list by its definition's id, over
// objects, placements, definitions and node records laid out by hand.
#include <gtest/gtest.h>

#include "game/race_support/mover_object_positions.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace race_support_test {
namespace mover_object_positions {

constexpr std::uint32_t kArea = 0x80200000u;
constexpr std::uint32_t kOut = 0x80280000u;

class MoverObjectPositions : public testing::Test {
protected:
    MoverObjectPositions() { test_support::GuestMachine::register_rows(game::mover_object_position_rows()); }
    std::uint8_t* rdram() { return machine.rdram(); }

    // Object i at kArea + 0x400 i: its placement at +0x100, definition at +0x200, node records at
    // +0x300 (node `node` holds the position).
    void object(std::uint32_t i, std::int16_t id, std::int16_t node, float scale, bool mirrored, float x, float y,
                float z) {
        const std::uint32_t o = kArea + 0x400 * i;
        const std::uint32_t p = o + 0x100, d = o + 0x200, n = o + 0x300;
        runtime::write_u32(rdram(), game::g_vertex_mover_list.address + 4 * i, o);
        runtime::write_u32(rdram(), o + 0x6C, p);
        runtime::write_u32(rdram(), p, d);
        runtime::write_u16(rdram(), p + 12, static_cast<std::uint16_t>(node));
        runtime::write_u16(rdram(), p + 14, mirrored ? 0x8 : 0x1);
        runtime::write_f32(rdram(), p + 16, scale);
        runtime::write_u16(rdram(), d + 22, static_cast<std::uint16_t>(id));
        runtime::write_u32(rdram(), d + 0x1C, n);
        const std::uint32_t record = n + 68 * static_cast<std::uint32_t>(node);
        runtime::write_f32(rdram(), record + 12, x);
        runtime::write_f32(rdram(), record + 16, y);
        runtime::write_f32(rdram(), record + 20, z);
    }
    std::array<float, 3> position(std::int16_t id) {
        for (std::uint32_t a = 0; a < 3; ++a) runtime::write_f32(rdram(), kOut + 4 * a, 99.0f);
        machine.call().s32(id).u32(kOut).call(game::routine::object_position_by_id);
        return {runtime::mem_f32(rdram(), kOut), runtime::mem_f32(rdram(), kOut + 4),
                runtime::mem_f32(rdram(), kOut + 8)};
    }
    test_support::GuestMachine machine;
};

TEST_F(MoverObjectPositions, TheFirstObjectWithTheIdGivesItsScaledNodePosition) {
    object(0, 4, 0, 2.0f, false, 1, 2, 3);
    object(1, -3, 2, 0.5f, true, 10, -20, 30);
    object(2, 4, 1, 1.0f, false, 7, 7, 7);
    runtime::write_u32(rdram(), game::g_vertex_mover_count.address, 3);
    using P = std::array<float, 3>;
    EXPECT_EQ(position(4), (P{2, 4, 6}));
    EXPECT_EQ(position(-3), (P{-5, 10, -15}));  // mirrored: the scale negated
    EXPECT_EQ(position(5), (P{0, 0, 0}));
    runtime::write_u32(rdram(), game::g_vertex_mover_count.address, 0);
    EXPECT_EQ(position(4), (P{0, 0, 0}));
}

TEST_F(MoverObjectPositions, TheListIsReadNoFurtherThanItsThirtyPlacesAndBadPointersArePassedOver) {
    using P = std::array<float, 3>;
    for (std::uint32_t i = 0; i < 30; ++i) object(i, 1, 0, 1.0f, false, 1, 1, 1);
    // A count of 31 would read the word after the list as an object.
    runtime::write_u32(rdram(), game::g_vertex_mover_count.address, 31);
    runtime::write_u32(rdram(), game::g_vertex_mover_list.address + 4 * 30, kArea + 0x400 * 40);
    object(40, 2, 0, 1.0f, false, 5, 5, 5);
    EXPECT_EQ(position(2), (P{0, 0, 0}));
    // An object whose placement points outside RAM is passed over; the next one is found.
    object(0, 6, 0, 1.0f, false, 1, 1, 1);
    runtime::write_u32(rdram(), kArea + 0x6C, 0x00001000u);
    object(1, 6, 0, 3.0f, false, 1, 2, 3);
    EXPECT_EQ(position(6), (P{3, 6, 9}));
}

}  // namespace mover_object_positions
}  // namespace race_support_test
