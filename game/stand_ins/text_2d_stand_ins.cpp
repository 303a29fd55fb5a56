// Stand-ins for the text and 2D element library: the sprite-descriptor groups, the views, the
// text style, the fonts and the text drawing. Until the library exists there is nothing to
// draw, so a group is never made (its first descriptor reads 0), the views have nothing to move
// or colour, no font is ever selected (the previous font reads as none), text takes no width
// and is drawn nowhere.
#include <array>

#include "game/flow/flow_routines.h"
#include "game/main_loop/frame_routines.h"
#include "game/stand_ins/stand_ins.h"
#include "game/world/world_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sprite_desc_group_create(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

void sprite_desc_group_free(std::uint8_t*, runtime::GuestCpuContext*) {}

void views_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}
void no_previous_font(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, -1); }
void answers_zero(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

constexpr std::uint32_t kTextSetColorIndex = 0x800B74A0u;
constexpr std::uint32_t kTextDraw = 0x800B71D4u;
constexpr std::uint32_t kTextWidth = 0x800B3FA4u;

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 10> kText2dStandInRows{{
    {world_routine::kViewsResetAll, nothing, 0},          // views_reset_all
    {world_routine::kTextStyleReset, nothing, 0},         // text_style_reset
    {world_routine::kFontSelect, no_previous_font, 0},    // font_select
    {flow_routine::kFrameCallbackTableInit, nothing, 0},  // frame_callback_table_init
    {frame_routine::kSpriteDescGroupCreate, sprite_desc_group_create, 0},
    {frame_routine::kSpriteDescGroupFree, sprite_desc_group_free, 0},
    {frame_routine::kViewsUpdate, views_update, 0},
    {kTextSetColorIndex, nothing, 0},  // text_set_color_index
    {kTextDraw, nothing, 0},           // text_draw
    {kTextWidth, answers_zero, 0},     // text_width
}};

}  // namespace

runtime::GuestFunctionRows text_2d_stand_in_rows() { return kText2dStandInRows; }

}  // namespace game
