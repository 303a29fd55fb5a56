// The synthetic game heard in a lockstep play run: the game's own sound calls go through its
// sound engine, the audio tasks run the synthetic audio program in the ROM on the "SP Task
// Thread", and SDL's disk driver writes what the port queues. The run plays by its virtual
// clock, so the samples the device is given are the same on any machine; the driver takes them
// by the host's clock and, where the queue runs dry (while the player holds the run), writes
// silence between them. What sounds is therefore compared with silent frames left out on both
// sides, in order. A run that records its audio tasks is also held against those tasks run again
// in the test's process (audio_task_replay.h), frame for frame, the device's silence set in.
//
// Each voice is one of the synthetic game's samples, fetched from the ROM through the engine's
// caches and recorded at the output rate for the note it is played at, so each output frame is
// one sample of its decoding scaled by the voice's two gains and by the program's output volume
// (each with VMULF). The samples are coded: their levels are those of their shapes, give or take
// what the coding changes (its largest and its RMS difference from the shape, through the same
// gains). The gains are worked out from the engine's rules with the synthetic game's data: the
// level through the instance's fader slot, its class's master fader, its category and its
// channel's volume (controller 7), then the volume curve (i / 128) at that level, times the
// balance curve (0, 1/sqrt 2, 1) at the complement of a zero effect balance (0x7F0000), times
// the overall gain, and the balance curve at 0x800000 - pan (left) and at the pan (right); the
// integer part is what the program multiplies by.
// - The title's music (bank 6, which the title's set-up loads): a note of velocity 100 through
//   fader slot 23 and master 21 (127, opened by the start-up and the settings' level 1.0) and
//   category 127: ((127 x (0x640000 >> 7)) >> 7) = 50800; x 127 = 6451600; (>> 7) x 127 =
//   6401181; (>> 7) x 127 = 6351143; the channel's volume 100: (12800 >> 7) x (6351143 >> 7) =
//   4961800; its pan 64 is the centre, 0x400000.
// - The start press's chime (sound 79, level 100, pan 64): through fader slot 31 and master 22
//   (127) without a category, and controller 7 at 127 (the play's volume 1.0): 50800, 6451600,
//   6401181, then (16256 >> 7) x (6401181 >> 7) = 6351143; the play's pan 0.0 is controller
//   10 = 63, 0x3F0000.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/play/audio_task_replay.h"
#include "tests/play/circuit_driving.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/game_program_fixture.h"
#include "tests/play/scripted_player.h"
#include "tests/play/window_session.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/synthetic_game/sound_game_data.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"
#include "tests/support/synthetic_game/synthetic_sounds.h"

// The play run's own names: the suite is built with the other play runs in one unit.
namespace audio_play_run {

using test_support::GameProgramTest;
using test_support::ProgramRun;
namespace sounds = test_support::synthetic_sounds;
namespace replay = test_support::audio_task_replay;

constexpr int kRunTimeLimitSeconds = test_support::kProgramRunBackstopSeconds;
constexpr const char* kRunSeconds = "60";
constexpr std::uint32_t kRate = 22050;
constexpr std::uint32_t kBytesPerFrame = 4;
// How long the title is shown before the press, and how long the run goes on after it.
constexpr unsigned kIntoTheTitleMs = 1000;
constexpr unsigned kAfterThePressMs = 1500;
// How long the race is driven.
constexpr unsigned kRacingMs = 4000;
// Long enough on the title for the music's first four beats.
constexpr unsigned kTitleMusicMs = 2500;
// A generous bound on the host's time for the device to write out what was queued; only a
// device that stopped writing reaches it.
constexpr auto kDrainLimit = std::chrono::seconds(120);

struct Frame {
    std::int16_t left;
    std::int16_t right;
    bool operator==(const Frame&) const = default;
    bool silent() const { return left == 0 && right == 0; }
};

std::vector<Frame> frames_in(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Frame> frames(bytes.size() / kBytesPerFrame);
    std::memcpy(frames.data(), bytes.data(), frames.size() * kBytesPerFrame);
    return frames;
}

std::uintmax_t size_of(const std::filesystem::path& file) {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(file, missing);
    return missing ? 0 : size;
}

std::vector<Frame> sounding(const std::vector<Frame>& frames) {
    std::vector<Frame> kept;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(kept), [](const Frame& f) { return !f.silent(); });
    return kept;
}

std::int16_t vmulf(std::int64_t a, std::int64_t b) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>((a * b * 2 + 0x8000) >> 16, -32768, 32767));
}

