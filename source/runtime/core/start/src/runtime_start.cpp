// Runtime start and shutdown. The main thread keeps the host alive (window events, the
// overlay) in a 1 ms loop, while the "Game Start Thread" brings up the runtime's services and
// waits for the host to ask for a game. Shutdown runs in the one order that keeps guest
// memory valid for every thread that can touch it: service threads and guest threads are
// joined before the memory is released.
#include "runtime/start/runtime_start.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/guest_memory_reservation.h"
#include "platform/monotonic_clock.h"
#include "platform/thread_name.h"
#include "runtime/base/error_reporting.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/version.h"
#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_api_exports.h"
#include "runtime/mods/mod_hooks.h"
#include "runtime/mods/mod_registry.h"
#include "runtime/mods/runtime_services.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/thread_scheduler.h"
#include "runtime/recompiler/mips_decoder.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/game_start.h"
#include "runtime/start/runtime_command_line.h"
#include "runtime/start/save_system.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"
#include "runtime_service_threads.h"

namespace runtime {

namespace {

// The exit flag is polled once per period, so shutdown begins up to about this long, plus one
// update_gfx call, after the request.
constexpr std::uint64_t kHostLoopPeriodNanoseconds = 1'000'000;

// The mutex guards only the window. The configuration is written without a lock, which holds
// because store_configuration runs before the Game Start Thread exists; changing it later would
// race with readers of runtime_configuration. The atomic flag can be read from any thread.
struct RuntimeState {
    RuntimeConfiguration configuration;
    std::mutex mutex;
    WindowHandle window;
    std::atomic<bool> memory_reserved{false};
};

// Built on the first call, so the accessors below also work before start_runtime; they then see a
// default configuration and an unreserved memory flag.
RuntimeState& state() {
    static RuntimeState instance;
    return instance;
}

// Each check hashes the game's kept image or its stored file, and a stored file with the wrong
// hash is deleted on the way, so this pass can change the data folder.
void note_games_with_valid_rom() {
    for (const GameRegistration& game : registered_games()) {
        if (is_stored_rom_valid(game)) mark_game_has_rom(game.game_id);
    }
}

void store_configuration(const RuntimeConfiguration& configuration) {
    state().configuration = configuration;
    set_error_message_callback(configuration.error.error_message);
    guestos::set_thread_name_callback(configuration.threads.name_guest_thread);
    bool flags[guestos::kEventKindCount];
    // Reads every index below kEventKindCount, so message_flags must hold at least that many
    // entries.
    for (int i = 0; i < guestos::kEventKindCount; ++i) flags[i] = configuration.message_flags[i];
    guestos::set_event_retry_flags(flags);
}

// A window supplied by the host wins; create_window is called only when there is none. With
// neither, the empty handle is stored and returned.
WindowHandle open_window(const RuntimeConfiguration& configuration, GfxHandle gfx) {
    WindowHandle window = configuration.window_handle;
    if (window.is_none() && configuration.window.create_window != nullptr) {
        window = configuration.window.create_window(gfx);
    }
    // Taken after create_window has returned, so that callback may call current_window_handle
    // without deadlocking on this mutex.
    std::lock_guard lock(state().mutex);
    state().window = window;
    return window;
}

// What the mod system below uses of this layer: the stored ROM and the save file.
void hand_services_to_mods() { mods::set_runtime_services({get_rom, set_rom, change_save_file, get_save_file_path}); }

// Must run before scan_mods, which reads the mods folder made here. Folders that already exist are
// left as they are.
void init_mods_folders() {
    std::filesystem::path data_folder = get_data_folder_path();
    std::filesystem::create_directories(data_folder / "mods");
    std::filesystem::create_directories(data_folder / "mod_config");
    {
        std::lock_guard lock(mods::runtime_mod_lock());
        mods::mod_registry().set_mods_json_path(data_folder / "mods.json");
        mods::mod_registry().set_config_folder(data_folder / "mod_config");
    }
    recompiler::configure_mips_decoder();
}

void scan_mods() {
    std::vector<mods::ModOpenErrorDetails> failures;
    {
        // The failures are moved out under the lock and printed after it is released, so console
        // output does not hold up other users of the registry. A mod that fails to open is
        // reported and start-up goes on.
        std::lock_guard lock(mods::runtime_mod_lock());
        failures = mods::mod_registry().scan_mod_folder(get_data_folder_path() / "mods");
    }
    for (const mods::ModOpenErrorDetails& failure : failures) {
        std::printf("Error opening mod %s: %s (%s)\n", failure.mod_path.string().c_str(),
                    mods::mod_open_error_to_string(failure.error).c_str(), failure.error_param.c_str());
    }
    // Applied after the scan, because the saved order and enabled state concern mods the registry
    // must already hold.
    std::lock_guard lock(mods::runtime_mod_lock());
    mods::mod_registry().apply_saved_mod_list();
}

std::optional<platform::GuestMemoryReservation> reserve_guest_memory() {
    try {
        auto memory = platform::GuestMemoryReservation::reserve(kGuestReservationBytes, kGuestAccessibleBytes);
        // Set only once the reservation has succeeded; when reserve throws, the flag stays false
        // and the caller gets nullopt.
        state().memory_reserved.store(true);
        return memory;
    } catch (const std::runtime_error&) {
        show_error_message("Failed to allocate memory!");
        return std::nullopt;
    }
}

void game_start_thread_body(std::uint8_t* rdram, WindowHandle window) {
    platform::set_current_thread_name("Game Start Thread");
    guestos::mark_native_thread();
    start_runtime_service_threads(rdram, window);
    guestos::start_thread_cleaner();

    GuestCpuContext ctx;
    reset_context(ctx);
    // One context serves every pass and is reset only before the first. The loop ends when the
    // call returns true, and shut_down joins this thread, so the call has to return true after an
    // exit request or shutdown hangs.
    while (!wait_for_game_start_and_run(rdram, ctx)) {}
}

// An exception that left a std::thread function would call std::terminate, so the whole body runs
// inside the try block.
void game_start_thread(std::uint8_t* rdram, WindowHandle window) {
    try {
        game_start_thread_body(rdram, window);
    } catch (const std::exception& error) {
        // Start-up failures (the renderer) have been shown to the player already; anything
        // else is a runtime fault the process cannot continue from.
        std::fprintf(stderr, "%s\n", error.what());
        end_process(1);
    }
}

void run_host_loop(GfxHandle gfx) {
    void (*update_gfx)(GfxHandle) = state().configuration.window.update_gfx;
    while (!exit_requested()) {
        // The sleep comes before the update, so an exit requested during it still gets one last
        // update_gfx call before the loop ends.
        platform::sleep_nanoseconds(kHostLoopPeriodNanoseconds);
        if (update_gfx != nullptr) update_gfx(gfx);
    }
}

void shut_down(std::thread& game_start, platform::GuestMemoryReservation& memory) {
    wake_runtime_service_threads();
    // Joined before the service threads because this thread starts them; once it has ended, no
    // further service thread can appear.
    game_start.join();
    join_runtime_service_threads();
    guestos::join_guest_threads();
    // Joins the saving thread, which leaves its loop on the exit flag, so exit must already have
    // been requested. Does nothing when no game started the save system.
    stop_save_system();
    mods::mod_registry().stop_config_saving();
    // Cleared before the release, so guest_memory_is_reserved does not report memory that is
    // already gone.
    state().memory_reserved.store(false);
    if (!memory.release()) std::printf("Failed to free rdram\n");
}

}  // namespace

const RuntimeConfiguration& runtime_configuration() { return state().configuration; }

bool guest_memory_is_reserved() { return state().memory_reserved.load(); }

WindowHandle current_window_handle() {
    std::lock_guard lock(state().mutex);
    return state().window;
}

// Blocks the calling thread until exit is requested and shutdown is complete, or returns early
// when guest memory cannot be reserved.
void start_runtime(const RuntimeConfiguration& configuration) {
    set_project_version(configuration.project_version);
    note_games_with_valid_rom();
    store_configuration(configuration);
    connect_stored_cartridge();

    // Created before the window because create_window takes the handle; a host without create_gfx
    // gets 0.
    GfxHandle gfx = configuration.window.create_gfx != nullptr ? configuration.window.create_gfx() : 0;
    WindowHandle window = open_window(configuration, gfx);

    hand_services_to_mods();
    init_mods_folders();
    scan_mods();

    std::optional<platform::GuestMemoryReservation> memory = reserve_guest_memory();
    // No thread has been started by this function yet, so there is nothing to join on this path.
    if (!memory) return;

    register_heap_exports();
    mods::register_mod_api_exports();
    mods::register_hook_exports();

    // The thread keeps a raw pointer into the reservation, so memory must outlive it; shut_down
    // joins the thread before releasing.
    std::thread game_start(game_start_thread, memory->base(), window);
    apply_runtime_command_line(configuration.argc, configuration.argv);
    run_host_loop(gfx);
    shut_down(game_start, *memory);
}

}  // namespace runtime
