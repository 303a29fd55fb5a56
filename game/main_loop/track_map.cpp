// The map is the track's path drawn point by point into a 4-bit image: each point a 3 x 3 block
// of track colour in a 5 x 5 outline, the outline never painting over track. The track keeps its
// proportions inside the square and is flipped across for the unmirrored game. A track with no
// extent in one axis gives divisions by zero, which follow the console's rules; the image and the
// path are written and read only where they lie in guest RAM. Vehicle markers blink while their
// vehicle is not ready. Once the leader has fewer than two laps left, an animated marker stands at
// the route's lap line with that number beside it (not in the game types without laps to count);
// a lap line record outside the route table shows no marker.
#include "game/main_loop/track_map.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/sprite_slots.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/main_loop/screen_text.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "game/ui/text_draw.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

// One-shot request bit in the descriptor's parameter. track_map_render acts on it when the map is
// visible and then writes the parameter back with only its low four bits.
constexpr std::uint32_t kDrawMap = 0x10;
constexpr std::uint32_t kImagePixels = 0x18;  // the image record's pixel data word
constexpr std::uint8_t kTrackColour = 0xE;
constexpr std::uint8_t kOutlineColour = 0xD;
// A path point is three signed 16-bit values. The drawing reads x at offset 0 and z at offset 4;
// the value between them plays no part in the flat map.
constexpr std::uint32_t kPointBytes = 6;
constexpr std::uint8_t kBlinkAlpha = 0x40;
constexpr std::uint8_t kFullAlpha = 0xFF;
// Cell shared by the markers of driver kind 1. Kind 2 takes the cell with the vehicle's own number
// instead.
constexpr std::uint32_t kCpuCell = 7;
// Exclusive limit: a laps-left value of 2 or more hides the route marker, so 1 and below show it.
constexpr std::int32_t kLastLapsShown = 2;
constexpr std::uint8_t kRouteMarkerAlpha = 0x80;
constexpr std::int32_t kRouteMarkerFrames = 5;
constexpr std::int32_t kRouteMarkerFrameMs = 100;
constexpr float kMillisecondsPerSecond = 1000.0f;
constexpr std::uint32_t kNumberShadowColour = 0;
constexpr std::uint32_t kNumberColour = 11;

// Drops the fraction toward zero, so 12.9 becomes 12 and -0.5 becomes 0. It goes through the guest
// conversion so that values no integer can hold follow the console's rule and not the host's
// undefined cast.
std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// Maps track units to map pixels: pixel = o + (world - min) * s / e for each axis, where e is the
// extent of the path and s its drawn size. The drawing and both kinds of marker build it from the
// same bounds and side, which is what keeps the markers on the drawn line.
struct MapScale {
    std::int32_t min_x, min_z, ex, ez, sx, sz, ox, oz;
};

// Example for a side of 64 and a path 2000 wide and 1000 deep: inner is 56, sx 56, sz 56 * 1000 /
// 2000 = 28, ox 0 / 2 + 4 = 4 and oz 28 / 2 + 4 = 18, so the path is centred in the square.
MapScale map_scale(const std::uint8_t* rdram, std::int32_t side) {
    MapScale m{};
    m.min_x = mem_s16(rdram, g_path_bounds_min.address);
    m.min_z = mem_s16(rdram, g_path_bounds_min.address + 4);
    m.ex = mem_s16(rdram, g_path_bounds_max.address) - m.min_x;
    m.ez = mem_s16(rdram, g_path_bounds_max.address + 4) - m.min_z;
    // Leaves 4 pixels free at each edge. The outline reaches 2 pixels beyond a point, so points on
    // the path's bounds still keep their whole outline inside the image.
    const std::int32_t inner = side - 8;
    // The longer axis fills the inner square and the other is scaled by the same ratio. Equal
    // extents take the second branch and give sx equal to sz.
    if (m.ez < m.ex) {
        m.sx = inner;
        m.sz = guest_div(inner * m.ez, m.ex).quotient;
    } else {
        m.sz = inner;
        m.sx = guest_div(inner * m.ex, m.ez).quotient;
    }
    m.ox = guest_div(side - m.sx - 8, 2).quotient + 4;
    m.oz = guest_div(side - m.sz - 8, 2).quotient + 4;
    return m;
}

bool mirrored(const std::uint8_t* rdram) { return runtime::mem_u8(rdram, g_mirror_mode.address) != 0; }

