// The functions exported to mods, called as the calling mod's code calls them: option values by
// type, texts copied into the runtime heap, the mod's version and paths, the state of its
// dependencies and the save file. They reach the process's registry through the runtime's
// fronts, so the test opens and loads its mods there and empties it again at the end.
#include "runtime/mods/mod_api_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runtime/base/guest_memory.h"
#include "runtime/base/runtime_heap.h"
#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_registry.h"
#include "runtime/mods/runtime_services.h"
#include "tests/support/formats/mod_builder.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using runtime::kV0;
using test_support::ManifestSpec;

// Text arguments go 14 MiB below the heap (0x81000000 - 0x80200000 = 0xE00000), so writing one
// can't overwrite a block that an export returned earlier in the same test.
constexpr std::uint32_t kTextArgument = 0x80200000u;
constexpr std::uint32_t kHeapStart = 0x81000000u;

struct SaveFileChange {
    std::string mod_id;
    std::string file_name;
};
// A static inside a function, because the callback given to the runtime captures nothing and needs
// a place it can reach by name. The list outlives each test, which is why SetUp clears it.
std::vector<SaveFileChange>& save_file_changes() {
    static std::vector<SaveFileChange> changes;
    return changes;
}

class ModApiExports : public ::testing::Test {
protected:
    // Runs in dependency order: exports and services first, then the two archives on disk, then
    // scan, load and heap. No option values are stored for the caller, so each option reads as its
    // schema default and the tests' expected values come from the schema below.
    void SetUp() override {
        runtime::mods::register_mod_api_exports();
        runtime::set_project_version({1, 0, 0, ""});
        save_file_changes().clear();
        // The first two services stay null. The third records its arguments, and the fourth
        // returns a relative path on purpose, so that PathsAreAbsoluteCopiesInTheHeap can tell
        // whether the export makes it absolute.
        runtime::mods::set_runtime_services({nullptr, nullptr,
                                             [](const std::string& mod_id, const std::string& file_name) {
                                                 save_file_changes().push_back({mod_id, file_name});
                                             },
                                             [] { return std::filesystem::path("saves/caller/slot.bin"); }});

        ManifestSpec caller = test_support::manifest_of("caller");
        caller.version = "1.2.3-beta";
        // The caller asks for dep 1.2.0 while dep is built below as 1.1.9. The dependency is
        // optional, so the caller still loads and can ask about it.
        caller.optional_dependencies = {"dep:1.2.0"};
        // The defaults are picked to tell wrong results apart: 3.9 would round to 4, and -3.9
        // would floor to -4, while truncation gives 3 and -3. The texts of 15 and 16 characters
        // need 16 and 17 bytes with their terminator, one on each side of a heap size step.
        caller.config_schema_json = R"({"options": [
            {"id": "up", "name": "Up", "type": "Number", "precision": 1, "default": 3.9},
            {"id": "down", "name": "Down", "type": "Number", "precision": 1, "default": -3.9},
            {"id": "flag", "name": "Flag", "type": "Bool", "default": true},
            {"id": "mode", "name": "Mode", "type": "Enum", "options": ["a", "b", "c"], "default": "c"},
            {"id": "fifteen", "name": "Fifteen", "type": "String", "default": "abcdefghijklmno"},
            {"id": "sixteen", "name": "Sixteen", "type": "String", "default": "abcdefghijklmnop"},
            {"id": "empty", "name": "Empty", "type": "String", "default": ""}]})";
        ManifestSpec dep = test_support::manifest_of("dep");
        dep.version = "1.1.9";
        std::filesystem::create_directories(data_ / "mods");
        for (const ManifestSpec& spec : {caller, dep}) {
            test_support::write_mod_archive(data_ / "mods" / (spec.id + ".nrm"),
                                            {{"mod.json", test_support::bytes_of(test_support::manifest_json(spec))}});
        }

        // Held for the registry work and released when SetUp returns, so the tests call the
        // exports without holding it. TearDown takes it again for itself.
        std::lock_guard lock(runtime::mods::runtime_mod_lock());
        runtime::mods::ModRegistry& registry = runtime::mods::mod_registry();
        registry.set_config_folder(data_ / "mod_config");
        registry.register_game_id("velkor-test");
        // Keeps the registry's messages out of the test output. The capture has to end before the
        // ASSERT lines below: they return from SetUp on failure, and googletest aborts when a
        // second capture starts while one is open.
        testing::internal::CaptureStdout();
        const auto open_failures = registry.scan_mod_folder(data_ / "mods");
        registry.apply_saved_mod_list();
        runtime::GameRegistration game;
        game.mod_game_id = "velkor-test";
        std::uint32_t used = 0;
        // Loads what the scan opened and the saved list enabled, so it has to follow both. The
        // guest address is the one the heap starts at; the two archives hold nothing but a
        // manifest.
        const auto load_failures = registry.load_enabled_mods(game, "", machine_.rdram(), kHeapStart, used);
        runtime::init_runtime_heap(machine_.rdram(), kHeapStart);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(open_failures.empty());
        ASSERT_TRUE(load_failures.empty());
        // The index is looked up by id, since two mods are open and the test should not depend on
        // the order in which the folder was scanned.
        for (std::size_t i = 0; i < registry.opened_mod_count(); ++i) {
            if (registry.get_mod_id(i) == "caller") caller_index_ = i;
        }
    }
    // The registry, its config folder and the services belong to the process and would reach the
    // next test. They are reset here, while data_ still exists, because the fixture's members are
    // destroyed only after TearDown.
    void TearDown() override {
        std::lock_guard lock(runtime::mods::runtime_mod_lock());
        runtime::mods::ModRegistry& registry = runtime::mods::mod_registry();
        registry.unload_mods();
        testing::internal::CaptureStdout();
        // Scanning a folder that does not exist leaves the registry with no opened mods.
        registry.scan_mod_folder(data_ / "absent");
        testing::internal::GetCapturedStdout();
        registry.set_config_folder({});
        runtime::mods::set_runtime_services({});
    }

    // Calls the mod-index export `name` as the caller, with a text in a0.
    std::uint64_t call_with_text(const char* name, const std::string& text) {
        runtime::write_guest_string(machine_.rdram(), kTextArgument, text);
        // Guest registers are 64 bits wide and hold 32-bit addresses sign-extended, so 0x80200000
        // is passed as 0xFFFFFFFF80200000.
        machine_.ctx().r[runtime::kA0] = runtime::sign_extend(kTextArgument);
        return call(name);
    }
    // Looks first among the exports that take the calling mod's index and then among the plain
    // ones; the name must be registered as one of the two. Registers are not reset between calls,
    // so an export that does not write v0 makes this return the value left by the call before.
    std::uint64_t call(const char* name) {
        auto with_index = runtime::find_base_export_with_mod_index(name);
        if (with_index != nullptr) {
            with_index(machine_.rdram(), &machine_.ctx(), caller_index_);
        } else {
            runtime::find_base_export(name)(machine_.rdram(), &machine_.ctx());
        }
        return machine_.ctx().r[kV0];
    }
    // Doubles are returned in f0, not v0. The eight bytes are copied as they are, with no numeric
    // conversion.
    double double_result() {
        double value;
        std::memcpy(&value, &machine_.ctx().f[0], sizeof(value));
        return value;
    }
    std::uint32_t heap_allocated() const { return runtime::guest_heap_statistics(runtime::runtime_heap()).allocated; }

    test_support::ScratchFolder data_;
    test_support::GuestMachine machine_;
    std::size_t caller_index_ = 0;
};

