// The instruments are drawn as text each race frame. The clock counts the remaining minutes and
// seconds, warns once at 30 seconds and then at every second from 5 down, and blinks in its last
// five seconds; the game types without a time limit show none. The speed shows three digits
// over unlit '8' cells with the unit's name below; the gear shows R, N or its number. A view
// whose vehicle has finished shows neither. The icon beside the speed follows its view's speed
// place and, when its group does not fit the view count, hides for good.
//
// A view's vehicle number comes from the race record: one outside the six vehicles counts as not
// finished and reads no vehicle record.
#include "game/world/race_hud_readouts.h"

#include "game/core_services/queue_lock.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

constexpr std::uint32_t kModeRace = 0x400000;
constexpr std::int32_t kWarningFrom = 30;
constexpr std::int32_t kCountdownFrom = 5;
constexpr std::uint32_t kBlinkTick = 0x8;
constexpr std::uint32_t kWarningSound = 2;
constexpr std::int32_t kReadoutShadowColour = 0;
constexpr std::int32_t kFigureColour = 14;
constexpr std::int32_t kLabelColour = 1;
constexpr std::int32_t kAlignLeft = 0;
constexpr std::int32_t kAlignCentre = 1;
// Used for the vertical axis. kAlignCentre serves both axes: the clock passes it twice in game
// type 4 with several views.
constexpr std::int32_t kAlignTop = 3;
constexpr std::uint32_t kSpeedUnitMessage = 202;
constexpr std::uint32_t kSpeedUnitAltMessage = 203;
constexpr std::uint32_t kGearMessage = 204;
// Applied on both sides of the gear's place: the label ends 4 units left of it and the gear
// character starts 4 units right of it, so 8 units separate them.
constexpr std::int32_t kLabelGap = 4;
constexpr std::int32_t kSpeedLabelFont = 12;
constexpr std::uint32_t kFontHeaderLeading = 2;  // two bytes added: the label's drop below the digits
constexpr std::int16_t kIconDepth = 100;
constexpr std::uint32_t kIconAlpha = 3;  // byte 3 of the race clock's colour word
constexpr std::uint32_t kOneViewGroup = 1;
constexpr std::uint32_t kSeveralViewsGroup = 2;
constexpr std::uint32_t kFinishedByte = 1;
constexpr std::uint32_t kGearHidden = 0x0A;  // s8 of the race record
constexpr std::uint32_t kGear = 0x730;       // s8 of the race record

std::int32_t views(const std::uint8_t* rdram) { return mem_s16(rdram, g_view_count.address); }

// Selects a font under the text lock, which is given back before return, so the choice stays in
// force for the widths and draws that follow. Widths depend on it, so callers select a font before
// they measure.
void font(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t number) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, number);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

void depth(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float value) {
    GuestCall(rdram, ctx).f32(value).call(routine::text_set_depth);
}

void align(std::uint8_t* rdram, std::int32_t horizontal, std::int32_t vertical) {
    runtime::write_u32(rdram, g_text_align_h.address, static_cast<std::uint32_t>(horizontal));
    runtime::write_u32(rdram, g_text_align_v.address, static_cast<std::uint32_t>(vertical));
}

void colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t index) {
    GuestCall(rdram, ctx).s32(index).call(routine::text_set_color_index);
}

// A zero string address draws nothing, which lets callers pass a text bank result unchecked.
// Coordinates are cut to signed 16 bits.
void draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y, std::uint32_t string) {
    if (string == 0) return;
    GuestCall(rdram, ctx)
        .s32(static_cast<std::int16_t>(x))
        .s32(static_cast<std::int16_t>(y))
        .u32(string)
        .call(routine::text_draw);
}

// The shadow goes first, one unit right and down, so that the main copy lands on top of it. The
// main colour is still selected on return.
void draw_shadowed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                   std::uint32_t string, std::int32_t main) {
    colour(rdram, ctx, kReadoutShadowColour);
    draw(rdram, ctx, x + 1, y + 1, string);
    colour(rdram, ctx, main);
    draw(rdram, ctx, x, y, string);
}

std::int32_t char_width(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, char c) {
    return static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(static_cast<std::uint8_t>(c)).call(routine::text_char_width));
}

