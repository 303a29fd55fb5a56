#pragma once
// The audio interface as the game reaches it: the output rate (osAiSetFrequency) and the
// hand-off of each produced sample buffer (osAiSetNextBuffer) to the port's audio output.
#include <cstdint>

#include "runtime/base/runtime_configuration.h"

namespace guestos {

inline constexpr std::uint32_t kStartupAudioRate = 48000;

void set_audio_callbacks(runtime::AudioCallbacks callbacks);

// At runtime start: announces 48000 Hz.
void init_audio_rate();
// osAiSetFrequency: passes the rate on and returns it unchanged.
std::uint32_t set_audio_frequency(std::uint32_t frequency);
// The rate last announced (0 before any).
std::uint32_t current_audio_rate();

// osAiSetNextBuffer: hands bytes / 2 16-bit samples at guest `buffer` to the port; a buffer
// of less than one sample, or one that does not lie in guest RAM, is ignored. 0.
std::int32_t queue_audio_samples(std::uint8_t* rdram, std::uint32_t buffer, std::uint32_t bytes);

// No callbacks, rate 0 (tests).
void reset_audio_rate();

}  // namespace guestos
