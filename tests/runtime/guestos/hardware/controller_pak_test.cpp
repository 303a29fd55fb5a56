#include "runtime/hardware/controller_pak.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "tests/support/formats/pak_format.h"
#include "tests/support/guest_harness/scratch_folder.h"
#ifndef _WIN32
#include "platform/forked_call.h"
#include "platform/standard_error_capture.h"
#include "tests/platform/folder_flush_faults.h"
#include "tests/support/formats/small_file_system.h"
#endif

namespace {

using test_support::ScratchFolder;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kNotAPakFile = "Controller Pak must be an existing 32768-byte regular file";
constexpr const char* kLockUnavailable = "Controller Pak lock unavailable";

Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path with_suffix(std::filesystem::path path, const char* suffix) { return path += suffix; }

// The message of the exception `make` throws; empty when it throws none.
std::string thrown_by(const std::function<void()>& make) {
    try {
        make();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// For the tests that watch another process.
[[maybe_unused]] bool wait_for(const std::function<bool()>& done,
                               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

class ControllerPakFile : public ::testing::Test {
protected:
    ControllerPakFile() : pak_(folder_ / "controller.mpk"), blank_(test_support::pak_format::PakWriter().bytes()) {}

    ScratchFolder folder_;
    std::filesystem::path pak_;
    Bytes blank_;
};

struct UnusableFile {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
};

TEST_F(ControllerPakFile, AnythingButA32768ByteFileIsRefusedAndLeftAlone) {
    const UnusableFile cases[] = {
        {"missing", [](const std::filesystem::path&) {}},
        {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
        {"32767 bytes", [](const std::filesystem::path& path) { write_file(path, Bytes(32767, 0x5A)); }},
        {"32769 bytes", [](const std::filesystem::path& path) { write_file(path, Bytes(32769, 0x5A)); }},
    };
    for (const UnusableFile& file : cases) {
        SCOPED_TRACE(file.what);
        std::filesystem::remove_all(pak_);
        file.make(pak_);
        bool was_folder = std::filesystem::is_directory(pak_);
        Bytes before = was_folder ? Bytes{} : read_file(pak_);
        EXPECT_EQ(thrown_by([&] { velkor_pak::Image image(pak_); }), kNotAPakFile);
        EXPECT_EQ(std::filesystem::is_directory(pak_), was_folder);
        if (!was_folder) {
            EXPECT_EQ(read_file(pak_), before);
        }
    }
}

#ifndef _WIN32
TEST_F(ControllerPakFile, APakLockedByAnotherRunIsRefused) {
    write_file(pak_, blank_);
    std::filesystem::path ready = folder_ / "ready";
    platform::ForkedChild holder([&] {
        velkor_pak::Image image(pak_);
        write_file(ready, {});
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(ready); }));
    EXPECT_EQ(thrown_by([&] { velkor_pak::Image image(pak_); }), kLockUnavailable);
    EXPECT_EQ(read_file(pak_), blank_);
    holder.kill_now();
    holder.wait();
    EXPECT_EQ(thrown_by([&] { velkor_pak::Image image(pak_); }), "");
}
#endif

TEST_F(ControllerPakFile, ReadsAndCommitsWholeAlignedBlocks) {
    Bytes original = blank_;
    for (std::size_t i = 0x7FE0; i < 0x8000; ++i) original[i] = static_cast<std::uint8_t>(i);
    write_file(pak_, original);
    velkor_pak::Image image(folder_.path() / "." / "controller.mpk");
    EXPECT_EQ(image.path(), std::filesystem::weakly_canonical(pak_));
    EXPECT_EQ(Bytes(image.data().begin(), image.data().end()), original);

    std::array<std::uint8_t, 32> block{};
    ASSERT_TRUE(image.read_block(0x7FE0, block));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), original.begin() + 0x7FE0));
    for (std::uint16_t refused : {std::uint16_t{0x7FE1}, std::uint16_t{0x8000}, std::uint16_t{0x0010}}) {
        EXPECT_FALSE(image.read_block(refused, block)) << refused;
        EXPECT_FALSE(image.commit(refused, block)) << refused;
    }
    EXPECT_EQ(read_file(pak_), original);

    block.fill(0xC3);
    ASSERT_TRUE(image.commit(0x0040, block));
    Bytes expected = original;
    std::fill_n(expected.begin() + 0x40, 32, 0xC3);
    EXPECT_EQ(read_file(pak_), expected);
    EXPECT_EQ(Bytes(image.data().begin(), image.data().end()), expected);
    EXPECT_FALSE(std::filesystem::exists(with_suffix(pak_, ".native-test.tmp")));
    EXPECT_TRUE(std::filesystem::exists(with_suffix(pak_, ".lock")));
}

// A temporary file left by a commit that was cut short would refuse every later write; with
// the lock held it can only be such a leftover, so it goes.
TEST_F(ControllerPakFile, ATemporaryFileLeftByACrashIsRemovedOnceTheLockIsHeld) {
    write_file(pak_, blank_);
    write_file(with_suffix(pak_, ".native-test.tmp"), Bytes(1000, 0xEE));
    velkor_pak::Image image(pak_);
    EXPECT_FALSE(std::filesystem::exists(with_suffix(pak_, ".native-test.tmp")));
    std::array<std::uint8_t, 32> block{};
    block.fill(0x11);
    EXPECT_TRUE(image.commit(0x1000, block));
    EXPECT_EQ(read_file(pak_)[0x1000], 0x11);
}

TEST_F(ControllerPakFile, AFailedCommitLeavesTheFileAndTheImageAsTheyWere) {
    write_file(pak_, blank_);
    velkor_pak::Image image(pak_);
    std::filesystem::create_directory(with_suffix(pak_, ".native-test.tmp"));
    std::array<std::uint8_t, 32> block{};
    block.fill(0x77);
    EXPECT_FALSE(image.commit(0x2000, block));
    EXPECT_EQ(read_file(pak_), blank_);
    EXPECT_EQ(Bytes(image.data().begin(), image.data().end()), blank_);
    ASSERT_TRUE(image.read_block(0x2000, block));
    EXPECT_EQ(block[0], blank_[0x2000]);

    std::filesystem::remove(with_suffix(pak_, ".native-test.tmp"));
    block.fill(0x77);
    EXPECT_TRUE(image.commit(0x2000, block));
    EXPECT_EQ(read_file(pak_)[0x2000], 0x77);
}

// A pak file the player marked read-only (in a folder the run may write) is read as usual, and
// every write is refused without touching it: its bytes and its mode stay, and no temporary
// file is made. A pak with a write permission is written as usual.
TEST_F(ControllerPakFile, APakFileMarkedReadOnlyIsReadButNeverWritten) {
    using std::filesystem::perms;
    const perms read_only = perms::owner_read | perms::group_read | perms::others_read;
    Bytes original = blank_;
    original[0x2000] = 0x42;
    write_file(pak_, original);
    std::filesystem::permissions(pak_, read_only);
    {
        velkor_pak::Image image(pak_);
        EXPECT_TRUE(image.read_only());
        std::array<std::uint8_t, 32> block{};
        ASSERT_TRUE(image.read_block(0x2000, block));
        EXPECT_EQ(block[0], 0x42);
        block.fill(0x77);
        for (std::uint16_t address : {std::uint16_t{0x0000}, std::uint16_t{0x2000}, std::uint16_t{0x7FE0}}) {
            EXPECT_FALSE(image.write_block(address, block)) << address;
        }
        EXPECT_EQ(Bytes(image.data().begin(), image.data().end()), original);
        EXPECT_FALSE(std::filesystem::exists(with_suffix(pak_, ".native-test.tmp")));
    }
    EXPECT_EQ(read_file(pak_), original);
    EXPECT_EQ(std::filesystem::status(pak_).permissions(), read_only);

    std::filesystem::permissions(pak_, perms::owner_write, std::filesystem::perm_options::add);
    velkor_pak::Image image(pak_);
    EXPECT_FALSE(image.read_only());
    std::array<std::uint8_t, 32> block{};
    block.fill(0x77);
    EXPECT_TRUE(image.write_block(0x2000, block));
    EXPECT_EQ(read_file(pak_)[0x2000], 0x77);
}

#ifndef _WIN32
// The lines standard error took while `act` ran.
std::vector<std::string> error_lines_of(const std::function<void()>& act) {
    platform::StandardErrorCapture capture;
    act();
    const std::string text = capture.finish();
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A pak on a disk without room: every write fails, the file and the image keep what they had,
// no temporary file stays, and the player is told once, not once per retry of the game. Once
// there is room the writes go through, and the next full disk is told again.
TEST_F(ControllerPakFile, WritesOnAFullDiskFailAndAreToldOnce) {
    std::filesystem::create_directory(folder_ / "disk");
    test_support::SmallFileSystem disk(folder_ / "disk", 128 * 1024);
    if (!disk.available()) GTEST_SKIP() << "no file system of the test's own can be mounted here";
    const std::filesystem::path pak = folder_ / "disk" / "controller.mpk";
    write_file(pak, blank_);
    velkor_pak::Image image(pak);
    std::array<std::uint8_t, 32> block{};
    block.fill(0x5A);
    ASSERT_TRUE(disk.fill());

    std::vector<std::string> told = error_lines_of([&] {
        for (std::uint16_t address : {std::uint16_t{0x0100}, std::uint16_t{0x0200}, std::uint16_t{0x0100}}) {
            EXPECT_FALSE(image.commit(address, block)) << address;
        }
    });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("Controller Pak write failed; the pak keeps its previous content: ")) << told[0];
    EXPECT_NE(told[0].find("No space left on device"), std::string::npos) << told[0];
    EXPECT_EQ(read_file(pak), blank_);
    EXPECT_EQ(Bytes(image.data().begin(), image.data().end()), blank_);
    EXPECT_FALSE(std::filesystem::exists(with_suffix(pak, ".native-test.tmp")));

    disk.make_room();
    told = error_lines_of([&] { EXPECT_TRUE(image.commit(0x0100, block)); });
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(read_file(pak)[0x0100], 0x5A);
    ASSERT_TRUE(disk.fill());
    told = error_lines_of([&] { EXPECT_FALSE(image.commit(0x0200, block)); });
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(read_file(pak)[0x0200], blank_[0x0200]);
}

// When only the flush of the folder fails after the move, the new pak is in place: the image
// follows the file, the write still counts as failed (so the game writes it again), and the line
// says the pak was written.
TEST_F(ControllerPakFile, AFolderThatCannotBeFlushedAfterTheMoveIsToldAsWrittenButNotConfirmed) {
    write_file(pak_, blank_);
    velkor_pak::Image image(pak_);
    std::array<std::uint8_t, 32> block{};
    block.fill(0x3C);
    std::vector<std::string> told = error_lines_of([&] {
        test_support::FailingFolderFlushes failing;
        EXPECT_FALSE(image.commit(0x0400, block));
    });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("Controller Pak written, but the system could not confirm it reached the disk: "))
        << told[0];
    EXPECT_EQ(read_file(pak_)[0x0400], 0x3C);
    EXPECT_EQ(image.data()[0x0400], 0x3C);
    EXPECT_FALSE(std::filesystem::exists(with_suffix(pak_, ".native-test.tmp")));
}

