// Drawing one scene node. The node's object definition offers up to four levels of detail,
// nearest first, each a display list with the distance (at node scale 1) up to which it is
// used; the last level's distance, when not 0, is also the distance beyond which the node is
// not drawn. The distance is measured from the camera, or taken over from an ancestor that
// measures it for its subtree. Reflection mapping generates texture coordinates from the
// normals through a LookAt record of its own and picks a 128 x 64 texel window by the
// direction from the camera. Every float step keeps the game's order. What undoes the
// reflection mapping and the lighting has its room kept in the list, so a list that fills up
// inside a node never leaves them switched on for the nodes after it.
#include "game/render/scene_node_drawing.h"

#include "game/core_services/arctangent.h"
#include "game/core_services/display_list_commands.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/render/frame_memory.h"
#include "game/render/material_load.h"
#include "game/render/node_matrices.h"
#include "game/render/palette_loading.h"
#include "game/render/render_state.h"
#include "game/render/scene_tree.h"
#include "game/render/texture_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr float kFadeStart = 24.0f;
constexpr float kFadeEnd = 80.0f;
constexpr float kFadeSpan = 56.0f;

bool holds(std::uint32_t address, std::uint32_t bytes) { return guest_ram_span().holds(address, bytes); }

Vec3f read_vec3(const std::uint8_t* rdram, std::uint32_t address) {
    if (!holds(address, 12)) return {0.0f, 0.0f, 0.0f};
    return {mem_f32(rdram, address), mem_f32(rdram, address + 4), mem_f32(rdram, address + 8)};
}

Vec3f node_position(const std::uint8_t* rdram, std::uint32_t node) {
    if (!holds(node, kSceneNodeSize)) return {0.0f, 0.0f, 0.0f};
    return read_vec3(rdram, mem_u32(rdram, node + scene_node::kTransform) + kTransformPosition);
}

