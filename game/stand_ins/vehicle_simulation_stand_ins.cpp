// Stand-in for the simulation thread (guest thread 5). Like the real one it creates its
// retrace queue and registers with the scheduler as a retrace client; each retrace message
// it receives would read the controllers and step the simulation, which waits for its
// subsystem.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/system/os_call_addresses.h"
#include "game/system/scheduler.h"
#include "game/system/system_threads.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kRetraceQueue = 0x8017A498u;
constexpr std::uint32_t kRetraceBuffer = 0x8017A4B8u;
constexpr std::uint32_t kRetraceSlots = 8;

}  // namespace

void sim_thread_main(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).u32(kRetraceQueue).u32(kRetraceBuffer).u32(kRetraceSlots).call(os::kCreateMesgQueue);
    runtime::GuestStackFrame client(ctx, kSchedClientSize);
    runtime::GuestCall(rdram, ctx)
        .u32(g_scheduler.address)
        .u32(client.address())
        .u32(kRetraceQueue)
        .call(sched_client_add);
    runtime::GuestStackFrame message(ctx, 8);
    for (;;) {
        runtime::GuestCall(rdram, ctx).u32(kRetraceQueue).u32(message.address()).s32(os::kBlock).call(os::kRecvMesg);
    }
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 1> kVehicleSimulationStandInRows{{
    {kSimulationThreadEntry, sim_thread_main, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_simulation_stand_in_rows() { return kVehicleSimulationStandInRows; }

}  // namespace game
