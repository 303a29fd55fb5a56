// Stands in for the game's sound channels and per-retrace sound update.
// No channel is free, so a sound asked for keeps waiting, and the other channel requests and
// the engine option go nowhere; the per-retrace update ranks nothing.
#include <cstdint>

#include "game/core_services/sound_command_server.h"
#include "game/stand_ins/stand_ins.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sound_channel_start(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, -1); }

void sound_channel_request(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_retrace_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr runtime::GuestFunctionRow kCoreServicesStandInRows[] = {
    {kSoundChannelStart, sound_channel_start, 0},        {kSoundChannelStop, sound_channel_request, 0},
    {kSoundChannelSetVolume, sound_channel_request, 0},  {kSoundChannelSetPan, sound_channel_request, 0},
    {kSoundChannelSetBalance, sound_channel_request, 0}, {kSoundChannelSetPitch, sound_channel_request, 0},
    {kSoundChannelPostOption, sound_channel_request, 0}, {kSoundRetraceUpdate, sound_retrace_update, 0},
};

}  // namespace

runtime::GuestFunctionRows core_services_stand_in_rows() { return kCoreServicesStandInRows; }

}  // namespace game
