/*
 * Runs the whole runtime start against a tiny made-up game of three native functions and checks
 * what they and the host callbacks saw. The fixture registers the game, its section table and its
 * ROM, then run() blocks in start_runtime until something asks for an exit. The window callback
 * fake_update_gfx drives the run, requesting the start on its first call and the exit on a later
 * one. Guest functions and callbacks report through g_seen, and the tests compare those
 * observations once run() returns. Some tests skip run() and call the status or command line
 * functions directly.
 */
#include "runtime/start/runtime_start.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/base/exit_flag.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_scheduler.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/game_start.h"
#include "runtime/start/game_status.h"
#include "runtime/start/rom_selection.h"
#include "runtime/start/runtime_command_line.h"
#include "runtime/start/save_system.h"
#include "runtime/start/stored_rom.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/renderer/idle_renderer_context.h"

namespace {

constexpr const char* kGameId = "starttest";
// These three addresses must agree with kBootFunctions: the section starts at kEntryVram, so the
// offsets 0x00, 0x10 and 0x20 there give 0x80000400, 0x80000410 and 0x80000420 here.
constexpr std::uint32_t kEntryVram = 0x80000400u;
constexpr std::uint32_t kIdleVram = 0x80000410u;
constexpr std::uint32_t kWaiterVram = 0x80000420u;
constexpr std::uint32_t kIdleThread = 0x80300000u;
constexpr std::uint32_t kWaiterThread = 0x80300100u;
constexpr std::uint32_t kQueue = 0x80300200u;
constexpr std::uint32_t kQueueMessages = 0x80300220u;
constexpr std::uint32_t kBootMarkerOffset = 0x40;  // a word of the boot segment the entry checks
// synthetic_rom puts these bytes at ROM offset 0x1000 + 0x40 = 0x1040, and entry_body looks for
// them at guest address 0x80000400 + 0x40 = 0x80000440.
constexpr std::uint8_t kBootMarker[4] = {0xB0, 0x07, 0xC0, 0xDE};

// What the run observed; written by guest and host threads, read after start_runtime returns.
struct Observations {
    std::atomic<int> entry_calls{0};
    std::atomic<bool> start_requested_before_entry{false};
    std::atomic<bool> entry_found_at_boot_address{false};
    std::atomic<bool> boot_words_written{false};
    std::atomic<bool> boot_code_copied{false};
    std::atomic<bool> entry_ran_without_guest_thread{false};
    // Set just before the waiter calls receive_message, because nothing in the thread runs after
    // that call. fake_update_gfx polls it to decide when to ask for the exit.
    std::atomic<bool> waiter_blocked{false};
    std::atomic<int> threads_unwound{0};
    std::atomic<int> unwound_after_memory_release{0};
    std::atomic<int> update_calls{0};
    // Zero means create_window was never called, since fake_create_gfx returns a non-zero value.
    std::atomic<std::uintptr_t> gfx_given_to_create_window{0};
    std::atomic<std::uint8_t*> rdram{nullptr};
    // A plain bool is enough: a test sets it before run() starts, and it does not change during
    // the run.
    bool exit_immediately = false;
    // The error notices shown, and whether the run ends once the first has been shown.
    std::mutex errors_mutex;
    // Guarded by errors_mutex. The separate atomic error_count lets the update callback poll for
    // an error without taking the lock.
    std::vector<std::string> errors;
    std::atomic<int> error_count{0};
    bool exit_after_error = false;
};
// The callbacks and guest functions are plain functions that cannot capture the fixture, so they
// reach its observations here. It is valid from SetUp to the end of TearDown.
Observations* g_seen = nullptr;

// Lives on a guest thread's host stack; its destructor runs as the thread unwinds at exit.
struct UnwindWitness {
    ~UnwindWitness() {
        // Tests the memory before counting the thread, so a thread that unwinds too late shows up
        // in both counters and not only in the total.
        if (!runtime::guest_memory_is_reserved()) g_seen->unwound_after_memory_release.fetch_add(1);
        g_seen->threads_unwound.fetch_add(1);
    }
};

// The queue stays empty, so the receive can end only when the exit unwinds this thread, and that
// unwinding runs the witness destructor.
void waiter_body(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    UnwindWitness witness;
    g_seen->waiter_blocked.store(true);
    guestos::receive_message(rdram, kQueue, 0, guestos::kMessageBlock);  // nobody sends
}

void idle_body(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    UnwindWitness witness;
    // The queue has to exist before the waiter starts, because the waiter receives from it at
    // once.
    guestos::create_message_queue(rdram, kQueue, kQueueMessages, 1);
    // The arguments after the thread address are id 2, the entry address, argument 0, the initial
    // stack pointer and priority 5. The idle thread itself is created with priority 1.
    guestos::create_guest_thread(rdram, kWaiterThread, 2, kWaiterVram, 0, 0x80380000u, 5);
    guestos::start_guest_thread(rdram, kWaiterThread);
    guestos::run_idle_thread_loop(rdram);
}

bool boot_words_in_place(const std::uint8_t* rdram) {
    for (const runtime::BootWord& word : runtime::kBootWords) {
        if (runtime::mem_u32(rdram, word.address) != word.value) return false;
    }
    return true;
}

void entry_body(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    g_seen->entry_calls.fetch_add(1);
    // The status word still reads StartRequested while the entry runs, so the start request has
    // been made but the word has not moved on.
    g_seen->start_requested_before_entry.store(runtime::game_status() == runtime::GameStatus::StartRequested);
    // Looks the guest address up in the function table, which shows that the section was
    // registered at kEntryVram before the entry was called.
    g_seen->entry_found_at_boot_address.store(runtime::get_function(kEntryVram) == &entry_body);
    g_seen->boot_words_written.store(boot_words_in_place(rdram));
    std::uint8_t marker[4];
    runtime::copy_from_guest(rdram, kEntryVram + kBootMarkerOffset, marker, 4);
    g_seen->boot_code_copied.store(std::equal(marker, marker + 4, kBootMarker));
    // Both halves matter: the caller counts as a game thread, yet the current guest thread address
    // is 0 because no guest thread has been created so far.
    g_seen->entry_ran_without_guest_thread.store(guestos::is_game_thread() && guestos::get_current_guest_thread() == 0);
    // As the game's boot does: the first thread is started directly and the entry returns.
    guestos::create_guest_thread(rdram, kIdleThread, 1, kIdleVram, 0, 0x80390000u, 1);
    guestos::start_guest_thread(rdram, kIdleThread);
}

// Each row holds the native function, its offset from the section start and its size. The idle and
// waiter functions must be listed, since their threads are created from guest addresses.
const runtime::RecompiledFunctionEntry kBootFunctions[] = {
    {&entry_body, 0x00, 0x10},
    {&idle_body, 0x10, 0x10},
    {&waiter_body, 0x20, 0x10},
};
// The first number is the section's ROM offset and has to match the 0x1000 used in synthetic_rom.
// The marker at offset 0x40 lies inside the 0x100 bytes of the section.
const runtime::RecompiledSection kSections[] = {
    {0x1000, kEntryVram, 0x100, kBootFunctions, 3, nullptr, 0, 0},
};

std::uintptr_t fake_create_gfx() { return 77; }
// Only the address of this variable matters: the tests compare window pointers with it to tell
// that the handle came from fake_create_window.
int g_window_marker = 0;
runtime::WindowHandle fake_create_window(std::uintptr_t gfx) {
    g_seen->gfx_given_to_create_window.store(gfx);
    return {&g_window_marker, 5};
}

// The host loop's callback drives the run: start the game, then exit once a guest thread is
// blocked.
void fake_update_gfx(std::uintptr_t) {
    // fetch_add returns the old count, so call is 0 on the first update and the start is requested
    // exactly once.
    int call = g_seen->update_calls.fetch_add(1);
    // The exit conditions come before the start request. With exit_immediately set, even the first
    // call asks for the exit, so no start is ever requested; with exit_after_error, the first call
    // still starts the game and a later one exits once an error is counted.
    if (g_seen->exit_immediately || (g_seen->exit_after_error && g_seen->error_count.load() > 0)) {
        runtime::request_exit();
    } else if (call == 0) {
        runtime::request_game_start(kGameId, "");
    } else if (g_seen->waiter_blocked.load()) {
        runtime::request_exit();
    }
}

void record_error(const char* text) {
    std::lock_guard lock(g_seen->errors_mutex);
    // The text is stored as a string of its own before the count goes up, so when the update
    // callback sees a non-zero count the message is already in the list.
    g_seen->errors.push_back(text);
    g_seen->error_count.fetch_add(1);
}

// The 0x2000 bytes are zero except for the first four and the boot marker, which ends at 0x1044
// and so fits well inside the image.
std::vector<std::uint8_t> synthetic_rom() {
    std::vector<std::uint8_t> rom(0x2000, 0);
    const std::uint8_t first_word[] = {0x80, 0x37, 0x12, 0x40};
    std::copy(std::begin(first_word), std::end(first_word), rom.begin());
    std::copy(std::begin(kBootMarker), std::end(kBootMarker), rom.begin() + 0x1000 + kBootMarkerOffset);
    return rom;
}

class RuntimeStart : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen = &seen_;
        // Status, messages, registry and stored ROMs are process-wide, so they are cleared before
        // this test adds its own game.
        runtime::reset_game_status();
        guestos::reset_external_messages();
        runtime::clear_game_registry();
        runtime::clear_stored_roms();
        runtime::set_data_folder_path(folder_.path());
        runtime::register_section_table(kSections, 1, 1, nullptr, 0);

