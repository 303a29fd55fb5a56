// The game program run as a child process: argument checks, ROM checks with their exact
// messages and exit codes, and a verified synthetic ROM in each byte order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tests/play/game_program_fixture.h"
#include "tests/play/watched_run.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tools/shared/hex_digest.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;
using test_support::records_in_order;

// Every entry below `folder`, with the SHA-256 digest and the permissions of each file: what a
// run must leave as it was.
std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string description = "<folder>";
        if (entry.is_regular_file()) {
            std::ostringstream content;
            content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            const std::string bytes = content.str();
            description = velkor::tools::hex_digest(
                              std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "SHA256") +
                          " mode " + std::to_string(static_cast<unsigned>(entry.status().permissions()));
        }
        entries[std::filesystem::relative(entry.path(), folder).string()] = description;
    }
    return entries;
}

// What a run that goes as far as the runtime's start adds to a profile: its mod folders, and the
// mod list that a game start records (with its backup once rewritten). Every file the player had
// stays as it was.
std::map<std::string, std::string> player_entries(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries = folder_contents(folder);
    for (const char* mod_record : {"mods", "mod_config", "mods.json", "mods.json.bak"}) entries.erase(mod_record);
    return entries;
}

// Permissions stop nobody running as root, so a read-only folder is only real for a run as an
// unprivileged user: as root the run drops to the "nobody" user.
std::vector<std::string> unprivileged_prefix() {
    if (geteuid() != 0) return {};
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

// A folder path of PATH_MAX - 3 bytes below `base`: short enough to be made, too long for a
// folder inside it to be.
std::filesystem::path path_near_the_length_limit(const std::filesystem::path& base) {
    std::string path = base.string();
    std::size_t remaining = PATH_MAX - 3 - path.size();
    while (remaining > 202) {
        path += "/" + std::string(200, 'p');
        remaining -= 201;
    }
    return path + "/" + std::string(remaining - 1, 'p');
}

TEST_F(GameProgramTest, WrongArgumentCountsFailTheBootCheck) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"rom.z64"}, std::vector<std::string>{"rom.z64", "profile", "play", "extra"},
          std::vector<std::string>{}}) {
        ProgramRun result = run(arguments);
        EXPECT_EQ(result.exit_status, 1) << arguments.size();
        EXPECT_EQ(result.standard_error, "Boot check failed: pass external ROM path and player profile directory\n");
    }
}

TEST_F(GameProgramTest, ArgumentThatIsNotTextEndsTheProgram) {
    ProgramRun result = run({"rom\xff.z64", profile()});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "Boot check failed: Invalid text in file path.\n");
}

TEST_F(GameProgramTest, RomFailuresExitWith65AndTheReason) {
    const auto& game = test_support::synthetic_game();
    std::vector<std::uint8_t> modified = game.rom.z64();
    modified[0x2000] ^= 1;
    std::vector<std::uint8_t> short_rom(game.rom.bytes().begin(), game.rom.bytes().end() - 4);

    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"missing", (scratch_ / "absent.z64").string(), "The saved ROM is missing or unreadable. Select it again."},
        {"wrong size", write_rom("short.z64", short_rom).string(),
         "Select the original US 12 MiB Velkor Zenvar N64 ROM."},
        {"wrong digest", write_rom("modified.z64", modified).string(),
         "This ROM is unsupported or has been modified. Select the original US release."},
    };
    for (const Case& c : cases) {
        ProgramRun result = run({c.path, profile()});
        EXPECT_EQ(result.exit_status, 65) << c.name;
        EXPECT_EQ(result.standard_error, std::string("ROM_REQUIRED: ") + c.message + "\n") << c.name;
        EXPECT_EQ(result.standard_output, "") << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "profile")) << "nothing is written before the ROM is verified";
}

TEST_F(GameProgramTest, SyntheticRomIsVerifiedInEveryByteOrder) {
    const auto& rom = test_support::synthetic_game().rom;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {{"rom.z64", rom.z64()}, {"rom.v64", rom.v64()}, {"rom.n64", rom.n64()}};
    for (const Case& c : cases) {
        // The unknown stage word stops the run right after the ROM and settings checks.
        ProgramRun result = run({write_rom(c.name, c.bytes).string(), profile(), "warp"});
        EXPECT_EQ(result.standard_output, "EXTERNAL_ROM_VERIFIED: player supplied ROM; no cached fallback\n") << c.name;
        EXPECT_EQ(result.standard_error, "Boot check failed: unknown diagnostic stage\n") << c.name;
        EXPECT_EQ(result.exit_status, 1) << c.name;
    }
}

// A damaged options file is reported and kept as it is; the run goes on with the defaults (here
// up to the unknown stage word, which stops it right after the settings).
TEST_F(GameProgramTest, ADamagedOptionsFileIsReportedAndKeptAndTheRunGoesOnDeviation) {
    std::filesystem::path options = scratch_.write("options.json", "{ not json");
    ProgramRun result =
        run({write_rom("rom.z64", test_support::synthetic_game().rom.bytes()).string(), profile(), "warp"}, {},
            {{"VELKOR_OPTIONS_CONFIG", options.string()}});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error.rfind("Options file " + options.string() + " was not read (", 0), 0u)
        << result.standard_error;
    EXPECT_NE(result.standard_error.find("the defaults are used.\nBoot check failed: unknown diagnostic stage\n"),
              std::string::npos)
        << result.standard_error;
    EXPECT_EQ(scratch_.read("options.json"), "{ not json");
}

