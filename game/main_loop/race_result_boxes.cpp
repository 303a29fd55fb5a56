// A view's result box is made once, when its vehicle finishes, and its text drawn into it every
// frame; the words that hold the boxes are shared with the message boxes and released with the
// race display. Texts are formatted from the game's format strings into bounded buffers on the
// guest stack, so a long name or message is cut rather than overrunning them. When every frame
// box is taken the box words stay 0 and the texts are still drawn without a frame. A player
// without a controller has no port record and gets no message box.
#include "game/main_loop/race_result_boxes.h"

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/ui/text_draw.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

constexpr std::int32_t kResultFont = 10;
constexpr std::uint32_t kBoxAlpha = 192;
constexpr std::uint32_t kMessageAlpha = 255;
constexpr std::uint32_t kMessage = 226;
constexpr std::uint32_t kDriverKindCpu = 1;
// Distance in bytes between the event records of consecutive views; kEventViewValue is an offset
// within one record.
constexpr std::uint32_t kEventRecordBytes = 120;
constexpr std::uint32_t kEventViewValue = 0x14;
constexpr std::uint32_t kPlaceGroup = 55;

// The word holding a view's box, 0 when it has none. The result routine and the message routine
// use the same word, so whichever box is in it keeps the other from being made until the word is
// cleared.
std::uint32_t view_box_word(std::uint32_t view) { return g_race_hud_view_words.address + 4 * view; }

// A box the table gave, or 0 when it had none to give.
std::uint32_t box_or_none(std::uint32_t box) {
    // The range is half open: the table's first address passes and the address just past its end
    // gives 0. Callers can then test for 0 alone, whatever value the creating routine returns when
    // it fails.
    return box >= g_ui_box_table.address && box < g_ui_box_table.address + g_ui_box_table.width ? box : 0;
}

std::uint32_t create_box(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2, std::uint32_t alpha, std::uint32_t style) {
    return box_or_none(GuestCall(rdram, ctx)
                           .s32(x1)
                           .s32(y1)
                           .s32(x2)
                           .s32(y2)
                           .u32(alpha)
                           .u32(0)
                           .u32(style)
                           .u32(1)
                           .call(routine::ui_box_create));
}

// Hands over the addresses of two neighbouring colour words, not their values. The colour tables
// therefore advance by 8 bytes per view.
void colour_box(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t box, std::uint32_t pair) {
    GuestCall(rdram, ctx).u32(box).u32(pair).u32(pair + 4).call(routine::ui_box_set_colors);
}

std::int32_t lap_target(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_race_laps.address); }

std::int32_t laps_done(const std::uint8_t* rdram, std::uint32_t record) {
    return runtime::mem_s8(rdram, vehicle_race_record(record) + race::kLapsDone);
}

struct TimeFields {
    std::uint32_t minutes, seconds, thousandths;
};

// Splits seconds for the time formats: 83.5 gives 1 minute, 23 seconds and 500 thousandths.
// Fractions are cut, not rounded up, and the minutes wrap at 100, so 6000 seconds shows 0 minutes.
TimeFields time_fields(float t) {
    const auto whole = static_cast<std::uint32_t>(runtime::guest_convert_to_s64(t, GuestRoundingMode::TowardZero));
    const auto ms =
        static_cast<std::uint32_t>(runtime::guest_convert_to_s64(t * 1000.0f, GuestRoundingMode::TowardZero));
    return {whole / 60 % 100, whole % 60, ms % 1000};
}

float race_time(const std::uint8_t* rdram, std::uint32_t vehicle) {
    return runtime::mem_f32(rdram, vehicle_record(vehicle) + vehicle::kRaceTime);
}

// Three bounded text buffers on the guest stack (the line and its two parts), an argument area
// and an empty string, addressed from the area's base taken when it is made.
class ResultTexts {
public:
    // The size of each text buffer, closing zero included in the bound given to the formatter. It
    // is also the step from one slot to the next.
    static constexpr std::uint32_t kBytes = 256;
    enum Slot : std::uint32_t { kLine = 0, kPartA = 1, kPartB = 2 };

