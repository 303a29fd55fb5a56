#pragma once
// Audio output to the host device: an SDL audio device in queue mode fed by the runtime's three
// audio callbacks, the pump that tells the guest when a buffer has been played (in the
// host-paced completion mode), the optional capture file, and the shared record behind them.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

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
    // When playback started: from then on the stream plays at host_rate by the host's clock.
    std::chrono::steady_clock::time_point stream_start{};
    // The queue and message the guest registered for the audio-interface event (event 6),
    // held here when the port paces completions itself.
    std::uint32_t ai_queue = 0;
    std::uint32_t ai_message = 0;
    // Per queued buffer, the byte count handed to the device once it was queued.
    std::deque<std::uint64_t> pending_completions;
    std::uint64_t bytes_queued_total = 0;

    std::chrono::steady_clock::time_point interval_start{};
    std::uint64_t interval_samples = 0;
    std::uint32_t peak_queued_bytes = 0;
    std::uint64_t interval_empty_arrivals = 0;
    std::uint64_t samples_total = 0;
    std::uint64_t empty_arrivals_total = 0;
    std::uint64_t clipped_total = 0;
    std::uint64_t clipped_at_last_report = 0;
};

AudioOutputState& audio_output_state();

// From the environment: VELKOR_WINDOWS_AUDIO exactly "1" selects the private Windows output
// and forces the completion mode; otherwise the mode is on unless VELKOR_AUDIO_DMA_TIMING is
// exactly "0".
void configure_audio_modes_from_environment();

// Runtime callbacks. set_audio_frequency (re)opens the device and ends the process with 52
// when it cannot (the sentence of no_sound_output); queue_audio_samples takes guest memory's
// halfwords (two 16-bit samples per host word, swapped) and ends the process with 52 on a
// queue failure and with 54 when more than 500 ms wait in a "play", "menu-test" or
// "track-test" run.
void set_audio_frequency(std::uint32_t rate);
void queue_audio_samples(const std::int16_t* samples, std::size_t sample_count);
std::size_t get_audio_frames_remaining();

// One pump step (whether it told the guest of a played buffer), and the thread that runs it every
// millisecond until stopped.
bool pump_audio_output();
class AudioPumpThread : public PeriodicThread {
public:
    AudioPumpThread();
};

// The sentence for a machine with no sound output, after SDL's `reason`: what the player can do.
std::string no_sound_output(const char* reason);

// Windows-audio mode has no output here: raises std::runtime_error with the sentence to show.
[[noreturn]] void raise_windows_audio_unavailable();

// VELKOR_AUDIO_CAPTURE_SECONDS as the capture length: base 10, default 30, at least 1, at most
// 1800 (text that is not a number counts as absent).
std::uint32_t audio_capture_seconds(const char* text);

// Closes the device and forgets every count (for tests; the program closes nothing).
void reset_audio_output();

}  // namespace velkor
