// The sprite slot and element instance allocators: a freed hole below the count is taken
// first, the count and its high-water mark grow only past it, the new record's fields, and a
// full table answering -1 or 0 with nothing written past it; freeing a slot, and the setters of
// node and object fields.
#include "game/system_services/scene/sprite_slot_allocation.h"

#include <gtest/gtest.h>

#include "game/core_services/asset_instances.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/sprite_slots.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/node_field_setters.h"
#include "game/system_services/scene/ui_element_creation.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace system_services_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
namespace ss = game::sprite_slot;
namespace ue = game::ui_element;

// The element setup routine is replaced by a recorder of its seven arguments. The allocators
// therefore run alone, and whatever the setup would have written into a record has to be written
// by the test.
class Allocators : public ::testing::Test {
protected:
    Allocators() {
        test_support::GuestMachine::register_rows(game::sprite_slot_allocation_rows());
        test_support::GuestMachine::register_rows(game::ui_element_creation_rows());
        test_support::GuestMachine::register_rows(game::node_field_setter_rows());
        calls_.add("setup", game::routine::func_8008C074, 7);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // The arguments go to the guest in the order of this signature. The result is cast to signed
    // so that a full table reads as -1 and not as 0xFFFFFFFF.
    std::int32_t slot_alloc(std::uint16_t handle, std::uint32_t image, std::uint32_t colour, std::int16_t x,
                            std::int16_t y, std::int32_t w, std::int32_t h) {
        return static_cast<std::int32_t>(
            machine_.call().u32(handle).u32(image).u32(colour).s32(x).s32(y).s32(w).s32(h).call(
                game::routine::sprite_slot_alloc));
    }
    // The index is not checked: slot(kSpriteSlotCount) is the address just past the table, which
    // the full-table test uses to catch a write out of bounds.
    std::uint32_t slot(std::uint32_t i) { return game::g_sprite_slot_table.address + game::kSpriteSlotSize * i; }
    // Only the flags and the last argument vary. The handle 0x0C07 is passed every time, so a
    // record whose handle field stays 0 was created without storing it.
    std::uint32_t element_create(std::uint32_t flags, std::uint32_t store) {
        return machine_.call()
            .u32(4)
            .u32(0x80280000u)
            .u32(0x0C07)
            .u32(0x80280100u)
            .u32(flags)
            .u32(store)
            .call(game::routine::ui_element_create);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(Allocators, SpriteSlotsFillHolesFirstAndTakeTheirFields) {
    EXPECT_EQ(slot_alloc(0x0C07, 0x80281000u, 0x80282000u, -5, 12, 30, 20), 0);
    const std::uint32_t s = slot(0);
    EXPECT_EQ(mem_u32(rdram(), s + ss::kImage), 0x80281000u);
    EXPECT_EQ(mem_u32(rdram(), s + ss::kColourOrPalette), 0x80282000u);
    EXPECT_EQ(mem_u16(rdram(), s + ss::kPaletteHandle), 0x0C07u);
    EXPECT_EQ(mem_s16(rdram(), s + ss::kX), -5);
    EXPECT_EQ(mem_s16(rdram(), s + ss::kY), 12);
    EXPECT_EQ(mem_u16(rdram(), s + ss::kWidth), 30u);
    // The record keeps the last row and column, not the height: 20 rows give 19 and 30 columns
    // give 29.
    EXPECT_EQ(mem_u16(rdram(), s + ss::kLastRow), 19u);
    EXPECT_EQ(mem_u16(rdram(), s + ss::kLastColumn), 29u);
    EXPECT_EQ(mem_u8(rdram(), s + ss::kAlpha), 255u);
    EXPECT_EQ(mem_u8(rdram(), s + ss::kState), 0u);
    EXPECT_EQ(slot_alloc(0, 0, 0, 0, 0, 1, 1), 1);
    EXPECT_EQ(slot_alloc(0, 0, 0, 0, 0, 1, 1), 2);
    // The hole is made by writing the state byte directly, which leaves the count at 3. The next
    // allocation has to find slot 1 by its state instead of taking slot 3.
    runtime::write_u8(rdram(), slot(1) + ss::kState, ss::kStateFree);
    EXPECT_EQ(slot_alloc(0, 0, 0, 0, 0, 1, 1), 1) << "the hole first";
    // Four allocations were made, but the one that reused slot 1 moved neither the count nor the
    // high-water mark.
    EXPECT_EQ(mem_u32(rdram(), game::g_sprite_slot_count.address), 3u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sprite_high.address), 3u);
}

TEST_F(Allocators, AFullSlotTableAnswersMinusOneAndWritesNothing) {
    // Raising the count is enough to fill the table: no slot is marked free, so the search finds
    // no hole, and the count leaves no room to grow.
    write_u32(rdram(), game::g_sprite_slot_count.address, game::kSpriteSlotCount);
    // A marker in the first word past the table; an allocation that took one slot too many would
    // overwrite it with its image.
    write_u32(rdram(), slot(game::kSpriteSlotCount), 0x12345678u);
    EXPECT_EQ(slot_alloc(0, 0, 0, 0, 0, 1, 1), -1);
    EXPECT_EQ(mem_u32(rdram(), slot(game::kSpriteSlotCount)), 0x12345678u);
    // A count past the table reads as the table's size.
    write_u32(rdram(), game::g_sprite_slot_count.address, 5000);
    EXPECT_EQ(slot_alloc(0, 0, 0, 0, 0, 1, 1), -1);
}

TEST_F(Allocators, ElementInstancesFillHolesAndAreSetUpWithTheirHandle) {
    const std::uint32_t first = element_create(0x82C1, 1);
    EXPECT_EQ(first, game::ui_element_address(0));
    // The handle bit is added to the flags that were passed in; the caller did not have to set it.
    EXPECT_EQ(mem_u16(rdram(), first + ue::kFlags), 0x82C1u | ue::kHasHandle);
    EXPECT_EQ(mem_u16(rdram(), first + ue::kHandle), 0x0C07u);
    ASSERT_EQ(calls_.log().size(), 1u);
    // The setup gets the new record's address first and then the creation arguments, with 0x0C07
    // printed as 3079. The flags 0x82C1 are not among the seven arguments.
    EXPECT_EQ(calls_.log()[0], "setup(" + std::to_string(static_cast<std::int32_t>(first)) + ",4," +
                                   std::to_string(static_cast<std::int32_t>(0x80280000u)) + ",3079," +
                                   std::to_string(static_cast<std::int32_t>(0x80280100u)) + ",0,1)");
    // The fake setup leaves the part count 0; mark the first two as made.
    runtime::write_u16(rdram(), first + ue::kPartCount, 4);
    // With a part count of 4 the first record counts as taken, so this call moves on to index 1.
    // It passes 0 as last argument, and the record keeps its flags unchanged and a handle of 0.
    const std::uint32_t second = element_create(0x10, 0);
    EXPECT_EQ(second, game::ui_element_address(1));
    EXPECT_EQ(mem_u16(rdram(), second + ue::kFlags), 0x10u);
    EXPECT_EQ(mem_u16(rdram(), second + ue::kHandle), 0u);
    EXPECT_EQ(element_create(0, 0), game::ui_element_address(1)) << "its part count is still 0: a hole";
    runtime::write_u16(rdram(), second + ue::kPartCount, 4);
    EXPECT_EQ(element_create(0, 0), game::ui_element_address(2));
    // Four creations used three records, because index 1 was handed out twice.
    EXPECT_EQ(mem_u32(rdram(), game::g_ui_element_count.address), 3u);
    EXPECT_EQ(mem_u32(rdram(), game::g_ui_element_high_water.address), 3u);
}

TEST_F(Allocators, AFullElementTableAnswersZero) {
    // An element record is free while its part count is 0, so raising the count alone would leave
    // every record a hole; each one has to be marked as made.
    for (std::uint32_t i = 0; i < game::kUiElementCount; ++i)
        runtime::write_u16(rdram(), game::ui_element_address(i) + ue::kPartCount, 4);
    write_u32(rdram(), game::g_ui_element_count.address, game::kUiElementCount);
    EXPECT_EQ(element_create(0, 1), 0u);
    // The refusal comes before the setup, which would otherwise be given a record that does not
    // exist.
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(Allocators, FreeingTheLastSlotKeepsTheCount) {
    for (int i = 0; i < 3; ++i) slot_alloc(1, 2, 3, 0, 0, 8, 8);
    // Freeing marks the slot's state and does not lower the count, even for the last slot. Slot 2
    // then comes back through the search for holes, and the count stays 3.
    machine_.call().u32(2).call(game::routine::sprite_slot_free);
    EXPECT_EQ(mem_u8(rdram(), slot(2) + ss::kState), ss::kStateFree);
    EXPECT_EQ(mem_u32(rdram(), game::g_sprite_slot_count.address), 3u);
    EXPECT_EQ(slot_alloc(1, 2, 3, 0, 0, 8, 8), 2) << "the freed slot is taken again";
}

TEST_F(Allocators, NodeAndObjectSettersWriteTheirFields) {
    const std::uint32_t node5 = game::scene_node_address(5);
    // The setter answers the node's address as well as writing the halfword at 0x1A and the word
    // at 0x1C.
    EXPECT_EQ(machine_.call().u32(5).u32(0x1234).u32(0xCAFEF00Du).call(game::routine::scene_node_set_extra), node5);
    EXPECT_EQ(mem_u16(rdram(), node5 + 0x1A), 0x1234);
    EXPECT_EQ(mem_u32(rdram(), node5 + 0x1C), 0xCAFEF00Du);
    // The s16 setters take only the index's low halfword.
    machine_.call().u32(0x10005).u32(0x11111111u).call(game::routine::scene_node_set_word_34);
    machine_.call().u32(0x10005).u32(0x22222222u).call(game::routine::scene_node_set_word_38);
    // 0x10005 cut to 16 bits is 5, so both words land in node 5.
    EXPECT_EQ(mem_u32(rdram(), node5 + 0x34), 0x11111111u);
    EXPECT_EQ(mem_u32(rdram(), node5 + 0x38), 0x22222222u);
    // This routine reads no colour: it answers the address of the field, 0x3C into the node.
    EXPECT_EQ(machine_.call().u32(7).call(game::routine::scene_node_colour_ptr), game::scene_node_address(7) + 0x3C);
    constexpr std::uint32_t kObject = 0x80280400u;
    // Both words are filled first to show how narrow the store is. Guest memory is big-endian, so
    // the halfword at offset 6 is the low half of the word at 4: 0xAAAAAAAA becomes 0xAAAA0042.
    // The upper half of the argument, 0xFFFF, is dropped and the next word stays as it was.
    write_u32(rdram(), kObject + 4, 0xAAAAAAAAu);
    write_u32(rdram(), kObject + 8, 0xBBBBBBBBu);
    machine_.call().u32(kObject).u32(0xFFFF0042u).call(game::routine::object_set_node);
    EXPECT_EQ(mem_u32(rdram(), kObject + 4), 0xAAAA0042u);
    EXPECT_EQ(mem_u32(rdram(), kObject + 8), 0xBBBBBBBBu);
}

}  // namespace
}  // namespace system_services_test
