// The race set-up of game type 6's pools: six pool lists in their order and shapes, rebuilt empty
// each race; the handles resolved by name with the slot count read before each lookup; the
// bubbles' node words and the flash image handle.
#include <gtest/gtest.h>

#include "game/core_services/guest_lists.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_u32;
namespace pl = game::pool_list;

// Each name is just an address here; the lookups are faked, so no text is needed behind it.
constexpr std::uint32_t kNames = core_services_test::kScratch;

// Fixture that fills the overlay's name tables with recognisable addresses and fakes both lookups,
// so the set-up's arguments and the places it stores results can be checked one by one.
class OverlayPools : public OverlayTest {
protected:
    OverlayPools() {
        // Name i of every table at kNames + 16 i; lookups answer 0x1000 + their call number.
        for (std::uint32_t table : {game::kOverlayBObjectNamesA, game::kOverlayBObjectNamesB,
                                    game::kOverlayBImageNamesA, game::kOverlayBImageNamesB}) {
            // All four tables share the same ten name addresses, so the order of the lookups and
            // where the results land are what tell the tables apart.
            for (std::uint32_t i = 0; i < 10; ++i) write_u32(rdram(), table + 4 * i, kNames + 16 * i);
        }
        // Starting from 3 makes the last slot 2 for the first lookup.
        runtime::write_u8(rdram(), game::g_resource_slot_count.address, 3);
        // Adds a slot on every object lookup. A set-up that read the count once and reused it
        // would pass 2 each time and fail the log check.
        const auto next_slot_count = [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            const std::uint32_t at = game::g_resource_slot_count.address;
            runtime::write_u8(rdram, at, static_cast<std::uint8_t>(runtime::mem_u8(rdram, at) + 1));
        };
        calls_.add("object", game::routine::object_def_find, 4);
        calls_.on("object", next_slot_count);
        // One distinct result for each of the 17 object lookups, 0x2001 for the first to 0x2011
        // for the last, so a stored definition shows which lookup it came from.
        calls_["object"].returns({0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                                  0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2010, 0x2011});
        calls_.add("image", game::routine::image_asset_find, 4);
        // This lookup delivers its handle through the pointer in its second argument. The value
        // written contains the low byte of that address, which ties each handle to its own place.
        calls_.on("image", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::write_u16(rdram, runtime::arg_u32(rdram, ctx, 1),
                               static_cast<std::uint16_t>(0x0400 + (runtime::arg_u32(rdram, ctx, 1) & 0xFF)));
        });
    }
};

