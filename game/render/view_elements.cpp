// The free-standing elements of a view. Each record has three or four points with texture
// coordinates and a colour; its points are either world positions, drawn relative to the
// camera, or offsets turned with the camera (flag 0x10). They go to the frame's vertex buffer
// as one G_VTX and one or two triangles, wound the other way in mirror mode. Screen
// rectangles are filled in the primitive colour instead. Depth source, fog and render mode
// are sent only when they change. An element whose points lie too far from the camera for
// the vertex format, or that no longer fits the frame's vertex buffer, is left out.
#include "game/render/view_elements.h"

#include "game/core_services/asset_instances.h"
#include "game/core_services/display_list_commands.h"
#include "game/render/frame_memory.h"
#include "game/render/material_load.h"
#include "game/render/node_matrices.h"
#include "game/render/render_state.h"
#include "game/render/texture_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace element_flag {
// The bits below this one select the views an element appears in, tested as 1 << view, so a view
// index above 3 would run into these flags.
constexpr std::uint16_t kCameraSpace = 0x10;
constexpr std::uint16_t kNoFog = 0x100;
constexpr std::uint16_t kDepthTested = 0x200;
constexpr std::uint16_t kTextured = 0x400;
constexpr std::uint16_t kTwoSided = 0x1000;
constexpr std::uint16_t kPrimitiveDepth = 0x2000;
constexpr std::uint16_t kScreenRectangle = 0x4000;
constexpr std::uint16_t kNotDrawn = 0x8000;
}  // namespace element_flag

// Vertex positions are signed 16-bit integers; a coordinate at or beyond this distance would not
// survive the conversion.
constexpr float kVertexRange = 32768.0f;

std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

std::uint32_t point_of(std::uint32_t element, std::uint32_t k) {
    return element + ui_element::kParts + ui_element::kPartSize * k;
}

// caches.depth is -1 while depth comes from the pixel, otherwise the primitive depth last sent.
// Going from -1 to an element with depth 100 sends the source switch and the value; a second
// element with 100 sends nothing. The encoding relies on element depths being zero or more.
void set_depth(DisplayListCursor& list, ViewCaches& caches, std::uint16_t flags, std::int16_t depth) {
    if ((flags & element_flag::kPrimitiveDepth) == 0) {
        if (caches.depth >= 0) {
            list.append(gfx::kDepthSourceWord, gfx::kDepthFromPixel);
            caches.depth = -1;
        }
        return;
    }
    if (caches.depth < 0) list.append(gfx::kDepthSourceWord, gfx::kDepthFromPrimitive);
    if (caches.depth != depth) {
        list.append(gfx::primitive_depth(static_cast<std::uint16_t>(depth), 0));
        caches.depth = depth;
    }
}

// Only the first two points matter here: they are opposite corners, and the first also gives the
// colour. No vertices are used.
void fill_screen_rectangle(DisplayListCursor& list, ViewCaches& caches, std::uint32_t element) {
    std::uint8_t* rdram = list.rdram();
    // Mode 0 belongs to rectangles, 1 to 3 to the polygons of set_render_mode, and -1 means
    // unknown, so a following polygon sends its own mode again.
    if (caches.render_mode != 0) {
        caches.render_mode = 0;
        list.append({{gfx::kRenderModeWord, 0x00504240u}, gfx::kCombinePrimitive});
    }
    const auto coordinate = [&](std::uint32_t point, std::uint32_t axis) {
        // Coordinates are truncated to whole pixels and kept to 10 bits: 319.9 gives 319, while
        // 1024 would wrap to 0.
        return static_cast<std::uint32_t>(truncate(mem_f32(rdram, point + 4 * axis))) & 1023u;
    };
    const std::uint32_t p0 = point_of(element, 0);
    const std::uint32_t p1 = point_of(element, 1);
    list.append({gfx::primitive_colour(guest_rgba(rdram, p0 + ui_element::kPartColour)),
                 gfx::fill_rectangle(coordinate(p0, 0), coordinate(p0, 1), coordinate(p1, 0), coordinate(p1, 1)),
                 gfx::kPipeSync});
}

// The end of the vertex buffer of the frame being built (the buffers alternate with the graphics
// tasks); 0 when `pointer` is not inside it. The first buffer's end is the second's start, so the
// task decides which buffer a pointer at that address belongs to.
std::uint32_t vertex_buffer_end(const std::uint8_t* rdram, std::uint32_t pointer) {
    const std::uint32_t task_index = runtime::mem_u8(rdram, frame_gfx_task_index.address) & 1u;
    const std::uint32_t start = g_frame_vertex_buffers.address + kVertexBufferBytes * task_index;
    // A pointer equal to the end is accepted and means a full buffer; the caller then finds zero
    // bytes left and rejects the element.
    return pointer >= start && pointer <= start + kVertexBufferBytes ? start + kVertexBufferBytes : 0;
}

