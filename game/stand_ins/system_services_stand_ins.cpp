// Stands in for the system services' positional sound start, which a vehicle with positional
// sounds calls when its race sounds start. Until it is built no positional sound plays: it
// answers -1, the handle of no sound, which every stop and update takes as nothing to do. And
// for the reset of the UI element instance list when a race is left: nothing builds that list
// yet, so there is nothing to free.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sound_play_at(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0xFFFFFFFFu); }

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 2> kSystemServicesStandInRows{{
    {routine::sound_play_at, sound_play_at, 0},
    {routine::ui_element_list_reset, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
