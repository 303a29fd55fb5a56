// A model set is a tree of placements: each level is a chain through the placements' next
// indices, each placement may name the first placement of a child level. Building it makes, per
// level, first every node of the level (a placement whose name is a known part kind becomes a
// model instance instead), then the child levels, each hung under the node made k-th in its
// level, counted in placement order: a placement that became an instance still counts, so the
// children of the k-th placement hang under base + k, as the set's data expects.
//
// The placements come from the track's data. Every placement is checked to lie in guest RAM, a
// level stops at the first index that is negative, and the whole build visits at most as many
// placements as the scene has nodes: a chain or a child link that comes back on itself ends the
// build there with one record, rather than filling the node table and ending the run.
//
// Finding a node by name reads each node's definition through its handle; a free node (kind -1)
// and a handle whose slot is not loaded or whose entry lies past its slot's table name nothing
// and are skipped, where the game would read before or past the definition tables.
#include "game/system_services/scene/model_placement.h"

#include <cstdio>
#include <vector>

#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/string_search.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace pl = placement;

constexpr std::uint32_t kModeNoDetail = 0x8;
constexpr std::uint32_t kNoDetailFlags = 0xE00;
constexpr std::uint32_t kBoxVertexCapacity = g_bound_vertices.width / kBoxVertexSize;
constexpr float kBoxVertexScale = 16.0f;
constexpr std::uint32_t kObjectDefRadius = 0x10;
constexpr std::uint32_t kObjectDefSlots = g_object_def_tables.width / 8;
constexpr std::uint32_t kSetEntrySize = 20;
constexpr std::uint32_t kSetKeyName = 4;
constexpr std::uint32_t kSetNameBytes = 16;

// The placement walks' budget: no valid set has more placements than the scene has nodes.
struct PlacementWalk {
    std::uint32_t visited = 0;
    bool reported = false;
};

void report_walk(PlacementWalk& walk, const char* what, std::uint32_t address) {
    if (walk.reported) return;
    walk.reported = true;
    std::printf("TRACK_DATA_FAULT: %s at 0x%08X\n", what, address);
    std::fflush(stdout);
}

// The placement `index` of the current array, or 0 when it is not a placement in guest RAM.
std::uint32_t placement_at(const std::uint8_t* rdram, std::int32_t index) {
    const std::uint32_t array = mem_u32(rdram, g_model_placements.address);
    if (index < 0 || array == 0) return 0;
    const std::uint32_t r = array + pl::kSize * static_cast<std::uint32_t>(index);
    return runtime::guest_ram_bytes_from(r) >= pl::kSize && r >= array ? r : 0;
}

bool box_is_flat(const std::uint8_t* rdram, std::uint32_t r) {
    // Unordered compares count as different, so a NaN edge makes a box.
    const bool x_same = mem_f32(rdram, r + pl::kBoxMin) == mem_f32(rdram, r + pl::kBoxMax);
    const bool y_same = mem_f32(rdram, r + pl::kBoxMin + 4) == mem_f32(rdram, r + pl::kBoxMax + 4);
    return x_same && y_same;
}

std::int32_t build_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t first, std::int32_t parent,
                         PlacementWalk& walk);

void build_children(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const std::vector<std::uint32_t>& level,
                    std::int32_t base, PlacementWalk& walk) {
    for (std::uint32_t k = 0; k < level.size(); ++k) {
        const std::int32_t child = mem_s16(rdram, level[k] + pl::kFirstChild);
        if (child < 0) continue;
        const std::uint32_t first = placement_at(rdram, child);
        if (first == 0) {
            report_walk(walk, "placement child outside RAM", level[k]);
            continue;
        }
        build_level(rdram, ctx, first, static_cast<std::int16_t>(base + static_cast<std::int32_t>(k)), walk);
    }
}

