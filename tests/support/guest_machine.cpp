/*
 * Sets up a guest for a test from reserved memory and a CPU context with a stack pointer, and puts
 * the runtime's section lookup and exit flag, which are not members of the machine, into a
 * starting state.
 */
#include "tests/support/guest_machine.h"

#include "runtime/core/src/exit_flag.h"
#include "runtime/core/src/function_table.h"
#include "runtime/core/src/guest_memory.h"

namespace test_support {

GuestMachine::GuestMachine()
    : memory_(platform::GuestMemoryReservation::reserve(runtime::kGuestReservationBytes,
                                                        runtime::kGuestAccessibleBytes)),
      ctx_(fresh_context()) {
    // An empty table, so the lookup built next starts with no sections from the caller.
    runtime::register_section_table(nullptr, 0, 0, nullptr, 0);
    runtime::init_section_lookup();
    runtime::clear_exit_flag();
}

GuestMachine::~GuestMachine() = default;

runtime::GuestCpuContext GuestMachine::fresh_context(std::uint32_t stack_top) {
    runtime::GuestCpuContext ctx;
    runtime::reset_context(ctx);
    // The 32-bit address is widened as MIPS keeps it in a 64-bit register: 0x80400000 becomes
    // 0xFFFFFFFF80400000.
    ctx.r[runtime::kSp] = runtime::sign_extend(stack_top);
    return ctx;
}

}  // namespace test_support

namespace test_support {

// Rows go to the runtime by guest address, with no copy kept in the machine; an empty set
// registers nothing.
void GuestMachine::register_rows(game::GuestFunctionRows rows) {
    for (const game::GuestFunctionRow& row : rows) {
        runtime::register_function(row.vram, row.function);
    }
}

}  // namespace test_support
