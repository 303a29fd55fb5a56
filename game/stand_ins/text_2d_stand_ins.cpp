// Stand-ins for the text part of the text and 2D element library: the text style, the fonts and
// the text drawing. Until the text routines exist there is nothing to draw with, so no font is
// ever selected (the previous font reads as none), the style and colour have nothing to change,
// text takes no width and is drawn nowhere.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}
void no_previous_font(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, -1); }
void answers_zero(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 5> kText2dStandInRows{{
    {routine::text_style_reset, nothing, 0},
    {routine::font_select, no_previous_font, 0},
    {routine::text_set_color_index, nothing, 0},
    {routine::text_draw, nothing, 0},
    {routine::text_width, answers_zero, 0},
}};

}  // namespace

runtime::GuestFunctionRows text_2d_stand_in_rows() { return kText2dStandInRows; }

}  // namespace game
