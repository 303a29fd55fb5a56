// Stand-in for audio output: the shared record that the set-event-message hook fills, the
// completion-mode switches, and callbacks that accept the guest's audio without a host device,
// as far as a boot-diagnostic run needs them. Playback through SDL replaces these bodies;
// port/audio_output.h stays their contract.
#include "port/audio_output.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

namespace velkor {

namespace {

bool environment_is(const char* name, std::string_view value) {
    const char* text = std::getenv(name);
    return text != nullptr && value == text;
}

}  // namespace

AudioOutputState& audio_output_state() {
    static AudioOutputState state;
    return state;
}

void configure_audio_modes_from_environment() {
    AudioOutputState& state = audio_output_state();
    std::lock_guard lock(state.mutex);
    state.windows_audio_mode = environment_is("VELKOR_WINDOWS_AUDIO", "1");
    state.completion_mode = state.windows_audio_mode || !environment_is("VELKOR_AUDIO_DMA_TIMING", "0");
}

void set_audio_frequency(std::uint32_t rate) {
    AudioOutputState& state = audio_output_state();
    std::lock_guard lock(state.mutex);
    state.guest_rate = rate;
    state.host_rate = rate;
}

void queue_audio_samples(const std::int16_t*, std::size_t) {}

std::size_t get_audio_frames_remaining() { return 0; }

void pump_audio_output() {}

AudioPumpThread::AudioPumpThread() : PeriodicThread(std::chrono::milliseconds(1), pump_audio_output) {}

}  // namespace velkor