// Sets one 4-bit pixel. The caller must have clipped cc and rr to 0 .. side - 1, as nothing here
// tests the address.
void plot(std::uint8_t* rdram, std::uint32_t data, std::int32_t side, std::int32_t cc, std::int32_t rr, bool inner,
          bool mirror) {
    // With a side of 64, unmirrored, cc 10 and rr 3 give column 53 in row 60: byte 60 * 64 / 2 +
    // 26 = 1946, low half. Two pixels share a byte and the even column has the high half; map row
    // 0 goes into the image's last row.
    const std::int32_t col = mirror ? cc : side - cc - 1;
    const std::uint32_t at = data + static_cast<std::uint32_t>(guest_div((side - rr - 1) * side, 2).quotient + col / 2);
    const std::uint8_t byte = runtime::mem_u8(rdram, at);
    const bool high = col % 2 == 0;
    const std::uint8_t nibble = high ? byte >> 4 : byte & 0xF;
    // The blocks of neighbouring points overlap. Without this test the outline of each new point
    // would cut across the track already drawn for the points before it.
    if (!inner && nibble == kTrackColour) return;
    const std::uint8_t colour = inner ? kTrackColour : kOutlineColour;
    // Only this pixel's half of the byte is replaced; the other half belongs to the neighbouring
    // column and is kept.
    runtime::write_u8(rdram, at,
                      static_cast<std::uint8_t>(high ? (byte & 0x0F) | colour << 4 : (byte & 0xF0) | colour));
}

// Clears the image, then stamps a block for every main path point. An image that does not fit in
// RAM is left untouched; a point list that does not fit leaves a blank image, because that check
// comes after the clearing.
void draw_path(std::uint8_t* rdram, std::uint32_t data, std::int32_t side, const MapScale& m) {
    const auto image_bytes = static_cast<std::uint32_t>(side / 2 * side);
    if (side <= 0 || runtime::guest_ram_bytes_from(data) < image_bytes) return;
    for (std::int32_t row = 0; row < side; ++row) {
        const auto start = data + static_cast<std::uint32_t>(guest_div(side * row, 2).quotient);
        for (std::int32_t k = 0; k < side / 2; ++k) runtime::write_u8(rdram, start + static_cast<std::uint32_t>(k), 0);
    }
    const std::uint32_t count = runtime::mem_u16(rdram, g_path_header_data.address + path_header::kMainCount);
    const std::uint32_t points = runtime::mem_u32(rdram, g_path_header_data.address + path_header::kMainPoints);
    if (runtime::guest_ram_bytes_from(points) < kPointBytes * count) return;
    const bool mirror = mirrored(rdram);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t point = points + kPointBytes * k;
        // With min_x 0, ex 2000, sx 56 and ox 4, a point at x 1000 lands on column 4 + 28 = 32.
        // Multiplying before dividing keeps the precision that dividing first would lose.
        const std::int32_t c = m.ox + guest_div((mem_s16(rdram, point) - m.min_x) * m.sx, m.ex).quotient;
        const std::int32_t r = m.oz + guest_div((mem_s16(rdram, point + 4) - m.min_z) * m.sz, m.ez).quotient;
        for (std::int32_t rr = r - 2; rr <= r + 2; ++rr) {
            for (std::int32_t cc = c - 2; cc <= c + 2; ++cc) {
                // Clipping is done pixel by pixel, so a block that straddles the edge is drawn in
                // part. plot depends on it to stay inside the image.
                if (cc < 0 || cc >= side || rr < 0 || rr >= side) continue;
                const bool inner = cc >= c - 1 && cc <= c + 1 && rr >= r - 1 && rr <= r + 1;
                plot(rdram, data, side, cc, rr, inner, mirror);
            }
        }
    }
}

// A vehicle that is not ready, unless its state byte is above 0.
bool blinks(const std::uint8_t* rdram, std::uint32_t vehicle) {
    // A state above 0 settles it: the marker stays solid whatever the flags below say.
    if (runtime::mem_s8(rdram, vehicle_record(vehicle) + vehicle::kState) > 0) return false;
    const std::uint32_t race_record = vehicle_race_record(vehicle);
    return runtime::mem_u8(rdram, vehicle_record(vehicle) + vehicle::kByte358) != 0 ||
           runtime::mem_u8(rdram, race_record + race::kOutOfPlay) != 0 ||
           runtime::mem_u8(rdram, race_record + race::kReady) == 0 ||
           runtime::mem_u8(rdram, race_record + race::kHidden) != 0 ||
           mem_s16(rdram, race_record + race::kRingEnd) != -1;
}

}  // namespace