// A one-character string on the guest stack.
class Character {
public:
    Character(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)
        : rdram_(rdram), frame_(ctx, 8), at_(frame_.address()) {}
    // Each call overwrites the same two bytes and returns the same address, so a string has to be
    // drawn before the next one is made.
    std::uint32_t of(char c) {
        runtime::write_u8(rdram_, at_, static_cast<std::uint8_t>(c));
        runtime::write_u8(rdram_, at_ + 1, 0);
        return at_;
    }

private:
    std::uint8_t* rdram_;
    // Must stay declared before at_: members are initialised in declaration order, and at_ takes
    // its value from this frame.
    runtime::GuestStackFrame frame_;
    std::uint32_t at_;
};

struct Place {
    std::int32_t x, y;
};

// An entry is eight bytes: x as a full signed word, then a word of which just the low 16 bits
// count, as a signed y. A second word of 0x0000FFF6 gives y = -10.
Place place(const std::uint8_t* rdram, std::uint32_t entry) {
    return {mem_s32(rdram, entry), static_cast<std::int16_t>(mem_u32(rdram, entry + 4))};
}

// Tables of per-view places have a 32-byte row for each view count, holding four 8-byte places,
// and are indexed by the count itself. With two views, the second view (n = 2, i = 1) is at table
// + 64 + 8. An i above 3 would run into the next row, so callers keep it below 4 or below n.
std::uint32_t view_entry(std::uint32_t table, std::int32_t n, std::int32_t i) {
    return table + 32u * static_cast<std::uint32_t>(n) + 8u * static_cast<std::uint32_t>(i);
}

// The view's vehicle has finished (a vehicle number outside the six has not).
bool view_finished(const std::uint8_t* rdram, std::int32_t view) {
    const std::uint32_t vehicle =
        runtime::mem_u16(rdram, vehicle_race_record(static_cast<std::uint32_t>(view)) + race::kVehicleNumber);
    // The range test comes first so that a number outside the table never forms a record address.
    // The byte has to equal 1; other nonzero values do not count as finished.
    return vehicle < kVehicleCount && mem_u8(rdram, vehicle_record(vehicle) + vehicle::kFinished) == kFinishedByte;
}

// Needs the race mode bit and the clock switch. Game types 0, 1 and 3 never show the clock, type 6
// shows it when its rule word is nonzero, and type 4 shows it unless its rule word is 1.
bool clock_shown(const std::uint8_t* rdram) {
    if ((mem_u32(rdram, g_game_mode.address) & kModeRace) == 0 || mem_s8(rdram, g_hud_clock_enabled.address) == 0) {
        return false;
    }
    const std::int32_t type = mem_s32(rdram, g_game_type.address);
    if (type == 0 || type == 1 || type == 3) return false;
    if (type == 6 && mem_u32(rdram, g_type6_rule.address) == 0) return false;
    if (type == 4 && mem_u32(rdram, g_type4_rule.address) == 1) return false;
    return true;
}

// False when the clock blinks off this frame.
bool clock_warning(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t seconds) {
    // At 31 seconds or more the mark is set back to 30 on each frame, which rearms the warnings
    // for a new countdown or after time is added.
    if (seconds >= kWarningFrom + 1) {
        runtime::write_u32(rdram, g_clock_warning_second.address, kWarningFrom);
        return true;
    }
    // The mark is the highest second that still has a warning due. While the clock is above it
    // nothing sounds, so a second that lasts many frames warns once.
    const std::int32_t next = mem_s32(rdram, g_clock_warning_second.address);
    if (seconds > next) return true;
    // The mark moves from 30 straight to 5, then down by one per warning. At 30 seconds it becomes
    // 5, so 29 to 6 are silent; at 5 it becomes 4, at 4 it becomes 3, and so on. It moves even
    // when sound effects are off, so turning them on later does not replay missed warnings.
    runtime::write_u32(rdram, g_clock_warning_second.address,
                       static_cast<std::uint32_t>(next < kCountdownFrom + 1 ? next - 1 : kCountdownFrom));
    if (mem_u8(rdram, g_sound_effects_enabled.address) != 0) {
        GuestCall(rdram, ctx).u32(kWarningSound).u32(0).u32(kWarningSound).u32(0).call(routine::sound_play);
    }
    return !(mem_s32(rdram, g_clock_seconds_shown.address) < kCountdownFrom + 1 &&
             (mem_u32(rdram, g_retrace_ticks.address) & kBlinkTick) != 0);
}

}  // namespace

