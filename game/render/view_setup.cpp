// One view of the frame. The view's viewport and scissor come from its ViewportRecord, its
// fog range becomes the microcode's fog multiplier and offset, and its projection is a
// perspective or orthographic matrix of the system library. The camera sits at the origin:
// the look-at matrix only turns the scene, node matrices carry the camera's position. In
// mirror mode the look-at keeps x and the modelview does not flip it. After the view's set-up
// the scene tree is walked, the free-standing elements are drawn, and the nodes deferred to
// passes A and B are walked last.
#include "game/render/view_setup.h"

#include "game/core_services/display_list_commands.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/scene_nodes.h"
#include "game/render/frame_memory.h"
#include "game/render/render_state.h"
#include "game/render/scene_tree.h"
#include "game/render/track_visibility.h"
#include "game/render/trigonometry.h"
#include "game/render/view_elements.h"
#include "game/render/view_matrices.h"
#include "game/render/viewport_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/matrix.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

// Drops the fraction toward zero in the guest's conversion, so 7.9 gives 7 and -7.9 gives -7.
std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// Scissor coordinates are 12-bit fields in quarter pixels. Without the mask a larger value would
// spill into the neighbouring field; the largest whole pixel that fits is 1023, as 4092.
std::uint32_t twelve_bits(std::uint32_t value) { return value & 0xFFFu; }

// Checks the pointers taken from a ViewportRecord before they are followed.
bool holds(std::uint32_t address, std::uint32_t bytes) { return guest_ram_span().holds(address, bytes); }

// Copies the 16-byte template, then overwrites the x and y scale (bytes 0 to 3) and the x and y
// centre (bytes 8 to 11). The depth halves keep the template's values. When the template lies
// outside RAM, just these four halves are written.
void write_viewport(std::uint8_t* rdram, std::uint32_t record, std::uint32_t viewport) {
    const std::uint32_t source = mem_u32(rdram, record + viewport::kTemplate);
    if (holds(source, frame_memory::kViewportBytes)) {
        runtime::copy_guest_to_guest(rdram, viewport, source, frame_memory::kViewportBytes);
    }
    // The viewport block counts in quarter pixels and its scale is half the size, hence factor 2
    // for sizes and 4 for centres: width 320 gives 640, centre 160 gives 640. The fraction is
    // dropped before multiplying, so a centre of 160.9 also gives 640.
    const auto half = [&](std::uint32_t field, std::int32_t factor) {
        return static_cast<std::uint16_t>(factor * truncate(mem_f32(rdram, record + field)));
    };
    write_u16(rdram, viewport + 0, half(viewport::kWidth, 2));
    write_u16(rdram, viewport + 2, half(viewport::kHeight, 2));
    write_u16(rdram, viewport + 8, half(viewport::kCentreX, 4));
    write_u16(rdram, viewport + 10, half(viewport::kCentreY, 4));
}

// Turns the record's ViewRect into quarter pixels, so an edge at 319 becomes 1276. A rectangle
// outside RAM gives four zeros.
DlCommand scissor(const std::uint8_t* rdram, std::uint32_t record) {
    const std::uint32_t rect = mem_u32(rdram, record + viewport::kRect);
    const auto field = [&](std::uint32_t offset) {
        return holds(rect, 8) ? twelve_bits(4u * mem_u16(rdram, rect + offset)) : 0u;
    };
    return gfx::scissor(field(0), field(2), field(4), field(6));
}

// The microcode's fog multiplier and offset for the fog range, in depth units of 0..1000.
DlCommand fog_range(const std::uint8_t* rdram, std::uint32_t record) {
    // With start 980 and end 1000 the range is 20: the multiplier is 128000 / 20 = 6400 and the
    // offset (128000 - 250880) / 20 = -6144.
    const std::int32_t start = mem_u16(rdram, record + viewport::kFogStart);
    const std::int32_t end = mem_u16(rdram, record + viewport::kFogEnd);
    const std::int32_t multiplier = runtime::guest_div(128000, end - start).quotient;
    const std::int32_t offset = runtime::guest_div(128000 - 256 * start, end - start).quotient;
    // The multiplier fills the high half and the offset the low half. The offset is often
    // negative, and unmasked its sign bits would overwrite the multiplier; -6144 goes in as
    // 0xE800.
    return gfx::move_word(
        gfx::kMoveWordFog, 0,
        static_cast<std::uint32_t>(multiplier) << 16 | (static_cast<std::uint32_t>(offset) & 0xFFFFu));
}

