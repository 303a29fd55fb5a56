// A mod built from ordinary C over global arrays (oracle/global_tables.c), whose relocations the
// assembler lists out of address order and whose loop bounds lie one past an array's end. The
// program ran under user-mode emulation at build time, each call recorded with its result and
// the program's data and zeroed data after it. Here its sections become a mod, with the
// relocations in the order the link lists them or in address order, the real loader places and
// recompiles it, and every call must give the same result and leave the same words in both
// sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "runtime/base/guest_memory.h"
#include "tests/runtime/mods/mod_test_fixture.h"

namespace {

#if defined(VELKOR_GLOBAL_TABLES_PROGRAM)
constexpr const char* kTablesProgram = VELKOR_GLOBAL_TABLES_PROGRAM;
constexpr const char* kTablesRecords = VELKOR_GLOBAL_TABLES_RECORDS;
#else
constexpr const char* kTablesProgram = nullptr;
constexpr const char* kTablesRecords = nullptr;
#endif

using test_support::ElfModSpec;
using test_support::ModCode;

const std::vector<std::string> kTablesSections = {".tables_text", ".tables_data", ".tables_bss"};
constexpr std::size_t kTablesData = 1, kTablesBss = 2;

struct TablesCall {
    std::uint32_t function;
    std::uint32_t argument;
    std::uint32_t result;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> bss;
};

std::vector<TablesCall> read_calls(const char* path, std::size_t data_size, std::size_t bss_size) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
    std::vector<TablesCall> calls;
    std::size_t at = 0;
    auto u32 = [&] {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | bytes.at(at++);
        return value;
    };
    auto take = [&](std::size_t size) {
        if (at + size > bytes.size()) throw std::runtime_error("a call record is cut short");
        std::vector<std::uint8_t> part(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        return part;
    };
    while (at < bytes.size()) {
        TablesCall call;
        call.function = u32();
        call.argument = u32();
        call.result = u32();
        call.data = take(data_size);
        call.bss = take(bss_size);
        calls.push_back(std::move(call));
    }
    return calls;
}

// Where the loader puts the sections of the one mod it loads: the first at the load address,
// each next one on a 16-byte boundary at least 1024 bytes after the end of the one before.
std::vector<std::uint32_t> placed_sections(const ModCode& code) {
    std::vector<std::uint32_t> addresses;
    std::uint32_t cursor = test_support::kModLoadAddress;
    for (const test_support::SymbolFileSpec::Section& section : code.symbols.sections) {
        addresses.push_back(cursor);
        cursor = ((cursor + section.size + section.bss_size + 15) & ~15u) + 1024;
    }
    return addresses;
}

ElfModSpec tables_spec(bool in_link_order) {
    ElfModSpec spec;
    spec.sections = kTablesSections;
    spec.relocations_in_link_order = in_link_order;
    return spec;
}

std::unique_ptr<test_support::MipsElf> read_program() {
    return std::make_unique<test_support::MipsElf>(test_support::MipsElf::read(kTablesProgram));
}

// The program is a fixture only while it shows what the loader must cope with: a section whose
// relocations the link lists out of address order, and a relocation that names the end of an
// array that closes its section.
TEST(GlobalTablesProgram, ListsRelocationsOutOfAddressOrderAndNamesTheEndOfASection) {
    if (kTablesProgram == nullptr) GTEST_SKIP() << "the MIPS cross compiler or user-mode emulation was not found";
    const auto program = read_program();
    const ModCode code = test_support::mod_code_from_program(*program, tables_spec(true));
    bool out_of_order = false, at_an_end = false;
    for (const test_support::SymbolFileSpec::Section& section : code.symbols.sections) {
        const auto& relocations = section.relocations;
        out_of_order |= !std::is_sorted(relocations.begin(), relocations.end(),
                                        [](const auto& a, const auto& b) { return a.offset < b.offset; });
        for (const auto& relocation : relocations) {
            if ((relocation.target_section & test_support::kLocalSection) == 0) continue;
            const std::size_t target = relocation.target_section & 0xFFFFu;
            const auto& named = code.symbols.sections.at(target);
            at_an_end |= relocation.target == named.size + named.bss_size;
        }
    }
    EXPECT_TRUE(out_of_order);
    EXPECT_TRUE(at_an_end);
}

class GlobalTablesMod : public mods_test::ModSystemTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (kTablesProgram == nullptr) GTEST_SKIP() << "the MIPS cross compiler or user-mode emulation was not found";
        program_ = read_program();
        code_ = test_support::mod_code_from_program(*program_, tables_spec(GetParam()));
        add_archive("tables.nrm", test_support::code_mod_files(test_support::manifest_of("tables"), code_));
    }

    std::vector<std::uint8_t> guest_bytes(std::uint32_t address, std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        runtime::copy_from_guest(machine_.rdram(), address, bytes.data(), size);
        return bytes;
    }

    std::unique_ptr<test_support::MipsElf> program_;
    ModCode code_;
};

TEST_P(GlobalTablesMod, LoadsAndGivesEveryResultAndWordOfItsSectionsAsTheCpu) {
    scan_expecting_no_failures();
    const auto failures = load();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);

    const std::vector<std::uint32_t> placed = placed_sections(code_);
    const std::size_t data_size = program_->section(kTablesSections[kTablesData]).size;
    const std::size_t bss_size = program_->section(kTablesSections[kTablesBss]).size;
    const std::vector<TablesCall> calls = read_calls(kTablesRecords, data_size, bss_size);
    ASSERT_EQ(calls.size(), 96u);
    std::size_t compared = 0;
    for (const TablesCall& call : calls) {
        const std::string name = program_->function_at(call.function).name;
        SCOPED_TRACE(name + "(" + std::to_string(call.argument) + "), call " + std::to_string(compared));
        runtime::RecompiledFunction function = registry_.get_mod_export("tables", name);
        ASSERT_NE(function, nullptr);
        runtime::GuestCpuContext& ctx = machine_.ctx();
        test_support::GuestMachine::reset_to_thread_start(ctx);
        ctx.r[runtime::kA0] = runtime::sign_extend(call.argument);
        function(machine_.rdram(), &ctx);

        EXPECT_EQ(ctx.r[runtime::kV0], runtime::sign_extend(call.result));
        EXPECT_EQ(guest_bytes(placed[kTablesData], data_size), call.data) << "the data";
        EXPECT_EQ(guest_bytes(placed[kTablesBss], bss_size), call.bss) << "the zeroed data";
        ++compared;
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(RelocationOrders, GlobalTablesMod, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "DeviationInTheLinksOrder" : "InAddressOrder");
                         });

}  // namespace