        std::vector<std::uint8_t> rom = synthetic_rom();
        runtime::GameRegistration game;
        game.game_id = kGameId;
        game.display_name = "Start Test";
        // The hash is computed from the same bytes that are stored below, so changing
        // synthetic_rom needs no new constant.
        game.rom_hash = runtime::rom_hash(rom);
        // Guest addresses are held sign-extended to 64 bits here: 0x80000400 becomes
        // 0xFFFFFFFF80000400.
        game.entry_vram = runtime::sign_extend(kEntryVram);
        game.entry = &entry_body;
        runtime::register_game(game);
        runtime::keep_rom_in_memory(kGameId, rom);

        // No window is the default here, which makes the runtime call create_window. A test that
        // wants its own window replaces the handle before run().
        configuration_.window_handle = runtime::WindowHandle::none();
        configuration_.window.create_gfx = fake_create_gfx;
        configuration_.window.create_window = fake_create_window;
        configuration_.window.update_gfx = fake_update_gfx;
        configuration_.renderer.create_render_context = test_support::create_idle_renderer_context;
        configuration_.error.error_message = record_error;
    }
    void TearDown() override {
        // Guest threads go first, while g_seen still points at live observations, because an
        // UnwindWitness writes through it as its thread unwinds. g_seen is cleared last for the
        // same reason.
        guestos::reset_guest_threads();
        guestos::reset_external_messages();
        runtime::reset_game_status();
        runtime::clear_game_registry();
        runtime::clear_stored_roms();
        runtime::register_section_table(nullptr, 0, 0, nullptr, 0);
        g_seen = nullptr;
    }

    // start_runtime returns only after the exit, so the captured text covers the whole run and the
    // observations are final when this returns.
    void run() {
        testing::internal::CaptureStdout();
        runtime::start_runtime(configuration_);
        stdout_ = testing::internal::GetCapturedStdout();
    }

    Observations seen_;
    test_support::ScratchFolder folder_;
    runtime::RuntimeConfiguration configuration_;
    std::string stdout_;
};