// The voice's two gains, as the program reads them (the integer part of the 16.16 gain).
struct Gains {
    std::int16_t left;
    std::int16_t right;
};

Gains worked_gains(std::uint32_t level, std::uint32_t pan) {
    const auto volume_curve = test_support::sound_volume_curve;
    const auto balance_curve = test_support::sound_balance_curve;
    const float overall = test_support::SoundGameValues::kOverallGain;
    const float curve = volume_curve(level) * balance_curve(0x7F0000);
    return {static_cast<std::int16_t>(static_cast<std::int32_t>(overall * curve * balance_curve(0x800000 - pan))),
            static_cast<std::int16_t>(static_cast<std::int32_t>(overall * curve * balance_curve(pan)))};
}

const Gains kMusicGains = worked_gains(4961800, 0x400000);
const Gains kChimeGains = worked_gains(6351143, 0x3F0000);

// What the program makes of a lone voice playing `sample` from its start at `gains`.
std::vector<Frame> lone_voice(const sounds::SampleSpec& sample, const Gains& gains) {
    std::vector<Frame> frames;
    for (std::int16_t value : sounds::sample_values(sample)) {
        frames.push_back({vmulf(vmulf(value, gains.left), test_support::kSyntheticOutputVolume),
                          vmulf(vmulf(value, gains.right), test_support::kSyntheticOutputVolume)});
    }
    return frames;
}

struct Level {
    double rms;
    int peak;
};

// Over `length` frames, of which `frames` are those that sound.
Level level_of(const std::vector<Frame>& frames, std::size_t length, bool left) {
    double squares = 0.0;
    int peak = 0;
    for (const Frame& f : frames) {
        const int value = left ? f.left : f.right;
        squares += static_cast<double>(value) * value;
        peak = std::max(peak, std::abs(value));
    }
    return {length == 0 ? 0.0 : std::sqrt(squares / static_cast<double>(length)), peak};
}

// The step taken at `record`, `settle_ms` after it, with `buttons` pressed.
test_support::ScriptedStep step_at(const std::string& record, unsigned settle_ms, unsigned buttons = 0);

