// A model part node takes its transform from one of three places: a transform record of its own,
// the constant identity matrix (the node then carries flag 0x80: it never moves), or the entry
// table of the part models, a row per thirteen model indices. Its view mask shows it in the views
// whose bit is set. A vehicle's body record runs the body's update; a vehicle of kind 2 carries
// three extra body nodes; and unless the game type or the vehicle rules them out, two optional
// parts hang under the body, each with a sub-part under it, hidden until their routines show them.
#include "game/system_services/scene/vehicle_part_nodes.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace pr = part_record;

// Inverts the low four mask bits once they are shifted to bits 8 to 11 of the node flags.
constexpr std::uint32_t kViewMaskFlip = 0xF00;
constexpr std::uint32_t kFixedNode = 0x80;
// The width of two tables: models per row of the transform entry table, and style bytes per
// vehicle.
constexpr std::uint32_t kModelsPerRow = 13;
// Twelve 4-byte entries, so columns 0 to 11 stay inside their row.
constexpr std::uint32_t kEntryRowBytes = 48;
constexpr std::uint32_t kBodyRecord = 14;
// The optional parts use two records each, picked by k: 16 and 17 for the extra parts, 18 and 19
// for their sub-parts.
constexpr std::uint32_t kExtraRecord = 16;
constexpr std::uint32_t kSubRecord = 18;
constexpr std::uint32_t kExtraBodyFlags = 0x42000;
constexpr std::int32_t kExtraBodyKind = 2;
constexpr std::uint32_t kVehicleKind = 0x08;
constexpr std::uint32_t kPartSwitch = 0x7C8;
constexpr std::uint32_t kCrowdedNode = 0x14;
constexpr std::uint32_t kPartHeight = 4;  // the y of the kind's 12-byte offset record
constexpr std::uint32_t kExtraPartFirstId = 224;
constexpr std::uint32_t kSubPartFirstId = 226;
// Object ids step by four per style: style 0 uses 224 and 225 for the extra parts and 226 and 227
// for the sub-parts, and style 1 starts at 228.
constexpr std::uint32_t kStyleIds = 4;

// Reads a CPU register directly, for the two routines below whose inputs arrive in s and t
// registers instead of the argument registers.
std::uint32_t reg(const runtime::GuestCpuContext* ctx, int r) { return runtime::guest_address(ctx->r[r]); }

// Handles are 16-bit entries indexed by object id; the id is not range-checked, so it must be one
// the table holds.
std::uint16_t handle_of(const std::uint8_t* rdram, std::int32_t id) {
    return runtime::mem_u16(rdram, g_object_handle_table.address + 2 * static_cast<std::uint32_t>(id));
}

// The closing 1 asks for a transform record of the node's own, which makes the -1 column
// irrelevant and leaves the model index unused by model_part_node_create. The node can therefore
// be moved without affecting another.
std::int32_t part_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t handle, std::int32_t parent,
                       std::uint32_t flags, std::int32_t model) {
    return static_cast<std::int16_t>(GuestCall(rdram, ctx)
                                         .u32(handle)
                                         .u32(kAllViews)
                                         .s32(parent)
                                         .u32(flags)
                                         .s32(model)
                                         .s32(-1)
                                         .u32(1)
                                         .call(routine::model_part_node_create));
}

void hide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t node) {
    GuestCall(rdram, ctx).s32(node).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
}

// One signed byte per vehicle and kind: vehicle 2 with kind 5 reads byte 13 * 2 + 5 = 31. A kind
// of 13 or more would read from the next vehicle's row.
std::int8_t style_of(const std::uint8_t* rdram, std::uint32_t v, std::uint32_t kind) {
    return runtime::mem_s8(rdram, kTrailColourChoices + kModelsPerRow * v + kind);
}

// The optional parts exist outside game types 2 and 6 and for vehicles whose switch allows them.
bool optional_parts_allowed(const std::uint8_t* rdram, std::uint32_t v) {
    const std::int32_t type = runtime::mem_s32(rdram, g_game_type.address);
    return type != 2 && type != 6 && runtime::mem_u16(rdram, vehicle_race_record(v) + kPartSwitch) == 0;
}

// An optional part's record (`first` + k) filled to run `routine`, and the node object id of its
// style; record 0 when the vehicle has no such part (its record then runs nothing).
struct OptionalPart {
    std::uint32_t record = 0;
    std::int32_t id = 0;
};

