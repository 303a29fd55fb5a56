// Results of real MIPS code, run under emulation at build time (oracle/*.c), against the
// guest routines and the runtime's float-to-integer conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/base/float_conversion.h"
#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

#if defined(VELKOR_ARITHMETIC64_ORACLE) && defined(VELKOR_FLOAT_CONVERSION_ORACLE)
constexpr const char* kArithmeticOracle = VELKOR_ARITHMETIC64_ORACLE;
constexpr const char* kConversionOracle = VELKOR_FLOAT_CONVERSION_ORACLE;
#else
// One macro alone is not enough: both paths are null unless the build defines both, which is why
// SetUp needs to test only one of them.
constexpr const char* kArithmeticOracle = nullptr;
constexpr const char* kConversionOracle = nullptr;
#endif

// A file that cannot be opened yields an empty list rather than an error; the line-count
// assertions in the tests turn that into a failure.
std::vector<std::string> oracle_lines(const char* path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Throws on an empty field, so a line with too few columns stops the test instead of comparing as
// zero.
std::uint64_t hex(const std::string& text) { return std::stoull(text, nullptr, 16); }

class MipsOracle : public SystemLibraryTest {
protected:
    void SetUp() override {
        if (kArithmeticOracle == nullptr) GTEST_SKIP() << "mips-linux-gnu-gcc or qemu-mips not found";
    }
    // The call object is kept in a variable because the 64-bit result is read from it after the
    // call.
    std::uint64_t binary(std::uint32_t routine, std::uint64_t a, std::uint64_t b) {
        auto c = call();
        c.u64(a).u64(b).call(routine);
        return c.result_u64();
    }
    // The routine stores its quotient at the first address and its remainder at the second, eight
    // bytes further on. The flag only picks which one to read back.
    std::uint64_t divide_remainder_u16(std::uint64_t a, std::uint32_t halfword, bool want_remainder) {
        call().u32(kScratch).u32(kScratch + 8).u64(a).u32(halfword).call(0x8000DA88u);
        return runtime::mem_u64(rdram(), want_remainder ? kScratch + 8 : kScratch);
    }
};

// Turns C's remainder, which takes the dividend's sign, into one with the divisor's sign. For -7
// and 3 the remainder -1 becomes 2; for 7 and -3 the remainder 1 becomes -2. Zero stays zero, and
// the addition cannot overflow because the signs differ.
std::int64_t modulo_with_divisor_sign(std::int64_t truncated_remainder, std::int64_t divisor) {
    if ((truncated_remainder < 0 && divisor > 0) || (truncated_remainder > 0 && divisor < 0)) {
        return truncated_remainder + divisor;
    }
    return truncated_remainder;
}

TEST_F(MipsOracle, SixtyFourBitHelpersAgreeWithTheCompilersSupportRoutines) {
    const std::map<std::string, std::uint32_t> routines = {
        {"mul", 0x8000DA58u},  {"shl", 0x8000D994u},  {"lshr", 0x8000D8F0u}, {"ashr", 0x8000DB84u},
        {"udiv", 0x8000D958u}, {"urem", 0x8000D91Cu}, {"sdiv", 0x8000D9FCu},
    };
    const std::vector<std::string> lines = oracle_lines(kArithmeticOracle);
    // Keeps a missing or cut-off oracle file from passing with few or no comparisons.
    ASSERT_GT(lines.size(), 1000u);
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string op, a_text, b_text, result_text;
        fields >> op >> a_text >> b_text >> result_text;
        const std::uint64_t a = hex(a_text), b = hex(b_text), expected = hex(result_text);
        std::uint64_t actual = 0;
        // The oracle prints C's truncated remainder, but this guest routine follows the divisor's
        // sign, so the expected value is adjusted first.
        if (op == "srem") {
            actual = binary(0x8000DAE8u, a, b);
            const auto reference =
                modulo_with_divisor_sign(static_cast<std::int64_t>(expected), static_cast<std::int64_t>(b));
            ASSERT_EQ(actual, static_cast<std::uint64_t>(reference)) << line;
            continue;
        }
        // The oracle prints the plain halfword but divides by its sign-extended form, so the guest
        // routine has to extend it too. With 0xFFFD the divisor is 0xFFFFFFFFFFFFFFFD, and
        // dividing 0xFFFFFFFFFFFFFFFF gives quotient 1 and remainder 2.
        if (op == "udivh" || op == "uremh") {
            actual = divide_remainder_u16(a, static_cast<std::uint32_t>(b), op == "uremh");
        } else {
            actual = binary(routines.at(op), a, b);
        }
        ASSERT_EQ(actual, expected) << line;
    }
}

// The runtime's conversion helper against the FPU's cvt/trunc/round/ceil/floor .w forms;
// cvt goes through fpu_set_control, as guest code sets the mode.
TEST_F(MipsOracle, FloatToWordConversionsAgreeWithTheFpuInEveryRoundingMode) {
    // The numbers are the FCSR rounding codes and are cast straight to GuestRoundingMode, so the
    // enum must keep the same values. cvt is absent because it follows the current mode.
    const std::map<std::string, int> explicit_modes = {{"trunc", 1}, {"round", 0}, {"ceil", 2}, {"floor", 3}};
    const std::vector<std::string> lines = oracle_lines(kConversionOracle);
    ASSERT_GT(lines.size(), 400u);
    // Mismatches are collected so that one run reports them all.
    std::vector<std::string> disagreements;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string mode_text, instruction, input_text, result_text;
        fields >> mode_text >> instruction >> input_text >> result_text;
        const std::uint64_t input_bits = hex(input_text);
        double value = 0.0;
        // Single inputs are rebuilt from their 32 bits and widened to double, which is exact for
        // finite values, so one helper serves both widths.
        if (instruction.ends_with(".s")) {
            const auto single_bits = static_cast<std::uint32_t>(input_bits);
            float single;
            std::memcpy(&single, &single_bits, sizeof(single));
            value = single;
        } else {
            std::memcpy(&value, &input_bits, sizeof(value));
        }
        const std::string kind = instruction.substr(0, instruction.find('.'));
        std::int32_t actual = 0;
        if (kind == "cvt") {
            // Only cvt depends on the line's mode column; the other instructions carry their
            // rounding in their name. The guest routine sets the mode and the one-argument
            // conversion then picks it up.
            call().u32(static_cast<std::uint32_t>(std::stoul(mode_text))).call(0x800049F0u);
            actual = runtime::guest_convert_to_s32(value);
            // Puts the default back so that the mode does not leak into later lines or tests.
            runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::Nearest);
        } else {
            actual =
                runtime::guest_convert_to_s32(value, static_cast<runtime::GuestRoundingMode>(explicit_modes.at(kind)));
        }
        // Compared as 32-bit patterns, since a result such as 80000000 does not fit a signed word
        // when parsed.
        if (static_cast<std::uint32_t>(actual) != static_cast<std::uint32_t>(hex(result_text))) {
            std::ostringstream message;
            message << line << " -> runtime gives " << std::hex << static_cast<std::uint32_t>(actual);
            disagreements.push_back(message.str());
        }
    }
    EXPECT_TRUE(disagreements.empty()) << [&] {
        std::string all;
        for (const std::string& d : disagreements) all += d + "\n";
        return all;
    }();
}

}  // namespace
}  // namespace game_system_test
