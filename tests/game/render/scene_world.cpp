// The synthetic scenes of the rendering tests.
#include "tests/game/render/scene_world.h"

#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/view_records.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/texture_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/views/display_list_state.h"
#include "runtime/base/guest_calling_convention.h"

namespace render_test {

using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

namespace {

// The frame's fixed opening: segment 0 and the two static set-up lists of section 0.
constexpr std::uint32_t kStaticLists[2] = {0x8002E528u, 0x8002E4A0u};

}  // namespace

// Guest memory is given a complete but empty scene: one resource slot pointing at the test's
// tables, a list for each level id, unused nodes and four views at the origin. The counters for
// objects, textures and palettes then hand out entries in these tables one after another.
SceneWorld::SceneWorld(std::uint8_t* rdram) : rdram_(rdram) {
    // Each resource slot takes 8 bytes, the table's address and then a count. Handles carry the
    // slot number above their ten index bits, which is how the code under test finds these tables.
    write_u32(rdram, game::g_object_def_tables.address + 8 * kSlot, kObjects);
    write_u32(rdram, game::g_texture_tables.address + 8 * kSlot, kTextures);
    write_u32(rdram, game::g_palette_tables.address + 8 * kSlot, kPalettes);
    // Each level list is 16 bytes: a marker command with the id in its low half, then an end
    // command. levels_drawn() recognises the marker, so tests must keep their ids below 256.
    for (std::uint32_t id = 0; id < 256; ++id) {
        write_u32(rdram, list_of(id), kLevelMarker | id);
        write_u32(rdram, list_of(id) + 4, 0);
        write_u32(rdram, list_of(id) + 8, 0xDF000000u);
        write_u32(rdram, list_of(id) + 12, 0);
    }
    for (std::uint32_t i = 0; i < game::kSceneNodeCapacity; ++i) {
        const std::uint32_t node = address(static_cast<std::int16_t>(i));
        for (std::uint32_t b = 0; b < game::kSceneNodeSize; b += 4) write_u32(rdram, node + b, 0);
        // The clearing loop above has just zeroed this word, so it must be set afterwards.
        write_u32(rdram, node, game::scene_node::kNotDrawn);
        // Links need -1 for no node. A link left at zero would name node 0, and a walk could run
        // into it or never end.
        write_u16(rdram, node + game::scene_node::kFirstChild, 0xFFFF);
        write_u16(rdram, node + game::scene_node::kNextSibling, 0xFFFF);
    }
    write_u16(rdram, game::g_scene_root.address, 0xFFFF);
    write_f32(rdram, game::g_draw_distance.address, 3000.0f);
    write_f32(rdram, game::g_billboard_scale.address, 1.0f);
    for (std::uint32_t view = 0; view < 4; ++view) {
        const std::uint32_t record = game::g_view_records.address + game::kViewRecordSize * view;
        // Elements 0, 4 and 8 are the diagonal of a 3 x 3 matrix, so each view starts unrotated.
        for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, record + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
        set_camera(view, {0.0f, 0.0f, 0.0f});
    }
    // Lights: an ambient light, then two directional ones.
    for (std::uint32_t i = 0; i < 40; i += 4) write_u32(rdram, kLights + i, 0x10101000u + i);
}

// Builds the next object definition and returns its handle. The record has room for four level
// entries, so the loop stops there even when the vector is longer.
std::uint16_t SceneWorld::object(const std::vector<Lod>& lods) {
    const std::uint32_t definition = kObjects + game::kObjectDefSize * objects_;
    // Clearing the whole record leaves unused level entries with distance 0, and the fixed-level
    // test depends on being able to fill those in itself.
    for (std::uint32_t b = 0; b < game::kObjectDefSize; b += 4) write_u32(rdram_, definition + b, 0);
    write_u16(rdram_, definition + game::object_def::kLodCount, static_cast<std::uint16_t>(lods.size()));
    for (std::uint32_t i = 0; i < lods.size() && i < 4; ++i) {
        const std::uint32_t entry = definition + game::object_def::kLods + game::object_def::kLodBytes * i;
        write_u16(rdram_, entry + game::object_def::kLodTexture, lods[i].texture);
        write_u16(rdram_, entry + game::object_def::kLodFlags, lods[i].flags);
        write_f32(rdram_, entry + game::object_def::kLodDistance, lods[i].distance);
        // Id 0 becomes a null list pointer. This is how tests make a level that is chosen but
        // draws nothing.
        write_u32(rdram_, entry + game::object_def::kLodList, lods[i].list_id == 0 ? 0 : list_of(lods[i].list_id));
    }
    // The shift binds tighter than the or, so the slot goes above bit 9 and the index below it.
    // The counter moves on only here, after the address above was worked out from its old value.
    return static_cast<std::uint16_t>(kSlot << 10 | objects_++);
}

// Adds an image entry and returns its handle. Only the description is written: the pixels stay as
// they are, because the tests look at commands and not at colours.
std::uint16_t SceneWorld::texture(std::uint16_t width, std::uint16_t height, std::uint8_t size, std::uint8_t format,
                                  std::uint32_t flags, std::int16_t palette) {
    const std::uint16_t handle = static_cast<std::uint16_t>(kSlot << 10 | textures_);
    const std::uint32_t entry = texture_address(handle);
    for (std::uint32_t b = 0; b < game::image_entry::kBytes; b += 4) write_u32(rdram_, entry + b, 0);
    write_u16(rdram_, entry + game::image_entry::kWidth, width);
    write_u16(rdram_, entry + game::image_entry::kHeight, height);
    write_u8(rdram_, entry + game::image_entry::kSize, size);
    write_u8(rdram_, entry + game::image_entry::kFormat, format);
    write_u16(rdram_, entry + game::image_entry::kPalette, static_cast<std::uint16_t>(palette));
    // Images lie 0x1000 bytes apart, exactly the size of a 64 x 32 image with 16-bit texels (64 *
    // 32 * 2 = 4096). A larger one would run into the next.
    write_u32(rdram_, entry + game::image_entry::kData, kImages + 0x1000 * textures_);
    write_u32(rdram_, entry + game::image_entry::kFlags, flags);
    ++textures_;
    return handle;
}

std::uint32_t SceneWorld::texture_address(std::uint16_t handle) const {
    return kTextures + game::image_entry::kBytes * (handle & 0x3FFu);
}

// Returns the guest address of the entry, not a handle as object() and texture() do, because nodes
// and draw calls take palettes by address. Both colour numbers are inclusive, so 16 and 31 mean
// sixteen colours.
std::uint32_t SceneWorld::palette(std::uint8_t first, std::uint8_t last) {
    const std::uint32_t entry = kPalettes + game::palette_entry::kBytes * palettes_;
    write_u8(rdram_, entry + game::palette_entry::kFirst, first);
    write_u8(rdram_, entry + game::palette_entry::kLast, last);
    write_u32(rdram_, entry + game::palette_entry::kData, palette_data(entry));
    // The increment happens inside the write, so the second word of the slot holds the new number
    // of palettes and already includes this one.
    write_u32(rdram_, game::g_palette_tables.address + 8 * kSlot + 4, ++palettes_);
    return entry;
}

std::uint32_t SceneWorld::palette_data(std::uint32_t entry) const {
    // The entry's address is turned back into its index and scaled by 0x200, which is 256 colours
    // of 2 bytes. The second palette made therefore has its colours at kPaletteData + 0x200.
    return kPaletteData + 0x200 * ((entry - kPalettes) / game::palette_entry::kBytes);
}

std::uint32_t SceneWorld::address(std::int16_t index) { return game::scene_node_address(index); }

// Places a node that draws `object` and returns its address, so that a test can go on to set other
// fields. The sibling and child links are left alone, and a node can be rebuilt without losing its
// place in a tree.
std::uint32_t SceneWorld::node(std::int16_t index, std::uint32_t flags, Point at, std::uint16_t object) {
    const std::uint32_t node = address(index);
    // Each node index has a transform of its own, so moving one node never moves another, and
    // rebuilding a node reuses the same block.
    const std::uint32_t transform = kTransforms + game::kTransformBytes * static_cast<std::uint32_t>(index);
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram_, transform + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
    write_f32(rdram_, transform + 0x24, at.x);
    write_f32(rdram_, transform + 0x28, at.y);
    write_f32(rdram_, transform + 0x2C, at.z);
    write_u32(rdram_, node + game::scene_node::kFlags, flags);
    write_u32(rdram_, node + game::scene_node::kBounds, 0);
    write_u32(rdram_, node + game::scene_node::kTransform, transform);
    write_f32(rdram_, node + game::scene_node::kScale, 1.0f);
    write_f32(rdram_, node + game::scene_node::kWeight, 1.0f);
    write_u16(rdram_, node + game::scene_node::kKind, object);
    // 0xFFFF is the kind without any light set-up. Zero would be a valid kind and would add light
    // commands to each node drawn.
    write_u16(rdram_, node + game::scene_node::kLighting, 0xFFFF);
    write_u32(rdram_, node + game::scene_node::kLights, kLights);
    return node;
}

// Links the nodes in the order given and ends the chain at the last one with -1, stored as 0xFFFF.
// An empty vector changes nothing.
void SceneWorld::chain(const std::vector<std::int16_t>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::int16_t next = i + 1 < nodes.size() ? nodes[i + 1] : -1;
        write_u16(rdram_, address(nodes[i]) + game::scene_node::kNextSibling, static_cast<std::uint16_t>(next));
    }
}