// Handles what both optional parts share. The vehicle is checked before any record address is
// formed, so a bad index writes nothing. The id is first_id + k + 4 * style: 224 with k = 1 and
// style 2 gives 233. The record's node is not set here; the caller stores it once the node exists.
OptionalPart optional_part(std::uint8_t* rdram, std::int32_t v, std::uint32_t k, std::uint32_t first,
                           std::uint32_t routine, std::uint32_t first_id) {
    if (v < 0 || v >= static_cast<std::int32_t>(kVehicleCount)) return {};
    const auto u = static_cast<std::uint32_t>(v);
    const std::uint32_t record = vehicle_part_record(u, first + k);
    if (!optional_parts_allowed(rdram, u)) {
        // The record may still hold a routine from an earlier set-up, so it is cleared instead of
        // just being skipped.
        write_u32(rdram, record + pr::kRoutine, 0);
        return {};
    }
    write_u32(rdram, record + pr::kRoutine, routine);
    write_u16(rdram, record + pr::kVehicle, static_cast<std::uint16_t>(v));
    write_u32(rdram, record + pr::kOptionalPart, k);
    const std::uint32_t kind = runtime::mem_u8(rdram, vehicle_race_record(u) + kVehicleKind);
    const std::int32_t style = style_of(rdram, u, kind);
    return {record, static_cast<std::int32_t>(first_id + k) + static_cast<std::int32_t>(kStyleIds) * style};
}

}  // namespace

// Plain address arithmetic: neither index is checked, so callers must test the vehicle first.
std::uint32_t vehicle_part_record(std::uint32_t vehicle, std::uint32_t k) {
    return vehicle_record(vehicle) + pr::kFirst + pr::kSize * k;
}

// Chooses the transform, folds the view mask into the flags and hands both to scene_node_create. A
// nonzero last argument wins over the column; the column matters only without it.
void model_part_node_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    const auto mask = static_cast<std::int16_t>(arg_u32(rdram, ctx, 1));
    const auto parent = static_cast<std::int16_t>(arg_u32(rdram, ctx, 2));
    std::uint32_t flags = arg_u32(rdram, ctx, 3);
    const auto model = static_cast<std::int16_t>(arg_u32(rdram, ctx, 4));
    const auto column = static_cast<std::int16_t>(arg_u32(rdram, ctx, 5));
    const bool own = arg_u32(rdram, ctx, 6) != 0;
    std::uint32_t data;
    if (own) {
        // Comes from the fixed transform table, which hands out its last record again once full,
        // so late nodes may share one transform.
        data = GuestCall(rdram, ctx).call(routine::transform_slot_alloc);
    } else if (column == -1) {
        // This matrix is shared, and alloc_transform copies fresh records from it too, so writing
        // a transform through such a node would spoil them all.
        data = kIdentityMatrix;
        flags |= kFixedNode;
    } else {
        // Model 27 with column 3 is row 27 / 13 = 2, so the entry lies at 48 * 2 + 4 * 3 = 108
        // bytes into the table.
        const std::uint32_t at =
            g_fe_transform_slots.address +
            kEntryRowBytes * static_cast<std::uint32_t>(model / static_cast<std::int32_t>(kModelsPerRow)) +
            4 * static_cast<std::uint32_t>(column);
        // An entry outside guest RAM gives a transform address of 0, and the node is still created
        // with it.
        data = runtime::guest_ram_bytes_from(at) >= 4 ? mem_u32(rdram, at) : 0;
    }
    flags |= (static_cast<std::uint32_t>(mask) << 8) ^ kViewMaskFlip;
    runtime::return_u32(
        ctx, GuestCall(rdram, ctx).u32(handle).u32(data).s32(parent).u32(flags).call(routine::scene_node_create));
}

// Ties the vehicle's existing body node to its part record and update routine. The body is looked
// up, not created, so the model's nodes must be in place before this runs.
void vehicle_body_nodes_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto v = static_cast<std::int16_t>(arg_u32(rdram, ctx, 0));
    if (v < 0 || v >= static_cast<std::int32_t>(kVehicleCount)) return;
    const auto u = static_cast<std::uint32_t>(v);
    const std::uint32_t record = vehicle_part_record(u, kBodyRecord);
    const std::int32_t body = model_part_node(rdram, v, 0);
    write_u16(rdram, record + pr::kNode, static_cast<std::uint16_t>(body));
    write_u32(rdram, record + pr::kRoutine, routine::vehicle_body_update);
    write_u16(rdram, record + pr::kVehicle, static_cast<std::uint16_t>(v));
    GuestCall(rdram, ctx).s32(body).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
    if (runtime::mem_u8(rdram, vehicle_race_record(u) + kVehicleKind) == kExtraBodyKind) {
        // One extra body: its object id, the model record offset that receives the node, and the
        // vehicle record offset and starting value of its scale.
        struct Extra {
            std::int32_t id;
            std::uint32_t word;
            std::uint32_t scale;
            float value;
        };
        // The nodes are created in list order, 214, 215, 213, and take their transform records in
        // that order, while each id keeps its own word and scale: 213 the first, 214 the second,
        // 215 the third.
        for (const Extra e :
             {Extra{214, 0x08, vehicle::kGlowScales + 4, 0.25f}, Extra{215, 0x0C, vehicle::kGlowScales + 8, 0.5f},
              Extra{213, 0x04, vehicle::kGlowScales, 0.25f}}) {
            // Created with no parent, so these nodes do not hang under the body. The node is
            // widened with its sign, so -1 would be stored as 0xFFFFFFFF.
            const std::int32_t node = part_node(rdram, ctx, handle_of(rdram, e.id), kNoNode, kExtraBodyFlags, v);
            write_u32(rdram, model_record(v) + e.word, static_cast<std::uint32_t>(node));
            write_f32(rdram, vehicle_record(u) + e.scale, e.value);
        }
    }
    // With three or more players in game types 4 and 6, one model node is hidden but stays in the
    // tree.
    const std::int32_t type = runtime::mem_s32(rdram, g_game_type.address);
    if ((type == 6 || type == 4) && mem_s16(rdram, g_player_count.address) >= 3)
        hide(rdram, ctx, model_part_node(rdram, v, kCrowdedNode));
}

