#pragma once
// A fresh guest machine for one test: guest memory with the runtime's own reservation and
// protection (a stray access faults), a register context with a usable stack, and the call
// helper. The function table is reset so each test starts from an empty table.
#include <cstdint>

#include "platform/guest_memory_reservation.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_function_row.h"

namespace test_support {

// Where the harness puts the initial guest stack pointer; tests keep their data below
// kGuestStackLimit.
inline constexpr std::uint32_t kGuestStackTop = 0x807FFF00u;
inline constexpr std::uint32_t kGuestStackLimit = 0x80700000u;

class GuestMachine {
public:
    // `accessible_bytes` of guest memory are readable and writable; kGuestRamSize makes every
    // access past the console's RAM fault.
    explicit GuestMachine(std::uint64_t accessible_bytes = runtime::kGuestAccessibleBytes);
    ~GuestMachine();
    GuestMachine(const GuestMachine&) = delete;
    GuestMachine& operator=(const GuestMachine&) = delete;

    std::uint8_t* rdram() { return memory_.base(); }
    runtime::GuestCpuContext& ctx() { return ctx_; }

    // A call on this machine's context.
    runtime::GuestCall call() { return runtime::GuestCall(memory_.base(), &ctx_); }

    // Resets `ctx` to what a guest thread starts with, with sp at `stack_top`. Done in place:
    // the context points into itself (the odd float register view), so it must not be copied.
    static void reset_to_thread_start(runtime::GuestCpuContext& ctx, std::uint32_t stack_top = kGuestStackTop);

    // Places every row of a topic's function list in the function table.
    static void register_rows(runtime::GuestFunctionRows rows);

private:
    platform::GuestMemoryReservation memory_;
    runtime::GuestCpuContext ctx_;
};

}  // namespace test_support