// Builds the matrix at `projection` in frame memory and loads it by address. Kind 0 is perspective
// and any other kind orthographic; both take the near and far distances times 16.
void append_projection(DisplayListCursor& list, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t projection) {
    std::uint8_t* rdram = list.rdram();
    const float near = 16.0f * mem_f32(rdram, record + viewport::kNear);
    const float far = 16.0f * mem_f32(rdram, record + viewport::kFar);
    if (mem_u32(rdram, record + viewport::kProjectionKind) == 0) {
        // Guest stack room for the 16-bit perspective normalisation that mtx_perspective writes
        // back. It must be read while this frame is in scope.
        runtime::GuestStackFrame normalisation(ctx, 8);
        const float field_of_view =
            mem_f32(rdram, kFieldOfViewFactor) * mem_f32(rdram, record + viewport::kFieldOfView);
        GuestCall(rdram, ctx)
            .u32(projection)
            .u32(normalisation.address())
            .f32(field_of_view)
            .f32(mem_f32(rdram, record + viewport::kAspect))
            .f32(near)
            .f32(far)
            .f32(1.0f)
            .call(mtx_perspective);
        list.append(gfx::move_word(gfx::kMoveWordPerspectiveNormal, 0, mem_u16(rdram, normalisation.address())));
    } else {
        const float width = mem_f32(rdram, record + viewport::kWidth);
        const float height = mem_f32(rdram, record + viewport::kHeight);
        // The box is centred on the view axis and as large as the viewport: a width of 320 spans
        // -160 to 160.
        GuestCall(rdram, ctx)
            .u32(projection)
            .f32(-0.5f * width)
            .f32(0.5f * width)
            .f32(-0.5f * height)
            .f32(0.5f * height)
            .f32(near)
            .f32(far)
            .f32(1.0f)
            .call(mtx_ortho);
    }
    // Load replaces the previous view's projection. The viewing matrix is multiplied onto this one
    // later, so this command has to come first.
    list.append(gfx::matrix(gfx::kMatrixProjection | gfx::kMatrixLoad, projection));
}

void look_at(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t out, Vec3f eye, Vec3f target, Vec3f up) {
    GuestCall(rdram, ctx)
        .u32(out)
        .f32(eye.x)
        .f32(eye.y)
        .f32(eye.z)
        .f32(target.x)
        .f32(target.y)
        .f32(target.z)
        .f32(up.x)
        .f32(up.y)
        .f32(up.z)
        .call(mtx_look_at_float);
}

// The 3 x 3 matrices are packed in rows of 12 bytes, unlike the 16-byte rows of the 4 x 4 ones:
// row 2, column 1 is at byte 28.
float element(const std::uint8_t* rdram, std::uint32_t mat3, std::uint32_t row, std::uint32_t column) {
    return mem_f32(rdram, mat3 + 12 * row + 4 * column);
}

