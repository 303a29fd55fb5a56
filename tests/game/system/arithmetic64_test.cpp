/*
 * Calls the guest's 64-bit shift, divide, remainder and modulo routines by address and checks
 * their results, including operands on which a host division would fault. Two-operand routines
 * mostly go through one helper that passes both values as 64 bits and returns the 64-bit result.
 * The routine that gives quotient and remainder together is called directly, and its two outputs
 * are read back from guest memory. The last test makes no guest call: it gives the runtime's own
 * division helpers the same kinds of awkward operands.
 */
#include "game/system/c_library/arithmetic64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/symbols/boot_segment_routines.h"
#include "platform/forked_call.h"
#include "runtime/base/guest_division.h"
#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

constexpr std::uint32_t kShiftLeft = game::routine::s64_shift_left;
constexpr std::uint32_t kShiftRightSigned = game::routine::s64_shift_right;
constexpr std::uint32_t kShiftRightUnsigned = game::routine::u64_shift_right;
constexpr std::uint32_t kDivideUnsigned = game::routine::u64_divide;
constexpr std::uint32_t kRemainderUnsigned = game::routine::u64_remainder;
constexpr std::uint32_t kRemainderUnsignedSecond = game::routine::u64_remainder_8000D9C0;
constexpr std::uint32_t kDivideSigned = game::routine::s64_divide;
constexpr std::uint32_t kModuloSigned = game::routine::s64_modulo;
constexpr std::uint32_t kDivideRemainderU16 = game::routine::u64_divide_remainder_u16;

// Results are compared as unsigned 64-bit values, so a negative expectation is wrapped modulo 2^64
// first: u(-1) is 0xFFFFFFFFFFFFFFFF.
constexpr std::uint64_t u(std::int64_t v) { return static_cast<std::uint64_t>(v); }
constexpr std::uint64_t kMostNegative = 0x8000000000000000ull;

class Arithmetic64 : public SystemLibraryTest {
protected:
    std::uint64_t binary(std::uint32_t routine, std::uint64_t a, std::uint64_t b) {
        auto c = call();
        c.u64(a).u64(b).call(routine);
        return c.result_u64();
    }
};

TEST_F(Arithmetic64, ShiftsCountOnlyTheLowSixBits) {
    auto c = call();
    c.u64(1).u64(63).call(kShiftLeft);
    // The high word comes back in v0 and the low word in v1. Bit 63 is the top bit of the high
    // word, so v1 must be zero; reading the registers directly checks the word order without
    // relying on result_u64.
    EXPECT_EQ(static_cast<std::uint32_t>(ctx().r[runtime::kV0]), 0x80000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(ctx().r[runtime::kV1]), 0u);
    // 64 has its low six bits clear, so it shifts by 0, and the 0x41 below counts as 1.
    EXPECT_EQ(binary(kShiftLeft, 1, 64), 1u);
    EXPECT_EQ(binary(kShiftLeft, 1, 0xFFFFFFFF00000041ull), 2u);  // only a3's low bits count
    // The signed shift copies the sign bit in, so -8 becomes -4; the unsigned one brings in a zero
    // and clears the top bit.
    EXPECT_EQ(binary(kShiftRightSigned, u(-8), 1), u(-4));
    EXPECT_EQ(binary(kShiftRightUnsigned, u(-8), 1), 0x7FFFFFFFFFFFFFFCull);
}