void race_clock_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, 1);
    if (!clock_shown(rdram)) return;
    GuestCall timer(rdram, ctx);
    timer.call(routine::frame_timer_remaining);
    // Fractions are dropped, so 59.9 seconds left reads as 59.
    std::int32_t seconds = runtime::guest_convert_to_s32(timer.result_f32(), runtime::GuestRoundingMode::TowardZero);
    // A negative count would produce characters below '0' in the digit arithmetic.
    if (seconds < 0) seconds = 0;
    // Stored before clock_warning, which reads this global back for its last-seconds test.
    runtime::write_u32(rdram, g_clock_seconds_shown.address, static_cast<std::uint32_t>(seconds));
    if (!clock_warning(rdram, ctx, seconds)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const std::int32_t n = views(rdram);
    depth(rdram, ctx, 0.0f);
    align(rdram, kAlignCentre, kAlignTop);
    Place at = place(rdram, kHudClockPlaces + 8u * static_cast<std::uint32_t>(n));
    // Game type 4 with two or more views takes its place from a separate table and is centred
    // vertically as well.
    if (mem_s32(rdram, g_game_type.address) == 4 && n >= 2) {
        at = place(rdram, kHudClockPlacesTypeFour + 8u * static_cast<std::uint32_t>(n));
        align(rdram, kAlignCentre, kAlignCentre);
    }
    // Minutes and seconds as five separate characters, with no terminator because they are drawn
    // one at a time. For 125 seconds: 125 / 600 = 0, 125 / 60 % 10 = 2, 125 / 10 % 6 = 0 and 125 %
    // 10 = 5, giving 02:05.
    const char text[5] = {static_cast<char>('0' + seconds / 600), static_cast<char>('0' + seconds / 60 % 10), ':',
                          static_cast<char>('0' + seconds / 10 % 6), static_cast<char>('0' + seconds % 10)};
    font(rdram, ctx, n == 1 ? 9 : n == 4 ? 5 : 8);
    const std::int32_t w8 = char_width(rdram, ctx, '8') + 1;
    const std::int32_t wc = char_width(rdram, ctx, ':') + 1;
    // Each character is centred on its x, and 3 * w8 + wc is the distance from the first centre to
    // the last. With w8 = 9 and wc = 5 that is 32, so the centres fall at -16, -7, 0, 7 and 16
    // from the place, with the colon in the middle.
    std::int32_t x = at.x - runtime::guest_div(3 * w8 + wc, 2).quotient;
    Character one(rdram, ctx);
    for (int k = 0; k < 5; ++k) {
        // A leading zero is left out, but x still advances, so the other characters do not shift
        // when the minutes drop below ten.
        if (!(k == 0 && text[k] == '0')) draw_shadowed(rdram, ctx, x, at.y, one.of(text[k]), kFigureColour);
        x += k == 1 || k == 2 ? runtime::guest_div(w8 + wc, 2).quotient : w8;
    }
    // The alignment and depth are shared text state. They are left at left, top and -1, and
    // gear_readout_draw, which sets no alignment of its own, computes its positions for
    // left-aligned text.
    align(rdram, kAlignLeft, kAlignTop);
    depth(rdram, ctx, -1.0f);
    runtime::return_u32(ctx, 1);
}