class AudioPlayRunTest : public GameProgramTest {
protected:
    // A lockstep run with the steps given and, as its last, one that holds the run until the
    // device has written out everything queued so far, then ends it.
    ProgramRun play(std::vector<test_support::ScriptedStep> steps,
                    const std::vector<std::uint8_t>& bytes = test_support::pak_format::PakWriter().bytes()) {
        const std::filesystem::path pak = scratch_ / "run.mpk";
        std::ofstream(pak, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::filesystem::path input = scratch_ / "input.txt";
        std::ofstream(input) << "0 0 0 0 0\n";
        const test_support::WindowSession session(scratch_.path());
        test_support::ScriptedStep drain;
        drain.action = [&] {
            drained_ = drain_the_device();
            // What the guest queued until now is what the device has had to write; what the
            // program's end brings after may be cut off with it.
            if (capture_tasks_) queued_before_the_end_ = replay::queued_buffers_in(task_capture());
            session.end();
        };
        steps.push_back(drain);
        test_support::ScriptedPlayer player(scratch_ / "stdout.txt", input, std::move(steps));
        std::vector<std::pair<std::string, std::string>> environment{{"VELKOR_RUN_SECONDS", kRunSeconds},
                                                                     {"VELKOR_CONTROLLER_PAK", pak.string()},
                                                                     {"VELKOR_NATIVE_INPUT", input.string()},
                                                                     {"VELKOR_LOCKSTEP", "1"}};
        if (capture_tasks_) environment.emplace_back("VELKOR_AUDIO_TASK_CAPTURE", task_capture().string());
        ProgramRun result = run({synthetic_rom().string(), profile(), "play"}, session.prefix(display_wrapper()),
                                environment, kRunTimeLimitSeconds);
        player.stop();
        EXPECT_EQ(player.steps_taken(), steps_count_ + 1) << "still waiting for \"" << player.waiting_for() << "\"\n"
                                                          << result.standard_output;
        return result;
    }

    // While the run is held nothing more is queued, and the device writes by the host's clock
    // what it still holds, then silence: once the file has grown by as much as the run has
    // played so far (and a margin for the game's lead), all of it is in the file.
    bool drain_the_device() {
        const auto played =
            std::chrono::duration_cast<std::chrono::milliseconds>(test_support::play_time().time_since_epoch());
        const std::uintmax_t needed =
            (static_cast<std::uintmax_t>(played.count()) + 500) * kRate / 1000 * kBytesPerFrame;
        const std::uintmax_t start = size_of(capture());
        const auto limit = std::chrono::steady_clock::now() + kDrainLimit;
        while (size_of(capture()) < start + needed) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The run to the title, Start pressed there, and on to the main menu.
    ProgramRun press_start_on_the_title() {
        steps_count_ = 2;
        return play({step_at(test_support::front_end_walk::kToTitle, kIntoTheTitleMs, test_support::raw_button::kStart),
                     step_at(test_support::front_end_walk::kToMainMenu, kAfterThePressMs)});
    }

    std::filesystem::path capture() const { return scratch_ / "audio-device.raw"; }
    std::filesystem::path task_capture() const { return scratch_ / "audio-tasks.bin"; }

    std::size_t steps_count_ = 0;
    bool drained_ = false;
    std::size_t queued_before_the_end_ = 0;
    // Whether the run records its audio tasks (port/play_trace/audio_task_capture.h).
    bool capture_tasks_ = false;
};

// The index of the first sounding frame from `from` on where `heard` differs from `expected`
// (taken from its start), or npos when all of `expected` is heard there.
std::size_t first_difference(const std::vector<Frame>& heard, std::size_t from, const std::vector<Frame>& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (from + i >= heard.size() || !(heard[from + i] == expected[i])) return i;
    }
    return std::string::npos;
}

double through(double value, std::int16_t gain) {
    return value * (gain / 32768.0) * (test_support::kSyntheticOutputVolume / 32768.0);
}

// A sine of amplitude A through gain g and volume V peaks at A g V / 2^30.
double sine_peak(const sounds::SampleSpec& sample, std::int16_t gain) { return through(sample.amplitude, gain); }

// How far the sample's decoding lies from its shape: at most, and as an RMS.
struct CodingError {
    double peak;
    double rms;
};
CodingError coding_error(const sounds::SampleSpec& sample) {
    const std::vector<std::int16_t> shape = sounds::waveform_values(sample);
    const std::vector<std::int16_t> decoded = sounds::sample_values(sample);
    CodingError error{0.0, 0.0};
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const double miss = std::abs(static_cast<double>(decoded[i]) - shape[i]);
        error.peak = std::max(error.peak, miss);
        error.rms += miss * miss;
    }
    error.rms = std::sqrt(error.rms / static_cast<double>(shape.size()));
    return error;
}

// The largest of the music's notes (whose sines have the same amplitude).
CodingError music_coding_error() {
    CodingError error{0.0, 0.0};
    for (const sounds::SampleSpec& note : sounds::kMusicNotes) {
        error.peak = std::max(error.peak, coding_error(note).peak);
        error.rms = std::max(error.rms, coding_error(note).rms);
    }
    return error;
}

test_support::ScriptedStep step_at(const std::string& record, unsigned settle_ms, unsigned buttons) {
    test_support::ScriptedStep step;
    step.record = record;
    step.settle_ms = settle_ms;
    step.buttons = buttons;
    step.hold_ms = buttons != 0 ? 100 : 0;
    return step;
}

