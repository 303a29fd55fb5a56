#include "tools/shared/payload_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/failure_text.h"

namespace velkor::tools {
namespace {

// A release folder whose names put the ordering rule to work: letter case mixed, a folder
// whose name is a prefix of a file's, names equal but for case, and an empty folder.
class ReleaseListing : public ::testing::Test {
protected:
    ReleaseListing() {
        for (const char* folder : {"defaults", "lib", "recompiler", "pack", "zeta-empty"}) {
            std::filesystem::create_directory(release_ / folder);
        }
        for (const char* file :
             {"ARTWORK-CREDITS.txt", "COPYING", "LICENSE", "defaults/input.cfg", "lib/libSDL2.so",
              "recompiler/notes.txt", "pack/b.png", "pack/A.png", "pack-notes.txt", "Tidewick", "README", "Readme"}) {
            release_.write(file, file);
        }
    }

    test_support::ScratchFolder release_;
};

std::vector<std::string> described(const std::vector<ListedEntry>& listing) {
    std::vector<std::string> lines;
    for (const ListedEntry& entry : listing) {
        lines.push_back(std::to_string(entry.id) + (entry.is_file ? " file " : " folder ") + entry.path);
    }
    return lines;
}

TEST_F(ReleaseListing, CaseBlindOrderFolderBeforeItsContentsIdsCountingFolders) {
    // Worked by hand from the rule.
    const std::vector<std::string> expected = {
        "100 file ARTWORK-CREDITS.txt",
        "101 file COPYING",             // before "recompiler"
        "102 folder defaults",          // a folder takes an id and has no row
        "103 file defaults/input.cfg",  //
        "104 folder lib",               // "lib" before "LICENSE"
        "105 file lib/libSDL2.so",      //
        "106 file LICENSE",             //
        "107 folder pack",              // the folder and its contents before "pack-notes.txt"
        "108 file pack/A.png",          //
        "109 file pack/b.png",          //
        "110 file pack-notes.txt",      //
        "111 file README",              // equal but for case: the bytes decide
        "112 file Readme",              //
        "113 folder recompiler",        //
        "114 file recompiler/notes.txt",
        "115 file Tidewick",
        "116 folder zeta-empty",
    };
    EXPECT_EQ(described(list_release_folder(release_.path())), expected);
}

TEST_F(ReleaseListing, OmittedEntriesAreLeftOutBeforeCounting) {
    const std::vector<std::string> lines = described(list_release_folder(release_.path(), {"COPYING", "lib"}));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "101 folder defaults");
    EXPECT_EQ(lines[3], "103 file LICENSE");
}

TEST_F(ReleaseListing, ALinkIsRefused) {
    std::filesystem::create_symlink(release_ / "COPYING", release_ / "pack/linked.png");
    EXPECT_EQ(test_support::failure_text([&] { list_release_folder(release_.path()); }),
              "A release holds no links: pack/linked.png");
}

}  // namespace
}  // namespace velkor::tools
