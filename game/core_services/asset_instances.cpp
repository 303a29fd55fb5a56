// Asset instances and the race routines that drive them. The set-up recomputes the parts'
// texture-coordinate origins from the image entry of the instance's handle (swapping left and
// right parts in mirror mode when the instance asks for it), and scales world positions by
// 16 unless the instance takes its positions unchanged. Instances are released by clearing
// their part count; releasing the last one in use lowers the count past every free record
// below it.
//
// The vehicle marker's screen-edge placement in game type 6 depends on constants of the
// game's data whose use is not known here; in that game type the marker is placed around the
// vehicle as in the others.
#include "game/core_services/asset_instances.h"

#include <algorithm>

#include "game/core_services/guest_span.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ue = ui_element;

// Game data of the race routines.
constexpr std::uint32_t kShadowSpecialShape = 13;
constexpr std::uint32_t kVehicleAssetSlotSize = 24;
// Counted from the address held in the first word of a vehicle's asset slot, not from the slot
// itself.
constexpr std::uint32_t kColourSetOffset = 0x140;

// Race object fields.
constexpr std::uint32_t kObjectView = 0x04;
// A signed index; -1 (stored as 0xFFFF) means that the object has no instance.
constexpr std::uint32_t kObjectInstance = 0x06;
constexpr std::uint32_t kObjectVehicle = 0x08;
constexpr std::uint32_t kObjectRoutine = 0x14;

// This bit and the next two are tested in a vehicle's flags word, while kRaceModesBit belongs to
// the game mode word.
constexpr std::uint32_t kLitBit = 0x1000;
constexpr std::uint32_t kSpecialFormBit = 0x10;
constexpr std::uint32_t kBlinkBit = 0x8;
constexpr std::uint32_t kRaceModesBit = 0x400000;
constexpr std::uint32_t kVehicleHiddenByte = 0x358;

std::uint32_t element_flags(const std::uint8_t* rdram, std::uint32_t element) {
    return mem_u16(rdram, element + ue::kFlags);
}

// The field is 16 bits wide, so bits above 0x8000 in `flags` are dropped.
void set_element_flags(std::uint8_t* rdram, std::uint32_t element, std::uint32_t flags) {
    write_u16(rdram, element + ue::kFlags, static_cast<std::uint16_t>(flags));
}

// The instance a race object names, or 0.
std::uint32_t object_instance(const std::uint8_t* rdram, std::uint32_t object) {
    const std::int16_t index = mem_s16(rdram, object + kObjectInstance);
    return index >= 0 && index < static_cast<std::int16_t>(kUiElementCount) ? ui_element_address(index) : 0;
}

struct ImageSize {
    std::uint32_t width, height, flags;
};

// Writes the texture coordinates of one corner, at 32 units to a texel. With its image flag set,
// an axis runs from 0 to the full side; otherwise it covers the same length one image further on,
// less half a texel. For a width of 32 that is 0 to 1024, or 1008 to 2032.
void set_texture_origin(std::uint8_t* rdram, std::uint32_t part, std::uint32_t q, const ImageSize& image) {
    const bool clamp_s = (image.flags & 0x10000u) != 0;
    const bool clamp_t = (image.flags & 0x20000u) != 0;
    const std::uint32_t a0 = clamp_s ? image.width * 32 : image.width * 64 - 16;
    const std::uint32_t a1 = clamp_s ? 0 : image.width * 32 - 16;
    const std::uint32_t b0 = clamp_t ? image.height * 32 : image.height * 64 - 16;
    const std::uint32_t b1 = clamp_t ? 0 : image.height * 32 - 16;
    // Rows 0 to 3 go round the image's corners. Rows 4 to 7 keep each corner's T and take the
    // other S, which is the left-right swap the set-up selects by adding 4.
    const std::uint32_t origins[8][2] = {{a0, b0}, {a1, b0}, {a1, b1}, {a0, b1},
                                         {a1, b0}, {a0, b0}, {a0, b1}, {a1, b1}};
    // Parts past the table keep the coordinates they have; with the swap that starts at the fifth
    // part.
    if (q >= 8) return;
    write_u16(rdram, part + ue::kPartS, static_cast<std::uint16_t>(origins[q][0]));
    write_u16(rdram, part + ue::kPartT, static_cast<std::uint16_t>(origins[q][1]));
}

