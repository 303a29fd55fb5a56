// The screens after a race draw tables, menus and panels out of many short texts. Each goes
// through the text library by guest address, so the library's own hooks see it; the texts come
// from the bound text bank and the players' save contexts, whose words are guest data, so every
// pointer is checked against guest RAM before it is followed and every line is built in a
// bounded buffer on the guest stack.
#include "game/main_loop/screen_text.h"

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/formatted_output.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"

namespace game {

namespace {

using runtime::GuestCall;
using runtime::mem_u16;
using runtime::mem_u32;

bool readable(std::uint32_t address, std::uint32_t bytes) { return runtime::guest_ram_bytes_from(address) >= bytes; }

}  // namespace

void ScreenText::font(std::int32_t number) const {
    take_queue_lock(rdram_, ctx_, g_text_lock_queue.address);
    call_font_select(rdram_, ctx_, number);
    give_queue_lock(rdram_, ctx_, g_text_lock_queue.address);
}

void ScreenText::colour(std::int32_t index) const {
    GuestCall(rdram_, ctx_).s32(index).call(routine::text_set_color_index);
}

void ScreenText::depth(float depth) const { GuestCall(rdram_, ctx_).f32(depth).call(routine::text_set_depth); }

void ScreenText::align(std::int32_t horizontal, std::int32_t vertical) const {
    runtime::write_u32(rdram_, g_text_align_h.address, static_cast<std::uint32_t>(horizontal));
    runtime::write_u32(rdram_, g_text_align_v.address, static_cast<std::uint32_t>(vertical));
}

void ScreenText::draw(std::int32_t x, std::int32_t y, std::uint32_t string) const {
    if (string == 0) return;
    GuestCall(rdram_, ctx_).s32(x).s32(y).u32(string).call(routine::text_draw);
}

void ScreenText::draw_centred(std::int32_t x, std::int32_t y, std::uint32_t string) const {
    if (string == 0) return;
    draw(x - static_cast<std::int32_t>(static_cast<std::uint32_t>(width(string)) >> 1), y, string);
}

void ScreenText::draw_ending_at(std::int32_t x, std::int32_t y, std::uint32_t string) const {
    if (string == 0) return;
    draw(x - width(string), y, string);
}

std::int32_t ScreenText::width(std::uint32_t string) const {
    return static_cast<std::int32_t>(GuestCall(rdram_, ctx_).u32(string).s32(-1).call(routine::text_width));
}

std::int32_t ScreenText::line_height() const {
    return static_cast<std::int16_t>(GuestCall(rdram_, ctx_).call(routine::text_line_height));
}

ScreenLine::ScreenLine(const ScreenText& text) : text_(text), frame_(text.ctx(), kEmpty + 8) {
    runtime::write_u8(text_.rdram(), frame_.address(kText), 0);
    runtime::write_u8(text_.rdram(), frame_.address(kEmpty), 0);
}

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

std::uint32_t screen_message(const std::uint8_t* rdram, std::uint32_t number) {
    const std::uint32_t message = text_bank_message(rdram, number);
    return readable(message, 1) ? message : 0;
}

std::uint32_t screen_choice(const std::uint8_t* rdram, std::uint32_t group, std::int32_t index) {
    const std::uint32_t bank = g_text_bank.address;
    const std::uint32_t groups = mem_u16(rdram, bank + text_bank_index::kList1Count);
    const std::uint32_t choices = mem_u16(rdram, bank + text_bank_index::kTable2Count);
    const std::uint32_t firsts = mem_u32(rdram, bank + text_bank_index::kList1);
    const std::uint32_t strings = mem_u32(rdram, bank + text_bank_index::kTable2);
    if (index < 0 || group >= groups || !readable(firsts, 2 * groups) || !readable(strings, 4 * choices)) return 0;
    const std::uint32_t first = mem_u16(rdram, firsts + 2 * group);
    const std::uint32_t end = group + 1 < groups ? mem_u16(rdram, firsts + 2 * (group + 1)) : choices;
    const std::uint32_t choice = first + static_cast<std::uint32_t>(index);
    if (choice >= end || choice >= choices) return 0;
    const std::uint32_t string = mem_u32(rdram, strings + 4 * choice);
    return readable(string, 1) ? string : 0;
}

std::uint32_t player_name(const std::uint8_t* rdram, std::int32_t player) {
    const std::uint32_t record = g_player_records.address + kPlayerRecordSize * static_cast<std::uint32_t>(player);
    if (!readable(record + player_field::kSaveContext, 4)) return 0;
    const std::uint32_t link = mem_u32(rdram, record + player_field::kSaveContext);
    if (!readable(link, 4)) return 0;
    const std::uint32_t profile = mem_u32(rdram, link);
    return readable(profile + save_entry::kName, 1) && readable(profile, 1) ? profile + save_entry::kName : 0;
}

std::uint32_t string_at(const std::uint8_t* rdram, std::uint32_t table, std::int32_t index) {
    const std::uint32_t word = table + 4 * static_cast<std::uint32_t>(index);
    if (!readable(word, 4)) return 0;
    const std::uint32_t string = mem_u32(rdram, word);
    return readable(string, 1) ? string : 0;
}

}  // namespace game
