#pragma once
// Fatal exits that translated code calls. Each prints its one line and ends the process
// with status 1; there is no recovery.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace runtime {

// Flushes standard output and error and ends the process at once, without running static
// destructors while other host threads may still use them.
[[noreturn]] void end_process(int status);

// A jump-table index out of range in the translated function `function_name`.
[[noreturn]] void switch_error(const char* function_name, std::uint32_t vram, std::uint32_t jump_table_vram);

// A guest break instruction.
[[noreturn]] void do_break(std::uint32_t vram);

// What translated mfc0/mtc0 of the status register become. Only the FR bit may change;
// any other change is fatal.
std::uint32_t cop0_status_read(const GuestCpuContext* ctx);
void cop0_status_write(GuestCpuContext* ctx, std::uint32_t value);

}  // namespace runtime
