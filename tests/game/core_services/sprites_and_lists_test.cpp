// Sprite slots, the keyed and group lists, and the small routines: tables of cases.
#include <gtest/gtest.h>

#include "game/core_services/display_list_prep.h"
#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/keyed_lists.h"
#include "game/core_services/object_handles.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/sprite_slots.h"
#include "game/core_services/ui_pulse.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "tests/game/core_services/core_services_machine.h"

namespace core_services_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ss = game::sprite_slot;
namespace sd = game::sprite_desc;

// The descriptor lives in guest memory because the routines take its address, not its values.
constexpr std::uint32_t kDescriptor = kScratch;
constexpr std::uint32_t kSlot = 7;
// Slots are 32 bytes apart, so slot 7 starts 224 bytes into the table.
const std::uint32_t kSlotAddress = game::g_sprite_slot_table.address + 32 * kSlot;

// Pairs one descriptor with one table slot: descriptor() fills the source, the game routines act
// on it, and the tests read the result at kSlotAddress.
class Sprites : public CoreServicesTest {
protected:
    // Fixed fields get values that differ from one another, so that a field copied to the wrong
    // place shows up. The parameters are those with special cases: -1 for the last row or column,
    // 0xFFFF for depth, and 0xFFFFFFFF for the image id.
    void descriptor(std::int16_t width, std::int16_t height, std::int16_t last_row, std::int16_t last_column,
                    std::uint16_t depth = 5, std::uint32_t image_id = 3) {
        write_u32(rdram(), kDescriptor + sd::kImageId, image_id);
        write_u32(rdram(), kDescriptor + sd::kWord04, 0x1111u);
        write_u32(rdram(), kDescriptor + sd::kWord08, 0x2222u);
        write_u16(rdram(), kDescriptor + sd::kHandle, 0x0405u);
        write_u16(rdram(), kDescriptor + sd::kX, 10);
        write_u16(rdram(), kDescriptor + sd::kY, 20);
        write_u16(rdram(), kDescriptor + sd::kDepth, depth);
        write_u16(rdram(), kDescriptor + sd::kWidth, static_cast<std::uint16_t>(width));
        write_u16(rdram(), kDescriptor + sd::kHeight, static_cast<std::uint16_t>(height));
        write_u8(rdram(), kDescriptor + sd::kAlpha, 200);
        write_u8(rdram(), kDescriptor + sd::kRenderSwitch, 1);
        write_u8(rdram(), kDescriptor + sd::kHidden, 0);
        // This is -2 as a signed halfword and has to be stored as 0, while the first column below
        // is in range and is stored as given.
        write_u16(rdram(), kDescriptor + sd::kFirstRow, 0xFFFEu);
        write_u16(rdram(), kDescriptor + sd::kLastRow, static_cast<std::uint16_t>(last_row));
        write_u16(rdram(), kDescriptor + sd::kFirstColumn, 2);
        write_u16(rdram(), kDescriptor + sd::kLastColumn, static_cast<std::uint16_t>(last_column));
        // Ties the descriptor to its table entry. The tests look at this slot, so the number has
        // to be the one behind kSlotAddress.
        write_u16(rdram(), kDescriptor + sd::kSlot, kSlot);
    }
};