// The runtime makes the profile's "mods" and "mod_config" folders before it starts. When one
// cannot be made the run fails its boot check with the reason and exit code 1 (never an
// abort), and leaves the profile as it found it (one it made itself is gone again).
TEST_F(GameProgramTest, ModFoldersThatCannotBeMadeFailTheBootCheck) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    std::filesystem::path rom = write_rom("rom.z64", test_support::synthetic_game().rom.bytes());
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make_profile;
        const char* failing_folder;
        std::vector<std::string> prefix;
    };
    const Case cases[] = {
        {"a file named mods",
         [&] {
             std::filesystem::create_directories(scratch_ / "file-mods");
             scratch_.write("file-mods/mods", "not a folder");
             return scratch_ / "file-mods";
         },
         "/mods",
         {}},
        {"a file named mod_config",
         [&] {
             std::filesystem::create_directories(scratch_ / "file-config" / "mods");
             scratch_.write("file-config/mod_config", "not a folder");
             return scratch_ / "file-config";
         },
         "/mod_config",
         {}},
        {"a read-only profile folder",
         [&] {
             std::filesystem::create_directories(scratch_ / "read-only");
             std::filesystem::permissions(scratch_ / "read-only",
                                          std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                              std::filesystem::perms::others_write,
                                          std::filesystem::perm_options::remove);
             return scratch_ / "read-only";
         },
         "/mods", unprivileged_prefix()},
        {"a profile path near the length limit",
         [&] { return path_near_the_length_limit(scratch_ / "long"); },
         "/mods",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path profile = c.make_profile();
        const bool existed = std::filesystem::exists(profile);
        std::map<std::string, std::string> before =
            existed ? folder_contents(profile) : std::map<std::string, std::string>{};
        std::vector<std::string> prefix = c.prefix;  // the virtual display runs as the same user
        const std::vector<std::string> display = display_wrapper();
        prefix.insert(prefix.end(), display.begin(), display.end());
        // A run as another user keeps this user's HOME, whose per-user data folder (where the
        // input system looks for a saved controller profile) that user may not look into.
        ProgramRun result =
            run({rom.string(), profile.string()}, prefix, {{"XDG_DATA_HOME", (scratch_ / "user-data").string()}}, 120);
        EXPECT_EQ(result.exit_status, 1) << result.standard_error;
        const std::string& error = result.standard_error;
        EXPECT_EQ(error.rfind("Boot check failed: ", 0), 0u) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find(profile.string() + c.failing_folder), std::string::npos) << error;
        if (!existed) {
            EXPECT_FALSE(std::filesystem::exists(profile)) << "a profile folder the run made is not left behind";
            continue;
        }
        ASSERT_TRUE(std::filesystem::is_directory(profile));
        EXPECT_EQ(folder_contents(profile), before) << "the profile is left as it was";
    }
}

// With a display, the program registers the game, opens its window and starts the runtime,
// which calls the game's entry on its "Game Start Thread".
TEST_F(GameProgramTest, VerifiedRomReachesTheGuestBootEntry) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    ProgramRun result = run({write_rom("rom.z64", test_support::synthetic_game().rom.bytes()).string(), profile()},
                            display_wrapper(), {{"VELKOR_RUN_SECONDS", "60"}}, 180);
    const std::string& out = result.standard_output;
    EXPECT_NE(out.find("EXTERNAL_ROM_VERIFIED: player supplied ROM; no cached fallback\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Starting integrated runtime boot diagnostic. Audio playback is not installed.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("GUEST_BOOT_ENTERED: executing the recompiled ROM entrypoint.\n"), std::string::npos)
        << out << result.standard_error;
    EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "profile" / "mods"));
}

// A player's profile with files of their own in it, for runs that must leave them as they were.
std::filesystem::path player_profile(test_support::ScratchFolder& scratch) {
    std::filesystem::create_directories(scratch / "player" / "saves");
    scratch.write("player/options.json", "{}");
    scratch.write("player/saves/velkorzenvar.bin", std::string(512, '\x5A'));
    const std::vector<std::uint8_t> pak = test_support::pak_format::PakWriter().bytes();
    scratch.write("player/controller.mpk", std::string(pak.begin(), pak.end()));
    return scratch / "player";
}

