// Beside its list the race settings screen shows the tracks of the game type as small 3D
// previews and, for the chosen one, a map that grows out of the preview's place and spins. On a
// change of track the map shrinks back, is built again for the new track and grows anew. Course
// tracks draw their generated outline on the shared map model (mirrored when the course runs
// mirrored); the other tracks show their own model. A colour sweep runs along each outline,
// bright on the chosen course, and the colour panel behind the title follows the track colour.
//
// Outlines are only coloured or copied where their blocks lie whole in guest RAM, so a segment
// count the blocks were not made for never writes past them.
#include "game/frontend/race_settings_course_map.h"

#include "game/frontend/race_settings_records.h"
#include "game/frontend/scene_calls.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/graphics_task_wait.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace tp = track_preview;

// One course entry is five bytes; map_mirrored reads byte 2 of it, so entry 3 has its flag at
// offset 5 * 3 + 2 = 17.
constexpr std::uint32_t kCourseEntryBytes = 5;
constexpr std::int32_t kMirrorSetting = 28;
constexpr std::int32_t kReverseSetting = 27;
constexpr std::uint32_t kSpriteSlots = 200;
constexpr std::uint32_t kSpriteSlotBytes = 32;
// Byte offset within one 32-byte slot of the sprite slot table, not within the descriptor.
constexpr std::uint32_t kSpriteSlotFlags = 0x15;
constexpr std::uint32_t kTitleX = 176;
constexpr std::uint32_t kTitleY = 32;
constexpr std::uint16_t kTitleDepth = 0x7F00;
// The title and the panel are published at the same x and y, so the depth alone keeps them apart.
constexpr std::uint16_t kPanelDepth = 0x7E00;
constexpr float kMapScale = 2.0f;
// Blend per second: a full growth or a full shrink takes a quarter of a second.
constexpr float kMapBlendRate = 4.0f;
constexpr float kSweepSeconds = 5.0f;
// The spin advances by a tenth of its wrap limit per second, so one round takes ten seconds
// whatever the spin constant is.
constexpr float kSpinDivisor = 10.0f;

// SpriteDesc fields set here.
constexpr std::uint32_t kDescImage = 0x04;
constexpr std::uint32_t kDescDepth = 0x12;
constexpr std::uint32_t kDescAlpha = 0x18;
constexpr std::uint32_t kDescSlot = 0x34;
// Offset inside kBackdropImage, unlike the four above, which are offsets inside a sprite
// descriptor.
constexpr std::uint32_t kBackdropColourWord = 0x14;

