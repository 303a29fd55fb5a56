// Audio output through SDL in queue mode. The guest hands over finished buffers of interleaved
// 16-bit stereo at the rate it chose; they go to the device as they are (the device is opened
// at exactly that rate and SDL converts for the hardware), and nothing else feeds it.
//
// In the host-paced completion mode the port, not the runtime, tells the guest that a buffer
// has been played: the guest's audio-interface event message is posted once the play position
// is within 60 ms of that buffer's end, so the guest renders ahead by about that much. The
// device stays paused until 60 ms are queued, so playback starts with that margin.
//
// The play position is what the device has taken, but never more than the host's clock has
// played at the requested rate since playback started. A real device takes samples at its own
// clock; SDL's stand-in drivers (dummy, disk) take a device buffer every whole millisecond
// count that buffer lasts, rounded down (256 frames at 22050 Hz every 11 ms: 23272 frames a
// second), and the guest, paced by them alone, would render that much faster than it asked.
//
// Everything here runs under the one audio mutex: the callbacks on guest threads, the pump on
// its own thread, the host loop's reads.
//
// A lockstep run's clock is virtual: the stream plays by it alone, the device's own pace (host
// time) counts for nothing, and the pump runs before each retrace instead of on its own thread.
//
// A machine without a sound device (a server, a container) cannot open one: the run ends with
// one sentence that says how to run without sound. The sound library SDL drives on Linux prints
// its own account of the failed search, line by line, on standard error; those lines are held
// back while the device opens and never reach the player.
#include "port/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standard_error_capture.h"
#include "port/diagnostic_stages.h"
#include "port/profile_folder.h"
#include "runtime/mods/mod_registry.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/lockstep_clock.h"

namespace velkor {

namespace {

constexpr int kDeviceFailed = 52;
constexpr int kOutputStalled = 54;
constexpr std::uint16_t kDeviceBufferFrames = 256;
constexpr std::uint32_t kBytesPerFrame = 4;  // two signed 16-bit samples
constexpr std::uint32_t kPrefillMilliseconds = 60;
constexpr std::uint32_t kDefaultCaptureSeconds = 30;
constexpr std::uint32_t kMaxCaptureSeconds = 1800;

bool lockstep() { return guestos::lockstep_clock() != nullptr; }

// The time the stream plays by.
std::chrono::steady_clock::time_point stream_now() {
    if (lockstep())
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(guestos::elapsed_nanoseconds()));
    return std::chrono::steady_clock::now();
}

bool environment_is(const char* name, std::string_view value) {
    const char* text = std::getenv(name);
    return text != nullptr && value == text;
}

// Bytes of `milliseconds` of host audio.
std::uint64_t host_bytes_for(const AudioOutputState& state, std::uint32_t milliseconds) {
    return std::uint64_t{state.host_rate} * kBytesPerFrame * milliseconds / 1000;
}

std::uint32_t queued_bytes(const AudioOutputState& state) {
    if (state.windows_audio_mode || state.device == 0) return 0;
    return SDL_GetQueuedAudioSize(state.device);
}

// A run without a device never got to use its profile: the folders it made for it go again, and
// so does the mod list, once the runtime's saving thread (which writes it a second after the game
// starts, and may be in the middle of that now) has been stopped from writing it again.
[[noreturn]] void exit_with_device_failure(const std::string& sentence) {
    std::fputs(sentence.c_str(), stderr);
    std::fflush(stderr);
    runtime::mods::mod_registry().abandon_config_saving();
    remove_unused_profile_folders();
    std::_Exit(kDeviceFailed);
}

// Every line of `text` except the sound library's own, onto standard error.
void pass_on_all_but_sound_library_lines(const std::string& text) {
    constexpr std::string_view kSoundLibraryLine = "ALSA lib ";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + start, end - start);
        if (!line.starts_with(kSoundLibraryLine)) std::fwrite(line.data(), 1, line.size(), stderr);
        start = end;
    }
}

// Opens the default output device; the sound library's report of a failed search is dropped.
SDL_AudioDeviceID open_default_device(const SDL_AudioSpec& desired, SDL_AudioSpec& obtained) {
    platform::StandardErrorCapture device_search;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
    pass_on_all_but_sound_library_lines(device_search.finish());
    return device;
}

bool stall_checked_stage() { return stage_at(StageLevel::play) || stage_at(StageLevel::menu_test); }

// The capture file: opened by the first buffer that finds VELKOR_AUDIO_CAPTURE set, its
// length fixed by that first buffer. A file that cannot be created captures nothing.
struct Capture {
    std::ofstream stream;
    bool started = false;
    std::uint32_t seconds = 0;
    std::uint64_t written = 0;
};

Capture& capture() {
    static Capture file;
    return file;
}

