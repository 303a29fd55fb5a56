#pragma once
// The machine of the front-end screen tests: a fresh guest machine with the screen's rows, the
// game's own frame clock driven by an injected retrace count (60 ticks a second), and
// recording fakes of the neighbours every screen calls (descriptor groups, the mode request).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/base/guest_function_row.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {

// What the fake of sprite_desc_group_create hands out.
inline constexpr std::uint32_t kGroup = 0x80250000u;
inline constexpr float kTicksPerSecond = 60.0f;

// The log line of a recorded call with one argument: "name(value)", the value signed.
inline std::string logged_call(const char* name, std::uint32_t value) {
    return std::string(name) + "(" + std::to_string(static_cast<std::int32_t>(value)) + ")";
}

class ScreenTest : public ::testing::Test {
public:
    explicit ScreenTest(runtime::GuestFunctionRows screen_rows);

    std::uint8_t* rdram() { return machine_.rdram(); }
    // One frame of the screen at `routine`, then the clock moves one retrace on.
    void frame(std::uint32_t routine);
    // The calls logged under `name` ("request(16)" ...), in order.
    std::vector<std::string> logged(const std::string& name) const;
    void press(std::uint32_t buttons);

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

}  // namespace frontend_test
