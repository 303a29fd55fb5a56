// The pages read their buttons from one place or another by context and frame their header the
// same way; keeping that here keeps the four pages in step. The missing-controller text copies
// the message it names into a bounded buffer before formatting, so a long or unterminated
// message in the text data cannot run past the buffer on the guest stack.
#include "game/flow/settings_page_context.h"

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/flow/game_mode.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// The header is measured in this font, and the box is sized from that measurement.
constexpr std::int32_t kHeaderFont = 13;
// The stack frame in page_header_box_update holds kTextBytes for the formatted line and then
// kMessageBytes for the copied message. A full 95-character message leaves 65 of the 160 bytes for
// the rest of the line and its terminator.
constexpr std::uint32_t kMessageBytes = 96;
constexpr std::uint32_t kTextBytes = 160;
constexpr std::uint32_t kBoxAlpha = 176;

// `text` copied into `buffer` (at most kMessageBytes - 1 bytes and a terminator).
std::uint32_t bounded_copy(std::uint8_t* rdram, std::uint32_t text, std::uint32_t buffer) {
    // A text address with no RAM behind it gives length 0, so the caller gets an empty string. The
    // cap of 95 keeps index 95, the last byte of the 96, free for the terminator.
    const std::uint32_t length =
        runtime::guest_ram_bytes_from(text) == 0 ? 0 : runtime::guest_text_length(rdram, text, kMessageBytes - 1);
    if (length != 0) runtime::copy_guest_to_guest(rdram, buffer, text, length);
    // Written on every path, so the buffer is a valid string even when the message was cut short
    // or skipped.
    runtime::write_u8(rdram, buffer + length, 0);
    return buffer;
}

}  // namespace

bool page_in_front_end(const std::uint8_t* rdram) {
    return (mem_u32(rdram, g_game_mode.address) & mode_mask::kFrontEnd) != 0;
}

// Not the negation of page_in_front_end: both read the same mode word but test different bits, so
// callers have to pick the one they mean.
bool page_in_race_mode(const std::uint8_t* rdram) {
    return (mem_u32(rdram, g_game_mode.address) & mode_mask::kRaceModes) != 0;
}

PageButtons page_buttons(const std::uint8_t* rdram) {
    if (page_in_front_end(rdram)) {
        return {mem_u32(rdram, g_menu_buttons_pressed.address), mem_u32(rdram, g_menu_buttons_held.address),
                mem_u32(rdram, g_menu_buttons_repeat.address)};
    }
    const std::uint32_t player = mem_u32(rdram, g_race_control_player.address);
    // The player number indexes the port arrays below, four bytes per port. An out-of-range number
    // gives the default PageButtons, all zero, so the page sees no input.
    if (player >= kPlayerRecordCount) return {};
    return {mem_u32(rdram, g_port_pressed.address + 4 * player), mem_u32(rdram, g_port_held.address + 4 * player),
            mem_u32(rdram, g_port_repeat.address + 4 * player)};
}

std::uint8_t page_controller_missing(const std::uint8_t* rdram) {
    const std::uint32_t player = mem_u32(rdram, g_race_control_player.address);
    // An out-of-range player counts as missing, which matches page_buttons giving that player no
    // buttons. The result is exactly 0 or 1 because the sound page compares it with a stored flag
    // byte.
    if (player >= kPlayerRecordCount) return 1;
    return runtime::mem_u8(rdram, controller_state_address(player) + controller_state::kConnected) == 0 ? 1 : 0;
}

// The lock is given back before returning. Code that must hold it over several measurements, such
// as sound_page_layout, takes the lock itself and calls call_font_select directly.
void page_font_select(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t font) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, font);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

std::int32_t page_line_height(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Only the low 16 bits of the returned register count, and they are read as signed.
    return static_cast<std::int16_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}

std::int32_t page_text_width(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
}

void page_header_box_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t box_word, std::uint32_t message,
                            std::uint32_t format, bool missing) {
    runtime::GuestStackFrame buffer(ctx, kTextBytes + kMessageBytes);
    page_font_select(rdram, ctx, kHeaderFont);
    std::uint32_t text = text_bank_message(rdram, message);
    if (missing) {
        const std::uint32_t name =
            bounded_copy(rdram, text_bank_message(rdram, kPlayerMessage), buffer.address() + kTextBytes);
        GuestCall(rdram, ctx)
            .u32(buffer.address())
            .u32(format)
            .u32(mem_u32(rdram, g_race_control_player.address) + 1)
            .u32(name)
            .call(routine::text_sprintf);
        // This points into the stack frame, so it is valid only inside this function. The box
        // calls below receive only numbers, never the text.
        text = buffer.address();
    }
    const std::int32_t w = page_text_width(rdram, ctx, text);
    const std::int32_t h = page_line_height(rdram, ctx);
    const std::uint32_t box = mem_u32(rdram, box_word);
    // The stored handle makes later calls move the same box. Whoever releases the box must zero
    // the word, as sound_page_close does, or the next call would move a box that is gone. For a
    // text width of 100 the sides are 152 - 50 = 102 and 168 + 50 = 218, which leaves 8 units on
    // each side of the text, around x 160.
    if (box == 0) {
        runtime::write_u32(rdram, box_word,
                           GuestCall(rdram, ctx)
                               .s32(152 - w / 2)
                               .s32(6)
                               .s32(168 + w / 2)
                               .s32(h + 14)
                               .u32(kBoxAlpha)
                               .u32(0)
                               .u32(0)
                               .u32(0)
                               .call(routine::ui_box_create));
    } else {
        GuestCall(rdram, ctx)
            .u32(box)
            .s32(152 - w / 2)
            .s32(6)
            .s32(168 + w / 2)
            .s32(h + 14)
            .call(routine::ui_box_set_rect);
    }
}

}  // namespace game