TEST_F(OverlayPools, SetUpBuildsEmptyPoolsAndResolvesEveryName) {
    // Leaves a used item in the first pool, as an earlier race would, so that the later check for
    // an empty list means something.
    write_u32(rdram(), game::g_overlay_b_pool_104.address + pl::kFirstUsed, 0x80399B60u);
    // A stale handle; the set-up has to bring it back to 0.
    runtime::write_u16(rdram(), game::g_overlay_b_flash_image.address, 0x0C01);
    const Log log = run(game::routine::overlay_b_pools_init);
    // 17 object lookups and 10 image lookups. Stopping here on a mismatch keeps the indexing below
    // inside the log.
    ASSERT_EQ(log.size(), 27u);
    // Objects: name, 0, last slot (read again each time; each lookup here adds a slot), 0.
    for (std::uint32_t i = 0; i < 17; ++i) {
        // Lookups 0 to 9 go through the first table and 10 to 16 through the second, where
        // counting starts again at 0.
        const std::uint32_t n = i < 10 ? i : i - 10;
        // The log prints arguments as signed 32-bit numbers and these addresses have the top bit
        // set, so 2^32 is subtracted: 0x80000010 would read -2147483632.
        EXPECT_EQ(log[i],
                  "object(" + std::to_string(kNames + 16 * n - 0x100000000ll) + ",0," + std::to_string(2 + i) + ",0)");
    }
    for (std::uint32_t i = 0; i < 10; ++i) {
        // Five images go to each handle array, with two bytes per handle. The 17 object lookups
        // raised the slot count from 3 to 20, so the last slot is 19 for every image.
        const std::uint32_t handles = i < 5 ? game::g_overlay_b_images_a.address : game::g_overlay_b_images_b.address;
        const std::uint32_t n = i % 5;
        EXPECT_EQ(log[17 + i], "image(" + std::to_string(kNames + 16 * n - 0x100000000ll) + "," +
                                   std::to_string(handles + 2 * n - 0x100000000ll) + ",0,19)");
        // The log text shows four arguments, so the fifth is checked from the recorded call
        // itself.
        EXPECT_EQ(calls_["image"].calls()[i].args[4], 1u);
    }
    EXPECT_EQ(mem_u32(rdram(), game::g_overlay_b_object_defs_a.address), 0x2001u);
    // Byte 36 is the tenth word, filled by lookup 10. Byte 24 of the second array is its seventh
    // word, filled by lookup 10 + 7 = 17, hence 0x2011.
    EXPECT_EQ(mem_u32(rdram(), game::g_overlay_b_object_defs_a.address + 36), 0x200Au);
    EXPECT_EQ(mem_u32(rdram(), game::g_overlay_b_object_defs_b.address + 24), 0x2011u);
    EXPECT_EQ(mem_u16(rdram(), game::g_overlay_b_images_b.address + 8),
              0x0400 + ((game::g_overlay_b_images_b.address + 8) & 0xFF));

    // The expected layout of one pool: its list header, the storage behind it, and the size and
    // number of its items.
    struct Shape {
        const game::GuestGlobal& header;
        const game::GuestGlobal& storage;
        std::uint32_t item_size, items;
    };
    const Shape shapes[] = {
        {game::g_overlay_b_pool_104, game::g_overlay_b_pool_104_items, 104, 24},
        {game::g_overlay_b_pool_8, game::g_overlay_b_pool_8_items, 8, 24},
        {game::g_overlay_b_pool_60, game::g_overlay_b_pool_60_items, 60, 24},
        {game::g_overlay_b_pool_72, game::g_overlay_b_pool_72_items, 72, 30},
        {game::g_overlay_b_trail_pool, game::g_overlay_b_trail_items, 64, 50},
        {game::g_overlay_b_segment_pool, game::g_overlay_b_segment_items, 28, 150},
    };
    for (const Shape& p : shapes) {
        SCOPED_TRACE(p.header.name);
        // Ties the expected shape to the declared storage, for example 104 * 24 = 2496 bytes, so
        // changing one without the other is noticed.
        EXPECT_EQ(p.item_size * p.items, p.storage.width);
        EXPECT_EQ(runtime::mem_u8(rdram(), p.header.address + pl::kDoubly), 0);
        EXPECT_EQ(mem_u32(rdram(), p.header.address + pl::kItemCount), p.items);
        EXPECT_EQ(mem_u32(rdram(), p.header.address + pl::kItemSize), p.item_size);
        EXPECT_EQ(mem_u32(rdram(), p.header.address + pl::kStorage), p.storage.address);
        EXPECT_EQ(mem_u32(rdram(), p.header.address + pl::kFirstUsed), 0u) << "empty again";
        // With nothing in use, the free list begins at the first item of the storage.
        EXPECT_EQ(mem_u32(rdram(), p.header.address + pl::kFirstFree), p.storage.address);
    }
    // The four bubble records lie 52 bytes apart, and the first word of each must be all ones, not
    // zero.
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(mem_u32(rdram(), game::g_overlay_b_bubbles.address + 52 * k), 0xFFFFFFFFu) << k;
    EXPECT_EQ(mem_u16(rdram(), game::g_overlay_b_flash_image.address), 0);
}

}  // namespace
}  // namespace gametype_overlay_test
