// The run's step hook runs on the lockstep clock's thread while the machine is idle, and may be
// called more than once for one retrace (whatever it starts, a game start or audio completions,
// makes the machine busy again, and the clock asks again once it is idle): each of its steps
// hands over nothing twice.
#include "port/play_trace/lockstep_run.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/small_file.h"
#include "platform/window_picture.h"
#include "port/audio_output.h"
#include "port/game_registration_values.h"
#include "port/png_file.h"
#include "runtime/base/exit_flag.h"
#include "runtime/hardware/vi_thread.h"
#include "runtime/os/external_messages.h"
#include "runtime/start/game_status.h"

namespace velkor {

namespace {

// How often a held run looks at its script again.
constexpr auto kHeldPollInterval = std::chrono::milliseconds(1);

std::uint64_t retrace_ms(std::uint64_t retrace) { return guestos::retrace_due_nanoseconds(retrace) / 1'000'000; }

// How often, and how long apart, a held window is read until two reads agree: the presented
// image reaches the display server through the graphics driver's own thread, a moment after the
// renderer has handed it over.
constexpr int kPictureReads = 50;
constexpr auto kPictureReadInterval = std::chrono::milliseconds(10);

// Writes the picture of the window `window` to `file` as a PNG; nothing, or why it did not.
std::string write_window_picture(std::uint64_t window, const std::filesystem::path& file) {
    if (window == 0) return "has no window to read: the run has no display";
    std::string error;
    std::optional<platform::WindowPicture> picture = platform::read_window_picture(window, error);
    for (int read = 1; picture && read < kPictureReads; ++read) {
        std::this_thread::sleep_for(kPictureReadInterval);
        std::optional<platform::WindowPicture> again = platform::read_window_picture(window, error);
        if (!again) {
            picture.reset();
            break;
        }
        const bool settled =
            again->width == picture->width && again->height == picture->height && again->rgb == picture->rgb;
        picture = std::move(again);
        if (settled) break;
    }
    if (!picture) return "could not be read: " + error;
    if (!write_png_file(file, picture->width, picture->height, picture->rgb, error)) {
        return "could not be written: " + error;
    }
    return {};
}

}  // namespace

bool lockstep_requested() {
    const char* text = std::getenv("VELKOR_LOCKSTEP");
    return text != nullptr && std::strcmp(text, "1") == 0;
}

LockstepRun::LockstepRun(ScriptedInputStates& states, std::optional<std::filesystem::path> script, std::uint64_t window,
                         RecordSink records)
    : serial_(states, records),
      framed_(states, records),
      script_(std::move(script)),
      window_(window),
      records_(std::move(records)),
      clock_([this](std::uint64_t step, std::uint64_t) { return before_retrace(step); }) {
    read_script();
    guestos::set_lockstep_clock(&clock_);
    records_("LOCKSTEP_RUN: retraces wait for the machine; the scripted input's \"until\" holds the run\n");
}

LockstepRun::~LockstepRun() {
    guestos::set_lockstep_clock(nullptr);
    clock_.stop();
}

// One read of the file a retrace serves both forms of its lines.
void LockstepRun::read_script() {
    if (!script_) return;
    platform::SmallFileRead read = platform::read_small_file(*script_, kLongestFramedScript);
    if (read.status != platform::SmallFileStatus::Read) {
        serial_.poll(*script_, scripted_input_now_ms());  // it tells of a path that is no file
        return;
    }
    serial_.take(read.content, scripted_input_now_ms());
    framed_.take(read.content);
}

// The clock's steps are the retraces: the "VI Thread" is the one thread that sleeps on it, and
// each step moves it to its next retrace.
bool LockstepRun::before_retrace(std::uint64_t retrace) {
    if (!game_start_requested_) {
        // The game boots while the clock stands before its first retrace; the clock moves on
        // once the boot has left the guest machine waiting in its idle loop.
        game_start_requested_ = true;
        clock_.guest_busy();
        runtime::request_game_start(kGameId, "");
        return false;
    }
    if (!wait_while_held(retrace)) return false;
    // Completions the clock has reached are the guest's to take at the time they came, before
    // the next retrace's presses show.
    if (pump_audio_output()) return false;
    framed_.start_presses(retrace, retrace_ms);
    return true;
}

bool LockstepRun::wait_while_held(std::uint64_t retrace) {
    bool told = false;
    for (;;) {
        read_script();
        take_shots(retrace - 1);
        const std::optional<std::uint64_t> until = framed_.run_until();
        if (!until || *until >= retrace) return true;
        if (!told) {
            records_(format_record("LOCKSTEP_HELD: retrace=%llu\n", static_cast<unsigned long long>(retrace - 1)));
            told = true;
        }
        if (runtime::exit_requested() || clock_.stopped()) return false;
        std::this_thread::sleep_for(kHeldPollInterval);
    }
}

// The picture is read on the clock's thread while the machine is idle, so the frame it shows is
// the presented one, whatever the host's speed.
void LockstepRun::take_shots(std::uint64_t presented) {
    for (const ShotRequest& shot : framed_.take_shots(presented)) take_shot(shot);
}

void LockstepRun::take_shot(const ShotRequest& shot) {
    const auto retrace = static_cast<unsigned long long>(shot.retrace);
    const std::string file = shot.file.string();
    const std::string refusal = write_window_picture(window_, shot.file);
    if (refusal.empty()) {
        records_(format_record("LOCKSTEP_SHOT: retrace=%llu file=%s\n", retrace, file.c_str()));
    } else {
        records_(
            format_record("LOCKSTEP_SHOT_REFUSED: retrace=%llu file=%s %s\n", retrace, file.c_str(), refusal.c_str()));
    }
}

}  // namespace velkor
