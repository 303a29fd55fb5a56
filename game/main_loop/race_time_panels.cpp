// During a race the clock runs once per screen and each view has its own split time, shown for
// a few seconds after a lap and faded out over the last three. Times are drawn one character at
// a time into fixed cells, each digit over an unlit '8', so the figures do not jitter as they
// change; the split time's tens of minutes do not wrap (a split of an hour and more shows a
// character past '9'), the clock's do. Each view's place is drawn as place/count with a shadow
// one pixel down and right, the place in the view's own colour.
#include "game/main_loop/race_time_panels.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_draw.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

// Draws the race clock, the split times and the places, and lays the panels behind the two times.
// A panel routine and its digit routine use the same place table and font choice, so changing one
// alone parts the figures from their panel. The split pair also shares the seconds left on show
// for each view: view_split_digits_draw counts them down and zeroes them at a finish, while
// view_split_panel_update only reads them to hide or fade its panel.
constexpr std::int32_t kPanelDepth = 100;
constexpr std::uint8_t kFullPanelAlpha = 192;
constexpr float kFadeSeconds = 3.0f;
constexpr std::uint32_t kUnlitColour = 0;
constexpr std::uint32_t kClockColour = 1;
constexpr std::int32_t kTimeCharacters = 7;  // digits of MM:SS.mmm
constexpr std::uint32_t kShadowIndex = 0;

// Panels and digits both choose their font here, because the cells are measured in the current
// font and the two widths must agree.
std::int32_t time_font(std::int32_t views) { return views == 1 ? 1 : 2; }

std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// Thousandths of a time in seconds; a negative time counts as 0.
std::int32_t thousandths(float seconds) {
    // The fraction of a millisecond is dropped, not rounded: 83.5 s gives 83500.
    const std::int32_t ms = truncate(seconds * 1000.0f);
    return ms < 0 ? 0 : ms;
}

// There is no range check: 10 gives ':', the character after '9', so callers reduce the value
// first where it has to wrap.
char digit(std::int32_t value) { return static_cast<char>('0' + value); }

// Separators fail this test and so get no unlit '8' beneath them.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The per-view tables hold four bytes a view, whether a float (seconds on show, split time) or a
// colour whose byte 3 is the alpha.
std::uint32_t split_entry(std::uint32_t base, std::uint32_t view) { return base + 4 * view; }

// Draws the characters into their cells from x; advances by a half cell after the characters
// flagged in `half_after`, by a digit cell after the others. Digits first get an unlit '8'.
void draw_cells(const ScreenText& text, ScreenLine& line, const TimeCells& cells, std::int32_t x, std::int32_t y,
                const char* characters, std::uint32_t count, std::uint32_t half_after, std::uint32_t lit_colour) {
    for (std::uint32_t k = 0; k < count; ++k) {
        const char c = characters[k];
        if (is_digit(c)) {
            // The unlit '8' has to come first, since the lit digit is drawn over it at the same x.
            text.colour(kUnlitColour);
            text.draw(x, y, line.character('8'));
        }
        text.colour(static_cast<std::int32_t>(lit_colour));
        text.draw(x, y, line.character(static_cast<std::uint8_t>(c)));
        // Bit k of the mask belongs to character k. With centred text x is the middle of a
        // character, so a step between a digit and a separator is shorter than one between two
        // digits.
        x += (half_after >> k & 1u) != 0 ? cells.half() : cells.digit;
    }
}

// After c1, c2, c4 and c5.
constexpr std::uint32_t kHalfCellsAfter = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5);

}  // namespace

