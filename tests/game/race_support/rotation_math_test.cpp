// The rotation arithmetic bit for bit against real MIPS code run under emulation at build time
// (oracle/rotation_oracle.c), with the interpolation's sine and arc cosine replaced on both
// sides by the same stand-ins; and the cases worth naming on their own.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/race_support/rotation_math.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace race_support_test {
namespace rotation_math {

#if defined(VELKOR_ROTATION_ORACLE)
constexpr const char* kOracle = VELKOR_ROTATION_ORACLE;
#else
// With no oracle path the comparison test skips itself, while the named cases further down still
// run.
constexpr const char* kOracle = nullptr;
#endif

// The three buffers lie 64 bytes apart, more than the 36 bytes of a 3x3 float matrix, so inputs
// and result never overlap.
constexpr std::uint32_t kA = 0x80200000u;
constexpr std::uint32_t kB = 0x80200040u;
constexpr std::uint32_t kOut = 0x80200080u;

// Accuracy does not matter here, but identical rounding does: for 1 it gives about 0.8333.
// Regrouping the expression could change the last bit and break the comparison with the oracle.
float stand_in_sin(float x) { return x - x * x * x / 6.0f; }
void fake_sinf(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, stand_in_sin(runtime::fpr_float(*ctx, 12)));
}
// The game's arc cosine: a0 = 1, the value in f16.
void fake_acos(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    // A failed assertion leaves this function at once, so no result would be set for the caller.
    ASSERT_EQ(ctx->r[runtime::kA0], 1u);
    // A straight line in place of the real curve: an input of 1 gives about 0.5708, where a true
    // arc cosine gives 0.
    runtime::return_f32(ctx, 1.5707964f - runtime::fpr_float(*ctx, 16));
}

class RotationMath : public testing::Test {
protected:
    RotationMath() {
        test_support::GuestMachine::register_rows(game::rotation_math_rows());
        static constexpr runtime::GuestFunctionRow kFakes[] = {{game::routine::sinf, fake_sinf, 0},
                                                               {game::routine::acos_asin, fake_acos, 0}};
        test_support::GuestMachine::register_rows(kFakes);
        // The interpolation's limits are data in guest memory, so the fixture writes them before
        // any routine runs.
        runtime::write_f32(rdram(), game::kSlerpLowerBound, 0.0f);
        runtime::write_f32(rdram(), game::kSlerpUpperBound, 1.0f);
        runtime::write_f32(rdram(), game::kSlerpSphericalLimit, 0.9999f);
    }
    std::uint8_t* rdram() { return machine.rdram(); }
    // Values travel as raw words rather than floats, so a negative zero differs from a positive
    // one and equal NaN patterns still compare equal.
    void put(std::uint32_t address, const std::vector<std::uint32_t>& words) {
        for (std::size_t i = 0; i < words.size(); ++i) runtime::write_u32(rdram(), address + 4 * i, words[i]);
    }
    std::vector<std::uint32_t> get(std::uint32_t address, std::size_t count) {
        std::vector<std::uint32_t> words;
        for (std::size_t i = 0; i < count; ++i) words.push_back(runtime::mem_u32(rdram(), address + 4 * i));
        return words;
    }
    test_support::GuestMachine machine;
};

std::vector<std::uint32_t> words(std::istringstream& in, std::size_t count) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < count; ++i) {
        std::string hex;
        in >> hex;
        // A line with too few words leaves the text empty, and stoul then throws instead of
        // yielding a zero.
        out.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
    }
    return out;
}

TEST_F(RotationMath, EveryOracleCaseMatchesTheMipsFpuBitForBit) {
    if (kOracle == nullptr) GTEST_SKIP() << "mips-linux-gnu-gcc or qemu-mips not found";
    std::ifstream file(kOracle);
    ASSERT_TRUE(file) << kOracle;
    int cases = 0;
    for (std::string line; std::getline(file, line); ++cases) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "mul") {
            // Inputs and expected result are read from one stream, so these calls must keep the
            // order of the line: nine words of A, nine of B, then nine of the product.
            put(kA, words(in, 9));
            put(kB, words(in, 9));
            machine.call().u32(kA).u32(kB).u32(kOut).call(game::routine::mat3_multiply);
            EXPECT_EQ(get(kOut, 9), words(in, 9)) << line;
        } else if (kind == "quat") {
            int flag = 0;
            in >> flag;
            put(kA, words(in, 4));
            machine.call().u32(kOut).u32(kA).u32(static_cast<std::uint32_t>(flag)).call(game::routine::quat_to_mat3);
            EXPECT_EQ(get(kOut, 9), words(in, 9)) << line;
        } else if (kind == "slerp") {
            const float t = std::bit_cast<float>(words(in, 1)[0]);
            put(kA, words(in, 4));
            put(kB, words(in, 4));
            // The fraction is the first argument and goes in f12; its place among the integer
            // registers stays unused, so the three addresses start at a1. They are sign-extended,
            // as MIPS keeps 32-bit addresses in 64-bit registers.
            runtime::set_fpr_float(machine.ctx(), 12, t);
            machine.ctx().r[runtime::kA1] = runtime::sign_extend(kA);
            machine.ctx().r[runtime::kA2] = runtime::sign_extend(kB);
            machine.ctx().r[runtime::kA3] = runtime::sign_extend(kOut);
            machine.call().call(game::routine::quat_slerp);
            EXPECT_EQ(get(kOut, 4), words(in, 4)) << line;
        } else {
            ADD_FAILURE() << "unknown oracle line: " << line;
        }
    }
    // An exact count makes an empty or cut-off oracle file fail, which the loop alone would let
    // pass.
    EXPECT_EQ(cases, 703);
}

TEST_F(RotationMath, TheProductIsBTimesAAndTransposeSwapsInPlace) {
    const float a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    const float b[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // picks rows 1, 2, 0 of A
    for (std::uint32_t i = 0; i < 9; ++i) {
        runtime::write_f32(rdram(), kA + 4 * i, a[i]);
        runtime::write_f32(rdram(), kB + 4 * i, b[i]);
    }
    machine.call().u32(kA).u32(kB).u32(kOut).call(game::routine::mat3_multiply);
    // Row 0 of B is {0, 1, 0} and picks row 1 of A, giving 4, 5, 6. The opposite order, A times B,
    // would start with 3, 1, 2.
    const float product[9] = {4, 5, 6, 7, 8, 10, 1, 2, 3};
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(runtime::mem_f32(rdram(), kOut + 4 * i), product[i]) << i;
    // The multiplication wrote only to the output buffer, so A still holds its values; elements 1
    // and 3, for example, trade 2 and 4.
    machine.call().u32(kA).call(game::routine::mat3_transpose);
    const float transposed[9] = {1, 4, 7, 2, 5, 8, 3, 6, 10};
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(runtime::mem_f32(rdram(), kA + 4 * i), transposed[i]) << i;
}

TEST_F(RotationMath, TheZeroQuaternionWithoutTheUnitFlagGivesTheIdentity) {
    // A quaternion of length zero cannot be scaled to unit length, so this input checks that the
    // result is still a usable rotation.
    put(kA, {0, 0, 0, 0});
    machine.call().u32(kOut).u32(kA).u32(0).call(game::routine::quat_to_mat3);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (std::uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(std::abs(runtime::mem_f32(rdram(), kOut + 4 * i)), identity[i]) << i;
}

}  // namespace rotation_math
}  // namespace race_support_test
