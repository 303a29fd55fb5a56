// Stand-ins for the 2D element library: the sprite-descriptor groups, the views and the
// frame-callback table. Until those parts of the library exist, a group is never made (its first
// descriptor reads 0), the views have nothing to move or colour, and a routine registered to run
// every frame is not kept (the pulsing text colour stays where its first use put it).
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

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 6> kText2dStandInRows{{
    {routine::views_reset_all, nothing, 0},
    {routine::frame_callback_table_init, nothing, 0},
    {routine::frame_callback_register, nothing, 0},
    {routine::sprite_desc_group_create, sprite_desc_group_create, 0},
    {routine::sprite_desc_group_free, sprite_desc_group_free, 0},
    {routine::views_update, views_update, 0},
}};

}  // namespace

runtime::GuestFunctionRows text_2d_stand_in_rows() { return kText2dStandInRows; }

}  // namespace game