// The map constants from kCourseMapConstants.
namespace map_constant {
// These are float indexes, not byte offsets; map_constant_at multiplies them by four.
constexpr std::uint32_t kPreviewTilt = 0;
constexpr std::uint32_t kChosenScale = 1;
constexpr std::uint32_t kCourseTilt = 2;
constexpr std::uint32_t kModelTilt = 3;
// Serves both as the spin's speed base and as the value at which it wraps.
constexpr std::uint32_t kSpin = 4;
constexpr std::uint32_t kZoomedTilt = 5;
constexpr std::uint32_t kPlacedTilt = 6;
}  // namespace map_constant
float map_constant_at(const std::uint8_t* rdram, std::uint32_t i) {
    return mem_f32(rdram, kCourseMapConstants + 4 * i);
}
float place_at(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

// The byte is read as signed, so 0xFF comes back as -1; callers that index by track have to test
// for values below zero.
std::int32_t current_track(const std::uint8_t* rdram) { return mem_s8(rdram, g_current_track.address); }
std::int32_t setting(const std::uint8_t* rdram, std::int32_t n) {
    return mem_s8(rdram, g_settings.address + static_cast<std::uint32_t>(n));
}
std::int32_t segments(const std::uint8_t* rdram) { return mem_s32(rdram, g_course_segments.address); }

// The matrices outlive the frame, so each is reset before it is scaled; without the reset the
// factors would multiply up from frame to frame.
void identity_scaled(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t matrix, float factor) {
    scene_calls::identity(rdram, ctx, matrix);
    scene_calls::scale(rdram, ctx, matrix, factor);
}
using scene_calls::place;
using scene_calls::tilt_x;
void place_from(std::uint8_t* rdram, std::uint32_t position, std::uint32_t floats) {
    place(rdram, position, mem_f32(rdram, floats), mem_f32(rdram, floats + 4), mem_f32(rdram, floats + 8));
}

// Whether the map runs mirrored: the course entry's flag in game type 3, the mirror setting in
// the types without an overlay of their own.
bool map_mirrored(const std::uint8_t* rdram) {
    // The series flag counts only when it is exactly 1, while the setting counts when it is
    // anything but 0. Both the list written at build time and the matrix made in each update ask
    // this function, and the two answers have to agree for the outline to face the right way.
    const std::int32_t type = game_type(rdram);
    if (type == kGameTypeSeries) {
        const std::uint32_t index = mem_u8(rdram, kCourseEntryIndex);
        return mem_u8(rdram, kCourseEntries + kCourseEntryBytes * index + 2) == 1;
    }
    if (type >= 4 && type <= 6) return false;
    return setting(rdram, kMirrorSetting) != 0;
}

// Whether `count` bytes from `address` lie in guest RAM (and the address is set).
bool in_ram(std::uint32_t address, std::uint32_t count) {
    // The zero test is separate because address 0 stands for a block that was not set.
    return address != 0 && runtime::guest_ram_bytes_from(address) >= count;
}
bool outline_fits(std::uint32_t vertices, std::uint32_t list, std::int32_t n) {
    // The lower bound keeps a negative count from turning into a huge unsigned one below. The
    // upper bound keeps the byte sizes small: 0x10000 cross-sections of 64 vertex bytes are 4 MiB,
    // far from overflowing 32 bits.
    if (n < 1 || n > 0x10000) return false;
    const auto count = static_cast<std::uint32_t>(n);
    return in_ram(vertices, course_vertex_bytes(count)) && in_ram(list, course_list_bytes(count));
}

// The descriptor is returned even when it fails the range check, so the caller can store it, but
// it is then neither written nor handed to sprite_set. The caller has to repeat the check before
// it touches a field.
std::uint32_t publish_desc(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t image, std::uint16_t depth) {
    const std::uint32_t desc =
        GuestCall(rdram, ctx).u32(image).u32(kTitleX).u32(kTitleY).u32(0).call(routine::sprite_desc_alloc);
    if (!in_ram(desc, 64)) return desc;
    // The depth goes in before sprite_set is given the descriptor.
    runtime::write_u16(rdram, desc + kDescDepth, depth);
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
    return desc;
}

// Fills the shared map mesh from the course's own mesh, so that the map can be coloured and
// mirrored without changing the small preview. When either mesh does not fit the current segment
// count, nothing is copied and the shared mesh keeps what it held.
void copy_course_to_map(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t course) {
    const std::uint32_t from = course_mesh_record(course);
    const std::uint32_t to = course_mesh_record(kMapMeshEntry);
    const std::int32_t n = segments(rdram);
    const std::uint32_t from_vertices = mem_u32(rdram, from + course_mesh::kVertices);
    const std::uint32_t from_list = mem_u32(rdram, from + course_mesh::kDisplayList);
    const std::uint32_t to_vertices = mem_u32(rdram, to + course_mesh::kVertices);
    const std::uint32_t to_list = mem_u32(rdram, to + course_mesh::kDisplayList);
    // One segment count serves both meshes, so both pairs of blocks are tested before the first
    // byte is copied.
    if (!outline_fits(from_vertices, from_list, n) || !outline_fits(to_vertices, to_list, n)) return;
    const auto count = static_cast<std::uint32_t>(n);
    GuestCall(rdram, ctx).u32(to_vertices).u32(from_vertices).u32(course_vertex_bytes(count)).call(routine::memcpy);
    GuestCall(rdram, ctx).u32(to_list).u32(from_list).u32(course_list_bytes(count)).call(routine::memcpy);
    // The update mirrors the map by negating x, which turns every triangle's facing round. The
    // copied list is therefore written over with one of opposite winding that loads from the map's
    // own vertices.
    if (map_mirrored(rdram)) write_course_display_list(rdram, to_list, to_vertices, count, true);
}

// The mix of `from` and `to` at blend b.
float mix(float from, float to, float b) { return from * (1.0f - b) + b * to; }

// Colours cross-section i, which is four vertices in a row: the first two take the colour, the
// other two turn black, all opaque. The colour is the four bytes at offset 12 of a vertex. Section
// 3 covers vertices 12 to 15, of which 12 and 13 are lit.
void sweep_colour(std::uint8_t* rdram, std::uint32_t vertices, std::uint32_t i, std::uint8_t r, std::uint8_t g,
                  std::uint8_t b) {
    for (std::uint32_t v = 0; v < 4; ++v) {
        const std::uint32_t at = vertices + course_mesh::kVertexBytes * (4 * i + v) + 12;
        const bool lit = v < 2;
        write_u8(rdram, at, lit ? r : 0);
        write_u8(rdram, at + 1, lit ? g : 0);
        write_u8(rdram, at + 2, lit ? b : 0);
        write_u8(rdram, at + 3, 255);
    }
}

// Gives each cross-section a colour by its distance behind the sweep's head. The track number
// chooses which channels are strong, the distance how strong they are. Only vertex colours are
// written; shape and display list stay as they are.
void colour_outline(std::uint8_t* rdram, std::uint32_t record, std::uint32_t mesh_entry) {
    const std::uint32_t mesh = course_mesh_record(mesh_entry);
    const std::uint32_t list = mem_u32(rdram, mesh + course_mesh::kDisplayList);
    const std::uint32_t vertices = mem_u32(rdram, mesh + course_mesh::kVertices);
    const std::int32_t n = segments(rdram);
    if (list == 0 || !outline_fits(vertices, list, n)) return;
    const float phase = mem_f32(rdram, g_sweep_phase.address);
    // Decides the sign of i below. With the setting at 0 the head lies at section phase * n and
    // moves up the outline; otherwise it lies at n - phase * n and moves down.
    const bool forward = setting(rdram, kReverseSetting) != 0;
    // The low three bits of the number pick the strong channels: 4 red, 2 green, 1 blue. Track 0
    // becomes 1 and is blue, track 4 becomes 5 and is red and blue. Without the added 1, track 0
    // would have no strong channel. The map takes the number of the track it was built for, so it
    // matches that track's preview.
    const std::int32_t identity_number =
        (record == kMapPreviewRecord ? mem_s32(rdram, g_map_track.address) : static_cast<std::int32_t>(record)) + 1;
    const bool bright = record == kMapPreviewRecord || static_cast<std::int32_t>(record) == current_track(rdram);
    for (std::int32_t i = 0; i < n; ++i) {
        const float at = forward ? phase * static_cast<float>(n) + static_cast<float>(i)
                                 : phase * static_cast<float>(n) - static_cast<float>(i);
        // With n = 100, phase 0.25 and the setting at 0, section 20 gives 5 and section 40 gives
        // -15, which wraps to 85.
        std::int32_t d = runtime::guest_convert_to_s32(at, runtime::GuestRoundingMode::TowardZero);
        if (d < 0) d += n;
        // Needed at the upper end too: a phase of exactly 1 gives d = n for section 0, which has
        // to become 0.
        if (d >= n) d -= n;
        d = 2 * d;
        std::int32_t selected = 127;
        std::int32_t unselected = 31;
        if (bright) {
            // The cap keeps both results inside a byte: at 64 they are 191 and 63. In the example
            // above section 20 doubles to 10 and gets 245 and 225, while section 40 doubles to
            // 170, is capped, and gets 191 and 63. Outlines that are not bright ignore the
            // distance and stay at 127 and 31.
            if (d > 64) d = 64;
            selected = 255 - d;
            unselected = 255 - 3 * d;
        }
        const auto channel = [&](std::int32_t bit) {
            return static_cast<std::uint8_t>((identity_number & bit) != 0 ? selected : unselected);
        };
        sweep_colour(rdram, vertices, static_cast<std::uint32_t>(i), channel(4), channel(2), channel(1));
        // The section after the last one gets the last one's colour, so the vertex block has to
        // hold n + 1 sections, and course_vertex_bytes has to count them.
        if (i == n - 1)
            sweep_colour(rdram, vertices, static_cast<std::uint32_t>(n), channel(4), channel(2), channel(1));
    }
}

bool offered(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t kind) {
    return GuestCall(rdram, ctx).u32(0).s32(kind).call(routine::fe_race_settings_item_enabled) != 0;
}

}  // namespace

