// Stand-ins for the text and 2D element library: the sprite-descriptor groups, the views, the
// text style, the fonts and the text drawing. Until the library exists there is nothing to
// draw, so a group is never made (its first descriptor reads 0), the views have nothing to move
// or colour, no font is ever selected (the previous font reads as none), text takes no width
// and is drawn nowhere.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sprite_desc_group_create(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

void sprite_desc_group_free(std::uint8_t*, runtime::GuestCpuContext*) {}

void views_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}
void no_previous_font(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, -1); }
void answers_zero(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 10> kText2dStandInRows{{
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
}};

}  // namespace

runtime::GuestFunctionRows text_2d_stand_in_rows() { return kText2dStandInRows; }

}  // namespace game
