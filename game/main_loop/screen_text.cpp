// The main-loop screens (the pages after a race, the player and sound option pages, the prompts)
// draw tables, menus and panels out of many short texts. Each goes through the text library by
// guest address, so the library's own hooks see it; every screen takes the text lock only around
// the font choice and leaves alignment, depth and alpha as the next screen expects them. The texts come
// from the bound text bank and the players' save contexts, whose words are guest data, so every
// pointer is checked against guest RAM before it is followed and every line is built in a
// bounded buffer on the guest stack.
#include "game/main_loop/screen_text.h"

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/view_records.h"
#include "game/flow/game_mode.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"

namespace game {

namespace {

// True when at least `bytes` bytes of guest RAM follow `address`. A size of 0 passes for any
// address, so callers that compute a size from a count must rule out the empty case themselves, as
// screen_choice does with its group test.
bool readable(std::uint32_t address, std::uint32_t bytes) { return runtime::guest_ram_bytes_from(address) >= bytes; }

}  // namespace

// The lock covers the selection alone. Drawing and measuring happen after it is given back, and
// the chosen font stays in force until the next selection.
void font_under_text_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t font) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, font);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

void set_text_alignment(std::uint8_t* rdram, std::int32_t horizontal, std::int32_t vertical) {
    runtime::write_u32(rdram, g_text_align_h.address, static_cast<std::uint32_t>(horizontal));
    runtime::write_u32(rdram, g_text_align_v.address, static_cast<std::uint32_t>(vertical));
}

void set_text_depth(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float depth) {
    GuestCall(rdram, ctx).f32(depth).call(routine::text_set_depth);
}

void set_text_alpha(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float alpha) {
    GuestCall(rdram, ctx).f32(alpha).call(routine::text_set_alpha);
}

void use_text_colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t index) {
    GuestCall(rdram, ctx).u32(index).call(routine::text_set_color_index);
}

void draw_string_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                    std::uint32_t string) {
    // The narrowing keeps the low 16 bits of each coordinate, so one outside -32768..32767 wraps
    // instead of being clamped: 70000 becomes 4464.
    GuestCall(rdram, ctx)
        .s32(static_cast<std::int16_t>(x))
        .s32(static_cast<std::int16_t>(y))
        .u32(string)
        .call(routine::text_draw);
}

void draw_string_if_any(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                        std::uint32_t string) {
    if (string != 0) draw_string_at(rdram, ctx, x, y, string);
}

std::int32_t measure_string(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(string).s32(-1).call(routine::text_width));
}

std::int32_t line_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Only the low halfword of the returned word counts, and it is sign-extended.
    return static_cast<std::int16_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}

void restore_option_pulse(std::uint8_t* rdram) {
    runtime::write_u32(rdram, g_text_pulse_color_hi.address, mem_u32(rdram, g_pulse_colors_default.address));
    runtime::write_u32(rdram, g_text_pulse_color_lo.address, mem_u32(rdram, g_pulse_colors_default.address + 4));
}

ScreenPoint project_to_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view,
                              std::uint32_t point) {
    // The library writes its result into this guest stack frame. Both halfwords are read into the
    // returned point before the frame is released at the end of the function.
    runtime::GuestStackFrame out(ctx, 8);
    GuestCall(rdram, ctx)
        .u32(view)
        .u32(point)
        .u32(view_record(view))
        .u32(0)
        .u32(out.address())
        .call(routine::project_point_to_screen);
    // x lies at offset 0 and y at offset 2. They are signed, so negative coordinates come through
    // intact.
    return {runtime::mem_s16(rdram, out.address()), runtime::mem_s16(rdram, out.address(2))};
}

void ScreenText::font(std::int32_t number) const { font_under_text_lock(rdram_, ctx_, number); }

void ScreenText::colour(std::int32_t index) const { use_text_colour(rdram_, ctx_, static_cast<std::uint32_t>(index)); }

void ScreenText::depth(float depth) const { set_text_depth(rdram_, ctx_, depth); }

void ScreenText::align(std::int32_t horizontal, std::int32_t vertical) const {
    set_text_alignment(rdram_, horizontal, vertical);
}

void ScreenText::draw(std::int32_t x, std::int32_t y, std::uint32_t string) const {
    draw_string_if_any(rdram_, ctx_, x, y, string);
}

