// The game produces audio in buffers at a rate it chooses and hands each buffer to the
// audio interface; the port resamples to the host device and keeps it fed. The runtime only
// passes both on. A sample buffer is passed as a host pointer into guest memory: the port
// reads it before the game reuses the buffer, as the console's DMA would.
#include "runtime/hardware/audio_rate.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "runtime/base/guest_memory.h"
#include "runtime/hardware/video_interface.h"

namespace guestos {

namespace {

std::mutex g_audio_mutex;
runtime::AudioCallbacks g_audio;
std::atomic<std::uint32_t> g_rate{0};

runtime::AudioCallbacks audio_callbacks() {
    std::lock_guard lock(g_audio_mutex);
    return g_audio;
}

void announce_rate(std::uint32_t frequency) {
    runtime::AudioCallbacks audio = audio_callbacks();
    if (audio.set_frequency != nullptr) audio.set_frequency(frequency);
    g_rate.store(frequency);
}

// The buffer's KSEG0 address when all of it lies in the console's RAM and it starts on a
// whole sample: the port reads it as 16-bit samples, which an odd address would misalign.
std::optional<std::uint32_t> buffer_in_ram(std::uint32_t buffer, std::uint32_t bytes) {
    if (buffer < runtime::kGuestMemoryBase || buffer > 0xBFFFFFFFu) return std::nullopt;
    if ((buffer & 1u) != 0) return std::nullopt;
    std::uint32_t physical = virtual_to_physical(buffer);
    if (physical > runtime::kGuestRamSize || bytes > runtime::kGuestRamSize - physical) return std::nullopt;
    return runtime::kGuestMemoryBase + physical;
}

}  // namespace

void set_audio_callbacks(runtime::AudioCallbacks callbacks) {
    std::lock_guard lock(g_audio_mutex);
    g_audio = callbacks;
}

void init_audio_rate() { announce_rate(kStartupAudioRate); }

std::uint32_t set_audio_frequency(std::uint32_t frequency) {
    announce_rate(frequency);
    return frequency;
}

std::uint32_t current_audio_rate() { return g_rate.load(); }

std::int32_t queue_audio_samples(std::uint8_t* rdram, std::uint32_t buffer, std::uint32_t bytes) {
    std::size_t samples = bytes / 2;
    if (samples == 0) return 0;
    std::optional<std::uint32_t> address = buffer_in_ram(buffer, bytes);
    if (!address) return 0;
    runtime::AudioCallbacks audio = audio_callbacks();
    if (audio.queue_samples != nullptr) {
        audio.queue_samples(reinterpret_cast<const std::int16_t*>(rdram + runtime::host_offset(*address)), samples);
    }
    return 0;
}

void reset_audio_rate() {
    std::lock_guard lock(g_audio_mutex);
    g_audio = {};
    g_rate.store(0);
}

}  // namespace guestos
