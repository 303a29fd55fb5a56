// The overlay's state before a race: the mark ring and its image, the vehicle fields and piece
// records a reset leaves, and the freeing of the pieces' nodes.
#include <gtest/gtest.h>

#include "game/gametype_overlay/overlay_state.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
namespace ov = game::overlay_vehicle;
// The mark_ring offsets are added straight to the address of the overlay's state, so the ring's
// fields are counted from its first byte.
constexpr std::uint32_t kRing = game::g_overlay_b_state.address;

// Fixture for the resets and node frees. The frees run against a recording fake, so a test reads
// which nodes were released, and in which order, from the log.
class OverlayState : public OverlayTest {
protected:
    // One argument is recorded, so freeing node 7 shows up in the log as "free(7)".
    OverlayState() { calls_.add("free", game::routine::scene_node_free_single, 1); }
};

TEST_F(OverlayState, StateResetEmptiesTheRingAfterLookingTheMarkImageUp) {
    // The flag, the next index and the slots get values other than zero first; otherwise the zero
    // checks after the reset would pass even if it did nothing.
    write_u8(rdram(), kRing + game::mark_ring::kFull, 1);
    runtime::write_u16(rdram(), kRing + game::mark_ring::kNext, 17);
    // With a count of 5 the look-up is expected to receive 4 as its fourth argument, one less than
    // the count.
    write_u8(rdram(), game::g_resource_slot_count.address, 5);
    std::uint32_t element_at_lookup = 0;
    calls_.add("find", game::routine::image_asset_find, 4);
    // The hook runs in the middle of the reset. It samples slot 24 to show whether the clearing
    // has begun, and stores an image number as a successful look-up would.
    calls_.on("find", [&](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        element_at_lookup = mem_u32(rdram, kRing + game::mark_ring::kElements + 4 * 24);
        runtime::write_u16(rdram, kRing + game::mark_ring::kImage, 0x0C07);
    });
    // Each slot holds its own number, so the sample from slot 24 must read 0x80200000 + 24 =
    // 0x80200018.
    for (std::uint32_t s = 0; s < game::mark_ring::kSlots; ++s)
        write_u32(rdram(), kRing + game::mark_ring::kElements + 4 * s, 0x80200000u + s);
    EXPECT_EQ(run(game::routine::overlay_b_state_reset),
              (Log{"find(" + std::to_string(static_cast<std::int32_t>(game::kOverlayBMarkImageName)) + "," +
                   std::to_string(static_cast<std::int32_t>(kRing + game::mark_ring::kImage)) + ",0,4)"}));
    // Four arguments travel in registers, so the fifth is checked apart from the logged text.
    EXPECT_EQ(calls_["find"].calls()[0].args[4], 1u) << "the stack word";
    EXPECT_EQ(element_at_lookup, 0x80200018u) << "the elements are cleared after the look-up";
    EXPECT_EQ(mem_u8(rdram(), kRing + game::mark_ring::kFull), 0);
    EXPECT_EQ(mem_u16(rdram(), kRing + game::mark_ring::kNext), 0);
    for (std::uint32_t s = 0; s < game::mark_ring::kSlots; ++s)
        EXPECT_EQ(mem_u32(rdram(), kRing + game::mark_ring::kElements + 4 * s), 0u) << s;
    // The image number stored during the look-up must survive the clearing that follows it.
    EXPECT_EQ(mem_u16(rdram(), kRing + game::mark_ring::kImage), 0x0C07);
}