    // The area is 808 bytes: 32 for arguments, three buffers of 256, and 8 for the empty string.
    // Addresses handed out by format and or_empty hold good while this object lives, and a
    // formatted text lasts until the same slot is filled again.
    ResultTexts(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)
        : rdram_(rdram), ctx_(ctx), area_(ctx, kEmpty + 8), base_(area_.address()) {
        runtime::write_u8(rdram, base_ + kEmpty, 0);
    }
    // `format` filled with the words into the slot's buffer; 0 when the format is 0.
    std::uint32_t format(Slot slot, std::uint32_t format, std::initializer_list<std::uint32_t> words) {
        // A missing format gives 0 instead of an empty text, and draw_block skips a 0. Where the
        // result is to be an argument of another format, it must go through or_empty first.
        if (format == 0) return 0;
        std::uint32_t at = base_ + kArguments;
        // The list must not exceed eight words, since the ninth would land in the first text
        // buffer. The argument area is rewritten by each call, but texts already in other slots
        // stay intact.
        for (std::uint32_t word : words) {
            runtime::write_u32(rdram_, at, word);
            at += 4;
        }
        // Slots follow one another after the arguments: kPartB starts at 32 + 2 * 256 = 544 bytes
        // from the base.
        const std::uint32_t output = base_ + kText + kBytes * slot;
        guest_format_into(rdram_, ctx_, output, kBytes, format, base_ + kArguments);
        return output;
    }
    // Puts the empty string in place of a 0 string address, so that a format which reads a string
    // argument has one to read.
    std::uint32_t or_empty(std::uint32_t string) const { return string != 0 ? string : base_ + kEmpty; }

private:
    static constexpr std::uint32_t kArguments = 0;  // up to eight words
    static constexpr std::uint32_t kText = 32;
    static constexpr std::uint32_t kEmpty = kText + 3 * kBytes;

    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    // Declared before base_ because members are initialised in declaration order and base_ is
    // taken from this frame's address.
    runtime::GuestStackFrame area_;
    std::uint32_t base_;
};

// The result text of view i.
std::uint32_t view_result_text(std::uint8_t* rdram, ResultTexts& texts, std::uint32_t i) {
    const std::uint32_t name = texts.or_empty(player_name(rdram, static_cast<std::int32_t>(i)));
    // The remainder keeps the player's vehicle number within the vehicle records, whatever the
    // byte holds.
    const std::uint32_t player_vehicle = mem_u8(rdram, player_record(i) + player_field::kIndex) % kVehicleCount;
    switch (mem_s32(rdram, g_game_type.address)) {
        case 4:
            return texts.format(
                ResultTexts::kLine, kResultTypeFourFormat,
                {name, mem_u32(rdram, g_vehicle_event_records.address + kEventRecordBytes * i + kEventViewValue),
                 texts.or_empty(screen_message(rdram, 130))});
        case 5:
            // A time is shown when this view's byte is exactly 1; any other value gives the line
            // without one.
            if (mem_u8(rdram, g_vehicle_laps_done.address + i) == 1) {
                const TimeFields t = time_fields(race_time(rdram, player_vehicle));
                return texts.format(
                    ResultTexts::kLine, kResultTimeFormat,
                    {name, texts.or_empty(screen_message(rdram, 208)), t.minutes, t.seconds, t.thousandths});
            }
            return texts.format(ResultTexts::kLine, kResultNoTimeFormat,
                                {name, texts.or_empty(screen_message(rdram, 214))});
        case 6:
            return texts.format(
                ResultTexts::kLine, kResultTypeSixFormat,
                {name, static_cast<std::uint32_t>(runtime::mem_s8(rdram, vehicle_record(i) + vehicle::kTypeSixCount)),
                 texts.or_empty(screen_message(rdram, 130))});
        default: {
            // The stored place counts from 0. Place 0 is printed as 1 and picks the first string
            // of the place group.
            const std::int32_t place = runtime::mem_s8(rdram, vehicle_record(player_vehicle) + vehicle::kResultChoice);
            // The screen message itself serves as the format string here. The two parts have slots
            // of their own because they are still being read while kLine is written.
            const std::uint32_t part_a = texts.format(
                ResultTexts::kPartA, screen_message(rdram, 198),
                {static_cast<std::uint32_t>(place + 1), texts.or_empty(screen_choice(rdram, kPlaceGroup, place))});
            std::uint32_t part_b = 0;
            // The test is equality, so a vehicle that finished with any other lap count gets
            // message 207 in place of its time.
            if (laps_done(rdram, player_vehicle) == lap_target(rdram)) {
                const TimeFields t = time_fields(race_time(rdram, player_vehicle));
                part_b =
                    texts.format(ResultTexts::kPartB, kResultLapTimeFormat,
                                 {texts.or_empty(screen_message(rdram, 208)), t.minutes, t.seconds, t.thousandths});
            } else {
                part_b = texts.format(ResultTexts::kPartB, screen_message(rdram, 207), {});
            }
            return texts.format(ResultTexts::kLine, kResultLineFormat,
                                {name, texts.or_empty(part_a), texts.or_empty(part_b)});
        }
    }
}