// Float to unsigned by truncation; anything below zero gives all ones.
std::uint32_t to_unsigned(float value) {
    if (value < 0.0f) return 0xFFFFFFFFu;
    if (value >= 2147483648.0f) {
        return static_cast<std::uint32_t>(
                   runtime::guest_convert_to_s32(value - 2147483648.0f, runtime::GuestRoundingMode::TowardZero)) ^
               (1u << 31);
    }
    return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

struct Lod {
    std::uint32_t address;
    float distance(const std::uint8_t* rdram, std::int32_t index) const {
        return mem_f32(rdram,
                       address + object_def::kLodBytes * static_cast<std::uint32_t>(index) + object_def::kLodDistance);
    }
};

float measured_distance(const std::uint8_t* rdram, const NodeDraw& d) {
    const Vec3f position = node_position(rdram, d.node);
    const Vec3f camera = view_camera_position(rdram, d.view);
    Vec3f o;
    if (d.depth == 0) {
        o = {position.x - camera.x, position.y - camera.y, position.z - camera.z};
    } else {
        // One level down the parent's position is added without its rotation; further down the
        // positions of the whole line of ancestors are.
        const Vec3f above = d.depth == 1 ? node_position(rdram, d.parent) : d.parent_world;
        o = {(above.x + position.x) - camera.x, (above.y + position.y) - camera.y, (above.z + position.z) - camera.z};
    }
    return guest_sqrtf((o.x * o.x + o.y * o.y) + o.z * o.z);
}

// The level to draw, or -1 when the node is not drawn at this distance.
std::int32_t choose_level(std::uint8_t* rdram, const NodeDraw& d, Lod lods, std::int32_t count, std::uint32_t flags,
                          float scale) {
    std::int32_t level;
    const bool hidden = (flags & node_flag::hidden_in_view(d.view)) != 0;
    if ((flags & node_flag::kFixedLod) == 0) {
        level = count - 1;
        const bool measures = (lods.distance(rdram, level) != 0.0f && !hidden && !d.distance_owner_above) ||
                              (flags & node_flag::kDistanceOwner) != 0;
        if (measures) write_f32(rdram, g_lod_distance.address, measured_distance(rdram, d));
    } else {
        level = static_cast<std::int32_t>(flags & node_flag::kFixedLodIndex);
        write_f32(rdram, g_lod_distance.address, level >= 1 ? lods.distance(rdram, level - 1) : 0.0f);
    }
    if (hidden) return -1;
    const float distance = mem_f32(rdram, g_lod_distance.address);
    const float far_limit = lods.distance(rdram, level);
    if (far_limit != 0.0f && far_limit * scale < distance) return -1;
    if ((flags & node_flag::kFixedLod) != 0) return level >= count ? count - 1 : level;
    if (count < 2 || distance >= lods.distance(rdram, level - 1) * scale) return level;
    for (std::int32_t i = level - 1; i >= 1; --i) {
        if (lods.distance(rdram, i - 1) * scale <= distance) return i;
    }
    return 0;
}

// The texture in the node's slot for `level` (ImageAssetEntry), 0 none.
std::uint32_t slot_texture(const std::uint8_t* rdram, std::uint32_t node, std::int32_t level) {
    return mem_u32(rdram, node + scene_node::kTextures + 4 * static_cast<std::uint32_t>(level));
}

// Reflection mapping's set-up; false when no LookAt slot is left this frame. `switched` tells
// whether its commands went into the list, so that only then they are undone.
bool begin_reflection(DisplayListCursor& list, runtime::GuestCpuContext* ctx, const NodeDraw& d, std::int32_t level,
                      std::uint32_t window, bool& switched) {
    std::uint8_t* rdram = list.rdram();
    const std::int8_t slot = mem_s8(rdram, g_lookat_slot.address);
    if (slot < 0 || static_cast<std::uint32_t>(slot) >= frame_memory::kLookAtSlotCount) {
        note_bound_reached(RenderBound::lookat_slots);
        return false;
    }
    const std::uint32_t lookat = mem_u32(rdram, g_frame_mem_base.address) + frame_memory::kLookAtSlots +
                                 frame_memory::kLookAtBytes * static_cast<std::uint32_t>(slot);
    const Vec3f camera = view_camera_position(rdram, d.view);
    const Vec3f node = read_vec3(rdram, g_node_pos.address);
    guest_lookat_reflect_set(rdram, lookat, {-camera.x, camera.y, camera.z}, {-node.x, node.y, node.z},
                             {0.0f, 1.0f, 0.0f});
    switched = list.append({gfx::look_at_x(lookat),
                            gfx::look_at_y(lookat + 0x10),
                            gfx::geometry_mode(0, gfx::kGeometryTextureGen),
                            gfx::kFogOff,
                            gfx::kPipeSync,
                            {gfx::kCycleTypeWord, gfx::kCycleOne}});
    write_u8(rdram, g_lookat_slot.address, static_cast<std::uint8_t>(slot + 1));
    if (const std::uint32_t texture = slot_texture(rdram, d.node, level); texture != 0) {
        const std::uint32_t width = mem_u16(rdram, texture + image_entry::kWidth);
        const std::uint32_t height = mem_u16(rdram, texture + image_entry::kHeight);
        list.append(gfx::texture_scale(width << 7, height << 6));
    }
    // The window follows the direction from the camera to the node.
    runtime::GuestStackFrame vector(ctx, 12);
    write_f32(rdram, vector.address(0), node.x - camera.x);
    write_f32(rdram, vector.address(4), node.y - camera.y);
    write_f32(rdram, vector.address(8), node.z - camera.z);
    guest_vec3_normalize_in_place(rdram, vector.address());
    const float k = mem_f32(rdram, kReflectionScale);
    const float a = guest_atan2f(rdram, mem_f32(rdram, vector.address(0)), mem_f32(rdram, vector.address(8)));
    const float u = 3072.0f - k * a;
    const float b = guest_acos_asin(rdram, mem_f32(rdram, vector.address(4)), false);
    const float w = 2048.0f - k * b;
    const auto s = static_cast<std::uint16_t>(to_unsigned(u));
    const auto t = static_cast<std::uint16_t>(to_unsigned(w));
    write_u16(rdram, window, s);
    write_u16(rdram, window + 2, t);
    write_u16(rdram, window + 4, static_cast<std::uint16_t>(s + 0xFE0));
    write_u16(rdram, window + 6, static_cast<std::uint16_t>(t + 0x7E0));
    write_u32(rdram, d.node + 0x34, window);
    return true;
}

constexpr std::uint32_t kReflectionUndoCommands = 5;

void end_reflection(DisplayListCursor& list, std::uint32_t node, bool switched) {
    if (switched) {
        list.append({gfx::kPipeSync,
                     {gfx::kCycleTypeWord, gfx::kCycleTwo},
                     gfx::kFogOn,
                     gfx::texture_scale(0xFFFF, 0xFFFF),
                     gfx::geometry_mode(gfx::kGeometryTextureGen, 0)});
    }
    write_u32(list.rdram(), node + 0x34, 0);
}

// Texture window or material of the level.
void append_material(DisplayListCursor& list, const NodeDraw& d, std::uint32_t lod, std::int32_t level) {
    std::uint8_t* rdram = list.rdram();
    const std::uint16_t lod_flags = mem_u16(rdram, lod + object_def::kLodFlags);
    const std::uint32_t window = mem_u32(rdram, d.node + 0x30);
    const std::uint32_t override_window = mem_u32(rdram, d.node + 0x34);
    if ((lod_flags & lod_flag::kMaterial) == 0) {
        const std::uint32_t tile_window = override_window != 0 ? override_window : window;
        if (tile_window != 0) list.append({tile_window_size(rdram, tile_window)});
        return;
    }
    const std::uint16_t handle = mem_u16(rdram, d.node + scene_node::kKind);
    const std::uint32_t palette_table = mem_u32(rdram, d.node + scene_node::kOverride) != 0
                                            ? 0
                                            : palette_table_of_slot(rdram, resource_slot_of_handle(handle));
    std::uint32_t material = slot_texture(rdram, d.node, level);
    if (material == 0 && (lod_flags & lod_flag::kMaterialFromEntry) != 0) {
        material = image_entry_of_handle(rdram, mem_u16(rdram, lod + object_def::kLodTexture));
    }
    if (material == 0) return;
    load_material(list, material, window, override_window, palette_table);
}

std::uint32_t primitive_colour(const std::uint8_t* rdram, std::uint32_t node, std::uint32_t flags) {
    std::uint32_t alpha = mem_u8(rdram, node + 0x3F);
    const float distance = mem_f32(rdram, g_lod_distance.address);
    if ((flags & node_flag::kAlphaFade) != 0 && distance > kFadeStart) {
        alpha = distance > kFadeEnd
                    ? 0
                    : to_unsigned((kFadeEnd - distance) * static_cast<float>(alpha) / kFadeSpan) & 0xFFu;
    }
    return static_cast<std::uint32_t>(mem_u8(rdram, node + 0x3C)) << 24 |
           static_cast<std::uint32_t>(mem_u8(rdram, node + 0x3D)) << 16 |
           static_cast<std::uint32_t>(mem_u8(rdram, node + 0x3E)) << 8 | alpha;
}

}  // namespace