TEST_F(OverlayState, VehicleResetGivesTheBasicItemAndEmptyPartsWithoutFreeingNodes) {
    const std::uint32_t v = vehicle(2);
    write_u32(rdram(), v + ov::kFlags, 0x1F);
    write_u8(rdram(), v + ov::kFadeState, 3);
    write_u8(rdram(), v + ov::kCountdown, 6);
    write_u32(rdram(), v + ov::kHeldShot, 0x1234);
    write_u8(rdram(), v + ov::kItemKind, 3);
    write_u8(rdram(), v + ov::kItemUses, 2);
    // Unlike the fields planted above, this one must come through the reset unchanged.
    runtime::write_u16(rdram(), v + ov::kHitPoints, 512);
    const std::uint32_t kind0 = game::overlay_b_kind0_row(2);
    const std::uint32_t kind1 = game::overlay_b_kind1_row(2);
    write_u32(rdram(), kind0 + game::kind0_parts::kNodes, 40);
    write_u32(rdram(), kind0 + game::kind0_parts::kSixthNode, 41);
    runtime::write_f32(rdram(), kind0 + game::kind0_parts::kFloat144, 2.5f);
    runtime::write_f32(rdram(), kind1 + game::kind1_parts::kFlashTime, 1.5f);
    // The five words at the start of a kind 1 row are node numbers. The reset must overwrite them
    // with the empty mark, while the same words of kind 0 stay.
    for (std::uint32_t n = 0; n < 5; ++n) write_u32(rdram(), kind1 + 4 * n, 50 + n);

    // The log is emptied here so that the empty log expected below speaks for the reset alone.
    calls_.clear();
    // The low half of 0x10002 is 2, so vehicle 2 is reset even though the upper half is not zero.
    EXPECT_EQ(call().s32(0x10002).call(game::routine::overlay_b_vehicle_reset), 1u) << "index taken as s16";
    EXPECT_EQ(calls_.log(), Log{});
    EXPECT_EQ(mem_u32(rdram(), v + ov::kFlags), 0u);
    EXPECT_EQ(mem_u8(rdram(), v + ov::kFadeState), 0);
    EXPECT_EQ(mem_u8(rdram(), v + ov::kCountdown), 0);
    EXPECT_EQ(mem_u32(rdram(), v + ov::kHeldShot), 0u);
    EXPECT_EQ(mem_u8(rdram(), v + ov::kItemKind), 8);
    // The basic item, kind 8, carries -1 in place of a number of uses.
    EXPECT_EQ(mem_s8(rdram(), v + ov::kItemUses), -1);
    EXPECT_EQ(runtime::mem_s16(rdram(), v + ov::kHitPoints), 512) << "hit points belong to the race set-up";
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_kind_built.address + 2), game::kNoKindBuilt);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_kind_built.address + 1), 0) << "other vehicles untouched";
    EXPECT_EQ(mem_u32(rdram(), kind0 + game::kind0_parts::kNodes), 40u) << "kind 0's five words stay";
    EXPECT_EQ(mem_u32(rdram(), kind0 + game::kind0_parts::kSixthNode), 0xFFFFFFFFu);
    EXPECT_EQ(mem_s8(rdram(), kind0 + game::kind0_parts::kAnimation), -1);
    EXPECT_EQ(mem_f32(rdram(), kind0 + game::kind0_parts::kFloat144), 0.0f);
    EXPECT_EQ(mem_f32(rdram(), kind1 + game::kind1_parts::kFlashTime), 0.0f);
    // These node numbers are dropped without a call to free, so nodes still in use have to be
    // released before the reset.
    for (std::uint32_t n = 0; n < 5; ++n) EXPECT_EQ(mem_u32(rdram(), kind1 + 4 * n), 0xFFFFFFFFu) << n;
}

TEST_F(OverlayState, NodeFreesFreeEachHeldNodeOnceAndMarkItEmpty) {
    const std::uint32_t kind0 = game::overlay_b_kind0_row(1);
    const std::uint32_t kind1 = game::overlay_b_kind1_row(1);
    // The empty words sit between used ones, so a loop that stopped at the first empty word would
    // miss 9 and 12. 0x00010009 must be freed as node 9, its low half.
    const std::uint32_t words[5] = {7, 0xFFFFFFFFu, 0x00010009u, 0xFFFFFFFFu, 12};
    for (std::uint32_t n = 0; n < 5; ++n) {
        write_u32(rdram(), kind0 + 4 * n, words[n]);
        write_u32(rdram(), kind1 + 4 * n, words[n]);
    }
    write_u32(rdram(), kind0 + game::kind0_parts::kSixthNode, 30);
    write_u8(rdram(), kind0 + game::kind0_parts::kSixthState, 2);

    // Kind 0's routine takes the vehicle in s4; a0 holds something else.
    ctx().r[runtime::kS4] = 1;
    // Vehicle 3 in a0 is a decoy: reading the index from there would leave vehicle 1's nodes
    // unfreed.
    ctx().r[runtime::kA0] = 3;
    EXPECT_EQ(run(game::routine::overlay_b_kind0_nodes_free), (Log{"free(7)", "free(9)", "free(12)", "free(30)"}))
        << "node words taken as s16";
    // Freeing the sixth node also turns its state from 2 to -1.
    EXPECT_EQ(mem_s8(rdram(), kind0 + game::kind0_parts::kSixthState), -1);
    calls_.clear();
    // Kind 1's routine takes the vehicle as an ordinary first argument and has no sixth node, so
    // 30 is missing from its log.
    call().s32(1).call(game::routine::overlay_b_kind1_nodes_free);
    EXPECT_EQ(calls_.log(), (Log{"free(7)", "free(9)", "free(12)"}));
    for (std::uint32_t n = 0; n < 5; ++n) {
        EXPECT_EQ(mem_u32(rdram(), kind0 + 4 * n), 0xFFFFFFFFu);
        EXPECT_EQ(mem_u32(rdram(), kind1 + 4 * n), 0xFFFFFFFFu);
    }
    // Everything empty: freeing again frees nothing, and the sixth part's state is left alone.
    write_u8(rdram(), kind0 + game::kind0_parts::kSixthState, 4);
    // The words now hold the empty mark, which makes a second call harmless: no node is given back
    // twice.
    EXPECT_EQ(run(game::routine::overlay_b_kind0_nodes_free), Log{});
    EXPECT_EQ(mem_s8(rdram(), kind0 + game::kind0_parts::kSixthState), 4);
}

}  // namespace
}  // namespace gametype_overlay_test