// The title's music from its start: its first four notes, one after the other, each the program's
// mix of its sample at the worked gains, frame for frame; nothing sounded before them. Over the
// four beats the level is what the notes give for the part of each beat they sound.
TEST_F(AudioPlayRunTest, TheTitlesMusicIsHeardNoteForNoteThroughTheWorkedGains) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    steps_count_ = 1;
    const ProgramRun result = play({step_at(test_support::front_end_walk::kToTitle, kTitleMusicMs)});
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    ASSERT_TRUE(drained_) << "the device did not write out what was queued";
    EXPECT_NE(result.standard_output.find("AUDIO_DEVICE_READY: 22050 Hz guest to 22050 Hz host stereo"),
              std::string::npos)
        << result.standard_output;

    const std::vector<Frame> heard = sounding(frames_in(capture()));
    std::size_t at = 0;
    std::vector<Frame> notes;
    for (std::size_t k = 0; k < std::size(sounds::kMusicNotes); ++k) {
        SCOPED_TRACE("note " + std::to_string(k));
        const std::vector<Frame> note = sounding(lone_voice(sounds::kMusicNotes[k], kMusicGains));
        const std::size_t differs = first_difference(heard, at, note);
        ASSERT_EQ(differs, std::string::npos)
            << "at sounding frame " << differs << " of " << note.size() << ": heard ("
            << (at + differs < heard.size() ? heard[at + differs].left : 0) << ", "
            << (at + differs < heard.size() ? heard[at + differs].right : 0) << "), the program's mix ("
            << note[differs].left << ", " << note[differs].right << ")";
        at += note.size();
        notes.insert(notes.end(), note.begin(), note.end());
    }
    // Each note sounds for its sample's length of a beat (the song's tempo: 120 a minute).
    const double sounding_part =
        static_cast<double>(sounds::kMusicNotes[0].blocks * sounds::kBlockSamples) / (kRate / 2.0);
    const CodingError error = music_coding_error();
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const std::int16_t gain = left ? kMusicGains.left : kMusicGains.right;
        const double peak = sine_peak(sounds::kMusicNotes[0], gain);
        const Level level = level_of(notes, kRate / 2 * std::size(sounds::kMusicNotes), left);
        EXPECT_NEAR(level.rms, peak / std::sqrt(2.0) * std::sqrt(sounding_part),
                    peak * 0.01 + through(error.rms, gain) * std::sqrt(sounding_part));
        EXPECT_NEAR(level.peak, peak, 2.0 + through(error.peak, gain));
        EXPECT_GT(level.peak, 1000) << "the music is well above the noise floor";
    }
}

// The start press's chime over the music: from the first frame louder than the music alone can
// be, for the chime's length, the level lies between what the chime gives alone (less what the
// music's note can take from it) and what the two give together.
TEST_F(AudioPlayRunTest, TheTitlesStartPressSoundsItsChimeOverTheMusic) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const ProgramRun result = press_start_on_the_title();
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    ASSERT_TRUE(drained_) << "the device did not write out what was queued";

    const std::vector<Frame> heard = sounding(frames_in(capture()));
    const CodingError chime_error = coding_error(sounds::kChime);
    const CodingError music_error = music_coding_error();
    const double music_peak =
        sine_peak(sounds::kMusicNotes[0], kMusicGains.left) + through(music_error.peak, kMusicGains.left);
    std::size_t onset = 0;
    while (onset < heard.size() && std::abs(heard[onset].left) <= music_peak + 2) ++onset;
    const std::size_t length = sounds::kChime.blocks * sounds::kBlockSamples;
    ASSERT_LE(onset + length, heard.size()) << "no frame louder than the music: the chime was not heard";
    // The onset is at most a quarter period of the chime into it.
    const std::size_t start = onset >= sounds::kChime.period / 4 ? onset - sounds::kChime.period / 4 : 0;
    const std::vector<Frame> window(heard.begin() + static_cast<std::ptrdiff_t>(start),
                                    heard.begin() + static_cast<std::ptrdiff_t>(start + length));
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const std::int16_t chime_gain = left ? kChimeGains.left : kChimeGains.right;
        const std::int16_t music_gain = left ? kMusicGains.left : kMusicGains.right;
        const double chime = sine_peak(sounds::kChime, chime_gain);
        const double music = sine_peak(sounds::kMusicNotes[0], music_gain);
        const double peak_error = through(chime_error.peak, chime_gain) + through(music_error.peak, music_gain);
        const double rms_error = through(chime_error.rms, chime_gain) + through(music_error.rms, music_gain);
        const Level level = level_of(window, length, left);
        EXPECT_GE(level.peak, chime - music - peak_error);
        EXPECT_LE(level.peak, chime + music + peak_error + 2.0);
        EXPECT_GE(level.rms, (chime - music) / std::sqrt(2.0) - rms_error);
        EXPECT_LE(level.rms, std::sqrt(chime * chime + music * music) / std::sqrt(2.0) * 1.1 + rms_error);
    }
}

// Into a race on the first track with the first vehicle, as the race walks go, and round the
// circle for kRacingMs of play.
std::vector<test_support::ScriptedStep> steps_into_the_race() {
    namespace walk = test_support::front_end_walk;
    namespace raw = test_support::raw_button;
    std::vector<test_support::ScriptedStep> steps = walk::to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(walk::press(buttons));
    steps.push_back(walk::press_once_on(walk::kToGameType, raw::kA));
    steps.push_back(walk::press_once_on(walk::kToRaceSettings, raw::kA));
    steps.push_back(walk::press_once_on(walk::kToVehicleSetUp, raw::kA));
    test_support::ScriptedStep driving = step_at(walk::kToRacing, 0);
    driving.hold_ms = 300;
    auto started = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    driving.drive = [round = test_support::circuit_driving::drive_round_the_circle(),
                     started](const std::string& output) -> std::optional<test_support::HeldControls> {
        if (!*started) *started = test_support::play_time();
        if (test_support::play_time() - **started > std::chrono::milliseconds(kRacingMs)) return std::nullopt;
        return round(output);
    };
    steps.push_back(driving);
    return steps;
}

