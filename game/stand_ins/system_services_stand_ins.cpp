// Stand-ins for the game system services the boot calls. The display-list set-up and close
// and the viewport rescale have nothing to act on until the rendering subsystems exist. The
// game state reset finds nothing to reset, and the game's sound channels are neither built nor
// released.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/system/system_threads.h"
#include "game/system/video_modes.h"
#include "game/system_services/game_sound_start.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void gfx_state_init(std::uint8_t*, runtime::GuestCpuContext*) {}

void gfx_list_finish(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

void views_rescale(std::uint8_t*, runtime::GuestCpuContext*) {}

void game_state_reset(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_init(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_release(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 6> kSystemServicesStandInRows{{
    {kGfxStateInit, gfx_state_init, 0},
    {kGfxListFinish, gfx_list_finish, 0},
    {kViewsRescale, views_rescale, 0},
    {kGameStateReset, game_state_reset, 0},
    {kSoundChannelsInit, sound_channels_init, 0},
    {kSoundChannelsRelease, sound_channels_release, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
