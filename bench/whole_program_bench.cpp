// What a player sees of the whole game program: the synthetic game's test build races on a scenic
// track (road, grass, trees and the sky's walls: the most a race frame of it draws), paced by the
// host's clocks (not in lockstep), in a window of the virtual display this benchmark runs under, on
// the software GPU and on the processors the benchmark was given. A scripted player walks the front
// end into the race and drives round the circuit. Once the renderer's specialized raster pipelines
// are built (the shader threads have gone quiet), a fixed number of racing frames is timed: game
// frames per second against the game's own 30, presents per second against the rate the renderer
// aims at (with the renderer's refresh rate left at the game's own, one present per new image: 30 a
// second), and the 99th percentile of the interval between presents against that rate's frame
// interval. The racing frames before the pipelines were built are reported apart, as what a race's
// first frames cost. Each repetition is one race of its own program; where a timed frame's
// processor time goes, by thread, is printed after the table.
#include "bench/support/present_pace.h"
#include "bench/support/ratio_report.h"
#include "platform/child_process.h"
#include "tests/play/circuit_driving.h"
#include "tests/play/scripted_player.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_track_graphics.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace raw = test_support::raw_button;
using Clock = std::chrono::steady_clock;
using test_support::ScriptedStep;

// The game's own pace: a new frame every second retrace of the 60 Hz video interface.
constexpr double kGameFramesPerSecond = 30.0;
// The renderer presents each new image the game shows (its refresh rate setting is the game's).
constexpr double kTargetPresentsPerSecond = 30.0;
// The racing frames timed, once the pipelines are built: ten seconds of the game's own pace.
constexpr int kTimedFrames = 300;
// The shader threads count as quiet once they have not run for this many racing frames in a row.
constexpr int kQuietFrames = 45;
// The longest the racing runs before the timing starts, whether or not the shader threads went
// quiet.
constexpr auto kMostWarming = std::chrono::seconds(60);
// A walk that has not reached the racing in this long went astray (a press a slow frame took
// twice, say): it is walked once more.
constexpr auto kWalkLimit = std::chrono::minutes(5);
constexpr int kWalks = 2;
// A race that has not finished its frames in this long after its racing started failed.
constexpr auto kRaceLimit = std::chrono::minutes(10);
constexpr auto kPollInterval = std::chrono::milliseconds(2);
// The lines of a failed race's output shown.
constexpr int kShownOutputLines = 40;

const std::string kToTitle = "GUEST_GAME_MODE: 0x40000000 -> 0x00000004";
const std::string kToMainMenu = "GUEST_GAME_MODE: 0x00000004 -> 0x00000010";
const std::string kToSaves = "GUEST_GAME_MODE: 0x00000010 -> 0x00000020";
const std::string kToGameType = "GUEST_GAME_MODE: 0x00000020 -> 0x00000040";
const std::string kToRaceSettings = "GUEST_GAME_MODE: 0x00000040 -> 0x00000080";
const std::string kToVehicleSetUp = "GUEST_GAME_MODE: 0x00000080 -> 0x00000100";
const std::string kToRacing = "GUEST_GAME_MODE: 0x00100000 -> 0x00400000";
const std::string kFirstPresent = "NATIVE_PHASE: present_1 ns=";
// The first scenic track, one step right of the first track on the race settings.
constexpr std::uint32_t kRaceTrack = 1;
// The note's laps setting: the race must outlast the frames timed.
constexpr unsigned kLapsSetting = 21;
constexpr std::uint8_t kLaps = 9;

// A press is held until a frame has taken it, and at least this long: well below the game's
// half-second auto-repeat, which a press held on while a slow frame takes its release would
// reach. The settling pause after a screen change lets the new screen set itself up first.
constexpr unsigned kHoldMs = 100;
constexpr unsigned kGapMs = 400;
constexpr unsigned kScreenSettleMs = 900;
constexpr unsigned kDriveHoldMs = 300;

ScriptedStep press(unsigned buttons) { return {"", buttons, kHoldMs, kGapMs, {}}; }
ScriptedStep press_once_on(const std::string& record, unsigned buttons) {
    return {record, buttons, kHoldMs, kScreenSettleMs, {}};
}

