#pragma once
// A guest machine for the core services: every routine of the core services, the heap
// services of the vehicle simulation and the pool lists and loader of the system services
// registered at their addresses; the runtime's guest message queues at the addresses the game
// calls them by; the game's data constants filled with test values; and 4 MiB of reported
// RAM, so the default heap ends at 0x80400000 and test data lives above it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/guest_calling_convention.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace core_services_test {

inline constexpr std::uint32_t kReportedRam = 0x400000u;
inline constexpr std::uint32_t kHeapEnd = 0x80400000u;
// Test data, above the heap and below the harness stack.
inline constexpr std::uint32_t kScratch = 0x80500000u;

// Test values of the game's data constants that these routines read.
struct TestConstants {
    static constexpr float kInvSqrtLowest = 1.0e-20f;
    static constexpr float kInvLengthLowestSquare = 1.0e-12f;
    static constexpr float kSmallestSideAxis = 1.0e-4f;
    static constexpr float kNormalizeInPlaceLowest = 1.0e-6f;
    static constexpr float kBandLow = -1.0e-6f;
    static constexpr float kBandHigh = 1.0e-6f;
    static constexpr float kAtanCoefficients[9] = {733.1587301587301f, 15.511967750062988f,
                                                   242.5487528344671f, 997.8222222222222f,
                                                   1492.042328042328f, 55.0f,
                                                   476.6666666666667f, 1430.0f,
                                                   1736.4285714285713f};
    static constexpr float kTanPiOver8 = 0.41421356f;
    static constexpr float kTan3PiOver8 = 2.41421356f;
    static constexpr float kPi = 3.14159265f;
};

// Every row of the core services and of the services built with them.
void register_core_service_rows();
// osCreateMesgQueue, osRecvMesg, osSendMesg, osSetThreadPri, osPiStartDma and the motor
// entries as the runtime serves them, at the game's addresses.
void register_runtime_entries();
// The constants above at their guest addresses, the identity matrix, and the section-0 sine
// and cosine constants.
void write_game_constants(std::uint8_t* rdram);

// Guest bytes as plain bytes, and back.
std::vector<std::uint8_t> read_bytes(const std::uint8_t* rdram, std::uint32_t address, std::size_t length);
void write_bytes(std::uint8_t* rdram, std::uint32_t address, const std::vector<std::uint8_t>& bytes);

// Waits (on the test's host thread) until a guest thread of `runner` has recorded `entry`, at
// most ten seconds.
void wait_for_trace_entry(const test_support::GuestThreadRunner& runner, const std::string& entry);

class CoreServicesTest : public ::testing::Test {
protected:
    CoreServicesTest();

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }
    runtime::GuestCall call() { return machine_.call(); }
    // heap_init with the start-up's cell counts.
    void init_heap(std::uint32_t first_cells = 50, std::uint32_t later_cells = 10);

    test_support::GuestMachine machine_;
};

}  // namespace core_services_test