// Runs in two parts: the visibility is refreshed on every call, while placing and drawing happen
// only on a requested call that is not hidden. A request made while the map is hidden stays in the
// parameter and is served by the first visible call.
void track_map_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t n = race_view_count(rdram);
    const bool hidden = n > 4 || !option_on(rdram, g_hud_show_track_map.address);
    set_descriptor_hidden(rdram, ctx, d, hidden ? 1 : 0);
    const std::uint32_t parameter = runtime::mem_u32(rdram, d + sprite_desc::kParameter);
    if (!hidden && (parameter & kDrawMap) != 0) {
        if (n == 4) GuestCall(rdram, ctx).u32(d).u32(kTrackMapImageFourViews).u32(0).call(routine::sprite_set_image);
        // Read after the image change above, so that the side is the width the descriptor holds
        // once its final image is chosen.
        const std::int32_t side = mem_s16(rdram, d + sprite_desc::kWidth);
        // Shared with the two marker routines, which rebuild the scale from this size. They depend
        // on the map having been drawn before their positions mean anything.
        runtime::write_u32(rdram, g_track_map_size.address, static_cast<std::uint32_t>(side));
        runtime::write_u32(rdram, d + sprite_desc::kParameter, parameter & 0xFu);
        const LayoutPlace place = per_screen_place(rdram, kTrackMapPlaces, n);
        const std::int32_t half = guest_div(side, 2).quotient;
        // The place is the map's centre while the descriptor holds its top left corner: centre 260
        // with side 64 gives x 228.
        runtime::write_u16(rdram, d + sprite_desc::kX, static_cast<std::uint16_t>(place.x - half));
        runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(place.y - half));
        publish_descriptor(rdram, ctx, d);
        const std::uint32_t image = runtime::mem_u32(rdram, d + sprite_desc::kWord08);
        // Checks only the word that holds the pixel address; draw_path then checks the pixels that
        // address leads to.
        if (runtime::guest_ram_bytes_from(image + kImagePixels) >= 4) {
            draw_path(rdram, runtime::mem_u32(rdram, image + kImagePixels), side, map_scale(rdram, side));
        }
    }
    runtime::return_u32(ctx, 1);
}

