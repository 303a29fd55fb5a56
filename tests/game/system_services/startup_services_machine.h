#pragma once
// A guest machine with the start-up services' own rows, the real float split and list
// routines they call, an arctangent from the host's library and a do-nothing resource touch,
// for the tests of the views, the game reset and the text bank.
#include <cstdint>

#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace startup_test {

class StartupServicesMachine {
public:
    StartupServicesMachine();

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }
    runtime::GuestCall call() { return machine_.call(); }

    // The screen size the layouts and the projection read.
    void set_screen(std::int32_t width, std::int32_t height);
    // A ResourceSlot with data at `data` (0 = free) in a heap block of `block_bytes` (its
    // header written before the data), its id and pinned byte.
    void set_slot(std::uint32_t slot, std::uint32_t data, std::uint8_t id, bool pinned = false,
                  std::uint32_t block_bytes = 0x10000);

private:
    test_support::GuestMachine machine_;
    test_support::FakeGuestFunction atanf_;
    test_support::FakeGuestFunction touch_;
};

// The tangent constants of a float rational approximation accurate on the whole reduced range.
void write_tangent_constants(std::uint8_t* rdram);

}  // namespace startup_test