// Emits 5n + 7 commands of eight bytes for n of at least 1: four to set up, a vertex load and four
// triangle commands per section, one extra load for the last section and two to finish. For n = 10
// that is 57 commands or 456 bytes. Nothing is checked here, so the caller has to know that the
// list block is large enough.
void write_course_display_list(std::uint8_t* rdram, std::uint32_t list, std::uint32_t vertices, std::uint32_t n,
                               bool mirrored) {
    // Four commands of two words each, used unchanged for every section, because each pass loads
    // its vertices into the same places.
    static constexpr std::uint32_t kNormal[8] = {0x06000802u, 0x000A0208u, 0x06020A04u, 0x000C040Au,
                                                 0x06040C06u, 0x000E060Cu, 0x06060E00u, 0x0008000Eu};
    static constexpr std::uint32_t kMirrored[8] = {0x06020A00u, 0x0008000Au, 0x06000806u, 0x000E0608u,
                                                   0x06060E04u, 0x000C040Eu, 0x06040C02u, 0x000A020Cu};
    std::uint32_t at = list;
    // Each call writes one command and moves on by eight bytes, so the order of the calls is the
    // order in the list.
    const auto command = [&](std::uint32_t high, std::uint32_t low) {
        write_u32(rdram, at, high);
        write_u32(rdram, at + 4, low);
        at += 8;
    };
    command(0xD7000000u, 0xFFFFFFFFu);
    command(0xE7000000u, 0x00000000u);
    command(0xE200001Cu, 0xC8112230u);
    command(0xFCFFFFFFu, 0xFFFE7C38u);
    const std::uint32_t* triangles = mirrored ? kMirrored : kNormal;
    for (std::uint32_t i = 0; i < n; ++i) {
        // A pass needs section i and the one after it. These lie side by side in memory except for
        // the last, whose neighbour is section 0, so that pass loads in two halves. With n = 10
        // the final pass loads from offset 576 and then from offset 0, which closes the outline.
        if (i + 1 < n) {
            command(0x01008010u, vertices + 64 * i);
        } else {
            command(0x01004008u, vertices + 64 * i);
            command(0x01004010u, vertices);
        }
        for (std::uint32_t t = 0; t < 8; t += 2) command(triangles[t], triangles[t + 1]);
    }
    command(0xD7000002u, 0xFFFFFFFFu);
    command(0xDF000000u, 0x00000000u);
}

