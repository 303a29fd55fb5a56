/*
 * Runs the installation and player data checks on real files in scratch folders and compares the
 * sentence each one fails with, where an empty string means the check passed. The application
 * tests build a small installed folder with a matching manifest, alter one thing and look for the
 * sentence that belongs to that change. The player data tests write a save or settings file, or
 * only a folder. Where a file was written, they also confirm that the check left it as it was.
 */
#include "tools/shared/installation_checks.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/support/formats/standard_digest.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/failure_text.h"
#include "tools/shared/program_names.h"
#include "tools/shared/rollback_record.h"

namespace velkor::tools {
namespace {

// The expected sentences are spelled out here, so rewording a message in the checks fails these
// tests until both sides agree.
constexpr const char* kChanged = "Installed files changed or are missing. Install a fresh version.";
constexpr const char* kUnreadable = "A required file is missing or unreadable.";
constexpr const char* kLinked = "Linked installation or save folders are unsupported.";
constexpr const char* kPakSize = "Existing Controller Pak size differs. Your save was preserved.";
constexpr const char* kInputUnsupported = "Existing controller settings are unsupported. They were preserved.";
constexpr const char* kTooLarge = "Invalid file size.";

// An installed application folder and the manifest of it, whose digests come from sha256sum.
struct Installation {
    // The order of this list matters: the agent program comes second, so its row is rows_[1],
    // which the rollback test erases by position. Each file must be written before add_row, which
    // takes the digest from the file on disk.
    Installation() {
        std::filesystem::create_directories(root_ / "app/pack/textures");
        std::filesystem::create_directories(root_ / "data");
        for (const char* file : {"release.json", kAgentProgram, "pack/lantern.json", "pack/textures/a.png"}) {
            root_.write(std::string("app/") + file, std::string("content of ") + file);
            add_row(file);
        }
    }

    void add_row(const std::string& path) {
        // Adding to the end of a deque leaves references to its earlier elements valid, so a row
        // that refers to these strings stays good as more rows follow. A vector could move them
        // when it grows.
        paths_.push_back(path);
        digests_.push_back(test_support::standard_digest("sha256sum", app() / path));
        // The id is worked out before the row is added, so the first file gets kFirstPayloadId,
        // the second kFirstPayloadId + 1, and so on without gaps.
        rows_.push_back({kFirstPayloadId + rows_.size(), paths_.back(), digests_.back()});
    }

    std::filesystem::path app() const { return root_ / "app"; }
    std::filesystem::path data() const { return root_ / "data"; }
    // Reflects the rows as they are at the call, so a row erased beforehand is absent from the
    // result.
    PayloadManifest manifest() const { return rows_; }