// Finds the vehicle for the marker's slot, maps its x and z position through the same scale as the
// drawn path, then sets blinking and picture before publishing the descriptor. Each way out
// returns 1.
void track_map_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t slot = runtime::mem_u32(rdram, d + sprite_desc::kParameter) & 15u;
    // Slots past the table hold no vehicle.
    const std::int32_t w =
        slot < g_track_map_vehicles.width ? runtime::mem_s8(rdram, g_track_map_vehicles.address + slot) : -1;
    const std::int32_t n = race_view_count(rdram);
    const bool hidden = n >= 5 || w == -1 || !option_on(rdram, g_hud_show_track_map.address);
    set_descriptor_hidden(rdram, ctx, d, hidden ? 1 : 0);
    if (hidden) {
        runtime::return_u32(ctx, 1);
        return;
    }
    // The table gave a number other than -1 that has no vehicle in this race or no record. The
    // marker, just made visible, is hidden again before that number can index a record.
    if (w < 0 || w >= mem_s16(rdram, g_race_vehicle_count.address) || w >= static_cast<std::int32_t>(kVehicleCount)) {
        set_descriptor_hidden(rdram, ctx, d, 1);
        runtime::return_u32(ctx, 1);
        return;
    }
    const auto vehicle = static_cast<std::uint32_t>(w);
    const std::int32_t side = runtime::mem_s32(rdram, g_track_map_size.address);
    const MapScale m = map_scale(rdram, side);
    const std::int32_t h = mem_s16(rdram, d + sprite_desc::kHeight);
    const LayoutPlace place = per_screen_place(rdram, kTrackMapPlaces, n);
    // Takes off half the side to reach the map's left edge and half the marker's height to centre
    // the marker on its spot. With place.x 260, ox 4, side 64 and h 8 this is 264 - 36 = 228.
    const std::int32_t x = place.x + m.ox - guest_div(h + side, 2).quotient;
    const std::int32_t y = place.y + m.oz - guest_div(h + side, 2).quotient;
    const float vx = runtime::mem_f32(rdram, vehicle_record(vehicle) + vehicle::kPosition);
    const float vz = runtime::mem_f32(rdram, vehicle_record(vehicle) + vehicle::kPosition + 8);
    const auto fx = static_cast<float>(x);
    const auto along_x = vx - static_cast<float>(m.min_x);
    // The unmirrored case runs from the right edge, matching the column flip in plot. With sx 56,
    // a vehicle a quarter of the way along stands at +14 when mirrored and at 55 - 14 = 41 when
    // not.
    const float mx = mirrored(rdram) ? fx + along_x * static_cast<float>(m.sx) / static_cast<float>(m.ex)
                                     : fx + static_cast<float>(m.sx - 1) -
                                           static_cast<float>(m.sx) * along_x / static_cast<float>(m.ex);
    const float my = static_cast<float>(y) +
                     (vz - static_cast<float>(m.min_z)) * static_cast<float>(m.sz) / static_cast<float>(m.ez);
    runtime::write_u16(rdram, d + sprite_desc::kX, static_cast<std::uint16_t>(truncate(mx)));
    runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(truncate(my)));
    const std::uint32_t sprite = runtime::mem_u16(rdram, d + sprite_desc::kSlot);
    // The slot number is tested before an address is formed from it, so a descriptor without a
    // valid slot writes no flag.
    if (sprite < kSpriteSlotCount) {
        const std::uint32_t flags = sprite_slot_address(sprite) + sprite_slot::kFlags;
        runtime::write_u8(rdram, flags, runtime::mem_u8(rdram, flags) | 0x01);
    }
    // Bit 0x8 of the tick count gives eight ticks at full alpha, then eight dimmed. Since all
    // markers read the same counter, those that blink do so in step.
    const bool dim = (runtime::mem_u32(rdram, g_retrace_ticks.address) & 0x8u) != 0 && blinks(rdram, vehicle);
    runtime::write_u8(rdram, d + sprite_desc::kAlpha, dim ? kBlinkAlpha : kFullAlpha);
    const std::uint8_t kind = runtime::mem_u8(rdram, vehicle_race_record(vehicle) + race::kDriverKind);
    // Any other driver kind keeps the cell the descriptor already has.
    if (kind == 2 || kind == 1) {
        GuestCall(rdram, ctx)
            .u32(d)
            .u32(kind == 2 ? vehicle : kCpuCell)
            .s32(h)
            .s32(h)
            .call(routine::sprite_desc_select_cell);
    }
    publish_descriptor(rdram, ctx, d);
    runtime::return_u32(ctx, 1);
}