// The vector must not be empty, since front() has no meaning then. The children are linked to each
// other by chain(), so only the first is named in the parent.
void SceneWorld::children(std::int16_t parent, const std::vector<std::int16_t>& nodes) {
    write_u16(rdram_, address(parent) + game::scene_node::kFirstChild, static_cast<std::uint16_t>(nodes.front()));
    chain(nodes);
}

void SceneWorld::set_camera(std::uint32_t view, Point at) {
    const std::uint32_t record = game::g_view_records.address + game::kViewRecordSize * view;
    write_f32(rdram_, record + game::kViewCameraPosition, at.x);
    write_f32(rdram_, record + game::kViewCameraPosition + 4, at.y);
    write_f32(rdram_, record + game::kViewCameraPosition + 8, at.z);
}

// Starts the frame again from the beginning of its memory area: earlier matrices and commands are
// given up and will be overwritten. The list pointer must be set before append_frame(), which
// writes the opening commands through it.
void SceneWorld::open_frame(std::uint32_t task) {
    const std::uint32_t base = game::kFrameMemoryAreas[task];
    write_u8(rdram_, game::frame_gfx_task_index.address, static_cast<std::uint8_t>(task));
    write_u32(rdram_, game::frame_gfx_task(task) + game::frame_task::kFrameMemory, base);
    write_u32(rdram_, game::g_frame_mem_base.address, base);
    write_u32(rdram_, game::g_mtx_pool_ptr.address, base + game::frame_memory::kMatrixPool);
    const std::uint32_t list = base + game::frame_memory::kDisplayList;
    write_u32(rdram_, game::g_frame_dl_ptr.address, list);
    // The two static lists get nothing but an end command, so a decoder that follows the opening
    // calls returns at once and adds no drawing of its own.
    for (std::uint32_t l : kStaticLists) {
        write_u32(rdram_, l, 0xDF000000u);
        write_u32(rdram_, l + 4, 0);
    }
    game::append_frame(rdram_, {{0xDB060000u, 0}, {0xDE000000u, kStaticLists[0]}, {0xDE000000u, kStaticLists[1]}});
    // The state set-up uses guest registers, so it is given a cleared context of its own with a
    // stack near the top of memory, and the registers of a test's context remain untouched.
    runtime::GuestCpuContext ctx{};
    runtime::reset_context(ctx);
    ctx.r[runtime::kSp] = runtime::sign_extend(0x807F0000u);
    game::gfx_state_init(rdram_, &ctx);
}

// The start is worked out from the current frame base each time, so it follows whichever task
// open_frame() chose last.
std::uint32_t SceneWorld::frame_list_start() const {
    return mem_u32(rdram_, game::g_frame_mem_base.address) + game::frame_memory::kDisplayList;
}

DecodedList SceneWorld::decode_frame(const DisplayListDecoder& decoder) {
    const std::uint32_t end = mem_u32(rdram_, game::g_frame_dl_ptr.address);
    // The end is written at the pointer without moving it. The decoder needs it to stop, and a
    // command appended later simply replaces it.
    write_u32(rdram_, end, 0xDF000000u);
    write_u32(rdram_, end + 4, 0);
    return decoder.decode(frame_list_start());
}

std::vector<std::uint32_t> SceneWorld::levels_drawn(const DecodedList& list) {
    std::vector<std::uint32_t> ids;
    for (const DecodedCommand& c : list.commands) {
        // The upper half must equal the marker and the lower half is the level id. Ids come out in
        // drawing order, and a level drawn twice appears twice.
        if ((c.w0 & 0xFFFF0000u) == kLevelMarker) ids.push_back(c.w0 & 0xFFFFu);
    }
    return ids;
}

}  // namespace render_test