// Into a race on the first track with the first vehicle, as the race walks go, and round the
// circle for a few seconds: the last second the device wrote is the race's, its engine driven
// through the gearbox's band. The engine's body (the sawtooth, RMS A / sqrt 3) plays at a volume
// of at least a quarter of its curve times half for a closed throttle, an eighth of what level
// 100 gives; so the racing second is at least that loud, whatever else sounds with it. None of
// the race's sounds nears full scale (the loudest, a knock at level 100 through the louder pan
// side, peaks near 5300), so the few that sound together leave the mix unsaturated.
TEST_F(AudioPlayRunTest, TheRaceIsHeardWhileRacing) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    namespace walk = test_support::front_end_walk;
    const std::vector<test_support::ScriptedStep> steps = steps_into_the_race();
    steps_count_ = steps.size();
    const ProgramRun result = play(steps, walk::pak_with_the_games_note("SOUND"));
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    ASSERT_TRUE(drained_) << "the device did not write out what was queued";

    const std::vector<Frame> heard = sounding(frames_in(capture()));
    ASSERT_GT(heard.size(), std::size_t{kRate});
    const std::vector<Frame> racing(heard.end() - kRate, heard.end());
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const double gain =
            (left ? kChimeGains.left : kChimeGains.right) / 32768.0 * test_support::kSyntheticOutputVolume / 32768.0;
        const double body_rms = sounds::kEngine.amplitude / std::sqrt(3.0) * gain;
        const Level level = level_of(racing, racing.size(), left);
        EXPECT_GE(level.rms, body_rms / 8);
        EXPECT_GE(level.peak, sounds::kEngine.amplitude * gain / 8);
        EXPECT_LT(level.peak, 32767) << "the mix saturated";
    }
}

// A buffer's frames from its bytes as guest memory holds them: word k is frame k, its left sample
// in the upper half. The port hands the device the guest's samples in the guest's order, left
// then right, at the rate the guest asked for (the device opens at it), and scales nothing: the
// program's output volume is the task's own.
std::vector<Frame> frames_of_buffer(const std::vector<std::uint8_t>& bytes) {
    std::vector<Frame> frames(bytes.size() / kBytesPerFrame);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        std::uint32_t word;
        std::memcpy(&word, bytes.data() + k * kBytesPerFrame, sizeof(word));
        frames[k] = {static_cast<std::int16_t>(word >> 16), static_cast<std::int16_t>(word & 0xFFFF)};
    }
    return frames;
}

// Where the frames of two buffers part first, as "frame k: (l, r) against (l, r)"; empty when
// they do not.
std::string where_they_part(const std::vector<std::uint8_t>& one, const std::vector<std::uint8_t>& other) {
    const std::vector<Frame> a = frames_of_buffer(one);
    const std::vector<Frame> b = frames_of_buffer(other);
    if (a.size() != b.size()) return "frame counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] == b[k]) continue;
        return "frame " + std::to_string(k) + ": (" + std::to_string(a[k].left) + ", " + std::to_string(a[k].right) +
               ") against (" + std::to_string(b[k].left) + ", " + std::to_string(b[k].right) + ")";
    }
    return {};
}

// How far `heard` is `expected` with silence set in: each heard frame is the next expected one
// or, where it is not, a silent frame the device wrote while its queue was empty. Taking an
// expected frame as soon as it is heard loses nothing: were a silent expected frame heard later
// instead, the earlier silence would be the device's.
struct Alignment {
    std::size_t expected_heard = 0;  // expected frames heard, in order
    std::size_t heard_taken = 0;     // heard frames accounted for, up to the first that is neither
};
Alignment align_with_silence(const std::vector<Frame>& heard, const std::vector<Frame>& expected) {
    Alignment a;
    for (; a.heard_taken < heard.size(); ++a.heard_taken) {
        const Frame& frame = heard[a.heard_taken];
        if (a.expected_heard < expected.size() && frame == expected[a.expected_heard]) {
            ++a.expected_heard;
        } else if (!frame.silent()) {
            break;
        }
    }
    return a;
}