// Keeps the panel behind the clock centred on the clock's place. It writes position, depth and
// alpha only; the width is worked out just for centring and is not stored in the descriptor.
void race_clock_panel_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t p = mem_s32(rdram, d + sprite_desc::kParameter);
    const std::int32_t n = race_view_count(rdram);
    // Parameter 1 marks the panel for a single view and 2 the one for two or more. With three
    // views, parameter 1 is wrong and 2 fits; other parameters are never counted as wrong.
    const bool wrong_count = (p == 1 && n > 1) || (p == 2 && n < 2);
    set_descriptor_hidden(rdram, ctx, d, wrong_count ? 1 : 0);
    if (descriptor_hidden(rdram, d)) {
        // A panel for the other view count is not needed in this race, so its routine is stopped
        // as well as hidden.
        stop_descriptor_routine(rdram, d);
    } else if (game_mode_has(rdram, kModeTimedDemo) || !game_mode_has(rdram, kModeRace) ||
               !option_on(rdram, g_hud_show_times.address)) {
        // Here the routine is left running, so the panel can come back when the mode or the option
        // changes.
        runtime::write_u8(rdram, d + sprite_desc::kHidden, 1);
        publish_descriptor(rdram, ctx, d);
    } else {
        font_under_text_lock(rdram, ctx, time_font(n));
        const TimeCells cells = measure_time_cells(rdram, ctx);
        const std::int32_t width = kTimeCharacters * cells.digit + 2 * cells.separator;
        const LayoutPlace place = per_screen_place(rdram, kRaceClockPlaces, n);
        // The place gives the middle of the panel: with place.x 160 and a width of 90 the left
        // edge is 115. Seven digit cells are reserved although the clock draws six, which leaves
        // half a cell spare on each side.
        runtime::write_u16(rdram, d + sprite_desc::kX,
                           static_cast<std::uint16_t>(place.x - guest_div(width, 2).quotient));
        runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(place.y - 1));
        runtime::write_u16(rdram, d + sprite_desc::kDepth, kPanelDepth);
        // The alpha follows byte 3 of the clock's colour, so a change there reaches the panel at
        // the next update.
        runtime::write_u8(rdram, d + sprite_desc::kAlpha, runtime::mem_u8(rdram, g_race_clock_color.address + 3));
        publish_descriptor(rdram, ctx, d);
    }
    runtime::return_u32(ctx, 1);
}

// Shows the panel of one view, whose index is the descriptor's parameter, for as long as that
// view's split time has seconds left.
void view_split_panel_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t view = mem_s32(rdram, d + sprite_desc::kParameter);
    const std::int32_t n = race_view_count(rdram);
    // The index is checked before any per-view table is read with it. A view not in play has its
    // routine stopped for good.
    if (view >= n) {
        stop_descriptor_routine(rdram, d);
        set_descriptor_hidden(rdram, ctx, d, 1);
        runtime::return_u32(ctx, 1);
        return;
    }
    const auto i = static_cast<std::uint32_t>(view);
    const float remaining = mem_f32(rdram, split_entry(g_view_split_show.address, i));
    // These tests match the ones in view_split_digits_draw, so the panel and its digits go
    // together.
    const bool hidden = game_mode_has(rdram, kModeTimedDemo) || !option_on(rdram, g_hud_show_times.address) ||
                        remaining <= 0.0f || vehicle_finished(rdram, i);
    set_descriptor_hidden(rdram, ctx, d, hidden ? 1 : 0);
    if (!hidden) {
        font_under_text_lock(rdram, ctx, time_font(n));
        const TimeCells cells = measure_time_cells(rdram, ctx);
        const std::int32_t width = kTimeCharacters * cells.digit + 2 * cells.separator;
        // The alpha falls in a straight line over the last three seconds: 1.5 s left gives 192 *
        // 1.5 / 3 = 96. At exactly 3 s both branches give 192, so the fade starts without a jump.
        const std::uint8_t alpha = remaining < kFadeSeconds
                                       ? static_cast<std::uint8_t>(truncate(192.0f * remaining / kFadeSeconds))
                                       : kFullPanelAlpha;
        const std::uint32_t colour = split_entry(g_view_split_colors.address, i);
        // The alpha goes into the view's colour entry as well as the descriptor, which is given
        // the address of that entry in kWord04.
        runtime::write_u8(rdram, colour + 3, alpha);
        const LayoutPlace place = per_view_place(rdram, kViewSplitPlaces, n, i);
        runtime::write_u16(rdram, d + sprite_desc::kX,
                           static_cast<std::uint16_t>(place.x - guest_div(width, 2).quotient));
        runtime::write_u16(rdram, d + sprite_desc::kWidth, static_cast<std::uint16_t>(width));
        runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(place.y));
        runtime::write_u16(rdram, d + sprite_desc::kHeight, static_cast<std::uint16_t>(line_height(rdram, ctx)));
        runtime::write_u16(rdram, d + sprite_desc::kDepth, kPanelDepth);
        runtime::write_u32(rdram, d + sprite_desc::kWord04, colour);
        runtime::write_u8(rdram, d + sprite_desc::kAlpha, alpha);
        publish_descriptor(rdram, ctx, d);
    }
    runtime::return_u32(ctx, 1);
}

