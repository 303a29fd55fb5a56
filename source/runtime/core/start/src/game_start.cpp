// Game start. The console's boot ROM copies the first megabyte of the cartridge after its
// header into RAM and leaves a few words describing the machine; the game then runs from its
// entry point. Game start does the same from the stored ROM, registers the translated boot
// code at the address it was copied to, and calls the entry on the Game Start Thread.
#include "runtime/start/game_start.h"

#include <optional>
#include <string>

#include "runtime/base/error_reporting.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/runtime_heap.h"
#include "runtime/base/started_game.h"
#include "runtime/mods/mod_registry.h"
#include "runtime/os/thread_scheduler.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/game_status.h"
#include "runtime/start/save_system.h"
#include "runtime/start/stored_rom.h"

namespace runtime {

namespace {

void load_boot_code(std::uint8_t* rdram, const GameRegistration& game) {
    std::uint32_t entry = guest_address(game.entry_vram);
    init_section_lookup();
    register_overlays_in_rom_range(kBootCodeRomOffset, entry, kBootCodeLength);
    copy_rom_to_rdram(rdram, entry, kCartRomBase + kBootCodeRomOffset, kBootCodeLength);
}

void write_boot_words(std::uint8_t* rdram) {
    for (const BootWord& boot_word : kBootWords) write_u32(rdram, boot_word.address, boot_word.value);
}

// The bytes mod code took above kModCodeAddress, or nothing when a mod failed to load.
std::optional<std::uint32_t> load_mods(std::uint8_t* rdram, const GameRegistration& game) {
    if (game.mod_game_id.empty()) return 0;
    std::uint32_t bytes_used = 0;
    std::vector<mods::ModLoadErrorDetails> failures;
    {
        std::lock_guard lock(mods::runtime_mod_lock());
        failures =
            mods::mod_registry().load_enabled_mods(game, get_pending_game_mode(), rdram, kModCodeAddress, bytes_used);
    }
    if (!failures.empty()) {
        std::string message;
        {
            std::lock_guard lock(mods::runtime_mod_lock());
            message = mods::describe_mod_load_failures(mods::mod_registry(), failures);
        }
        show_error_message(message);
        return std::nullopt;
    }
    return bytes_used;
}

void run_entry(std::uint8_t* rdram, GuestCpuContext& ctx, const GameRegistration& game) {
    try {
        game.entry(rdram, &ctx);
    } catch (const guestos::thread_terminated&) {
        // The guest unwound at exit.
    }
}

}  // namespace

bool wait_for_game_start_and_run(std::uint8_t* rdram, GuestCpuContext& ctx) {
    if (wait_for_game_status_change() == GameStatus::ExitRequested || exit_requested()) return true;
    std::optional<std::string> game_id = pending_game_id();
    std::optional<GameRegistration> game = game_id ? find_game(*game_id) : std::nullopt;
    if (!game) {
        // Nothing that can be started: an exit raced the start, or the id names no game.
        if (exit_requested()) return true;
        show_error_message("Game \"" + game_id.value_or("") + "\" is not registered.");
        return_to_waiting_for_start();
        return false;
    }

    if (!load_stored_rom(game->game_id)) {
        show_error_message("Error opening stored ROM! Please restart this program.");
    }
    load_boot_code(rdram, *game);
    ctx.f_odd = fr_clear_odd_view(ctx);
    ctx.fr_mode = 0;
    write_boot_words(rdram);
    if (game->rom_loaded_callback != nullptr) game->rom_loaded_callback(rdram, &ctx);

    std::optional<std::uint32_t> mod_bytes = load_mods(rdram, *game);
    if (!mod_bytes) {
        return_to_waiting_for_start();
        return false;
    }
    init_runtime_heap(rdram, kModCodeAddress + *mod_bytes);
    set_save_type(game->save_type);
    start_save_system(rdram, game->game_id);

    set_started_game(*game);
    run_entry(rdram, ctx, *game);
    return true;
}

}  // namespace runtime
