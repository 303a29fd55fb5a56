// The game-type overlay is loaded into an area its BSS shares with nothing else, and everything
// in that BSS is zero after each load. What must be other than zero before a race (no pieces
// built, no nodes held, the basic item) is written here: the mark ring before the track's
// objects are placed, the vehicle fields at race start and whenever a vehicle is put back on the
// track. The reset only marks the piece records empty; the item display frees the nodes of the
// kind it built, so a node is never freed twice.
#include "game/gametype_overlay/overlay_state.h"

#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

std::uint32_t vehicle_argument(std::uint64_t reg) {
    return static_cast<std::uint32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(reg)));
}

// Frees each node word that holds a node and marks it empty.
void free_nodes(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t word = first + 4 * i;
        const std::uint32_t node = runtime::mem_u32(rdram, word);
        if (node == kNone) continue;
        GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(node)).call(routine::scene_node_free_single);
        runtime::write_u32(rdram, word, kNone);
    }
}

}  // namespace

void overlay_b_state_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t ring = g_overlay_b_state.address;
    runtime::write_u8(rdram, ring + mark_ring::kFull, 0);
    runtime::write_u16(rdram, ring + mark_ring::kNext, 0);
    const auto last_slot = static_cast<std::int8_t>(runtime::mem_u8(rdram, g_resource_slot_count.address) - 1);
    GuestCall(rdram, ctx)
        .u32(kOverlayBMarkImageName)
        .u32(ring + mark_ring::kImage)
        .u32(0)
        .s32(last_slot)
        .u32(1)
        .call(routine::image_asset_find);
    for (std::uint32_t slot = 0; slot < mark_ring::kSlots; ++slot)
        runtime::write_u32(rdram, ring + mark_ring::kElements + 4 * slot, 0);
}

void overlay_b_vehicle_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    namespace ov = overlay_vehicle;
    const std::uint32_t i = vehicle_argument(ctx->r[runtime::kA0]);
    const std::uint32_t v = vehicle_record(i);
    runtime::write_u32(rdram, v + ov::kFlags, 0);
    runtime::write_u8(rdram, v + ov::kFadeState, 0);
    runtime::write_u8(rdram, v + ov::kCountdown, 0);
    runtime::write_u32(rdram, v + ov::kHeldShot, 0);
    runtime::write_u8(rdram, v + ov::kItemKind, 8);
    runtime::write_u8(rdram, v + ov::kItemUses, 0xFF);
    runtime::write_u8(rdram, g_overlay_b_kind_built.address + i, kNoKindBuilt);
    const std::uint32_t kind0 = overlay_b_kind0_row(i);
    runtime::write_u32(rdram, kind0 + kind0_parts::kSixthNode, kNone);
    runtime::write_u8(rdram, kind0 + kind0_parts::kAnimation, 0xFF);
    runtime::write_f32(rdram, kind0 + kind0_parts::kFloat144, 0.0f);
    const std::uint32_t kind1 = overlay_b_kind1_row(i);
    runtime::write_f32(rdram, kind1 + kind1_parts::kFlashTime, 0.0f);
    for (std::uint32_t n = 0; n < kind1_parts::kNodeCount; ++n)
        runtime::write_u32(rdram, kind1 + kind1_parts::kNodes + 4 * n, kNone);
    runtime::return_u32(ctx, 1);
}

void overlay_b_kind0_nodes_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t row = overlay_b_kind0_row(vehicle_argument(ctx->r[runtime::kS4]));
    free_nodes(rdram, ctx, row + kind0_parts::kNodes, kind0_parts::kNodeCount);
    if (runtime::mem_u32(rdram, row + kind0_parts::kSixthNode) == kNone) return;
    free_nodes(rdram, ctx, row + kind0_parts::kSixthNode, 1);
    runtime::write_u8(rdram, row + kind0_parts::kSixthState, 0xFF);
}

void overlay_b_kind1_nodes_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t row = overlay_b_kind1_row(vehicle_argument(ctx->r[runtime::kA0]));
    free_nodes(rdram, ctx, row + kind1_parts::kNodes, kind1_parts::kNodeCount);
}

namespace {

constexpr runtime::GuestFunctionRow kOverlayStateRows[] = {
    {routine::overlay_b_state_reset, overlay_b_state_reset, 0x90},
    {routine::overlay_b_kind0_nodes_free, overlay_b_kind0_nodes_free, 0xB8},
    {routine::overlay_b_kind1_nodes_free, overlay_b_kind1_nodes_free, 0x78},
    {routine::overlay_b_vehicle_reset, overlay_b_vehicle_reset, 0xFC},
};

}  // namespace

runtime::GuestFunctionRows overlay_state_rows() { return kOverlayStateRows; }

}  // namespace game