    test_support::ScratchFolder root_;
    std::deque<std::string> paths_;
    std::deque<std::string> digests_;
    std::vector<PayloadRow> rows_;
};

TEST(InstalledApplication, EachChangeGivesItsSentence) {
    Installation installed;
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& app)> change;
        const char* sentence;
    } cases[] = {
        {"intact", [](const auto&) {}, ""},
        {"an extra file", [](const auto& app) { std::ofstream(app / "player-data-location.txt") << "/data"; }, ""},
        {"one byte changed",
         [](const auto& app) {
             // Opening for both reading and writing keeps the existing content. Position 3 is the
             // 't' of "content", so one byte differs while the length stays the same, and a
             // comparison of sizes alone would miss it.
             std::fstream file(app / "pack/textures/a.png", std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(3);
             file.put('X');
         },
         kChanged},
        {"one byte added", [](const auto& app) { std::ofstream(app / "release.json", std::ios::app) << ' '; },
         kChanged},
        {"a file missing", [](const auto& app) { std::filesystem::remove(app / "pack/lantern.json"); }, kUnreadable},
        {"a folder made a link to an identical copy",
         [](const auto& app) {
             // The real folder moves outside the application folder and a link takes its place.
             // Every file still reads the same through the link, so only a check for links can
             // refuse this case.
             std::filesystem::rename(app / "pack", app.parent_path() / "pack-copy");
             std::filesystem::create_directory_symlink(app.parent_path() / "pack-copy", app / "pack");
         },
         kLinked},
        {"a file made a link to an identical copy",
         [](const auto& app) {
             std::filesystem::rename(app / "release.json", app.parent_path() / "release-copy.json");
             std::filesystem::create_symlink(app.parent_path() / "release-copy.json", app / "release.json");
         },
         kLinked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchFolder copy;
        // Each case alters its own copy, so changes don't add up. The one manifest fits every copy
        // because its paths are relative to the application folder and the contents are equal.
        std::filesystem::copy(installed.app(), copy / "app", std::filesystem::copy_options::recursive);
        c.change(copy / "app");
        EXPECT_EQ(test_support::failure_text([&] { verify_installed_files(copy / "app", installed.manifest()); }),
                  c.sentence);
    }
}

TEST(InstalledApplication, ARelativeApplicationFolderIsRefused) {
    Installation installed;
    // The expected sentence is about the form of the path, not about an unreadable file, so the
    // path is judged before the files under it.
    EXPECT_EQ(test_support::failure_text([&] { verify_installed_files("app", installed.manifest()); }),
              "Choose an absolute installation or data folder.");
}

TEST(InstalledApplication, TheRollbackHelperCheck) {
    struct Case {
        const char* what;
        // Takes the whole Installation rather than a path, because one case edits the manifest
        // rows and the others edit files or folders.
        std::function<void(Installation&)> arrange;
        const char* sentence;
    } cases[] = {
        {"recorded and intact", [](auto& t) { std::ofstream(t.data() / kRollbackRecordName) << "record"; }, ""},
        // The record is looked for before any folder: a linked data folder is not reached.
        {"no record",
         [](auto& t) {
             std::filesystem::rename(t.data(), t.root_ / "data-real");
             std::filesystem::create_directory_symlink(t.root_ / "data-real", t.data());
         },
         "No previous verified application is recorded"},
        {"linked data folder",
         [](auto& t) {
             // The record is written before the folder is moved, so it is still found through the
             // link. The check then gets past the missing-record answer and fails on the link
             // itself.
             std::ofstream(t.data() / kRollbackRecordName) << "record";
             std::filesystem::rename(t.data(), t.root_ / "data-real");
             std::filesystem::create_directory_symlink(t.root_ / "data-real", t.data());
         },
         kLinked},
        {"agent changed",
         [](auto& t) {
             std::ofstream(t.data() / kRollbackRecordName) << "record";
             // Opening for output empties the file first, so the agent's content no longer matches
             // the digest in its row. The result is the rollback check's own sentence, not
             // kChanged.
             std::ofstream(t.app() / kAgentProgram) << "another agent";
         },
         "Rollback helper failed verification"},
        {"agent missing",
         [](auto& t) {
             std::ofstream(t.data() / kRollbackRecordName) << "record";
             std::filesystem::remove(t.app() / kAgentProgram);
         },
         kUnreadable},
        {"no row for the agent",
         [](auto& t) {
             std::ofstream(t.data() / kRollbackRecordName) << "record";
             // Removes the agent's row, second in the constructor's list, while the agent file
             // itself stays intact on disk.
             t.rows_.erase(t.rows_.begin() + 1);
         },
         "This installation has no verified rollback helper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, since arrange may damage the folders as well as the rows.
        Installation fresh;
        c.arrange(fresh);
        EXPECT_EQ(
            test_support::failure_text([&] { verify_rollback_helper(fresh.app(), fresh.data(), fresh.manifest()); }),
            c.sentence);
    }
}

TEST(PlayerData, ControllerPakSizes) {
    // Only 32768 bytes pass. Anything shorter, an empty file included, gets the size sentence,
    // while a single byte more is already refused as too large.
    struct Case {
        std::size_t size;
        const char* sentence;
    } cases[] = {{0, kPakSize}, {32767, kPakSize}, {32768, ""}, {32769, kTooLarge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        test_support::ScratchFolder data;
        data.write("controller.mpk", std::string(c.size, '\0'));
        EXPECT_EQ(test_support::failure_text([&] { check_player_data(data.path()); }), c.sentence);
        // The size is read again after the check, so a refused save that was cut, padded or
        // removed would show.
        EXPECT_EQ(std::filesystem::file_size(data / "controller.mpk"), c.size);
    }
}

// Blank lines and lines starting with '#' after optional white space are skipped. The first other
// line must hold exactly the words velkor-input and 1, apart from a trailing comment, and what
// follows it is not judged.
TEST(PlayerData, ControllerSettingsHeader) {
    // The header with its line feed is 15 characters and the '#' makes 16, so kInputConfigCap - 16
    // more characters reach the cap exactly, which still passes.
    struct Case {
        const char* what;
        std::string text;
        const char* sentence;
    } cases[] = {
        {"header alone", "velkor-input 1\n", ""},
        {"header without line end", "velkor-input 1", ""},
        {"blank and comment lines first, comment after the header",
         "\n   \n# settings\n\t# more\r\nvelkor-input\t 1 # version\r\nnonsense follows\n", ""},
        {"carriage return before the line feed", "velkor-input 1\r\n", ""},
        {"third word", "velkor-input 1 extra\n", kInputUnsupported},
        {"another version", "velkor-input 2\n", kInputUnsupported},
        {"version as 01", "velkor-input 01\n", kInputUnsupported},
        {"header in upper case", "VELKOR-INPUT 1\n", kInputUnsupported},
        {"another first line", "bind a b\nvelkor-input 1\n", kInputUnsupported},
        {"empty file", "", kInputUnsupported},
        {"only comments", "# velkor-input 1\n", kInputUnsupported},
        {"byte-order mark", "\xEF\xBB\xBFvelkor-input 1\n", kInputUnsupported},
        {"over the cap", "velkor-input 1\n" + std::string(kInputConfigCap, '#'), kTooLarge},
        {"exactly the cap", "velkor-input 1\n#" + std::string(kInputConfigCap - 16, 'x'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchFolder data;
        data.write("input.cfg", c.text);
        EXPECT_EQ(test_support::failure_text([&] { check_player_data(data.path()); }), c.sentence);
        // Compares the full text, so settings that were refused must also survive byte for byte.
        EXPECT_EQ(data.read("input.cfg"), c.text);
    }
}

TEST(PlayerData, MissingFilesPassAndFoldersAreChecked) {
    test_support::ScratchFolder root;
    std::filesystem::create_directory(root / "real");
    std::filesystem::create_directory_symlink(root / "real", root / "linked");
    // An empty folder and one that doesn't exist yet both pass, as neither holds a file to judge.
    // The link is refused although the folder it leads to has just passed.
    EXPECT_EQ(test_support::failure_text([&] { check_player_data(root / "real"); }), "");
    EXPECT_EQ(test_support::failure_text([&] { check_player_data(root / "not-yet"); }), "");
    EXPECT_EQ(test_support::failure_text([&] { check_player_data(root / "linked"); }), kLinked);
    EXPECT_EQ(test_support::failure_text([&] { check_player_data("relative"); }),
              "Choose an absolute installation or data folder.");
}

}  // namespace
}  // namespace velkor::tools
