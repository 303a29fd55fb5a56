// Draws the cheat menu's list each frame from the menu's state: the cursor line is the seventh,
// raised by a pixel with its label in the pulsing colour; an unlocked entry's value is white
// (highlighted under the cursor, in the bigger font), a locked one's grey. Lines follow the
// height of the value's font. A cursor the menu left outside the list draws no entry on the
// lines that would fall outside it.
#include "game/frontend_handlers/cheat_list.h"

#include "game/frontend_handlers/handler_text_calls.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"

namespace game {

namespace {

namespace text = handler_text;

constexpr std::int32_t kEntries = 21;
constexpr std::int32_t kLines = 13;
constexpr std::int32_t kCursorLine = 6;
constexpr std::uint32_t kTitleMessage = 54;
constexpr std::int32_t kCheatTitleFont = 10;
constexpr std::int32_t kTitleColour = 12;
constexpr std::int32_t kTitleCentre = 151;
constexpr std::int32_t kTitleBand = 18;
constexpr std::int32_t kTitleTop = 6;
constexpr std::int32_t kListFont = 12;
constexpr std::int32_t kHighlightFont = 11;
constexpr std::int32_t kFirstLineY = 47;
constexpr std::int32_t kLabelRight = 150;
constexpr std::int32_t kValueX = 166;
constexpr std::int32_t kLabelColour = 1;
constexpr std::int32_t kLockedColour = 4;
constexpr std::int32_t kUnlockedColour = 1;
constexpr std::int32_t kHighlightColour = 11;
constexpr std::int32_t kNumericEntry = 18;
constexpr std::uint32_t kNumberBufferBytes = 256;

void draw_title(std::uint8_t* rdram, GuestCpuContext* ctx) {
    text::depth(rdram, ctx, 0.0f);
    text::select_font(rdram, ctx, kCheatTitleFont);
    text::colour_index(rdram, ctx, kTitleColour);
    const std::uint32_t title = text_bank_message(rdram, kTitleMessage);
    const std::int32_t x = text::centre_x(rdram, ctx, title, kTitleCentre);
    const std::int32_t y = (kTitleBand - text::font_height(rdram, ctx)) / 2 + kTitleTop;
    text::draw(rdram, ctx, x, y, title);
}

std::int32_t entry_on_line(std::int32_t cursor, std::int32_t line) {
    const std::int32_t e = cursor + line - kCursorLine;
    if (e < 0) return e + kEntries;
    if (e >= kEntries) return e - kEntries;
    return e;
}

std::uint32_t value_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t e, std::uint32_t buffer) {
    if (e == kNumericEntry) {
        text::format_number(rdram, ctx, buffer, kCheatValueFormat,
                            runtime::mem_s8(rdram, g_body_scale_setting.address));
        return buffer;
    }
    const std::int32_t value = runtime::mem_s16(rdram, kCheatValueHalfwords + 2 * e);
    return text_bank_list_string(rdram, e, static_cast<std::uint32_t>(1 + value));
}

void draw_line(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t e, bool on_cursor, std::int32_t y,
               std::uint32_t buffer) {
    const std::int32_t c = on_cursor ? 1 : 0;
    const std::uint32_t value = value_text(rdram, ctx, e, buffer);
    const std::uint32_t label = text_bank_list_string(rdram, e, 0);
    text::select_font(rdram, ctx, kListFont - c);
    text::colour_index(rdram, ctx, on_cursor ? kPulsingTextColour : kLabelColour);
    text::draw(rdram, ctx, text::right_x(rdram, ctx, label, kLabelRight), y - c, label);
    const bool unlocked = runtime::mem_s8(rdram, kCheatAvailableBytes + e) != 0;
    const bool highlighted = unlocked && on_cursor;
    text::select_font(rdram, ctx, highlighted ? kHighlightFont : kListFont);
    text::colour_index(rdram, ctx, !unlocked ? kLockedColour : on_cursor ? kHighlightColour : kUnlockedColour);
    text::draw(rdram, ctx, kValueX, y - (highlighted ? 1 : 0), value);
}

}  // namespace

void fe_toggle_list_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame buffer(ctx, kNumberBufferBytes);
    draw_title(rdram, ctx);
    text::select_font(rdram, ctx, kListFont);
    const std::int32_t cursor = runtime::mem_s32(rdram, g_cheat_cursor.address);
    std::int32_t y = kFirstLineY;
    for (std::int32_t line = 0; line < kLines; ++line) {
        const std::int32_t e = entry_on_line(cursor, line);
        if (e >= 0 && e < kEntries)
            draw_line(rdram, ctx, static_cast<std::uint32_t>(e), e == cursor, y, buffer.address());
        y += text::line_height(rdram, ctx);
    }
    text::depth(rdram, ctx, text::kNoDepth);
    runtime::return_s32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kCheatListRows[] = {
    {routine::fe_toggle_list_draw, fe_toggle_list_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows cheat_list_rows() { return kCheatListRows; }

}  // namespace game
