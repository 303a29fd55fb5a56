/*
 * Checks how guest floating-point values become signed 32-bit and 64-bit integers under the four
 * rounding modes, and what a value that does not fit turns into. The mode is either passed to the
 * conversion or taken from the calling thread's setting, which also steers host arithmetic. A test
 * that changes that setting has to put it back to Nearest.
 */
#include "runtime/base/float_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

using runtime::GuestRoundingMode;

TEST(FloatConversion, EachRoundingModeOverATableOfValues) {
    struct Case {
        double value;
        std::int32_t nearest, toward_zero, toward_plus, toward_minus;
    };
    // Nearest sends ties to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The
    // range is judged after rounding, as the last two rows show: -2147483648.5 fits unless it is
    // rounded down to -2147483649, and 2147483647.5 fits only when rounded down or toward zero.
    const Case cases[] = {
        {0.5, 0, 0, 1, 0},
        {1.5, 2, 1, 2, 1},
        {2.5, 2, 2, 3, 2},
        {-0.5, 0, 0, 0, -1},
        {-1.5, -2, -1, -1, -2},
        {-2.5, -2, -2, -2, -3},
        {2.4999999, 2, 2, 3, 2},
        {-7.0, -7, -7, -7, -7},
        {2147483647.0, 2147483647, 2147483647, 2147483647, 2147483647},
        {-2147483648.0, -2147483648, -2147483648, -2147483648, -2147483648},
        {-2147483648.5, -2147483648, -2147483648, -2147483648, 0x7FFFFFFF},
        {2147483647.5, 0x7FFFFFFF, 2147483647, 0x7FFFFFFF, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runtime::guest_convert_to_s32(c.value, GuestRoundingMode::Nearest), c.nearest) << c.value;
        EXPECT_EQ(runtime::guest_convert_to_s32(c.value, GuestRoundingMode::TowardZero), c.toward_zero) << c.value;
        EXPECT_EQ(runtime::guest_convert_to_s32(c.value, GuestRoundingMode::TowardPlus), c.toward_plus) << c.value;
        EXPECT_EQ(runtime::guest_convert_to_s32(c.value, GuestRoundingMode::TowardMinus), c.toward_minus) << c.value;
    }
}

TEST(FloatConversion, NanAndOutOfRangeGiveTheLargestPositiveValue) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e10,
                             -1e10,
                             3e38};
    for (double v : values) {
        EXPECT_EQ(runtime::guest_convert_to_s32(v, GuestRoundingMode::Nearest), 0x7FFFFFFF) << v;
        // Scaling takes 1e10 to 1e20, beyond the 64-bit limit of about 9.22e18, so each of the six
        // values expects the invalid result. The condition also keeps the cast from running on a
        // value it cannot hold.
        EXPECT_EQ(runtime::guest_convert_to_s64(v * 1e10, GuestRoundingMode::TowardZero),
                  std::isnan(v) || std::abs(v * 1e10) >= 9.3e18 ? runtime::kInvalidConversionS64
                                                                : static_cast<std::int64_t>(v * 1e10))
            << v;
    }
    // -2^63 is the smallest 64-bit integer and converts exactly, while 2^63 is one more than the
    // largest.
    EXPECT_EQ(runtime::guest_convert_to_s64(-9223372036854775808.0, GuestRoundingMode::Nearest),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(runtime::guest_convert_to_s64(9223372036854775808.0, GuestRoundingMode::Nearest),
              runtime::kInvalidConversionS64);
}

TEST(FloatConversion, TheRoundingModeBelongsToEachThread) {
    runtime::set_guest_rounding_mode(GuestRoundingMode::TowardMinus);
    // Starts as a mode that neither thread should report, so the check fails if the thread does
    // not write it.
    GuestRoundingMode other_thread_mode = GuestRoundingMode::TowardPlus;
    std::int32_t other_thread_result = 0;
    std::thread other([&] {
        other_thread_mode = runtime::guest_rounding_mode();
        other_thread_result = runtime::guest_convert_to_s32(1.5);
    });
    // After the join both results can be read without a race. The new thread rounds 1.5 to 2 by
    // its own default, while this one, set to TowardMinus, gets 1.
    other.join();
    EXPECT_EQ(other_thread_mode, GuestRoundingMode::Nearest);
    EXPECT_EQ(other_thread_result, 2);
    EXPECT_EQ(runtime::guest_convert_to_s32(1.5), 1);
    // Host arithmetic follows the guest mode too: 1/3 rounds down below the nearest value.
    volatile float one = 1.0f, three = 3.0f;
    // The volatile operands force the division to happen at run time under the current mode;
    // folded at compile time, both quotients would be equal.
    float down = one / three;
    runtime::set_guest_rounding_mode(GuestRoundingMode::TowardPlus);
    float up = one / three;
    EXPECT_LT(down, up);
    // Later tests on this thread would otherwise inherit TowardPlus.
    runtime::set_guest_rounding_mode(GuestRoundingMode::Nearest);
}

}  // namespace
