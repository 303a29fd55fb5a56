// The configuration file on disk: where it is looked for, what a bad file gives (the exact
// messages and the defaults, the file left as it was), and the atomic replacement on save.
#include "port/input/input_config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "port/input/builtin_profiles.h"
#include "port/input/input_config_writer.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using namespace velkor::input;
using test_support::ScopedEnvironment;
using test_support::ScratchFolder;
namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string and raises no error.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every entry of a folder, with the content of each file.
std::map<std::string, std::string> folder_listing(const fs::path& folder) {
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Only regular files are opened: reading a FIFO here would block the test. A link to a
        // file counts as regular and is listed with the content of its target.
        listing[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? read_file(entry.path()) : std::string("<not a file>");
    }
    return listing;
}

// A valid file of exactly `size` bytes.
std::string file_of_size(std::size_t size) {
    std::string text = "velkor-input 1\nkeyboard-port 2\n#";
    // The text ends in '#', so the padding only lengthens a comment line and the file stays valid
    // at any larger size.
    text.resize(size, 'x');
    return text;
}

class InputConfigLoad : public ::testing::Test {
protected:
    // With the override unset the loader falls back to the per-user file, and XDG_DATA_HOME moves
    // that into the scratch folder, so the tests never read the player's own configuration.
    InputConfigLoad() { environment_.unset("VELKOR_INPUT_CONFIG").set("XDG_DATA_HOME", (scratch_ / "data").string()); }

    InputConfiguration load(std::vector<std::string>& errors) {
        // A load that waits for ever (a FIFO) fails the test instead of hanging it.
        auto pending = std::async(std::launch::async, [&] { return load_input_config(errors); });
        // Reporting the failure is not enough: get() below, and the destructor of a future from
        // std::async, would still wait for the blocked load. The FIFO is released first so that
        // the load can end.
        if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            release_fifo_readers();
            ADD_FAILURE() << "the load blocked";
        }
        return pending.get();
    }

    void release_fifo_readers() {
        for (const auto& entry : fs::recursive_directory_iterator(scratch_.path())) {
            // Opening the FIFO for writing lets a reader stuck in its own open proceed, and
            // closing it at once gives that reader the end of the file.
            if (entry.is_fifo()) std::ofstream(entry.path()).close();
        }
    }

    ScratchFolder scratch_;
    ScopedEnvironment environment_;
};