TEST_F(Sprites, SpriteSetCopiesTheDescriptorIntoItsSlot) {
    descriptor(32, 16, -1, -1);
    call().u32(kDescriptor).call(game::sprite_set);
    EXPECT_EQ(mem_u32(rdram(), kSlotAddress + ss::kColourOrPalette), 0x1111u);
    EXPECT_EQ(mem_u32(rdram(), kSlotAddress + ss::kImage), 0x2222u);
    EXPECT_EQ(mem_u16(rdram(), kSlotAddress + ss::kPaletteHandle), 0x0405u);
    EXPECT_EQ(mem_s16(rdram(), kSlotAddress + ss::kFirstRow), 0) << "negative first row stored as 0";
    // A last row of -1 means the whole height: 16 rows end at row 15. The last column works the
    // same way, 32 columns ending at 31.
    EXPECT_EQ(mem_s16(rdram(), kSlotAddress + ss::kLastRow), 15);
    EXPECT_EQ(mem_s16(rdram(), kSlotAddress + ss::kFirstColumn), 2);
    EXPECT_EQ(mem_s16(rdram(), kSlotAddress + ss::kLastColumn), 31);
    EXPECT_EQ(mem_u8(rdram(), kSlotAddress + ss::kAlpha), 200);
    EXPECT_EQ(mem_u16(rdram(), kSlotAddress + ss::kDepth), 5);
    EXPECT_EQ(mem_u8(rdram(), kSlotAddress + ss::kFlags), 0x04);
    // Depth 0xFFFF keeps the old depth; an image id of -1 makes a custom slot.
    descriptor(8, 8, 3, 4, 0xFFFF, 0xFFFFFFFFu);
    call().u32(kDescriptor).call(game::sprite_set);
    // The 5 comes from the first sprite_set above, as the second descriptor carried 0xFFFF. The
    // flags gain bit 0x80 and keep 0x04.
    EXPECT_EQ(mem_u16(rdram(), kSlotAddress + ss::kDepth), 5);
    EXPECT_EQ(mem_u8(rdram(), kSlotAddress + ss::kFlags), 0x84);
    // A free slot is not revived and keeps alpha and depth.
    write_u8(rdram(), kSlotAddress + ss::kState, ss::kStateFree);
    // Asks for alpha 17 and depth 9, values unlike those stored, so that a write to the free slot
    // would be seen.
    call().u32(kSlot).u32(0).u32(17).u32(9).call(game::sprite_set_visibility);
    EXPECT_EQ(mem_u8(rdram(), kSlotAddress + ss::kState), ss::kStateFree);
    EXPECT_EQ(mem_u8(rdram(), kSlotAddress + ss::kAlpha), 200);
    // sprite_set_hidden with the stored value does nothing and returns it.
    write_u8(rdram(), kSlotAddress + ss::kState, 0);
    // Puts the descriptor at hidden and the slot at 0, which do not agree. If the call below did
    // more than compare and return, the slot's state would become 1.
    write_u8(rdram(), kDescriptor + sd::kHidden, 1);
    EXPECT_EQ(call().u32(kDescriptor).u32(1).call(game::sprite_set_hidden), 1u);
    EXPECT_EQ(mem_u8(rdram(), kSlotAddress + ss::kState), 0);
    // Here the value really changes, and the call returns the new one.
    EXPECT_EQ(call().u32(kDescriptor).u32(0).call(game::sprite_set_hidden), 0u);
    // Slot indices outside the table change nothing.
    const std::vector<std::uint8_t> table = read_bytes(rdram(), game::g_sprite_slot_table.address, 32 * 201);
    call().u32(200).u32(1).u32(1).u32(1).call(game::sprite_set_visibility);
    call().u32(5000).u32(1).call(game::sprite_set_flag_80);
    EXPECT_EQ(read_bytes(rdram(), game::g_sprite_slot_table.address, 32 * 201), table);
}

TEST_F(Sprites, RumblePakDescriptorShowsWhileAPlayerHasNoPak) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> ports;
        std::vector<std::uint8_t> paks;
        std::uint8_t hidden;
    };
    // The paks are indexed by port, not by player. In the second case player 1 sits at port 2,
    // whose entry is 0. In the third, port 5 is beyond the four ports, and the player counts as
    // having no pak although all four entries are 1.
    const Case cases[] = {{"all_players_have_paks", {0, 1}, {1, 1, 0, 0}, 1},
                          {"one_without", {0, 2}, {1, 1, 0, 0}, 0},
                          {"player_without_controller", {0, 5}, {1, 1, 1, 1}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        descriptor(8, 8, -1, -1);
        // Starts from the opposite of the expected value, because setting the value already stored
        // does nothing and would leave the slot's state unproved.
        write_u8(rdram(), kDescriptor + sd::kHidden, c.hidden == 0 ? 1 : 0);
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(c.ports.size()));
        // Player records are 76 bytes apart with the port number in byte 1.
        for (std::uint32_t i = 0; i < c.ports.size(); ++i) {
            write_u8(rdram(), game::g_player_records.address + 76 * i + 1, c.ports[i]);
        }
        // Port entries are 772 bytes apart with the pak flag in byte 6. All four are written, so
        // nothing carries over from the case before.
        for (std::uint32_t p = 0; p < 4; ++p) write_u8(rdram(), game::g_pak_ports.address + 772 * p + 6, c.paks[p]);
        EXPECT_EQ(call().u32(kDescriptor).call(game::rumble_pak_sprite_update), 1u);
        EXPECT_EQ(mem_u8(rdram(), kDescriptor + sd::kHidden), c.hidden);
        // The change has to reach the table slot as well as the descriptor, with the same 0 or 1.
        EXPECT_EQ(mem_u8(rdram(), kSlotAddress + ss::kState), c.hidden);
    }
}