namespace {

// Places the marker, steps its animation and prints the laps left over it. The position is worked
// out as a centre point, since both the sprite and the number are set from it.
void place_route_marker(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t d) {
    const std::int32_t n = race_view_count(rdram);
    const std::int32_t laps_left = runtime::mem_s8(rdram, g_laps_left_announced.address);
    const std::int32_t type = runtime::mem_s32(rdram, g_game_type.address);
    const std::int32_t lap_line = mem_s16(rdram, g_route_table_data.address + route_table::kLapLine);
    const bool without_laps = type == 4 || type == 5 || type == 6;
    // The lap line is tested here because it indexes the route table further down.
    if (n > 4 || laps_left >= kLastLapsShown || without_laps || !option_on(rdram, g_hud_show_track_map.address) ||
        lap_line < 0 || lap_line >= route_table::kMaxRecords) {
        set_descriptor_hidden(rdram, ctx, d, 1);
        return;
    }
    set_descriptor_hidden(rdram, ctx, d, 0);
    const std::int32_t side = runtime::mem_s32(rdram, g_track_map_size.address);
    const MapScale m = map_scale(rdram, side);
    const LayoutPlace place = per_screen_place(rdram, kTrackMapPlaces, n);
    const std::int32_t half_side = guest_div(side, 2).quotient;
    const auto corner_x = static_cast<float>(place.x + m.ox - half_side);
    const auto corner_z = static_cast<float>(place.y + m.oz - half_side);
    const std::uint32_t record = route_record_address(lap_line);
    const float along_x = runtime::mem_f32(rdram, record + route_record::kPosition) - static_cast<float>(m.min_x);
    const float along_z = runtime::mem_f32(rdram, record + route_record::kPosition + 8) - static_cast<float>(m.min_z);
    const bool mirror = mirrored(rdram);
    const std::int32_t px = truncate(mirror ? corner_x + along_x * static_cast<float>(m.sx) / static_cast<float>(m.ex)
                                            : corner_x + static_cast<float>(m.sx - 1) -
                                                  static_cast<float>(m.sx) * along_x / static_cast<float>(m.ex));
    const std::int32_t pz = truncate(corner_z + static_cast<float>(m.sz) * along_z / static_cast<float>(m.ez));
    const std::int32_t width = mem_s16(rdram, d + sprite_desc::kWidth);
    const std::int32_t half_width = guest_div(width, 2).quotient;
    // Half the marker's width comes off only now, so that px and pz stay the centre for the text
    // below.
    runtime::write_u16(rdram, d + sprite_desc::kX, static_cast<std::uint16_t>(px - half_width));
    runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(pz - half_width));
    // Game type 1 and the timed demo get a positioned but hidden marker, and no number is printed.
    if (type == 1 || laps_left >= kLastLapsShown || game_mode_has(rdram, kModeTimedDemo)) {
        runtime::write_u8(rdram, d + sprite_desc::kHidden, 1);
        publish_descriptor(rdram, ctx, d);
        return;
    }
    if (mirror) runtime::write_u8(rdram, d + sprite_desc::kRenderSwitch, 1);
    runtime::write_u8(rdram, d + sprite_desc::kAlpha, kRouteMarkerAlpha);
    // The frame steps every 100 ms of race time.
    std::int32_t timer = runtime::mem_s32(rdram, d + sprite_desc::kUser);
    // The countdown stands still while the race state is not 0, which freezes the animation.
    if (runtime::mem_u32(rdram, g_race_state.address) == 0) {
        // At 30 frames a second the timer goes 100, 66, 32, -1, as each result loses its fraction,
        // so the picture changes on the third call.
        timer = truncate(static_cast<float>(timer) -
                         kMillisecondsPerSecond * runtime::mem_f32(rdram, g_frame_seconds.address));
    }
    std::int32_t frame = runtime::mem_s32(rdram, d + sprite_desc::kParameter);
    if (timer < 1) {
        // Frame 4 is followed by 5 modulo 5, which is 0. A timer that starts at 0 steps the frame
        // on the first call.
        frame = guest_div(frame + 1, kRouteMarkerFrames).remainder;
        timer = kRouteMarkerFrameMs;
    }
    runtime::write_u32(rdram, d + sprite_desc::kUser, static_cast<std::uint32_t>(timer));
    runtime::write_u32(rdram, d + sprite_desc::kParameter, static_cast<std::uint32_t>(frame));
    GuestCall(rdram, ctx).u32(d).s32(frame).s32(width).s32(width).call(routine::sprite_desc_select_cell);
    publish_descriptor(rdram, ctx, d);

    const ScreenText text(rdram, ctx);
    // Font 6 serves up to three views, font 7 four.
    text.font(n < 4 ? 6 : 7);
    text.depth(kTextOverBoxes);
    text.align(text_align::kCentre, text_align::kCentre);
    text.colour(kNumberShadowColour);
    // The shadow goes first, one pixel right and down, so that the number printed next lies over
    // it.
    GuestCall(rdram, ctx)
        .s32(px + 1)
        .s32(pz + 1)
        .u32(kRouteMarkerShadowFormat)
        .s32(laps_left)
        .call(routine::text_printf);
    text.colour(kNumberColour);
    GuestCall(rdram, ctx).s32(px).s32(pz).u32(kRouteMarkerFormat).s32(laps_left).call(routine::text_printf);
    // Alignment and depth are put back for the text that others print later; font and colour stay
    // as set here.
    text.align(text_align::kLeft, text_align::kTop);
    text.depth(kTextDeferred);
}

}  // namespace

// The helper has several early exits; wrapping it gives the result 1 on every one of them.
void track_map_route_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    place_route_marker(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTrackMapRows[] = {
    {routine::track_map_render, track_map_render, 0},
    {routine::track_map_marker_update, track_map_marker_update, 0},
    {routine::track_map_route_marker_update, track_map_route_marker_update, 0},
};

}  // namespace

runtime::GuestFunctionRows track_map_rows() { return kTrackMapRows; }

}  // namespace game
