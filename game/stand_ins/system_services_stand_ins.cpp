// Stands in for the system services' positional sound start, which a vehicle with positional
// sounds calls when its race sounds start. Until it is built no positional sound plays: it
// answers -1, the handle of no sound, which every stop and update takes as nothing to do.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sound_play_at(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0xFFFFFFFFu); }

namespace {

// The size is 0: this body stands in for a routine not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 1> kSystemServicesStandInRows{{
    {routine::sound_play_at, sound_play_at, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
