// The verified download against the loopback release server: what lands in the cache (checked
// with sha256sum and a byte comparison), and what is left after every way it can fail.
#include "port/updates/verified_download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/forked_call.h"
#include "platform/running_program.h"
#include "tests/port/updates/release_list_writer.h"
#include "tests/support/formats/standard_digest.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/failure_text.h"
#include "tests/support/programs/folder_names.h"
#include "tests/support/programs/release_server.h"

namespace velkor::updates {
namespace {

using test_support::failure_text;
using test_support::names_in;
using test_support::ReleaseRoute;
using test_support::ReleaseServer;

// Covers both a wrong digest and a body that ends early; a body that is too long has its own
// message.
constexpr const char* kMismatch = "Update checksum mismatch or incomplete download; installation refused";
constexpr const char* kLinked = "Linked update cache folders are unsupported";

class VerifiedDownload : public ::testing::Test {
protected:
    // Writes the asset, describes it in the release, then serves it. A test alters a copy of that
    // release to make a promise the served bytes do not keep.
    VerifiedDownload() {
        std::filesystem::create_directories(data);
        asset = server.folder() / "setup.bin";
        std::ofstream file(asset, std::ios::binary);
        // The largest product, 299999 * 7919, is about 2.38 billion and fits 32 bits without
        // wrapping. Byte 1 is 7919 >> 3 = 989, stored as 221.
        for (std::uint32_t i = 0; i < 300000; ++i) file.put(static_cast<char>((i * 7919u) >> 3));
        // Flushes the last bytes before the digest tool and file_size read the file; otherwise the
        // release could describe a shorter one.
        file.close();
        release = Release{"v0.4.0", ReleaseServer::url("127.0.0.2", "/setup"),
                          test_support::standard_digest("sha256sum", asset), "", std::filesystem::file_size(asset)};
        serve();
    }

    // Cuts the 300000 bytes into 30 pieces of 10000. Tests call it again to change how the same
    // asset is sent.
    void serve(std::string behaviour = "normal", double delay = 0.01) {
        ReleaseRoute route;
        route.body_file = asset;
        route.behaviour = std::move(behaviour);
        route.piece = 10000;
        route.delay = delay;
        server.route("/setup", route);
    }

    // Returns the failure's message, or an empty string on success. It passes the fixture's cancel
    // flag, which nothing resets, so a download after a cancel in the same test would see it still
    // set.
    std::string download(const Release& which, const std::filesystem::path& folder,
                         const tools::DownloadProgress& progress = {}) {
        return failure_text([&] { download_release(which, folder, cancel, progress, tools::release_source()); });
    }

    // The name the update agent looks for, with no ".exe" on this system.
    std::string final_name() const { return release.sha256; }

