// The bodies behind the wrapping hooks. The game's entry is found through the function table,
// where the boot segment registers it at game start; the code loader, the memory clear, the
// main-loop frame, its per-frame handler and the frame start, and the main menu and cheat menu
// of the first overlay, are the game's rows that the hooks displaced in the program's section
// table, found by their guest addresses.
#include "port/guest_hooks/wrapped_bodies.h"

#include <array>

#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/system_threads.h"
#include "port/game_registration_values.h"
#include "port/program_section_table.h"
#include "runtime/base/function_table.h"

namespace velkor {

namespace {

void run_game_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::get_function(game::routine::boot_entry)(rdram, ctx);
}

void run_code_loader(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    game_body_behind_hook(game::routine::rom_inflate)(rdram, ctx);
}

void run_memory_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    game_body_behind_hook(game::routine::mem_clear)(rdram, ctx);
}

void run_main_loop_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    game_body_behind_hook(game::routine::func_800FD464)(rdram, ctx);
}

void run_unchanged_mode_handler(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    game_body_behind_hook(game::routine::func_800C9AE0)(rdram, ctx);
}

void run_mode_transition(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    game_body_behind_hook(game::routine::func_800EDDC0)(rdram, ctx);
}

void velkor_real_overlay_a_func_80390418(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    game_body_behind_hook(game::routine::overlay_a_func_80390418)(rdram, ctx);
}
void velkor_real_overlay_a_func_8039C910(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    game_body_behind_hook(game::routine::overlay_a_func_8039C910)(rdram, ctx);
}

constexpr std::array<runtime::RecompiledFunction, static_cast<std::size_t>(WrappedBody::count)> kDefaultBodies{
    run_game_entry,
    run_code_loader,
    run_memory_clear,
    run_unchanged_mode_handler,
    run_mode_transition,
    run_main_loop_frame,
    velkor_real_overlay_a_func_80390418,
    velkor_real_overlay_a_func_8039C910,
};

std::array<runtime::RecompiledFunction, kDefaultBodies.size()> g_bodies = kDefaultBodies;

}  // namespace

runtime::RecompiledFunction wrapped_body(WrappedBody which) { return g_bodies.at(static_cast<std::size_t>(which)); }

void set_wrapped_body(WrappedBody which, runtime::RecompiledFunction body) {
    g_bodies.at(static_cast<std::size_t>(which)) = body;
}

void reset_wrapped_bodies() { g_bodies = kDefaultBodies; }

}  // namespace velkor