TEST_F(RuntimeStart, AStartRequestRunsTheGameAndAnExitUnwindsItBeforeMemoryIsReleased) {
    run();

    EXPECT_EQ(seen_.entry_calls.load(), 1);
    EXPECT_TRUE(seen_.start_requested_before_entry.load()) << "the entry waits for a start request";
    EXPECT_TRUE(seen_.entry_found_at_boot_address.load()) << "section 0 is registered at the entry address";
    EXPECT_TRUE(seen_.boot_code_copied.load());
    EXPECT_TRUE(seen_.boot_words_written.load());
    EXPECT_TRUE(seen_.entry_ran_without_guest_thread.load()) << "the entry runs as the first guest thread";

    // The two are the idle thread and the waiter. The entry holds no witness, so it does not add
    // to the count.
    EXPECT_EQ(seen_.threads_unwound.load(), 2) << "both guest threads unwound at exit";
    EXPECT_EQ(seen_.unwound_after_memory_release.load(), 0);
    EXPECT_FALSE(runtime::guest_memory_is_reserved());
    EXPECT_EQ(guestos::live_guest_thread_count(), 0u);
    // The heap begins at 16 MiB and ends at 0x01000000 + 0x1F000000 = 0x20000000, which is 512
    // MiB.
    EXPECT_NE(stdout_.find("Initializing runtime heap at offset 0x01000000 with size 0x1F000000\n"), std::string::npos);
    // find returns npos, the largest value, when the text is absent, so any smaller result means
    // the line was printed.
    EXPECT_LT(stdout_.find("NATIVE_GUEST_THREADS_JOINED"), std::string::npos);
}

