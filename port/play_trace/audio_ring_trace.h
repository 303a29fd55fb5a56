#pragma once
// The audio ring trace, written as the guest queues each audio buffer.
#include <cstdint>

namespace velkor {

// With VELKOR_AUDIO_RING_TRACE naming a file, adds the synthesizer's ring state as the guest
// queues the audio buffer at guest address `buffer`; nothing otherwise.
void trace_audio_ring(const std::uint8_t* rdram, std::uint32_t buffer);

}  // namespace velkor