void write_capture(const AudioOutputState& state, const std::vector<std::int16_t>& samples) {
    const char* path = std::getenv("VELKOR_AUDIO_CAPTURE");
    if (path == nullptr) return;
    Capture& file = capture();
    if (!file.started) {
        file.started = true;
        file.seconds = audio_capture_seconds(std::getenv("VELKOR_AUDIO_CAPTURE_SECONDS"));
        file.stream.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
    }
    std::uint64_t limit = std::uint64_t{state.guest_rate} * file.seconds * kBytesPerFrame;
    if (file.written >= limit) return;
    std::uint64_t bytes = std::min<std::uint64_t>(limit - file.written, samples.size() * sizeof(std::int16_t));
    file.stream.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
    file.stream.flush();
    file.written += bytes;
}

// Guest memory holds 32-bit words in host order: the guest's sample i is host halfword i ^ 1.
std::vector<std::int16_t> convert_guest_samples(AudioOutputState& state, const std::int16_t* guest, std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = guest[i ^ 1];
        if (samples[i] == 0x7FFF || samples[i] == -0x8000) ++state.clipped_total;
    }
    return samples;
}

void note_arrival(AudioOutputState& state) {
    if (state.samples_total > 0 && queued_bytes(state) == 0) {
        ++state.empty_arrivals_total;
        ++state.interval_empty_arrivals;
    }
}

void check_stall(const AudioOutputState& state, std::uint32_t queued) {
    if (lockstep() || !stall_checked_stage() || queued <= std::uint64_t{state.host_rate} * 2) return;
    std::fputs("AUDIO_OUTPUT_STALLED: more than 500 ms queued; host playback is not keeping up.\n", stderr);
    std::fflush(stderr);
    std::_Exit(kOutputStalled);
}

void start_stream_after_prefill(AudioOutputState& state, std::uint32_t queued) {
    if (!state.completion_mode || state.stream_started) return;
    if (queued < host_bytes_for(state, kPrefillMilliseconds)) return;
    state.stream_started = true;
    state.stream_start = stream_now();
    SDL_PauseAudioDevice(state.device, 0);
    std::puts("AUDIO_STREAM_STARTED: 60 ms host-paced prefill; independent completion worker.");
}

// Bytes played since the device opened: what the device has taken off the queue, but no more
// than the host's clock allows at host_rate since playback started (nothing while paused).
std::uint64_t play_position(const AudioOutputState& state) {
    const std::uint64_t queued = queued_bytes(state);
    const std::uint64_t taken = state.bytes_queued_total > queued ? state.bytes_queued_total - queued : 0;
    if (!state.stream_started) return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(stream_now() - state.stream_start);
    const std::uint64_t by_clock =
        static_cast<std::uint64_t>(elapsed.count()) * state.host_rate / 1000000u * kBytesPerFrame;
    return std::min(lockstep() ? state.bytes_queued_total : taken, by_clock);
}

void reset_interval(AudioOutputState& state) {
    state.interval_start = stream_now();
    state.peak_queued_bytes = 0;
    state.interval_empty_arrivals = 0;
    state.interval_samples = 0;
}

void report_timing(AudioOutputState& state, std::uint32_t queued) {
    double elapsed = std::chrono::duration<double>(stream_now() - state.interval_start).count();
    if (elapsed < 1.0) return;
    double host_rate = state.host_rate != 0 ? state.host_rate : 1.0;
    std::printf(
        "AUDIO_TIMING: %.0f stereo frames/sec produced, %u Hz requested, %.1f ms queued, %.1f ms peak, %llu empty "
        "arrivals.\n",
        static_cast<double>(state.interval_samples) / (elapsed * 2), state.guest_rate, queued * 250.0 / host_rate,
        state.peak_queued_bytes * 250.0 / host_rate, static_cast<unsigned long long>(state.interval_empty_arrivals));
    std::printf("AUDIO_SOURCE_CLIPPING: interval=%llu total=%llu samples=%llu\n",
                static_cast<unsigned long long>(state.clipped_total - state.clipped_at_last_report),
                static_cast<unsigned long long>(state.clipped_total),
                static_cast<unsigned long long>(state.samples_total));
    state.clipped_at_last_report = state.clipped_total;
    reset_interval(state);
}

