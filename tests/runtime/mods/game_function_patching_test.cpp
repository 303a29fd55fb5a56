// Mods that change functions of the game's own section table: one mod replaces strchr and the
// game sees the mod's result at the guest address and from direct callers; another hooks strlen,
// which is regenerated from the MIPS code the ROM holds for it, with the hooks around it. A
// function that the port's patch code stands in for is protected from replacement unless a mod
// forces it, and hooks on it go to the patch function. Failed loads leave every native byte and
// the function table as they were.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/sections/section_table.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/sections.h"
#include "game/system/c_library/arithmetic64.h"
#include "game/system/c_library/string_routines.h"
#include "runtime/base/guest_memory.h"
#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_hooks.h"
#include "runtime/mods/patch_sections.h"
#include "tests/runtime/mods/mod_test_fixture.h"
#include "tests/runtime/mods/recorded_hook_calls.h"
#include "tests/support/guest_harness/opaque_function.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace mods_test::game_functions {

// The port's rewritten strlen, which its patch code holds as MIPS words too. Outside the file's
// unnamed namespace: a weak definition must have external linkage.
[[VELKOR_PATCHABLE_FUNCTION]] void patched_strlen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Reads the string's address from a0 and returns the length in v0, so it can stand in the
    // function table where the game's strlen would.
    runtime::return_u32(ctx, game::guest_strlen(rdram, runtime::guest_address(ctx->r[runtime::kA0])));
}

}  // namespace mods_test::game_functions

