// Stand-in for the main-loop area's routine that returns its second argument, which the sound
// engine's sample hooks reach at three addresses.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "runtime/base/guest_calling_convention.h"

namespace game {

// One routine at three addresses; the sound engine's sample hooks are two of them.
void return_second_arg(std::uint8_t*, runtime::GuestCpuContext* ctx) { ctx->r[runtime::kV0] = ctx->r[runtime::kA1]; }

namespace {

// Size 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 1> kMainLoopStandInRows{{
    {0x800FE790u, return_second_arg, 0},
}};
constexpr std::array<runtime::GuestFunctionRow, 2> kMainLoopSection0StandInRows{{
    {0x80014CFCu, return_second_arg, 0},
    {0x80014D08u, return_second_arg, 0},
}};

}  // namespace

runtime::GuestFunctionRows main_loop_stand_in_rows() { return kMainLoopStandInRows; }
runtime::GuestFunctionRows main_loop_section0_stand_in_rows() { return kMainLoopSection0StandInRows; }

}  // namespace game