// Lays out two lists whose keys sit one pointer away from the element, plus the group table and
// the player records that refer to elements by address. Removing a key has to clean up all of
// these together.
class KeyedLists : public CoreServicesTest {
protected:
    // Element i at kScratch + 16 i; its link record at kScratch + 0x400 + 16 i.
    std::uint32_t element(std::uint32_t i) { return kScratch + 16 * i; }
    // The element's first word points to its link record, and the key is inside that record: at
    // offset 8 for the profile list, at 4 for the recording list. The 0x400 between the two areas
    // leaves room for 64 elements.
    void add(std::uint32_t list, std::uint32_t i, std::uint32_t key_offset, std::uint32_t key) {
        const std::uint32_t links = kScratch + 0x400 + 16 * i;
        write_u32(rdram(), element(i), links);
        write_u32(rdram(), links + key_offset, key);
        game::guest_list_insert(rdram(), list, element(i), 0);
    }
    // A group takes 60 bytes: three lists of five 4-byte places. Group 4, list 2, place 1 is at
    // 240 + 40 + 4 = 284.
    std::uint32_t place(std::uint32_t g, std::uint32_t l, std::uint32_t p) {
        return game::g_group_lists.address + 60 * g + 20 * l + 4 * p;
    }
    // The values run parallel to the places but with a group stride of 96 instead of 60, so the
    // same indices give a different offset: group 4, list 2, place 1 is at 384 + 40 + 4 = 428.
    std::uint32_t value(std::uint32_t g, std::uint32_t l, std::uint32_t p) {
        return game::kGroupListValues + 96 * g + 20 * l + 4 * p;
    }
    KeyedLists() {
        for (std::uint32_t list : {game::g_profile_list.address, game::g_recording_list.address}) {
            for (std::uint32_t i = 0; i < 16; i += 4) write_u32(rdram(), list + i, 0);
            // Written after the loop, since clearing the first word would wipe this byte.
            write_u8(rdram(), list, 1);
        }
    }
};

