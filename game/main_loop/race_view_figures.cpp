// The odometer is a strip image of digits, one descriptor per digit and view, each showing its
// digit by the texel rows it takes from the strip. The tenths roll all the time; a higher digit
// rolls with them only while every digit below it shows 9, the way a mechanical counter turns
// over. The warning of a view appears only once its condition has held for two seconds, so a
// moment outside the bounds does not flash it; the lap counter and warning are drawn with a
// shadow one pixel down and right.
#include "game/main_loop/race_view_figures.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_draw.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

// Shows the odometer digits, lap counters, warnings and markers of the views. The odometer and
// marker routines each place a single descriptor chosen by its parameter, while the lap and
// warning routines loop over the views, draw text themselves and put alignment and depth back at
// the end. Only the warnings keep state of their own between calls, a flag and a start time for
// each view.
constexpr std::uint32_t kUnitSetting = 9;
// A tenth of kUnitsDivisor, so the tenths digit goes round once for each step of the units digit.
// The two must be changed together.
constexpr float kTenthsDivisor = 528.0f;
constexpr float kUnitsDivisor = 5280.0f;
constexpr std::int32_t kGameTypeNoOdometer = 5;
constexpr std::uint32_t kLapMessage = 206;
constexpr std::uint32_t kWarningMessage = 26;
constexpr float kWarningDelay = 2.0f;
constexpr std::uint32_t kShadowIndex = 0;
constexpr std::uint32_t kLapColour = 1;
constexpr std::uint32_t kWarningColour = 14;

std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// trunc(D / divisor) mod 10.
std::int32_t digit_of(float distance, float divisor) { return truncate(distance / divisor) % 10; }

// A row rolled on by the fraction f of a cell.
std::int32_t rolled(float fraction, std::int32_t cell, std::int32_t row) {
    // Row and result are texel rows: half a cell on from row 144 with cells of 16 gives 152.
    return truncate(fraction * static_cast<float>(cell) + static_cast<float>(static_cast<std::int16_t>(row)));
}

}  // namespace

