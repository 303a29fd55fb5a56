// Stand-in for the main-loop frame and the routine that returns its second argument. The real frame runs the game's modes, screens and frame
// render and waits on the hand-over queue between frames; without those subsystems the frame
// only waits, so the main thread blocks instead of spinning at a priority above the threads
// it would starve.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/system/os_call_addresses.h"
#include "game/system/system_threads.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

// One routine at three addresses; the sound engine's sample hooks are two of them.
void return_second_arg(std::uint8_t*, runtime::GuestCpuContext* ctx) { ctx->r[runtime::kV0] = ctx->r[runtime::kA1]; }

void func_800FD464(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestStackFrame message(ctx, 8);
    runtime::GuestCall(rdram, ctx).u32(kHandOverQueue.queue).u32(message.address()).s32(os::kBlock).call(os::kRecvMesg);
}

namespace {

// Size 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 2> kMainLoopStandInRows{{
    {kMainLoopFrame, func_800FD464, 0},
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
