#pragma once
// The game program's test build as a child process, with a fresh profile folder and a scratch
// folder for ROM images and captured output.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/port/program_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/synthetic_game.h"

namespace test_support {

// Whether every record starts a line of `output`, in the order given; names the first one
// that does not.
::testing::AssertionResult records_in_order(const std::string& output, const std::vector<std::string>& records);

// The mode changes in a run's standard output, in order ("0x00000004 -> 0x00000008" ...).
std::vector<std::string> mode_changes(const std::string& text);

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

    std::string profile() const { return (scratch_ / "profile").string(); }

    // The virtual-display wrapper that configuring found (xvfb-run -a), or nothing: runs with
    // a window are then skipped, which configuring announced (in CI it is an error instead).
    static std::vector<std::string> display_wrapper();

    ScratchFolder scratch_;
    SyntheticVariant variant_ = SyntheticVariant::standard;
};

}  // namespace test_support