// Title, main menu, the pak's note (down twice from entry 0 passes the port selector), the game
// type, the race settings stepped right to the scenic track, the vehicle set-up, then driving
// round the circuit until the race ends.
std::vector<ScriptedStep> into_the_race() {
    std::vector<ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart), press_once_on(kToMainMenu, raw::kStart),
                                       press_once_on(kToSaves, 0)};
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kToGameType, raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kRight));
    for (std::uint32_t t = 1; t < kRaceTrack; ++t) steps.push_back(press(raw::kRight));
    steps.push_back(press(raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    ScriptedStep drive{kToRacing, 0, kDriveHoldMs, 0, {}};
    drive.drive = test_support::circuit_driving::drive_round_the_circle();
    steps.push_back(std::move(drive));
    return steps;
}

// A pak holding one note of the game's own with the default save data but for the laps of a race.
test_support::pak_format::Bytes pak_with_a_long_race() {
    namespace pak_format = test_support::pak_format;
    namespace save_format = test_support::save_format;
    const std::string player = "BENCH";
    pak_format::Note note;
    note.game_code = 0x4E565A45;  // "NVZE"
    note.company = 0x565A;        // "VZ"
    note.extension = pak_format::pak_text<4>("P");
    note.name = pak_format::pak_text<16>("VELKORZV" + player);
    save_format::SaveImage save = save_format::SaveImage::defaults({}, 1);
    constexpr std::size_t kSaveName = 13;
    std::copy(player.begin(), player.end(), save.bytes().begin() + kSaveName);
    if (const auto laps = save_format::setting_place(kLapsSetting, save_format::TrackGroup::race))
        save.bytes()[laps->offset] = kLaps;
    save.seal_all();
    note.data.assign(save.bytes().begin(), save.bytes().end());
    pak_format::PakWriter pak;
    pak.add_note(note);
    return pak.bytes();
}

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seconds of processor time each thread of process `id` has run, by thread id, with its name.
struct ThreadTime {
    std::string name;
    double seconds = 0.0;
};
std::map<std::string, ThreadTime> thread_times(int id) {
    std::map<std::string, ThreadTime> times;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(id) + "/task", error)) {
        std::ifstream comm(task.path() / "comm"), schedstat(task.path() / "schedstat");
        ThreadTime time;
        std::getline(comm, time.name);
        double nanoseconds = 0.0;
        if (!(schedstat >> nanoseconds)) continue;
        time.seconds = nanoseconds * 1e-9;
        times[task.path().filename().string()] = time;
    }
    return times;
}

// A thread that a library starts without naming it keeps the name of the thread that started it:
// the software device's queue and worker threads are all called "Gfx Thread", after the thread
// that created the device. So of the threads sharing a name only the first (the lowest id, the
// one started first) is listed under it, and the others apart, as the threads it started.
std::map<std::string, long> first_id_of_each_name(const std::map<std::string, ThreadTime>& times) {
    std::map<std::string, long> first;
    for (const auto& [id, time] : times) {
        const long number = std::stol(id);
        const auto [at, inserted] = first.emplace(time.name, number);
        if (!inserted) at->second = std::min(at->second, number);
    }
    return first;
}
std::string listed_name(const std::string& id, const std::string& name, const std::map<std::string, long>& first) {
    return std::stol(id) == first.at(name) ? name : name + " (threads it started)";
}

// The seconds of the threads whose name begins with `prefix`, summed.
double seconds_named(const std::map<std::string, ThreadTime>& times, const std::string& prefix) {
    double total = 0.0;
    for (const auto& [id, time] : times)
        if (time.name.rfind(prefix, 0) == 0) total += time.seconds;
    return total;
}

double seconds_of(Clock::time_point at) { return std::chrono::duration<double>(at.time_since_epoch()).count(); }

struct RaceFigures {
    double game_fps = 0.0;
    double present_fps = 0.0;
    double present_interval_p99_ms = 0.0;
    double first_frames = 0.0;      // racing frames before the timing started
    double first_frames_fps = 0.0;  // their game frames per second
    double shader_ms = 0.0;         // processor time the shader threads had spent building pipelines by then
    std::map<std::string, double> processor_ms_per_frame;  // by thread name, over the timed frames
};