TEST_F(RuntimeStart, WithoutAWindowTheRuntimeCreatesOne) {
    run();
    // 77 is what fake_create_gfx returned, so the value was handed on from one callback to the
    // next.
    EXPECT_EQ(seen_.gfx_given_to_create_window.load(), 77u);
    EXPECT_EQ(runtime::current_window_handle().window, &g_window_marker);
    // The fixture makes neither folder, so both must come from the run itself.
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "mods"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "mod_config"));
}

TEST_F(RuntimeStart, AGivenWindowIsUsedAsItIs) {
    // The address of this local stands for the caller's window and differs from that of
    // g_window_marker.
    int given = 0;
    configuration_.window_handle = {&given, 3};
    run();
    EXPECT_EQ(seen_.gfx_given_to_create_window.load(), 0u) << "create_window is not called";
    EXPECT_EQ(runtime::current_window_handle().window, &given);
}

TEST_F(RuntimeStart, AnExitBeforeAnyStartEndsWithoutRunningTheGame) {
    seen_.exit_immediately = true;
    run();
    EXPECT_EQ(seen_.entry_calls.load(), 0);
    // With no start under way the exit moves the status word itself. Once a start has been
    // requested, the word stays at StartRequested instead.
    EXPECT_EQ(runtime::game_status(), runtime::GameStatus::ExitRequested);
    EXPECT_FALSE(runtime::guest_memory_is_reserved());
}

// Called once the start request has been taken and the ROM is in place: a quit (Ctrl-C, the
// window closed) arriving here clears the pending game id before the save system starts.
void quit_while_the_game_loads(std::uint8_t*, runtime::GuestCpuContext*) { runtime::request_exit(); }

TEST_F(RuntimeStart, AQuitWhileTheGameLoadsEndsTheRunCleanly) {
    // find_game hands back a copy, so the callback takes effect only after the registry is cleared
    // and the changed copy registered again.
    std::optional<runtime::GameRegistration> game = runtime::find_game(kGameId);
    ASSERT_TRUE(game.has_value());
    game->rom_loaded_callback = quit_while_the_game_loads;
    runtime::clear_game_registry();
    runtime::register_game(*game);

    run();  // a failure here ends the whole process instead of returning

    EXPECT_FALSE(runtime::pending_game_id().has_value()) << "the quit cleared the pending game";
    // The path still carries the id of the game that was started, although the quit has already
    // cleared the pending id. The save system therefore cannot depend on the pending id.
    EXPECT_EQ(runtime::get_save_file_path(), folder_ / "saves" / "starttest.bin") << "saves are the started game's";
    EXPECT_FALSE(runtime::guest_memory_is_reserved());
    EXPECT_EQ(guestos::live_guest_thread_count(), 0u);
}

TEST_F(RuntimeStart, AModThatFailsToLoadAbandonsTheStartWithTheLoadMessage) {
    std::optional<runtime::GameRegistration> game = runtime::find_game(kGameId);
    ASSERT_TRUE(game.has_value());
    // This id has to equal the game_id in mod.json below, which ties the mod to this game.
    game->mod_game_id = "starttest-mods";
    runtime::clear_game_registry();
    runtime::register_game(*game);
    // A mod with a symbol file and no code image.
    std::filesystem::create_directories(folder_ / "mods" / "broken");
    folder_.write("mods/broken/mod.json", R"({"game_id": "starttest-mods", "id": "broken", "display_name": "Broken Mod",
        "version": "1.0.0", "authors": ["Tester"], "minimum_runtime_version": "0.0.0"})");
    folder_.write("mods/broken/mod_syms.bin", "symbols");
    // The entry never runs here, so waiter_blocked stays false and the usual exit condition would
    // never be met. The recorded error ends the run instead.
    seen_.exit_after_error = true;

    run();

    EXPECT_EQ(seen_.entry_calls.load(), 0) << "the game does not start";
    std::lock_guard lock(seen_.errors_mutex);
    ASSERT_EQ(seen_.errors.size(), 1u);
    EXPECT_EQ(
        seen_.errors[0],
        "Error loading mods:\n\nBroken Mod: Failed to load mod code (Mod has a symbol file but no binary file)\n");
    EXPECT_NE(stdout_.find("Opening mod broken\n"), std::string::npos);
    EXPECT_FALSE(runtime::guest_memory_is_reserved());
}

