#pragma once
// The game program's test build as a child process, with a fresh profile folder and a scratch
// folder for ROM images and captured output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/play/program_process.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace test_support {

// Whether every record starts a line of `output`, in the order given; names the first one
// that does not.
::testing::AssertionResult records_in_order(const std::string& output, const std::vector<std::string>& records);

// The mode changes in a run's standard output, in order ("0x00000004 -> 0x00000008" ...).
std::vector<std::string> mode_changes(const std::string& text);

// The game program running in the background on the display the test itself runs under, so
// that the test can act on its window while it runs. Its standard output and error go to one
// file. A program still running when this goes is killed.
class RunningProgram {
public:
    RunningProgram(int id, std::filesystem::path output) : id_(id), output_(std::move(output)) {}
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    int id() const { return id_; }
    // Everything it has printed so far.
    std::string output() const;
    // Waits at most `limit` for `count` lines beginning with `record`; whether they came.
    bool wait_for(const std::string& record, int count = 1,
                  std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
    // Asks it to end as a desktop's session would (SIGTERM, which SDL turns into a quit event)
    // and waits at most `limit`; its exit code, or -1 when it had to be killed.
    int end(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Waits at most `limit` for it to end on its own; its exit code, or -1 when it is still running.
    int wait(std::chrono::milliseconds limit);

private:
    int id_ = -1;
    std::filesystem::path output_;
    bool ended_ = false;
};

// How long of the host's time a run of the game program may take before the test calls it hung.
// Only a hang reaches it: a run ends on its own or when its test ends it, and a lockstep run's
// time is its own, which an overloaded machine gives it slowly (a minute of it has been seen to
// take over two minutes).
inline constexpr int kProgramRunBackstopSeconds = 900;

class GameProgramTest : public ::testing::Test {
protected:
    // Writes `bytes` as a ROM file of the scratch folder.
    std::filesystem::path write_rom(std::string_view name, std::span<const std::uint8_t> bytes);
    // The synthetic game's ROM (of the variant in use), written once per test.
    std::filesystem::path synthetic_rom();
    // Later runs use the test build of `variant` (a bad image), and synthetic_rom() its ROM.
    void use_variant(SyntheticVariant variant) { variant_ = variant; }

    // Runs the program with `arguments` behind `prefix`; a prefix holding the display wrapper
    // selects SDL's X11 driver, any other its dummy driver, unless `environment` names one
    // (SDL_VIDEODRIVER); sound goes to SDL's disk driver unless it names another
    // (SDL_AUDIODRIVER). A run longer than `timeout_seconds` is killed.
    ProgramRun run(std::vector<std::string> arguments, std::vector<std::string> prefix = {},
                   std::vector<std::pair<std::string, std::string>> environment = {}, int timeout_seconds = 0);

    // Starts the program with `arguments` in the background on the display this test runs
    // under (SDL's X11 driver, the software GPU with the validation layer, as run() gives a run
    // with a window); empty when it cannot be started.
    std::unique_ptr<RunningProgram> start(std::vector<std::string> arguments,
                                          std::vector<std::pair<std::string, std::string>> environment = {});

    std::string profile() const { return (scratch_ / "profile").string(); }

    // The command prefix that runs a program on a virtual display of its own
    // (cmake/with_virtual_display.sh with the display server and xauth that configuring found),
    // or nothing: runs with a window are then skipped, which configuring announced (in CI it is
    // an error instead).
    static std::vector<std::string> display_wrapper();

    ScratchFolder scratch_;

private:
    // The variables every run gets beside `environment` (drivers, files, sanitizer options),
    // unless `environment` names them already.
    void add_run_environment(std::vector<std::pair<std::string, std::string>>& environment, bool with_display);

protected:
    SyntheticVariant variant_ = SyntheticVariant::standard;

private:
    int runs_ = 0;  // run()'s calls so far, which number the records a run leaves
};

}  // namespace test_support
