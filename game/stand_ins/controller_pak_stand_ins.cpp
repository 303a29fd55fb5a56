// Stand-ins for the Controller Pak services the mode set-ups and the pacer's reset call: the
// note selection, the flush of pending note writes and the rumble stop. Without the Controller
// Pak subsystem there are no notes to select or write and no motor running.
#include <array>

#include "game/flow/flow_routines.h"
#include "game/stand_ins/stand_ins.h"
#include "game/world/world_routines.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 3> kControllerPakStandInRows{{
    {flow_routine::kPakNoteSetSelected, nothing, 0},  // pak_note_set_selected
    {flow_routine::kPakNotesFlushAll, nothing, 0},    // pak_notes_flush_all
    {world_routine::kRumbleStopAll, nothing, 0},      // rumble_stop_all
}};

}  // namespace

runtime::GuestFunctionRows controller_pak_stand_in_rows() { return kControllerPakStandInRows; }

}  // namespace game
