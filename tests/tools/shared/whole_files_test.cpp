/*
 * Checks the capped reader, the new-file writer and the clean-up of partial files against real
 * files in a scratch folder that each test makes for itself. Refusals are compared by their exact
 * sentence through failure_of, so rewording one in the tested code breaks these tests. The writer
 * is also killed during its work and run on a full disk, to show that the new name holds a whole
 * file or nothing. The clean-up tests turn on the process id inside a partial file's name, which
 * tells whether its writer still runs.
 */
#include "tools/shared/whole_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <chrono>
#include <set>

#include "platform/forked_call.h"
#include "tests/support/formats/small_file_system.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/creation_watch.h"
#include "tests/support/programs/folder_names.h"

namespace velkor::tools {
namespace {

// Catches std::runtime_error, which also covers std::filesystem::filesystem_error. Other exception
// types escape and fail the test, and an action that throws nothing gives a text that equals none
// of the expected sentences.
std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ReadFileCapped, AcceptsUpToTheCapAndNotOneByteMore) {
    test_support::ScratchFolder folder;
    auto path = folder.write("data.bin", std::string(100, 'x'));
    EXPECT_EQ(read_file_capped(path, 100), bytes_of(std::string(100, 'x')));
    // The file has 100 bytes, so a cap of 100 returns it whole and a cap of 99 throws; nothing is
    // cut down to fit.
    EXPECT_EQ(failure_of([&] { read_file_capped(path, 99); }), "Invalid file size.");
}

TEST(ReadFileCapped, AnEmptyFileIsAnEmptyArray) {
    test_support::ScratchFolder folder;
    EXPECT_TRUE(read_file_capped(folder.write("empty", ""), 10).empty());
}

TEST(ReadFileCapped, MissingFilesAndFoldersAreUnreadable) {
    test_support::ScratchFolder folder;
    EXPECT_EQ(failure_of([&] { read_file_capped(folder / "absent", 10); }),
              "A required file is missing or unreadable.");
    // A folder exists but is no readable file, so it must give the sentence for an absent file and
    // not the one about size.
    EXPECT_EQ(failure_of([&] { read_file_capped(folder.path(), 10); }), "A required file is missing or unreadable.");
}

TEST(WriteNewFile, CreatesTheFileWithItsBytes) {
    test_support::ScratchFolder folder;
    write_new_file(folder / "new.bin", bytes_of("payload"));
    EXPECT_EQ(folder.read("new.bin"), "payload");
}

TEST(WriteNewFile, AnExistingFileIsRefusedAndKept) {
    test_support::ScratchFolder folder;
    folder.write("kept.bin", "original");
    EXPECT_EQ(failure_of([&] { write_new_file(folder / "kept.bin", bytes_of("replacement")); }),
              "Cannot create a new installation file. Existing files are preserved.");
    EXPECT_EQ(folder.read("kept.bin"), "original");
}

TEST(WriteNewFile, AFileInAMissingFolderCannotBeWritten) {
    test_support::ScratchFolder folder;
    EXPECT_EQ(failure_of([&] { write_new_file(folder / "absent" / "new.bin", bytes_of("x")); }),
              "Cannot finish writing installation files.");
}

// A run killed while it writes a new file leaves no file under the new name, only its partial
// file (found and removed as abandoned once the writer has ended). The file is large, so the
// kill lands while it is being written; should it land later, the file must then be whole.
TEST(WriteNewFile, AKilledWriterLeavesNoShortFileUnderTheNewName) {
    test_support::ScratchFolder folder;
    const std::vector<std::uint8_t> bytes(64 << 20, 0xA5);
    test_support::CreationWatch watch;
    // The watch has to be in place before the writer starts, or the creation of its file could
    // pass unseen.
    ASSERT_TRUE(watch.watch(folder.path()));
    platform::ForkedChild writer([&] { write_new_file(folder / "controller.mpk", bytes); });
    // The prefix matches the partial file, whose name continues the new name with a hyphen and a
    // process id, as well as the new name itself.
    ASSERT_TRUE(watch.next([](const std::string& name) { return name.starts_with("controller.mpk"); },
                           std::chrono::seconds(30)));
    writer.kill_now();
    // The writer must be gone before the clean-up below, which keeps the partial files of running
    // processes.
    writer.wait();

    if (std::filesystem::exists(folder / "controller.mpk")) {
        EXPECT_EQ(std::filesystem::file_size(folder / "controller.mpk"), bytes.size()) << "a short file was left";
    }
    remove_abandoned_partial_files(folder.path());
    const std::set<std::string> left = test_support::names_in(folder.path());
    EXPECT_TRUE(left.empty() || left == std::set<std::string>{"controller.mpk"});
}

TEST(WriteNewFile, OnAFullDiskNeitherTheFileNorItsPartialStays) {
    test_support::ScratchFolder folder;
    std::filesystem::create_directory(folder / "disk");
    test_support::SmallFileSystem disk(folder / "disk", 65536);
    if (!disk.available()) GTEST_SKIP() << "no file system of the test's own can be mounted here";
    ASSERT_TRUE(disk.fill());
    EXPECT_EQ(failure_of([&] { write_new_file(folder / "disk" / "input.cfg", bytes_of("velkor-input 1\n")); }),
              "Cannot finish writing installation files.");
    // Only the file that fills the disk is left, so the failed write has removed its own partial
    // file too.
    EXPECT_EQ(test_support::names_in(folder / "disk"), std::set<std::string>{".filler"});
    disk.make_room();
    // The same write now succeeds, which also shows that the failed one left nothing under the
    // name; an existing file would be refused.
    write_new_file(folder / "disk" / "input.cfg", bytes_of("velkor-input 1\n"));
    EXPECT_EQ(test_support::names_in(folder / "disk"), std::set<std::string>{"input.cfg"});
}

// The process id of a process that has ended.
std::uint32_t ended_process_id() {
    // The child prints its own id and ends, and the id comes back through its captured output.
    const platform::ForkedCallResult ended = platform::run_forked([] { std::printf("%d", ::getpid()); });
    return static_cast<std::uint32_t>(std::stoul(ended.standard_output));
}

TEST(RemoveAbandonedPartialFiles, RemovesOnlyPartialFilesWhoseWriterHasEnded) {
    test_support::ScratchFolder folder;
    const std::string ended = std::to_string(ended_process_id());
    // The parent process stands for another program that is still running.
    const std::string running = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    struct Name {
        std::string name;
        bool removed;
    };
    // A name qualifies when it has some text, a hyphen, digits only and then ".partial" at its
    // very end. With 4321 as the ended id, "controller.mpk-4321.partial" goes, while
    // "controller.mpk4321.partial" lacks the hyphen and "-4321.partial" has nothing before it, so
    // both stay.
    const Name files[] = {
        {"controller.mpk-" + ended + ".partial", true},
        {"input.cfg-" + own + ".partial", true},  // this process writes none at the moment
        {"input.cfg-" + running + ".partial", false},
        {"controller.mpk-" + ended + ".partial.txt", false},
        {"controller.mpk" + ended + ".partial", false},
        {"controller.mpk-" + ended + "x.partial", false},
        {"-" + ended + ".partial", false},
        {"notes.partial", false},
        {"controller.mpk", false},
    };
    std::set<std::string> kept;
    for (const Name& file : files) {
        folder.write(file.name, "x");
        if (!file.removed) kept.insert(file.name);
    }
    // The folder and the link have names that would qualify as files, so they show that the kind
    // of entry counts as well as its name.
    const std::string folder_name = "profile-" + ended + ".partial";
    std::filesystem::create_directory(folder / folder_name);
    const std::string link_name = "link-" + ended + ".partial";
    std::filesystem::create_symlink(folder / "controller.mpk", folder / link_name);
    kept.insert({folder_name, link_name});

    remove_abandoned_partial_files(folder.path());
    EXPECT_EQ(test_support::names_in(folder.path()), kept);
    // The link's target must be untouched, not merely still present.
    EXPECT_EQ(folder.read("controller.mpk"), "x");
}

}  // namespace
}  // namespace velkor::tools
