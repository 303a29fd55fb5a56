// Stand-ins for the text and 2D element library: the sprite-descriptor groups, the views, the
// text style, the fonts and the text drawing, and the race block's settings writer and reader.
// Until the library exists there is nothing to draw, so a group is never made (its first
// descriptor reads 0), the views have nothing to move or colour, no font is ever selected (the
// previous font reads as none), text takes no width and is drawn nowhere. The settings of the
// race block are the player's data, so their writer and reader already store and read them as
// the save code expects: bytes of the race block, re-checksummed and queued on change.
#include <array>
#include <optional>

#include "game/flow/save_data.h"
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sprite_desc_group_create(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

void sprite_desc_group_free(std::uint8_t*, runtime::GuestCpuContext*) {}

void views_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr std::uint32_t kRaceBlockPayload = 16;

// The byte of setting `n` (21..24 and 26..31) in the race block.
std::optional<std::uint32_t> race_setting_byte(std::uint32_t n) {
    if (n >= 21 && n <= 24) return save_data::kRaceBlock + 4 + 4 + (n - 21);
    if (n >= 26 && n <= 31) return save_data::kRaceBlock + 4 + 8 + (n - 26);
    return std::nullopt;
}

}  // namespace

void voice_stop_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto context = runtime::guest_address(ctx->r[runtime::kT0]);
    const std::optional<std::uint32_t> byte = race_setting_byte(runtime::arg_u32(rdram, ctx, 0) & 0xFF);
    const auto value = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 2));
    const std::uint32_t data = save_data_of(rdram, context);
    if (!byte || data == 0 || runtime::mem_u8(rdram, data + *byte) == value) return;
    runtime::write_u8(rdram, data + *byte, value);
    commit_section(rdram, ctx, context, save_data::kRaceBlock, kRaceBlockPayload);
}

void func_800B4B00(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t data = save_data_of(rdram, runtime::arg_u32(rdram, ctx, 0));
    const std::optional<std::uint32_t> byte = race_setting_byte(runtime::arg_u32(rdram, ctx, 1) & 0xFF);
    runtime::return_s32(ctx, byte && data != 0 ? runtime::mem_s8(rdram, data + *byte) : 0);
}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}
void no_previous_font(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, -1); }
void answers_zero(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 12> kText2dStandInRows{{
    {routine::views_reset_all, nothing, 0},
    {routine::text_style_reset, nothing, 0},
    {routine::font_select, no_previous_font, 0},
    {routine::frame_callback_table_init, nothing, 0},
    {routine::sprite_desc_group_create, sprite_desc_group_create, 0},
    {routine::sprite_desc_group_free, sprite_desc_group_free, 0},
    {routine::views_update, views_update, 0},
    {routine::text_set_color_index, nothing, 0},
    {routine::text_draw, nothing, 0},
    {routine::text_width, answers_zero, 0},
    {routine::voice_stop_2, voice_stop_2, 0},
    {routine::func_800B4B00, func_800B4B00, 0},
}};

}  // namespace

runtime::GuestFunctionRows text_2d_stand_in_rows() { return kText2dStandInRows; }

}  // namespace game