// Draws the split time of each view and runs down its seconds on show. While the early return is
// taken nothing is subtracted, so a split hidden by the option keeps the time it had left.
void view_split_digits_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (game_mode_has(rdram, kModeTimedDemo) || !option_on(rdram, g_hud_show_times.address)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const ScreenText text(rdram, ctx);
    ScreenLine line(text);
    const std::int32_t n = race_view_count(rdram);
    text.depth(kTextOverBoxes);
    text.align(text_align::kCentre, text_align::kTop);
    text.font(time_font(n));
    const TimeCells cells = measure_time_cells(rdram, ctx);
    // The seconds run down only while the race state is 0; in other states a split stays up with
    // its fade held.
    const bool counting = mem_s32(rdram, g_race_state.address) == 0;
    for (std::int32_t view = 0; view < n; ++view) {
        const auto i = static_cast<std::uint32_t>(view);
        const std::uint32_t show = split_entry(g_view_split_show.address, i);
        if (counting) runtime::write_f32(rdram, show, mem_f32(rdram, show) - mem_f32(rdram, g_frame_seconds.address));
        const float remaining = mem_f32(rdram, show);
        // The subtraction comes before this test, so an entry can end slightly below zero: 0.01
        // less a frame of 0.03 is -0.02. Anything not above zero counts as over.
        if (!(remaining > 0.0f)) continue;
        if (vehicle_finished(rdram, i)) {
            // Clearing the entry ends the split at once, and the panel routine then finds nothing
            // left to show.
            runtime::write_f32(rdram, show, 0.0f);
            continue;
        }
        const std::int32_t ms = thousandths(mem_f32(rdram, split_entry(g_view_split_time.address, i)));
        // For 83500 ms this gives 01:23.500; the tens of seconds are 83500 / 10000 = 8, and 8 % 6
        // = 2. The first digit has no modulus: 60 minutes gives '6' and 100 minutes gives ':'.
        const char characters[9] = {digit(ms / 600000),    digit(ms / 60000 % 10), ':',
                                    digit(ms / 10000 % 6), digit(ms / 1000 % 10),  '.',
                                    digit(ms / 100 % 10),  digit(ms / 10 % 10),    digit(ms % 10)};
        if (remaining < kFadeSeconds) {
            // Text fades from 255, not the panel's 192: at 1.5 s left it is 127 where the panel is
            // 96.
            set_text_alpha(rdram, ctx, static_cast<float>(truncate(255.0f * remaining / kFadeSeconds)));
        }
        const LayoutPlace place = per_view_place(rdram, kViewSplitPlaces, n, i);
        // x is the middle of the first digit, so the span to the last one is the full width less
        // one digit cell: six digit cells and two separators for seven digits.
        const std::int32_t x = place.x - guest_div(6 * cells.digit + 2 * cells.separator, 2).quotient;
        draw_cells(text, line, cells, x, place.y, characters, 9, kHalfCellsAfter, kPulsingColour);
        // Reset for each view, or the fade of one split would carry over to the next view's
        // digits.
        set_text_alpha(rdram, ctx, kTextDeferred);
    }
    // Alignment and depth are put back for whatever text is drawn next.
    text.align(text_align::kLeft, text_align::kTop);
    text.depth(kTextDeferred);
    runtime::return_u32(ctx, 1);
}

// Draws the one clock of the screen as MM:SS.hh, under the same mode and option tests as its
// panel.
void race_clock_digits_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (game_mode_has(rdram, kModeTimedDemo) || !game_mode_has(rdram, kModeRace) ||
        !option_on(rdram, g_hud_show_times.address)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const std::int32_t ms = thousandths(mem_f32(rdram, g_race_clock.address));
    // The modulus 6 on the first digit wraps the clock each hour, so 3600 s reads 00:00.00.
    // Thousandths are cut off: 83.5 s reads 01:23.50.
    const char characters[8] = {digit(ms / 600000 % 6), digit(ms / 60000 % 10), ':',
                                digit(ms / 10000 % 6),  digit(ms / 1000 % 10),  '.',
                                digit(ms / 100 % 10),   digit(ms / 10 % 10)};
    const ScreenText text(rdram, ctx);
    ScreenLine line(text);
    const std::int32_t n = race_view_count(rdram);
    text.depth(kTextOverBoxes);
    text.align(text_align::kCentre, text_align::kTop);
    text.font(time_font(n));
    const TimeCells cells = measure_time_cells(rdram, ctx);
    const LayoutPlace place = per_screen_place(rdram, kRaceClockPlaces, n);
    // Six digits here, so the middles of the first and last lie five digit cells and two
    // separators apart.
    const std::int32_t x = place.x - guest_div(5 * cells.digit + 2 * cells.separator, 2).quotient;
    draw_cells(text, line, cells, x, place.y, characters, 8, kHalfCellsAfter, kClockColour);
    text.align(text_align::kLeft, text_align::kTop);
    text.depth(kTextDeferred);
    runtime::return_u32(ctx, 1);
}

