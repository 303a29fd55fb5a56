// Stand-ins for the game world's race start-up and its screen helpers, and for the deferred
// text replay the frame submit runs before it closes the library list. The race start-up has
// no race to run, the screen helpers nothing to animate, and the replay has no text library to
// draw with.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/render/frame_render.h"
#include "game/symbols/main_section_routines.h"

namespace game {

void race_start_update(std::uint8_t*, runtime::GuestCpuContext*) {}

void screen_helpers_animate(std::uint8_t*, runtime::GuestCpuContext*) {}

void world_velocity_integrate(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 3> kWorldStandInRows{{
    {routine::race_start_update, race_start_update, 0},
    {routine::screen_helpers_animate, screen_helpers_animate, 0},
    {routine::world_velocity_integrate, world_velocity_integrate, 0},
}};

}  // namespace

runtime::GuestFunctionRows world_stand_in_rows() { return kWorldStandInRows; }

}  // namespace game