// Clearing the part count frees the record at once, but the shared count drops only if this was
// the last record. With a count of 5 and records 2 and 3 already free, releasing record 4 lowers
// the count to 2. A record freed in the middle stays below the count until the ones above it go.
void release(std::uint8_t* rdram, std::uint32_t element) {
    write_u16(rdram, element + ue::kPartCount, 0);
    std::int32_t count = runtime::mem_s32(rdram, g_ui_element_count.address);
    if (count <= 0 || element != ui_element_address(static_cast<std::uint32_t>(count - 1))) return;
    --count;
    while (count > 0 && mem_s16(rdram, ui_element_address(static_cast<std::uint32_t>(count - 1))) == 0) --count;
    write_u32(rdram, g_ui_element_count.address, static_cast<std::uint32_t>(count));
}

float absolute(float value) { return value < 0.0f ? -value : value; }

struct Corners {
    Vec3 c[4];
};

// Stretches a four-cornered shape along its own edges, each axis by itself. Factor 0 lengthens
// edge 0-1 at both ends and factor 1 does the same to edge 3-2; factors 2 and 3 then push the 0-1
// end and the 3-2 end apart. With c0 = 10, c1 = 0 and f[0] = 0.1 the corners become 11 and -1. A
// zero factor moves nothing.
void reshape(Corners& corners, const float f[4]) {
    auto axis = [&](auto member) {
        float& c0 = corners.c[0].*member;
        float& c1 = corners.c[1].*member;
        float& c2 = corners.c[2].*member;
        float& c3 = corners.c[3].*member;
        // The difference is taken before either corner moves, so both move by the same amount.
        float d = c0 - c1;
        c0 = c0 + f[0] * d;
        c1 = c1 - f[0] * d;
        float e = c3 - c2;
        c3 = c3 + f[1] * e;
        c2 = c2 - f[1] * e;
        // This second pass measures the corners as the first pass left them, so exchanging the
        // passes would give another shape.
        d = c0 - c3;
        c0 = c0 + f[2] * d;
        c3 = c3 - f[3] * d;
        e = c1 - c2;
        c1 = c1 + f[2] * e;
        c2 = c2 - f[3] * e;
    };
    axis(&Vec3::x);
    axis(&Vec3::y);
    axis(&Vec3::z);
}

// Packs the corners as 12-byte x, y, z triples, 48 bytes in all, the layout guest_ui_element_setup
// reads its positions in.
void write_corners(std::uint8_t* rdram, std::uint32_t address, const Corners& corners) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        write_f32(rdram, address + 12 * k, corners.c[k].x);
        write_f32(rdram, address + 12 * k + 4, corners.c[k].y);
        write_f32(rdram, address + 12 * k + 8, corners.c[k].z);
    }
}

// Decides whether the shadow is left out, first because the ground under the wheels is too uneven.
// Only the four neighbouring pairs are compared, not the diagonals: distances 0, 15, 15, 30 pass,
// while 0, 0, 0, 25 hide the shadow. A difference of exactly 20 still passes.
bool shadow_hidden(const std::uint8_t* rdram, std::uint32_t vehicle, std::uint32_t race, const float d[4]) {
    const float limit = 20.0f;
    if (absolute(d[3] - d[1]) > limit || absolute(d[2] - d[0]) > limit || absolute(d[1] - d[0]) > limit ||
        absolute(d[3] - d[2]) > limit) {
        return true;
    }
    return mem_s8(rdram, vehicle + vehicle::kCheatShape) != 0 || mem_s16(rdram, race + race::kRingEnd) >= 0 ||
           (mem_u32(rdram, vehicle + vehicle::kFlags) & kBlinkBit) != 0 ||
           mem_u8(rdram, g_cheat_visual_flag.address) != 0 || mem_u8(rdram, race + race::kHidden) != 0;
}

// The shadow fades as the average ground distance grows. An average of 0 gives 235, capped to 192;
// 10 gives 255 - 80 = 175; from 31.875 upwards the alpha is 0. The cap stops mattering once the
// average passes 7.875.
std::uint8_t shadow_alpha(float average) {
    const float darkness = std::clamp(average * 8.0f, 20.0f, 255.0f);
    const std::int32_t alpha = runtime::guest_convert_to_s32(255.0f - darkness, runtime::GuestRoundingMode::TowardZero);
    return static_cast<std::uint8_t>(std::min(alpha, 192));
}

