#include "tests/play/game_program_fixture.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/child_process.h"

namespace test_support {

namespace {

// The test build of each variant (see tests/port/synthetic_program.cmake).
std::string program_of(SyntheticVariant variant) {
    const std::string directory = VELKOR_SYNTHETIC_PROGRAM_DIRECTORY;
    switch (variant) {
        case SyntheticVariant::corrupt_overlay_stream:
            return directory + "/VelkorWindowsLantern_synthetic_corrupt_overlay_stream";
        case SyntheticVariant::overlay_entry_requested:
            return directory + "/VelkorWindowsLantern_synthetic_overlay_entry_requested";
        case SyntheticVariant::equal_mode_words:
            return directory + "/VelkorWindowsLantern_synthetic_equal_mode_words";
        case SyntheticVariant::unknown_microcode:
            return directory + "/VelkorWindowsLantern_synthetic_unknown_microcode";
        case SyntheticVariant::stray_text_pointers:
            return directory + "/VelkorWindowsLantern_synthetic_stray_text_pointers";
        case SyntheticVariant::endless_audio_program:
            return directory + "/VelkorWindowsLantern_synthetic_endless_audio_program";
        case SyntheticVariant::shaped_player_body:
            return directory + "/VelkorWindowsLantern_synthetic_shaped_player_body";
        case SyntheticVariant::standard:
            break;
    }
    return VELKOR_SYNTHETIC_PROGRAM;
}

// Under the sanitizer build the loader unloads the software driver when the renderer's instance
// goes, and what the driver keeps for the whole process then shows as a leak that no suppression
// can name. Preloading the driver into the program alone (not the display server) keeps it
// loaded, so its memory stays reachable; the sanitizer must then accept not being loaded first.
void keep_driver_loaded(std::vector<std::string>& prefix) {
    const std::string driver = VELKOR_PROGRAM_KEPT_DRIVER;
    if (driver.empty()) return;
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string asan_options = options != nullptr && *options != '\0' ? std::string(options) + ":" : std::string();
    prefix.insert(prefix.end(),
                  {"env", "LD_PRELOAD=" + driver, "ASAN_OPTIONS=" + asan_options + "verify_asan_link_order=0"});
}

// A lockstep run computes the same frames on any machine. To show it across separately started
// runs (the same test ten times under busy processors, and once on a quiet machine), a run given
// VELKOR_PLAY_RUN_RECORDS=<folder> also leaves the program's standard output there, one file a
// run: "<suite>.<test>.<n>.txt", n counting the test's runs from 1. tests/play/compare_run_records.py
// compares such folders.
void keep_run_records(const std::string& output, int run_number) {
    const char* folder = std::getenv("VELKOR_PLAY_RUN_RECORDS");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (folder == nullptr || *folder == '\0' || test == nullptr) return;
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    std::filesystem::create_directories(folder);
    std::ofstream(std::filesystem::path(folder) / (name + "." + std::to_string(run_number) + ".txt"), std::ios::binary)
        << output;
}

}  // namespace

::testing::AssertionResult records_in_order(const std::string& output, const std::vector<std::string>& records) {
    std::size_t at = 0;
    for (const std::string& record : records) {
        std::size_t found = output.find(record, at);
        while (found != std::string::npos && found != 0 && output[found - 1] != '\n')
            found = output.find(record, found + 1);
        if (found == std::string::npos) return ::testing::AssertionFailure() << "missing or out of order: " << record;
        at = found + record.size();
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> mode_changes(const std::string& text) {
    std::vector<std::string> changes;
    const std::string record = "GUEST_GAME_MODE: ";
    for (std::size_t at = text.find(record); at != std::string::npos; at = text.find(record, at + 1)) {
        const std::size_t start = at + record.size();
        changes.push_back(text.substr(start, text.find(" frame=", start) - start));
    }
    return changes;
}

std::filesystem::path GameProgramTest::write_rom(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::filesystem::path path = scratch_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::filesystem::path GameProgramTest::synthetic_rom() {
    return write_rom("rom.z64", synthetic_game(variant_).rom.bytes());
}

std::vector<std::string> GameProgramTest::display_wrapper() {
    const std::string server = VELKOR_XVFB;
    const std::string cookies = VELKOR_XAUTH;
    if (server.empty() || cookies.empty()) return {};
    return {VELKOR_VIRTUAL_DISPLAY, server, cookies};
}

void GameProgramTest::add_run_environment(std::vector<std::pair<std::string, std::string>>& environment,
                                          bool with_display) {
    // A test may name its own drivers and files.
    auto set_unless_given = [&environment](const std::string& name, const std::string& value) {
        for (const auto& entry : environment)
            if (entry.first == name) return;
        environment.emplace_back(name, value);
    };
    set_unless_given("SDL_VIDEODRIVER", with_display ? "x11" : "dummy");
    // The renderer draws on the software GPU with the validation layer on; the layer prints
    // what it finds to standard output, where the runs' checks look for it.
    if (with_display) {
        environment.emplace_back("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json");
        environment.emplace_back("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json");
        environment.emplace_back("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation");
    }
    set_unless_given("VELKOR_CHEAT_CONFIG", (scratch_ / "cheats.cfg").string());
    // A run that is played through a scripted-input file runs in lockstep: it computes the same
    // frames however busy the machine is (see port/play_trace/lockstep_run.h), and a scripted player holds it
    // where it looks.
    const bool scripted = std::any_of(environment.begin(), environment.end(),
                                      [](const auto& entry) { return entry.first == "VELKOR_NATIVE_INPUT"; });
    if (scripted) set_unless_given("VELKOR_LOCKSTEP", "1");
    // Playing runs open an audio device: SDL's disk driver needs no sound hardware.
    set_unless_given("SDL_AUDIODRIVER", "disk");
    set_unless_given("SDL_DISKAUDIOFILE", (scratch_ / "audio-device.raw").string());
    // Under the sanitizer build, leaks inside system libraries are not the program's.
    environment.emplace_back("LSAN_OPTIONS", "suppressions=" VELKOR_PROGRAM_LSAN_SUPPRESSIONS ":print_suppressions=0");
}

ProgramRun GameProgramTest::run(std::vector<std::string> arguments, std::vector<std::string> prefix,
                                std::vector<std::pair<std::string, std::string>> environment, int timeout_seconds) {
    const bool with_display = std::find(prefix.begin(), prefix.end(), VELKOR_VIRTUAL_DISPLAY) != prefix.end();
    add_run_environment(environment, with_display);
    if (with_display) keep_driver_loaded(prefix);
    ProgramRun result = run_program(
        {std::move(prefix), program_of(variant_), std::move(arguments), std::move(environment), timeout_seconds},
        scratch_.path());
    keep_run_records(result.standard_output, ++runs_);
    return result;
}

std::unique_ptr<RunningProgram> GameProgramTest::start(std::vector<std::string> arguments,
                                                       std::vector<std::pair<std::string, std::string>> environment) {
    add_run_environment(environment, true);
    std::vector<std::string> prefix;
    keep_driver_loaded(prefix);
    // The display's and the shell's own variables, less the program's settings, which only the
    // test gives.
    // A variable given here replaces the inherited one: with two entries of one name the program
    // would read the first (the sanitizer's options without the link-order exception, say).
    std::vector<std::string> given;
    for (std::size_t i = 1; i < prefix.size(); ++i) given.push_back(prefix[i]);  // after "env"
    for (const auto& [name, value] : environment) given.push_back(name + "=" + value);
    const auto given_name = [&given](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(given.begin(), given.end(), [&name](const std::string& g) { return g.starts_with(name); });
    };
    std::vector<std::string> entries;
    for (const std::string& entry : platform::current_environment()) {
        if (!entry.starts_with("VELKOR_") && !given_name(entry)) entries.push_back(entry);
    }
    entries.insert(entries.end(), given.begin(), given.end());
    platform::ChildStart child;
    child.program = program_of(variant_);
    child.arguments = std::move(arguments);
    child.environment = std::move(entries);
    child.output = scratch_ / "program-output.txt";
    child.input_from_null = true;
    std::optional<platform::ChildProcess> started = platform::start_child(child, nullptr);
    if (!started) return nullptr;
    return std::make_unique<RunningProgram>(static_cast<int>(started->id()), *child.output);
}

RunningProgram::~RunningProgram() {
    if (ended_) return;
    ::kill(id_, SIGKILL);
    int status = 0;
    ::waitpid(id_, &status, 0);
}

std::string RunningProgram::output() const {
    std::ifstream file(output_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool RunningProgram::wait_for(const std::string& record, int count, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::string text = output();
        int seen = 0;
        for (std::size_t at = 0; (at = text.find(record, at)) != std::string::npos; at += record.size()) {
            if (at == 0 || text[at - 1] == '\n') ++seen;
        }
        if (seen >= count) return true;
        if (ended_ || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int RunningProgram::wait(std::chrono::milliseconds limit) {
    if (ended_) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(id_, &status, WNOHANG);
        if (result == id_) {
            ended_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (result < 0 || std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int RunningProgram::end(std::chrono::milliseconds limit) {
    if (ended_) return -1;
    ::kill(id_, SIGTERM);
    return wait(limit);
}

}  // namespace test_support