// Works on the shared colour first and on the panel second, so the colour keeps following the
// track while no panel exists.
void fe_backdrop_colour_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool snap = runtime::arg_u32(rdram, ctx, 0) != 0;
    std::uint8_t index = mem_u8(rdram, kFogColorByte);
    // An index below kRaceTracks means the colour follows the current track. A larger one was
    // chosen elsewhere and is left alone, which keeps the colour on that fixed table entry.
    if (index < kRaceTracks) {
        index = static_cast<std::uint8_t>(current_track(rdram));
        write_u8(rdram, kFogColorByte, index);
    }
    const std::uint32_t colour = g_backdrop_colour.address;
    for (std::uint32_t c = 0; c < 3; ++c) {
        const std::int32_t target = mem_u8(rdram, kTrackColours + 3u * index + c);
        const std::int32_t value = mem_u8(rdram, colour + c);
        // Eases by a tenth of the difference in whole numbers: from 100 toward 200 the next value
        // is 110. The division drops the fraction, so a difference of nine or less gives no
        // further step.
        write_u8(rdram, colour + c, static_cast<std::uint8_t>(snap ? target : value + (target - value) / 10));
    }
    // One step of the hide counter is 64 of alpha, so 1 gives 64 and 3 gives 192; 3 is the highest
    // value that fits the byte.
    const auto alpha = static_cast<std::uint8_t>(mem_u8(rdram, g_part_b_race_hide.address) * 64);
    write_u8(rdram, colour + 3, alpha);
    const std::uint32_t desc = mem_u32(rdram, g_map_colour_desc.address);
    if (desc == 0 || !in_ram(desc, 64)) return;
    // The image is given the address of the colour, not its bytes, so the global has to stay in
    // place while the panel is drawn.
    write_u32(rdram, kBackdropImage + kBackdropColourWord, colour);
    write_u32(rdram, colour + 4, 0);
    runtime::write_u16(rdram, desc + kDescDepth, kPanelDepth);
    write_u8(rdram, desc + kDescAlpha, alpha);
    write_u32(rdram, desc + kDescImage, kBackdropImage);
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
}