// A pak on a mount that cannot be written is the player's pak all the same: it is read and
// used read only, with or without a lock file there (without one, the pak file itself is
// locked), and a second run is still kept off it.
TEST_F(ControllerPakFile, APakOnAReadOnlyMountIsUsedReadOnlyAndStillLocked) {
    for (bool lock_file_there : {true, false}) {
        SCOPED_TRACE(lock_file_there ? "with a lock file" : "without a lock file");
        const std::filesystem::path mount = folder_ / (lock_file_there ? "locked" : "unlocked");
        std::filesystem::create_directory(mount);
        test_support::SmallFileSystem disk(mount, 128 * 1024);
        if (!disk.available()) GTEST_SKIP() << "no file system of the test's own can be mounted here";
        const std::filesystem::path pak = mount / "controller.mpk";
        Bytes saved = blank_;
        saved[0x0300] = 0x99;
        write_file(pak, saved);
        if (lock_file_there) write_file(with_suffix(pak, ".lock"), {});
        ASSERT_TRUE(disk.make_read_only());

        std::string failure = thrown_by([&] {
            velkor_pak::Image image(pak);
            EXPECT_TRUE(image.read_only());
            EXPECT_EQ(Bytes(image.data().begin(), image.data().end()), saved);
            std::array<std::uint8_t, 32> block{};
            block.fill(0x11);
            EXPECT_FALSE(image.write_block(0x0300, block));
            EXPECT_EQ(thrown_by([&] { velkor_pak::Image second(pak); }), kLockUnavailable);
        });
        EXPECT_EQ(failure, "");
        EXPECT_EQ(read_file(pak), saved);
        EXPECT_EQ(std::filesystem::exists(with_suffix(pak, ".lock")), lock_file_there);
    }
}

