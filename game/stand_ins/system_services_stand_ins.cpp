// Stand-in for the game system service the mode changes call that is not translated yet: the
// heap sweep between modes, which leaves the heap as it is.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void heap_sweep_compact(std::uint8_t*, runtime::GuestCpuContext*) {}

constexpr std::array<runtime::GuestFunctionRow, 1> kSystemServicesStandInRows{{
    {routine::heap_sweep_compact, heap_sweep_compact, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