std::int32_t build_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t first, std::int32_t parent,
                         PlacementWalk& walk) {
    std::vector<std::uint32_t> level;
    std::int32_t base = kNoNode;
    for (std::uint32_t r = first; r != 0;) {
        if (walk.visited++ >= kSceneNodeCapacity) {
            report_walk(walk, "placement walk without end", r);
            return base;
        }
        level.push_back(r);
        write_u32(rdram, g_model_current_placement.address, r);
        const std::uint32_t handled = GuestCall(rdram, ctx)
                                          .u32(r)
                                          .s32(parent)
                                          .u32(0)
                                          .u32(1)
                                          .s32(-1)
                                          .u32(1)
                                          .u32(0)
                                          .call(routine::model_instance_build);
        if (handled != 1) {
            const std::int32_t last_slot = runtime::mem_u8(rdram, g_resource_slot_count.address) - 1;
            const std::uint32_t handle =
                GuestCall(rdram, ctx).u32(r).u32(0).s32(last_slot).u32(1).call(routine::object_def_find);
            std::uint32_t flags = mem_u32(rdram, r + pl::kNodeFlags);
            if ((mem_u32(rdram, g_game_mode.address) & kModeNoDetail) != 0) flags |= kNoDetailFlags;
            const auto node = static_cast<std::int16_t>(GuestCall(rdram, ctx)
                                                            .u32(handle)
                                                            .u32(r + pl::kTransform)
                                                            .s32(parent)
                                                            .u32(flags)
                                                            .call(routine::scene_node_create));
            if (!box_is_flat(rdram, r) && parent == kNoNode)
                GuestCall(rdram, ctx)
                    .u32(r + pl::kBoxMin)
                    .u32(r + pl::kBoxMax)
                    .s32(node)
                    .call(routine::node_bbox_build);
            if (mem_s16(rdram, g_track_first_node.address) == kNoNode)
                write_u16(rdram, g_track_first_node.address, static_cast<std::uint16_t>(node));
            if (base == kNoNode) base = node;
        }
        const std::int32_t next = mem_s16(rdram, r + pl::kNext);
        if (next < 0) break;
        r = placement_at(rdram, next);
        if (r == 0) report_walk(walk, "placement outside RAM", level.back());
    }
    build_children(rdram, ctx, level, base, walk);
    return base;
}

float radius_of(const std::uint8_t* rdram, std::int32_t handle) {
    const std::uint32_t def = loaded_object_def(rdram, handle);
    return def != 0 ? mem_f32(rdram, def + kObjectDefRadius) : 0.0f;
}

std::int16_t truncated_scaled(float value) {
    return static_cast<std::int16_t>(
        runtime::guest_convert_to_s32(value * kBoxVertexScale, runtime::GuestRoundingMode::TowardZero));
}

bool inside_box(const std::uint8_t* rdram, std::uint32_t r, const float d[3]) {
    const auto lo = [&](std::uint32_t k) { return mem_f32(rdram, r + pl::kBoxMin + 4 * k); };
    const auto hi = [&](std::uint32_t k) { return mem_f32(rdram, r + pl::kBoxMax + 4 * k); };
    // The top of the box is not tested: a point above a region still belongs to it.
    return lo(0) <= d[0] && d[0] <= hi(0) && d[1] >= lo(1) && lo(2) <= d[2] && d[2] <= hi(2);
}

std::int32_t node_by_name(std::uint8_t* rdram, std::uint32_t name) {
    const std::int32_t count = runtime::mem_s32(rdram, g_scene_node_count.address);
    for (std::int32_t i = 0; i < count && is_scene_node(i); ++i) {
        const std::int32_t kind = mem_s16(rdram, scene_node_address(i) + scene_node::kKind);
        if (kind == kNoNode) continue;
        const std::uint32_t def = loaded_object_def(rdram, kind);
        if (def != 0 && guest_strcmp(rdram, name, def) == 0) return i;
    }
    return kNoNode;
}

}  // namespace

std::uint32_t loaded_object_def(const std::uint8_t* rdram, std::int32_t handle) {
    const std::int32_t slot = handle >> 10;
    const auto entry = static_cast<std::uint32_t>(handle & 0x3FF);
    if (slot < 0 || slot >= runtime::mem_u8(rdram, g_resource_slot_count.address) ||
        static_cast<std::uint32_t>(slot) >= kObjectDefSlots)
        return 0;
    const std::uint32_t table = g_object_def_tables.address + 8 * static_cast<std::uint32_t>(slot);
    if (entry >= mem_u32(rdram, table + 4)) return 0;
    const std::uint32_t def = mem_u32(rdram, table) + kObjectDefSize * entry;
    return runtime::guest_ram_bytes_from(def) >= kObjectDefSize ? def : 0;
}

void model_tree_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t first = arg_u32(rdram, ctx, 0);
    const auto parent = static_cast<std::int16_t>(arg_u32(rdram, ctx, 1));
    if (first == 0) return;
    PlacementWalk walk;
    if (runtime::guest_ram_bytes_from(first) < pl::kSize) {
        report_walk(walk, "placement outside RAM", first);
        return;
    }
    build_level(rdram, ctx, first, parent, walk);
}