namespace {

#if defined(VELKOR_GAME_ROUTINES_PROGRAM)
constexpr const char* kGameRoutinesProgram = VELKOR_GAME_ROUTINES_PROGRAM;
constexpr const char* kPatchModsProgram = VELKOR_PATCH_MODS_PROGRAM;
#else
// With a null path SetUp skips the tests, so that the file needs no cross compiler to build.
constexpr const char* kGameRoutinesProgram = nullptr;
constexpr const char* kPatchModsProgram = nullptr;
#endif

using test_support::ElfModSpec;

// Names the boot segment wherever a section is meant: in the override, in the mods' hooks and
// replacements, and in the places the failure texts give.
constexpr std::uint32_t kBootSegmentRom = 0x1000u;
// The top bit is set, so as a signed 32-bit value the address is negative. Expected results are
// cast to std::int32_t for that reason, to match what `call` returns.
constexpr std::uint32_t kTextAddress = 0x80300000u;
// Each replacement gives an answer the game's function does not: the first 'r' is at 5 and the
// mod's strchr finds the one at 12; the length is 13 and the mod's strlen, leaving the blank out,
// gives 12.
constexpr const char* kText = "velkor zenvar";  // 'r' at 5 and at 12
// The port's patch code: one section whose image holds the patch function's MIPS words.
constexpr std::uint32_t kPatchSectionRom = 0x40u;
constexpr std::uint32_t kPatchSectionVram = 0x80801000u;

using mods_test::hook_log;
using mods_test::HookCall;
using mods_test::record_hook;
using mods_test::game_functions::patched_strlen;

// Sets a1 on each call, to 0 when none is given, so that strlen does not run with the character of
// an earlier strchr call.
std::int32_t call(runtime::RecompiledFunction function, std::uint8_t* rdram, runtime::GuestCpuContext& ctx,
                  std::uint32_t a0, std::uint32_t a1 = 0) {
    ctx.r[runtime::kA0] = runtime::sign_extend(a0);
    ctx.r[runtime::kA1] = runtime::sign_extend(a1);
    function(rdram, &ctx);
    return static_cast<std::int32_t>(ctx.r[runtime::kV0]);
}

// Builds the place as the failure texts print it, the ROM address unpadded and the function with
// eight digits: the patch function is "section: 0x40 func: 0x80801000".
std::string place(std::uint32_t section_rom, std::uint32_t vram) {
    char text[48];
    std::snprintf(text, sizeof(text), "section: 0x%x func: 0x%08x", section_rom, vram);
    return text;
}

// Copies the machine code at the start of a native function, which is where loading a mod changes
// it. Equal copies from before and after mean that the entry was left alone or put back.
std::array<std::uint8_t, 16> entry_bytes(runtime::RecompiledFunction function) {
    std::array<std::uint8_t, 16> bytes;
    std::memcpy(bytes.data(), reinterpret_cast<const void*>(function), bytes.size());
    return bytes;
}

// The fixture lays the real routines' MIPS words into a synthetic ROM. A test must call
// use_section_table before it loads mods: that call registers the game's functions and takes the
// snapshot the test later compares with.
class GameSectionMods : public mods_test::ModSystemTest {
protected:
    void SetUp() override {
        if (kGameRoutinesProgram == nullptr) GTEST_SKIP() << "the MIPS cross compiler was not found";
        patch_mods_ = std::make_unique<test_support::MipsElf>(test_support::MipsElf::read(kPatchModsProgram));
        const test_support::MipsElf routines = test_support::MipsElf::read(kGameRoutinesProgram);
        // Kept as a member because the words serve three times: in the ROM as the game's strlen,
        // in the patch image as the patch function's, and for their size in the patch table.
        strlen_words_ = words_of(routines, "routine_strlen");
        test_support::SyntheticRom rom;
        rom.place_section0(game::routine::strlen, strlen_words_);
        rom.place_section0(game::routine::strchr, words_of(routines, "routine_strchr"));
        // Set before any test scans or loads, since hooked functions are regenerated from the
        // words held here.
        mods_test::test_rom() = rom.z64();
        // The zeros in front put the words at offset 0x40 of the image, the ROM address that the
        // patch section declares.
        patch_image_.assign(kPatchSectionRom, 0);
        patch_image_.insert(patch_image_.end(), strlen_words_.begin(), strlen_words_.end());

        // The loop ends before the terminator, so the expected length of 13 rests on the guest
        // byte after the text being zero.
        for (std::size_t i = 0; kText[i] != 0; ++i) runtime::write_u8(machine_.rdram(), kTextAddress + i, kText[i]);
        runtime::register_base_export("record_hook", record_hook);
        runtime::mods::register_hook_exports();
        hook_log().clear();
    }
    // The mods go first, while the tables they were loaded against are still registered. The empty
    // registrations then detach the runtime from the patch entries and the section table, which
    // the fixture is about to destroy.
    void TearDown() override {
        registry_.unload_mods();
        runtime::mods::register_patch_sections({}, {});
        runtime::register_section_table(nullptr, 0, 0, nullptr, 0);
    }

    static std::vector<std::uint8_t> words_of(const test_support::MipsElf& program, const char* name) {
        const test_support::ElfSymbol& symbol = program.symbol(name);
        const test_support::ElfSection& text = program.section(".text");
        // A symbol's value is an address, so the section's address is taken off to get an index: a
        // symbol 0x40 past the start of .text begins at byte 0x40. The symbol must therefore lie
        // in .text.
        const auto first = text.bytes.begin() + (symbol.value - text.address);
        // The bytes are copied out, so the result stays valid after the program it was read from
        // is gone.
        return {first, first + symbol.size};
    }