bool draw_scene_node(DisplayListCursor& list, runtime::GuestCpuContext* ctx, const NodeDraw& d) {
    std::uint8_t* rdram = list.rdram();
    const std::uint32_t definition = object_def_of_handle(rdram, mem_u16(rdram, d.node + scene_node::kKind));
    if (!holds(definition, kObjectDefSize)) return false;
    const std::int32_t count = mem_s16(rdram, definition + object_def::kLodCount);
    if (count < 1 || count > static_cast<std::int32_t>(object_def::kMaxLods)) return false;
    const std::uint32_t flags = mem_u32(rdram, d.node + scene_node::kFlags);
    const float scale = mem_f32(rdram, d.node + scene_node::kScale);
    const Lod lods{definition + object_def::kLods};
    const std::int32_t level = choose_level(rdram, d, lods, count, flags, scale);
    if (level < 0) return false;
    const std::uint32_t lod = lods.address + object_def::kLodBytes * static_cast<std::uint32_t>(level);
    const std::uint32_t display_list = mem_u32(rdram, lod + object_def::kLodList);
    if (display_list == 0) return false;
    const std::uint16_t lod_flags = mem_u16(rdram, lod + object_def::kLodFlags);

    runtime::GuestStackFrame window(ctx, 8);
    const bool reflection = (flags & node_flag::kReflection) != 0;
    const bool lighting = (lod_flags & lod_flag::kLighting) != 0;
    // What undoes the node's reflection mapping and lighting has its room kept, so a list that
    // fills up inside the node still leaves the state as the next node expects it.
    DisplayListCursor body = list.keeping((reflection ? kReflectionUndoCommands : 0u) + (lighting ? 1u : 0u));
    bool reflection_on = false;
    if (reflection && !begin_reflection(body, ctx, d, level, window.address(), reflection_on)) return false;
    const bool lighting_on = lighting && body.append(gfx::geometry_mode(0, gfx::kGeometryLighting));
    if (const std::uint32_t palette = mem_u32(rdram, d.node + scene_node::kOverride); palette != 0) {
        load_palette(body, palette);
    }
    append_material(body, d, lod, level);
    if ((lod_flags & lod_flag::kPrimitiveColour) != 0 || (flags & node_flag::kPrimitiveColour) != 0) {
        body.append({gfx::primitive_colour(primitive_colour(rdram, d.node, flags))});
    }
    if ((flags & node_flag::kEnvironmentColour) != 0) {
        body.append({gfx::environment_colour(guest_rgba(rdram, d.node + 0x40))});
    }
    body.append({gfx::list_call(display_list)});
    if (mem_s32(rdram, g_frame_tlut_mode.address) == 0 && body.append(gfx::kTextureLutWord, gfx::kTextureLutRgba16)) {
        write_u32(rdram, g_frame_tlut_mode.address, 1);
    }
    if ((lod_flags & lod_flag::kReloadPalette) != 0) {
        write_u32(rdram, g_loaded_palette.address, 0);
        if (d.palette != 0) load_palette(body, d.palette);
    }
    list.set_position(body.position());
    if (reflection) end_reflection(list, d.node, reflection_on);
    if (lighting_on) list.append(gfx::geometry_mode(gfx::kGeometryLighting, 0));
    return true;
}

void scene_node_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto reg = [&](int r) { return runtime::guest_address(ctx->r[r]); };
    const std::uint32_t sp = reg(runtime::kSp);
    const std::uint32_t parent = reg(runtime::kA1);
    NodeDraw d{reg(runtime::kS7),         reg(runtime::kT0), parent, reg(runtime::kA2), reg(runtime::kA3) != 0,
               mem_u32(rdram, sp + 0x18), {0.0f, 0.0f, 0.0f}};
    if (parent != 0) d.parent_world = node_position(rdram, parent);
    DisplayListCursor list(rdram, mem_u32(rdram, sp));
    const bool drawn = draw_scene_node(list, ctx, d);
    list.store();
    runtime::return_u32(ctx, drawn ? 1 : 0);
}

namespace {

constexpr runtime::GuestFunctionRow kSceneNodeDrawingRows[] = {
    {routine::scene_node_draw, scene_node_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows scene_node_drawing_rows() { return kSceneNodeDrawingRows; }

}  // namespace game
