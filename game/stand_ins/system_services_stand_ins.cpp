// Stand-in for the system services' reset of the 2D element instance list, which the timed
// demo's tear-down calls. No race has placed elements on that list yet, so there is nothing to
// free and the list stays as it is.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 1> kSystemServicesStandInRows{{
    {routine::ui_element_list_reset, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
