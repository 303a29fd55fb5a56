// Stand-ins for the game system services the boot calls. The game state reset finds nothing
// to reset, and the game's sound channels are neither built nor released.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/system_services/game_sound_start.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void game_state_reset(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_init(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_release(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 3> kSystemServicesStandInRows{{
    {kGameStateReset, game_state_reset, 0},
    {kSoundChannelsInit, sound_channels_init, 0},
    {kSoundChannelsRelease, sound_channels_release, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
