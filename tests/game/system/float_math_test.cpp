/*
 * Checks the guest's sine, cosine, square root, modff and rounding-mode routines against the
 * host's math library or exact expected values. Single-argument routines go through one helper,
 * while modff also stores its integral part in guest memory. Some tests overwrite constants in
 * guest RAM before a call to show that the routines read them from there. Others set the rounding
 * mode through the guest's own routine first, because later guest arithmetic depends on it.
 */
#include "game/system/c_library/float_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/section0_data.h"
#include "runtime/base/float_conversion.h"
#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

constexpr std::uint32_t kSinf = game::routine::sinf;
constexpr std::uint32_t kCosf = game::routine::cosf;
constexpr std::uint32_t kSqrtf = game::routine::sqrtf;

// Comparing bit patterns tells -0.0 from 0.0 and lets a NaN match itself, neither of which a float
// comparison does.
std::uint32_t bits(float value) {
    std::uint32_t b;
    std::memcpy(&b, &value, sizeof(b));
    return b;
}

class FloatMath : public SystemLibraryTest {
protected:
    float unary(std::uint32_t routine, float x) {
        auto c = call();
        c.f32(x).call(routine);
        return c.result_f32();
    }
};

TEST_F(FloatMath, SineAndCosineFollowTheHostLibraryAcrossTheReducedRange) {
    // The tolerance grows with the argument: about 3e-7 near zero and 8.3e-6 at 40.
    for (float x = -40.0f; x <= 40.0f; x += 0.173f) {
        const float tolerance = 3e-7f + 2e-7f * std::fabs(x);  // the reduction loses a little per pi
        EXPECT_NEAR(unary(kSinf, x), std::sin(static_cast<double>(x)), tolerance) << "sinf " << x;
        EXPECT_NEAR(unary(kCosf, x), std::cos(static_cast<double>(x)), tolerance) << "cosf " << x;
    }
    for (float x : {1000.5f, 12345.0f, 1.0e5f}) {
        EXPECT_NEAR(unary(kSinf, x), std::sin(static_cast<double>(x)), 2e-5) << x;
        EXPECT_NEAR(unary(kCosf, x), std::cos(static_cast<double>(x)), 2e-5) << x;
    }
}

TEST_F(FloatMath, TinySineArgumentsComeBackUnchanged) {
    // Negative zero must keep its sign, which only the comparison of bits can see.
    for (float x : {1.0e-5f, -1.0e-5f, 3.0e-4f, 1.0e-30f, 0.0f, -0.0f}) {
        EXPECT_EQ(bits(unary(kSinf, x)), bits(x)) << x;
    }
}

TEST_F(FloatMath, CosineIsEvenBitForBit) {
    for (float x : {0.1f, 0.75f, 1.4999f, 1.5f, 2.0f, 3.14159265f, 10.0f, 123.456f, 1.0e6f, 3.0e8f}) {
        EXPECT_EQ(bits(unary(kCosf, -x)), bits(unary(kCosf, x))) << x;
    }
}

// Huge and NaN arguments give the values stored in section-0 data, whatever they are.
TEST_F(FloatMath, HugeAndNanArgumentsGiveTheStoredConstants) {
    // These values are unlike any true sine or cosine of the arguments below, so a match shows
    // that the stored word was returned. The NaN's payload is likewise made recognisable.
    runtime::write_f32(rdram(), game::section0::kSinZero, 0.25f);
    runtime::write_f32(rdram(), game::section0::kCosZero, 0.5f);
    runtime::write_u32(rdram(), game::section0::kQuietNan, 0x7FBF0001u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(unary(kSinf, 1.0e9f), 0.25f);
    EXPECT_EQ(unary(kSinf, -1.0e9f), 0.25f);
    EXPECT_EQ(unary(kCosf, 1.0e9f), 0.5f);
    EXPECT_EQ(unary(kSinf, std::numeric_limits<float>::infinity()), 0.25f);
    EXPECT_EQ(bits(unary(kSinf, nan)), 0x7FBF0001u);
    EXPECT_EQ(bits(unary(kCosf, nan)), 0x7FBF0001u);
}

TEST_F(FloatMath, TheCoefficientsComeFromGuestMemory) {
    const float before = unary(kSinf, 0.5f);
    // 0.5 is large enough to go through the polynomial, so clearing one coefficient has to change
    // the result.
    runtime::write_f64(rdram(), game::section0::kSinCoefficients, 0.0);  // P1 = 0
    EXPECT_NE(unary(kSinf, 0.5f), before);
}

TEST_F(FloatMath, SquareRootIsCorrectlyRoundedInTheThreadsMode) {
    // The list includes 1.0e-40, which is a subnormal float. The loop runs before the mode is
    // changed below, while guest and host both round to nearest.
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 0.5f, 1.0e-40f, 1.0e30f, 12345.678f}) {
        EXPECT_EQ(bits(unary(kSqrtf, x)), bits(std::sqrt(x))) << x;
    }
    EXPECT_TRUE(std::isnan(unary(kSqrtf, -1.0f)));
    call().u32(3).call(game::routine::fpu_set_control);  // toward minus infinity
    const float down = unary(kSqrtf, 2.0f);
    call().u32(2).call(game::routine::fpu_set_control);  // toward plus infinity
    const float up = unary(kSqrtf, 2.0f);
    // The square root of 2 is irrational, so rounding down and up gives two neighbouring floats.
    // For positive floats, neighbours differ by one in their bit patterns.
    EXPECT_EQ(bits(up), bits(down) + 1);
}

