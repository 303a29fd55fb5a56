// Every instruction class against real MIPS: the oracle programs (oracle/) ran each case on
// many register states under user-mode emulation at build time (o32 with FR clear, n32 with FR
// set) and recorded the state before and after; here the same words run as live code on the
// same states and must leave the same registers, float registers, rounding mode and memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "runtime/base/guest_memory.h"
#include "runtime/recompiler/live_generator.h"
#include "tests/runtime/recompiler/recompiled_module.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

#if defined(VELKOR_ORACLE_O32_PROGRAM) && defined(VELKOR_ORACLE_N32_PROGRAM)
constexpr const char* kO32Program = VELKOR_ORACLE_O32_PROGRAM;
constexpr const char* kO32Records = VELKOR_ORACLE_O32_RECORDS;
constexpr const char* kN32Program = VELKOR_ORACLE_N32_PROGRAM;
constexpr const char* kN32Records = VELKOR_ORACLE_N32_RECORDS;
#else
constexpr const char* kO32Program = nullptr;
constexpr const char* kO32Records = nullptr;
constexpr const char* kN32Program = nullptr;
constexpr const char* kN32Records = nullptr;
#endif

constexpr std::uint32_t kWindow = 0x80100000u;
constexpr std::uint32_t kStackTop = 0x801F0000u;
constexpr std::size_t kWindowBytes = 64;
constexpr std::uint32_t kStatusFr = 0x04000000u;
// The registers the oracle's harness loads and stores, but for $a0 (the window's address,
// which differs between the two machines).
constexpr int kCompared[] = {2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 28, 30};

struct MachineState {
    std::uint64_t gpr[32];
    std::uint64_t fpr[32];
    std::uint32_t fcsr;
    std::uint8_t window[kWindowBytes];
};

// The records of one oracle program, read from its big-endian output.
class RecordReader {
public:
    RecordReader(const char* path, bool wide) : wide_(wide) {
        std::ifstream file(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), {});
    }
    bool done() const { return at_ >= bytes_.size(); }
    std::uint32_t u32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | bytes_.at(at_++);
        return value;
    }
    std::uint64_t reg() { return wide_ ? (std::uint64_t{u32()} << 32) | u32() : u32(); }
    MachineState state() {
        MachineState state{};
        for (std::uint64_t& value : state.gpr) value = reg();
        for (std::uint64_t& value : state.fpr) value = reg();
        state.fcsr = u32();
        u32();  // padding
        for (std::uint8_t& byte : state.window) byte = bytes_.at(at_++);
        return state;
    }

private:
    bool wide_;
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::uint64_t sign_extended(std::uint32_t value) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(value)));
}

bool single_nan(std::uint32_t bits) { return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0; }
bool double_nan(std::uint64_t bits) {
    return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (bits & 0x000FFFFFFFFFFFFFull) != 0;
}