// Clearing each word after the free lets this run twice in a row, as it does when the map is
// released and built at once, and keeps fe_backdrop_colour_update from writing into a freed
// descriptor.
void fe_race_settings_groups_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (const std::uint32_t word : {g_map_title_desc.address, g_map_colour_desc.address}) {
        const std::uint32_t desc = mem_u32(rdram, word);
        if (desc == 0) continue;
        GuestCall(rdram, ctx).u32(desc).call(routine::sprite_desc_group_free);
        write_u32(rdram, word, 0);
    }
}

// Makes the title and panel for the current track, then readies the map for the preview track,
// which is a separate global. A course track reuses the map's record and mesh; the other tracks up
// to 17 get a scene node of their own.
void fe_course_map_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The old descriptors have to go before their words are overwritten below, or nothing would
    // refer to them any more.
    GuestCall(rdram, ctx).call(routine::fe_race_settings_groups_free);
    const std::int32_t track = current_track(rdram);
    if (track >= 0 && track < kRaceTracks) {
        const std::uint32_t image = mem_u32(rdram, kTrackTitleImages + 4 * static_cast<std::uint32_t>(track));
        const std::uint32_t title = publish_desc(rdram, ctx, image, kTitleDepth);
        write_u32(rdram, g_map_title_desc.address, title);
        if (in_ram(title, 64)) {
            const std::uint32_t slot = runtime::mem_u16(rdram, title + kDescSlot);
            // The slot number comes from guest memory, so it is bounded before it becomes an
            // address. Slot 5 has its flag byte at 5 * 32 + 0x15 = 181 from the table's start.
            if (slot < kSpriteSlots) {
                const std::uint32_t flags = g_sprite_slot_table.address + kSpriteSlotBytes * slot + kSpriteSlotFlags;
                write_u8(rdram, flags, static_cast<std::uint8_t>(mem_u8(rdram, flags) | 1));
            }
        }
        // A panel exists only where the list offers the colour item; otherwise the word stays 0
        // from the free above and the colour update skips the drawing.
        if (offered(rdram, ctx, settings_item::kColour)) {
            write_u32(rdram, g_map_colour_desc.address, publish_desc(rdram, ctx, kColourPanelImage, kPanelDepth));
        }
    }
    const std::int32_t preview = mem_s32(rdram, g_preview_track.address);
    const std::uint32_t map = track_preview_record(kMapPreviewRecord);
    // The map record needs a node of its own before its matrix is worth setting. A course track
    // without that node falls through both branches, since the second one starts at kCourseTracks.
    if (preview >= 0 && preview < kCourseTracks && mem_s32(rdram, map + tp::kNode) != -1) {
        copy_course_to_map(rdram, ctx, static_cast<std::uint32_t>(preview));
        identity_scaled(rdram, ctx, map + tp::kMatrix, kMapScale);
        tilt_x(rdram, ctx, map + tp::kMatrix, map_constant_at(rdram, map_constant::kCourseTilt));
        // The starting pose is the zoomed one; fe_course_map_update replaces it from the blend as
        // soon as it gets past its range check.
        place_from(rdram, map + tp::kPosition, kZoomedMapPlace);
    } else if (preview >= kCourseTracks && preview <= 17 && mem_s32(rdram, g_map_model_node.address) == -1) {
        const std::uint32_t name = mem_u32(rdram, kTrackModelNames + 4 * static_cast<std::uint32_t>(preview));
        const std::uint32_t definition = scene_calls::find_definition(rdram, ctx, name);
        const std::uint32_t node = GuestCall(rdram, ctx)
                                       .u32(definition)
                                       .u32(g_map_model_transform.address)
                                       .s32(-1)
                                       .u32(0)
                                       .call(routine::scene_node_add);
        write_u32(rdram, g_map_model_node.address, node);
        identity_scaled(rdram, ctx, g_map_model_transform.address, kMapScale);
        tilt_x(rdram, ctx, g_map_model_transform.address, map_constant_at(rdram, map_constant::kModelTilt));
        // The position follows the 3x3 matrix: nine floats of four bytes are 36.
        place_from(rdram, g_map_model_transform.address + 36, kZoomedMapPlace);
    }
    // Stored even when no map was made. The update compares this word with the preview track, and
    // were they left different it would release and build again in every frame.
    write_u32(rdram, g_map_track.address, static_cast<std::uint32_t>(preview));
}

