// Stand-ins for the game system services the boot, the start-up and the frame start call. The
// object-list runner has no objects to run. The game state reset finds nothing to reset, and the
// game's sound channels are neither built nor released. The camera and the
// sprite-descriptor table keep the values the game's image gives them; the
// viewport layout stays at one view.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/main_loop/frame_routines.h"
#include "game/system_services/game_sound_start.h"
#include "game/world/world_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void object_list_run(std::uint8_t*, runtime::GuestCpuContext*) {}

void game_state_reset(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_init(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_release(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void camera_reset(std::uint8_t*, runtime::GuestCpuContext*) {}
void sprite_desc_table_init(std::uint8_t*, runtime::GuestCpuContext*) {}
void view_layout_setup(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

constexpr std::array<runtime::GuestFunctionRow, 7> kSystemServicesStandInRows{{
    {kGameStateReset, game_state_reset, 0},
    {kSoundChannelsInit, sound_channels_init, 0},
    {kSoundChannelsRelease, sound_channels_release, 0},
    {frame_routine::kObjectListRun, object_list_run, 0},
    {world_routine::kCameraReset, camera_reset, 0},
    {world_routine::kSpriteDescTableInit, sprite_desc_table_init, 0},
    {world_routine::kViewLayoutSetup, view_layout_setup, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
