#pragma once
// Audio output to the host device: the three audio callbacks of the runtime, the pump thread
// that paces the guest's audio completions, and the shared record behind them.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "port/periodic_thread.h"

namespace velkor {

struct AudioOutputState {
    std::mutex mutex;  // the audio mutex
    std::uint32_t device = 0;
    std::uint32_t guest_rate = 0;
    std::uint32_t host_rate = 0;
    bool completion_mode = false;
    bool windows_audio_mode = false;
    bool stream_started = false;
    // The queue and message the guest registered for the audio-interface event (event 6),
    // held here when the port paces completions itself.
    std::uint32_t ai_queue = 0;
    std::uint32_t ai_message = 0;
};

AudioOutputState& audio_output_state();

// From the environment: VELKOR_WINDOWS_AUDIO exactly "1" selects the private Windows output
// and forces the completion mode; otherwise the mode is on unless VELKOR_AUDIO_DMA_TIMING is
// exactly "0".
void configure_audio_modes_from_environment();

// Runtime callbacks.
void set_audio_frequency(std::uint32_t rate);
void queue_audio_samples(const std::int16_t* samples, std::size_t sample_count);
std::size_t get_audio_frames_remaining();

// One pump step, and the thread that runs it every millisecond until stopped.
void pump_audio_output();
class AudioPumpThread : public PeriodicThread {
public:
    AudioPumpThread();
};

}  // namespace velkor
