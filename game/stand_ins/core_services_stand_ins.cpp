// Stands in for the game's per-retrace sound update: it ranks nothing and runs no channel
// update.
#include <cstdint>

#include "game/core_services/sound_command_server.h"
#include "game/stand_ins/stand_ins.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sound_retrace_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr runtime::GuestFunctionRow kCoreServicesStandInRows[] = {
    {kSoundRetraceUpdate, sound_retrace_update, 0},
};

}  // namespace

runtime::GuestFunctionRows core_services_stand_in_rows() { return kCoreServicesStandInRows; }

}  // namespace game
