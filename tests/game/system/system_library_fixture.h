#pragma once
// A guest machine with every routine of the system library registered at its address and
// test values in place of the section-0 constants the routines read from the ROM's data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/float_conversion.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace game_system_test {

// Where the tests keep their data, far from the constants and from the stack.
inline constexpr std::uint32_t kScratch = 0x80200000u;

// The test values of the section-0 data.
struct Section0TestValues {
    static constexpr double kSinCoefficients[4] = {-0.16666659550427756, 0.008333066246082, -1.980960290193795e-4,
                                                   2.6019031396724698e-6};
    static constexpr double kInversePi = 0.3183098861837907;
    static constexpr double kPiHigh = 3.1415926218032837;
    static constexpr double kPiLow = 3.1786509424591713e-08;
    static constexpr float kZero = 0.0f;
    static constexpr std::uint32_t kQuietNanBits = 0x7FBFFFFFu;
    static constexpr double kDegreesToRadians = 0.017453292519943295;
    static constexpr double kIntegerDigitBias = 0.01;
    static constexpr double kExponentStyleThreshold = 0.0001;
    static constexpr const char* kInfinityText = "inf";
    static constexpr const char* kNanText = "nan";
    static constexpr const char* kNullStringText = "(null)";
};

void write_section0_test_values(std::uint8_t* rdram);
void register_system_library_rows();

class SystemLibraryTest : public ::testing::Test {
protected:
    SystemLibraryTest() {
        register_system_library_rows();
        write_section0_test_values(rdram());
    }
    // The rounding mode belongs to the host thread, which outlives the test.
    ~SystemLibraryTest() override { runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::Nearest); }

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }
    runtime::GuestCall call() { return machine_.call(); }

    test_support::GuestMachine machine_;
};

}  // namespace game_system_test