TEST_F(KeyedLists, KeysAreReplacedAndRemovedWithEveryReference) {
    // Key 0x200 is put in both lists on purpose, to show which of them a replacement reaches.
    add(game::g_profile_list.address, 0, 8, 0x100);
    add(game::g_profile_list.address, 1, 8, 0x200);
    add(game::g_recording_list.address, 2, 4, 0x200);
    add(game::g_recording_list.address, 3, 4, 0x300);
    // Changes the first match and stops there: element 1 in the profile list gets 0x222, while
    // element 2 in the recording list keeps 0x200.
    call().u32(0x200).u32(0x222).call(game::keyed_lists_replace_key);
    EXPECT_EQ(mem_u32(rdram(), kScratch + 0x400 + 16 + 8), 0x222u) << "list A first";
    EXPECT_EQ(mem_u32(rdram(), kScratch + 0x400 + 32 + 4), 0x200u);

    // [a, x, b, x, c] loses both x and its values shift with it.
    const std::uint32_t x = element(1);
    // The groups refer to an element by its address, so x has to be a real one. The other entries
    // are plain markers that should survive.
    const std::uint32_t places[5] = {0xA, x, 0xB, x, 0xC};
    for (std::uint32_t p = 0; p < 5; ++p) {
        write_u32(rdram(), place(4, 2, p), places[p]);
        write_u32(rdram(), value(4, 2, p), 100 + p);
    }
    write_u16(rdram(), game::g_player_count.address, 2);
    write_u32(rdram(), game::g_player_records.address + 0x48, x);
    // The second player points to an element that stays, which shows that just the references to x
    // are cleared.
    write_u32(rdram(), game::g_player_records.address + 76 + 0x48, element(0));
    // After the replacement above, 0x222 belongs to element 1 alone, so this removal takes the
    // profile list from two elements to one.
    call().u32(0x222).call(game::keyed_lists_remove_key);
    const std::uint32_t expected_places[5] = {0xA, 0xB, 0xC, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // Values 101 and 103 go with the two x entries. The rest close up in order, and the freed tail
    // gets 0 here and 0xFFFFFFFF among the places.
    const std::uint32_t expected_values[5] = {100, 102, 104, 0, 0};
    for (std::uint32_t p = 0; p < 5; ++p) {
        EXPECT_EQ(mem_u32(rdram(), place(4, 2, p)), expected_places[p]) << p;
        EXPECT_EQ(mem_u32(rdram(), value(4, 2, p)), expected_values[p]) << p;
    }
    EXPECT_EQ(mem_u32(rdram(), game::g_player_records.address + 0x48), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_player_records.address + 76 + 0x48), element(0));
    EXPECT_EQ(mem_u32(rdram(), game::g_profile_list.address + 4), 1u);

    // A key only in list B: unlinked, its link word cleared, players and groups untouched.
    call().u32(0x300).call(game::keyed_lists_remove_key);
    // This first word is the pointer to the link record, which add() had set.
    EXPECT_EQ(mem_u32(rdram(), element(3)), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_recording_list.address + 4), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_player_records.address + 76 + 0x48), element(0));

    // -1 is the empty mark: refused.
    const std::vector<std::uint8_t> before = read_bytes(rdram(), game::g_group_lists.address, 720);
    call().u32(0xFFFFFFFFu).call(game::group_lists_remove_value);
    EXPECT_EQ(read_bytes(rdram(), game::g_group_lists.address, 720), before);
}

TEST_F(CoreServicesTest, UiPulseIsATriangleWaveOfTheClock) {
    struct Case {
        float clock_before, frame, pulse;
    };
    // The clock moves on by the frame before the pulse is worked out. The wave rises by 4 per
    // second to 1 at 0.25 and then falls: 0.125 gives 0.5, and 0.3 gives 1 - 4 * 0.05 = 0.8.
    for (const Case& c : {Case{0.2f, 0.05f, 1.0f}, Case{0.25f, 0.05f, 0.8f}, Case{0.0f, 0.125f, 0.5f}}) {
        runtime::write_f32(rdram(), game::g_ui_clock.address, c.clock_before);
        runtime::write_f32(rdram(), game::g_frame_seconds.address, c.frame);
        call().call(game::ui_pulse_update);
        EXPECT_NEAR(runtime::mem_f32(rdram(), game::g_ui_pulse.address), c.pulse, 1e-6) << c.clock_before;
    }
}