void ScreenText::draw_centred(std::int32_t x, std::int32_t y, std::uint32_t string) const {
    if (string == 0) return;
    // An odd width rounds down: width 51 around x 160 starts at 135. The unsigned shift can differ
    // from a signed one only in the top bit, which the halfword cut in draw_string_at drops: a
    // width of -2 still gives 161.
    draw(x - static_cast<std::int32_t>(static_cast<std::uint32_t>(width(string)) >> 1), y, string);
}

void ScreenText::draw_ending_at(std::int32_t x, std::int32_t y, std::uint32_t string) const {
    // The test comes before the measuring, so the library is never asked for the width of address
    // 0. With x 300 and a width of 40 the text starts at 260.
    if (string == 0) return;
    draw(x - width(string), y, string);
}

std::int32_t ScreenText::width(std::uint32_t string) const { return measure_string(rdram_, ctx_, string); }

std::int32_t ScreenText::line_height() const { return game::line_height(rdram_, ctx_); }

// The frame is 360 bytes: arguments at 0, the source copy at 32, the text at 96 and the empty
// string at 352. The ScreenText is kept by reference, so it must outlive the line. Both strings
// start out ended, so they can be drawn before anything is built.
ScreenLine::ScreenLine(const ScreenText& text) : text_(text), frame_(text.ctx(), kEmpty + 8) {
    runtime::write_u8(text_.rdram(), frame_.address(kText), 0);
    runtime::write_u8(text_.rdram(), frame_.address(kEmpty), 0);
}

// Each building method returns the same text address, so a new line replaces the last one and must
// be drawn or copied first. The argument area holds eight words; a ninth would land on the source
// copy at offset 32.
std::uint32_t ScreenLine::format(std::uint32_t format, std::initializer_list<std::uint32_t> arguments) {
    if (format == 0) return 0;
    std::uint32_t at = frame_.address(kArguments);
    for (std::uint32_t word : arguments) {
        runtime::write_u32(text_.rdram(), at, word);
        at += 4;
    }
    guest_format_into(text_.rdram(), text_.ctx(), frame_.address(kText), kBytes, format, frame_.address(kArguments));
    return frame_.address(kText);
}

std::uint32_t ScreenLine::fitted(std::uint32_t string, std::int32_t width) {
    if (string == 0) return 0;
    std::uint8_t* rdram = text_.rdram();
    // At most 63 characters are kept, so the closing 0 falls at offset 63 at the latest, the last
    // byte before the text buffer. Because the source is copied aside first, the line's own text
    // can be passed in as the string.
    const std::uint32_t length = runtime::guest_text_length(rdram, string, kSourceBytes - 1);
    runtime::copy_guest_to_guest(rdram, frame_.address(kSource), string, length);
    runtime::write_u8(rdram, frame_.address(kSource) + length, 0);
    // The shortened text is at most the marker's three characters longer than the source.
    GuestCall(rdram, text_.ctx())
        .u32(frame_.address(kText))
        .u32(frame_.address(kSource))
        .s32(width)
        .call(routine::text_fit_width);
    return frame_.address(kText);
}

std::uint32_t ScreenLine::copy(std::uint32_t string, std::uint32_t length) {
    if (string == 0) return 0;
    std::uint8_t* rdram = text_.rdram();
    // One byte is reserved for the end: a length of 300 is cut to 255, and the 0 goes into byte
    // 255. A string shorter than the limit is copied only up to its own end.
    const std::uint32_t kept = runtime::guest_text_length(rdram, string, length < kBytes ? length : kBytes - 1);
    runtime::copy_guest_to_guest(rdram, frame_.address(kText), string, kept);
    runtime::write_u8(rdram, frame_.address(kText) + kept, 0);
    return frame_.address(kText);
}

std::uint32_t ScreenLine::character(std::uint8_t character) {
    runtime::write_u8(text_.rdram(), frame_.address(kText), character);
    runtime::write_u8(text_.rdram(), frame_.address(kText) + 1, 0);
    return frame_.address(kText);
}

std::uint32_t flat_page_title(std::uint8_t* rdram, ScreenLine& line, std::uint32_t numbered,
                              std::uint32_t numbered_format, std::uint32_t title_message) {
    // The byte at `numbered` is read only in a race mode; elsewhere its value has no effect on the
    // title.
    if ((mem_u32(rdram, g_game_mode.address) & mode_mask::kRaceModes) == 0 || runtime::mem_u8(rdram, numbered) == 0) {
        return screen_message(rdram, title_message);
    }
    // Players count from 0 in the data and from 1 on screen, so controlling player 2 is shown as
    // 3. The result lies in `line`, which must not be reused before the title is drawn.
    const auto player = static_cast<std::uint32_t>(runtime::mem_s32(rdram, g_race_control_player.address) + 1);
    return line.format(numbered_format, {player, screen_message(rdram, kPlayerMessage)});
}