// The camera (look-at) matrix, the billboard rotations and the view vertex.
void build_view_matrices(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view_record,
                         std::uint32_t view_vertex) {
    // Room for a rolled copy of the rotation. The roll is applied to the copy, so the ViewRecord
    // stays as it was and the billboards below use the unrolled rotation.
    runtime::GuestStackFrame rolled(ctx, 36);
    std::uint32_t orientation = view_record;
    if (mem_u8(rdram, g_camera_roll_flag.address) != 0) {
        runtime::copy_guest_to_guest(rdram, rolled.address(), view_record, 36);
        guest_mat3_rotate_z(rdram, mem_f32(rdram, kCameraRollAngle), rolled.address());
        orientation = rolled.address();
    }
    // This sign must agree with the modelview: set_up_view flips x there exactly when s is -1.
    // Changing one without the other would turn the scene wrongly against the camera.
    const float s = mem_u8(rdram, g_mirror_mode.address) == 0 ? -1.0f : 1.0f;
    const auto m = [&](std::uint32_t r, std::uint32_t c) { return element(rdram, orientation, r, c); };
    look_at(rdram, ctx, g_view_camera_mtxf.address, {0.0f, 0.0f, 0.0f}, {s * m(2, 0), m(2, 1), m(2, 2)},
            {s * m(1, 0), m(1, 1), m(1, 2)});

    // Here the eye lies along row 2 and the target is the origin, the reverse of the camera's
    // look-at, so billboards face back toward the camera. Neither roll nor mirror mode enters.
    const auto v = [&](std::uint32_t r, std::uint32_t c) { return element(rdram, view_record, r, c); };
    look_at(rdram, ctx, g_billboard_mtx.address, {v(2, 0), v(2, 1), v(2, 2)}, {0.0f, 0.0f, 0.0f},
            {v(1, 0), v(1, 1), v(1, 2)});
    // Scales just the 3 x 3 part, leaving the fourth row and column alone.
    const float scale = mem_f32(rdram, g_billboard_scale.address);
    if (scale != 1.0f) {
        for (std::uint32_t r = 0; r < 3; ++r) {
            for (std::uint32_t c = 0; c < 3; ++c) {
                const std::uint32_t at = g_billboard_mtx.address + 16 * r + 4 * c;
                write_f32(rdram, at, mem_f32(rdram, at) * scale);
            }
        }
    }
    guest_mat4_billboard_y(rdram, g_billboard_y_mtx.address);
    const bool single_player = mem_s16(rdram, g_player_count.address) < 2;
    // The view vertex is the billboard matrix's third column times 480, taken after scaling: 0.5
    // gives 240, and -1 gives -480, stored as 0xFE20. With two or more players it is the origin.
    for (std::uint32_t r = 0; r < 3; ++r) {
        const float toward = mem_f32(rdram, g_billboard_mtx.address + 16 * r + 8);
        write_u16(rdram, view_vertex + 2 * r,
                  single_player ? static_cast<std::uint16_t>(truncate(480.0f * toward)) : 0);
    }
}

// Walks the chain from node `first`; an index that is no scene node appends nothing and leaves the
// remembered state alone.
void walk_scene(DisplayListCursor& list, GuestCpuContext* ctx, std::uint32_t view, std::int16_t first) {
    std::uint8_t* rdram = list.rdram();
    if (!is_scene_node(first)) return;
    draw_scene_chain(list, ctx, 0, scene_node_address(first), {view, 0, true, false, 0});
    // The walk may have changed the texture table mode and material, so both are forgotten.
    // Otherwise a later set_texture_lut could skip a command that is needed.
    write_u32(rdram, g_frame_tlut_mode.address, static_cast<std::uint32_t>(-1));
    write_u32(rdram, g_loaded_material.address, 0);
}

// Walks one deferred list with exactly one pass flag set. A negative index means that nothing was
// deferred, and the flags then stay as they are.
void walk_pass(DisplayListCursor& list, GuestCpuContext* ctx, std::uint32_t view, const GuestGlobal& deferred,
               bool pass_a) {
    std::uint8_t* rdram = list.rdram();
    const std::int16_t first = mem_s16(rdram, deferred.address);
    if (first < 0) return;
    write_u16(rdram, g_scene_pass_a.address, pass_a ? 1 : 0);
    write_u16(rdram, g_scene_pass_b.address, pass_a ? 0 : 1);
    walk_scene(list, ctx, view, first);
}

void set_texture_lut(DisplayListCursor& list) {
    std::uint8_t* rdram = list.rdram();
    if (mem_s32(rdram, g_frame_tlut_mode.address) == 1) return;
    // Mode 1 is recorded only when the append succeeds, so a command that did not get in is tried
    // again at the next call.
    if (list.append(gfx::kTextureLutWord, gfx::kTextureLutRgba16)) write_u32(rdram, g_frame_tlut_mode.address, 1);
}

}  // namespace