TEST_F(Arithmetic64, SignedModuloTakesTheDivisorsSign) {
    struct Case {
        std::int64_t a, b, result;
    };
    // A nonzero remainder whose sign differs from the divisor's gets the divisor added: -7 by 3
    // leaves -1, and -1 + 3 is 2. A zero remainder stays zero for either sign. For the most
    // negative value, 2^63 leaves 2 by 3, so the result is -2 + 3 = 1.
    const Case cases[] = {{-7, 3, 2},
                          {7, -3, -2},
                          {-7, -3, -1},
                          {7, 3, 1},
                          {6, -3, 0},
                          {-6, 3, 0},
                          {std::numeric_limits<std::int64_t>::min(), 3, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(binary(kModuloSigned, u(c.a), u(c.b)), u(c.result)) << c.a << " mod " << c.b;
    }
}

TEST_F(Arithmetic64, BothUnsignedRemainderAddressesServeTheSameRoutine) {
    EXPECT_EQ(binary(kRemainderUnsigned, 1000003, 1000), 3u);
    EXPECT_EQ(binary(kRemainderUnsignedSecond, 1000003, 1000), 3u);
}

// A zero divisor gives the divide instruction's results instead of a host fault.
TEST_F(Arithmetic64, DivisionByZeroGivesTheConsolesDivideResults) {
    EXPECT_EQ(binary(kDivideUnsigned, 12345, 0), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(binary(kRemainderUnsigned, 12345, 0), 12345u);
    // The signed quotient by zero depends on the dividend's sign: -1 for a positive one, 1 for a
    // negative one. The remainder is the dividend itself.
    EXPECT_EQ(binary(kDivideSigned, 12345, 0), u(-1));
    EXPECT_EQ(binary(kDivideSigned, u(-12345), 0), 1u);
    EXPECT_EQ(binary(kModuloSigned, u(-12345), 0), u(-12345));
    // The arguments are the quotient's address, the remainder's address, the dividend and the
    // divisor. The addresses are eight bytes apart because both outputs are 64 bits wide.
    call().u32(kScratch).u32(kScratch + 8).u64(77).u32(0).call(kDivideRemainderU16);
    EXPECT_EQ(runtime::mem_u64(rdram(), kScratch), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(runtime::mem_u64(rdram(), kScratch + 8), 77u);
}

TEST_F(Arithmetic64, DivideRemainderU16WidensTheHalfwordWithItsSign) {
    // 0x8000 divides by 2^64 - 32768: every smaller dividend is its own remainder.
    call().u32(kScratch).u32(kScratch + 8).u64(0xFFFFFFFFFFFF0000ull).u32(0xABCD8000u).call(kDivideRemainderU16);
    // The divisor's upper half 0xABCD is ignored. Had 0x8000 been widened without its sign, the
    // divisor would be 32768 and the quotient far from zero.
    EXPECT_EQ(runtime::mem_u64(rdram(), kScratch), 0u);
    EXPECT_EQ(runtime::mem_u64(rdram(), kScratch + 8), 0xFFFFFFFFFFFF0000ull);
    // 21 * 3000 is 63000, which leaves 1000.
    call().u32(kScratch).u32(kScratch + 8).u64(64000).u32(3000).call(kDivideRemainderU16);
    EXPECT_EQ(runtime::mem_u64(rdram(), kScratch), 21u);
    EXPECT_EQ(runtime::mem_u64(rdram(), kScratch + 8), 1000u);
}

TEST_F(Arithmetic64, MostNegativeOverMinusOneStopsAtTheGuestsBreak) {
    struct Case {
        std::uint32_t routine;
        const char* message;
    };
    const Case cases[] = {
        {kDivideSigned, "Encountered break at original vram 0x8000DA40\n"},
        {kModuloSigned, "Encountered break at original vram 0x8000DB30\n"},
    };
    for (const Case& c : cases) {
        // 2^63 does not fit a signed 64-bit quotient, and the guest's break ends the process with
        // status 1. Running it in a forked child lets this process check the message and go on to
        // the next routine.
        const platform::ForkedCallResult result =
            platform::run_forked([&] { binary(c.routine, kMostNegative, u(-1)); });
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_output, c.message);
    }
}

TEST(GuestDivision, GivesTheDivideInstructionsResultsWhereTheHostWouldFault) {
    using runtime::guest_div;
    using runtime::guest_divu;
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Signed {
        std::int32_t a, b, quotient, remainder;
    };
    // Quotients round toward zero, so -7 / 2 is -3 with -1 left over. The kMin / -1 case wraps
    // back to kMin with no remainder, since 2^31 has no signed 32-bit form.
    const Signed signed_cases[] = {
        {7, 2, 3, 1},   {-7, 2, -3, -1},     {7, 0, -1, 7},      {0, 0, -1, 0},
        {-7, 0, 1, -7}, {kMin, -1, kMin, 0}, {kMin, 1, kMin, 0},
    };
    for (const Signed& c : signed_cases) {
        const auto r = guest_div(c.a, c.b);
        EXPECT_EQ(r.quotient, c.quotient) << c.a << " / " << c.b;
        EXPECT_EQ(r.remainder, c.remainder) << c.a << " / " << c.b;
    }
    EXPECT_EQ(guest_divu(7, 0).quotient, 0xFFFFFFFFu);
    EXPECT_EQ(guest_divu(7, 0).remainder, 7u);
    // Read as signed, this dividend would be -1 and the quotient 0.
    EXPECT_EQ(guest_divu(0xFFFFFFFFu, 16).quotient, 0x0FFFFFFFu);
    const auto wide = runtime::guest_div64(std::numeric_limits<std::int64_t>::min(), -1);
    EXPECT_EQ(wide.quotient, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(wide.remainder, 0);
}

}  // namespace
}  // namespace game_system_test