// Writes the element's vertices; false when the element is left out.
bool write_vertices(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t element, std::uint32_t count,
                    std::uint16_t flags, std::uint32_t view, std::uint32_t view_record) {
    // Positions are worked out here first and written only after every test has passed, so an
    // element that is left out changes nothing in the vertex buffer. The array has room for four
    // points, the most the caller passes.
    float p[4][3];
    if ((flags & element_flag::kCameraSpace) != 0) {
        // The matrix routine writes through a guest address, so its result needs 12 bytes of guest
        // stack, not a host array. The view record is read as a 3 x 3 matrix from its first byte.
        runtime::GuestStackFrame turned(ctx, 12);
        for (std::uint32_t k = 0; k < count; ++k) {
            guest_vec3_mul_mat3(rdram, point_of(element, k), turned.address(), view_record);
            for (std::uint32_t a = 0; a < 3; ++a) p[k][a] = mem_f32(rdram, turned.address(4 * a));
        }
    } else {
        const Vec3f camera = view_camera_position(rdram, view);
        // Element positions are in sixteenths of the camera's unit. A camera at x = 100 becomes
        // 1600, and a point at 1640 ends up 40 from it.
        const float c[3] = {16.0f * camera.x, 16.0f * camera.y, 16.0f * camera.z};
        for (std::uint32_t k = 0; k < count; ++k) {
            for (std::uint32_t a = 0; a < 3; ++a) {
                p[k][a] = mem_f32(rdram, point_of(element, k) + 4 * a) - c[a];
                // One point out of range drops the whole element, since drawing the remaining
                // points would give a different shape.
                if (p[k][a] <= -kVertexRange || p[k][a] >= kVertexRange) return false;
            }
        }
    }
    const std::uint32_t vertices = mem_u32(rdram, g_frame_vtx_ptr.address);
    const std::uint32_t end = vertex_buffer_end(rdram, vertices);
    // The subtraction cannot wrap, because a non-zero end is never below the pointer. The frame
    // pointer is only read in this function; the caller moves it once the vertices are in the
    // display list.
    if (end == 0 || end - vertices < kVertexBytes * count) {
        note_bound_reached(RenderBound::vertex_buffer);
        return false;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t vertex = vertices + kVertexBytes * k;
        for (std::uint32_t a = 0; a < 3; ++a)
            write_u16(rdram, vertex + 2 * a, static_cast<std::uint16_t>(truncate(p[k][a])));
        // One word copy carries both texture coordinates, and the next one all four colour bytes.
        write_u32(rdram, vertex + 8, mem_u32(rdram, point_of(element, k) + ui_element::kPartS));
        write_u32(rdram, vertex + 12, mem_u32(rdram, point_of(element, k) + ui_element::kPartColour));
    }
    return true;
}

// Sends the fog switch only when the state changes, and must run before set_render_mode, which
// picks its commands by caches.fog.
void set_fog(DisplayListCursor& list, ViewCaches& caches, std::uint16_t flags, std::uint32_t element) {
    const bool fogged = (flags & element_flag::kNoFog) == 0;
    if (fogged && !caches.fog) {
        list.append({gfx::kFogOn, gfx::kPipeSync, {gfx::kCycleTypeWord, gfx::kCycleTwo}});
        caches.fog = true;
        // Fogged and clear drawing use different render modes and combiners under the same mode
        // number, so the cached number has to be dropped or the old commands would stay in force.
        caches.render_mode = -1;
    } else if (!fogged && caches.fog) {
        list.append({gfx::kFogOff, gfx::kPipeSync, {gfx::kCycleTypeWord, gfx::kCycleOne}});
        caches.fog = false;
        caches.render_mode = -1;
    }
    // The fog blender takes its alpha from the primitive colour.
    if (caches.fog) {
        // Sent for each fogged element even when fog was already on, because the colour belongs to
        // the element and is not cached.
        list.append({gfx::primitive_colour(guest_rgba(list.rdram(), point_of(element, 0) + ui_element::kPartColour))});
    }
}

void set_render_mode(DisplayListCursor& list, ViewCaches& caches, std::uint16_t flags) {
    struct Mode {
        std::uint32_t fogged_mode;
        DlCommand fogged_combine;
        std::uint32_t clear_mode;
        DlCommand clear_combine;
    };
    // Indexed by the wanted mode less one: untextured, textured with depth test, textured without.
    static constexpr Mode kModes[3] = {
        {0xC8104A70u, gfx::combine(0xFFFFFFu, 0xFFFE7638u), 0x00504A50u, gfx::combine(0xFFFFFFu, 0xFFFE793Cu)},
        {0xC8104A50u, gfx::combine(0x1217FFu, 0xFFFFFE38u), 0x00504A70u, gfx::combine(0x121824u, 0xFF33FFFFu)},
        {0xC8104240u, gfx::combine(0x1217FFu, 0xFFFFFE38u), 0x00504240u, gfx::combine(0x121824u, 0xFF33FFFFu)},
    };
    std::int32_t wanted = 1;
    // The depth test flag is looked at for textured elements only; an untextured one takes mode 1
    // either way.
    if ((flags & element_flag::kTextured) != 0) wanted = (flags & element_flag::kDepthTested) != 0 ? 2 : 3;
    if (caches.render_mode == wanted) return;
    const Mode& m = kModes[wanted - 1];
    if (caches.fog) {
        list.append({{gfx::kRenderModeWord, m.fogged_mode}, m.fogged_combine});
    } else {
        list.append({{gfx::kRenderModeWord, m.clear_mode}, m.clear_combine});
    }
    caches.render_mode = wanted;
}