void open_device(AudioOutputState& state, std::uint32_t rate) {
    if (state.device != 0) SDL_CloseAudioDevice(state.device);
    state.device = 0;
    SDL_AudioSpec desired{};
    desired.freq = static_cast<int>(rate);
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = kDeviceBufferFrames;
    SDL_AudioSpec obtained{};
    state.device = open_default_device(desired, obtained);
    if (state.device == 0) exit_with_device_failure("Audio device failed: " + no_sound_output(SDL_GetError()) + "\n");
    state.guest_rate = rate;
    state.host_rate = static_cast<std::uint32_t>(obtained.freq);
    reset_interval(state);
    state.pending_completions.clear();
    state.bytes_queued_total = 0;
    state.stream_started = !state.completion_mode;
    state.stream_start = stream_now();
    SDL_PauseAudioDevice(state.device, state.completion_mode ? 1 : 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    std::printf("AUDIO_DEVICE_READY: %u Hz guest to %u Hz host stereo, %u-frame device buffer, output %s.\n", rate,
                state.host_rate, static_cast<unsigned>(obtained.samples), driver != nullptr ? driver : "(none)");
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

std::string no_sound_output(const char* reason) {
    return std::string(reason) +
           ". No sound device could be opened: connect one, or set SDL_AUDIODRIVER=dummy to run without sound.";
}

void raise_windows_audio_unavailable() {
    throw std::runtime_error("WSL audio helper unavailable in native Windows; use SDL audio");
}

std::uint32_t audio_capture_seconds(const char* text) {
    if (text == nullptr) return kDefaultCaptureSeconds;
    long long seconds = std::strtoll(text, nullptr, 10);
    return static_cast<std::uint32_t>(std::clamp<long long>(seconds, 1, kMaxCaptureSeconds));
}

void set_audio_frequency(std::uint32_t rate) {
    AudioOutputState& state = audio_output_state();
    std::lock_guard lock(state.mutex);
    if (state.windows_audio_mode) raise_windows_audio_unavailable();
    open_device(state, rate);
}

void queue_audio_samples(const std::int16_t* samples, std::size_t sample_count) {
    AudioOutputState& state = audio_output_state();
    std::lock_guard lock(state.mutex);
    if (state.device == 0 && !state.windows_audio_mode) return;
    note_arrival(state);
    std::vector<std::int16_t> converted = convert_guest_samples(state, samples, sample_count);
    write_capture(state, converted);
    state.samples_total += sample_count;
    if (state.windows_audio_mode) raise_windows_audio_unavailable();
    std::uint32_t bytes = static_cast<std::uint32_t>(sample_count * sizeof(std::int16_t));
    if (SDL_QueueAudio(state.device, converted.data(), bytes) != 0) {
        exit_with_device_failure(std::string("Audio queue failed: ") + SDL_GetError() + "\n");
    }
    state.interval_samples += sample_count;
    if (state.completion_mode && sample_count > 0) {
        state.bytes_queued_total += bytes;
        state.pending_completions.push_back(state.bytes_queued_total);
    }
    std::uint32_t queued = queued_bytes(state);
    check_stall(state, queued);
    start_stream_after_prefill(state, queued);
    state.peak_queued_bytes = std::max(state.peak_queued_bytes, queued);
    report_timing(state, queued);
}

std::size_t get_audio_frames_remaining() {
    AudioOutputState& state = audio_output_state();
    std::lock_guard lock(state.mutex);
    if (state.windows_audio_mode || state.device == 0 || state.host_rate == 0) return 0;
    const std::uint64_t waiting = lockstep() && state.completion_mode
                                      ? state.bytes_queued_total - play_position(state)
                                      : std::uint64_t{SDL_GetQueuedAudioSize(state.device)};
    return waiting / kBytesPerFrame * state.guest_rate / state.host_rate;
}

bool pump_audio_output() {
    AudioOutputState& state = audio_output_state();
    std::lock_guard lock(state.mutex);
    if (!state.completion_mode || state.ai_queue == 0 || state.windows_audio_mode) return false;
    const std::uint64_t played = play_position(state);
    const std::uint64_t margin = host_bytes_for(state, kPrefillMilliseconds);
    bool told = false;
    while (!state.pending_completions.empty() && played + margin >= state.pending_completions.front()) {
        state.pending_completions.pop_front();
        guestos::enqueue_external_message(state.ai_queue, state.ai_message, false, true);
        told = true;
    }
    return told;
}

AudioPumpThread::AudioPumpThread() : PeriodicThread(std::chrono::milliseconds(1), [] { pump_audio_output(); }) {}

void reset_audio_output() {
    AudioOutputState& state = audio_output_state();
    std::lock_guard lock(state.mutex);
    if (state.device != 0) SDL_CloseAudioDevice(state.device);
    state.device = 0;
    state.guest_rate = 0;
    state.host_rate = 0;
    state.stream_started = false;
    state.ai_queue = 0;
    state.ai_message = 0;
    state.pending_completions.clear();
    state.bytes_queued_total = 0;
    reset_interval(state);
    state.samples_total = 0;
    state.empty_arrivals_total = 0;
    state.clipped_total = 0;
    state.clipped_at_last_report = 0;
}

}  // namespace velkor