// Draws place/count for each view that is ready and not finished. With a single vehicle a place
// means nothing, so nothing is drawn.
void view_places_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t vehicles = runtime::mem_s16(rdram, g_race_vehicle_count.address);
    if (game_mode_has(rdram, kModeTimedDemo) || vehicles <= 1 || mem_s32(rdram, g_game_type.address) == 1 ||
        !option_on(rdram, g_hud_show_laps.address)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const ScreenText text(rdram, ctx);
    ScreenLine line(text);
    const std::int32_t n = race_view_count(rdram);
    const std::int32_t place_font = n == 1 ? 8 : 5;
    const std::int32_t count_font = n == 1 ? 5 : 6;
    text.depth(kTextOverBoxes);
    text.align(text_align::kCentre, text_align::kTop);
    text.font(place_font);
    // Measured while the place font is set; this one width spaces all three characters, including
    // the count in its other font.
    const std::int32_t w = character_width(rdram, ctx, '8');
    for (std::int32_t view = 0; view < n; ++view) {
        const auto i = static_cast<std::uint32_t>(view);
        const bool ready = runtime::GuestCall(rdram, ctx).s32(view).call(routine::vehicle_ready_test) != 0;
        if (!ready || vehicle_finished(rdram, i)) continue;
        const std::uint32_t vehicle = vehicle_record(i);
        // The stored place counts from 0, so 2 is shown as '3'. Both figures have one cell, and
        // nothing here splits a number of two digits.
        const char characters[3] = {static_cast<char>('1' + runtime::mem_s8(rdram, vehicle + vehicle::kResultChoice)),
                                    '/', digit(vehicles)};
        const LayoutPlace place = per_view_place(rdram, kViewPlacePlaces, n, i);
        // Starting one step to the left puts the slash exactly on the view's place.
        std::int32_t x = place.x - w;
        for (std::uint32_t k = 0; k < 3; ++k) {
            text.font(k < 2 ? place_font : count_font);
            // Set again for each character, because the pass before left the lit colour in force.
            // The shadow is drawn first so that the figure covers it.
            text.colour(kShadowIndex);
            const std::uint32_t one = line.character(static_cast<std::uint8_t>(characters[k]));
            text.draw(x + 1, place.y + 1, one);
            if (k == 0) {
                const std::uint32_t colour = kViewPlaceColours + 4 * i;
                // The view's colour is given as red, green and blue bytes with full alpha rather
                // than as an index, so it goes to the colour routine directly.
                runtime::GuestCall(rdram, ctx)
                    .u32(runtime::mem_u8(rdram, colour))
                    .u32(runtime::mem_u8(rdram, colour + 1))
                    .u32(runtime::mem_u8(rdram, colour + 2))
                    .u32(255)
                    .call(routine::text_set_color);
            } else {
                text.colour(kPlainColour);
            }
            text.draw(x, place.y, one);
            x += w;
        }
    }
    text.align(text_align::kLeft, text_align::kTop);
    text.depth(kTextDeferred);
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceTimePanelRows[] = {
    {routine::race_clock_panel_update, race_clock_panel_update, 0},
    {routine::race_clock_digits_draw, race_clock_digits_draw, 0},
    {routine::view_places_draw, view_places_draw, 0},
    {routine::view_split_panel_update, view_split_panel_update, 0},
    {routine::view_split_digits_draw, view_split_digits_draw, 0},
};

}  // namespace

// Hands out the table above; a new routine in this file needs a row there too.
runtime::GuestFunctionRows race_time_panel_rows() { return kRaceTimePanelRows; }

}  // namespace game