std::string hex(std::uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

class InstructionOracle : public ::testing::Test {
protected:
    void run_program(const char* program, const char* records, bool wide) {
        if (program == nullptr) GTEST_SKIP() << "the MIPS cross compiler or user-mode emulation was not found";
        test_support::GuestMachine machine;
        const test_support::MipsElf elf = test_support::MipsElf::read(program);
        recompiler_test::RecompiledModule module(elf, {"case_", "helper_"}, recompiler_test::runtime_setup());
        ASSERT_TRUE(module.ok());
        module.register_functions();
        const std::uint32_t table = elf.symbol("case_table").value;

        RecordReader reader(records, wide);
        std::size_t runs = 0;
        std::vector<std::string> failures;
        while (!reader.done() && failures.size() < 20) {
            const std::uint32_t case_index = reader.u32();
            const MachineState before = reader.state();
            const MachineState after = reader.state();
            const std::uint32_t address = elf.word_at(table + 8 * case_index);
            const std::string name = elf.function_at(address).name;
            std::string difference = run_one(machine, module.function_at(address), before, after, wide);
            if (!difference.empty()) failures.push_back(name + " (run " + std::to_string(runs) + "): " + difference);
            ++runs;
        }
        EXPECT_GT(runs, 100u);
        std::string all;
        for (const std::string& failure : failures) all += failure + "\n";
        EXPECT_TRUE(failures.empty()) << all;
    }

    static std::string run_one(test_support::GuestMachine& machine, recompiler::RecompiledFunction function,
                               const MachineState& before, const MachineState& after, bool wide) {
        runtime::GuestCpuContext& ctx = machine.ctx();
        runtime::reset_context(ctx);
        for (int n = 1; n < 32; ++n)
            ctx.r[n] = wide ? before.gpr[n] : sign_extended(static_cast<std::uint32_t>(before.gpr[n]));
        ctx.r[4] = sign_extended(kWindow);
        ctx.r[29] = sign_extended(kStackTop);
        if (wide) {
            runtime::cop0_status_write(&ctx, kStatusFr);
            for (int n = 0; n < 32; ++n) ctx.f[n] = before.fpr[n];
        } else {
            for (int n = 0; n < 32; ++n) runtime::set_fpr_bits(ctx, n, static_cast<std::uint32_t>(before.fpr[n]));
        }
        recompiler::set_cop1_cs(before.fcsr & 3);
        runtime::copy_to_guest(machine.rdram(), kWindow, before.window, kWindowBytes);
        function(machine.rdram(), &ctx);

        std::string differences;
        auto differ = [&](const std::string& what, std::uint64_t expected, std::uint64_t actual) {
            differences += what + " expected " + hex(expected) + " got " + hex(actual) + "; ";
        };
        for (int n : kCompared) {
            const std::uint64_t expected =
                wide ? after.gpr[n] : sign_extended(static_cast<std::uint32_t>(after.gpr[n]));
            if (ctx.r[n] != expected) differ("$" + std::to_string(n), expected, ctx.r[n]);
        }
        for (int n = 0; n < 32; ++n) {
            if (wide) {
                const std::uint64_t expected = after.fpr[n], actual = ctx.f[n];
                const bool same_nan =
                    (double_nan(expected) && double_nan(actual)) ||
                    (expected >> 32 == actual >> 32 && single_nan(static_cast<std::uint32_t>(expected)) &&
                     single_nan(static_cast<std::uint32_t>(actual)));
                if (expected != actual && !same_nan) differ("$f" + std::to_string(n), expected, actual);
                continue;
            }
            const auto expected = static_cast<std::uint32_t>(after.fpr[n]);
            const std::uint32_t actual = runtime::fpr_bits(ctx, n);
            const int pair = n & ~1;
            const std::uint64_t expected_pair = (after.fpr[pair + 1] << 32) | (after.fpr[pair] & 0xFFFFFFFFu);
            const std::uint64_t actual_pair =
                (std::uint64_t{runtime::fpr_bits(ctx, pair + 1)} << 32) | runtime::fpr_bits(ctx, pair);
            const bool same_nan =
                (single_nan(expected) && single_nan(actual)) || (double_nan(expected_pair) && double_nan(actual_pair));
            if (expected != actual && !same_nan) differ("$f" + std::to_string(n), expected, actual);
        }
        if ((after.fcsr & 3) != recompiler::get_cop1_cs())
            differ("rounding mode", after.fcsr & 3, recompiler::get_cop1_cs());
        std::uint8_t window[kWindowBytes];
        runtime::copy_from_guest(machine.rdram(), kWindow, window, kWindowBytes);
        for (std::size_t i = 0; i < kWindowBytes; ++i) {
            if (window[i] != after.window[i]) differ("window byte " + std::to_string(i), after.window[i], window[i]);
        }
        recompiler::set_cop1_cs(0);
        return differences;
    }
};

TEST_F(InstructionOracle, ThirtyTwoBitClassesAgreeWithTheCpuWithFrClear) {
    run_program(kO32Program, kO32Records, false);
}

TEST_F(InstructionOracle, SixtyFourBitClassesAgreeWithTheCpuWithFrSet) { run_program(kN32Program, kN32Records, true); }

}  // namespace
