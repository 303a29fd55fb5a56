// The profile folder's record of one run, in-process: the sentence for a folder that cannot be
// made, and which folders a run that ends before the game used its profile takes away again.
#include "port/profile_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using velkor::folder_not_made;
using velkor::make_profile_folder;
using velkor::note_profile_before_runtime_start;
using velkor::remove_unused_profile_folders;

TEST(ProfileFolderSentence, SaysWhichFolderWhyAndWhatToDo) {
    struct Case {
        std::errc code;
        const char* reason;
    };
    // Two error codes share the reason "a file is in the way". The io_error row expects the
    // system's own message text, so that row depends on the platform's wording.
    const Case cases[] = {
        {std::errc::read_only_file_system, "the file system is read-only"},
        {std::errc::permission_denied, "permission is denied"},
        {std::errc::not_a_directory, "a file is in the way"},
        {std::errc::file_exists, "a file is in the way"},
        {std::errc::no_space_on_device, "the disk is full"},
        {std::errc::filename_too_long, "the path is too long"},
        {std::errc::io_error, "Input/output error"},
    };
    for (const Case& c : cases) {
        // The error is built by hand, so a full disk or a read-only file system needs no setting
        // up. Its first path is the one the sentence must name.
        const std::filesystem::filesystem_error error("cannot create directories", "/data/player/profile",
                                                      std::make_error_code(c.code));
        EXPECT_EQ(folder_not_made(error), std::string("the folder /data/player/profile cannot be made: ") + c.reason +
                                              ". Choose a profile folder the game can write to.");
    }
}

// Every entry below `folder`, as paths relative to it.
std::set<std::string> entries_below(const std::filesystem::path& folder) {
    // Directory iteration has no fixed order; a set lets the result be compared whole with the
    // expected entries.
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        entries.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    return entries;
}

TEST(ProfileFolder, APathBelowAFileIsRefusedWithTheSentenceAndTheFileIsKept) {
    test_support::ScratchFolder scratch;
    // A regular file named "player" stands where a parent folder is needed, so "player/profile"
    // cannot be created.
    scratch.write("player", "not a folder");
    try {
        make_profile_folder(scratch / "player" / "profile");
        ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& refusal) {
        // filesystem_error also derives from runtime_error and would land in this handler too, so
        // only the exact text shows that the sentence was thrown.
        EXPECT_EQ(std::string(refusal.what()), "the folder " + (scratch / "player" / "profile").string() +
                                                   " cannot be made: a file is in the way. Choose a profile folder "
                                                   "the game can write to.");
    }
    EXPECT_EQ(scratch.read("player"), "not a folder");
    // Clean-up after a refused folder must leave the file in the way where it is.
    remove_unused_profile_folders();
    EXPECT_EQ(entries_below(scratch.path()), std::set<std::string>{"player"});
}

// A run that ends before the game used its profile: what the player had stays, what the run
// made goes while it is empty.
TEST(ProfileFolder, AnUnusedRunTakesAwayOnlyTheEmptyFoldersItMade) {
    struct Case {
        const char* name;
        std::set<std::string> before;         // the scratch folder's entries before the run
        // These are relative to new/profile, while before and after are relative to the scratch
        // folder. An empty set also means that the runtime's start is not noted.
        std::set<std::string> runtime_makes;  // below the profile, after its start is noted
        std::set<std::string> after;
    };
    // In the fourth row mods was there before the run, so only mod_config goes. In the last row
    // track.zip keeps mods, and with it profile and new, although the run made all three.
    const Case cases[] = {
        {"a new profile and its parent, with the runtime's folders", {}, {"mods", "mod_config"}, {}},
        {"a new profile, the runtime not started", {}, {}, {}},
        {"the player's profile with a file of their own",
         {"new", "new/profile", "new/profile/options.json"},
         {"mods", "mod_config"},
         {"new", "new/profile", "new/profile/options.json"}},
        {"a folder the player had already",
         {"new", "new/profile", "new/profile/mods"},
         {"mod_config"},
         {"new", "new/profile", "new/profile/mods"}},
        {"a file put into a folder the run made",
         {},
         {"mods", "mods/track.zip"},
         {"new", "new/profile", "new/profile/mods", "new/profile/mods/track.zip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchFolder scratch;
        // The set is sorted, so a parent such as new/profile comes before
        // new/profile/options.json. The ending alone decides between a file and a folder.
        for (const std::string& entry : c.before) {
            if (entry.ends_with(".json")) {
                scratch.write(entry, "{}");
            } else {
                std::filesystem::create_directories(scratch / entry);
            }
        }
        const std::filesystem::path profile = scratch / "new" / "profile";
        make_profile_folder(profile);
        // The note comes after the profile is made and before the runtime's folders appear, the
        // order the last two field comments rely on.
        if (!c.runtime_makes.empty()) note_profile_before_runtime_start();
        for (const std::string& entry : c.runtime_makes) {
            if (entry.ends_with(".zip")) {
                scratch.write("new/profile/" + entry, "mod");
            } else {
                std::filesystem::create_directories(profile / entry);
            }
        }
        // The call takes no path: it works from what the earlier calls recorded. The cases share
        // one process, so a record left over from one case could affect the next.
        remove_unused_profile_folders();
        EXPECT_EQ(entries_below(scratch.path()), c.after);
    }
}

}  // namespace
