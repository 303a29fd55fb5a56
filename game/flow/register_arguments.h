#pragma once
// Calls into guest routines that take their arguments in registers outside a0-a3 (s0..s7, fp,
// t0..t2), as several save routines do. The values go into their registers for the call; the
// callee-saved ones among them get the caller's values back afterwards, since the caller
// (itself a guest routine) must keep them for its own caller.
#include <cstdint>
#include <initializer_list>

#include "runtime/base/guest_calling_convention.h"

namespace game {

struct RegisterArgument {
    int reg;
    std::uint32_t value;
};

inline bool callee_saved(int reg) { return (reg >= runtime::kS0 && reg <= runtime::kS7) || reg == runtime::kFp; }

// Calls the routine at `vram` (through the function table) with `arguments` in place and the
// 16-byte argument area a caller reserves below its sp; `a1_home` is stored in that area's a1
// slot (sp+4), where a few routines take a flag. Returns v0.
inline std::uint32_t call_with_registers(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vram,
                                         std::initializer_list<RegisterArgument> arguments, std::uint32_t a1_home = 0) {
    runtime::GuestStackFrame area(ctx, 16);
    runtime::write_u32(rdram, area.address(4), a1_home);
    std::uint64_t saved[32];
    for (const RegisterArgument& argument : arguments) {
        saved[argument.reg] = ctx->r[argument.reg];
        ctx->r[argument.reg] = runtime::sign_extend(argument.value);
    }
    runtime::get_function(vram)(rdram, ctx);
    for (const RegisterArgument& argument : arguments) {
        if (callee_saved(argument.reg)) ctx->r[argument.reg] = saved[argument.reg];
    }
    return static_cast<std::uint32_t>(ctx->r[runtime::kV0]);
}

}  // namespace game