    // The game's section table, with the port's rewritten strlen laid over the game's when
    // `with_patch_code`, registered as the game start registers the boot segment. The patch
    // table lists the patch function with its words' size, or with `patch_size` when given.
    void use_section_table(bool with_patch_code, std::optional<std::uint32_t> patch_size = std::nullopt) {
        const game::SectionOverride overrides[] = {{kBootSegmentRom, {game::routine::strlen, patched_strlen, 0x28}}};
        // Without patch code the table gets an empty list of overrides, and strlen's address leads
        // to the game's own function.
        table_ =
            std::make_unique<game::SectionTable>(with_patch_code ? std::span<const game::SectionOverride>(overrides)
                                                                 : std::span<const game::SectionOverride>());
        // The order matters: the table is registered, the lookup is set up from it, and then the
        // boot segment's ROM range is entered at its guest address. Lookups by guest address,
        // including those in snapshot(), depend on all three steps.
        table_->register_with_runtime();
        runtime::init_section_lookup();
        runtime::register_overlays_in_rom_range(kBootSegmentRom, game::kBootSegmentAddress, 0x100000);
        if (with_patch_code) {
            // Filled before the section below is made, because the section keeps a pointer to this
            // vector's data. A `patch_size` of 0 lists the function as having no words while the
            // section keeps its real size.
            patch_entries_ = {
                {patched_strlen, 0, patch_size.value_or(static_cast<std::uint32_t>(strlen_words_.size()))}};
            patch_section_ = {kPatchSectionRom,
                              kPatchSectionVram,
                              static_cast<std::uint32_t>(strlen_words_.size()),
                              patch_entries_.data(),
                              1,
                              nullptr,
                              0,
                              0};
            runtime::mods::register_patch_sections({&patch_section_, 1}, patch_image_);
        }
        // Taken here and not in SetUp, because what strlen's address leads to depends on whether
        // the patch code is in use.
        before_ = snapshot();
    }

    // The first 16 bytes of every native body a mod here may change, and what the guest
    // addresses of the boot segment's routines lead to.
    struct Snapshot {
        // In the order snapshot() visits them: strchr, strlen, patched_strlen, u64_remainder. One
        // test picks strlen as 1 and patched_strlen as 2, so a new function belongs at the end.
        std::vector<std::array<std::uint8_t, 16>> entries;
        std::vector<runtime::RecompiledFunction> functions;
        // Compares both lists: the bytes show a change inside a native body, and the pointers show
        // an address that now leads to another function.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        Snapshot snapshot;
        for (runtime::RecompiledFunction function :
             {&game::strchr, &game::strlen, &patched_strlen, &game::u64_remainder}) {
            snapshot.entries.push_back(entry_bytes(function));
        }
        for (std::uint32_t vram : {game::routine::strchr, game::routine::strlen, game::routine::u64_remainder}) {
            snapshot.functions.push_back(runtime::find_function(vram));
        }
        return snapshot;
    }

    // The base of each mod here: one section of the patch program and the runtime functions its
    // code may import. The helpers below add hooks or a replacement to it.
    ElfModSpec mod_of(const std::string& section) const {
        ElfModSpec spec;
        spec.sections = {section};
        spec.imports = {{"record_hook", {"*", "record_hook"}},
                        {"runtimehook_get_return_s32", {"*", "runtimehook_get_return_s32"}}};
        return spec;
    }
    // An entry and a return hook on the function; they log 'a' and 'A' (or 'b' and 'B').
    ElfModSpec hooks_on(std::uint32_t vram, char letter = 'a') const {
        // The letter chooses section and function names together, so two mods with different
        // letters can be told apart in the log.
        ElfModSpec spec = mod_of(std::string(".hooks_") + letter);
        const std::string prefix = std::string("hook_") + letter;
        spec.hooks = {{prefix + "_entry", kBootSegmentRom, vram, 0}, {prefix + "_return", kBootSegmentRom, vram, 1}};
        return spec;
    }
    ElfModSpec replacement_of(const std::string& function, std::uint32_t vram, std::uint32_t flags = 0) const {
        // The section follows from the function's name; any name but replacement_strchr takes the
        // strlen section. A `flags` of 1 forces the replacement of a function that the patch code
        // stands in for.
        ElfModSpec spec = mod_of(function == "replacement_strchr" ? ".strchr_replacement" : ".strlen_replacement");
        spec.replacements = {{function, kBootSegmentRom, vram, flags}};
        return spec;
    }
    void add_mod(const std::string& id, const ElfModSpec& spec) {
        add_archive(id + ".nrm", test_support::code_mod_files(test_support::manifest_of(id),
                                                              test_support::mod_code_from_program(*patch_mods_, spec)));
    }
    std::string failure_text(const std::vector<runtime::mods::ModLoadErrorDetails>& failures) const {
        return runtime::mods::describe_mod_load_failures(registry_, failures);
    }
    // Looks the function up on each call, so it runs whatever the address leads to at that moment:
    // the game's strlen, the patch function or a mod's.
    std::int32_t strlen_at_address() {
        return call(runtime::get_function(game::routine::strlen), machine_.rdram(), machine_.ctx(), kTextAddress);
    }

