// The walk of the scene-node tree for one view. Nodes are visited depth first along their
// sibling chains; each node to be seen gets its matrix (pushed when something follows it),
// its lights, a culling block that lets the microcode skip its geometry and its children when
// their bounding box is outside the view, its geometry, its children and the matching pop.
// What turns out to draw nothing is taken back: a culling block whose subtree drew nothing,
// and a pushed matrix when nothing in its chain so far drew (the matrix and what followed it).
// Nodes marked for the two later passes are skipped and the first of them recorded, for the
// view's set-up to walk again from there.
//
// The walk keeps room in the frame list for what it still has to close: a pop for every
// pushed matrix and an end for the open culling block, so a list that fills up still closes
// every structure it opened. The links come from guest memory: indices outside the node
// table end a chain, and a walk that visits more nodes than the table holds (a loop in the
// links) stops with one record.
#include "game/render/scene_tree.h"

#include "game/core_services/display_list_commands.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/scene_nodes.h"
#include "game/render/frame_memory.h"
#include "game/render/node_matrices.h"
#include "game/render/palette_loading.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/view_matrices.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kWalkBudget = 4 * kSceneNodeCapacity;
constexpr float kDistanceTestOff = 2000.0f;

bool holds(std::uint32_t address, std::uint32_t bytes) { return guest_ram_span().holds(address, bytes); }

std::uint32_t flags_of(const std::uint8_t* rdram, std::uint32_t node) { return mem_u32(rdram, node); }
std::int16_t first_child_of(const std::uint8_t* rdram, std::uint32_t node) {
    return mem_s16(rdram, node + scene_node::kFirstChild);
}
std::int16_t next_sibling_of(const std::uint8_t* rdram, std::uint32_t node) {
    return mem_s16(rdram, node + scene_node::kNextSibling);
}
std::int16_t index_of(std::uint32_t node) {
    return static_cast<std::int16_t>((node - g_scene_nodes.address) / kSceneNodeSize);
}

// The node of an index from the links; 0 for "none" and for indices outside the table.
std::uint32_t linked_node(std::int16_t index) { return is_scene_node(index) ? scene_node_address(index) : 0; }

bool is_table_node(std::uint32_t node) {
    return node >= g_scene_nodes.address && node < g_scene_nodes.end() &&
           (node - g_scene_nodes.address) % kSceneNodeSize == 0;
}

Vec3f read_vec3(const std::uint8_t* rdram, std::uint32_t address) {
    return {mem_f32(rdram, address), mem_f32(rdram, address + 4), mem_f32(rdram, address + 8)};
}

// The position of a node's transform. A node drawn in its parent's matrix (flag 0x80) need not
// have a transform of its own (a mine's marker has none): without one in RAM it stands at its
// parent's place, offset 0.
Vec3f transform_position(const std::uint8_t* rdram, std::uint32_t node) {
    const std::uint32_t transform = mem_u32(rdram, node + scene_node::kTransform);
    if (!holds(transform, kTransformBytes)) return {0.0f, 0.0f, 0.0f};
    return read_vec3(rdram, transform + kTransformPosition);
}

class SceneWalker {
public:
    SceneWalker(std::uint8_t* rdram, GuestCpuContext* ctx) : rdram_(rdram), ctx_(ctx) {}

    std::uint32_t chain(DisplayListCursor& list, std::uint32_t parent, std::uint32_t first, const SceneWalk& walk,
                        Vec3f parent_world);
    bool subtree_visible(std::uint32_t first, std::uint32_t view);
    bool node_visible(std::uint32_t node, std::uint32_t view);

private:
    bool spend() {
        if (budget_ == 0) {
            note_bound_reached(RenderBound::scene_links);
            return false;
        }
        --budget_;
        return true;
    }
    bool deferred(std::uint32_t node, std::uint32_t flags);
    bool passed_over(std::uint32_t node) const;
    void visit(DisplayListCursor& list, std::uint32_t parent, std::uint32_t node, const SceneWalk& walk,
               Vec3f parent_world, std::uint32_t& chain_count);
    bool append_matrix(DisplayListCursor& list, std::uint32_t node, std::uint32_t flags, const SceneWalk& walk,
                       bool push);
    void append_lights(DisplayListCursor& list, std::uint32_t node);

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::uint32_t budget_ = kWalkBudget;
};

// Step 3 of the walk: a node of a later pass is skipped and the first one recorded.
bool SceneWalker::deferred(std::uint32_t node, std::uint32_t flags) {
    const auto defer = [&](const GuestGlobal& slot) {
        if (mem_s16(rdram_, slot.address) < 0)
            write_u16(rdram_, slot.address, static_cast<std::uint16_t>(index_of(node)));
        return true;
    };
    if (mem_s16(rdram_, g_scene_pass_a.address) == 0 && (flags & node_flag::kPassA) != 0)
        return defer(g_scene_deferred_a);
    if (mem_s16(rdram_, g_scene_pass_b.address) == 0 && (flags & node_flag::kPassB) != 0)
        return defer(g_scene_deferred_b);
    return false;
}

