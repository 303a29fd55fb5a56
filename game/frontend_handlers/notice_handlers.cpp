// The notices are centred on their anchors at a depth of 0 and hand the alignment and depth
// back afterwards. The Controller Pak notice is put together from the overlay's format and the
// text bank's messages in a buffer of its own frame; the text is cut to that buffer, so a long
// message from the game data cannot run over the stack. The selected choice pulses in the
// highlight font one pixel higher than it would stand unselected. A message the loaded text
// bank lacks is left out, never read from address 0.
#include "game/frontend_handlers/notice_handlers.h"

#include "game/frontend/startup_screen.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int32_t kCentreX = 160;

void begin(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).f32(0.0f).call(routine::text_set_depth);
    GuestCall(rdram, ctx).s32(1).s32(1).call(routine::text_set_align);
}

std::uint32_t end(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).s32(0).s32(3).call(routine::text_set_align);
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_depth);
    return 1;
}

void font_and_colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t font, std::int32_t colour) {
    GuestCall(rdram, ctx).s32(font).call(routine::font_select_locked);
    GuestCall(rdram, ctx).s32(colour).call(routine::text_set_color_index);
}

void draw_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t y, std::int32_t width, std::int32_t height,
                std::uint32_t text) {
    if (text == 0) return;
    GuestCall(rdram, ctx)
        .s32(kCentreX)
        .s32(y)
        .s32(width)
        .s32(height)
        .s32(-1)
        .s32(0)
        .u32(text)
        .call(routine::text_draw_block);
}

void draw(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t y, std::uint32_t text) {
    if (text == 0) return;
    GuestCall(rdram, ctx).s32(kCentreX).s32(static_cast<std::int16_t>(y)).u32(text).call(routine::text_draw);
}

// A choice of the pak notice on line y (the raised line when selected).
void draw_choice(std::uint8_t* rdram, GuestCpuContext* ctx, bool selected, std::int32_t y, std::uint32_t text) {
    if (selected) {
        font_and_colour(rdram, ctx, 10, kPulsingTextColour);
        draw(rdram, ctx, y - 1, text);
    } else {
        font_and_colour(rdram, ctx, 11, 1);
        draw(rdram, ctx, y, text);
    }
}

}  // namespace

void fe_message_block_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    begin(rdram, ctx);
    if (mem_s8(rdram, g_prompt_layout.address) == 1) {
        font_and_colour(rdram, ctx, 13, kPulsingTextColour);
        draw_block(rdram, ctx, 190, 320, 110, kFeMessageText);
    } else {
        font_and_colour(rdram, ctx, 11, kPulsingTextColour);
        draw_block(rdram, ctx, 185, 320, 110, text_bank_message(rdram, 32));
        font_and_colour(rdram, ctx, 12, 0);
        draw(rdram, ctx, 205, text_bank_message(rdram, 235));
    }
    runtime::return_u32(ctx, end(rdram, ctx));
}

void fe_pak_full_notice_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    begin(rdram, ctx);
    font_and_colour(rdram, ctx, 11, 1);
    const auto pages = GuestCall(rdram, ctx).u32(kSaveNoteBytes).call(routine::pak_bytes_to_pages);
    const bool usable = mem_u8(rdram, g_fe_pak_usable_count.address) != 0;

    // The text buffer, then the six values the format takes, one word each as a varargs call
    // leaves them.
    constexpr std::uint32_t kValues = 6;
    runtime::GuestStackFrame frame(ctx, kPakNoticeTextBytes + 4 * kValues);
    const std::uint32_t text = frame.address();
    const std::uint32_t values = frame.address(kPakNoticeTextBytes);
    const std::uint32_t words[kValues] = {text_bank_message(rdram, usable ? 153 : 152),
                                          text_bank_message(rdram, 154),
                                          text_bank_message(rdram, 88),
                                          text_bank_message(rdram, 90),
                                          pages,
                                          text_bank_message(rdram, 86)};
    for (std::uint32_t i = 0; i < kValues; ++i) runtime::write_u32(rdram, values + 4 * i, words[i]);
    guest_format_into(rdram, ctx, text, kPakNoticeTextBytes, kPakNoticeFormat, values);
    draw_block(rdram, ctx, 90, 300, 220, text);

    const auto line = static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
    const std::int32_t first = 200 - 3 * line;
    const bool second_selected = mem_s8(rdram, g_fe_pak_choice.address) != 0;
    draw_choice(rdram, ctx, !second_selected, first, text_bank_message(rdram, 236));
    if (usable) draw_choice(rdram, ctx, second_selected, first + line, text_bank_message(rdram, 156));
    runtime::return_u32(ctx, end(rdram, ctx));
}

namespace {

constexpr runtime::GuestFunctionRow kNoticeHandlerRows[] = {
    {routine::fe_message_block_draw, fe_message_block_draw, 0},
    {routine::fe_pak_full_notice_draw, fe_pak_full_notice_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows notice_handler_rows() { return kNoticeHandlerRows; }

}  // namespace game