// Vertex indices appear doubled in the command bytes: 0x06040002, 0x00000406 is the triangles 2,
// 0, 1 and 0, 2, 3. The mirrored form 1, 0, 2 and 0, 3, 2 reverses both, so that culling still
// keeps the side meant to be seen.
void append_triangles(DisplayListCursor& list, std::uint16_t flags, std::uint32_t count, bool mirrored) {
    // Two-sided elements draw each triangle in both windings, for example 0, 2, 1 and 2, 0, 1, so
    // mirror mode makes no difference to them. Four points need two commands, three points one.
    if ((flags & element_flag::kTwoSided) != 0) {
        if (count >= 4) {
            list.append({{0x06000402u, 0x00040002u}, {0x06040006u, 0x00000406u}});
        } else {
            list.append(0x06000402u, 0x00040002u);
        }
    } else if (!mirrored) {
        list.append(count == 3 ? DlCommand{0x05040002u, 0} : DlCommand{0x06040002u, 0x00000406u});
    } else {
        list.append(count == 3 ? DlCommand{0x05020004u, 0} : DlCommand{0x06020004u, 0x00000604u});
    }
}

}  // namespace

// Walks the element table in order, keeping the display list and the caches in step: whatever a
// helper appends, it also records, so elements in the same state add few commands.
void draw_view_elements(DisplayListCursor& list, runtime::GuestCpuContext* ctx, std::uint32_t view,
                        std::uint32_t view_record, ViewCaches& caches) {
    std::uint8_t* rdram = list.rdram();
    const bool mirrored = runtime::mem_u8(rdram, g_mirror_mode.address) != 0;
    // The count comes from guest memory and is read again on each pass; the second test keeps the
    // index inside the table whatever it says.
    for (std::uint32_t index = 0; index < mem_u32(rdram, g_ui_element_count.address) && index < kUiElementCount;
         ++index) {
        const std::uint32_t element = ui_element_address(index);
        const std::uint16_t flags = mem_u16(rdram, element + ui_element::kFlags);
        const std::int16_t points = mem_s16(rdram, element + ui_element::kPartCount);
        if ((flags & element_flag::kNotDrawn) != 0 || (flags & (1u << view)) == 0 || points == 0) continue;
        // Negative counts and counts above four are drawn as four points: -1 and 9 both give 4.
        // This also keeps write_vertices inside its array.
        const std::uint32_t count = points < 0 || points > 4 ? 4u : static_cast<std::uint32_t>(points);
        list.append({gfx::kPipeSync});
        // Comes before the split because screen rectangles use the depth source too.
        set_depth(list, caches, flags, mem_s16(rdram, element + 6));
        if ((flags & element_flag::kScreenRectangle) != 0) {
            fill_screen_rectangle(list, caches, element);
            continue;
        }
        // The depth commands already sent may stay in the list, since caches.depth matches them.
        if (!write_vertices(rdram, ctx, element, count, flags, view, view_record)) continue;
        set_fog(list, caches, flags, element);
        if ((flags & element_flag::kTextured) != 0) {
            const std::uint16_t handle = mem_u16(rdram, element + ui_element::kHandle);
            const std::uint32_t texture = image_entry_of_handle(rdram, handle);
            // Compared by the address of the texture's entry, so neighbouring elements with one
            // texture load it once. A handle of 0x0805 means slot 2, entry 5, and the palette
            // table is that of the same slot.
            if (texture != mem_u32(rdram, g_loaded_material.address)) {
                load_material(list, texture, 0, 0, palette_table_of_slot(rdram, resource_slot_of_handle(handle)));
                write_u32(rdram, g_loaded_material.address, texture);
            }
        }
        set_render_mode(list, caches, flags);
        const std::uint32_t vertices = mem_u32(rdram, g_frame_vtx_ptr.address);
        // The count goes into bits 12 to 19 and the doubled end index into the low byte: four
        // vertices give 0x01004008, three give 0x01003006.
        list.append(0x01000000u | (count & 0xFFu) << 12 | 2 * (count & 0x7Fu), vertices);
        // Reserves the vertices just referenced. Without this step the next element would
        // overwrite them before the list is drawn.
        write_u32(rdram, g_frame_vtx_ptr.address, vertices + kVertexBytes * count);
        append_triangles(list, flags, count, mirrored);
    }
}

}  // namespace game
