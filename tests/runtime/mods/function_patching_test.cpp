// Mods that change the test game's functions: a replacement reaches the game function's
// callers, hooks regenerated from the ROM's MIPS words run in the mods' order, a native mod
// library replaces a function, and unloading puts every native byte back. Damaged mods fail the
// load with the message the player reads and leave the native code and the function table as
// they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_hooks.h"
#include "tests/runtime/mods/mod_test_fixture.h"
#include "tests/runtime/mods/recorded_hook_calls.h"
#include "tests/runtime/mods/test_game.h"

namespace {

#if defined(VELKOR_TEST_GAME_PROGRAM)
constexpr const char* kTestGameProgram = VELKOR_TEST_GAME_PROGRAM;
constexpr const char* kPatchModsProgram = VELKOR_PATCH_MODS_PROGRAM;
#else
// A null path makes SetUp skip the tests of this fixture, so the file still builds and runs on a
// machine without the MIPS cross compiler.
constexpr const char* kTestGameProgram = nullptr;
constexpr const char* kPatchModsProgram = nullptr;
#endif

using mods_test::kTestGameRom;
using test_support::ElfModSpec;
using test_support::ModCode;

using mods_test::hook_log;
using mods_test::HookCall;
using mods_test::record_hook;

// Runs a native function as guest code would call it: the argument goes into a0 sign-extended to
// the full register, and the result is the low 32 bits of v0. The other registers keep whatever
// the last call left in them.
std::int32_t call(runtime::RecompiledFunction function, std::uint8_t* rdram, runtime::GuestCpuContext& ctx,
                  std::int32_t argument) {
    ctx.r[runtime::kA0] = runtime::sign_extend(static_cast<std::uint32_t>(argument));
    function(rdram, &ctx);
    return static_cast<std::int32_t>(ctx.r[runtime::kV0]);
}

// Tests here follow one course: SetUp builds the game and records its unmodded state in `before_`,
// the test writes archives into the mods folder, scans, loads and calls game functions, and the
// state after an unload or a refused load must equal `before_`.
class TestGameMods : public mods_test::ModSystemTest {
protected:
    void SetUp() override {
        // The skip returns from SetUp, but GoogleTest still runs TearDown, which therefore must
        // not touch the members filled in below.
        if (kTestGameProgram == nullptr) GTEST_SKIP() << "the MIPS cross compiler was not found";
        patch_mods_ = std::make_unique<test_support::MipsElf>(test_support::MipsElf::read(kPatchModsProgram));
        game_code_ =
            std::make_unique<mods_test::TestGame>(test_support::MipsElf::read(kTestGameProgram), mods_test::test_rom());
        // The mods built by patch_mod import these functions by name, so both registrations come
        // before any load.
        runtime::register_base_export("record_hook", record_hook);
        runtime::mods::register_hook_exports();
        // The log lives outside the fixture and would otherwise still hold the calls of an earlier
        // test.
        hook_log().clear();
        // Taken once the game exists and before any mod is loaded; a later snapshot would record
        // patched bytes as the normal state.
        before_ = game_code_->snapshot();
    }
    // Also covers a test that stops at a failed ASSERT with its mods still loaded. The native
    // functions are shared by the whole process, so their changed bytes would otherwise reach the
    // next test.
    void TearDown() override { registry_.unload_mods(); }

    std::uint32_t vram(const char* name) const { return game_code_->vram_of(name); }

