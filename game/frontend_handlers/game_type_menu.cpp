// The game type screen draws its boards itself; the words on them come from this callback, run
// every frame through the screen's sprite descriptor. While the boards exist, the title and each
// offered type's name are placed where the boards' anchors land on screen in the first view: a
// board far back is not labelled, one part way back is labelled at half alpha, and the names
// nearer than the pulse depth stay plain while the others pulse. Without the boards the names
// form a plain column under the title with the cursor's name pulsing. A type the players cannot
// choose leaves no gap.
#include "game/frontend_handlers/game_type_menu.h"

#include "game/frontend/game_type_screen.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;

constexpr std::int32_t kEntryFont = 10;
constexpr std::int32_t kTitleGapColour = 10;
constexpr std::uint32_t kTitleMessage = 40;
constexpr std::uint32_t kTypeNamesGroup = 22;
constexpr std::int32_t kCentreX = 160;
constexpr std::int32_t kTitleY = 10;
constexpr std::int32_t kEntryOffsetX = 45;
constexpr float kFadedAlpha = 128.0f;
constexpr std::uint32_t kTitleModel = 12;

void set_colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t colour) {
    GuestCall(rdram, ctx).s32(colour).call(routine::text_set_color_index);
}
void set_align(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t horizontal, std::int32_t vertical) {
    GuestCall(rdram, ctx).s32(horizontal).s32(vertical).call(routine::text_set_align);
}
void default_pulse_colours(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, g_pulse_colors_default.address))
        .u32(mem_u32(rdram, g_pulse_colors_default.address + 4))
        .call(routine::text_set_pulse_colors);
}
std::int32_t line_height(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}

// Where the point `anchor` (three floats) lands on screen in the first view.
void project(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t anchor, std::int32_t* x, std::int32_t* y) {
    runtime::GuestStackFrame screen(ctx, 8);
    runtime::write_u32(rdram, screen.address(), 0);
    GuestCall(rdram, ctx)
        .u32(0)
        .u32(anchor)
        .u32(g_view_records.address)
        .u32(0)
        .u32(screen.address())
        .call(routine::project_point_to_screen);
    *x = runtime::mem_s16(rdram, screen.address());
    *y = runtime::mem_s16(rdram, screen.address() + 2);
}

void draw(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t x, std::int32_t y, std::uint32_t text) {
    if (runtime::guest_ram_bytes_from(text) == 0) return;
    GuestCall(rdram, ctx).s32(x).s32(y).u32(text).call(routine::text_draw);
}

bool strictly_inside(const std::uint8_t* rdram, float value, std::uint32_t range) {
    return mem_f32(rdram, range) < value && value < mem_f32(rdram, range + 4);
}

}  // namespace

void fe_mode_menu_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).f32(0.0f).call(routine::text_set_depth);
    GuestCall(rdram, ctx).s32(kTitleFont).call(routine::font_select_locked);
    set_colour(rdram, ctx, kPlainColour);
    std::int32_t x = kCentreX;
    std::int32_t y = kTitleY;
    const bool in_3d = mem_s32(rdram, g_game_type_models_ready.address) == 1;
    if (in_3d) {
        set_align(rdram, ctx, 0, 1);
        project(rdram, ctx, g_game_type_models.address + pe::kBytes * kTitleModel + pe::kPosition, &x, &y);
    }
    const std::uint32_t title = text_bank_message(rdram, kTitleMessage);
    if (runtime::guest_ram_bytes_from(title) != 0) {
        const auto start =
            static_cast<std::int16_t>(GuestCall(rdram, ctx).u32(title).s32(x).call(routine::text_center_x));
        draw(rdram, ctx, start, y, title);
    }
    y += 2 * line_height(rdram, ctx);
    set_colour(rdram, ctx, kTitleGapColour);
    y += 2 * line_height(rdram, ctx);
    GuestCall(rdram, ctx).s32(kEntryFont).call(routine::font_select_locked);

    const std::int32_t cursor = mem_s32(rdram, g_game_type_cursor.address);
    const std::uint32_t fade_range = kGameTypeMenuHideRange + 8;
    const float pulse_depth = mem_f32(rdram, kGameTypeMenuHideRange + 16);
    for (std::int32_t type = 0; type < 7; ++type) {
        if (GuestCall(rdram, ctx).s32(type).call(routine::fe_player_count_table_lookup) == 0) continue;
        set_colour(rdram, ctx, type == cursor ? kPulsingTextColour : kPlainColour);
        if (in_3d) {
            const std::uint32_t board = g_game_type_models.address + pe::kBytes * static_cast<std::uint32_t>(type);
            const float depth = mem_f32(rdram, board + pe::kValue);
            if (strictly_inside(rdram, depth, kGameTypeMenuHideRange)) continue;
            GuestCall(rdram, ctx)
                .f32(strictly_inside(rdram, depth, fade_range) ? kFadedAlpha : -1.0f)
                .call(routine::text_set_alpha);
            default_pulse_colours(rdram, ctx);
            set_colour(rdram, ctx, pulse_depth > depth ? kPlainColour : kPulsingTextColour);
            std::int32_t sx = 0;
            project(rdram, ctx, board + pe::kPosition, &sx, &y);
            x = sx - kEntryOffsetX;
        }
        draw(rdram, ctx, x, y, text_bank_group_string(rdram, kTypeNamesGroup, static_cast<std::uint32_t>(type)));
        y += line_height(rdram, ctx);
    }

    set_align(rdram, ctx, 0, 3);
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_alpha);
    default_pulse_colours(rdram, ctx);
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_depth);
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kGameTypeMenuRows[] = {
    {routine::fe_mode_menu_draw, fe_mode_menu_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows game_type_menu_rows() { return kGameTypeMenuRows; }

}  // namespace game
