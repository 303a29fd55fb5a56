// Stands in for the second code overlay's display of game types 4 and 6, which the race
// display runs after its own item counters: it draws nothing; and for the overlay's first
// step of the race frame in game type 6, which does nothing.
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/second_overlay_routines.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// The size is 0: this body stands in for a routine not translated yet.
constexpr runtime::GuestFunctionRow kGametypeOverlayStandInRows[] = {
    {routine::overlay_b_hud_draw, nothing, 0},
    {routine::overlay_b_func_8038FCE0, nothing, 0},
};

}  // namespace

runtime::GuestFunctionRows gametype_overlay_stand_in_rows() { return kGametypeOverlayStandInRows; }

}  // namespace game