// During a pass, later siblings without its flag are passed over.
bool SceneWalker::passed_over(std::uint32_t node) const {
    const std::uint32_t flags = flags_of(rdram_, node);
    if (mem_s16(rdram_, g_scene_pass_a.address) != 0 && (flags & node_flag::kPassA) == 0) return true;
    return mem_s16(rdram_, g_scene_pass_b.address) != 0 && (flags & node_flag::kPassB) == 0;
}

bool SceneWalker::subtree_visible(std::uint32_t first, std::uint32_t view) {
    for (std::uint32_t node = first; node != 0; node = linked_node(next_sibling_of(rdram_, node))) {
        if (!spend()) return false;
        if ((flags_of(rdram_, node) & node_flag::hidden_in_view(view)) == 0) return true;
        const std::uint32_t child = linked_node(first_child_of(rdram_, node));
        if (child != 0 && subtree_visible(child, view)) return true;
    }
    return false;
}

bool SceneWalker::node_visible(std::uint32_t node, std::uint32_t view) {
    if ((flags_of(rdram_, node) & node_flag::hidden_in_view(view)) == 0) return true;
    const std::uint32_t child = linked_node(first_child_of(rdram_, node));
    return child != 0 && subtree_visible(child, view);
}

// The node's matrix from the pool, appended with its push flag; false skips the node.
bool SceneWalker::append_matrix(DisplayListCursor& list, std::uint32_t node, std::uint32_t flags, const SceneWalk& walk,
                                bool push) {
    const std::uint32_t transform = mem_u32(rdram_, node + scene_node::kTransform);
    if (!holds(transform, kTransformBytes)) return false;
    const std::uint32_t position = transform + kTransformPosition;
    for (std::uint32_t i = 0; i < 3; ++i)
        write_u32(rdram_, g_node_pos.address + 4 * i, mem_u32(rdram_, position + 4 * i));

    const std::uint32_t pool = mem_u32(rdram_, g_mtx_pool_ptr.address);
    const std::uint32_t pool_end = mem_u32(rdram_, g_frame_mem_base.address) + frame_memory::kDisplayList;
    if (!holds(pool, 64) || pool > pool_end || pool_end - pool < 64) {
        note_bound_reached(RenderBound::matrix_pool);
        return false;
    }
    const float weight = mem_f32(rdram_, node + scene_node::kWeight);
    bool built = true;
    if ((flags & node_flag::kFacesCamera) != 0) {
        const float scale = mem_f32(rdram_, node + scene_node::kScale);
        std::uint32_t basis = g_billboard_mtx.address;
        if (scale != 1.0f) {
            basis = g_billboard_scaled_mtx.address;
            for (std::uint32_t r = 0; r < 4; ++r) {
                for (std::uint32_t c = 0; c < 4; ++c) {
                    const std::uint32_t offset = 16 * r + 4 * c;
                    const float value = mem_f32(rdram_, g_billboard_mtx.address + offset);
                    write_f32(rdram_, basis + offset, r < 3 && c < 3 ? value * scale : value);
                }
            }
        }
        built = build_node_mtx_facing(rdram_, walk.view, basis, position, pool, weight, walk.depth);
    } else if ((flags & node_flag::kFacesCameraY) != 0) {
        built = build_node_mtx_facing(rdram_, walk.view, g_billboard_y_mtx.address, position, pool, weight, walk.depth);
    } else if ((flags & node_flag::kFar) != 0) {
        build_node_mtx_far(rdram_, walk.view, transform, pool, weight, walk.depth);
    } else {
        built = build_node_mtx(rdram_, walk.view, transform, pool, weight, walk.depth);
    }
    if (!built) return false;
    if (!list.append(gfx::matrix(push ? gfx::kMatrixPush : 0u, pool))) return false;
    write_u32(rdram_, g_mtx_pool_ptr.address, pool + 64);
    return true;
}

void SceneWalker::append_lights(DisplayListCursor& list, std::uint32_t node) {
    const std::int16_t kind = mem_s16(rdram_, node + scene_node::kLighting);
    const std::uint32_t lights = mem_u32(rdram_, node + scene_node::kLights);
    if (kind == 0 || kind == 1) {
        list.append(
            {gfx::move_word(gfx::kMoveWordLightCount, 0, 0x18), gfx::light(2, lights + 8), gfx::light(3, lights)});
    } else if (kind == 2) {
        list.append({gfx::move_word(gfx::kMoveWordLightCount, 0, 0x30), gfx::light(2, lights + 8),
                     gfx::light(3, lights + 0x18), gfx::light(4, lights)});
    }
}

