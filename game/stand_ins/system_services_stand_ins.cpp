// Stand-ins for the game system services the boot, the start-up and the frame start call. The
// object-list runner has no objects to run. The start-up data and the input defaults keep the
// values the game's image gives them. The heap sweep between modes leaves the heap as it is.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/main_loop/frame_routines.h"
#include "game/system_services/neighbour_routines.h"
#include "game/world/world_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void object_list_run(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void startup_data_init(std::uint8_t*, runtime::GuestCpuContext*) {}
void input_defaults_apply(std::uint8_t*, runtime::GuestCpuContext*) {}
void heap_sweep_compact(std::uint8_t*, runtime::GuestCpuContext*) {}

constexpr std::array<runtime::GuestFunctionRow, 4> kSystemServicesStandInRows{{
    {frame_routine::kObjectListRun, object_list_run, 0},
    {world_routine::kStartupDataInit, startup_data_init, 0},
    {world_routine::kInputDefaultsApply, input_defaults_apply, 0},
    {neighbour::kHeapSweepCompact, heap_sweep_compact, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
