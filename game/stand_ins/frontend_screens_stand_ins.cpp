// Stands for the front-end screen of mode 0x40 (the game type screen): it stays on screen,
// drawing nothing. Its row belongs to the first overlay's table (ROM key 0xC9DFA0): it becomes
// callable only once the overlay has been inflated and checked.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/first_overlay_routines.h"

namespace game {

void overlay_a_func_80399D10(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 1> kFrontendScreenStandInRows{{
    {routine::overlay_a_func_80399D10, overlay_a_func_80399D10, 0},
}};

}  // namespace

runtime::GuestFunctionRows frontend_screen_stand_in_rows() { return kFrontendScreenStandInRows; }

}  // namespace game
