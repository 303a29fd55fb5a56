// With a single player the vehicle set-up screen shows a four-line legend at the left: an icon
// per line (a plain frame, or a frame with a bar filled to one of the player's stats) and a text
// per line. Icons and texts share their spacing, an eighth of the icon image's height. With more
// players, or in the record game type, the icons hide themselves for good and the texts draw
// nothing.
#include "game/frontend_handlers/vehicle_setup_legend.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/frontend_handlers/handler_text_calls.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace sd = sprite_desc;

constexpr std::uint32_t kFirstRun = 1u << 31;  // set after the first run
// Left edge and top shared by the icons and the texts, so a change here moves both together.
constexpr std::int32_t kLeft = 10;
constexpr std::int32_t kTop = 48;
constexpr std::uint32_t kLegendGroup = 13;
// Byte offset of the height halfword inside a found image, not a height itself.
constexpr std::uint32_t kImageHeight = 0x12;

std::int32_t player_count(const std::uint8_t* rdram) { return mem_s16(rdram, g_player_count.address); }
// Tested by both the icons and the texts, which keeps them appearing under the same conditions.
bool legend_shown(const std::uint8_t* rdram) {
    return player_count(rdram) == 1 && runtime::mem_s32(rdram, g_game_type.address) != kGameTypeTimeTrial;
}
bool done(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_u8(rdram, g_fe_player_ready.address + player) == 1;
}

// Passes back the routine's own result, which the icon update uses to decide whether to go on
// drawing.
std::int32_t set_hidden(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc, std::uint32_t hidden) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(desc).u32(hidden).call(routine::sprite_set_hidden));
}

// The first run: the image for three or four players, the layout, or hidden for good.
bool lay_out_icon(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc) {
    std::uint32_t flags = mem_u32(rdram, desc + sd::kParameter);
    // 0xE00 covers the upper three bits of the player number, so the image is replaced only for
    // players 0 and 1.
    if (player_count(rdram) >= 3 && (flags & 0xE00) == 0) {
        GuestCall(rdram, ctx).u32(desc).u32(kFeLegendIconImage).u32(0).call(routine::sprite_set_image);
        // Read again because the word is written back whole below; an old copy would undo any
        // change the image call made to it.
        flags = mem_u32(rdram, desc + sd::kParameter);
    }
    write_u32(rdram, desc + sd::kParameter, flags | kFirstRun);
    const std::int32_t mode = static_cast<std::int32_t>(flags & 0xF);
    const std::int32_t line = static_cast<std::int32_t>((flags >> 4) & 0xF);
    const std::int32_t player = static_cast<std::int32_t>((flags >> 8) & 0xF);
    if (player >= player_count(rdram) || !legend_shown(rdram)) {
        set_hidden(rdram, ctx, desc, 1);
        // With the update field cleared the descriptor no longer points at this handler, so a
        // later change in the player count does not bring the icon back.
        write_u32(rdram, desc + sd::kUpdate, 0);
        return false;
    }
    const std::int32_t spacing = mem_s16(rdram, desc + sd::kHeight) / 8;
    write_u16(rdram, desc + sd::kX, kLeft);
    write_u16(rdram, desc + sd::kY, static_cast<std::uint16_t>(2 * line * spacing + kTop));
    write_u16(rdram, desc + sd::kFirstColumn, 0);
    const std::int32_t first_row = (2 * line + (mode == 0 ? 1 : 0)) * spacing;
    write_u16(rdram, desc + sd::kFirstRow, static_cast<std::uint16_t>(first_row));
    write_u16(rdram, desc + sd::kLastRow, static_cast<std::uint16_t>(first_row + spacing - 1));
    return true;
}

}  // namespace