// Without a display SDL either finds no video driver or falls back to one that shows nothing:
// the run says that no display was found and what runs the game without one, ends with 1, and
// leaves no profile folder of its own making behind (nor changes the player's).
TEST_F(GameProgramTest, WithoutADisplayTheRunSaysSoAndLeavesNoProfileFolderBehind) {
    std::filesystem::path rom = write_rom("rom.z64", test_support::synthetic_game().rom.bytes());
    const std::filesystem::path existing = player_profile(scratch_);
    const std::map<std::string, std::string> player_files = folder_contents(existing);
    struct Case {
        const char* name;
        const char* video_driver;
        const char* in_the_sentence;
    };
    const Case cases[] = {
        {"SDL falls back to its offscreen driver", "offscreen", "(SDL's video driver is offscreen)"},
        {"SDL's dummy driver", "dummy", "(SDL's video driver is dummy)"},
        {"the X11 driver with no display to connect to", "x11", "(x11 not available)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path fresh = scratch_ / "new" / "profile";
        for (const std::filesystem::path& profile : {fresh, existing}) {
            ProgramRun result = run({rom.string(), profile.string(), "play"}, {},
                                    {{"SDL_VIDEODRIVER", c.video_driver}, {"DISPLAY", ""}});
            EXPECT_EQ(result.exit_status, 1) << result.standard_error;
            EXPECT_TRUE(records_in_order(result.standard_error, {"Boot check failed: no display was found "}))
                << result.standard_error;
            EXPECT_NE(result.standard_error.find(std::string(c.in_the_sentence) +
                                                 ". The game needs a display for its window; on a machine without "
                                                 "one, run it under xvfb-run.\n"),
                      std::string::npos)
                << result.standard_error;
            EXPECT_EQ(result.standard_error.find("Vulkan"), std::string::npos) << result.standard_error;
        }
        EXPECT_FALSE(std::filesystem::exists(scratch_ / "new")) << "no folder of the run's making is left";
        EXPECT_EQ(folder_contents(existing), player_files);
    }
}

// On a machine without a sound device a playing run ends with one sentence that says how to run
// without sound, and the sound library's own lines about the failed search never show. An ALSA
// device of a name no machine has stands for the missing device: the run ends with 52 once the
// runtime asks for it. A sound driver SDL does not have ends the run at SDL's start-up, with 1.
TEST_F(GameProgramTest, WithoutASoundDeviceAPlayingRunSaysHowToRunWithoutSound) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::filesystem::path profile = player_profile(scratch_);
    const std::map<std::string, std::string> player_files = folder_contents(profile);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
        int exit_status;
        const char* record;
    };
    const Case cases[] = {
        {"no device to open",
         {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "velkor-test-no-such-device"}},
         52,
         "Audio device failed: "},
        {"no sound driver", {{"SDL_AUDIODRIVER", "velkor-test-no-such-driver"}}, 1, "Boot check failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun result =
            run({synthetic_rom().string(), profile.string(), "play"}, display_wrapper(), c.environment, 120);
        EXPECT_EQ(result.exit_status, c.exit_status) << result.standard_output << result.standard_error;
        EXPECT_TRUE(records_in_order(result.standard_error, {c.record})) << result.standard_error;
        EXPECT_NE(result.standard_error.find(". No sound device could be opened: connect one, or set "
                                             "SDL_AUDIODRIVER=dummy to run without sound.\n"),
                  std::string::npos)
            << result.standard_error;
        EXPECT_EQ(result.standard_error.find("ALSA lib"), std::string::npos) << result.standard_error;
        EXPECT_EQ(player_entries(profile), player_files);
    }
}

// A pak file the player marked read-only is used as it is: one line says so at the start, the
// run plays on into the pak space check, whose notice stays up (no note can be made on such a
// pak), the test closes the window after a short watch there, and the file keeps its bytes and
// its mode.
TEST_F(GameProgramTest, AReadOnlyControllerPakIsUsedWithoutBeingChanged) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::filesystem::path profile = player_profile(scratch_);
    const std::filesystem::path pak = profile / "controller.mpk";
    std::filesystem::permissions(pak, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
    const std::map<std::string, std::string> player_files = folder_contents(profile);
    const std::string pak_check = "GUEST_GAME_MODE: 0x00000002 -> 0x40000000";
    // Frames go on on the notice meanwhile.
    ProgramRun result = test_support::run_until_watched(
        scratch_, display_wrapper(), {pak_check}, 1500, [&](std::vector<std::string> prefix) {
            return run({synthetic_rom().string(), profile.string(), "play"}, std::move(prefix),
                       {{"VELKOR_CONTROLLER_PAK", pak.string()}, {"VELKOR_RUN_SECONDS", "15"}}, 120);
        });
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_TRUE(records_in_order(
        result.standard_output,
        {"CONTROLLER_PAK_READ_ONLY: " + std::filesystem::weakly_canonical(pak).string() +
             " may not be written; the game reads it, every save to it fails and the file stays as it is.",
         "SDL controller backend and configured keyboard port connected: ", pak_check, "NATIVE_QUIT_REQUESTED",
         "NATIVE_RUNTIME_RETURNED: "}))
        << result.standard_output;
    EXPECT_EQ(result.standard_output.find("NATIVE_BOUND_REACHED"), std::string::npos) << result.standard_output;
    EXPECT_NE(result.standard_output.find("Controller Pak connected."), std::string::npos) << result.standard_output;
    std::map<std::string, std::string> after = player_entries(profile);
    after.erase("controller.mpk.lock");
    EXPECT_EQ(after, player_files);
}

}  // namespace