// A run's audio tasks, from its capture `tasks`, run again in the test's process on the memory
// each ran on: through the synthetic audio program and through the reference flow, each gives
// the very buffers the run's task left, frame for frame. And the device (its file `device`)
// wrote what the guest queued of those buffers, frame for frame, with nothing between them but
// the silence it writes while its queue is empty; of them, at least `least_sounding` frames sound.
void expect_the_device_wrote_the_replay(const std::filesystem::path& tasks, const std::filesystem::path& device,
                                        std::size_t least_sounding, std::size_t queued_before_the_end) {
    const replay::Replay replayed = replay::replay_audio_tasks(tasks);
    ASSERT_TRUE(replayed.problem.empty()) << replayed.problem;
    ASSERT_FALSE(replayed.tasks.empty());
    for (std::size_t t = 0; t < replayed.tasks.size(); ++t) {
        const replay::ReplayedTask& task = replayed.tasks[t];
        SCOPED_TRACE("task " + std::to_string(t));
        ASSERT_TRUE(task.program_completed);
        ASSERT_TRUE(task.reference_completed);
        ASSERT_FALSE(task.recorded.empty()) << "the task wrote out no frame";
        for (std::size_t f = 0; f < task.recorded.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            ASSERT_EQ(where_they_part(task.program[f].bytes, task.recorded[f].bytes), "")
                << "the program's replay against the run's task";
            ASSERT_EQ(where_they_part(task.reference[f].bytes, task.recorded[f].bytes), "")
                << "the reference flow against the run's task";
        }
    }

    const std::vector<Frame> given = frames_of_buffer(replayed.queued);
    const std::vector<Frame> heard = frames_in(device);
    EXPECT_GE(sounding(given).size(), least_sounding) << "the replay's mix is too short to show much";
    const Alignment alignment = align_with_silence(heard, given);
    ASSERT_EQ(alignment.heard_taken, heard.size())
        << "heard frame " << alignment.heard_taken << " is neither silence nor the replay's frame "
        << alignment.expected_heard << " of " << given.size() << ": heard (" << heard[alignment.heard_taken].left
        << ", " << heard[alignment.heard_taken].right << ")";
    ASSERT_GT(queued_before_the_end, 0u);
    ASSERT_LE(queued_before_the_end, replayed.queued_buffers);
    const std::size_t buffer_bytes = replayed.queued.size() / replayed.queued_buffers;
    const std::size_t before_the_end =
        frames_of_buffer({replayed.queued.begin(), replayed.queued.begin() + queued_before_the_end * buffer_bytes})
            .size();
    EXPECT_GE(alignment.expected_heard, before_the_end)
        << "of the " << queued_before_the_end << " buffers queued before the run's end, the device wrote "
        << alignment.expected_heard << " frames of " << before_the_end;
}

// The start press's chime over the title's music, the run's audio tasks recorded: the device
// wrote what those tasks give when run again, at least the chime's length of it sounding.
TEST_F(AudioPlayRunTest, TheTitlesMixIsWhatItsAudioTasksGiveWhenRunAgainInProcess) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    capture_tasks_ = true;
    const ProgramRun result = press_start_on_the_title();
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    ASSERT_TRUE(drained_) << "the device did not write out what was queued";
    EXPECT_NE(result.standard_output.find("AUDIO_DEVICE_READY: 22050 Hz guest to 22050 Hz host stereo"),
              std::string::npos)
        << "the device plays at the guest's rate, so its frames are the guest's\n"
        << result.standard_output;
    expect_the_device_wrote_the_replay(task_capture(), capture(), sounds::kChime.blocks * sounds::kBlockSamples,
                                       queued_before_the_end_);
}

// The race's mix (its engine through the gearbox's band, and whatever sounds with it), the run's
// audio tasks recorded: the device wrote what those tasks give when run again, at least a second
// of it sounding.
TEST_F(AudioPlayRunTest, TheRacesMixIsWhatItsAudioTasksGiveWhenRunAgainInProcess) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::vector<test_support::ScriptedStep> steps = steps_into_the_race();
    steps_count_ = steps.size();
    capture_tasks_ = true;
    const ProgramRun result = play(steps, test_support::front_end_walk::pak_with_the_games_note("SOUND"));
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    ASSERT_TRUE(drained_) << "the device did not write out what was queued";
    expect_the_device_wrote_the_replay(task_capture(), capture(), kRate, queued_before_the_end_);
}

}  // namespace audio_play_run