// What the node's culling box asks for.
struct Culling {
    bool open = false;     // open a culling block
    bool geometry = true;  // draw the node's own geometry
    std::uint32_t vertex_word = 0;
    std::uint32_t vertices = 0;
    std::uint32_t last_vertex = 0;
    bool resets_caches = false;  // a bounding-box block empties the palette and material caches
};

Culling culling_of(const std::uint8_t* rdram, std::uint32_t node, std::uint32_t flags, std::uint32_t view) {
    Culling c;
    if ((flags & (node_flag::kCullBoxA | node_flag::kCullBoxB)) != 0) {
        c.open = true;
        c.vertex_word = 0x01008010u;
        c.vertices = (flags & node_flag::kCullBoxA) != 0 ? g_cull_box_a.address : g_cull_box_b.address;
        c.last_vertex = 7;
        return c;
    }
    const std::uint32_t box = mem_u32(rdram, node + scene_node::kBounds);
    const std::uint32_t last = box & 7u;
    if (last == 0) return c;
    const std::uint32_t vertices = g_bound_vertices.address + 16 * ((box >> 3) & 0x3FFu);
    const float draw_distance = mem_f32(rdram, g_draw_distance.address);
    if ((flags & node_flag::kFar) == 0 && !(draw_distance >= kDistanceTestOff)) {
        const auto larger = [&](std::uint32_t a, std::uint32_t b) {
            const std::int16_t x = runtime::mem_s16(rdram, a);
            const std::int16_t y = runtime::mem_s16(rdram, b);
            return static_cast<float>(x > y ? x : y);
        };
        const float rx = larger(vertices, vertices + 0x70);
        const float rz = larger(vertices + 4, vertices + 0x74);
        const float radius = guest_sqrtf(rx * rx + rz * rz) * 0.0625f;
        const Vec3f position = transform_position(rdram, node);
        const Vec3f camera = view_camera_position(rdram, view);
        const float dx = position.x - camera.x;
        const float dz = position.z - camera.z;
        if (guest_sqrtf(dx * dx + dz * dz) - radius > draw_distance) {
            c.geometry = false;
            return c;
        }
    }
    c.open = true;
    c.resets_caches = true;
    c.vertex_word = 0x01000000u | (last + 1) << 12 | (last + 1) << 1;
    c.vertices = vertices;
    c.last_vertex = last;
    return c;
}

