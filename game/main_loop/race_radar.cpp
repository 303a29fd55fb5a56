// The radar shows where the other vehicles are around the view's own: each vehicle's offset is
// turned into the own vehicle's frame and scaled onto the radar image, whose size the map's
// routine publishes for every marker of the screen. A marker hides as it reaches the radar's
// edge, and a vehicle that is not ready is not shown on other radars. The mirrored game turns
// the markers the other way and uses its own scale.
#include "game/main_loop/race_radar.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

constexpr std::uint8_t kSeveralViewsAlpha = 96;
// The radar row on which the view's own vehicle sits, counted from the top of the map image. It is
// fixed, whereas the matching column is worked out as half the published width.
constexpr std::int32_t kRadarCentreY = 16;
constexpr std::uint32_t kCpuCell = 5;
constexpr std::uint8_t kKindOwnCell = 2;
constexpr std::uint8_t kKindCpu = 1;

// Drops the fraction toward zero, so 38.4 becomes 38 and -3.7 becomes -3. Marker positions and
// marker sizes all go through here, which keeps their rounding alike.
std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// True on conditions that the callers treat as lasting: they stop the descriptor's routine, so a
// later change of these values does not bring the radar back. With fewer than two vehicles there
// is nobody else to mark.
bool radar_off_for_good(const std::uint8_t* rdram, std::int32_t view, std::int32_t views) {
    return view >= views || game_mode_has(rdram, kModeTimedDemo) ||
           runtime::mem_s16(rdram, g_race_vehicle_count.address) < 2;
}

void stop_hidden(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t d) {
    stop_descriptor_routine(rdram, d);
    set_descriptor_hidden(rdram, ctx, d, 1);
}

// Hidden while the radar is switched off or the view's vehicle has finished; true when shown.
bool radar_shown(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t d, std::uint32_t view) {
    // Both reasons are tested afresh on each run and the routine keeps running, so switching the
    // option back on shows the radar again. The view number is used directly as the number of its
    // vehicle.
    const bool hidden = !option_on(rdram, g_hud_show_radar.address) || vehicle_finished(rdram, view);
    set_descriptor_hidden(rdram, ctx, d, hidden ? 1 : 0);
    return !descriptor_hidden(rdram, d);
}

}  // namespace

// Places one view's map image and publishes its size. radar_marker_update scales offsets and tests
// edges with that size, so it depends on this routine having run for a shown map.
void radar_map_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t view = runtime::mem_s32(rdram, d + sprite_desc::kParameter);
    const std::int32_t n = race_view_count(rdram);
    if (radar_off_for_good(rdram, view, n)) {
        stop_hidden(rdram, ctx, d);
    } else if (radar_shown(rdram, ctx, d, static_cast<std::uint32_t>(view))) {
        const LayoutPlace place = per_view_place(rdram, kViewRadarPlaces, n, static_cast<std::uint32_t>(view));
        runtime::write_u16(rdram, d + sprite_desc::kX, static_cast<std::uint16_t>(place.x));
        runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(place.y));
        // The image is exchanged before the width and height are read below, so that the published
        // size belongs to the image this call leaves in the descriptor.
        if (n > 1) {
            GuestCall(rdram, ctx).u32(d).u32(kRadarImageSeveralViews).u32(0).call(routine::sprite_set_image);
            runtime::write_u8(rdram, d + sprite_desc::kAlpha, kSeveralViewsAlpha);
        }
        publish_descriptor(rdram, ctx, d);
        // Width goes in the first word and height in the second, each sign-extended from 16 bits.
        // One pair serves all views.
        runtime::write_u32(rdram, g_radar_size.address,
                           static_cast<std::uint32_t>(mem_s16(rdram, d + sprite_desc::kWidth)));
        runtime::write_u32(rdram, g_radar_size.address + 4,
                           static_cast<std::uint32_t>(mem_s16(rdram, d + sprite_desc::kHeight)));
    }
    runtime::return_u32(ctx, 1);
}

