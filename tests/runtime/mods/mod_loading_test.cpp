// Whole mods against real MIPS: the mods' C code ran under user-mode emulation at build time
// (oracle/), each call recorded with its inputs, results and a guarded memory window. Here the
// same sections become two mods (a provider and a mod that imports from it and from the game,
// raises an event and handles it), the real loader places them at 0x81000000 and recompiles
// them, and every recorded call must give the same results, floats and memory.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime/base/guest_memory.h"
#include "runtime/mods/base_exports.h"
#include "tests/runtime/mods/mod_test_fixture.h"

namespace {

#if defined(VELKOR_MOD_PROGRAM)
constexpr const char* kProgram = VELKOR_MOD_PROGRAM;
constexpr const char* kRecords = VELKOR_MOD_PROGRAM_RECORDS;
#else
// Null paths keep the file compiling when the program was not built; SetUp then skips before
// either path is used.
constexpr const char* kProgram = nullptr;
constexpr const char* kRecords = nullptr;
#endif

using test_support::ElfModSpec;

// Guard bytes lie on both sides of the window, so a function that writes just outside it changes
// bytes that are compared too. The area is 16 + 192 + 16 = 224 bytes.
constexpr std::size_t kGuard = 16;
constexpr std::size_t kWindow = 192;
constexpr std::size_t kArea = kWindow + 2 * kGuard;
constexpr std::uint32_t kAreaAddress = 0x80400000u;

// The values are separate bits and can be combined: 9 means that the first argument points to the
// window and that a word is returned. A result is compared only if its bit is set.
enum RecordFlags : std::uint32_t {
    kWindowPointer = 1,
    kSingleArguments = 2,
    kDoubleArguments = 4,
    kReturnsWord = 8,
    kReturnsSingle = 16,
    kReturnsDouble = 32,
};

struct CallRecord {
    std::uint32_t function;
    std::uint32_t flags;
    std::uint32_t arguments[4];
    std::uint64_t float_arguments[2];
    std::uint32_t result;
    std::uint64_t float_result;
    std::uint8_t before[kArea];
    std::uint8_t after[kArea];
};

// Reads the records field by field, as the file's layout is not that of the struct. One record
// takes 504 bytes: 56 of numbers, including a skipped word, and two areas of 224. A file that
// cannot be opened gives an empty list, which the test's check on the count then rejects.
std::vector<CallRecord> read_records(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
    std::vector<CallRecord> records;
    std::size_t at = 0;
    auto u32 = [&] {
        std::uint32_t value = 0;
        // Words are stored with the highest byte first: 00 00 01 02 gives 258. A file that ends
        // inside a record makes at() throw instead of yielding a partly filled record.
        for (int i = 0; i < 4; ++i) value = (value << 8) | bytes.at(at++);
        return value;
    };
    auto u64 = [&] { return (std::uint64_t{u32()} << 32) | u32(); };
    while (at < bytes.size()) {
        CallRecord record{};
        record.function = u32();
        record.flags = u32();
        for (std::uint32_t& argument : record.arguments) argument = u32();
        record.float_arguments[0] = u64();
        record.float_arguments[1] = u64();
        record.result = u32();
        // Steps over the word between the two results, which puts float_result at offset 48 of the
        // record. Without it, everything after would be read four bytes too early.
        u32();
        record.float_result = u64();
        for (std::uint8_t& byte : record.before) byte = bytes.at(at++);
        for (std::uint8_t& byte : record.after) byte = bytes.at(at++);
        records.push_back(record);
    }
    return records;
}

// Stands in for a function of the game. It works on the low 32 bits of a0 as a signed number and
// sign-extends the result, as a 32-bit value must be held in a 64-bit register: 5 gives 13, and -1
// gives -5.
void game_scale(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    const auto value = static_cast<std::int32_t>(ctx->r[runtime::kA0]);
    ctx->r[runtime::kV0] = runtime::sign_extend(static_cast<std::uint32_t>(value * 3 - 2));
}

class WholeModOracle : public mods_test::ModSystemTest {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so program_ is never used while
        // it is null.
        if (kProgram == nullptr) GTEST_SKIP() << "the MIPS cross compiler or user-mode emulation was not found";
        program_ = std::make_unique<test_support::MipsElf>(test_support::MipsElf::read(kProgram));
        ElfModSpec provider;
        provider.sections = {".provider_text"};
        ElfModSpec kernels;
        kernels.sections = {".kernels_text", ".kernels_data", ".kernels_bss"};
        // The import from "*" is met by the base export registered below, the other by the
        // provider mod.
        kernels.imports = {{"game_scale", {"*", "game_scale"}}, {"provider_twice", {"provider", "provider_twice"}}};
        kernels.events = {{"raise_tick", "tick"}};
        // The "." names the mod itself, so kernels handles the event that it raises.
        kernels.callbacks = {{"mod_on_tick", ".", "tick"}};
        add_archive("provider.nrm",
                    test_support::code_mod_files(test_support::manifest_of("provider"),
                                                 test_support::mod_code_from_program(*program_, provider)));
        add_archive("kernels.nrm",
                    test_support::code_mod_files(test_support::manifest_of("kernels", {"provider:1.0.0"}),
                                                 test_support::mod_code_from_program(*program_, kernels)));
        // Must be registered before the test body loads the mods, because kernels imports it.
        runtime::register_base_export("game_scale", game_scale);
    }