// Places one odometer digit and picks its square window on the strip. The digits share nothing:
// each call works out from the distance whether the lower digits stand at 9, so the order in which
// they run does not matter.
void odometer_digit_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t parameter = runtime::mem_u32(rdram, d + sprite_desc::kParameter);
    // The low four bits of the parameter are the digit's slot, 0 for the highest to 3 for the
    // tenths, and the next four are the view: 0x12 is slot 2 of view 1.
    const std::uint32_t view = parameter >> 4 & 15u;
    const std::uint32_t k = parameter & 15u;
    const std::int32_t n = race_view_count(rdram);
    if (static_cast<std::int32_t>(view) >= n || game_type(rdram) == kGameTypeNoOdometer) {
        stop_descriptor_routine(rdram, d);
        set_descriptor_hidden(rdram, ctx, d, 1);
        runtime::return_u32(ctx, 1);
        return;
    }
    float distance = mem_f32(rdram, vehicle_record(view) + vehicle::kDistance);
    // Converted before any digit is taken, so the same divisors serve both unit settings.
    if (runtime::mem_u8(rdram, g_settings.address + kUnitSetting) != 0) distance /= mem_f32(rdram, kOdometerUnitFactor);
    const bool hidden =
        !option_on(rdram, g_hud_show_odometer.address) || vehicle_finished(rdram, view_vehicle(rdram, view));
    set_descriptor_hidden(rdram, ctx, d, hidden ? 1 : 0);
    // Hidden digits skip the layout but their routine goes on, so they return when the option is
    // turned on again.
    if (descriptor_hidden(rdram, d)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const float tenths = distance / kTenthsDivisor;
    const std::int32_t whole = truncate(tenths);
    const std::int32_t r = whole % 10;
    // The part of a tenth already passed, kept only when the tenths show 9. A distance of 5016 is
    // 9.5 tenths, so the fraction is 0.5 and the units digit is half way from 0 to 1.
    const float fraction = r == 9 ? tenths - static_cast<float>(whole) : 0.0f;
    // The strip is two cells wide, so half the descriptor's width is the side of a cell, used for
    // rows, columns and screen steps alike.
    const std::int32_t c = runtime::guest_div(runtime::mem_s16(rdram, d + sprite_desc::kWidth), 2).quotient;
    const LayoutPlace place = per_view_place(rdram, kViewOdometerPlaces, n, view);
    runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(place.y));
    const bool units_nine = digit_of(distance, kUnitsDivisor) == 9;
    // Stores the screen x and the first texel column and row; the last ones are derived from them
    // after the switch.
    auto set = [&](std::int32_t x, std::int32_t column, std::int32_t row) {
        runtime::write_u16(rdram, d + sprite_desc::kX, static_cast<std::uint16_t>(x));
        runtime::write_u16(rdram, d + sprite_desc::kFirstColumn, static_cast<std::uint16_t>(column));
        runtime::write_u16(rdram, d + sprite_desc::kFirstRow, static_cast<std::uint16_t>(row));
    };
    switch (k) {
        case 0: {
            std::int32_t row = digit_of(distance, mem_f32(rdram, kOdometerDivisorHigh)) * c;
            // The highest digit moves only if all three below it show 9; each slot further down
            // needs one condition fewer.
            if (digit_of(distance, mem_f32(rdram, kOdometerNineDivisor)) == 9 && units_nine && r == 9) {
                row = rolled(fraction, c, row);
            }
            set(place.x - 2 * c, 0, row);
            break;
        }
        case 1: {
            std::int32_t row = digit_of(distance, mem_f32(rdram, kOdometerDivisorSecond)) * c;
            if (units_nine && r == 9) row = rolled(fraction, c, row);
            set(place.x - c, 0, row);
            break;
        }
        case 2: {
            // The units digit depends on the tenths alone: at 5016 with cells of 16 its row is 0 +
            // 0.5 * 16 = 8.
            std::int32_t row = digit_of(distance, kUnitsDivisor) * c;
            if (r == 9) row = rolled(fraction, c, row);
            set(place.x, 0, row);
            break;
        }
        // The tenths take the strip's second column and always include the fraction. At 9.5 tenths
        // with cells of 16 the window covers rows 152 to 167, past the 9 that ends at row 159, so
        // the strip needs one more cell below it.
        case 3:
            set(place.x + c, c,
                truncate(static_cast<float>(c) * (static_cast<float>(r) + (tenths - static_cast<float>(whole)))));
            break;
        // A slot above 3 keeps the x and the first row and column it had.
        default:
            break;
    }
    // The last row and column are inclusive, hence the 1 taken off: first row 152 with cells of 16
    // ends at 167. They read back what the switch stored, so they have to follow it.
    runtime::write_u16(rdram, d + sprite_desc::kLastRow,
                       static_cast<std::uint16_t>(runtime::mem_s16(rdram, d + sprite_desc::kFirstRow) + c - 1));
    runtime::write_u16(rdram, d + sprite_desc::kLastColumn,
                       static_cast<std::uint16_t>(runtime::mem_s16(rdram, d + sprite_desc::kFirstColumn) + c - 1));
    publish_descriptor(rdram, ctx, d);
    runtime::return_u32(ctx, 1);
}

// Draws the current lap and the race's lap count for each view still racing.
void view_lap_counters_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t type = game_type(rdram);
    if (game_mode_has(rdram, kModeTimedDemo) || !game_mode_has(rdram, kModeRace) || type == 1 || type == 5 ||
        !option_on(rdram, g_hud_show_laps.address)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const ScreenText text(rdram, ctx);
    const std::int32_t n = race_view_count(rdram);
    text.depth(kTextOverBoxes);
    text.align(text_align::kCentre, text_align::kTop);
    text.font(n == 1 ? 11 : 12);
    const std::int32_t target = runtime::mem_s16(rdram, g_race_laps.address);
    const std::uint32_t format = screen_message(rdram, kLapMessage);
    for (std::int32_t view = 0; view < n; ++view) {
        const auto i = static_cast<std::uint32_t>(view);
        const std::int32_t laps = runtime::mem_s8(rdram, vehicle_race_record(i) + race::kLapsDone);
        // A view that has done all its laps is skipped, as it would otherwise show one lap too
        // many, such as 4 of 3. A null format draws nothing.
        if (laps == target || vehicle_finished(rdram, i) || format == 0) continue;
        const LayoutPlace place = per_view_place(rdram, kViewLapPlaces, n, i);
        // The shadow pass comes first so that the text covers it; the same value serves as the
        // pixel offset and picks the colour.
        for (const std::int32_t shadow : {1, 0}) {
            text.colour(static_cast<std::int32_t>(shadow != 0 ? kShadowIndex : kLapColour));
            GuestCall(rdram, ctx)
                .s32(place.x + shadow)
                .s32(place.y + shadow)
                .u32(format)
                .s32(laps + 1)
                .s32(target)
                .call(routine::text_printf);
        }
    }
    text.align(text_align::kLeft, text_align::kTop);
    text.depth(kTextDeferred);
    runtime::return_u32(ctx, 1);
}