// Takes down what fe_course_map_build made except the shared mesh, which is kept and overwritten
// by the next build. The -1 marks the model as gone and allows the next one to be added.
void fe_course_map_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::fe_race_settings_groups_free);
    const std::int32_t node = mem_s32(rdram, g_map_model_node.address);
    if (node != -1) {
        GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(node)).call(routine::scene_node_free_single);
        write_u32(rdram, g_map_model_node.address, static_cast<std::uint32_t>(-1));
    }
    // The wait comes after the node has been freed and before the caller goes on to build, which
    // writes over the shared mesh.
    wait_for_graphics_tasks(rdram, ctx, routine::fe_course_map_release);
}

// Runs the change of track as a loop without a state variable: equal track words grow the blend,
// different ones shrink it, and at zero the map is rebuilt, which makes the words equal again. The
// pose is then derived afresh from blend and spin.
void fe_course_map_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float s = mem_f32(rdram, g_frame_seconds.address);
    const float spin_rate = map_constant_at(rdram, map_constant::kSpin);
    float spin = mem_f32(rdram, g_map_spin.address) + s * spin_rate / kSpinDivisor;
    // One subtraction is enough as long as a frame is shorter than ten seconds.
    if (spin > spin_rate) spin = spin - spin_rate;
    write_f32(rdram, g_map_spin.address, spin);

    float blend = mem_f32(rdram, g_map_blend.address);
    if (mem_s32(rdram, g_map_track.address) == mem_s32(rdram, g_preview_track.address)) {
        blend = blend + kMapBlendRate * s;
        if (blend > 1.0f) blend = 1.0f;
        write_f32(rdram, g_map_blend.address, blend);
    } else {
        blend = blend - kMapBlendRate * s;
        write_f32(rdram, g_map_blend.address, blend);
        // The swap waits until the map is back at its preview's size. From a blend of 0.1, a frame
        // of 1/30 second takes off 0.133, so the value goes below zero and is set to 0 before the
        // rebuild.
        if (blend <= 0.0f) {
            blend = 0.0f;
            write_f32(rdram, g_map_blend.address, blend);
            GuestCall(rdram, ctx).call(routine::fe_course_map_release);
            GuestCall(rdram, ctx).call(routine::fe_course_map_build);
        }
    }

    // Read after the possible rebuild, so the new track's record is used in the same frame, at
    // blend 0.
    const std::int32_t shown = mem_s32(rdram, g_map_track.address);
    if (shown < 0 || shown >= static_cast<std::int32_t>(kMapPreviewRecord)) return;
    const std::uint32_t r = track_preview_record(static_cast<std::uint32_t>(shown));
    const std::uint32_t map = track_preview_record(kMapPreviewRecord);
    const std::uint32_t grow_from = kMapGrowFrom;
    const std::uint32_t grow_to = kMapGrowTo;
    // At blend 0 the map lies at its preview's place moved by the grow_from offset, at blend 1 at
    // grow_to, which is the same for all tracks. Depth has no part from the record.
    const float x = mix(place_at(rdram, grow_from) + mem_f32(rdram, r + tp::kPlaceX), place_at(rdram, grow_to), blend);
    const float y =
        mix(place_at(rdram, grow_from + 4) + mem_f32(rdram, r + tp::kPlaceY), place_at(rdram, grow_to + 4), blend);
    const float z = mix(place_at(rdram, grow_from + 8), place_at(rdram, grow_to + 8), blend);
    place(rdram, map + tp::kPosition, x, y, z);
    // The outline map and the model get the same pose, so no branch is needed for which of them
    // the track uses.
    place(rdram, g_map_model_transform.address + 36, x, y, z);

    const float k = mix(mem_f32(rdram, r + tp::kScale), mem_f32(rdram, r + tp::kMapScale), blend);
    const float turn = mix(mem_f32(rdram, r + tp::kTurn), spin, blend);
    const float lean = mix(map_constant_at(rdram, map_constant::kPlacedTilt),
                           map_constant_at(rdram, map_constant::kZoomedTilt), blend);
    const bool mirrored = map_mirrored(rdram);
    // Scale, mirror, turn and lean have to stay in this order: rotations do not commute, and a
    // lean applied before the turn would give another pose.
    for (const std::uint32_t matrix : {g_map_model_transform.address, map + tp::kMatrix}) {
        identity_scaled(rdram, ctx, matrix, k);
        if (mirrored) {
            // Negating x alone mirrors the shape; the reversed list from copy_course_to_map makes
            // up for the turned facing.
            GuestCall(rdram, ctx).u32(matrix).u32(matrix).f32(-1.0f).f32(1.0f).f32(1.0f).call(routine::mat3_scale_rows);
        }
        GuestCall(rdram, ctx).f32(turn).u32(matrix).call(routine::mat3_post_rotate_y);
        tilt_x(rdram, ctx, matrix, lean);
    }
}

