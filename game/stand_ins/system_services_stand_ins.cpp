// Stand-ins for the game system services the boot, the start-up and the frame start call. The
// start-up data keeps the values the game's image gives it; the input defaults do too, except
// that they create the input lock, which the main thread's input processing takes every frame.
// The heap sweep between modes leaves the heap as it is.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/core_services/queue_lock.h"
#include "game/system_services/neighbour_routines.h"
#include "game/world/world_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kInputLock = 0x801497A8u;
constexpr std::uint32_t kInputLockBuffer = 0x80152730u;
constexpr std::uint32_t kInputLockCreated = 0x80111968u;

void startup_data_init(std::uint8_t*, runtime::GuestCpuContext*) {}

void input_defaults_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, kInputLockCreated) != 0) return;
    runtime::write_u8(rdram, kInputLockCreated, 1);
    create_queue_lock(rdram, ctx, kInputLock, kInputLockBuffer);
}

void heap_sweep_compact(std::uint8_t*, runtime::GuestCpuContext*) {}

constexpr std::array<runtime::GuestFunctionRow, 3> kSystemServicesStandInRows{{
    {world_routine::kStartupDataInit, startup_data_init, 0},
    {world_routine::kInputDefaultsApply, input_defaults_apply, 0},
    {neighbour::kHeapSweepCompact, heap_sweep_compact, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