// Lays the icon out once, then on each run hides or shows it by the player's ready state and sets
// its last column. The result is set again before every exit because the nested guest calls use
// the same register.
void fe_legend_icon_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t desc = runtime::arg_u32(rdram, ctx, 0);
    runtime::return_u32(ctx, 1);
    if ((mem_u32(rdram, desc + sd::kParameter) & kFirstRun) == 0 && !lay_out_icon(rdram, ctx, desc)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    // Read after the layout, which may have changed the word.
    const std::uint32_t flags = mem_u32(rdram, desc + sd::kParameter);
    const std::uint32_t mode = flags & 0xF;
    const std::uint32_t line = (flags >> 4) & 0xF;
    const std::uint32_t player = (flags >> 8) & 0xF;
    // The same call hides the icon once the player is ready and shows it again if they no longer
    // are. A nonzero result ends the run without touching the sprite.
    if (set_hidden(rdram, ctx, desc, done(rdram, player) ? 1 : 0) != 0) {
        runtime::return_u32(ctx, 1);
        return;
    }
    const std::int32_t width = mem_s16(rdram, desc + sd::kWidth);
    std::int32_t last_column = width - 1;
    // Only mode 1 is a bar. The limits match the stats table, four floats (16 bytes) per player;
    // anything outside them keeps the full width.
    if (mode == 1 && player < 4 && line < 4) {
        const float fill = mem_f32(rdram, g_fe_stats.address + 16 * player + 4 * line);
        // The last column is inclusive, hence the minus one: a fill of 0.5 on a width of 64 gives
        // 31. A fill of 0 gives -1, which the next line raises to 2, so a sliver of the bar
        // remains.
        last_column = runtime::guest_convert_to_s32(fill * static_cast<float>(width) - 1.0f,
                                                    runtime::GuestRoundingMode::TowardZero);
        if (last_column < 2) last_column = 2;
    }
    write_u16(rdram, desc + sd::kLastColumn, static_cast<std::uint16_t>(last_column));
    // Comes after the column is stored, so the sprite is set from the new value.
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
    runtime::return_u32(ctx, 1);
}

// Draws the four lines for a player who is not ready. legend_shown requires a single player, so
// the outer loop yields text for player 0 at most.
void fe_legend_text_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    handler_text::depth(rdram, ctx, 0.0f);
    handler_text::select_font(rdram, ctx, 12);
    handler_text::colour_index(rdram, ctx, 1);
    const std::int32_t players = player_count(rdram);
    for (std::int32_t p = 0; p < players && p < 4; ++p) {
        if (done(rdram, static_cast<std::uint32_t>(p))) continue;
        for (std::uint32_t i = 0; i < 4; ++i) {
            if (!legend_shown(rdram)) continue;
            runtime::GuestStackFrame handle(ctx, 8);
            // The highest slot number as a signed byte: a count of 5 gives 4, and a count of 0
            // gives -1, passed on as 0xFFFFFFFF.
            const std::uint32_t last_slot =
                static_cast<std::uint32_t>(static_cast<std::int8_t>(mem_u8(rdram, g_resource_slot_count.address) - 1));
            const std::uint32_t image = GuestCall(rdram, ctx)
                                            .u32(kFeLegendLineImage)
                                            .u32(handle.address())
                                            .u32(0)
                                            .u32(last_slot)
                                            .u32(1)
                                            .call(routine::image_asset_find);
            // Without the image there is no spacing to draw the line at: it is left out.
            if (runtime::guest_ram_bytes_from(image) < kImageHeight + 2) continue;
            const std::int32_t height = runtime::mem_u16(rdram, image + kImageHeight);
            const std::int32_t y = static_cast<std::int16_t>((height >> 3) * 2 * static_cast<std::int32_t>(i) + kTop -
                                                             handler_text::line_height(rdram, ctx));
            handler_text::draw(rdram, ctx, kLeft, y, screen_choice(rdram, kLegendGroup, static_cast<std::int32_t>(i)));
        }
    }
    // Runs even when no line was drawn, so the depth of 0 set at the start never outlasts this
    // handler.
    handler_text::depth(rdram, ctx, handler_text::kNoDepth);
    runtime::return_u32(ctx, 1);
}

}  // namespace game

namespace game {

namespace {

constexpr runtime::GuestFunctionRow kVehicleSetupLegendRows[] = {
    {routine::fe_legend_icon_update, fe_legend_icon_update, 0},
    {routine::fe_legend_text_draw, fe_legend_text_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_setup_legend_rows() { return kVehicleSetupLegendRows; }

}  // namespace game
