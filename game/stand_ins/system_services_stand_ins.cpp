// Stand-ins for the game system services the boot, the start-up and the frame start call. The
// game state reset finds nothing to reset, and the game's sound channels are neither built nor
// released. The start-up data, the input defaults, the camera and the sprite-descriptor table
// keep the values the game's image gives them, except that the input defaults create the
// input lock, which the main thread's input processing takes every frame; the viewport layout
// stays at one view.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/core_services/queue_lock.h"
#include "game/system_services/game_sound_start.h"
#include "game/world/world_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void game_state_reset(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_init(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_release(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void startup_data_init(std::uint8_t*, runtime::GuestCpuContext*) {}
constexpr std::uint32_t kInputLock = 0x801497A8u;
constexpr std::uint32_t kInputLockBuffer = 0x80152730u;
constexpr std::uint32_t kInputLockCreated = 0x80111968u;

void input_defaults_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, kInputLockCreated) != 0) return;
    runtime::write_u8(rdram, kInputLockCreated, 1);
    create_queue_lock(rdram, ctx, kInputLock, kInputLockBuffer);
}
void camera_reset(std::uint8_t*, runtime::GuestCpuContext*) {}
void sprite_desc_table_init(std::uint8_t*, runtime::GuestCpuContext*) {}
void view_layout_setup(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

constexpr std::array<runtime::GuestFunctionRow, 8> kSystemServicesStandInRows{{
    {kGameStateReset, game_state_reset, 0},
    {kSoundChannelsInit, sound_channels_init, 0},
    {kSoundChannelsRelease, sound_channels_release, 0},
    {world_routine::kStartupDataInit, startup_data_init, 0},
    {world_routine::kInputDefaultsApply, input_defaults_apply, 0},
    {world_routine::kCameraReset, camera_reset, 0},
    {world_routine::kSpriteDescTableInit, sprite_desc_table_init, 0},
    {world_routine::kViewLayoutSetup, view_layout_setup, 0},
}};

}  // namespace

runtime::GuestFunctionRows system_services_stand_in_rows() { return kSystemServicesStandInRows; }

}  // namespace game
