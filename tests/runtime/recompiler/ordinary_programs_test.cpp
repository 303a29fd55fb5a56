// The ordinary programs (ordinary/) against real MIPS: the program that runs each of them on a
// few seeds ran under user-mode emulation at build time and recorded every result. Here the
// programs' sections become a mod, which the mod system loads and recompiles as a game start
// does, and each call of the live code must give the recorded result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "runtime/base/guest_memory.h"
#include "tests/support/formats/mod_system.h"
#include "tests/support/guest_harness/mips_elf.h"

namespace {

#if defined(VELKOR_ORDINARY_RECORDS_PROGRAM)
// The build passes all three values as macros. The names are one string separated by semicolons,
// and their order gives the program numbers in the records.
constexpr const char* kProgram = VELKOR_ORDINARY_RECORDS_PROGRAM;
constexpr const char* kRecords = VELKOR_ORDINARY_RECORDS;
constexpr const char* kProgramNames = VELKOR_ORDINARY_PROGRAM_NAMES;
#else
// The null program path is what SetUp tests to skip the fixture.
constexpr const char* kProgram = nullptr;
constexpr const char* kRecords = nullptr;
constexpr const char* kProgramNames = "";
#endif

// Twelve bytes in the file, in this field order; program is an index into program_names().
struct Record {
    std::uint32_t program;
    std::uint32_t seed;
    std::uint32_t result;
};

std::vector<Record> read_records(const char* path) {
    // A file that cannot be opened reads as zero bytes, which passes the length check and gives no
    // records; the test's count check then fails if there are names.
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
    if (bytes.size() % 12 != 0) throw std::runtime_error("the records are cut short");
    std::vector<Record> records;
    for (std::size_t at = 0; at < bytes.size(); at += 12) {
        std::uint32_t words[3] = {};
        for (int w = 0; w < 3; ++w) {
            // The words are big-endian, so each byte moves the earlier ones up: 00 00 01 02
            // becomes 0x102.
            for (int i = 0; i < 4; ++i) words[w] = (words[w] << 8) | bytes[at + 4 * static_cast<std::size_t>(w) + i];
        }
        records.push_back({words[0], words[1], words[2]});
    }
    return records;
}

std::vector<std::string> program_names() {
    std::vector<std::string> names;
    std::istringstream list(kProgramNames);
    // An empty list gives no names, and a semicolon at the end adds no empty one.
    for (std::string name; std::getline(list, name, ';');) names.push_back(name);
    return names;
}

class OrdinaryProgramsMod : public test_support::ModSystem, public testing::Test {
protected:
    // The steps build on each other: the archive must be in the folder before the scan, and the
    // saved list is applied before the load. A skip or a failed assertion here keeps the test body
    // from running.
    void SetUp() override {
        if (kProgram == nullptr) GTEST_SKIP() << "the MIPS cross compiler or user-mode emulation was not found";
        const test_support::MipsElf program = test_support::MipsElf::read(kProgram);
        test_support::ElfModSpec spec;
        spec.sections = {".ordinary_text", ".ordinary_data", ".ordinary_bss"};
        // The test looks its functions up under this same prefixed name, so the two must change
        // together.
        for (const std::string& name : program_names()) spec.exports.push_back("ordinary_" + name);
        add_archive("ordinary.nrm", test_support::code_mod_files(test_support::manifest_of("ordinary"),
                                                                 test_support::mod_code_from_program(program, spec)));
        ASSERT_TRUE(registry_.scan_mod_folder(mods_folder()).empty());
        registry_.apply_saved_mod_list();
        ASSERT_TRUE(load().empty());
    }
};

TEST_F(OrdinaryProgramsMod, EveryProgramGivesTheEmulatedProgramsResultForEverySeed) {
    const std::vector<std::string> names = program_names();
    const std::vector<Record> records = read_records(kRecords);
    // Four seeds for each program: three names need exactly 12 records. This also catches a list
    // of names that no longer matches the recorded run.
    ASSERT_EQ(records.size(), 4 * names.size());
    for (const Record& record : records) {
        // Must come before the lookup, since an index past the end of names would read outside the
        // vector.
        ASSERT_LT(record.program, names.size());
        const std::string& name = names[record.program];
        runtime::RecompiledFunction function = registry_.get_mod_export("ordinary", "ordinary_" + name);
        ASSERT_NE(function, nullptr) << name;
        runtime::GuestCpuContext& ctx = machine_.ctx();
        // Registers left by the previous call must not reach this one. The machine is shared by
        // all the calls.
        test_support::GuestMachine::reset_to_thread_start(ctx);
        // A 64-bit MIPS register holds a 32-bit value sign-extended, so 0x80000000 goes in as
        // 0xFFFFFFFF80000000. The result is compared in the same form, which checks its upper half
        // too.
        ctx.r[runtime::kA0] = runtime::sign_extend(record.seed);
        function(machine_.rdram(), &ctx);
        EXPECT_EQ(ctx.r[runtime::kV0], runtime::sign_extend(record.result)) << name << " with seed " << record.seed;
    }
}

}  // namespace
