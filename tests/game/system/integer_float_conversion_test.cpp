/*
 * Calls the guest's conversion routines between 64-bit integers and floats through the fixture's
 * call builder and compares exact results. Integers travel as raw unsigned 64-bit patterns in both
 * directions, so one set of helpers serves the signed and unsigned routines. Conversions to
 * integers must truncate whatever the rounding mode, while conversions to floats follow the mode
 * in force. Tests that set the mode therefore depend on the order of their steps.
 */
#include "game/system/c_library/integer_float_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/float_conversion.h"
#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

constexpr std::uint32_t kDoubleToS64 = game::routine::double_to_s64;
constexpr std::uint32_t kFloatToS64 = game::routine::float_to_s64;
constexpr std::uint32_t kDoubleToU64 = game::routine::double_to_u64;
constexpr std::uint32_t kFloatToU64 = game::routine::float_to_u64;
constexpr std::uint32_t kS64ToDouble = game::routine::s64_to_double;
constexpr std::uint32_t kS64ToFloat = game::routine::s64_to_float;
constexpr std::uint32_t kU64ToDouble = game::routine::u64_to_double;
constexpr std::uint32_t kU64ToFloat = game::routine::u64_to_float;

// The pattern a signed conversion gives for a value it cannot represent; it is also the true
// result for -2^63. The unsigned routines use all ones instead.
constexpr std::uint64_t kMostNegative = 0x8000000000000000ull;
constexpr std::uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFFull;
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class IntegerFloatConversion : public SystemLibraryTest {
protected:
    // The call object is kept in a variable because the result is read back from it after the
    // routine has run.
    std::uint64_t from_double(std::uint32_t routine, double value) {
        auto c = call();
        c.f64(value).call(routine);
        return c.result_u64();
    }
    std::uint64_t from_float(std::uint32_t routine, float value) {
        auto c = call();
        c.f32(value).call(routine);
        return c.result_u64();
    }
    double to_double(std::uint32_t routine, std::uint64_t value) {
        auto c = call();
        c.u64(value).call(routine);
        return c.result_f64();
    }
    float to_float(std::uint32_t routine, std::uint64_t value) {
        auto c = call();
        c.u64(value).call(routine);
        return c.result_f32();
    }
};

TEST_F(IntegerFloatConversion, FloatToIntegerTruncatesAndMarksOutOfRangeValues) {
    struct Case {
        const char* name;
        double value;
        std::uint64_t signed_result, unsigned_result;
    };
    // The sign alone does not mark a value as out of range for the unsigned routines: -0.5
    // truncates to 0 and is accepted, while -1.9 truncates to -1 and gives all ones. The unsigned
    // range also stops short of 2^63, not 2^64, so 2^63 and 1e19 are marked too.
    const Case cases[] = {
        {"1.9", 1.9, 1, 1},
        {"-1.9", -1.9, static_cast<std::uint64_t>(-1), kAllOnes},
        {"-0.5 truncates to 0", -0.5, 0, 0},
        {"2^53 + 2", 9007199254740994.0, 9007199254740994ull, 9007199254740994ull},
        {"2^63 - 1024", 9223372036854774784.0, 9223372036854774784ull, 9223372036854774784ull},
        {"2^63", 9223372036854775808.0, kMostNegative, kAllOnes},
        {"-2^63", -9223372036854775808.0, kMostNegative, kAllOnes},
        {"1e19", 1e19, kMostNegative, kAllOnes},
        {"-1e30", -1e30, kMostNegative, kAllOnes},
        {"inf", kInf, kMostNegative, kAllOnes},
        {"NaN", kNan, kMostNegative, kAllOnes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(from_double(kDoubleToS64, c.value), c.signed_result) << c.name;
        EXPECT_EQ(from_double(kDoubleToU64, c.value), c.unsigned_result) << c.name;
        const auto single = static_cast<float>(c.value);
        // The float routines are tried only where narrowing keeps the value. 2^63 - 1024 would
        // round up to 2^63 as a float and expect a different answer, so it is skipped. NaN never
        // equals itself and needs its own test to get through.
        if (static_cast<double>(single) == c.value || std::isnan(c.value)) {
            EXPECT_EQ(from_float(kFloatToS64, single), c.signed_result) << c.name;
            EXPECT_EQ(from_float(kFloatToU64, single), c.unsigned_result) << c.name;
        }
    }
}

TEST_F(IntegerFloatConversion, UnsignedConversionLeavesTheRoundingModeAsItFoundIt) {
    // Rounding toward plus infinity would turn 2.75 into 3, so the result 2 shows that truncation
    // does not come from the current mode. The last check makes sure the mode is still in place
    // afterwards.
    runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::TowardPlus);
    EXPECT_EQ(from_double(kDoubleToU64, 2.75), 2u);
    EXPECT_EQ(from_float(kFloatToU64, 2.75f), 2u);
    EXPECT_EQ(runtime::guest_rounding_mode(), runtime::GuestRoundingMode::TowardPlus);
}

TEST_F(IntegerFloatConversion, IntegerToFloatRoundsInTheThreadsMode) {
    // 2^53 + 1 lies halfway between two doubles, and 16777217 (2^24 + 1) halfway between two
    // floats. Round to nearest picks the even neighbour below; rounding toward plus infinity picks
    // the one above. The first four checks must therefore run before the mode is changed.
    const std::uint64_t two_to_53_plus_1 = (1ull << 53) + 1;
    EXPECT_EQ(to_double(kS64ToDouble, two_to_53_plus_1), 9007199254740992.0);
    EXPECT_EQ(to_double(kS64ToDouble, static_cast<std::uint64_t>(-5)), -5.0);
    EXPECT_EQ(to_float(kS64ToFloat, 16777217), 16777216.0f);
    EXPECT_EQ(to_float(kS64ToFloat, 0x7FFFFFFFFFFFFFFFull), 9223372036854775808.0f);
    runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::TowardPlus);
    EXPECT_EQ(to_double(kS64ToDouble, two_to_53_plus_1), 9007199254740994.0);
    EXPECT_EQ(to_float(kS64ToFloat, 16777217), 16777218.0f);
}

// With the top bit set the console adds 2^32 to the signed conversion, not 2^64.
TEST_F(IntegerFloatConversion, UnsignedSourcesAddTwoToThe32WhenTheTopBitIsSet) {
    EXPECT_EQ(to_double(kU64ToDouble, 5), 5.0);
    EXPECT_EQ(to_float(kU64ToFloat, 0x7FFFFFFFFFFFFFFFull), 9223372036854775808.0f);
    // All ones converts as signed to -1, and adding 2^32 gives 4294967295. A double holds that
    // exactly, but a float has only 24 significant bits and rounds it to 4294967296.
    EXPECT_EQ(to_float(kU64ToFloat, kAllOnes), 4294967296.0f);
    EXPECT_EQ(to_double(kU64ToDouble, kAllOnes), 4294967295.0);
    EXPECT_EQ(to_double(kU64ToDouble, kMostNegative), -9223372036854775808.0 + 4294967296.0);
}

}  // namespace
}  // namespace game_system_test
