// The game program's entry. Start-up runs in a fixed order: the ROM is verified before
// anything is written, the port's settings are read, the game is registered with the runtime,
// SDL and the window come up, and the runtime is started with the port's callbacks. Every
// failure before the runtime starts ends the program with a message on standard error and a
// fixed exit code, and leaves none of the folders it made on the way to the profile folder
// behind while they are empty (a run that never started has nothing to keep there; see
// port/profile_folder.h); once the runtime returns, the port's threads are stopped and joined
// before input, window and SDL are torn down.
#include "port/game_entry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/system/scheduler/runtime_registration.h"
#include "port/audio_output.h"
#include "port/diagnostic_stages.h"
#include "port/game_registration_values.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/expected_digests.h"
#include "port/host_event_loop.h"
#include "port/input/input_config_file.h"
#include "port/input/input_system.h"
#include "port/input/runtime_input_callbacks.h"
#include "port/input/setup_dialog.h"
#include "port/native_input.h"
#include "port/options/cheat_settings.h"
#include "port/options/options_file.h"
#include "port/play_trace/audio_task_capture.h"
#include "port/play_trace/play_trace.h"
#include "port/profile_folder.h"
#include "port/program_arguments.h"
#include "port/program_section_table.h"
#include "port/program_window.h"
#include "port/renderer_context.h"
#include "port/start_configuration.h"
#include "runtime/hardware/controller_pak.h"
#include "runtime/mods/mod_registry.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/rom_selection.h"
#include "runtime/start/runtime_start.h"
#include "runtime/start/stored_rom.h"
#include "tools/shared/rom_image.h"

