// Stand-in for the Controller Pak service the race set-ups call that is not translated yet: the
// flush of pending note writes, which has nothing pending to write.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 1> kControllerPakStandInRows{{
    {routine::pak_notes_flush_all, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows controller_pak_stand_in_rows() { return kControllerPakStandInRows; }

}  // namespace game
