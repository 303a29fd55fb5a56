#pragma once
// Shared set-up of the system-layer tests: the topics' rows in the function table, the
// console OS entries at their guest addresses, a trace that records calls of fakes across
// functions in order, and the exception that fakes throw to end a guest routine that never
// returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/base/guest_cpu_context.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace system_layer_test {

// Thrown by a fake to unwind a never-returning guest routine back to the test.
struct StopGuest {};

// Every row of the boot, system threads, scheduler, video modes, frame clock, thread and
// device-register topics, and the library routines they call directly.
void register_system_layer_rows();
// The runtime's console OS entries, including those the port reaches through its hooks, at
// the addresses the game calls.
void register_console_os_entries();

// Fakes that log "name(a0,a1,...)" into one shared trace, so tests can check the order of
// calls across different guest functions.
class CallTrace {
public:
    using Action = std::function<void(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)>;
    // A fake at `vram` logging its first `argument_count` arguments under `name`, then
    // running `then` (if any).
    test_support::FakeGuestFunction& fake(std::uint32_t vram, std::string name, int argument_count,
                                          Action then = nullptr);
    const std::vector<std::string>& entries() const { return entries_; }
    // Entries that start with `prefix`.
    std::vector<std::string> of(const std::string& prefix) const;

private:
    std::vector<std::unique_ptr<test_support::FakeGuestFunction>> fakes_;
    std::vector<std::string> entries_;
};

std::string hex(std::uint32_t value);

}  // namespace system_layer_test