TEST_F(CoreServicesTest, TriangleWindingFlipAndShapeHandles) {
    struct Case {
        std::uint32_t w0, w1, flipped_w0, flipped_w1;
    };
    // The top byte decides what is swapped. With 05 only the first word holds a triangle, so 02 04
    // 06 becomes 02 06 04 and the second word stays. With 06 and 07 the second word's 08 0A 0C is
    // swapped too. With 01 both words stay as they were.
    for (const Case& c : {Case{0x05020406u, 0x11223344u, 0x05020604u, 0x11223344u},
                          Case{0x06020406u, 0x00080A0Cu, 0x06020604u, 0x00080C0Au},
                          Case{0x07020406u, 0x00080A0Cu, 0x07020604u, 0x00080C0Au},
                          Case{0x01020406u, 0x00080A0Cu, 0x01020406u, 0x00080A0Cu}}) {
        write_u32(rdram(), kScratch, c.w0);
        write_u32(rdram(), kScratch + 4, c.w1);
        // The result is 2 in all four cases, including the command that is left alone.
        EXPECT_EQ(call().u32(kScratch).call(game::routine::gfx_tri_flip_winding), 2u);
        EXPECT_EQ(mem_u32(rdram(), kScratch), c.flipped_w0);
        EXPECT_EQ(mem_u32(rdram(), kScratch + 4), c.flipped_w1);
    }
    // Fills the table with its own indices, so that a returned handle tells which entry was looked
    // up.
    for (std::uint32_t i = 0; i < game::kObjectHandleCount; ++i)
        write_u16(rdram(), game::object_handle_entry(i), static_cast<std::uint16_t>(i));
    EXPECT_EQ(call().u32(5).u32(2).call(game::vehicle_shape_handle), 15u);
    EXPECT_EQ(call().u32(3).u32(0x10D).call(game::vehicle_shape_handle), 157u);
}

TEST_F(CoreServicesTest, CoursePartFramesCycleEverySixteenthOfASecond) {
    namespace go = game::game_object;
    // The pool has to be set up before object_alloc is called further down, and the scene is
    // emptied before a node is created in it.
    call().call(game::game_object_pool_init);
    runtime::write_u32(rdram(), game::g_scene_node_count.address, 0);
    runtime::write_u16(rdram(), game::g_scene_root.address, 0xFFFFu);
    const std::uint32_t part = kScratch + 0x100;
    const auto node =
        static_cast<std::int16_t>(call().u32(1).u32(kScratch).u32(0xFFFFFFFFu).u32(0).call(game::scene_node_create));
    // Entry i holds 1000 + i, so a node kind of 1011 shows that handle entry 11 was chosen.
    for (std::uint32_t i = 0; i < 20; ++i)
        write_u16(rdram(), game::object_handle_entry(i), static_cast<std::uint16_t>(1000 + i));
    write_u16(rdram(), part + 0x0E, static_cast<std::uint16_t>(node));
    write_u16(rdram(), part + 0x10, 2);
    write_u16(rdram(), part + 0x50, 10);
    write_u16(rdram(), part + 0x58, 10);
    // Three frames starting from handle 10 give the kinds 1010, 1011 and 1012 before the cycle
    // returns to the first.
    write_u16(rdram(), part + 0x5A, 3);
    write_u16(rdram(), game::kCoursePartTypes + 48 * 2 + 0x12, 0);
    const std::uint32_t object = call().call(game::object_alloc);
    write_u32(rdram(), object + go::kWord, part);
    runtime::write_f32(rdram(), game::g_frame_seconds.address, 0.04f);
    std::vector<std::int16_t> kinds;
    for (int frame = 0; frame < 12; ++frame) {
        call().u32(object).u32(1).call(game::part_frame_cycle_update);
        kinds.push_back(game::guest_scene_node_kind(rdram(), node));
    }
    // A new object's timer is 0, so it steps at once; then every 0.0625 s, every other frame of 0.04 s.
    EXPECT_EQ(kinds,
              (std::vector<std::int16_t>{1011, 1011, 1012, 1012, 1010, 1010, 1011, 1011, 1012, 1012, 1010, 1010}));
    // A race menu stands it still; an inactive call frees the object all the same.
    write_u32(rdram(), game::g_race_state.address, 1);
    // The twelve frames ended on frame 0 with a step due on this call. The frame staying at 0
    // therefore shows the pause, not a timer still running.
    call().u32(object).u32(1).call(game::part_frame_cycle_update);
    EXPECT_EQ(runtime::mem_s16(rdram(), object + go::kFrame), 0);
    // The race state is still 1 here, so the release does not wait for the menu to close.
    call().u32(object).u32(0).call(game::part_frame_cycle_update);
    EXPECT_EQ(mem_u32(rdram(), game::g_object_free_list.address), object);
}

}  // namespace
}  // namespace core_services_test