void set_up_view(DisplayListCursor& list, GuestCpuContext* ctx, std::uint32_t view, std::uint32_t view_record) {
    std::uint8_t* rdram = list.rdram();
    // The frame memory has room for four views.
    if (view >= kMaxViews) return;
    // Viewport, projection, viewing matrix and view vertex each have a slot per view, indexed from
    // this base.
    const std::uint32_t base = mem_u32(rdram, g_frame_mem_base.address);
    const std::uint32_t record = viewport_record(view);
    // Offset 0x24 is just past the 36-byte rotation at the start of the ViewRecord.
    switch_track_sections(rdram, view_record + 0x24, false);

    const std::uint32_t viewport = base + frame_memory::kViewports + frame_memory::kViewportBytes * view;
    write_viewport(rdram, record, viewport);
    list.append({gfx::move_memory(gfx::kMoveMemoryViewport, 0, 16, viewport),
                 gfx::kPipeSync,
                 scissor(rdram, record),
                 gfx::fog_colour(guest_rgba(rdram, record + viewport::kFogColour)),
                 fog_range(rdram, record),
                 {gfx::kCycleTypeWord, gfx::kCycleTwo},
                 gfx::kFogOn,
                 {gfx::kDepthSourceWord, gfx::kDepthFromPixel}});
    // The defaults match the commands just appended: depth from the pixel and fog on. Change
    // either there and these must follow.
    ViewCaches caches;
    set_texture_lut(list);

    append_projection(list, ctx, record, base + frame_memory::kProjections + 64 * view);
    build_view_matrices(rdram, ctx, view_record,
                        base + frame_memory::kViewVertices + frame_memory::kViewVertexBytes * view);
    const std::uint32_t viewing = base + frame_memory::kViewings + 64 * view;
    guest_mat4_rotation_to_mtx(rdram, g_view_camera_mtxf.address, viewing);
    // Without the load flag this multiplies onto the projection already loaded.
    list.append(gfx::matrix(gfx::kMatrixProjection, viewing));
    // This slot is not indexed by view. Its contents depend only on mirror mode, so the views can
    // share it.
    const std::uint32_t modelview = base + frame_memory::kModelview;
    GuestCall(rdram, ctx).u32(modelview).call(mtx_identity);
    // The first word holds the integer halves of the first two elements. 0xFFFF0000 makes them -1
    // and 0, turning the identity into a flip of x.
    if (mem_u8(rdram, g_mirror_mode.address) == 0) write_u32(rdram, modelview, 0xFFFF0000u);
    list.append(gfx::matrix(gfx::kMatrixLoad, modelview));

    // Reset before the walk that may defer nodes: 0xFFFF reads back as -1, the empty list for
    // walk_pass, and both pass flags are off for the main walk.
    write_u32(rdram, g_inline_list.address, 0);
    write_u16(rdram, g_scene_pass_a.address, 0);
    write_u16(rdram, g_scene_deferred_a.address, 0xFFFF);
    write_u16(rdram, g_scene_pass_b.address, 0);
    write_u16(rdram, g_scene_deferred_b.address, 0xFFFF);
    walk_scene(list, ctx, view, mem_s16(rdram, g_scene_root.address));

    draw_view_elements(list, ctx, view, view_record, caches);

    // The elements may have left other depth, fog and texture table settings, so the scene's own
    // are restored before the deferred nodes are drawn.
    set_texture_lut(list);
    if (caches.depth >= 0) list.append(gfx::kDepthSourceWord, gfx::kDepthFromPixel);
    if (!caches.fog) list.append({gfx::kFogOn, gfx::kPipeSync, {gfx::kCycleTypeWord, gfx::kCycleTwo}});
    walk_pass(list, ctx, view, g_scene_deferred_a, true);
    walk_pass(list, ctx, view, g_scene_deferred_b, false);
}

void gfx_view_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    DisplayListCursor list(rdram, g_frame_dl_ptr.address);
    set_up_view(list, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 3));
    // Writes the advanced position back to the frame list pointer, so that later commands follow
    // this view's.
    list.store();
}

namespace {

// Ties the routine's guest address to the native function, which takes its arguments from the
// guest context.
constexpr runtime::GuestFunctionRow kViewSetupRows[] = {
    {routine::gfx_view_setup, gfx_view_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows view_setup_rows() { return kViewSetupRows; }

}  // namespace game
