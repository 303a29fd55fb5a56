// The launcher's start and its launch sequence. Every start re-verifies every installed file
// and the ROM, so what runs is what was released and what the player chose. The session lock
// and the process scan keep a second session, a running setup program and the update agent
// away from the same player data. The game gets a cleaned environment, the null device as
// input and the session log as output; the update agent, started only after a clean exit that
// left a request, gets the same environment and this launcher's process id, and waits for the
// launcher to end before it takes the lock itself.
#include "tools/launcher/launcher_main.h"

#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/child_process.h"
#include "platform/data_folder.h"
#include "platform/message_box.h"
#include "platform/monotonic_clock.h"
#include "platform/path_text.h"
#include "platform/running_program.h"
#include "tools/launcher/game_environment.h"
#include "tools/shared/failure_report.h"
#include "tools/shared/installation_checks.h"
#include "tools/shared/launch_options.h"
#include "tools/shared/product_processes.h"
#include "tools/shared/program_names.h"
#include "tools/shared/rom_image.h"
#include "tools/shared/rom_location.h"
#include "tools/shared/rom_picker.h"
#include "tools/shared/session_lock.h"
#include "tools/shared/whole_files.h"

namespace velkor::launcher {

namespace {

// Limit passed to `read_file_capped` for the location file, which setup fills with nothing but the
// text of one path.
constexpr std::uintmax_t kLocationCap = 32768;

// Ends the launch from any depth: the exception reaches `launcher_main`, which reports the
// sentence and returns 65.
[[noreturn]] void fail(const char* sentence) { throw std::runtime_error(sentence); }

// What one launch works with, filled in by `run` and only read afterwards. `identity` is a
// reference, so the caller's object must outlive the launch.
struct Launch {
    std::filesystem::path application_folder;
    std::filesystem::path data_folder;
    tools::LaunchOptions options;
    const tools::ReleaseIdentity& identity;
};

// The whole content of the file becomes the path, with nothing trimmed: a line end added by hand
// would become part of the folder name.
std::filesystem::path saved_data_folder(const std::filesystem::path& application_folder) {
    std::vector<std::uint8_t> bytes =
        tools::read_file_capped(application_folder / "player-data-location.txt", kLocationCap);
    std::string text(bytes.begin(), bytes.end());
    platform::utf8_to_utf16(text);
    return text;
}

// A failed lookup counts as "not there" instead of throwing, because the error code is dropped.
bool file_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The saved ROM, or in an interactive start one the player picks at its new place (saved for
// the next start); empty when the player cancels.
std::optional<tools::RomImage> open_rom(const Launch& launch) {
    // Both steps share one handler, so an unreadable saved location and a ROM that fails its check
    // lead alike to the picker.
    try {
        return tools::load_rom_file(tools::read_rom_location(launch.data_folder), launch.identity.rom_sha1);
    } catch (const std::runtime_error& error) {
        // A batch run has nobody to answer a dialog; the bare `throw` passes the original error on
        // to `launcher_main`.
        if (launch.options.batch()) throw;
        platform::show_message("Velkor Zenvar \u2014 ROM required",
                               std::string(error.what()) + "\n\nSelect your ROM at its current location to continue.",
                               platform::MessageIcon::information);
    }
    // This second attempt lies outside the `try`: a picked file that fails the check ends the
    // launch instead of asking again.
    std::filesystem::path chosen = tools::pick_rom_file();
    if (chosen.empty()) return std::nullopt;
    tools::RomImage image = tools::load_rom_file(chosen, launch.identity.rom_sha1);
    // Saved only after the image has loaded, so a rejected pick never replaces the stored
    // location. `launch_game` reads this location again for the game's command line.
    tools::save_rom_location(launch.data_folder, chosen);
    return image;
}

// An empty result means that the scan gave no answer; it refuses the launch just as a found
// process does.
void refuse_other_sessions() {
    std::optional<bool> other = tools::other_product_process_running();
    if (!other) fail("Cannot check active game sessions.");
    if (*other) fail("Another Velkor game or installer is running. Close it first.");
}

// Only makes up the name; no file is created here. Process 4120 at 98765432100 ns gives
// "update-request-4120-98765.json". A name of its own per launch keeps a request left by an
// earlier session from being taken for this one's.
std::filesystem::path update_request_path(const std::filesystem::path& data_folder) {
    return data_folder / ("update-request-" + std::to_string(platform::current_process_id()) + "-" +
                          std::to_string(platform::monotonic_nanoseconds() / 1000000) + ".json");
}

// Blocks until the game ends and returns its exit code.
int run_game(const Launch& launch, const std::filesystem::path& rom, const std::vector<std::string>& environment) {
    platform::ChildStart start;
    start.program = launch.application_folder / tools::kGameProgram;
    start.arguments = {rom.string(), (launch.data_folder / "profile").string(), "play"};
    start.working_folder = launch.application_folder;
    start.environment = environment;
    start.output = launch.data_folder / "last-session.log";
    start.input_from_null = true;
    platform::ChildStartFailure failure = platform::ChildStartFailure::none;
    std::optional<platform::ChildProcess> game = platform::start_child(start, &failure);
    // Tested before the general case, so that a log that cannot be opened gets its own sentence
    // and not the advice to reinstall.
    if (failure == platform::ChildStartFailure::output) fail("Cannot open the game session log.");
    if (!game) fail("The game could not start. Reinstall this version and check Vulkan support.");
    return game->wait();
}

// Does not wait for the agent: the child object is dropped at once, and the caller goes on to
// return while the agent runs.
void start_update_agent(const Launch& launch, const std::filesystem::path& request,
                        const std::vector<std::string>& environment) {
    platform::ChildStart start;
    start.program = launch.application_folder / tools::kAgentProgram;
    start.arguments = {launch.application_folder.string(),
                       launch.data_folder.string(),
                       std::string(launch.identity.version),
                       kEditionWord,
                       request.string(),
                       std::to_string(platform::current_process_id())};
    start.working_folder = launch.application_folder;
    start.environment = environment;
    if (!platform::start_child(start, nullptr)) {
        fail("Cannot open the update helper. Your previous application is retained.");
    }
}

// The checks come first and need no lock; everything from the lock onwards belongs to a real
// session.
int launch_game(const Launch& launch) {
    tools::verify_installed_files(launch.application_folder, launch.identity.manifest);
    tools::check_player_data(launch.data_folder);
    if (!file_exists(launch.data_folder / "controller.mpk") || !file_exists(launch.data_folder / "input.cfg")) {
        fail("Player data is missing. Run the installer again.");
    }
    std::optional<tools::RomImage> rom = open_rom(launch);
    if (!rom) return 0;
    // Comes after `open_rom`, so a launch refused here may already have asked for a ROM and saved
    // its location.
    if (launch.options.edition == tools::Edition::original) {
        fail("This package launches Remaster only. Use the separate Original installation for original visuals.");
    }
    // A preflight run ends before the lock and the process scan, so it says nothing about other
    // sessions.
    if (launch.options.preflight) return 0;

    // Must stay a named local: it lives until this function returns, and so covers the game's run,
    // the warning and the start of the agent.
    tools::SessionLock lock = tools::acquire_session_lock(launch.data_folder);
    refuse_other_sessions();
    // Made once and used twice: the game learns the path through its environment, and the same
    // path is looked for after it exits.
    const std::filesystem::path request = update_request_path(launch.data_folder);
    const std::vector<std::string> environment =
        game_environment(platform::current_environment(), launch.application_folder, launch.data_folder, request,
                         launch.identity.version);
    const int exit_code = run_game(launch, tools::read_rom_location(launch.data_folder), environment);
    if (exit_code != 0 && !launch.options.batch()) {
        platform::show_message("Velkor Zenvar",
                               "The game exited with an error. Your saves are retained. Details are in "
                               "last-session.log in your player-data folder.",
                               platform::MessageIcon::warning);
    }
    // After a nonzero exit code a request is ignored, even if its file exists.
    if (exit_code == 0 && file_exists(request)) start_update_agent(launch, request, environment);
    return exit_code;
}

int run(std::span<const std::string> arguments, const tools::ReleaseIdentity& identity) {
    if (platform::user_data_folder().empty()) fail("Cannot locate your Windows user folder.");
    const std::filesystem::path own = platform::executable_path();
    if (own.empty()) fail("Cannot locate this application.");
    Launch launch{own.parent_path(), {}, tools::parse_launch_options(arguments), identity};
    // The override has to be applied before the data folder is chosen, because `saved_data_folder`
    // reads its file from the application folder in use. With both folders given, that file is not
    // read.
    if (launch.options.application_folder) launch.application_folder = *launch.options.application_folder;
    launch.data_folder =
        launch.options.data_folder ? *launch.options.data_folder : saved_data_folder(launch.application_folder);

    // When both check options are set, this one wins and the rollback helper is not checked.
    if (launch.options.verify_application) {
        tools::verify_installed_files(launch.application_folder, identity.manifest);
        return 0;
    }
    if (launch.options.verify_rollback_helper) {
        tools::verify_rollback_helper(launch.application_folder, launch.data_folder, identity.manifest);
        return 0;
    }
    return launch_game(launch);
}

}  // namespace

int launcher_main(std::span<const std::string> arguments, const tools::ReleaseIdentity& identity) {
    try {
        return run(arguments, identity);
    } catch (const std::exception& error) {
        // Asks the raw arguments about batch mode, since the failure may have come from parsing
        // them, before any options existed.
        tools::report_failure(error.what(), tools::asks_for_batch_run(arguments));
        return 65;
    }
}

}  // namespace velkor::launcher