// The low four flag bits stand for views. In camera modes 0 and 1 the bit of the vehicle's own
// view is cleared and the other bits stay as they were; otherwise all four are set. For own view
// 2, 0xF becomes 0xB.
std::uint32_t shadow_view_bits(const std::uint8_t* rdram, std::uint32_t vehicle, std::uint32_t flags) {
    const std::int8_t view = mem_s8(rdram, vehicle + vehicle::kOwnView);
    const std::int8_t camera = mem_s8(rdram, vehicle + vehicle::kCameraMode);
    if (view >= 0 && (camera == 0 || camera == 1)) return flags & ~(1u << (static_cast<std::uint32_t>(view) & 31u));
    return flags | 0xFu;
}

}  // namespace

// Zero for the part count, positions, flags or colour means that the stored value stays, so a
// caller can refresh only some of an instance. Texture origins are recomputed on each call for an
// instance that has a usable handle, even when no new handle is passed. Positions and colour are
// guest addresses.
void guest_ui_element_setup(std::uint8_t* rdram, std::uint32_t element, std::int16_t part_count,
                            std::uint32_t positions, std::uint16_t handle, std::uint32_t colour, std::uint16_t flags,
                            bool store_handle) {
    if (part_count != 0) write_u16(rdram, element + ue::kPartCount, static_cast<std::uint16_t>(part_count));
    // This replaces the whole flags word, so it has to come before kHasHandle is added below,
    // which it would otherwise wipe out.
    if (flags != 0) set_element_flags(rdram, element, flags);
    if (store_handle) {
        write_u16(rdram, element + ue::kHandle, handle);
        set_element_flags(rdram, element, element_flags(rdram, element) | ue::kHasHandle);
    }
    // Read again after both writes, so the steps below follow the new flags.
    const std::uint32_t current = element_flags(rdram, element);
    // The limit keeps the loop inside the record's parts; the stored count is not changed. A count
    // of zero or less leaves the parts untouched.
    const std::int32_t count = std::min<std::int32_t>(mem_s16(rdram, element + ue::kPartCount), ue::kMaxParts);
    bool has_image = (current & ue::kHasHandle) != 0;
    ImageSize image{};
    if (has_image) {
        const std::uint16_t stored = mem_u16(rdram, element + ue::kHandle);
        // The handle's upper six bits choose a table and its lower ten an entry in it: 0x0C05 is
        // entry 5 of table 3. The table list has 8 bytes per table, starting with the address of
        // its entries.
        const std::uint32_t entry =
            mem_u32(rdram, g_texture_tables.address + 8u * (stored >> 10)) + kImageEntrySize * (stored & 0x3FFu);
        // An entry outside guest memory only costs the instance its new texture origins; positions
        // and colours are still written.
        has_image = guest_ram_span().holds(entry, kImageEntrySize);
        if (has_image)
            image = {mem_u16(rdram, entry + 0x10), mem_u16(rdram, entry + 0x12), mem_u32(rdram, entry + 0x1C)};
    }
    const bool swap = mem_u8(rdram, g_mirror_mode.address) != 0 && (current & ue::kMirrorSwap) != 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t part = element + ue::kParts + ue::kPartSize * static_cast<std::uint32_t>(i);
        if (has_image) set_texture_origin(rdram, part, static_cast<std::uint32_t>(i) + (swap ? 4u : 0u), image);
        if (positions != 0) {
            const std::uint32_t p = positions + 12u * static_cast<std::uint32_t>(i);
            if ((current & ue::kUnscaled) == 0) {
                for (std::uint32_t a = 0; a < 3; ++a) write_f32(rdram, part + 4 * a, mem_f32(rdram, p + 4 * a) * 16.0f);
            } else {
                // Unscaled positions bring only x and y; the part's third coordinate keeps its old
                // value.
                write_f32(rdram, part, mem_f32(rdram, p));
                write_f32(rdram, part + 4, mem_f32(rdram, p + 4));
            }
        }
        // Each part gets the same colour word.
        if (colour != 0) write_u32(rdram, part + ue::kPartColour, mem_u32(rdram, colour));
    }
}