// The host loop's exit can arrive between a failed start's message and its return to waiting;
// the exit then finds the word at StartRequested, and the Game Start Thread must not go back
// to waiting for a start nobody will ask for.
TEST_F(RuntimeStart, AnExitAskedForWhileAStartIsAbandonedEndsTheWaitInsteadOfBeingLost) {
    runtime::request_game_start(kGameId, "");
    // The exit arrives while a start is under way, so it is only remembered and the word is left
    // alone. return_to_waiting_for_start is the step that turns it into ExitRequested.
    runtime::request_exit();
    EXPECT_EQ(runtime::game_status(), runtime::GameStatus::StartRequested) << "the start is still under way";
    runtime::return_to_waiting_for_start();
    ASSERT_EQ(runtime::game_status(), runtime::GameStatus::ExitRequested) << "else the wait below never returns";
    EXPECT_EQ(runtime::wait_for_game_status_change(), runtime::GameStatus::ExitRequested) << "the wait returns";

    // The second half needs a fresh state: the reset also forgets the exit, otherwise the
    // abandoned start would end in ExitRequested again.
    runtime::reset_game_status();
    runtime::request_game_start(kGameId, "");
    runtime::return_to_waiting_for_start();
    EXPECT_EQ(runtime::game_status(), runtime::GameStatus::WaitingForStart) << "without an exit the start is abandoned";
}

TEST_F(RuntimeStart, TheCommandLineStartsANamedGameWithAValidRom) {
    // Removes the fixture's game so that cmdline is the only game the command line can name.
    runtime::clear_game_registry();
    runtime::GameRegistration game = {};
    game.game_id = "cmdline";
    game.mod_game_id = "cmdline-mods";
    game.display_name = "Command Line";
    runtime::register_game(game);

    struct Case {
        std::vector<const char*> argv;
        bool has_rom;
        bool started;
        const char* message;
    };
    // The successful case has to stay last, because the check after the loop reads the game id
    // that it leaves behind. The game is named on the command line by its mod_game_id,
    // cmdline-mods, but started under its game_id, cmdline.
    const Case cases[] = {
        {{"program"}, true, false, ""},
        {{"program", "--game"}, true, false, "No argument was specified for the game. Possible options are:\n"},
        {{"program", "--game", "unknown"}, true, false, "Game \"unknown\" is not available. Possible options are:\n"},
        {{"program", "--game", "cmdline-mods"},
         false,
         false,
         "Game \"cmdline-mods\" does not have a valid ROM. Please select a ROM on the launcher first.\n"},
        {{"program", "--game-mode"},
         true,
         false,
         "No argument was specified for the game mode. The game must be specified first to show the options.\n"},
        {{"program", "--game", "cmdline-mods", "--game-mode", "fast"},
         true,
         false,
         "Game mode \"fast\" is not available. Possible options are:\n"},
        {{"program", "--game", "cmdline-mods"}, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        runtime::reset_game_status();
        if (c.has_rom) runtime::mark_game_has_rom("cmdline");
        testing::internal::CaptureStderr();
        runtime::apply_runtime_command_line(static_cast<int>(c.argv.size()), c.argv.data());
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(runtime::is_game_started(), c.started);
        // Compares only the beginning of the output, as the list of options follows some messages.
        // An empty message therefore matches whatever was printed.
        EXPECT_EQ(printed.substr(0, std::string(c.message).size()), c.message);
        // Registering the game afresh drops the ROM mark, so the case without a ROM is not
        // affected by the cases before it.
        runtime::clear_game_registry();
        runtime::register_game(game);
    }
    EXPECT_EQ(runtime::get_current_game_id(), "cmdline");
}

// Works on the process-wide status without the fixture, so it resets the status both before and
// after.
TEST(GameStatus, ExitDuringARunningGameLeavesTheStatusAndSetsTheFlag) {
    runtime::reset_game_status();
    runtime::request_game_start("first", "a");
    runtime::request_game_start("second", "b");
    EXPECT_EQ(runtime::get_current_game_id(), "second") << "the later request wins";
    EXPECT_EQ(runtime::get_pending_game_mode(), "b");

    runtime::request_exit();
    EXPECT_EQ(runtime::game_status(), runtime::GameStatus::StartRequested);
    EXPECT_TRUE(runtime::exit_requested());
    // The exit clears the game id even though the status still says StartRequested, so asking for
    // the current game throws.
    EXPECT_THROW(runtime::get_current_game_id(), std::runtime_error);
    runtime::reset_game_status();
}

}  // namespace
