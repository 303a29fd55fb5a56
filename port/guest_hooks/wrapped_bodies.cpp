// The bodies behind the wrapping hooks. The boot segment's routines are translated; the game's
// entry is found through the function table, where the boot segment registers it at game
// start. The main-loop frame runs the game's stand-in for it until its subsystem is translated;
// the other routines of the main section and the first overlay have no body at all yet, so
// they end the run with a clear message rather than run on as if nothing happened.
#include "port/guest_hooks/wrapped_bodies.h"

#include <array>
#include <cstdio>

#include "game/stand_ins/stand_ins.h"
#include "game/system/memory_routines.h"
#include "game/system/rom_inflate.h"
#include "port/game_registration_values.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/function_table.h"

namespace velkor {

namespace {

void run_game_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::get_function(kGameEntryVram)(rdram, ctx);
}

[[noreturn]] void untranslated_routine(const char* name) {
    std::fprintf(stderr, "Guest routine %s has no translated body in this build.\n", name);
    runtime::end_process(1);
}

void func_800C9AE0(std::uint8_t*, runtime::GuestCpuContext*) { untranslated_routine("func_800C9AE0"); }
void func_800EDDC0(std::uint8_t*, runtime::GuestCpuContext*) { untranslated_routine("func_800EDDC0"); }
void velkor_real_overlay_a_func_80390418(std::uint8_t*, runtime::GuestCpuContext*) {
    untranslated_routine("velkor_real_overlay_a_func_80390418");
}
void velkor_real_overlay_a_func_8039C910(std::uint8_t*, runtime::GuestCpuContext*) {
    untranslated_routine("velkor_real_overlay_a_func_8039C910");
}

constexpr std::array<runtime::RecompiledFunction, static_cast<std::size_t>(WrappedBody::count)> kDefaultBodies{
    run_game_entry,
    game::rom_inflate,
    game::mem_clear,
    func_800C9AE0,
    func_800EDDC0,
    game::func_800FD464,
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
