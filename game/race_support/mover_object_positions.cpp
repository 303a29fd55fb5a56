// The vehicle simulation asks where a placed course object stands by the id of its definition:
// the position is the object's node record scaled by its placement (negated when mirrored).
// The objects, their placements, definitions and node records are reached through pointers in
// the track's data; an entry whose pointers leave RAM is passed over, and the list is read no
// further than its thirty places.
#include "game/race_support/mover_object_positions.h"

#include <array>

#include "game/core_services/guest_span.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int32_t kMoverListPlaces = 30;
constexpr std::uint32_t kObjectPlacement = 0x6C;  // word
constexpr std::uint32_t kPlacementDefinition = 0;
constexpr std::uint32_t kPlacementNode = 12;   // s16
constexpr std::uint32_t kPlacementFlags = 14;  // u16
constexpr std::uint32_t kPlacementScale = 16;  // f32
constexpr std::uint16_t kPlacementMirrored = 0x8;
constexpr std::uint32_t kDefinitionId = 22;       // s16
constexpr std::uint32_t kDefinitionNodes = 0x1C;  // word
constexpr std::uint32_t kNodeRecordSize = 68;
constexpr std::uint32_t kNodePosition = 12;  // f32 x, y, z

}  // namespace

void object_position_by_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto id = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 1);
    for (std::uint32_t i = 0; i < 3; ++i) runtime::write_f32(rdram, out + 4 * i, 0.0f);
    const GuestSpan ram = guest_ram_span();
    std::int32_t count = runtime::mem_s32(rdram, g_vertex_mover_count.address);
    if (count > kMoverListPlaces) count = kMoverListPlaces;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t object =
            runtime::mem_u32(rdram, g_vertex_mover_list.address + 4 * static_cast<std::uint32_t>(i));
        if (!ram.holds(object, kObjectPlacement + 4)) continue;
        const std::uint32_t placement = runtime::mem_u32(rdram, object + kObjectPlacement);
        if (!ram.holds(placement, kPlacementScale + 4)) continue;
        const std::uint32_t definition = runtime::mem_u32(rdram, placement + kPlacementDefinition);
        if (!ram.holds(definition, kDefinitionNodes + 4)) continue;
        if (runtime::mem_s16(rdram, definition + kDefinitionId) != id) continue;
        const std::uint32_t node =
            runtime::mem_u32(rdram, definition + kDefinitionNodes) +
            kNodeRecordSize * static_cast<std::uint32_t>(runtime::mem_s16(rdram, placement + kPlacementNode));
        if (!ram.holds(node, kNodePosition + 12)) return;
        float k = runtime::mem_f32(rdram, placement + kPlacementScale);
        if ((runtime::mem_u16(rdram, placement + kPlacementFlags) & kPlacementMirrored) != 0) k = -k;
        for (std::uint32_t a = 0; a < 3; ++a) {
            runtime::write_f32(rdram, out + 4 * a, runtime::mem_f32(rdram, node + kNodePosition + 4 * a) * k);
        }
        return;
    }
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 1> kMoverObjectPositionRows{{
    {routine::object_position_by_id, object_position_by_id, 0},
}};

}  // namespace

runtime::GuestFunctionRows mover_object_position_rows() { return kMoverObjectPositionRows; }

}  // namespace game
