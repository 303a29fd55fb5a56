// Each row shows a setting's label and the choice string of its value; the first row shows the
// name of the language the front end asks for. The flat table scrolls by leaving out the rows
// before its first one and stops at its row limit; rows switched off take no line. The drum
// hides rows in one depth band and fades the rest by their own alpha, and highlights the rows
// in front. A value outside its choice group shows nothing rather than a string of the next
// group. Rows are drawn through option_row_draw by guest address, with its register interface.
#include "game/main_loop/option_table.h"

#include "game/main_loop/screen_text.h"
#include "game/main_loop/sound_page.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_register_calls.h"

namespace game {

namespace {

constexpr std::int32_t kRowFont = 11;
constexpr std::uint32_t kTitleMessage = 50;
constexpr std::uint32_t kValueGroup = 16;
constexpr std::uint32_t kDrumTitleRow = 31;
constexpr std::uint32_t kDrumRowAlpha = 0x3C;
constexpr float kRowDepth = 32384.0f;

struct OptionRow {
    std::uint32_t label;
    std::int32_t setting;  // -1: the language
};
constexpr OptionRow kRows[kOptionRows] = {{25, -1}, {13, 10}, {15, 0}, {16, 1}, {17, 2}, {18, 3},  {19, 4},
                                          {20, 5},  {21, 6},  {22, 7}, {23, 8}, {24, 9}, {26, 18}, {14, 11}};

bool drum_form(const std::uint8_t* rdram) { return mem_s32(rdram, g_options_page_3d.address) == 1; }

std::uint32_t drum_row(std::uint32_t row) { return g_options_page_objects.address + kDrumRowBytes * row; }

std::uint32_t row_value(const std::uint8_t* rdram, std::uint32_t row) {
    if (kRows[row].setting < 0) {
        return string_at(rdram, kLanguageNames, runtime::mem_s16(rdram, g_text_bank_requested.address));
    }
    const std::int32_t value =
        runtime::mem_s8(rdram, g_settings.address + static_cast<std::uint32_t>(kRows[row].setting));
    return screen_choice(rdram, kValueGroup, value);
}

void draw_row(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t row, std::int32_t x, std::int32_t y) {
    SavedGuestRegisters saved(ctx, {runtime::kS1, runtime::kS2, runtime::kS3, runtime::kS4});
    ctx->r[runtime::kS1] = runtime::sign_extend(static_cast<std::uint32_t>(x));
    ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(y));
    ctx->r[runtime::kS3] = runtime::sign_extend(screen_message(rdram, kRows[row].label));
    ctx->r[runtime::kS4] = runtime::sign_extend(row_value(rdram, row));
    GuestCall(rdram, ctx).u32(row).call(routine::option_row_draw);
}

}  // namespace

void option_row_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t row = runtime::arg_u32(rdram, ctx, 0);
    const auto x = static_cast<std::int32_t>(ctx->r[runtime::kS1]);
    const auto y = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
    const auto label = static_cast<std::uint32_t>(ctx->r[runtime::kS3]);
    const auto value = static_cast<std::uint32_t>(ctx->r[runtime::kS4]);
    bool pulsing = false;
    if (drum_form(rdram)) {
        restore_option_pulse(rdram);
        pulsing = row < kOptionRows &&
                  !(mem_f32(rdram, drum_row(row) + kDrumRowDepth) < mem_f32(rdram, kOptionDrumHighlight));
    } else {
        pulsing = static_cast<std::int32_t>(row) == runtime::mem_s16(rdram, g_options_page_cursor.address);
    }
    use_text_colour(rdram, ctx, static_cast<std::uint32_t>(pulsing ? kPulsingTextColour : kPlainColour));
    draw_string_if_any(rdram, ctx, x - 105, y, label);
    draw_string_if_any(rdram, ctx, x + 40, y, value);
}

void func_8010A8D0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const ScreenText text(rdram, ctx);
    text.depth(kTextOverBoxes);
    text.align(text_align::kLeft, text_align::kCentre);
    text.depth(mem_f32(rdram, kOptionDrumTitleDepth));
    const ScreenPoint title_at = project_to_screen(rdram, ctx, 0, drum_row(kDrumTitleRow) + kDrumRowPoint);
    text.font(kTitleFont);
    text.colour(kPlainColour);
    text.draw_centred(title_at.x, title_at.y, screen_message(rdram, kTitleMessage));
    text.font(kRowFont);
    for (std::uint32_t row = 0; row < kOptionRows; ++row) {
        const float depth = mem_f32(rdram, drum_row(row) + kDrumRowDepth);
        const std::uint8_t alpha = runtime::mem_u8(rdram, drum_row(row) + kDrumRowAlpha);
        if ((mem_f32(rdram, kOptionDrumHiddenLower) < depth && depth < mem_f32(rdram, kOptionDrumHiddenUpper)) ||
            alpha == 0) {
            continue;
        }
        set_text_alpha(rdram, ctx, static_cast<float>(alpha));
        text.depth(kRowDepth);
        const ScreenPoint at = project_to_screen(rdram, ctx, 0, drum_row(row) + kDrumRowPoint);
        draw_row(rdram, ctx, row, at.x + 50, at.y);
    }
    GuestCall(rdram, ctx).call(routine::views_reset_all);
    set_text_alpha(rdram, ctx, kTextDeferred);
    text.align(text_align::kLeft, text_align::kTop);
    restore_option_pulse(rdram);
    text.depth(kTextDeferred);
}

void func_8010AEAC(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (drum_form(rdram)) {
        func_8010A8D0(rdram, ctx);
        runtime::return_u32(ctx, 1);
        return;
    }
    const ScreenText text(rdram, ctx);
    ScreenLine line(text);
    std::int32_t y = flat_page_head(rdram, text, line, g_options_page_ctrl_missing.address, kOptionsTitleNumberedFormat,
                                    kTitleMessage);
    text.font(kRowFont);
    const std::int32_t first = runtime::mem_s16(rdram, g_options_page_top.address);
    const std::int32_t limit = runtime::mem_s16(rdram, g_options_page_rows.address);
    std::int32_t drawn = 0;
    for (std::uint32_t row = 0; row < kOptionRows; ++row) {
        if (mem_s32(rdram, g_options_page_enabled.address + 4 * row) == 0 || static_cast<std::int32_t>(row) < first ||
            drawn >= limit) {
            continue;
        }
        draw_row(rdram, ctx, row, 160, y);
        y += text.line_height();
        ++drawn;
    }
    set_text_alpha(rdram, ctx, kTextDeferred);
    restore_option_pulse(rdram);
    text.depth(kTextDeferred);
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kOptionTableRows[] = {
    {routine::option_row_draw, option_row_draw, 0},
    {routine::func_8010A8D0, func_8010A8D0, 0},
    {routine::func_8010AEAC, func_8010AEAC, 0},
};

}  // namespace

runtime::GuestFunctionRows option_table_rows() { return kOptionTableRows; }

}  // namespace game