    std::unique_ptr<test_support::MipsElf> patch_mods_;
    std::vector<std::uint8_t> strlen_words_;
    std::vector<std::uint8_t> patch_image_;
    std::unique_ptr<game::SectionTable> table_;
    // Must stay unchanged while the patch section is registered, since `patch_section_` points
    // into it.
    std::vector<runtime::RecompiledFunctionEntry> patch_entries_;
    runtime::RecompiledSection patch_section_{};
    Snapshot before_;
};

TEST_F(GameSectionMods, OneModReplacesStrchrAndAnotherHooksStrlenRegeneratedFromTheRom) {
    use_section_table(false);
    add_mod("replacer", replacement_of("replacement_strchr", game::routine::strchr));
    add_mod("hooks_a", hooks_on(game::routine::strlen));
    scan_expecting_no_failures();
    std::uint8_t* rdram = machine_.rdram();
    runtime::GuestCpuContext& ctx = machine_.ctx();
    // Shows before the load that the game's strchr finds the first 'r', so the 12 expected
    // afterwards can only come from the mod.
    ASSERT_EQ(call(game::strchr, rdram, ctx, kTextAddress, 'r'), static_cast<std::int32_t>(kTextAddress + 5));

    const auto failures = load();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    // The replacement returns the last match, at 0x8030000C; the game's function returned
    // 0x80300005.
    const auto last_r = static_cast<std::int32_t>(kTextAddress + 12);
    EXPECT_EQ(call(runtime::get_function(game::routine::strchr), rdram, ctx, kTextAddress, 'r'), last_r)
        << "a guest call by address reaches the mod";
    EXPECT_EQ(call(game::strchr, rdram, ctx, kTextAddress, 'r'), last_r) << "a direct caller reaches the mod";

    hook_log().clear();
    EXPECT_EQ(strlen_at_address(), 13);
    // Calls the native function directly, after the call through the guest address above. The log
    // must then hold two equal pairs, one for each way in.
    EXPECT_EQ(call(game::strlen, rdram, ctx, kTextAddress), 13);
    const auto text = static_cast<std::int32_t>(kTextAddress);
    EXPECT_EQ(hook_log(), (std::vector<HookCall>{{'a', text}, {'A', 13}, {'a', text}, {'A', 13}}))
        << "the entry hook sees the argument, the return hook the length";

    registry_.unload_mods();
    EXPECT_EQ(snapshot(), before_);
    EXPECT_EQ(call(game::strchr, rdram, ctx, kTextAddress, 'r'), static_cast<std::int32_t>(kTextAddress + 5));
}

TEST_F(GameSectionMods, HooksOnAFunctionThePatchCodeStandsInForRunInTheRegeneratedPatchFunction) {
    // With the patch code in place, strlen's address leads to patched_strlen, while strchr is
    // still the game's own. The two hook mods therefore need words from two sources: the patch
    // image and the ROM.
    use_section_table(true);
    add_mod("hooks_a", hooks_on(game::routine::strlen, 'a'));
    add_mod("hooks_b", hooks_on(game::routine::strchr, 'b'));
    scan_expecting_no_failures();
    const auto failures = load();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    // The lookup still gives the patch function itself, so the hooks are reached through its
    // changed entry and not through a new pointer in the table.
    ASSERT_EQ(runtime::get_function(game::routine::strlen), &patched_strlen);
    EXPECT_EQ(strlen_at_address(), 13);
    const auto text = static_cast<std::int32_t>(kTextAddress);
    EXPECT_EQ(call(runtime::get_function(game::routine::strchr), machine_.rdram(), machine_.ctx(), kTextAddress, 'r'),
              text + 5);
    EXPECT_EQ(hook_log(), (std::vector<HookCall>{{'a', text}, {'A', 13}, {'b', text}, {'B', text + 5}}))
        << "the patch function and the game's own function are both regenerated with their hooks";
    // Index 1 is the game's strlen and index 2 the patch function: hooks on the guest address must
    // change the second and leave the first alone.
    EXPECT_EQ(entry_bytes(game::strlen), before_.entries[1]) << "the game's own body behind the patch stays";
    EXPECT_NE(entry_bytes(patched_strlen), before_.entries[2]);

    registry_.unload_mods();
    EXPECT_EQ(snapshot(), before_);
}

TEST_F(GameSectionMods, AForcedReplacementTakesAFunctionThePatchCodeStandsInFor) {
    use_section_table(true);
    // The 1 is the force flag. The same replacement without it is the first refused case in the
    // next test.
    add_mod("replacer", replacement_of("replacement_strlen", game::routine::strlen, 1));
    scan_expecting_no_failures();
    const auto failures = load();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    EXPECT_EQ(strlen_at_address(), 12) << "the mod leaves the blank out";

    registry_.unload_mods();
    EXPECT_EQ(snapshot(), before_);
    // The length is 13 again, now from the patch function, which unloading has put back behind the
    // address.
    EXPECT_EQ(strlen_at_address(), 13);
}

// Each case sets up the table, adds one mod, and expects the load to fail with exactly the text
// the player reads, leaving the native code and the function table as they were.
TEST_F(GameSectionMods, RefusedChangesFailWithTheirMessageAndLeaveTheGameAsItWas) {
    struct Case {
        const char* what;
        bool with_patch_code;
        std::function<void()> add;
        std::string expected;
        // Left empty, the patch table lists the true size of the words. One case passes 0, and its
        // failure text names the patch section's place, as the hooks on strlen go to the patch
        // function.
        std::optional<std::uint32_t> patch_size = std::nullopt;
    };
    // The game's address for strlen. A refused replacement reports this place, whereas the refused
    // hook in the second case reports the patch function's.
    const std::string strlen_place = place(kBootSegmentRom, game::routine::strlen);
    const Case cases[] = {
        {"a replacement of a function the patch code stands in for", true,
         [&] { add_mod("replacer", replacement_of("replacement_strlen", game::routine::strlen)); },
         "replacer: Failed to load mod code (Attempted to replace a function that's been patched by the base "
         "runtime:" +
             strlen_place + ")\n"},
        {"a hook on a function the patch code stands in for, whose patch function has no words", true,
         [&] { add_mod("hooks_a", hooks_on(game::routine::strlen)); },
         ": Failed to load mod code (Function is not hookable:" + place(kPatchSectionRom, kPatchSectionVram) + ")\n",
         0},
        {"a replacement of a system call the program makes a no-op", false,
         [&] { add_mod("replacer", replacement_of("replacement_strlen", game::routine::guest_stub_800071D0)); },
         "replacer: Failed to load mod code (Function is not hookable:" +
             place(kBootSegmentRom, game::routine::guest_stub_800071D0) + ")\n"},
        {"a replacement of a routine whose native body serves a second address", false,
         [&] { add_mod("replacer", replacement_of("replacement_strlen", game::routine::u64_remainder)); },
         "replacer: Failed to load mod code (Function is not hookable:" +
             place(kBootSegmentRom, game::routine::u64_remainder) + ")\n"},
        {"a replacement where no game function starts", false,
         [&] { add_mod("replacer", replacement_of("replacement_strlen", game::routine::strlen + 4)); },
         "replacer: Failed to load mod code (Function to be replaced does not exist:" +
             place(kBootSegmentRom, game::routine::strlen + 4) + ")\n"},
        {"a hook on a system call of size 0", false,
         [&] { add_mod("hooks_a", hooks_on(game::routine::guest_stub_800071D0)); },
         ": Failed to load mod code (Function is not hookable:" +
             place(kBootSegmentRom, game::routine::guest_stub_800071D0) + ")\n"},
        {"a hook on a routine whose native body serves a second address", false,
         [&] { add_mod("hooks_a", hooks_on(game::routine::u64_remainder)); },
         ": Failed to load mod code (Function is not hookable:" + place(kBootSegmentRom, game::routine::u64_remainder) +
             ")\n"},
        {"a hook in a section the game does not have", false,
         [&] {
             ElfModSpec spec = hooks_on(game::routine::strlen);
             // Moves both hooks to a ROM address where the table has no section and keeps the
             // function's address, so the section alone is at fault. The text repeats the 0x2000
             // that was asked for.
             for (auto& hook : spec.hooks) hook.vrom = 0x2000u;
             add_mod("hooks_a", spec);
         },
         ": Failed to load mod code (Function to be hooked does not exist:" + place(0x2000u, game::routine::strlen) +
             ")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the mod of the case before, which would otherwise be loaded again and add its
        // own failure.
        for (const auto& entry : std::filesystem::directory_iterator(mods_folder())) std::filesystem::remove_all(entry);
        // Builds and registers a new table for each case and renews `before_`, as the cases differ
        // in whether the patch code is present.
        use_section_table(c.with_patch_code, c.patch_size);
        c.add();
        scan_expecting_no_failures();
        const auto failures = load();
        EXPECT_EQ(failure_text(failures), "Error loading mods:\n\n" + c.expected);
        EXPECT_FALSE(registry_.mods_loaded());
        // Covers the native entries and the lookups by guest address, so a change made before the
        // refusal and not undone would show.
        EXPECT_EQ(snapshot(), before_);
        registry_.unload_mods();
        // A later case without patch code registers no patch sections itself, so those of this
        // case must be taken out here.
        runtime::mods::register_patch_sections({}, {});
    }
}

TEST_F(GameSectionMods, WithoutTheGamesCodeImageHooksAreUnavailableButReplacementsWork) {
    use_section_table(false);
    game_.flag = 1;  // compressed code and no way to inflate it, as this game registers itself
    add_mod("hooks_a", hooks_on(game::routine::strlen));
    scan_expecting_no_failures();
    // The same hook mod loads in the first test of this fixture; the flag set above is what makes
    // hooks unavailable here.
    EXPECT_EQ(failure_text(load()),
              "Error loading mods:\n\nhooks_a: Failed to load mod code (Function hooks are currently unavailable in "
              "this project)\n");
    EXPECT_EQ(snapshot(), before_);

    // The refused mod has to go before the second scan, or it would fail that load as well.
    std::filesystem::remove(mods_folder() / "hooks_a.nrm");
    add_mod("replacer", replacement_of("replacement_strchr", game::routine::strchr));
    scan_expecting_no_failures();
    // The second load uses the same registry that has just refused one, so a failed load must
    // leave it fit for use. The replacement works without the game's code image because strchr
    // itself need not be regenerated.
    const auto failures = load();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    // The match at 12 is the mod's answer; the game's strchr would give 5. TearDown unloads this
    // mod.
    EXPECT_EQ(call(game::strchr, machine_.rdram(), machine_.ctx(), kTextAddress, 'r'),
              static_cast<std::int32_t>(kTextAddress + 12));
}

}  // namespace