// Draws each view's speed as three fixed cells and then its unit. Font, alignment and depth are
// shared state, so the order of selecting, measuring and drawing matters throughout.
void speed_readout_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (mem_s8(rdram, g_hud_speed_enabled.address) == 0) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const std::int32_t n = views(rdram);
    const std::int32_t digits_font = n == 1 ? 4 : 1;
    const bool alt = mem_s8(rdram, g_hud_speed_unit_alt.address) != 0;
    depth(rdram, ctx, 0.0f);
    align(rdram, kAlignCentre, kAlignTop);
    font(rdram, ctx, digits_font);
    // Measured once in the digits' font, with one unit of spacing. Every digit gets the width of
    // an '8', so the figures do not move as the speed changes.
    const std::int32_t w = char_width(rdram, ctx, '8') + 1;
    Character one(rdram, ctx);
    for (std::int32_t i = 0; i < n && i < 4; ++i) {
        if (view_finished(rdram, i)) continue;
        const std::uint32_t vehicle =
            runtime::mem_u16(rdram, vehicle_race_record(static_cast<std::uint32_t>(i)) + race::kVehicleNumber);
        const std::int32_t raw =
            vehicle < kVehicleCount ? mem_s16(rdram, vehicle_record(vehicle) + vehicle::kSpeed) : 0;
        // The two lowest bits of the raw speed are dropped before scaling. The alternate unit
        // multiplies by a second factor on top of the first, and the sign is removed, so reversing
        // reads as a positive speed.
        float v = static_cast<float>(raw >> 2) * runtime::mem_f32(rdram, kSpeedFactor);
        if (alt) v = v * runtime::mem_f32(rdram, kSpeedFactorAlt);
        if (v < 0.0f) v = -v;
        const auto digit = [](float value) {
            const std::int32_t whole = runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
            return static_cast<char>('0' + runtime::guest_div(whole, 10).remainder);
        };
        // Each digit is the truncated quotient modulo 10. A speed of 87.6 gives 0, 8 and 7, shown
        // as 087 with its leading zero; 1234 would show as 234.
        const char digits[3] = {digit(v / 100.0f), digit(v / 10.0f), digit(v)};
        // Selected again for each view, because the previous pass ended with the label's font.
        font(rdram, ctx, digits_font);
        const Place at = place(rdram, view_entry(kHudSpeedPlaces, n, i));
        std::int32_t x = at.x - w;
        for (char c : digits) {
            colour(rdram, ctx, kReadoutShadowColour);
            // The unlit '8' and the digit share one position, without the shadow's offset, so the
            // digit has to be drawn second.
            draw(rdram, ctx, x, at.y, one.of('8'));
            colour(rdram, ctx, kFigureColour);
            draw(rdram, ctx, x, at.y, one.of(c));
            x += w;
        }
        // Read while the digits' font is still selected, since the drop is meant to clear the
        // digits and not the label. Header bytes of 20 and 3 would put the label 23 - 4 = 19 units
        // below the digits' y.
        const std::uint32_t header = mem_u32(rdram, g_text_font_ptr.address);
        const auto drop = static_cast<std::int16_t>(mem_u8(rdram, header + kFontHeaderLeading) +
                                                    mem_u8(rdram, header + kFontHeaderLeading + 1));
        font(rdram, ctx, kSpeedLabelFont);
        draw_shadowed(rdram, ctx, at.x, at.y + drop - 4,
                      text_bank_message(rdram, alt ? kSpeedUnitAltMessage : kSpeedUnitMessage), kLabelColour);
    }
    align(rdram, kAlignLeft, kAlignTop);
    depth(rdram, ctx, -1.0f);
    runtime::return_u32(ctx, 1);
}

// The gear and its hidden flag come straight from the view's race record; the vehicle number
// matters just for the finished test.
void gear_readout_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t n = views(rdram);
    depth(rdram, ctx, 0.0f);
    font(rdram, ctx, n == 1 ? 10 : n == 2 ? 11 : 12);
    Character one(rdram, ctx);
    for (std::int32_t i = 0; i < n && i < 4; ++i) {
        const std::uint32_t record = vehicle_race_record(static_cast<std::uint32_t>(i));
        if (mem_s8(rdram, g_hud_gear_enabled.address) == 0 || mem_s8(rdram, record + kGearHidden) != 0 ||
            view_finished(rdram, i)) {
            continue;
        }
        const Place at = place(rdram, view_entry(kHudGearPlaces, n, i));
        const std::uint32_t label = text_bank_message(rdram, kGearMessage);
        // Tested here, although draw skips a zero string, because the width is measured first.
        // Without a label the gear is still drawn.
        if (label != 0) {
            const auto w =
                static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(label).s32(-1).call(routine::text_width));
            draw_shadowed(rdram, ctx, at.x - kLabelGap - w, at.y, label, kLabelColour);
        }
        const std::int32_t gear = mem_s8(rdram, record + kGear);
        // One character is all that is drawn: -1 gives R, 0 gives N and 3 gives '3', so the digit
        // form suits gears 1 to 9.
        const char c = gear == -1 ? 'R' : gear == 0 ? 'N' : static_cast<char>('0' + gear);
        draw_shadowed(rdram, ctx, at.x + kLabelGap, at.y, one.of(c), kFigureColour);
    }
    depth(rdram, ctx, -1.0f);
    runtime::return_u32(ctx, 1);
}