// The process's image follows VELKOR_CONTROLLER_PAK; each case runs in a fresh process, since
// the image is created once per process.
TEST_F(ControllerPakFile, TheRunTakesItsPakFromTheEnvironmentAndGoesOnWithoutOne) {
    write_file(pak_, blank_);
    auto run = [&](const char* value, const std::function<void()>& checks) {
        platform::ForkedCallResult result = platform::run_forked([&] {
            if (value == nullptr) {
                unsetenv("VELKOR_CONTROLLER_PAK");
            } else {
                setenv("VELKOR_CONTROLLER_PAK", value, 1);
            }
            checks();
        });
        EXPECT_TRUE(result.exited) << result.standard_error;
        EXPECT_EQ(result.standard_output, "ok\n") << result.standard_error;
    };
    run(nullptr, [] {
        if (!velkor_pak::image_available() && velkor_pak::get_image() == nullptr) std::puts("ok");
    });
    run("", [] {
        if (!velkor_pak::image_available()) std::puts("ok");
    });
    std::string good = pak_.string();
    run(good.c_str(), [&] {
        if (velkor_pak::image_available() && velkor_pak::get_image()->path() == std::filesystem::weakly_canonical(pak_))
            std::puts("ok");
    });
    std::string missing = (folder_ / "missing.mpk").string();
    run(missing.c_str(), [] {
        // The first caller hears why; the run then has no pak and is not told again.
        bool first_threw = thrown_by([] { velkor_pak::image_available(); }) == kNotAPakFile;
        bool later_quiet = thrown_by([] { velkor_pak::image_available(); }).empty() && !velkor_pak::image_available() &&
                           velkor_pak::get_image() == nullptr;
        if (first_threw && later_quiet) std::puts("ok");
    });
}