void SceneWalker::visit(DisplayListCursor& list, std::uint32_t parent, std::uint32_t node, const SceneWalk& walk,
                        Vec3f parent_world, std::uint32_t& chain_count) {
    const std::uint32_t flags = flags_of(rdram_, node);
    if ((flags & node_flag::kSwitchedOff) != 0) return;
    const std::int16_t next = next_sibling_of(rdram_, node);
    bool push = next >= 0 || walk.force_push;
    if (deferred(node, flags)) return;
    if (!node_visible(node, walk.view)) return;
    const std::int16_t first_child = first_child_of(rdram_, node);
    if (first_child < 0 && (flags & node_flag::hidden_in_view(walk.view)) != 0) return;

    if ((flags & node_flag::kViewVertex) != 0) {
        list.append(0x01001012u, mem_u32(rdram_, g_frame_mem_base.address) + frame_memory::kViewVertices +
                                     frame_memory::kViewVertexBytes * walk.view);
    }
    const std::uint32_t matrix_at = list.position();
    if ((flags & node_flag::kNoMatrix) != 0) {
        push = false;
    } else if (!append_matrix(list, node, flags, walk, push)) {
        return;
    }
    // From here the node's pop has its room kept.
    DisplayListCursor node_list = push ? list.keeping(1) : list;
    append_lights(node_list, node);

    Culling culling{};
    if (mem_u32(rdram_, g_inline_list.address) == 0) {
        culling = culling_of(rdram_, node, flags, walk.view);
    } else if ((flags & (node_flag::kCullBoxA | node_flag::kCullBoxB)) == 0) {
        // Inside an open block a node opens none of its own; the distance still counts.
        culling = culling_of(rdram_, node, flags, walk.view);
        culling.open = false;
    }
    std::uint32_t count = chain_count;
    std::uint32_t saved = 0;
    bool block_open = false;
    const std::uint32_t block_start = node_list.position() + 16;
    if (culling.open && node_list.fits(5)) {
        node_list.append({gfx::list_call(block_start),
                          gfx::list_branch(0),
                          {culling.vertex_word, culling.vertices},
                          {0x03000000u, 2 * culling.last_vertex}});
        write_u32(rdram_, g_inline_list.address, block_start);
        if (culling.resets_caches) {
            write_u32(rdram_, g_loaded_palette.address, 0);
            write_u32(rdram_, g_loaded_material.address, 0);
        }
        block_open = true;
        saved = count;
        count = 0;
    } else if (culling.open) {
        note_bound_reached(display_list_room(rdram_, node_list.position()).bound);
    }
    // From here the block's end has its room kept.
    DisplayListCursor inner = block_open ? node_list.keeping(1) : node_list;
    const std::uint32_t node_palette = mem_u32(rdram_, node + scene_node::kOverride);
    const std::uint32_t palette = node_palette != 0 ? node_palette : walk.palette;
    const Vec3f position = transform_position(rdram_, node);
    const Vec3f world =
        walk.depth == 0 ? position
                        : Vec3f{parent_world.x + position.x, parent_world.y + position.y, parent_world.z + position.z};
    if (culling.geometry) {
        const NodeDraw draw{node, walk.view, parent, walk.depth, walk.distance_owner, palette, parent_world};
        if (draw_scene_node(inner, ctx_, draw)) ++count;
    }
    if (const std::uint32_t child = linked_node(first_child); child != 0) {
        const SceneWalk below{walk.view, walk.depth + (push ? 1u : 0u), next >= 0,
                              walk.distance_owner || (flags & node_flag::kDistanceOwner) != 0, palette};
        count += chain(inner, node, child, below, world);
    }
    node_list.set_position(inner.position());

    if (block_open) {
        const std::uint32_t inline_list = mem_u32(rdram_, g_inline_list.address);
        if (count == 0) {
            node_list.set_position(inline_list - 16);
        } else {
            node_list.append({gfx::kEndList});
            write_u32(rdram_, inline_list - 4, node_list.position());
        }
        write_u32(rdram_, g_inline_list.address, 0);
        count += saved;
    }
    list.set_position(node_list.position());
    if (push) {
        if (count == 0) {
            list.set_position(matrix_at);
        } else {
            list.append(gfx::pop_matrix(1));
        }
    }
    chain_count = count;
}

std::uint32_t SceneWalker::chain(DisplayListCursor& list, std::uint32_t parent, std::uint32_t first,
                                 const SceneWalk& walk, Vec3f parent_world) {
    std::uint32_t count = 0;
    std::uint32_t node = is_table_node(first) ? first : 0;
    while (node != 0 && spend()) {
        visit(list, parent, node, walk, parent_world, count);
        node = linked_node(next_sibling_of(rdram_, node));
        while (node != 0 && passed_over(node) && spend()) node = linked_node(next_sibling_of(rdram_, node));
    }
    return count;
}

}  // namespace

std::uint32_t draw_scene_chain(DisplayListCursor& list, GuestCpuContext* ctx, std::uint32_t parent, std::uint32_t first,
                               const SceneWalk& walk) {
    SceneWalker walker(list.rdram(), ctx);
    Vec3f parent_world{0.0f, 0.0f, 0.0f};
    if (is_table_node(parent)) {
        parent_world = transform_position(list.rdram(), parent);
    }
    return walker.chain(list, parent, first, walk, parent_world);
}

bool node_visible_in_view(std::uint8_t* rdram, std::uint32_t node, std::uint32_t view) {
    SceneWalker walker(rdram, nullptr);
    return walker.node_visible(node, view);
}

bool subtree_visible_in_view(std::uint8_t* rdram, std::uint32_t first, std::uint32_t view) {
    SceneWalker walker(rdram, nullptr);
    return walker.subtree_visible(first, view);
}

void scene_tree_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto arg = [&](int index) { return runtime::arg_u32(rdram, ctx, index); };
    DisplayListCursor list(rdram, arg(0));
    const SceneWalk walk{arg(3), arg(4), arg(5) != 0, arg(6) != 0, arg(7)};
    const std::uint32_t drawn = draw_scene_chain(list, ctx, arg(1), arg(2), walk);
    list.store();
    runtime::return_u32(ctx, drawn);
}

void scene_node_visible_in_view(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, node_visible_in_view(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1)) ? 1 : 0);
}

void scene_subtree_visible_in_view(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, subtree_visible_in_view(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1)) ? 1 : 0);
}

namespace {

constexpr runtime::GuestFunctionRow kSceneTreeRows[] = {
    {routine::scene_subtree_visible_in_view, scene_subtree_visible_in_view, 0},
    {routine::scene_node_visible_in_view, scene_node_visible_in_view, 0},
    {routine::scene_tree_draw, scene_tree_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows scene_tree_rows() { return kSceneTreeRows; }

}  // namespace game