TEST_F(ModApiExports, NumbersTruncateTowardZeroForTheIntegerAndStayWholeForTheDouble) {
    EXPECT_EQ(call_with_text("runtime_get_config_u32", "up"), 3u);
    // The 3 is left over from the u32 call above; the double export writes f0 only.
    EXPECT_EQ(call_with_text("runtime_get_config_double", "up"), 3u) << "v0 untouched";
    EXPECT_EQ(double_result(), 3.9);
    // The negative result fills the whole register with its sign. Zero-extended it would read as
    // 4294967293 here and the comparison would fail.
    EXPECT_EQ(static_cast<std::int64_t>(call_with_text("runtime_get_config_u32", "down")), -3);
    call_with_text("runtime_get_config_double", "down");
    EXPECT_EQ(double_result(), -3.9);
}

TEST_F(ModApiExports, BoolsAndChoicesReadAsNumbersAndNoOptionAsZero) {
    EXPECT_EQ(call_with_text("runtime_get_config_u32", "flag"), 1u);
    call_with_text("runtime_get_config_double", "flag");
    EXPECT_EQ(double_result(), 1.0);
    // An enum reads as its choice's position counted from zero: a is 0, b is 1, c is 2.
    EXPECT_EQ(call_with_text("runtime_get_config_u32", "mode"), 2u) << "the third choice";
    call_with_text("runtime_get_config_double", "mode");
    EXPECT_EQ(double_result(), 2.0);
    EXPECT_EQ(call_with_text("runtime_get_config_u32", "nothing"), 0u);
    EXPECT_EQ(call_with_text("runtime_get_config_u32", "fifteen"), 0u) << "a text is no number";
    call_with_text("runtime_get_config_double", "nothing");
    EXPECT_EQ(double_result(), 0.0);
}

