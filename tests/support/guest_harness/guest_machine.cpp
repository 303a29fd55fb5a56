/*
 * Sets up the guest memory, register context and emptied function table that one test runs on. The
 * exit flag is cleared as well, so one raised by an earlier test does not carry over.
 */
#include "tests/support/guest_harness/guest_machine.h"

#include "runtime/base/exit_flag.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_memory.h"

namespace test_support {

GuestMachine::GuestMachine(std::uint64_t accessible_bytes)
    : memory_(platform::GuestMemoryReservation::reserve(runtime::kGuestReservationBytes, accessible_bytes)) {
    reset_to_thread_start(ctx_);
    runtime::register_section_table(nullptr, 0, 0, nullptr, 0);
    runtime::init_section_lookup();
    runtime::clear_exit_flag();
}

GuestMachine::~GuestMachine() = default;

void GuestMachine::reset_to_thread_start(runtime::GuestCpuContext& ctx, std::uint32_t stack_top) {
    runtime::reset_context(ctx);
    // Set after the reset, which would otherwise undo it, and sign-extended as a 32-bit address is
    // held in a wider register.
    ctx.r[runtime::kSp] = runtime::sign_extend(stack_top);
}

void GuestMachine::register_rows(runtime::GuestFunctionRows rows) {
    for (const runtime::GuestFunctionRow& row : rows) {
        runtime::register_function(row.vram, row.function);
    }
}

}  // namespace test_support