namespace velkor {

namespace {

constexpr int kBootCheckFailed = 1;
constexpr int kRomRequired = 65;

// A start-up failure: the full text for standard error and the exit code.
struct StartupFailure {
    int code;
    std::string message;
};

[[noreturn]] void fail_startup_check(const std::string& reason) {
    throw StartupFailure{kBootCheckFailed, "Boot check failed: " + reason + "\n"};
}

std::string environment_text(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? text : "";
}

bool playing_run() { return stage_at(StageLevel::startup_run); }

class GameProgram {
public:
    explicit GameProgram(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

    int run() {
        try {
            start();
        } catch (const StartupFailure&) {
            // The runtime's saving thread may be writing the mod list it put in the profile.
            runtime::mods::mod_registry().abandon_config_saving();
            remove_unused_profile_folders();
            throw;
        }
        shut_down();
        return 0;
    }

private:
    // Everything up to the runtime's return; a failure on the way is a StartupFailure.
    void start() {
        require_argument_count();
        load_verified_rom();
        load_port_settings();
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        prepare_profile_folder();
        register_with_runtime();
        open_window();
        create_cheat_store();
        set_accepted_microcode(expected_digests().accepted_microcode);
        set_program_renderer_hooks();
        runtime::RuntimeConfiguration configuration = make_start_configuration(window_.handle, playing_run());
        // A play run that asks for it records the audio tasks it runs; the product's runner otherwise.
        configuration.rsp = with_audio_task_capture(configuration.rsp);
        announce_controllers();
        start_port_threads();
        announce_start();
        start_runtime(configuration);
    }

    const std::string& rom_path() const { return arguments_[1]; }
    std::filesystem::path profile_folder() const { return arguments_[2]; }

    void require_argument_count() const {
        if (arguments_.size() != 3 && arguments_.size() != 4) {
            fail_startup_check("pass external ROM path and player profile directory");
        }
    }

    void load_verified_rom() {
        try {
            rom_ = tools::load_rom_file(rom_path(), expected_digests().rom_sha1);
        } catch (const std::exception& error) {
            throw StartupFailure{kRomRequired, std::string("ROM_REQUIRED: ") + error.what() + "\n"};
        }
        std::puts("EXTERNAL_ROM_VERIFIED: player supplied ROM; no cached fallback");
    }

    void load_port_settings() {
        try {
            // A damaged options file does not stop the player: this run uses the defaults, and the
            // file stays as it is until the overlay's first save moves it aside.
            const std::string options_path = environment_text("VELKOR_OPTIONS_CONFIG");
            options::LoadedOptions loaded = options::load_options_or_defaults(options_path);
            if (loaded.refused_because) {
                std::fprintf(stderr, "Options file %s was not read (%s); the defaults are used.\n",
                             options_path.c_str(), loaded.refused_because->c_str());
            }
            set_accessory_preferences(loaded.options.controllerPaks);
            note_controller_pak();
            configure_audio_modes_from_environment();
            apply_stage_word();
        } catch (const StartupFailure&) {
            throw;
        } catch (const std::exception& error) {
            throw StartupFailure{kBootCheckFailed,
                                 std::string("Controller accessory preferences failed: ") + error.what() + "\n"};
        }
    }

    void note_controller_pak() {
        try {
            pak_available_ = velkor_pak::image_available();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Controller Pak initialization failed: %s\n", error.what());
            pak_available_ = false;
        }
        const velkor_pak::Image* image = pak_available_ ? velkor_pak::get_image() : nullptr;
        if (image != nullptr && image->read_only()) {
            std::printf(
                "CONTROLLER_PAK_READ_ONLY: %s may not be written; the game reads it, every save to it fails and the "
                "file stays as it is.\n",
                reinterpret_cast<const char*>(image->path().u8string().c_str()));
        }
    }

    void apply_stage_word() {
        if (arguments_.size() < 4) return;
        std::optional<StageLevels> levels = parse_stage_word(arguments_[3]);
        if (!levels) fail_startup_check("unknown diagnostic stage");
        set_stage_levels(*levels);
    }

    // A folder that cannot be made is reported like every other start-up failure.
    void prepare_profile_folder() {
        try {
            make_profile_folder(profile_folder());
        } catch (const std::runtime_error& error) {
            fail_startup_check(error.what());
        }
        runtime::set_data_folder_path(profile_folder());
    }

    void register_with_runtime() {
        if (!runtime::register_game(make_game_registration(rom_.bytes))) fail_startup_check("game registration failed");
        if (runtime::select_rom(rom_path(), kGameId, false) != runtime::RomSelection::Valid) {
            fail_startup_check("ROM selection failed");
        }
        runtime::set_rom(std::move(rom_.bytes));
        try {
            program_section_table().register_with_runtime();
        } catch (const std::logic_error& error) {
            fail_startup_check(error.what());
        }
        game::register_game_globals_with_runtime();
    }

    void open_window() {
        bool sdl_audio = playing_run() && !audio_output_state().windows_audio_mode;
        try {
            start_sdl(sdl_audio);
            sdl_started_ = true;
            input::set_current_system(std::make_unique<input::System>(keyboard::process_keyboard()));
            install_controller_setup_dialog(*input::current_system());
            install_native_input_seam(
                {nullptr, [] { return static_cast<ControllerSource*>(input::current_system()); }});
            window_ = create_program_window(stage_at(StageLevel::framebuffer));
        } catch (const std::runtime_error& error) {
            fail_startup_check(error.what());
        }
        set_host_window(window_.window);
    }

    // F8's dialog edits the configuration the input system holds and saves it to its file.
    static void install_controller_setup_dialog(input::System& system) {
        system.set_controller_setup_dialog([&system](SDL_Window* window) -> std::optional<input::InputConfiguration> {
            std::unique_ptr<input::MessageBoxes> boxes = input::sdl_message_boxes();
            input::SetupDialogResult result =
                input::run_setup_dialog(system.configuration(), window, *boxes, input::input_config_path());
            if (!result.success) return std::nullopt;
            return result.configuration;
        });
    }

    void create_cheat_store() {
        std::string configured = environment_text("VELKOR_CHEAT_CONFIG");
        std::filesystem::path path = std::getenv("VELKOR_CHEAT_CONFIG") != nullptr ? std::filesystem::path(configured)
                                                                                   : profile_folder() / "cheats.cfg";
        // A damaged settings file does not stop the player: the run goes on with no cheats,
        // and the file stays as it is until the first save moves it aside.
        std::unique_ptr<options::CheatStore> store = options::load_cheat_settings_or_defaults(path);
        if (const std::optional<std::string>& refusal = store->refused_because()) {
            std::fprintf(stderr,
                         "Cheat settings %s were not read (%s); they are kept unchanged and no cheats are set.\n",
                         path.string().c_str(), refusal->c_str());
        }
        options::set_current_cheat_store(std::move(store));
    }

    void announce_controllers() const {
        if (!playing_run()) return;
        std::printf(
            "SDL controller backend and configured keyboard port connected: Enter=Start, Z=A, X=B, Space=Z trigger, "
            "arrows=stick, Q/E=L/R, I/J/K/L=C up/left/down/right. Controller Pak %s.\n",
            pak_available_ ? "connected" : "absent");
    }

    // A lockstep run reads its script and pumps the audio completions before each retrace
    // instead of on threads of their own.
    void start_port_threads() {
        play_trace_ = start_play_trace(window_system_id(window_));
        if (play_trace_ && play_trace_->runs_in_lockstep()) return;
        if (playing_run()) audio_pump_ = std::make_unique<AudioPumpThread>();
    }

    static void announce_start() {
        if (!playing_run()) {
            std::puts("Starting integrated runtime boot diagnostic. Audio playback is not installed.");
        } else if (audio_output_state().windows_audio_mode) {
            std::puts("Starting integrated runtime with keyboard input and private Windows audio output.");
        } else {
            std::puts("Starting integrated runtime with keyboard input and SDL audio output.");
        }
    }

    // The runtime makes the profile's mod folders before it starts anything of its own. One
    // that cannot be made (a file in its place, a read-only or full file system, a path too
    // long) fails the boot check like the profile folder itself, once the port's threads and
    // window are down again; nothing in the profile is changed to make room for it.
    void start_runtime(const runtime::RuntimeConfiguration& configuration) {
        note_profile_before_runtime_start();
        try {
            runtime::start_runtime(configuration);
        } catch (const std::filesystem::filesystem_error& error) {
            stop_port_threads();
            release_host();
            fail_startup_check(folder_not_made(error));
        }
    }

    void stop_port_threads() {
        play_trace_.reset();
        if (audio_pump_) audio_pump_->request_stop_and_join();
    }

    void shut_down() {
        stop_port_threads();
        std::printf("NATIVE_VI_TOTAL: %llu\n",
                    static_cast<unsigned long long>(boot_progress().framebuffer_swaps.load()));
        std::puts("NATIVE_RUNTIME_RETURNED: shutdown completed");
        release_host();
    }

    // Input, window, SDL and the ROM image, in the reverse of the order they came up.
    void release_host() {
        // Devices close (their motors stop) while the System is still published; then nobody
        // can reach it any more, and only then is it destroyed.
        if (input::current_system() != nullptr) input::current_system()->close_all_devices();
        install_native_input_seam({});
        input::set_current_system(nullptr);
        set_host_window(nullptr);
        destroy_program_window(window_);
        if (sdl_started_) SDL_Quit();
        tools::release_rom_image(rom_);
    }

    std::vector<std::string> arguments_;
    tools::RomImage rom_;
    bool pak_available_ = false;
    bool sdl_started_ = false;
    ProgramWindow window_;
    std::unique_ptr<PlayTrace> play_trace_;
    std::unique_ptr<AudioPumpThread> audio_pump_;
};

}  // namespace

int run_game_program(std::span<const char* const> arguments) {
    std::vector<std::string> text;
    try {
        text = arguments_as_text(arguments);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "Boot check failed: %s\n", error.what());
        return kBootCheckFailed;
    }
    try {
        return GameProgram(std::move(text)).run();
    } catch (const StartupFailure& failure) {
        std::fputs(failure.message.c_str(), stderr);
        return failure.code;
    }
}

}  // namespace velkor