void func_8008C074(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_ui_element_setup(rdram, arg_u32(rdram, ctx, 0), static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)),
                           arg_u32(rdram, ctx, 2), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 3)),
                           arg_u32(rdram, ctx, 4), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 5)),
                           arg_u32(rdram, ctx, 6) != 0);
}

// Hiding keeps the part count, so the record stays in use and can be shown again by clearing the
// bit.
void ui_element_mark(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t element = arg_u32(rdram, ctx, 0);
    set_element_flags(rdram, element, element_flags(rdram, element) | ue::kHidden);
}

void ui_element_unmark(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t element = arg_u32(rdram, ctx, 0);
    set_element_flags(rdram, element, element_flags(rdram, element) & ~std::uint32_t{ue::kHidden});
}

void ui_element_flags_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t element = arg_u32(rdram, ctx, 0);
    set_element_flags(rdram, element, element_flags(rdram, element) | arg_u32(rdram, ctx, 1));
}

void ui_element_flags_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t element = arg_u32(rdram, ctx, 0);
    set_element_flags(rdram, element, element_flags(rdram, element) & ~arg_u32(rdram, ctx, 1));
}

void ui_element_release(std::uint8_t* rdram, GuestCpuContext* ctx) { release(rdram, arg_u32(rdram, ctx, 0)); }

// Copies one of three sets of eight 16-bit colours into the vehicle's loaded asset. The lit choice
// needs a nonzero argument and the vehicle's lit bit, and is ruled out by the special form. On
// tracks 3 and 5 each choice moves one set along: an unlit vehicle gets the set that is the lit
// one elsewhere.
void vehicle_colour_set_select(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    const std::uint32_t v = static_cast<std::uint16_t>(mem_s16(rdram, object + kObjectVehicle));
    const std::uint32_t flags = mem_u32(rdram, vehicle_record(v) + vehicle::kFlags);
    const bool lit = static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)) != 0 && (flags & kLitBit) != 0 &&
                     (flags & kSpecialFormBit) == 0;
    const std::int8_t track = mem_s8(rdram, g_current_track.address);
    const bool special_track = track == 3 || track == 5;
    const std::uint32_t source = lit ? (special_track ? kColourSetLitSpecialTrack : kColourSetLit)
                                     : (special_track ? kColourSetLit : kColourSetPlain);
    const std::uint32_t destination = mem_u32(rdram, kVehicleAssetSlots + kVehicleAssetSlotSize * v) + kColourSetOffset;
    // If the slot's address does not leave room for all 16 bytes in guest memory, nothing is
    // copied.
    if (!guest_ram_span().holds(destination, 16)) return;
    for (std::uint32_t i = 0; i < 8; ++i) write_u16(rdram, destination + 2 * i, mem_u16(rdram, source + 2 * i));
}