void node_bbox_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t min = arg_u32(rdram, ctx, 0);
    const std::uint32_t max = arg_u32(rdram, ctx, 1);
    const auto node = static_cast<std::int16_t>(arg_u32(rdram, ctx, 2));
    if (!is_scene_node(node)) return;
    std::uint32_t n = mem_u32(rdram, g_bbox_vertex_count.address);
    std::uint32_t next = n + kBoxVertices;
    if (n > kBoxVertexCapacity - kBoxVertices) {
        // Past the vertex area: the last box is shared, and the first such box of a race says so.
        if (n <= kBoxVertexCapacity) {
            std::printf("BOX_VERTICES_EXHAUSTED: the %u box vertices are in use; the last box is shared\n",
                        kBoxVertexCapacity);
            std::fflush(stdout);
        }
        next = kBoxVertexCapacity + kBoxVertices;
        n = kBoxVertexCapacity - kBoxVertices;
    }
    const std::uint32_t bounds = scene_node_address(node) + scene_node::kBounds;
    write_u32(rdram, bounds, mem_u32(rdram, bounds) | (n * 8) | 7);
    write_u32(rdram, g_bbox_vertex_count.address, next);
    if (mem_u32(rdram, g_bbox_vertex_high.address) < next) write_u32(rdram, g_bbox_vertex_high.address, next);
    for (std::uint32_t k = 0; k < kBoxVertices; ++k) {
        const std::uint32_t vertex = g_bound_vertices.address + kBoxVertexSize * (n + k);
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            const bool high = ((k >> (2 - axis)) & 1) != 0;
            const float value = mem_f32(rdram, (high ? max : min) + 4 * axis);
            write_u16(rdram, vertex + 2 * axis, static_cast<std::uint16_t>(truncated_scaled(value)));
        }
    }
}

void placement_region_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t point = arg_u32(rdram, ctx, 0);
    if (runtime::guest_ram_bytes_from(point) < 12) {
        runtime::return_s32(ctx, kNoNode);
        return;
    }
    PlacementWalk walk;
    std::uint32_t r = placement_at(rdram, 0);
    for (; r != 0; r = placement_at(rdram, mem_s16(rdram, r + pl::kNext))) {
        if (walk.visited++ >= kSceneNodeCapacity) {
            report_walk(walk, "placement walk without end", r);
            break;
        }
        float d[3];
        for (std::uint32_t k = 0; k < 3; ++k)
            d[k] = mem_f32(rdram, point + 4 * k) - mem_f32(rdram, r + pl::kPosition + 4 * k);
        if (inside_box(rdram, r, d)) {
            runtime::return_s32(ctx, node_by_name(rdram, r + pl::kName));
            return;
        }
    }
    runtime::return_s32(ctx, kNoNode);
}

void scene_node_find_by_name(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_s32(ctx, node_by_name(rdram, arg_u32(rdram, ctx, 0)));
}

void object_def_radius(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, radius_of(rdram, runtime::arg_s32(rdram, ctx, 0)));
}

void model_set_load_by_name(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t name = arg_u32(rdram, ctx, 0);
    const std::uint32_t parent = arg_u32(rdram, ctx, 1);
    write_u16(rdram, g_track_first_node.address, static_cast<std::uint16_t>(kNoNode));
    const std::uint32_t chunk = mem_u32(rdram, g_model_set_chunk.address);
    const std::uint32_t count = runtime::guest_ram_bytes_from(chunk) >= 4 ? mem_u32(rdram, chunk) : 0;
    std::uint32_t entry = 0;
    {
        runtime::GuestStackFrame key(ctx, kSetEntrySize);
        for (std::uint32_t i = 0; i < kSetEntrySize; ++i) runtime::write_u8(rdram, key.address(i), 0);
        guest_strncpy(rdram, key.address(kSetKeyName), name, kSetNameBytes);
        entry = GuestCall(rdram, ctx)
                    .u32(key.address())
                    .u32(mem_u32(rdram, g_model_set_table.address))
                    .u32(count)
                    .u32(kSetEntrySize)
                    .u32(routine::name_field_compare)
                    .call(routine::bsearch);
    }
    // A name the table does not hold builds nothing (the game would read the entry at 0).
    if (entry != 0) {
        const std::uint32_t array = mem_u32(rdram, entry);
        write_u32(rdram, g_model_placements.address, array);
        GuestCall(rdram, ctx).u32(array).u32(parent).call(routine::model_tree_build);
        GuestCall(rdram, ctx).call(routine::track_data_bind);
    }
    runtime::return_s32(ctx, mem_s16(rdram, g_track_first_node.address));
}

void model_set_pointers_clear(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    write_u32(rdram, g_model_set_table.address, 0);
    write_u32(rdram, g_model_placements.address, 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kModelPlacementRows[] = {
    {routine::scene_node_find_by_name, scene_node_find_by_name, 0},
    {routine::node_bbox_build, node_bbox_build, 0},
    {routine::model_set_pointers_clear, model_set_pointers_clear, 0},
    {routine::placement_region_find, placement_region_find, 0},
    {routine::object_def_radius, object_def_radius, 0},
    {routine::model_tree_build, model_tree_build, 0},
    {routine::model_set_load_by_name, model_set_load_by_name, 0},
};

}  // namespace

runtime::GuestFunctionRows model_placement_rows() { return kModelPlacementRows; }

}  // namespace game