// One race of the program; nothing when it did not reach the end of its timed frames.
class Race {
public:
    explicit Race(std::string& failure) : failure_(failure) {
        char folder[] = "/tmp/whole-program-bench-XXXXXX";
        if (mkdtemp(folder) != nullptr) scratch_ = folder;
    }
    ~Race() {
        end_program();
        std::error_code error;
        if (!scratch_.empty()) std::filesystem::remove_all(scratch_, error);
    }
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;

    std::optional<RaceFigures> run() {
        if (scratch_.empty()) return fail("no scratch folder could be made");
        write_file(scratch_ / "rom.z64", test_support::synthetic_game().rom.bytes());
        write_file(scratch_ / "controller.mpk", pak_with_a_long_race());
        std::ofstream(scratch_ / "input.txt") << "0 0 0 0 0\n";
        const std::filesystem::path output = scratch_ / "stdout.txt";
        if (!start_program(output)) return fail("the game program could not be started");
        test_support::ScriptedPlayer player(output, scratch_ / "input.txt", into_the_race());
        std::optional<RaceFigures> figures = watch(output);
        end_program();
        player.stop();
        if (!figures) return figures;
        return with_presents(*figures, output);
    }

private:
    // Says why the race failed; with `output`, its last lines go to standard error.
    std::optional<RaceFigures> fail(const std::string& why, const std::filesystem::path& output = {}) {
        failure_ = why;
        if (!output.empty()) {
            const std::string text = read_whole(output);
            std::size_t from = text.size();
            for (int lines = 0; lines <= kShownOutputLines && from != std::string::npos && from > 0; ++lines)
                from = text.rfind('\n', from - 1);
            std::fprintf(stderr, "%s; the end of the program's output:\n%s\n", why.c_str(),
                         text.substr(from == std::string::npos ? 0 : from + 1).c_str());
        }
        return std::nullopt;
    }

    bool start_program(const std::filesystem::path& output) {
        std::vector<std::string> environment;
        for (const std::string& entry : platform::current_environment()) {
            if (!entry.starts_with("VELKOR_") && !entry.starts_with("SDL_") && !entry.starts_with("VK_"))
                environment.push_back(entry);
        }
        const std::string lavapipe = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";
        for (const std::string& entry : std::vector<std::string>{
                 "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                 "SDL_DISKAUDIOFILE=" + (scratch_ / "audio.raw").string(), "VK_ICD_FILENAMES=" + lavapipe,
                 "VK_DRIVER_FILES=" + lavapipe, "VELKOR_CONTROLLER_PAK=" + (scratch_ / "controller.mpk").string(),
                 "VELKOR_CHEAT_CONFIG=" + (scratch_ / "cheats.cfg").string(),
                 "VELKOR_NATIVE_INPUT=" + (scratch_ / "input.txt").string(), std::string("VELKOR_LOCKSTEP=0"),
                 "VELKOR_NATIVE_PRESENT_TRACE=" + (scratch_ / "presents.csv").string()})
            environment.push_back(entry);
        platform::ChildStart child;
        child.program = VELKOR_SYNTHETIC_PROGRAM;
        child.arguments = {(scratch_ / "rom.z64").string(), (scratch_ / "profile").string(), "play"};
        child.environment = std::move(environment);
        child.output = output;
        child.input_from_null = true;
        std::optional<platform::ChildProcess> started = platform::start_child(child, nullptr);
        if (!started) return false;
        program_ = static_cast<int>(started->id());
        return true;
    }