// Builds the centre line from the first entry of the finish order. It uses kLine, which the views'
// texts overwrite later in the same run, so it has to be drawn first.
std::uint32_t centre_text(std::uint8_t* rdram, ResultTexts& texts) {
    const std::int32_t p = runtime::mem_s8(rdram, g_finish_order.address);
    // An entry outside the vehicle range, including a negative one, gives 0, and then the box
    // stands without a text.
    if (p < 0 || p >= static_cast<std::int32_t>(kVehicleCount)) return 0;
    const std::uint32_t j = view_vehicle(rdram, static_cast<std::uint32_t>(p)) % kVehicleCount;
    if (mem_u8(rdram, vehicle_race_record(j) + race::kDriverKind) == kDriverKindCpu) {
        return texts.format(ResultTexts::kLine, screen_message(rdram, 200), {});
    }
    // A nonzero number takes precedence over the player's name and is printed one higher: 1
    // appears as 2. Zero leads to the message with the name.
    const std::uint32_t number = mem_u32(rdram, g_result_number.address);
    if (number != 0) return texts.format(ResultTexts::kLine, screen_message(rdram, 201), {number + 1});
    return texts.format(ResultTexts::kLine, screen_message(rdram, 199), {texts.or_empty(player_name(rdram, p))});
}

void draw_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                std::uint32_t string) {
    if (string == 0) return;
    GuestCall(rdram, ctx).s32(x).s32(y).s32(160).s32(110).s32(-1).s32(0).u32(string).call(routine::text_draw_block);
}

// The message's width limit per view count.
std::int32_t message_limit(std::int32_t views) { return views == 1 ? 328 : views == 2 ? 248 : 168; }

// Font 11, or 12 when the message is wider than the views leave; its width in that font.
std::int32_t message_font(const ScreenText& text, std::uint32_t message, std::int32_t views) {
    text.font(11);
    std::int32_t w = message != 0 ? text.width(message) : 0;
    if (w > message_limit(views)) {
        text.font(12);
        w = message != 0 ? text.width(message) : 0;
    }
    return w;
}

// Before the race, while the race state is 0, a view whose player has no rumble pak shows the
// message; a player without a controller shows none.
bool message_shows(const std::uint8_t* rdram, std::uint32_t view) {
    if (!game_mode_has(rdram, kModeRaceIntro) || mem_s32(rdram, g_race_state.address) != 0) return false;
    const std::uint32_t port = mem_u8(rdram, player_record(view) + player_field::kPort);
    // The port is checked first, so that port_record is not asked for a port outside its range.
    return port < kPakPorts && mem_u8(rdram, port_record(port) + port_field::kRumblePak) == 0;
}

}  // namespace

// The first loop gathers totals over all views, which decide whether the centre box appears; the
// second handles each view's own box and text. Boxes persist in their words between runs, while
// the texts are drawn anew each time.
void race_result_boxes_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t n = race_view_count(rdram);
    // When this flag is set, one view reaching the lap target is enough for the centre box,
    // provided all views are finished, and only views that reached the target themselves get a
    // result.
    const bool first_finish_ends = mem_u8(rdram, g_race_skip_ready_test.address) != 0;
    bool target_reached = false;
    std::int32_t finished = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        const auto record = static_cast<std::uint32_t>(k);
        target_reached = target_reached || laps_done(rdram, record) == lap_target(rdram);
        if (vehicle_finished(rdram, view_vehicle(rdram, record) % kVehicleCount)) ++finished;
    }
    const ScreenText text(rdram, ctx);
    ResultTexts texts(rdram, ctx);
    text.depth(kTextOverBoxes);
    text.align(text_align::kCentre, text_align::kCentre);
    text.font(kResultFont);
    if (n >= 2 && finished == n && (!first_finish_ends || target_reached)) {
        // The word guards against making the box twice. If no box could be had it stays 0, and the
        // next run tries again.
        if (mem_u32(rdram, g_race_hud_word.address) == 0) {
            // The box grows with the font: a line height of 12 gives rows 100 to 120. Its middle
            // is (160, 110), the point the text is drawn at.
            const std::int32_t half = guest_div(text.line_height(), 2).quotient;
            runtime::write_u32(rdram, g_race_hud_word.address,
                               create_box(rdram, ctx, 91, 106 - half, 229, 114 + half, kBoxAlpha, 0));
        }
        text.colour(kPulsingTextColour);
        draw_block(rdram, ctx, 160, 110, centre_text(rdram, texts));
    }
    text.colour(kPlainColour);
    for (std::int32_t view = 0; view < n; ++view) {
        const auto i = static_cast<std::uint32_t>(view);
        if (first_finish_ends && laps_done(rdram, i) != lap_target(rdram)) continue;
        if (!vehicle_finished(rdram, view_vehicle(rdram, i) % kVehicleCount)) continue;
        LayoutPlace place = per_view_place(rdram, kViewResultPlaces, n, i);
        // With four views, views 2 and 3 have their results moved 12 rows down from the table's
        // place.
        if (n == 4 && i >= 2) place.y += 12;
        if (mem_u32(rdram, view_box_word(i)) == 0) {
            // Half the height of three text lines. A line height of 10 gives 15, and with the
            // margin of 4 the box reaches 19 rows above and below its place.
            const std::int32_t e = guest_div(3 * text.line_height(), 2).quotient;
            const std::uint32_t box =
                create_box(rdram, ctx, place.x - 69, place.y - e - 4, place.x + 69, place.y + e + 4, kBoxAlpha, 16 * i);
            // A failed creation stores 0, so the box is tried again on the next run; colours are
            // set only on a box that exists.
            runtime::write_u32(rdram, view_box_word(i), box);
            if (box != 0) colour_box(rdram, ctx, box, kViewResultColours + 8 * i);
        }
        draw_block(rdram, ctx, place.x, place.y, view_result_text(rdram, texts, i));
    }
    // Depth and alignment stay in force after this routine, so they are put back for the texts
    // drawn after it.
    text.depth(kTextDeferred);
    text.align(text_align::kLeft, text_align::kTop);
    runtime::return_u32(ctx, 1);
}

