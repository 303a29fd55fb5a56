#pragma once
// A guest machine set up as game start leaves it, for driving the port's hooks through the
// function table: the boot segment registered, a 12 MiB ROM stored, the OS services replaced
// by recording stand-ins, and the wrapped code loader and memory clear replaced by bodies
// that write what the test chose. Each test sets its stage word; everything is reset after.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "platform/forked_call.h"
#include "port/guest_hooks/boot_expectations.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace hook_tests {

using velkor::boot::ExpectedQueue;
using velkor::boot::ExpectedThread;

class BootCheckTest : public ::testing::Test {
public:
    BootCheckTest();
    ~BootCheckTest() override;

    // A stage word, or nullptr for a run without one.
    static void set_stage(const char* word);

    // Guest calls at the hooked addresses.
    void create_pi_manager(std::uint32_t priority = 150, std::uint32_t messages = 200);
    void create_vi_manager();
    void create_thread(const ExpectedThread& thread);
    void create_queue(const ExpectedQueue& queue, std::uint32_t stack_pointer = test_support::kGuestStackTop);
    // Receives `message` (stored at a scratch word) from `queue`.
    void receive(std::uint32_t queue, std::uint32_t message);
    // The scheduler's retrace message (type 1) in its record.
    void place_retrace_message();
    std::uint32_t rom_dma(std::uint32_t rom_offset, std::uint32_t destination, std::uint32_t size);
    std::uint32_t pi_read_io(std::uint32_t rom_offset);
    // The code loader inflating `image` to `destination`.
    void load_code(std::uint32_t rom_source, std::uint32_t destination, std::span<const std::uint8_t> image);
    // The memory clear of the main section's BSS (which the clear leaves dirty if asked).
    void clear_main_bss(bool clears = true);
    void place_main_section(std::span<const std::uint8_t> image);

    // The verified boot up to a step.
    void boot_through_game_init();  // PI and VI managers, threads 1 and 6, four queues
    void boot_through_scheduler();  // + thread 4 and its first wait
    void boot_through_game_code();  // + the main section inflated, cleared and verified

    // Runs `steps` in a forked child and returns how it ended.
    static platform::ForkedCallResult in_child(const std::function<void()>& steps);

    test_support::GuestMachine machine_;
    // What the stand-in services saw.
    static std::uint32_t created_threads();
    static std::uint32_t registered_events();
};

}  // namespace hook_tests
