#pragma once
// The guest routines that hooks wrap: the hook runs its checks around the routine's own
// translated body. Each body is reached through this table so that the checks can be driven
// with stand-in bodies; the program runs with the defaults.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace velkor {

enum class WrappedBody : std::uint8_t {
    boot_entry,            // the game's entry
    load_code,             // rom_inflate
    clear_memory,          // mem_clear
    startup_mode_handler,  // func_800C9AE0
    mode_transition,       // func_800EDDC0
    main_loop_frame,       // func_800FD464
    overlay_screen,        // velkor_real_overlay_a_func_80390418
    cheat_menu_screen,     // velkor_real_overlay_a_func_8039C910
    count,
};

runtime::RecompiledFunction wrapped_body(WrappedBody which);
void set_wrapped_body(WrappedBody which, runtime::RecompiledFunction body);
void reset_wrapped_bodies();

// Runs the wrapped body on the hook's own arguments and context.
inline void run_wrapped_body(WrappedBody which, std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    wrapped_body(which)(rdram, ctx);
}

}  // namespace velkor