TEST_F(InputConfigLoad, BadFilesGiveTheirMessagesAndTheDefaultsAndStayUnchanged) {
    // A row either has content, which the loop writes to input.cfg, or a `make` function that sets
    // up something other than a plain file and returns its path.
    struct Row {
        const char* name;
        std::string content;  // empty: made by `make`
        std::function<fs::path(const fs::path& where)> make;
        std::vector<std::string> errors;  // "{path}" stands for the path
    };
    // An empty path tells the loop that the row is described by its content.
    auto plain = [](const fs::path&) { return fs::path(); };
    const Row rows[] = {
        {"bad version", "velkor-input 3\nkeyboard-port 1\n", plain, {"line 1: unsupported configuration version 3"}},
        {"byte-order mark",
         "\xEF\xBB\xBFvelkor-input 1\nkeyboard-port 1\n",
         plain,
         {"line 1: first directive must be 'velkor-input <version>'"}},
        {"upper-case guid",
         "velkor-input 1\nassign 0123456789ABCDEF0123456789ABCDEF 1\nkeyboard-port 1\n",
         plain,
         {"line 2: assign needs <32-hex-guid> <port 0-3>"}},
        {"65537 bytes", file_of_size(65537), plain, {"configuration larger than 64 KiB"}},
        {"missing", "", [](const fs::path& where) { return where / "absent.cfg"; }, {"cannot open {path}"}},
        {"a folder",
         "",
         [](const fs::path& where) {
             fs::create_directories(where / "folder.cfg");
             return where / "folder.cfg";
         },
         {"configuration must be a regular file"}},
        {"a FIFO",
         "",
         [](const fs::path& where) {
             EXPECT_EQ(mkfifo((where / "fifo.cfg").c_str(), 0600), 0);
             return where / "fifo.cfg";
         },
         {"configuration must be a regular file"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a folder of its own, so the listings before and after the load contain
        // nothing from other rows.
        fs::path where = scratch_ / row.name;
        fs::create_directories(where);
        fs::path path = row.make(where);
        if (path.empty()) {
            path = where / "input.cfg";
            std::ofstream(path, std::ios::binary) << row.content;
        }
        environment_.set("VELKOR_INPUT_CONFIG", path.string());
        auto before = folder_listing(where);
        std::vector<std::string> errors;
        // Several rows also hold a valid keyboard-port line. Comparing with a whole default
        // configuration shows that a bad file is rejected entirely and not applied in part.
        EXPECT_EQ(load(errors), InputConfiguration{});
        std::vector<std::string> expected;
        // Copied and not referenced, because the placeholder is replaced in the copy. 6 is the
        // length of "{path}".
        for (std::string error : row.errors) {
            if (auto at = error.find("{path}"); at != std::string::npos) error.replace(at, 6, path.string());
            expected.push_back(error);
        }
        EXPECT_EQ(errors, expected);
        EXPECT_EQ(folder_listing(where), before) << "the file is left byte for byte";
    }
}

TEST_F(InputConfigLoad, AFileOfExactly64KiBIsRead) {
    // 65536 bytes is the largest size accepted; the row with 65537 bytes above covers the other
    // side of the limit.
    fs::path path = scratch_.write("input.cfg", file_of_size(65536));
    environment_.set("VELKOR_INPUT_CONFIG", path.string());
    std::vector<std::string> errors;
    // Port 2 comes from the file's text, which shows that the file was parsed and not merely
    // tolerated.
    EXPECT_EQ(load(errors).keyboard_port, 2);
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(InputConfigLoad, ThePerUserFileIsOptional) {
    std::vector<std::string> errors;
    // The path is worked out even though nothing exists there yet.
    EXPECT_EQ(input_config_path(), scratch_ / "data" / "VelkorZenvar" / "input.cfg");
    // A file named through VELKOR_INPUT_CONFIG is different: when that one is missing, the table
    // above expects an error.
    EXPECT_EQ(load(errors), InputConfiguration{});
    EXPECT_EQ(errors, std::vector<std::string>{}) << "a missing per-user file is not worth a word";

    fs::create_directories(scratch_ / "data" / "VelkorZenvar");
    scratch_.write("data/VelkorZenvar/input.cfg", "velkor-input 1\nkeyboard-port none\n");
    // The word none is stored as -1.
    EXPECT_EQ(load(errors).keyboard_port, -1);
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(InputConfigLoad, APerUserFileThatCannotBeLookedAtIsReported) {
    // A link to itself makes the lookup fail with an error other than "not found", so this must
    // not pass for the silent case of a missing file.
    fs::create_directory_symlink(scratch_ / "loop", scratch_ / "loop");  // resolving it never ends
    environment_.set("XDG_DATA_HOME", (scratch_ / "loop").string());
    std::vector<std::string> errors;
    EXPECT_EQ(load(errors), InputConfiguration{});
    ASSERT_EQ(errors.size(), 1u);
    // Only the start of the message is fixed here; the rest is left open.
    EXPECT_EQ(errors[0].rfind("Cannot inspect saved controller profile: ", 0), 0u) << errors[0];
}

TEST_F(InputConfigLoad, WithoutAnyPathTheDefaultsApplySilently) {
    // XDG_DATA_HOME and HOME both have to go, since either could supply a folder, and the override
    // is already unset by the fixture.
    environment_.unset("XDG_DATA_HOME").unset("HOME");
    EXPECT_EQ(input_config_path(), fs::path());
    std::vector<std::string> errors;
    EXPECT_EQ(load(errors), InputConfiguration{});
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// The port is the caller's choice, so two samples can differ in one value only, and 7 gives a
// configuration that must be refused. The profiles are the built-in raw and game controller
// layouts.
InputConfiguration sample_configuration(std::int32_t keyboard_port) {
    InputConfiguration c;
    c.keyboard_port = keyboard_port;
    c.profiles = {default_device_profile(false), default_device_profile(true)};
    return c;
}

std::vector<fs::path> files_named(const fs::path& folder, const std::string& infix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The text may stand anywhere in the name, since temporaries have ".new-" in the middle.
        // Subfolders are not searched.
        if (entry.path().filename().string().find(infix) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

TEST(InputConfigSave, WritesAFileTheLoaderReadsBack) {
    ScratchFolder scratch;
    // Neither folder exists yet, so the save has to create both.
    fs::path path = scratch / "new" / "folders" / "input.cfg";
    std::string error;
    ASSERT_TRUE(save_input_config(sample_configuration(3), path, error)) << error;
    EXPECT_EQ(read_file(path), write_input_config(sample_configuration(3)));
    EXPECT_EQ(files_named(path.parent_path(), ".new-"), std::vector<fs::path>{}) << "no temporary is left";

    ScopedEnvironment environment;
    environment.set("VELKOR_INPUT_CONFIG", path.string());
    std::vector<std::string> errors;
    // Loading the file gives back an equal configuration, profiles included, with no value lost in
    // the text form.
    EXPECT_EQ(load_input_config(errors), sample_configuration(3));
}

TEST(InputConfigSave, EachSaveOverAFileKeepsThePreviousOneBesideIt) {
    ScratchFolder scratch;
    fs::path path = scratch.write("input.cfg", "the player's old file");
    std::string error;
    ASSERT_TRUE(save_input_config(sample_configuration(1), path, error)) << error;
    std::vector<fs::path> previous = files_named(scratch.path(), ".previous");
    ASSERT_EQ(previous.size(), 1u);
    // The copy's name begins like a temporary's, input.cfg.new-, and has .previous further on, so
    // each save gets a name of its own and older copies are not overwritten.
    EXPECT_EQ(previous[0].filename().string().rfind("input.cfg.new-", 0), 0u) << previous[0];
    EXPECT_EQ(read_file(previous[0]), "the player's old file");

    ASSERT_TRUE(save_input_config(sample_configuration(2), path, error)) << error;
    EXPECT_EQ(files_named(scratch.path(), ".previous").size(), 2u);
    EXPECT_EQ(read_file(path), write_input_config(sample_configuration(2)));
    // Two saves leave input.cfg and two .previous copies; a leftover temporary would make it four.
    EXPECT_EQ(folder_listing(scratch.path()).size(), 3u) << "the file and its two copies, nothing else";
}

TEST(InputConfigSave, RefusesWhatItMustNotWrite) {
    ScratchFolder scratch;
    fs::path kept = scratch.write("kept.cfg", "kept");
    fs::create_symlink(kept, scratch / "link.cfg");
    fs::create_directory(scratch / "folder.cfg");
    InputConfiguration unbound = sample_configuration(0);
    // Bindings and both stick axes have to go, so that the profile controls nothing at all.
    unbound.profiles[0].bindings = {};
    unbound.profiles[0].stick_x.set = unbound.profiles[0].stick_y.set = false;
    InputConfiguration bad_port = sample_configuration(7);

    struct Row {
        const char* name;
        InputConfiguration configuration;
        fs::path path;
        const char* error;
    };
    // The bad configurations are aimed at kept.cfg, an acceptable destination, so their refusal
    // can only come from the configuration. The link points to a regular file and is refused all
    // the same.
    const Row rows[] = {
        {"a link", sample_configuration(0), scratch / "link.cfg", "Profile destination must be a regular file."},
        {"a folder", sample_configuration(0), scratch / "folder.cfg", "Profile destination must be a regular file."},
        {"a profile without bindings", unbound, scratch / "kept.cfg",
         "Invalid configuration or unavailable profile destination."},
        {"keyboard port 7", bad_port, scratch / "kept.cfg",
         "Invalid configuration or unavailable profile destination."},
        {"no path", sample_configuration(0), fs::path(), "Invalid configuration or unavailable profile destination."},
    };
    auto before = folder_listing(scratch.path());
    for (const Row& row : rows) {
        std::string error;
        EXPECT_FALSE(save_input_config(row.configuration, row.path, error)) << row.name;
        EXPECT_EQ(error, row.error) << row.name;
    }
    // Checked separately because the listing reads through the link: a regular file with the same
    // content in its place would look identical there.
    EXPECT_TRUE(fs::is_symlink(scratch / "link.cfg"));
    EXPECT_EQ(folder_listing(scratch.path()), before);
}

TEST(InputConfigSave, AFailureAfterTheTemporaryWriteLeavesTheTargetAndNoTemporary) {
    ScratchFolder scratch;
    fs::path path = scratch.write("input.cfg", "old");
    fs::path seen;
    InputConfigSaveSeam seam;
    // The save calls this once the temporary is written and before the target is replaced.
    // Returning false abandons the save, and the text put in `error` reaches the caller.
    seam.after_temporary_written = [&](const fs::path& temporary, std::string& error) {
        seen = temporary;
        EXPECT_EQ(read_file(temporary), write_input_config(sample_configuration(1))) << "complete before the check";
        error = "disk went away";
        return false;
    };
    std::string error;
    EXPECT_FALSE(save_input_config(sample_configuration(1), path, error, seam));
    EXPECT_EQ(error, "disk went away");
    // Shows that the hook did run; otherwise the check inside it would have been skipped
    // unnoticed.
    EXPECT_FALSE(seen.empty());
    // The listing must hold the old file alone, so neither the temporary nor a .previous copy may
    // remain.
    EXPECT_EQ(folder_listing(scratch.path()), (std::map<std::string, std::string>{{"input.cfg", "old"}}));
}

TEST(InputConfigSave, TemporaryNamesThatAreAllTakenFailTheSave) {
    ScratchFolder scratch;
    fs::path path = scratch.write("input.cfg", "old");
    // The counter is process-wide; names for far more saves than any test run makes are taken.
    for (int counter = 1; counter <= 2048; ++counter) scratch.write("input.cfg.new-77-" + std::to_string(counter), "");
    InputConfigSaveSeam seam;
    // Fixing the ticks at 77 makes the names predictable, so that they match the files created
    // above.
    seam.ticks = [] { return std::uint64_t{77}; };
    std::string error;
    EXPECT_FALSE(save_input_config(sample_configuration(1), path, error, seam));
    EXPECT_EQ(error, "Cannot create exclusive profile temporary file.");
    EXPECT_EQ(read_file(path), "old");
}

TEST(InputConfigSave, AReaderSeesTheOldFileOrTheNewOneNeverAMixture) {
    ScratchFolder scratch;
    fs::path path = scratch / "input.cfg";
    // The two texts come from keyboard ports 0 and -1. Anything the reader sees that equals
    // neither is counted as torn.
    const std::string texts[] = {write_input_config(sample_configuration(0)),
                                 write_input_config(sample_configuration(-1))};
    std::string error;
    // The file has to exist before the reader starts, because a missing file reads as empty and
    // would count as torn.
    ASSERT_TRUE(save_input_config(sample_configuration(0), path, error)) << error;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            // A reader that has the old file open keeps reading that file after the name is
            // switched to the new one, so replacing by name gives it one whole text or the other.
            std::string seen = read_file(path);
            if (seen != texts[0] && seen != texts[1]) ++torn;
            ++reads;
        }
    });
    for (int save = 0; save < 60; ++save) {
        // The first save writes -1 over the 0 already there and the values alternate from then on,
        // so every save changes the content.
        ASSERT_TRUE(save_input_config(sample_configuration(save % 2 == 0 ? -1 : 0), path, error)) << error;
    }
    done = true;
    reader.join();
    // Without at least one read, a torn count of zero would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