    // The common base of the mods here: one section of the patch program, with the two functions
    // that its code may import from the runtime. hook_mod and replacement_mod add what the mod
    // does to the game.
    ElfModSpec patch_mod(const std::string& section) const {
        ElfModSpec spec;
        spec.sections = {section};
        spec.imports = {{"record_hook", {"*", "record_hook"}},
                        {"runtimehook_get_return_s32", {"*", "runtimehook_get_return_s32"}}};
        return spec;
    }
    // The letter picks both the section and the function names: 'b' gives section .hooks_b with
    // hook_b_entry and hook_b_return. The last number of a hook tells its kind, 0 for entry and 1
    // for return. The entry hook stays first, since a damaged-mod case alters the return hook by
    // its index.
    ElfModSpec hook_mod(char letter, const char* function) const {
        ElfModSpec spec = patch_mod(std::string(".hooks_") + letter);
        const std::string prefix = std::string("hook_") + letter;
        spec.hooks = {{prefix + "_entry", kTestGameRom, vram(function), 0},
                      {prefix + "_return", kTestGameRom, vram(function), 1}};
        return spec;
    }
    // `section` must be the one that holds `function`; `replaced` is a name in the test game,
    // turned into its guest address here.
    ElfModSpec replacement_mod(const std::string& section, const std::string& function, const char* replaced) const {
        ElfModSpec spec = patch_mod(section);
        spec.replacements = {{function, kTestGameRom, vram(replaced), 0}};
        return spec;
    }
    // For mods whose code is used as built. Cases that damage the code make it themselves and hand
    // it to add_code_mod.
    void add_mod(const std::string& id, const ElfModSpec& spec) {
        add_code_mod(id, test_support::mod_code_from_program(*patch_mods_, spec));
    }
    // The id names both the archive and the manifest, and it is the name that the expected failure
    // texts begin with.
    void add_code_mod(const std::string& id, const ModCode& code) {
        add_archive(id + ".nrm", test_support::code_mod_files(test_support::manifest_of(id), code));
    }
    // Enables exactly the mods listed and gives them that order. The stream is a temporary, so the
    // file is closed and complete when this returns and the caller goes on to scan.
    void save_order(const std::vector<std::string>& order) {
        nlohmann::json list = {{"enabled_mods", order}, {"latest_game_mode", ""}, {"mod_order", order}};
        std::ofstream(data_ / "mods.json") << list.dump();
    }
    std::string failure_text(const std::vector<runtime::mods::ModLoadErrorDetails>& failures) const {
        return runtime::mods::describe_mod_load_failures(registry_, failures);
    }

