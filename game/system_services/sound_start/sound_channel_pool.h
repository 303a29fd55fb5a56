#pragma once
// The game-side sound channels and their request nodes: built from the game heap when the
// game's sound starts, released after every channel has stopped and every request has been
// carried out.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSoundChannelBytes = 24;
inline constexpr std::uint32_t kSoundNodesPerChannel = 3;

// sound_channels_init: a0 number of channels n; n channels and 3n request nodes.
void sound_channels_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_channels_release: stops every channel, waits until the stop and the requests are
// done, and frees the channels and the nodes.
void sound_channels_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_channel_pool_rows();

}  // namespace game