// The requested size is (length + 16) rounded down to a multiple of 16: 15 + 16 = 31 gives 16, and
// 16 + 16 = 32 gives 32. There is therefore always room for the terminator, and 15 characters fill
// their block exactly.
TEST_F(ModApiExports, TextsAreCopiedIntoHeapBlocksOfTheirLengthPlusSixteenRoundedDown) {
    const std::uint32_t before = heap_allocated();
    EXPECT_EQ(call_with_text("runtime_get_config_string", "mode"), 0u);
    EXPECT_EQ(call_with_text("runtime_get_config_string", "nothing"), 0u);
    EXPECT_EQ(heap_allocated(), before) << "only texts allocate";

    // The heap gives a request of 16 bytes a fragment of 32, and one of 17 to 48 bytes 64.
    const auto fifteen = static_cast<std::uint32_t>(call_with_text("runtime_get_config_string", "fifteen"));
    ASSERT_NE(fifteen, 0u);
    EXPECT_EQ(runtime::read_guest_window_string(machine_.rdram(), fifteen), "abcdefghijklmno");
    EXPECT_EQ(heap_allocated() - before, 32u);
    const auto sixteen = static_cast<std::uint32_t>(call_with_text("runtime_get_config_string", "sixteen"));
    EXPECT_EQ(runtime::read_guest_window_string(machine_.rdram(), sixteen), "abcdefghijklmnop");
    EXPECT_EQ(heap_allocated() - before, 32u + 64u);
    // An empty text still gets a block of its own, holding just the terminator, so a mod can tell
    // it from a missing option, for which the export returns 0.
    const auto empty = static_cast<std::uint32_t>(call_with_text("runtime_get_config_string", "empty"));
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(runtime::mem_u8(machine_.rdram(), empty), 0u);
    EXPECT_GE(empty, kHeapStart);

    // Each returned text is the caller's to free. Once all three are back, the allocated total
    // must equal the starting one, which also shows that the empty text's block was a real
    // allocation.
    for (std::uint32_t block : {fifteen, sixteen, empty}) {
        machine_.ctx().r[runtime::kA0] = runtime::sign_extend(block);
        call("runtime_free_config_string");
    }
    EXPECT_EQ(heap_allocated(), before);
}

TEST_F(ModApiExports, TheVersionIsStoredAsThreeWordsWithoutItsLabel) {
    constexpr std::uint32_t kWords = 0x80300000u;
    // Passes three separate output addresses in a0, a1 and a2: 0x80300000, 0x80300004 and
    // 0x80300008. The version 1.2.3-beta then fills them with 1, 2 and 3.
    for (int i = 0; i < 3; ++i) machine_.ctx().r[runtime::kA0 + i] = runtime::sign_extend(kWords + 4u * i);
    call("runtime_get_mod_version");
    EXPECT_EQ(runtime::mem_u32(machine_.rdram(), kWords), 1u);
    EXPECT_EQ(runtime::mem_u32(machine_.rdram(), kWords + 4), 2u);
    EXPECT_EQ(runtime::mem_u32(machine_.rdram(), kWords + 8), 3u);
}

TEST_F(ModApiExports, ADependencyLoadedAtAnOlderVersionIsTooOld) {
    EXPECT_EQ(call_with_text("runtime_is_dependency_met", "dep"), 3u);
    // The caller is itself a loaded mod, so the answer 1 shows that the declared dependencies
    // decide and not merely what is loaded.
    EXPECT_EQ(call_with_text("runtime_is_dependency_met", "caller"), 1u) << "not declared";
}

TEST_F(ModApiExports, PathsAreAbsoluteCopiesInTheHeap) {
    auto text_at = [&](std::uint64_t address) {
        return runtime::read_guest_window_string(machine_.rdram(), static_cast<std::uint32_t>(address));
    };
    const std::string mod_path = text_at(call("runtime_get_mod_file_path"));
    EXPECT_EQ(std::filesystem::path(mod_path), data_ / "mods" / "caller.nrm");
    EXPECT_EQ(std::filesystem::path(text_at(call("runtime_get_mod_folder_path"))), data_ / "mods");
    // The service returned saves/caller/slot.bin, a relative path. Only its being absolute and its
    // file name are checked, since the folder in front depends on where the test runs.
    const std::filesystem::path save = text_at(call("runtime_get_save_file_path"));
    EXPECT_TRUE(save.is_absolute());
    EXPECT_EQ(save.filename(), "slot.bin");
}

// The mod passes nothing but a file name; the id in the record comes from the index the runtime
// hands to the export. Of the three calls only the first may reach the service, so a single record
// is expected.
TEST_F(ModApiExports, ASaveFileChangeNamesTheCallerAndRefusesNamesThatLeaveItsFolder) {
    call_with_text("runtime_change_save_file", "second");
    testing::internal::CaptureStdout();
    call_with_text("runtime_change_save_file", "../other/slot");
    call_with_text("runtime_change_save_file", "");
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(save_file_changes().size(), 1u);
    EXPECT_EQ(save_file_changes()[0].mod_id, "caller");
    EXPECT_EQ(save_file_changes()[0].file_name, "second");
    EXPECT_NE(printed.find("Refusing save file name \"../other/slot\" of mod caller"), std::string::npos) << printed;
}

}  // namespace