// Poses the small previews and colours the outlines, the map's included. The map's own pose is
// left to fe_course_map_update.
void fe_track_previews_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_track_previews_built.address) == 0) return;
    const std::int32_t chosen = current_track(rdram);
    const float preview_tilt = map_constant_at(rdram, map_constant::kPreviewTilt);
    const float chosen_scale = map_constant_at(rdram, map_constant::kChosenScale);
    for (std::uint32_t k = 0; k < kTrackPreviewRecords; ++k) {
        const std::uint32_t r = track_preview_record(k);
        if (mem_s32(rdram, r + tp::kNode) == -1) continue;
        if (k < kMapPreviewRecord) {
            identity_scaled(rdram, ctx, r + tp::kMatrix, mem_f32(rdram, r + tp::kScale));
            tilt_x(rdram, ctx, r + tp::kMatrix, preview_tilt);
            GuestCall(rdram, ctx)
                .f32(-mem_f32(rdram, r + tp::kTurn))
                .u32(r + tp::kMatrix)
                .call(routine::mat3_post_rotate_z);
            float x = mem_f32(rdram, r + tp::kPlaceX) + mem_f32(rdram, kPreviewOffset);
            float y = mem_f32(rdram, r + tp::kPlaceY) + mem_f32(rdram, kPreviewOffset + 4);
            float z = mem_f32(rdram, kPreviewOffset + 8);
            // The chosen preview grows, and its place is multiplied by the same factor: at 1.5 an
            // x of 40 becomes 60.
            if (static_cast<std::int32_t>(k) == chosen) {
                GuestCall(rdram, ctx)
                    .u32(r + tp::kMatrix)
                    .u32(r + tp::kMatrix)
                    .f32(chosen_scale)
                    .call(routine::mat3_scale);
                x = x * chosen_scale;
                y = y * chosen_scale;
                z = z * chosen_scale;
            }
            place(rdram, r + tp::kPosition, x, y, z);
        }
        // For course tracks the record number is also the mesh number; the map's record has its
        // mesh under kMapMeshEntry instead.
        if (k < static_cast<std::uint32_t>(kCourseTracks)) colour_outline(rdram, k, k);
        if (k == kMapPreviewRecord) colour_outline(rdram, k, kMapMeshEntry);
    }
    // The phase moves on after the loop, so all outlines of a frame show the same one. It repeats
    // the subtraction so that even a frame longer than five seconds ends at 1 or below.
    float phase = mem_f32(rdram, g_sweep_phase.address) + mem_f32(rdram, g_frame_seconds.address) / kSweepSeconds;
    while (phase > 1.0f) phase = phase - 1.0f;
    write_f32(rdram, g_sweep_phase.address, phase);
}

namespace {

// Holds the functions with the guest signature. write_course_display_list takes plain arguments,
// is called directly and so has no row.
constexpr runtime::GuestFunctionRow kRaceSettingsCourseMapRows[] = {
    {routine::fe_backdrop_colour_update, fe_backdrop_colour_update, 0},
    {routine::fe_track_previews_update, fe_track_previews_update, 0},
    {routine::fe_race_settings_groups_free, fe_race_settings_groups_free, 0},
    {routine::fe_course_map_build, fe_course_map_build, 0},
    {routine::fe_course_map_release, fe_course_map_release, 0},
    {routine::fe_course_map_update, fe_course_map_update, 0},
};

}  // namespace

runtime::GuestFunctionRows race_settings_course_map_rows() { return kRaceSettingsCourseMapRows; }

}  // namespace game