    ReleaseServer server;
    test_support::ScratchFolder scratch;
    // The space in the name also puts such a path through the download. Declared after scratch,
    // from which it is initialised.
    std::filesystem::path data = scratch / "player data";
    std::filesystem::path asset;
    Release release;
    std::atomic<bool> cancel{false};
};

TEST_F(VerifiedDownload, AVerifiedReleaseLandsUnderItsDigestAloneWithoutTheWindowsExeEnding) {
    // A SHA-256 digest is 64 hex digits; this stops the test early if the digest tool gave
    // something else.
    ASSERT_EQ(release.sha256.size(), 64u);
    ASSERT_EQ(download(release, data), "");
    const std::filesystem::path final_path = data / kUpdateCacheFolder / final_name();
    // Comparing the whole set of names also shows that no staging file stayed beside the final
    // one.
    EXPECT_EQ(names_in(data / kUpdateCacheFolder), std::set<std::string>{final_name()});
    EXPECT_EQ(test_support::standard_digest("sha256sum", final_path), release.sha256);
    EXPECT_EQ(std::filesystem::file_size(final_path), release.size);

    // An earlier verified file of the same release is replaced.
    std::ofstream(final_path, std::ios::binary | std::ios::trunc) << "stale";
    // The stale file has the right name but five wrong bytes, so a download that merely noticed an
    // existing file would fail the digest check.
    ASSERT_EQ(download(release, data), "");
    EXPECT_EQ(test_support::standard_digest("sha256sum", final_path), release.sha256);
}

TEST_F(VerifiedDownload, BytesThatDoNotMatchThePromiseAreNeverStored) {
    Release wrong_digest = release;
    // Swaps one digit for another valid hex digit, so the digest stays well formed but is sure to
    // differ.
    wrong_digest.sha256[0] = wrong_digest.sha256[0] == 'a' ? 'b' : 'a';
    Release one_short = release;  // the body is one byte shorter than declared
    // Declares 300001 bytes for a body of 300000. The digest still matches, so the size alone has
    // to cause the refusal.
    one_short.size += 1;
    Release one_long = release;  // the body is one byte longer than declared
    // Declares 299999 bytes, so the last byte received goes over the limit, which is reported as
    // such and not as a checksum mismatch.
    one_long.size -= 1;
    struct Case {
        const char* name;
        Release release;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"a wrong digest", wrong_digest, kMismatch},
        {"a body one byte short", one_short, kMismatch},
        {"a body one byte long", one_long, "Update download exceeds its declared size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(download(c.release, data), c.failure);
        EXPECT_TRUE(names_in(data / kUpdateCacheFolder).empty());
    }
}

TEST_F(VerifiedDownload, CancelDuringTheBodyStoresNothing) {
    serve("throttle");
    // The callback sets the flag from inside the running download, at 50000 of 300000 bytes, so
    // the cancel falls within the body.
    std::string failure = download(release, data, [this](std::uint64_t total) {
        if (total >= 50000) cancel = true;
    });
    EXPECT_EQ(failure, "Update cancelled");
    EXPECT_TRUE(names_in(data / kUpdateCacheFolder).empty());
}

TEST_F(VerifiedDownload, ADownloadKilledMidBodyLeavesNoFinalFile) {
    serve("throttle", 0.05);
    const std::filesystem::path progress_mark = scratch / "receiving";
    {
        // The download runs in a child process, so it can be ended abruptly without ending the
        // test.
        platform::ForkedChild child([&] {
            download(release, data, [&](std::uint64_t total) {
                // A forked child does not share its variables with the parent, so it signals
                // through an empty file. The mark appears once 20000 bytes, two pieces, have
                // arrived.
                if (total >= 20000) std::ofstream{progress_mark};
            });
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(progress_mark) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(std::filesystem::exists(progress_mark));
        child.kill_now();
        platform::ForkedCallResult ended = child.wait();
        // Shows that the child was ended by the kill and had not already finished on its own.
        EXPECT_FALSE(ended.exited);
    }
    // Neither a final name nor a ".new" staging name may be listed here.
    EXPECT_TRUE(names_in(data / kUpdateCacheFolder).empty());
    // A later download of the same release is not disturbed by the killed one.
    serve();
    EXPECT_EQ(download(release, data), "");
    EXPECT_EQ(names_in(data / kUpdateCacheFolder), std::set<std::string>{final_name()});
}

TEST_F(VerifiedDownload, LinkedOrForeignPlacesAreRefused) {
    std::filesystem::create_directories(scratch / "elsewhere");
    std::filesystem::create_directory_symlink(scratch / "elsewhere", scratch / "linked data");
    std::filesystem::create_directories(scratch / "cache linked");
    std::filesystem::create_directory_symlink(scratch / "elsewhere", scratch / "cache linked" / kUpdateCacheFolder);
    // A staging file this process left behind is never reused or removed.
    const std::filesystem::path leftover_cache = scratch / "leftover" / kUpdateCacheFolder;
    std::filesystem::create_directories(leftover_cache);
    // Rebuilds the staging name from the digest and this process's id. The download below runs in
    // the same process, so it meets exactly this file.
    const std::filesystem::path leftover =
        leftover_cache / (release.sha256 + "-" + std::to_string(platform::current_process_id()) + ".new");
    std::ofstream(leftover) << "someone's";

    struct Case {
        const char* name;
        std::filesystem::path folder;
        std::string failure;
    };
    // The last two cases give a relative and an empty folder; both must end in the launcher
    // message.
    const std::vector<Case> cases = {
        {"player data below a symbolic link", scratch / "linked data", kLinked},
        {"update-cache a symbolic link", scratch / "cache linked", kLinked},
        {"a leftover staging file of this process", scratch / "leftover", "Cannot create the update staging file"},
        {"a relative player-data folder", "player data", "Install Velkor with its launcher before downloading updates"},
        {"no player-data folder", "", "Install Velkor with its launcher before downloading updates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(download(release, c.folder), c.failure);
    }
    // Both links lead here, so an empty folder shows that nothing was written through them before
    // the refusal.
    EXPECT_TRUE(names_in(scratch / "elsewhere").empty());
    EXPECT_EQ(names_in(leftover_cache), std::set<std::string>{leftover.filename().string()});
    EXPECT_EQ(scratch.read("leftover/update-cache/" + leftover.filename().string()), "someone's");
}

// The second path does not exist and is still accepted: the check needs an absolute path, not an
// existing one.
TEST(CheckCachePath, RelativePathsAreRefused) {
    EXPECT_EQ(failure_text([] { check_cache_path("update-cache"); }), "An absolute update cache path is required");
    EXPECT_EQ(failure_text([] { check_cache_path("/not/yet/there/update-cache"); }), "");
}

}  // namespace
}  // namespace velkor::updates