// The vehicle comes in s1 and the part in s2, of which only the lowest bit counts. The body node
// must already exist, as it becomes the parent.
void vehicle_extra_part_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto v = static_cast<std::int16_t>(reg(ctx, runtime::kS1));
    const std::uint32_t k = reg(ctx, runtime::kS2) & 1;
    const OptionalPart part = optional_part(rdram, v, k, kExtraRecord, routine::vehicle_part_update, kExtraPartFirstId);
    if (part.record == 0) return;
    const std::uint32_t kind =
        runtime::mem_u8(rdram, vehicle_race_record(static_cast<std::uint32_t>(v)) + kVehicleKind);
    // Each kind has a 12-byte offset record, so kind 3 reads its height at 12 * 3 + 4 = 40; only
    // the height is used.
    const float height = runtime::mem_f32(rdram, kOffsetTable + 12 * kind + kPartHeight);
    const std::int32_t node = part_node(rdram, ctx, handle_of(rdram, part.id), model_part_node(rdram, v, 0), 0, v);
    write_u16(rdram, part.record + pr::kNode, static_cast<std::uint16_t>(node));
    {
        // The called routine takes the position by guest address, so the three floats need room on
        // the guest stack. The block ends the frame's lifetime before the calls that follow.
        runtime::GuestStackFrame place(ctx, 12);
        write_f32(rdram, place.address(0), 0.0f);
        write_f32(rdram, place.address(4), height);
        write_f32(rdram, place.address(8), 0.0f);
        GuestCall(rdram, ctx).s32(node).u32(place.address()).u32(0).call(routine::scene_node_set_transform);
    }
    hide(rdram, ctx, node);
    GuestCall(rdram, ctx).s32(v).u32(k).call(routine::effect_trail_reset);
}

// Must run after vehicle_extra_part_create for the same vehicle and k, because the parent is read
// from the record that routine fills: with k = 1, record 19's node goes under record 17's. The
// vehicle comes in t0 and k in t3.
void vehicle_extra_subpart_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto v = static_cast<std::int16_t>(reg(ctx, runtime::kT0));
    const std::uint32_t k = reg(ctx, runtime::kT3) & 1;
    const OptionalPart part =
        optional_part(rdram, v, k, kSubRecord, routine::vehicle_side_light_update, kSubPartFirstId);
    if (part.record == 0) return;
    const std::int32_t parent =
        mem_s16(rdram, vehicle_part_record(static_cast<std::uint32_t>(v), kExtraRecord + k) + pr::kNode);
    const std::int32_t node = part_node(rdram, ctx, handle_of(rdram, part.id), parent, 0, v);
    write_u16(rdram, part.record + pr::kNode, static_cast<std::uint16_t>(node));
    if (is_scene_node(node)) {
        const std::uint32_t transform = mem_u32(rdram, scene_node_address(node) + scene_node::kTransform);
        // Only y is written; x and z keep the zeros a fresh transform record starts with. The
        // height is copied as a raw word, with no float conversion.
        if (runtime::guest_ram_bytes_from(transform + kTransformPosition) >= 12)
            write_u32(rdram, transform + kTransformPosition + 4, mem_u32(rdram, kSubpartHeight));
    }
    hide(rdram, ctx, node);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kVehiclePartNodeRows[] = {
    {routine::model_part_node_create, model_part_node_create, 0},
    {routine::vehicle_body_nodes_setup, vehicle_body_nodes_setup, 0},
    {routine::vehicle_extra_subpart_create, vehicle_extra_subpart_create, 0},
    {routine::vehicle_extra_part_create, vehicle_extra_part_create, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_part_node_rows() { return kVehiclePartNodeRows; }

}  // namespace game