void radar_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t parameter = runtime::mem_u32(rdram, d + sprite_desc::kParameter);
    // The shift binds before the mask: parameter 0x203 gives view 2 and marked vehicle 3.
    const std::uint32_t view = parameter >> 8 & 15u;
    const std::uint32_t marked = parameter & 15u;
    const std::int32_t width = mem_s16(rdram, d + sprite_desc::kWidth);
    // One eighth of the descriptor's width is the width of one marker cell, so a width of 64 gives
    // 8. It also serves as the side margin and, halved, for centring.
    const std::int32_t s = truncate(0.125f * static_cast<float>(width));
    const std::int32_t e = mem_s16(rdram, d + sprite_desc::kHeight);
    const std::int32_t n = race_view_count(rdram);
    // Four bits can hold up to 15, so the vehicle number is checked before it indexes any record.
    if (radar_off_for_good(rdram, static_cast<std::int32_t>(view), n) || marked >= kVehicleCount) {
        stop_hidden(rdram, ctx, d);
        runtime::return_u32(ctx, 1);
        return;
    }
    if (!radar_shown(rdram, ctx, d, view)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    // An inactive vehicle ends its marker's routine, unlike the readiness test below, which hides
    // the marker and tries again on the next run.
    if (mem_s16(rdram, vehicle_race_record(marked) + race::kActive) == 0) {
        stop_hidden(rdram, ctx, d);
        runtime::return_u32(ctx, 1);
        return;
    }
    // The own vehicle skips the readiness call, so a view keeps its own marker even while that
    // vehicle is not ready.
    const bool ready =
        marked == view ||
        GuestCall(rdram, ctx).s32(static_cast<std::int32_t>(marked)).call(routine::vehicle_ready_test) != 0;
    set_descriptor_hidden(rdram, ctx, d, ready ? 0 : 1);
    if (!ready) {
        runtime::return_u32(ctx, 1);
        return;
    }
    float offset_z = 0.0f;
    float offset_x = 0.0f;
    {
        // The frame holds two vectors of three floats, the offset at 0 and the turned offset at
        // 12. The block ends once the results are copied out, which gives the guest stack back
        // before the later calls.
        runtime::GuestStackFrame vectors(ctx, 24);
        const std::uint32_t r = vectors.address();
        const std::uint32_t o = vectors.address(12);
        // Marked position minus own position. For the own vehicle this is zero on all axes, which
        // puts its marker at the radar's centre point.
        for (std::uint32_t k = 0; k < 3; ++k) {
            const std::uint32_t at = vehicle::kPosition + 4 * k;
            runtime::write_f32(rdram, r + 4 * k,
                               mem_f32(rdram, vehicle_record(marked) + at) - mem_f32(rdram, vehicle_record(view) + at));
        }
        GuestCall(rdram, ctx)
            .u32(r)
            .u32(o)
            .u32(vehicle_record(view) + vehicle::kOrientation)
            .call(routine::vec3_transform_mat3);
        // The first and third components become the sideways and forward offsets; the second does
        // not affect the marker.
        offset_x = mem_f32(rdram, o);
        offset_z = mem_f32(rdram, o + 8);
    }
    const auto radar_w = static_cast<float>(runtime::mem_s32(rdram, g_radar_size.address));
    const auto radar_h = static_cast<float>(runtime::mem_s32(rdram, g_radar_size.address + 4));
    const std::int32_t x0 = truncate(0.5f * radar_w);
    const bool mirrored = runtime::mem_u8(rdram, g_mirror_mode.address) != 0;
    const float k = mem_f32(rdram, mirrored ? kRadarMirrorScale : kRadarScale);
    const float across = offset_x * k * radar_w;
    // With an offset of 100, a scale of 0.001 and a radar 64 wide, across is 6.4 and x0 is 32: x
    // is 38, or 25 when mirrored.
    std::int32_t x = truncate(mirrored ? static_cast<float>(x0) - across : static_cast<float>(x0) + across);
    // Screen rows grow downward, so a positive z offset is subtracted and moves the marker up.
    std::int32_t y = truncate(static_cast<float>(kRadarCentreY) - offset_z * k * radar_h);
    const std::int32_t rw = runtime::mem_s32(rdram, g_radar_size.address);
    const std::int32_t rh = runtime::mem_s32(rdram, g_radar_size.address + 4);
    // The margin is one whole marker on every side, and the limits themselves still count as
    // inside: with a width of 64 and s of 8, x from 8 to 56 is shown. The test uses positions
    // within the image, so it must come before the view's place is added.
    const bool outside = x < s || x > rw - s || y < e || y > rh - e;
    set_descriptor_hidden(rdram, ctx, d, outside ? 1 : 0);
    if (outside) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const LayoutPlace place = per_view_place(rdram, kViewRadarPlaces, n, view);
    x += place.x;
    y += place.y;
    const std::uint8_t kind = runtime::mem_u8(rdram, vehicle_race_record(marked) + race::kDriverKind);
    // A driver of any other kind leaves the descriptor's cell as it is. Computer drivers share one
    // cell, while the other kind handled here picks the cell by its vehicle number.
    if (kind == kKindOwnCell || kind == kKindCpu) {
        const std::uint32_t cell = kind == kKindOwnCell
                                       ? runtime::mem_u16(rdram, vehicle_race_record(marked) + race::kVehicleNumber)
                                       : kCpuCell;
        GuestCall(rdram, ctx)
            .u32(d)
            .u32(cell)
            .s32(truncate(0.125f * static_cast<float>(width)))
            .s32(e)
            .call(routine::sprite_desc_select_cell);
    }
    // x and y are the marker's centre; half a cell is taken off each to get the position the
    // descriptor stores.
    runtime::write_u16(rdram, d + sprite_desc::kX, static_cast<std::uint16_t>(x - runtime::guest_div(s, 2).quotient));
    runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(y - runtime::guest_div(e, 2).quotient));
    publish_descriptor(rdram, ctx, d);
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceRadarRows[] = {
    {routine::radar_map_update, radar_map_update, 0},
    {routine::radar_marker_update, radar_marker_update, 0},
};

}  // namespace

runtime::GuestFunctionRows race_radar_rows() { return kRaceRadarRows; }

}  // namespace game
