// Stand-ins for the game system services the boot calls. The resource-loading thread makes
// its request queue and waits on it; it loads nothing, so a request stays unanswered rather
// than being reported done. The display-list set-up and close and the viewport rescale have
// nothing to act on until the rendering subsystems exist. The game state reset finds nothing to
// reset, and the game's sound channels are neither built nor released.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/system/os_call_addresses.h"
#include "game/system/system_threads.h"
#include "game/system/video_modes.h"
#include "game/system_services/game_sound_start.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kResourceRequestQueue = 0x80156BB0u;
// The stand-in's own choice of a slot for the queue's one message, right after the record.
constexpr std::uint32_t kResourceRequestBuffer = 0x80156BC8u;

}  // namespace

void resource_load_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx)
        .u32(kResourceRequestQueue)
        .u32(kResourceRequestBuffer)
        .u32(1)
        .call(os::kCreateMesgQueue);
    runtime::GuestStackFrame request(ctx, 8);
    for (;;) {
        runtime::GuestCall(rdram, ctx)
            .u32(kResourceRequestQueue)
            .u32(request.address())
            .s32(os::kBlock)
            .call(os::kRecvMesg);
    }
}

void gfx_state_init(std::uint8_t*, runtime::GuestCpuContext*) {}

void gfx_list_finish(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

void views_rescale(std::uint8_t*, runtime::GuestCpuContext*) {}

void game_state_reset(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_init(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_channels_release(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 7> kSystemServicesStandInRows{{
    {kResourceLoadThreadEntry, resource_load_thread, 0},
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