// Rebuilds the shadow from the four wheel contacts: each is dropped to the ground, the outline is
// stretched for the vehicle's shape, and the result goes through guest_ui_element_setup. A zero
// second argument ends the shadow instead.
void vehicle_shadow_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    const std::uint32_t instance = object_instance(rdram, object);
    // Handled before the check for a missing instance, so the object's routine is cleared even if
    // it has none. Writing -1 as the index keeps a later call from reaching a record that may have
    // been given to something else.
    if (arg_u32(rdram, ctx, 1) == 0) {
        if (instance != 0) release(rdram, instance);
        write_u32(rdram, object + kObjectRoutine, 0);
        write_u16(rdram, object + kObjectInstance, 0xFFFFu);
        return;
    }
    if (instance == 0) return;
    const std::uint32_t v = static_cast<std::uint16_t>(mem_s16(rdram, object + kObjectVehicle));
    const std::uint32_t vehicle = vehicle_record(v);
    const std::uint32_t race = vehicle_race_record(v);
    float d[4];
    for (std::uint32_t k = 0; k < 4; ++k) d[k] = mem_f32(rdram, race + race::kGroundDistances + 4 * k);
    // The instance is only hidden, not released, so a later update can show it again.
    if (shadow_hidden(rdram, vehicle, race, d)) {
        set_element_flags(rdram, instance, element_flags(rdram, instance) | ue::kHidden);
        return;
    }
    const float average = (((d[0] + d[1]) + d[2]) + d[3]) * 0.25f;
    const float lift_factor = mem_f32(rdram, kShadowLiftFactor);
    // The contacts are numbered in pairs, 0-1 and 2-3, while the shape needs its corners in order
    // round the edge; hence the last two are exchanged.
    constexpr std::uint32_t kCornerOrder[4] = {0, 1, 3, 2};
    Corners corners{};
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t j = kCornerOrder[k];
        const std::uint32_t corner = vehicle + vehicle::kWheelContacts + 12 * j;
        const float clamped = std::max(d[j], 0.0f);
        // The corner ends up slightly above the ground: by 1 at distance 0, more with the
        // distance, and by a fixed 2 beyond 10. A contact at height 50 with distance 12 gives 50 -
        // 12 + 2 = 40. Negative distances count as 0.
        const float raise = clamped > 10.0f ? 2.0f : lift_factor * clamped + 1.0f;
        corners.c[k] = {mem_f32(rdram, corner), (mem_f32(rdram, corner + 4) - clamped) + raise,
                        mem_f32(rdram, corner + 8)};
    }
    // The special form has its own row of stretch factors; other vehicles use the row of their
    // model. A row is four floats, so row 13 starts 208 bytes into the table.
    const std::uint32_t shape = (mem_u32(rdram, vehicle + vehicle::kFlags) & kSpecialFormBit) != 0
                                    ? kShadowSpecialShape
                                    : mem_u8(rdram, race + race::kModel);
    float factors[4];
    for (std::uint32_t i = 0; i < 4; ++i) factors[i] = mem_f32(rdram, kShadowShapes + 16 * shape + 4 * i);
    reshape(corners, factors);
    // The alpha goes into the fourth byte of a colour all shadows share. It must be written before
    // the set-up call, which copies the whole word into the parts.
    write_u8(rdram, kShadowColour + 3, shadow_alpha(average));
    const std::uint32_t flags = element_flags(rdram, instance) & ~std::uint32_t{ue::kHidden};
    // Stored here because the set-up below is called with flags 0 and therefore keeps this word.
    set_element_flags(rdram, instance, shadow_view_bits(rdram, vehicle, flags));
    // The set-up reads positions by guest address, so the corners have to pass through guest
    // memory.
    runtime::GuestStackFrame positions(ctx, 48);
    write_corners(rdram, positions.address(), corners);
    guest_ui_element_setup(rdram, instance, 4, positions.address(), 0, kShadowColour, 0, false);
}