void view_message_boxes_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t n = race_view_count(rdram);
    const ScreenText text(rdram, ctx);
    // Measured before the loop because the choice of font depends on the view count and not on the
    // single view. The line height must be read after it, in the font it selected.
    const std::int32_t w = message_font(text, screen_message(rdram, kMessage), n);
    const std::int32_t h = text.line_height();
    for (std::int32_t view = 0; view < n; ++view) {
        const auto i = static_cast<std::uint32_t>(view);
        const std::uint32_t box = mem_u32(rdram, view_box_word(i));
        if (message_shows(rdram, i)) {
            // The box is already there, so its size and colours stay as first made.
            if (box != 0) continue;
            const LayoutPlace place = per_view_place(rdram, kViewMessagePlaces, n, i);
            // The box is the text plus 8 columns at each side and 4 rows above and below: a
            // message 200 wide and 12 high gives a box of 216 by 20.
            const std::int32_t half_w = guest_div(w, 2).quotient;
            const std::int32_t half_h = guest_div(h, 2).quotient;
            const std::uint32_t made = create_box(rdram, ctx, place.x - half_w - 8, place.y - half_h - 4,
                                                  place.x + half_w + 8, place.y + half_h + 4, kMessageAlpha, i);
            runtime::write_u32(rdram, view_box_word(i), made);
            if (made != 0) colour_box(rdram, ctx, made, kViewMessageColours + 8 * i);
        } else if (box != 0) {
            // Any box in the word is freed here once the message no longer applies, whichever
            // routine made it. Clearing the word afterwards lets the result routine make its own
            // box there and prevents a second free.
            GuestCall(rdram, ctx).u32(box).call(routine::ui_box_free);
            runtime::write_u32(rdram, view_box_word(i), 0);
        }
    }
    // Tested after the loop, so the last run still frees boxes whose message has ended before the
    // routine stops itself. That run returns 0 and the others 1.
    if (game_mode_has(rdram, kModeRace)) {
        stop_descriptor_routine(rdram, d);
        set_descriptor_hidden(rdram, ctx, d, 1);
        runtime::return_u32(ctx, 0);
        return;
    }
    runtime::return_u32(ctx, 1);
}

void view_message_texts_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const bool racing = game_mode_has(rdram, kModeRace);
    // The flag is updated before the early return, so the descriptor is hidden in the same run
    // that stops its routine.
    set_descriptor_hidden(rdram, ctx, d, racing ? 1 : 0);
    if (racing) {
        stop_descriptor_routine(rdram, d);
        runtime::return_u32(ctx, 0);
        return;
    }
    const std::int32_t n = race_view_count(rdram);
    const ScreenText text(rdram, ctx);
    text.align(text_align::kCentre, text_align::kCentre);
    const std::uint32_t message = screen_message(rdram, kMessage);
    // Called for the font it sets; the width it returns is not needed because the text is centred
    // on its place.
    message_font(text, message, n);
    for (std::int32_t view = 0; view < n; ++view) {
        const auto i = static_cast<std::uint32_t>(view);
        if (!message_shows(rdram, i)) continue;
        // The view number doubles as the player number in the colour table, which holds 4 bytes
        // per player.
        text.colour(mem_s32(rdram, g_player_colour_index.address + 4 * i));
        const LayoutPlace place = per_view_place(rdram, kViewMessagePlaces, n, i);
        text.draw(place.x, place.y, message);
    }
    text.align(text_align::kLeft, text_align::kTop);
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceResultBoxRows[] = {
    {routine::race_result_boxes_draw, race_result_boxes_draw, 0},
    {routine::view_message_boxes_update, view_message_boxes_update, 0},
    {routine::view_message_texts_draw, view_message_texts_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows race_result_box_rows() { return kRaceResultBoxRows; }

}  // namespace game