void speed_icon_sprite_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Taken before any guest call, since those calls pass their own arguments through the same
    // registers.
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    // The low four bits are the view and the next four the group: 0x21 means view 1, shown with
    // several views.
    const std::uint32_t parameter = mem_u32(rdram, d + sprite_desc::kParameter);
    const auto v = static_cast<std::int32_t>(parameter & 0xFu);
    const std::uint32_t group = (parameter >> 4) & 0xFu;
    const std::int32_t n = views(rdram);
    // Hands the sprite over again just when the flag changes, so calling it each frame with the
    // same answer costs no sprite_set.
    const auto set_hidden = [&](bool hidden) {
        const std::uint8_t h = hidden ? 1 : 0;
        if (mem_u8(rdram, d + sprite_desc::kHidden) == h) return;
        runtime::write_u8(rdram, d + sprite_desc::kHidden, h);
        GuestCall(rdram, ctx).u32(d).call(routine::sprite_set);
    };
    // This also clears a hide left by the finished or speed-switch test of an earlier frame.
    // Without that, the check below would take a temporary hide for a permanent one and drop the
    // update for good.
    set_hidden((group == kOneViewGroup && n > 1) || (group == kSeveralViewsGroup && n < 2) || v >= n);
    if (mem_u8(rdram, d + sprite_desc::kHidden) != 0) {
        // Clearing the update word is what makes this hide permanent, unlike the one below, which
        // is decided afresh on each update.
        runtime::write_u32(rdram, d + sprite_desc::kUpdate, 0);
        runtime::return_u32(ctx, 1);
        return;
    }
    set_hidden(mem_s8(rdram, g_hud_speed_enabled.address) == 0 || view_finished(rdram, v));
    if (mem_u8(rdram, d + sprite_desc::kHidden) == 0) {
        font(rdram, ctx, n == 1 ? 4 : 1);
        const std::int32_t w = char_width(rdram, ctx, '8');
        const Place at = place(rdram, view_entry(kHudSpeedPlaces, n, v));
        // Here w lacks the digits' extra unit of spacing, so 2 * w + 2 is two digit cells. With w
        // = 9 the cells are 10 wide, the leftmost digit is centred at -10 and the icon's x is -20.
        // The font must match the one speed_readout_draw uses for its digits, or the two drift
        // apart.
        runtime::write_u16(rdram, d + sprite_desc::kX, static_cast<std::uint16_t>(at.x - 2 * w - 2));
        runtime::write_u16(rdram, d + sprite_desc::kY, static_cast<std::uint16_t>(at.y + (n == 1 ? 1 : 0)));
        runtime::write_u16(rdram, d + sprite_desc::kDepth, static_cast<std::uint16_t>(kIconDepth));
        runtime::write_u8(rdram, d + sprite_desc::kAlpha, mem_u8(rdram, g_race_clock_color.address + kIconAlpha));
        // Called even when the hidden flag did not change, because the position, depth and alpha
        // were just rewritten.
        GuestCall(rdram, ctx).u32(d).call(routine::sprite_set);
    }
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceHudReadoutRows[] = {
    {routine::race_clock_draw, race_clock_draw, 0},
    {routine::gear_readout_draw, gear_readout_draw, 0},
    {routine::speed_readout_draw, speed_readout_draw, 0},
    {routine::speed_icon_sprite_update, speed_icon_sprite_update, 0},
};

}  // namespace

runtime::GuestFunctionRows race_hud_readout_rows() { return kRaceHudReadoutRows; }

}  // namespace game