// Draws the pulsing warning of each view whose value has stayed outside the bounds long enough.
// For game type 5 it returns before touching the flags and start times.
void view_warnings_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (game_type(rdram) == 5) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const ScreenText text(rdram, ctx);
    const std::int32_t n = race_view_count(rdram);
    text.depth(kTextOverBoxes);
    text.align(text_align::kCentre, text_align::kCentre);
    const float low = mem_f32(rdram, kWarningLow);
    const float high = mem_f32(rdram, kWarningHigh);
    const float now = mem_f32(rdram, g_frame_elapsed.address);
    for (std::int32_t view = 0; view < n; ++view) {
        const auto i = static_cast<std::uint32_t>(view);
        const float value = mem_f32(rdram, vehicle_record(i) + vehicle::kWarningValue);
        const std::uint32_t active = g_view_warning_active.address + i;
        const std::uint32_t since = g_view_warning_since.address + 4 * i;
        // Both bounds count as inside. Any of these conditions moves the start time up to now, so
        // the delay runs from the last call in which the warning was not due, and turning the
        // option on begins it afresh.
        if ((value >= low && value <= high) || !game_mode_has(rdram, kModeRace) || vehicle_finished(rdram, i) ||
            !option_on(rdram, g_hud_show_warning.address) || game_type(rdram) == 1) {
            runtime::write_u8(rdram, active, 0);
            runtime::write_f32(rdram, since, now);
            continue;
        }
        // The flag is raised at once, before the delay is over, so it tells that the condition
        // holds and not that the text is on screen.
        runtime::write_u8(rdram, active, 1);
        // With a start time of 10.0 nothing is drawn at 11.9, and the warning appears at 12.0.
        if (!(now - mem_f32(rdram, since) >= kWarningDelay)) continue;
        text.font(n == 1 ? 10 : 11);
        // The alpha follows the shared pulse, so shadow and text swell and fade together; it is
        // reset once after the loop.
        set_text_alpha(rdram, ctx, 255.0f * mem_f32(rdram, g_ui_pulse.address));
        const LayoutPlace place = per_view_place(rdram, kViewResultPlaces, n, i);
        const std::uint32_t message = screen_message(rdram, kWarningMessage);
        text.colour(kShadowIndex);
        text.draw(place.x + 1, place.y + 1, message);
        text.colour(kWarningColour);
        text.draw(place.x, place.y, message);
    }
    text.align(text_align::kLeft, text_align::kTop);
    set_text_alpha(rdram, ctx, kTextDeferred);
    text.depth(kTextDeferred);
    runtime::return_u32(ctx, 1);
}

// Centres one view's marker on its place while the flag is set and the view is still racing.
void view_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t view = runtime::mem_u32(rdram, d + sprite_desc::kParameter);
    const auto n = static_cast<std::uint32_t>(race_view_count(rdram));
    // The index is unsigned, so a negative parameter fails view < n too. That test has to stand
    // before view_vehicle, which takes the index.
    if (runtime::mem_u8(rdram, g_race_skip_ready_test.address) != 0 && view < n &&
        !vehicle_finished(rdram, view_vehicle(rdram, view))) {
        const LayoutPlace place = per_view_place(rdram, kViewMarkerPlaces, static_cast<std::int32_t>(n), view);
        const std::int32_t half = runtime::guest_div(runtime::mem_s16(rdram, d + sprite_desc::kWidth), 2).quotient;
        runtime::write_u16(rdram, d + sprite_desc::kX, static_cast<std::uint16_t>(place.x - half));
        runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(place.y));
        publish_descriptor(rdram, ctx, d);
    } else {
        // The marker is hidden without stopping its routine, so these conditions are tested again
        // on the next call.
        set_descriptor_hidden(rdram, ctx, d, 1);
    }
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceViewFigureRows[] = {
    {routine::view_marker_update, view_marker_update, 0},
    {routine::odometer_digit_update, odometer_digit_update, 0},
    {routine::view_lap_counters_draw, view_lap_counters_draw, 0},
    {routine::view_warnings_draw, view_warnings_draw, 0},
};

}  // namespace

// Hands out the table above; a new routine in this file needs a row there too.
runtime::GuestFunctionRows race_view_figure_rows() { return kRaceViewFigureRows; }

}  // namespace game
