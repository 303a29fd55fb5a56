// Stands for the timed main-section screen of mode 0x8 (the demonstration after the title):
// it goes straight back to the title.
#include <array>

#include "game/flow/game_mode.h"
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void mode8_screen_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).u32(mode_bit::kTitleScreen).call(routine::mode_request);
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 1> kMainLoopScreenStandInRows{{
    {routine::mode8_screen_update, mode8_screen_update, 0},
}};

}  // namespace

runtime::GuestFunctionRows main_loop_screen_stand_in_rows() { return kMainLoopScreenStandInRows; }

}  // namespace game