std::int32_t flat_page_head(std::uint8_t* rdram, const ScreenText& text, ScreenLine& line, std::uint32_t numbered,
                            std::uint32_t numbered_format, std::uint32_t title_message) {
    constexpr std::int32_t kCentreX = 160;
    constexpr std::int32_t kTop = 10;
    text.depth(kTextOverBoxes);
    text.font(kTitleFont);
    text.colour(kPlainColour);
    text.draw_centred(kCentreX, kTop, flat_page_title(rdram, line, numbered, numbered_format, title_message));
    // The height is taken while the title font is still selected, so the rows start below two
    // title lines: a height of 16 gives 42. The title font, the plain colour and the depth stay
    // set, so the caller picks its own font for the rows.
    return 2 * text.line_height() + kTop;
}

std::uint32_t screen_message(const std::uint8_t* rdram, std::uint32_t number) {
    const std::uint32_t message = text_bank_message(rdram, number);
    // An unusable address becomes 0, the value that the drawing and building helpers treat as a
    // missing text.
    return readable(message, 1) ? message : 0;
}

std::uint32_t screen_choice(const std::uint8_t* rdram, std::uint32_t group, std::int32_t index) {
    const std::uint32_t bank = g_text_bank.address;
    const std::uint32_t groups = mem_u16(rdram, bank + text_bank_index::kList1Count);
    const std::uint32_t choices = mem_u16(rdram, bank + text_bank_index::kTable2Count);
    const std::uint32_t firsts = mem_u32(rdram, bank + text_bank_index::kList1);
    const std::uint32_t strings = mem_u32(rdram, bank + text_bank_index::kTable2);
    // Both tables are checked over their full length before any entry is read. Rejecting a
    // negative index here also makes the unsigned cast below sound.
    if (index < 0 || group >= groups || !readable(firsts, 2 * groups) || !readable(strings, 4 * choices)) return 0;
    // The group ends where the next one starts (the last one at the end of the string table).
    const std::uint32_t first = mem_u16(rdram, firsts + 2 * group);
    // With groups starting at 0, 4 and 9, index 4 of group 1 is string 8 and is accepted, while
    // index 5 reaches 9, the start of group 2, and gives 0.
    const std::uint32_t end = group + 1 < groups ? mem_u16(rdram, firsts + 2 * (group + 1)) : choices;
    const std::uint32_t choice = first + static_cast<std::uint32_t>(index);
    // The second test matters when the next group's start lies beyond the string count: the end
    // alone would then admit entries outside the table.
    if (choice >= end || choice >= choices) return 0;
    const std::uint32_t string = text_bank_group_string(rdram, group, static_cast<std::uint32_t>(index));
    return readable(string, 1) ? string : 0;
}

// Follows record, save context and profile, testing each address before the read that depends on
// it. The result points into the profile itself, so it is not a copy and shows later changes to
// the name.
std::uint32_t player_name(const std::uint8_t* rdram, std::int32_t player) {
    const std::uint32_t record = player_record(static_cast<std::uint32_t>(player));
    if (!readable(record + player_field::kSaveContext, 4)) return 0;
    const std::uint32_t link = mem_u32(rdram, record + player_field::kSaveContext);
    if (!readable(link, 4)) return 0;
    const std::uint32_t profile = mem_u32(rdram, link);
    // The base is tested as well as the name, because a bad base just below RAM could be carried
    // into it by the name's offset.
    return readable(profile + save_entry::kName, 1) && readable(profile, 1) ? profile + save_entry::kName : 0;
}

std::uint32_t string_at(const std::uint8_t* rdram, std::uint32_t table, std::int32_t index) {
    // The multiplication wraps, so index -1 addresses the word just before the table. Only the RAM
    // bounds are tested; keeping the index inside the table is the caller's part.
    const std::uint32_t word = table + 4 * static_cast<std::uint32_t>(index);
    if (!readable(word, 4)) return 0;
    const std::uint32_t string = mem_u32(rdram, word);
    return readable(string, 1) ? string : 0;
}

}  // namespace game