    // Asks the program to end as a desktop's session would, so that it writes its present trace
    // out; kills it when it does not end.
    void end_program() {
        if (program_ <= 0) return;
        ::kill(program_, SIGTERM);
        int status = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (::waitpid(program_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(program_, SIGKILL);
                ::waitpid(program_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        program_ = -1;
    }

    // Follows the program's output, timing each racing frame as its record arrives, until the
    // timed frames are done.
    std::optional<RaceFigures> watch(const std::filesystem::path& output) {
        const std::string frame_tag = test_support::circuit_driving::kDriveTag;
        std::ifstream in;
        std::string pending;
        int frames = 0;
        int timing_from = -1;  // the racing frame the timing starts at
        int quiet_since = 0;
        double shader_seconds = -1.0;
        Clock::time_point racing_start{}, timing_start{};
        std::map<std::string, ThreadTime> threads_before;
        auto deadline = Clock::now() + kWalkLimit;
        RaceFigures figures;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(program_, &status, WNOHANG) == program_) {
                program_ = -1;
                return fail("the game program ended before the race's timed frames", output);
            }
            if (!in.is_open()) in.open(output, std::ios::binary);
            char buffer[65536];
            in.clear();
            in.read(buffer, sizeof buffer);
            pending.append(buffer, static_cast<std::size_t>(in.gcount()));
            const Clock::time_point now = Clock::now();
            for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.rfind(kToRacing, 0) == 0) {
                    racing_start = now;
                    deadline = now + kRaceLimit;
                }
                if (line.rfind("GUEST_GAME_MODE: 0x00400000 -> ", 0) == 0)
                    return fail("the race ended before its timed frames");
                if (line.rfind(frame_tag, 0) != 0) continue;
                ++frames;
                if (timing_from < 0) {
                    // The shader threads' time, read once a frame until it has not grown for a while.
                    const double shaders = seconds_named(thread_times(program_), "Lantern Shader");
                    quiet_since = shaders > shader_seconds ? 0 : quiet_since + 1;
                    shader_seconds = std::max(shader_seconds, shaders);
                    if (quiet_since >= kQuietFrames || now - racing_start > kMostWarming) {
                        timing_from = frames;
                        timing_start = now;
                        threads_before = thread_times(program_);
                        figures.first_frames = frames;
                        figures.shader_ms = shader_seconds * 1e3;
                        const double warming = std::chrono::duration<double>(now - racing_start).count();
                        figures.first_frames_fps = warming > 0.0 ? frames / warming : 0.0;
                    }
                } else if (frames - timing_from == kTimedFrames) {
                    const double seconds = std::chrono::duration<double>(now - timing_start).count();
                    figures.game_fps = kTimedFrames / seconds;
                    const std::map<std::string, ThreadTime> threads_after = thread_times(program_);
                    const std::map<std::string, long> first = first_id_of_each_name(threads_after);
                    for (const auto& [id, time] : threads_after) {
                        const auto before = threads_before.find(id);
                        const double spent =
                            time.seconds - (before != threads_before.end() ? before->second.seconds : 0.0);
                        figures.processor_ms_per_frame[listed_name(id, time.name, first)] += spent * 1e3 / kTimedFrames;
                    }
                    window_ = {seconds_of(timing_start), seconds_of(now)};
                    return figures;
                }
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        if (racing_start == Clock::time_point{}) {
            walked_astray_ = true;
            return fail("the walk did not reach the race", output);
        }
        return fail("the race's timed frames did not come within the time limit", output);
    }

    // The presents whose call started inside the timed frames, from the renderer's trace (written
    // out as the program ended): each one's start is the first present's plus the gaps since.
    std::optional<RaceFigures> with_presents(RaceFigures figures, const std::filesystem::path& output) {
        const std::string text = read_whole(output);
        const std::size_t at = text.find(kFirstPresent);
        if (at == std::string::npos) return fail("the program printed no first present");
        const double first = std::stod(text.substr(at + kFirstPresent.size())) * 1e-9;
        const std::vector<double> starts = bench_support::present_starts(read_whole(scratch_ / "presents.csv"), first);
        const std::optional<bench_support::PresentPace> pace =
            bench_support::present_pace(starts, window_.first, window_.second);
        if (!pace) return fail("no two presents fell inside the timed frames");
        figures.present_fps = pace->per_second;
        figures.present_interval_p99_ms = pace->p99_interval_ms;
        return figures;
    }

public:
    bool walked_astray() const { return walked_astray_; }

private:
    std::string& failure_;
    bool walked_astray_ = false;
    std::filesystem::path scratch_;
    int program_ = -1;
    std::pair<double, double> window_{};  // the timed frames, in seconds of the steady clock
};

std::vector<RaceFigures> races;

void BM_WholeProgramRace(benchmark::State& state) {
    std::optional<RaceFigures> figures;
    std::string failure;
    for (auto _ : state) {
        for (int walk = 0; walk < kWalks && !figures; ++walk) {
            Race race(failure);
            figures = race.run();
            if (!race.walked_astray()) break;
        }
    }
    if (!figures) {
        state.SkipWithError(failure.c_str());
        return;
    }
    races.push_back(*figures);
    state.counters["game_fps"] = figures->game_fps;
    state.counters["game_target_fps"] = kGameFramesPerSecond;
    state.counters["game_ratio"] = figures->game_fps / kGameFramesPerSecond;
    state.counters["present_fps"] = figures->present_fps;
    state.counters["present_target_fps"] = kTargetPresentsPerSecond;
    state.counters["present_ratio"] = figures->present_fps / kTargetPresentsPerSecond;
    const double interval_ms = 1e3 / kTargetPresentsPerSecond;
    state.counters["present_p99_ms"] = figures->present_interval_p99_ms;
    state.counters["frame_interval_ms"] = interval_ms;
    state.counters["interval_ratio"] = figures->present_interval_p99_ms / interval_ms;
    state.counters["first_frames"] = figures->first_frames;
    state.counters["first_frames_fps"] = figures->first_frames_fps;
    state.counters["shader_ms"] = figures->shader_ms;
}

// Each race is a program of its own, a minute or more of the machine: a few of them, whatever
// repetitions the other benchmarks run.
BENCHMARK(BM_WholeProgramRace)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

bench_support::RatioReport race_report(const std::string& label, const std::string& ours, const std::string& reference,
                                       const std::string& ratio, bool higher, double goal) {
    bench_support::RatioReport report;
    report.label = label;
    report.ours = "BM_WholeProgramRace";
    report.reference = "BM_WholeProgramRace";
    report.figure = bench_support::Figure::counter;
    report.counter = ours;
    report.higher_is_better = higher;
    report.goal = goal;
    report.paired = bench_support::PairedRounds{ours, reference, ratio};
    return report;
}

// Where the timed frames' processor time went, thread by thread, in the median race by game
// frames per second.
void print_processor_time() {
    if (races.empty()) return;
    std::vector<RaceFigures> sorted = races;
    std::sort(sorted.begin(), sorted.end(),
              [](const RaceFigures& a, const RaceFigures& b) { return a.game_fps < b.game_fps; });
    const RaceFigures& median = sorted[sorted.size() / 2];
    double total = 0.0;
    for (const auto& [name, ms] : median.processor_ms_per_frame) total += ms;
    std::printf(
        "whole program, median race (%.1f game frames/s, %.1f presents/s; the first %.0f racing frames, until the "
        "shader threads went quiet having built pipelines for %.0f ms of processor time, at %.1f/s): %.2f ms of "
        "processor time a game frame:",
        median.game_fps, median.present_fps, median.first_frames, median.shader_ms, median.first_frames_fps, total);
    for (const auto& [name, ms] : median.processor_ms_per_frame) {
        if (ms >= 0.05) std::printf(" %s %.2f;", name.c_str(), ms);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (!test_support::synthetic_scenic_track(kRaceTrack)) {
        std::fprintf(stderr, "whole_program_bench: track %u of the synthetic game is not scenic\n", kRaceTrack);
        return 1;
    }
    const std::vector<bench_support::RatioReport> reports = {
        race_report("whole program, synthetic race (scenic track), game frames per second / the game's 30", "game_fps",
                    "game_target_fps", "game_ratio", true, 0.95),
        race_report("whole program, synthetic race (scenic track), presents per second / target 30", "present_fps",
                    "present_target_fps", "present_ratio", true, 0.9),
        race_report("whole program, synthetic race (scenic track), 99th percentile present interval / frame interval",
                    "present_p99_ms", "frame_interval_ms", "interval_ratio", false, 2.0)};
    const int status = bench_support::run_with_ratios(argc, argv, reports);
    print_processor_time();
    return status;
}