    std::unique_ptr<test_support::MipsElf> program_;
};

TEST_F(WholeModOracle, RecompiledModsGiveTheResultsFloatsAndMemoryOfTheCpu) {
    scan_expecting_no_failures();
    const auto failures = load();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    EXPECT_GT(used_, 0u);

    const std::vector<CallRecord> records = read_records(kRecords);
    // Without a lower limit, an empty record file would let the loop compare nothing and the test
    // pass.
    ASSERT_GT(records.size(), 200u);
    std::size_t compared = 0;
    for (const CallRecord& record : records) {
        // A record holds the function's address in the original program, while the loader places
        // the mod elsewhere, so the name links the two.
        const std::string name = program_->function_at(record.function).name;
        SCOPED_TRACE(name + " call " + std::to_string(compared));
        runtime::RecompiledFunction function = registry_.get_mod_export("kernels", name);
        ASSERT_NE(function, nullptr);
        runtime::GuestCpuContext& ctx = machine_.ctx();
        test_support::GuestMachine::reset_to_thread_start(ctx);
        for (int i = 0; i < 4; ++i) ctx.r[runtime::kA0 + i] = runtime::sign_extend(record.arguments[i]);
        // The window lies at this test's own address, so a0 is set to 0x80400010, just past the
        // front guard, in place of the recorded argument.
        if ((record.flags & kWindowPointer) != 0) ctx.r[runtime::kA0] = runtime::sign_extend(kAreaAddress + kGuard);
        for (int i = 0; i < 2; ++i) {
            // Each 64-bit argument is split over a register pair, low word in the even register:
            // f12 and f13 for the first, f14 and f15 for the second. A single sits in the low
            // word, so no case for the type is needed.
            runtime::set_fpr_bits(ctx, 12 + 2 * i, static_cast<std::uint32_t>(record.float_arguments[i]));
            runtime::set_fpr_bits(ctx, 13 + 2 * i, static_cast<std::uint32_t>(record.float_arguments[i] >> 32));
        }
        runtime::copy_to_guest(machine_.rdram(), kAreaAddress, record.before, kArea);
        function(machine_.rdram(), &ctx);

        if ((record.flags & kReturnsWord) != 0) {
            EXPECT_EQ(ctx.r[runtime::kV0], runtime::sign_extend(record.result));
        }
        if ((record.flags & kReturnsSingle) != 0) {
            EXPECT_EQ(runtime::fpr_bits(ctx, 0), static_cast<std::uint32_t>(record.float_result));
        }
        if ((record.flags & kReturnsDouble) != 0) {
            // A double comes back in a pair with its high word in f1: 1.0 has 0x3FF00000 in f1 and
            // 0 in f0. Comparing bits rather than values also tells -0.0 from 0.0 and lets equal
            // NaNs match.
            const std::uint64_t bits = (std::uint64_t{runtime::fpr_bits(ctx, 1)} << 32) | runtime::fpr_bits(ctx, 0);
            EXPECT_EQ(bits, record.float_result);
        }
        std::uint8_t area[kArea];
        runtime::copy_from_guest(machine_.rdram(), kAreaAddress, area, kArea);
        EXPECT_EQ(std::vector<std::uint8_t>(area, area + kArea),
                  std::vector<std::uint8_t>(record.after, record.after + kArea));
        ++compared;
        // The EXPECT checks do not end the test, so this stops at the first call that differs
        // instead of repeating a fault for hundreds of records.
        if (HasFailure()) break;
    }
}

}  // namespace