// Hides the marker or rebuilds it as a square facing along z, with colour and alpha chosen by game
// type and driver kind. The instance is never released here.
void vehicle_marker_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    const std::uint32_t instance = object_instance(rdram, object);
    if (instance == 0) return;
    const std::int32_t v = mem_s16(rdram, object + kObjectVehicle);
    const std::uint32_t vehicle = vehicle_record(static_cast<std::uint32_t>(v));
    const std::uint32_t race = vehicle_race_record(static_cast<std::uint32_t>(v));
    const std::uint32_t game_type = mem_u32(rdram, g_game_type.address);
    const bool hidden = mem_u8(rdram, g_vehicle_markers_enabled.address) == 0 ||
                        (mem_u32(rdram, g_game_mode.address) & kRaceModesBit) == 0 ||
                        (game_type == 6 && (mem_u8(rdram, vehicle + kVehicleHiddenByte) != 0 ||
                                            mem_s16(rdram, race + race::kRingEnd) >= 0));
    if (hidden) {
        set_element_flags(rdram, instance, element_flags(rdram, instance) | ue::kHidden);
        return;
    }

    // The first 48 bytes hold the relative position and later the four corners; the colour word
    // sits at 48.
    runtime::GuestStackFrame frame(ctx, 64);
    const std::uint32_t colour = frame.address(48);
    // Working on a copy leaves the game's own marker colour unchanged for the next vehicle.
    write_u32(rdram, colour, mem_u32(rdram, kMarkerColour));
    std::uint8_t alpha = mem_u8(rdram, colour + 3);
    if (game_type == 6 && (mem_u32(rdram, vehicle + vehicle::kTypeSixFlags) & 1u) != 0) {
        const std::uint8_t mode = mem_u8(rdram, vehicle + vehicle::kTypeSixAlphaMode);
        alpha = mode == 1 || mode == 2
                    ? mem_u8(rdram, vehicle + vehicle::kTypeSixAlpha)
                    : mem_u8(rdram, kMarkerTypeSixAlphas + static_cast<std::uint32_t>(
                                                               mem_s8(rdram, vehicle + vehicle::kTypeSixAlphaIndex)));
        // This floor belongs to game type 6 alone.
        if (alpha < 32) alpha = 32;
    }
    const std::int32_t view = mem_s16(rdram, object + kObjectView);
    if (mem_u8(rdram, race + race::kDriverKind) == 2) {
        std::int32_t index = mem_s16(rdram, race + race::kMarkerColour);
        // In game type 6 the index is translated through a table first, and the translated value
        // then selects both the colour and the alpha cap.
        if (game_type == 6) index = mem_u8(rdram, kVehicleSides + static_cast<std::uint32_t>(index));
        const std::uint32_t entry = kMarkerTeamColours + 4u * static_cast<std::uint32_t>(index);
        for (std::uint32_t c = 0; c < 3; ++c) write_u8(rdram, colour + c, mem_u8(rdram, entry + c));
        // The table has four bytes for each index, one per view: index 2 in view 1 reads byte 9.
        // Any nonzero byte limits the alpha to 112.
        if (mem_u8(rdram,
                   kMarkerAlphaCaps + 4u * static_cast<std::uint32_t>(index) + static_cast<std::uint32_t>(view)) != 0) {
            alpha = std::min<std::uint8_t>(alpha, 112);
        }
        // Comes after the cap and overrides it, for every vehicle but number 0.
        if (game_type == 2 && v > 0) alpha = 128;
    } else {
        for (std::uint32_t c = 0; c < 3; ++c) write_u8(rdram, colour + c, mem_u8(rdram, kMarkerPlainColour + c));
    }
    // Written last, since the branches above set only the three colour bytes and may still change
    // the alpha.
    write_u8(rdram, colour + 3, alpha);

    // The marker stands around the vehicle's position relative to the view's camera, its size
    // following the distance.
    const std::uint32_t camera = view_record(static_cast<std::uint32_t>(view)) + kViewCameraPosition;
    const std::uint32_t relative = frame.address(0);
    for (std::uint32_t a = 0; a < 3; ++a) {
        write_f32(rdram, relative + 4 * a,
                  mem_f32(rdram, vehicle + vehicle::kPosition + 4 * a) - mem_f32(rdram, camera + 4 * a));
    }
    const Vec3 p{mem_f32(rdram, relative), mem_f32(rdram, relative + 4), mem_f32(rdram, relative + 8)};
    // The half side is a fifth of the distance, so the marker keeps about the same size on screen:
    // at distance 100 it is 40 units wide.
    const float half = 5.0f * (guest_vec3_length(rdram, relative) / 25.0f);
    Corners corners{{{p.x - half, p.y + half, p.z},
                     {p.x + half, p.y + half, p.z},
                     {p.x + half, p.y - half, p.z},
                     {p.x - half, p.y - half, p.z}}};
    // This overwrites the relative position at the same address, so its length and its copy in `p`
    // must be taken first.
    write_corners(rdram, frame.address(0), corners);
    // A nonzero flags word replaces the stored one, so nothing carries over from an earlier
    // update. View 2 gives 0x1604, or 0x3604 in game type 6.
    const std::uint32_t flags = (1u << (static_cast<std::uint32_t>(view) & 31u)) | (game_type == 6 ? 0x3600u : 0x1600u);
    guest_ui_element_setup(rdram, instance, 4, frame.address(0), 0, colour, static_cast<std::uint16_t>(flags), false);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kAssetInstanceRows[] = {
    {routine::vehicle_colour_set_select, vehicle_colour_set_select, 0},
    {routine::func_8008C074, func_8008C074, 0},
    {routine::ui_element_mark, ui_element_mark, 0},
    {routine::vehicle_marker_update, vehicle_marker_update, 0},
    {routine::ui_element_flags_set, ui_element_flags_set, 0},
    {routine::ui_element_flags_clear, ui_element_flags_clear, 0},
    {routine::ui_element_unmark, ui_element_unmark, 0},
    {routine::ui_element_release, ui_element_release, 0},
    {routine::vehicle_shadow_update, vehicle_shadow_update, 0},
};

}  // namespace

runtime::GuestFunctionRows asset_instance_rows() { return kAssetInstanceRows; }

}  // namespace game
