// Hooks around game routines of the main section and the first overlay: the points where the
// player's cheat settings meet the game, and where a play run's instrumentation is told of the
// game's screens (port/play_instrumentation.h). The cheat menu is the one screen where the game
// itself changes cheat state; changes made there are saved back so that the launcher shows what
// the player chose in the game.
#include <cstdio>

#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/guest_hooks/wrapped_bodies.h"
#include "port/options/cheat_settings.h"
#include "port/play_instrumentation.h"
#include "runtime/base/guest_memory.h"

namespace velkor {

namespace {

// Guest state the cheat menu reads and writes.
constexpr std::uint8_t kFogColorFirst = 19;
constexpr std::uint8_t kFogColorLast = 26;
constexpr std::uint8_t kFogColorBase = 18;

void run_reported(WrappedBody body, ReportedRoutine routine, std::uint8_t* rdram, GuestCpuContext* ctx) {
    HookInstrumentation* instrumentation = hook_instrumentation();
    const bool entry_told = instrumentation != nullptr && instrumentation->routine_entered(routine);
    run_wrapped_body(body, rdram, ctx);
    if (instrumentation != nullptr) instrumentation->routine_returned(routine, entry_told, rdram);
}

void show_cheat_menu_entry(std::uint8_t* rdram) {
    std::uint8_t fog = runtime::mem_u8(rdram, game::kFogColorByte);
    bool fog_selected = fog >= kFogColorFirst && fog <= kFogColorLast;
    runtime::write_u8(rdram, game::kCheatMenuVisibleByte,
                      fog_selected ? static_cast<std::uint8_t>(fog - kFogColorBase) : 0);
}

void save_game_changes(options::CheatStore& store, const options::CheatSettings& settings, std::uint64_t revision) {
    std::lock_guard lock(store.mutex());
    if (store.revision() != revision) return;  // the launcher side changed them meanwhile
    std::string error;
    if (options::save_cheat_settings(store, settings, error)) {
        options::cheat_apply_state().last_revision = revision + 1;
        std::puts("CHEAT_SETTINGS_NATIVE_SYNCED: game change saved to launcher");
    } else if (!error.empty()) {
        std::fprintf(stderr, "CHEAT_SETTINGS_SYNC_FAILED: %s\n", error.c_str());
    }
}

}  // namespace

void guest_startup_mode_handler(std::uint8_t* rdram, GuestCpuContext* ctx) {
    run_reported(WrappedBody::startup_mode_handler, ReportedRoutine::startup_mode_handler, rdram, ctx);
}

void guest_mode_transition(std::uint8_t* rdram, GuestCpuContext* ctx) {
    run_reported(WrappedBody::mode_transition, ReportedRoutine::mode_transition, rdram, ctx);
}

void guest_main_loop_frame(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint64_t frame = boot_progress().main_loop_frames.fetch_add(1) + 1;
    HookInstrumentation* instrumentation = hook_instrumentation();
    if (instrumentation != nullptr) instrumentation->main_loop_frame_entered(frame);
    options::apply_cheat_settings(rdram, false);
    const std::uint32_t mode_before = runtime::mem_u32(rdram, game::g_game_mode.address);
    run_wrapped_body(WrappedBody::main_loop_frame, rdram, ctx);
    if (instrumentation != nullptr) instrumentation->main_loop_frame_returned(rdram, frame, mode_before);
}

void guest_overlay_screen(std::uint8_t* rdram, GuestCpuContext* ctx) {
    options::apply_cheat_settings(rdram, false);
    run_wrapped_body(WrappedBody::overlay_screen, rdram, ctx);
}

void guest_cheat_menu_screen(std::uint8_t* rdram, GuestCpuContext* ctx) {
    options::apply_cheat_settings(rdram, runtime::mem_u8(rdram, game::g_cheat_menu_ready.address) == 0);
    options::NativeCheatValues before = options::read_native_cheat_values(rdram);
    options::CheatStore* store = options::current_cheat_store();
    auto [settings, revision] =
        store != nullptr ? store->snapshot_with_revision() : std::pair{options::CheatSettings{}, std::uint64_t{0}};

    run_wrapped_body(WrappedBody::cheat_menu_screen, rdram, ctx);

    if (store == nullptr) return;
    if (settings.menu) show_cheat_menu_entry(rdram);
    options::NativeCheatValues after = options::read_native_cheat_values(rdram);
    if (!options::merge_native_cheat_values(settings, before, after)) return;
    save_game_changes(*store, settings, revision);
}

}  // namespace velkor