TEST_F(FloatMath, ModffSplitsWithTheSignOfTheArgument) {
    struct Case {
        float x, integral, fraction;
    };
    // The integral part is cut toward zero, so -2.5 gives -2 and -0.5. 8388607.5 is 2^23 - 0.5,
    // the largest float that still has a fraction, and -1.0e20 is far outside the range of a
    // 32-bit integer.
    const Case cases[] = {
        {-2.5f, -2.0f, -0.5f},      {3.75f, 3.0f, 0.75f},           {0.25f, 0.0f, 0.25f},
        {7.0f, 7.0f, 0.0f},         {8388607.5f, 8388607.0f, 0.5f}, {16777216.0f, 16777216.0f, 0.0f},
        {-1.0e20f, -1.0e20f, 0.0f},
    };
    for (const Case& c : cases) {
        auto guest = call();
        guest.f32(c.x).u32(kScratch).call(game::routine::modff);
        // This comparison treats -0.0 and 0.0 as equal, so the sign of a zero fraction is left
        // open.
        EXPECT_EQ(guest.result_f32(), c.fraction) << c.x;
        EXPECT_EQ(runtime::mem_f32(rdram(), kScratch), c.integral) << c.x;
    }
    auto guest = call();
    guest.f32(std::numeric_limits<float>::quiet_NaN()).u32(kScratch).call(game::routine::modff);
    EXPECT_TRUE(std::isnan(guest.result_f32()));
    EXPECT_TRUE(std::isnan(runtime::mem_f32(rdram(), kScratch)));
}

TEST_F(FloatMath, ModffRoundsItsAdditionInTheThreadsModeAndStillFloors) {
    for (std::uint32_t mode = 0; mode < 4; ++mode) {
        call().u32(mode).call(game::routine::fpu_set_control);
        auto guest = call();
        guest.f32(2.5f).u32(kScratch).call(game::routine::modff);
        // Even when rounding toward plus infinity, 2.5 must split into 2 and 0.5, never 3 and
        // -0.5.
        EXPECT_EQ(runtime::mem_f32(rdram(), kScratch), 2.0f) << mode;
        EXPECT_EQ(guest.result_f32(), 0.5f) << mode;
    }
}

TEST_F(FloatMath, FpuSetControlTakesOnlyTheRoundingBits) {
    struct Case {
        std::uint32_t word;
        runtime::GuestRoundingMode mode;
    };
    // The low two bits choose the mode and the rest are ignored: 0xFFFFFFFE ends in binary 10,
    // which is 2, toward plus infinity.
    const Case cases[] = {
        {0x1000E00u, runtime::GuestRoundingMode::Nearest},
        {0x1000E01u, runtime::GuestRoundingMode::TowardZero},
        {0xFFFFFFFEu, runtime::GuestRoundingMode::TowardPlus},
        {0x00000003u, runtime::GuestRoundingMode::TowardMinus},
    };
    for (const Case& c : cases) {
        call().u32(c.word).call(game::routine::fpu_set_control);
        EXPECT_EQ(runtime::guest_rounding_mode(), c.mode) << std::hex << c.word;
        // The form without a mode must use the one just set. -1.5 separates the modes into two
        // groups: -2 for nearest and toward minus, -1 for toward zero and toward plus.
        EXPECT_EQ(runtime::guest_convert_to_s32(-1.5), runtime::guest_convert_to_s32(-1.5, c.mode));
    }
}

}  // namespace
}  // namespace game_system_test