    // Kept for the whole test because mods are cut from it after SetUp, in some tests inside a
    // loop over cases.
    std::unique_ptr<test_support::MipsElf> patch_mods_;
    std::unique_ptr<mods_test::TestGame> game_code_;
    // The unmodded state to which unloading and failed loads must lead back.
    mods_test::TestGame::Snapshot before_;
};

TEST_F(TestGameMods, AReplacementReachesTheGameFunctionsCallersAndUnloadingPutsTheNativeBytesBack) {
    add_mod("replacer", replacement_mod(".replacement", "replacement_score", "game_score"));
    scan_expecting_no_failures();
    const auto failures = load();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    runtime::GuestCpuContext& ctx = machine_.ctx();
    // The replacement answers 100 times its argument: 2 gives 200 here, and 3 gives 300 in the
    // lookup by guest address below. The native pointer and the guest address must both lead to
    // the mod.
    EXPECT_EQ(call(mods_test::native_game_score, machine_.rdram(), ctx, 2), 200);
    EXPECT_EQ(call(mods_test::native_game_total, machine_.rdram(), ctx, 5), 1100) << "a direct caller reaches the mod";
    EXPECT_EQ(call(runtime::get_function(vram("game_score")), machine_.rdram(), ctx, 3), 300);

    registry_.unload_mods();
    EXPECT_EQ(game_code_->snapshot(), before_);
    // The unmodded total for 5 is 35, against 1100 with the mod. Calling the function shows that
    // the restored bytes also run, beyond comparing equal.
    EXPECT_EQ(call(mods_test::native_game_total, machine_.rdram(), ctx, 5), 16 + 19);
}

TEST_F(TestGameMods, HooksRegeneratedFromTheRomRunInTheModsOrderAndReturnHooksUnwindIt) {
    // The archives are written once, before the loop; the rounds differ only in the saved order.
    for (char letter : {'a', 'b', 'c'}) add_mod(std::string("hooks_") + letter, hook_mod(letter, "game_bonus"));
    struct Case {
        std::vector<std::string> order;
        // The expected letters of the log: entry hooks in mod order, then return hooks in reverse.
        // The order c, a, b gives "cab" followed by "BAC".
        std::string tags;
    };
    for (const Case& c :
         {Case{{"hooks_a", "hooks_b", "hooks_c"}, "abcCBA"}, Case{{"hooks_c", "hooks_a", "hooks_b"}, "cabBAC"}}) {
        SCOPED_TRACE(c.tags);
        save_order(c.order);
        scan_expecting_no_failures();
        const auto failures = load();
        ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
        // The second round would otherwise start with the six calls of the first and fail the size
        // check.
        hook_log().clear();
        const std::int32_t result = call(mods_test::native_game_bonus, machine_.rdram(), machine_.ctx(), 10);
        // 10 ^ 0x55 is 95, and 7 more make 102. Six hooks run around this one call, and none of
        // them may disturb the argument or the result.
        EXPECT_EQ(result, (10 ^ 0x55) + 7) << "hooks leave the hooked function's registers alone";
        // Fatal on a mismatch, because the loop below indexes six entries.
        ASSERT_EQ(hook_log().size(), 6u);
        // Entries 0 to 2 must carry the argument 10 and entries 3 to 5 the result 102. In the
        // second round, entry 0 is {'c', 10} and entry 3 is {'B', 102}.
        for (std::size_t i = 0; i < 6; ++i) {
            const bool entry = i < 3;
            EXPECT_EQ(hook_log()[i], (HookCall{c.tags[i], entry ? 10 : result}))
                << "entry hooks see the arguments, return hooks the returned value";
        }
        // Must happen inside the loop, so that the next round loads onto unpatched native code and
        // the comparison covers each order by itself.
        registry_.unload_mods();
        EXPECT_EQ(game_code_->snapshot(), before_);
    }
}

// Two mods meet in one call chain: hooks cause game_total to be regenerated, while game_score,
// which it calls, is replaced by the other mod. The regenerated body must not go back to the
// game's own game_score.
TEST_F(TestGameMods, ARegeneratedFunctionCallsTheReplacementOfItsCallee) {
    add_mod("replacer", replacement_mod(".replacement", "replacement_score", "game_score"));
    add_mod("hooks_a", hook_mod('a', "game_total"));
    scan_expecting_no_failures();
    const auto failures = load();
    ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
    EXPECT_EQ(call(mods_test::native_game_total, machine_.rdram(), machine_.ctx(), 5), 1100);
    // The return hook sees 1100, the total made with the replacement; the game's own scores would
    // give 35. One pair of entries also shows that the hooks ran once for the call.
    EXPECT_EQ(hook_log(), (std::vector<HookCall>{{'a', 5}, {'A', 1100}}));
}

// A mod whose code comes as a native library beside it, replacing a game function.
ModCode native_mod_code(std::uint32_t replaced_vram) {
    ModCode code;
    // Eight zero bytes stand as the mod's code image, just large enough for the one function
    // declared below. What the mod does comes from the library beside the archive.
    code.binary.assign(8, 0);
    test_support::SymbolFileSpec::Section section;
    section.size = 8;
    section.vram = 0x00400000u;
    section.functions = {{0, 8}};
    code.symbols.sections = {section};
    code.symbols.exports = {{"native_replacement", 0}};
    // The first number is an index into the mod's functions, here its only one, which the export
    // above names native_replacement.
    code.symbols.replacements = {{0, kTestGameRom, replaced_vram, 0}};
    return code;
}

#if defined(VELKOR_NATIVE_MOD_OK)
constexpr const char* kNativeModOk = VELKOR_NATIVE_MOD_OK;
constexpr const char* kNativeModApi2 = VELKOR_NATIVE_MOD_API2;
constexpr const char* kNativeModNoApi = VELKOR_NATIVE_MOD_NO_API;
constexpr const char* kNativeModNoDoBreak = VELKOR_NATIVE_MOD_NO_DO_BREAK;
#else
// The damaged-mods test below checks kNativeModOk for null before it copies the library.
constexpr const char* kNativeModOk = nullptr;
constexpr const char* kNativeModApi2 = nullptr;
constexpr const char* kNativeModNoApi = nullptr;
constexpr const char* kNativeModNoDoBreak = nullptr;
#endif

TEST_F(TestGameMods, AnOfflineModLoadsItsNativeLibraryAndAWrongLibraryFailsWithItsPath) {
    // The library has the archive's name with .so in place of .nrm. The failure texts below
    // contain this full path, so it is built once and used for both.
    const std::filesystem::path library = mods_folder() / "native.offline.so";
    struct Case {
        const char* built;
        std::string expected;  // the failure's text, empty when the mod loads
    };
    const Case cases[] = {
        {kNativeModOk, ""},
        {kNativeModApi2, "Mod DLL has an unsupported API version:" + library.string() + ":2"},
        {kNativeModNoApi, "Mod DLL does not specify an API version:" + library.string()},
        {kNativeModNoDoBreak, "Failed to load offline mod library:" + library.string()},
    };
    // The archive stays the same through all rounds; only the library next to it is exchanged.
    add_archive("native.offline.nrm",
                test_support::code_mod_files(test_support::manifest_of("native"), native_mod_code(vram("game_score"))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.built);
        // A new file, not the loaded one written over: the loader still maps that one.
        std::filesystem::remove(library);
        std::filesystem::copy_file(c.built, library);
        scan_expecting_no_failures();
        const auto failures = load();
        if (c.expected.empty()) {
            ASSERT_TRUE(failures.empty()) << mods_test::describe(failures);
            // 11000 can come neither from the game, which gives 35, nor from the MIPS replacement
            // of the other tests, which gives 1100, so it proves that the library's function ran.
            EXPECT_EQ(call(mods_test::native_game_total, machine_.rdram(), machine_.ctx(), 5), 11000);
            registry_.unload_mods();
        } else {
            EXPECT_EQ(failure_text(failures),
                      "Error loading mods:\n\nnative: Failed to load mod code (" + c.expected + ")\n");
        }
        // Checked in both outcomes: after the unload when the mod loaded, and directly after the
        // refusal when it did not.
        EXPECT_EQ(game_code_->snapshot(), before_);
    }
}

// Damaged mods: each case adds mods to the mods folder; the load fails with exactly the text the
// player reads, and the native code and the function table are as they were.
TEST_F(TestGameMods, DamagedModsFailWithTheirMessageAndLeaveTheGameAsItWas) {
    // `add` and `expected` are functions because their moment matters: `add` must run after the
    // mods folder is emptied, and `expected` after the load, as one case reads the registry's mod
    // order to form its text.
    struct Case {
        const char* what;
        std::function<void()> add;
        std::function<std::string()> expected;
    };
    const std::string place_plain = "section: 0x300000 func: 0x80200048";
    auto place = [&](const char* function) {
        // The text takes 34 characters and a terminator, for example "section: 0x300000 func:
        // 0x80200048", so it fits the 48 bytes.
        char text[48];
        std::snprintf(text, sizeof(text), "section: 0x300000 func: 0x%08x", vram(function));
        return std::string(text);
    };
    const Case cases[] = {
        {"a symbol file without a code image",
         [&] {
             test_support::ModFiles files = test_support::code_mod_files(
                 test_support::manifest_of("broken"),
                 test_support::mod_code_from_program(
                     *patch_mods_, replacement_mod(".replacement", "replacement_score", "game_score")));
             // Removes the code image but keeps the symbol file, so that the pair is incomplete.
             files.erase("mod_binary.bin");
             add_archive("broken.nrm", files);
         },
         [] { return "broken: Failed to load mod code (Mod has a symbol file but no binary file)\n"; }},
        {"a reference to where no game function starts",
         [&] {
             ElfModSpec spec = patch_mod(".reference");
             // Offset 4 lies inside the game's section but at no function's start. The message
             // gives the section as 0, not as the ROM address 0x300000 that the other messages
             // show.
             spec.game_references = {{"game_function_at_no_start", {kTestGameRom, 4}}};
             add_mod("referrer", spec);
         },
         [] {
             return "referrer: Failed to load mod code (Reference symbol does not exist:section: 0 func offset: 0x4)\n";
         }},
        {"one function replaced by two mods",
         [&] {
             add_mod("replacer", replacement_mod(".replacement", "replacement_score", "game_score"));
             add_mod("other", replacement_mod(".other_replacement", "other_replacement", "game_score"));
         },
         [&] {
             // Which of the two mods is refused depends on their order: the first one gets the
             // function, and the second is reported with the first one's name. The order is read
             // from the registry so that the test assumes none.
             const std::vector<std::string> order = registry_.mod_order_ids();
             return order[1] + ": Failed to load mod code (Conflicts with other mod:" + order[0] + ")\n";
         }},
        {"a native mod replacing a hooked function",
         [&] {
             // The two mods want the same function in ways that exclude each other: hooks need it
             // regenerated, and the native mod replaces it. The native mod is the one refused.
             add_mod("hooks_a", hook_mod('a', "game_bonus"));
             add_archive("native.offline.nrm", test_support::code_mod_files(test_support::manifest_of("native"),
                                                                            native_mod_code(vram("game_bonus"))));
         },
         [] {
             return "native: Failed to load mod code (Offline recompiled mod has a function hooked by another mod)\n";
         }},
        {"a hook on a function of size 0",
         [&] {
             ElfModSpec spec = patch_mod(".hooks_a");
             spec.hooks = {{"hook_a_entry", kTestGameRom, vram("game_plain"), 0}};
             add_mod("hooks_a", spec);
         },
         [&] { return ": Failed to load mod code (Function is not hookable:" + place_plain + ")\n"; }},
        {"a replacement of a function whose native body another function shares",
         [&] { add_mod("replacer", replacement_mod(".replacement", "replacement_score", "game_twin_b")); },
         [&] { return "replacer: Failed to load mod code (Function is not hookable:" + place("game_twin_b") + ")\n"; }},
        {"a replacement of a function whose native body has no room for a jump",
         [&] { add_mod("replacer", replacement_mod(".replacement", "replacement_score", "game_unreserved")); },
         [&] {
             return "replacer: Failed to load mod code (Function is not hookable:" + place("game_unreserved") + ")\n";
         }},
        {"a hook on a function whose native body another function shares",
         [&] { add_mod("hooks_a", hook_mod('a', "game_twin_a")); },
         [&] { return ": Failed to load mod code (Function is not hookable:" + place("game_twin_a") + ")\n"; }},
        {"a hook on a function whose native body has no room for a jump",
         [&] { add_mod("hooks_a", hook_mod('a', "game_unreserved")); },
         [&] { return ": Failed to load mod code (Function is not hookable:" + place("game_unreserved") + ")\n"; }},
        {"a replacement by a function the mod does not have",
         [&] {
             ModCode code = test_support::mod_code_from_program(
                 *patch_mods_, replacement_mod(".replacement", "replacement_score", "game_score"));
             // An index beyond the mod's functions. The rest of the code stays intact, so the
             // refusal must come from this number, while the symbol file is parsed.
             code.symbols.replacements[0].function = 99;
             add_code_mod("replacer", code);
         },
         [] { return "replacer: Failed to load mod code (Failed to parse mod symbol file)\n"; }},
        {"a hook by a function the mod does not have",
         [&] {
             ModCode code = test_support::mod_code_from_program(*patch_mods_, hook_mod('a', "game_bonus"));
             // Index 1 is the return hook; the entry hook before it stays valid, so one bad hook
             // is enough to refuse the mod.
             code.symbols.hooks[1].function = 99;
             add_code_mod("hooks_a", code);
         },
         [] { return "hooks_a: Failed to load mod code (Failed to parse mod symbol file)\n"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder; a mod left from the case before would add its own
        // failure or conflict.
        for (const auto& entry : std::filesystem::directory_iterator(mods_folder())) std::filesystem::remove_all(entry);
        // Put back for each case since the line above removes it too. It matters to the case that
        // adds native.offline.nrm, which would otherwise fail for want of its library.
        if (kNativeModOk != nullptr) std::filesystem::copy_file(kNativeModOk, mods_folder() / "native.offline.so");
        c.add();
        scan_expecting_no_failures();
        const auto failures = load();
        // The whole text is compared, so a second failure reported beside the expected one also
        // fails the case.
        EXPECT_EQ(failure_text(failures), "Error loading mods:\n\n" + c.expected());
        EXPECT_FALSE(registry_.mods_loaded());
        EXPECT_EQ(game_code_->snapshot(), before_);
        // 35 is the unmodded total, so even a mod that loaded correctly before the other one
        // failed must have left no effect.
        EXPECT_EQ(call(mods_test::native_game_total, machine_.rdram(), machine_.ctx(), 5), 16 + 19);
    }
}

}  // namespace