// Each commit of generation g writes block (40 + g % 900) with g in its first four bytes, so
// the file after any number of commits is a function of the last generation committed.
std::uint16_t generation_block(std::uint32_t generation) {
    return static_cast<std::uint16_t>(32 * (40 + generation % 900));
}

std::array<std::uint8_t, 32> generation_content(std::uint32_t generation) {
    std::array<std::uint8_t, 32> block{};
    for (int i = 0; i < 4; ++i) block[i] = static_cast<std::uint8_t>(generation >> (24 - 8 * i));
    for (std::size_t i = 4; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(generation * 31 + i);
    return block;
}

// 0 for anything that is not a whole pak.
std::uint32_t last_generation(const Bytes& pak) {
    constexpr std::uint32_t kMostGenerations = 1000000;
    std::uint32_t last = 0;
    if (pak.size() != 32768) return 0;
    for (std::uint32_t block = 40; block < 940; ++block) {
        std::uint32_t at = 32 * block;
        std::uint32_t generation =
            static_cast<std::uint32_t>(pak[at]) << 24 | pak[at + 1] << 16 | pak[at + 2] << 8 | pak[at + 3];
        if (generation > last && generation <= kMostGenerations && generation_block(generation) == at)
            last = generation;
    }
    return last;
}

Bytes after_generations(Bytes pak, std::uint32_t last) {
    for (std::uint32_t generation = 1; generation <= last; ++generation) {
        std::array<std::uint8_t, 32> content = generation_content(generation);
        std::copy(content.begin(), content.end(), pak.begin() + generation_block(generation));
    }
    return pak;
}
#endif

#ifndef _WIN32
// A run committing as fast as it can is killed at random moments; every time, the file holds
// exactly the pak before or after one commit, and the next run opens it and goes on.
TEST_F(ControllerPakFile, ACommitCutShortAtAnyMomentLeavesTheWholePakBeforeOrAfterIt) {
    write_file(pak_, blank_);
    std::mt19937 random(16);  // fixed, so every run of the test kills at the same moments
    std::uniform_int_distribution<int> delay_us(0, 12000);
    constexpr int kRounds = 16;
    std::uint32_t generation = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::uint32_t before = generation;
        platform::ForkedChild run([&] {
            velkor_pak::Image image(pak_);
            Bytes now(image.data().begin(), image.data().end());
            for (std::uint32_t next = last_generation(now) + 1;; ++next) {
                if (!image.commit(generation_block(next), generation_content(next))) std::_Exit(3);
            }
        });
        // Wait for the run's first commit, so each round is killed while it is committing.
        ASSERT_TRUE(wait_for([&] { return last_generation(read_file(pak_)) > before; }));
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        run.kill_now();
        platform::ForkedCallResult ended = run.wait();
        ASSERT_FALSE(ended.exited) << "the run stopped committing with status " << ended.exit_status;
        Bytes pak = read_file(pak_);
        ASSERT_EQ(pak.size(), 32768u);
        generation = last_generation(pak);
        ASSERT_GT(generation, before);
        ASSERT_EQ(pak, after_generations(blank_, generation));
    }
    velkor_pak::Image image(pak_);
    EXPECT_FALSE(std::filesystem::exists(with_suffix(pak_, ".native-test.tmp")));
    ASSERT_TRUE(image.commit(generation_block(generation + 1), generation_content(generation + 1)));
    EXPECT_EQ(read_file(pak_), after_generations(blank_, generation + 1));
}
#endif

}  // namespace
