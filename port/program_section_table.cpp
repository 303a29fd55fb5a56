// The program's section table. The game declares its routines by guest address; the port's hook
// table names the addresses whose table entry is a hook. The hooks that wrap a routine reach
// its body through the rows their hook displaced, by guest address, so the port names no game
// routine in C++ and a translated routine replaces a stand-in without a change here.
#include "port/program_section_table.h"

#include <cstdio>

#include "port/guest_hooks/hook_table.h"
#include "runtime/base/fatal_exit.h"

namespace velkor {

const game::SectionTable& program_section_table() {
    static const game::SectionTable table(guest_hook_table());
    return table;
}

runtime::RecompiledFunction game_body_behind_hook(std::uint32_t vram) {
    runtime::RecompiledFunction body = program_section_table().displaced_function(vram);
    if (body == nullptr) {
        std::fprintf(stderr, "Guest routine func_%08X has no translated body in this build.\n", vram);
        runtime::end_process(1);
    }
    return body;
}

}  // namespace velkor
