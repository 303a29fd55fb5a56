// Stand-in for the main-loop frame. The real frame runs the game's modes, screens and frame
// render and waits on the hand-over queue between frames; without those subsystems the frame
// only waits, so the main thread blocks instead of spinning at a priority above the threads
// it would starve.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/system/os_call_addresses.h"
#include "game/system/system_threads.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void func_800FD464(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestStackFrame message(ctx, 8);
    runtime::GuestCall(rdram, ctx).u32(kHandOverQueue.queue).u32(message.address()).s32(os::kBlock).call(os::kRecvMesg);
}

namespace {

// Size 0: this body stands in for a routine not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 1> kMainLoopStandInRows{{
    {kMainLoopFrame, func_800FD464, 0},
}};

}  // namespace

runtime::GuestFunctionRows main_loop_stand_in_rows() { return kMainLoopStandInRows; }

}  // namespace game
