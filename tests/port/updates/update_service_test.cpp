// The update service's states, seen only through its status snapshots, against the loopback
// release server. These tests also run under ThreadSanitizer.
#include "port/updates/update_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/port/updates/release_list_writer.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/failure_text.h"
#include "tests/support/programs/release_server.h"
#include "tools/shared/hex_digest.h"

namespace velkor::updates {
namespace {

using test_support::ReleaseRoute;
using test_support::ReleaseServer;

// These texts are compared whole with the status message, so rewording one in the service fails
// the tests that expect it.
constexpr const char* kAvailable = "A verified release is available. Review the notes before downloading.";
constexpr const char* kNoneNewer = "No newer public updates are available for this edition.";
constexpr const char* kVerified = "Download verified. Close the game to install when you are ready.";
constexpr const char* kConnecting = "Connecting to the approved Velkor release source...";
// The query string is part of the key. The same text registers the route and is compared with
// recorded request paths, so a check with another page size would not be counted.
const std::string kListPath = "/repos/velkor-tests/releases/releases?per_page=100";

// busy, verified, selected tag, message
using Observed = std::tuple<bool, bool, std::string, std::string>;
// Takes all four values from one snapshot, so a comparison cannot mix the state before and after a
// worker's change.
Observed observed(const Status& status) {
    return {status.busy, status.download_verified, status.selected_release.tag, status.message};
}

// Polls until the service is idle. The first snapshot is taken at once, so this relies on check()
// and download_selected() having set busy before they return. After 30 seconds it gives back the
// still busy snapshot, and the caller's comparison then fails.
Status settled(const Service& service) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    Status status = service.status();
    while (status.busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status = service.status();
    }
    return status;
}

// Waits for a state in the middle of an operation, where settled() would run on to its end. The
// condition is tested before the clock, so one that already holds succeeds without a sleep.
template <typename Condition>
bool wait_for(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class UpdateService : public ::testing::Test {
protected:
    UpdateService() {
        std::filesystem::create_directories(data);
        // With 0.3.3 as the running version, v0.4.0 counts as newer and v0.3.3 does not. The two
        // unset variables keep the caller's own environment from changing the edition, which must
        // be "original" to match the listed release.
        environment.set("VELKOR_OPTIONS_CONFIG", (data / "options.json").string())
            .set("VELKOR_RELEASE_VERSION", "0.3.3")
            .unset("VELKOR_RELEASE_EDITION")
            .unset("VELKOR_REMASTER_TEXTURE_PACK")
            .set("VELKOR_UPDATE_REQUEST", (data / "update-request.json").string())
            .set("XDG_DATA_HOME", (scratch / "user").string());
        setup_bytes.resize(400000);
        // The first term alone repeats every 256 bytes; the shift adds one per 512 bytes, so
        // neighbouring blocks differ. Bytes 0 and 256 are both 0, while byte 512 is 1.
        for (std::size_t i = 0; i < setup_bytes.size(); ++i) setup_bytes[i] = static_cast<char>(i * 31 + (i >> 9));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any request reads it.
        std::ofstream(server.folder() / "setup.bin", std::ios::binary) << setup_bytes;
        digest = tools::hex_digest(
            std::span(reinterpret_cast<const std::uint8_t*>(setup_bytes.data()), setup_bytes.size()), "SHA256");
        // Must follow the two steps above, because the listed release carries the digest and the
        // size of the setup bytes.
        list_offers("v0.4.0");
        serve_setup("v0.4.0", "normal");
    }

    // Publishes a list holding one release. Tests call it again to change what the next check
    // finds.
    void list_offers(const std::string& tag) {
        ReleaseRoute list;
        list.body =
            nlohmann::json::array({test_release::pre_release(tag, "original", digest, setup_bytes.size())}).dump();
        server.route(kListPath, list);
    }
    void serve_list(ReleaseRoute route) { server.route(kListPath, route); }
    // The 400000 bytes make 48 full pieces of 8192 and a last one of 6784, which leaves room to
    // observe a throttled download part way.
    void serve_setup(const std::string& tag, const std::string& behaviour, double delay = 0.02) {
        ReleaseRoute setup;
        setup.body_file = server.folder() / "setup.bin";
        setup.behaviour = behaviour;
        setup.piece = 8192;
        setup.delay = delay;
        const std::string url = test_release::asset_url(tag);
        server.route(url.substr(url.find('/', 8)), setup);
    }
    std::size_t list_requests() const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) count += request.path == kListPath;
        return count;
    }

    ReleaseServer server;
    test_support::ScratchFolder scratch;
    test_support::ScopedEnvironment environment;
    // Initialised from scratch, so it has to stay declared after it.
    std::filesystem::path data = scratch / "data";
    std::string setup_bytes;
    std::string digest;
};

TEST_F(UpdateService, FromCheckToAVerifiedDownloadAndAnInstallRequest) {
    Service service;
    EXPECT_EQ(observed(service.status()), Observed(false, false, "", "Check for updates when you are ready."));

    service.check("");
    Status status = settled(service);
    EXPECT_EQ(observed(status), Observed(false, false, "v0.4.0", kAvailable));
    EXPECT_EQ(status.selected_release.sha256, digest);
    EXPECT_EQ(status.selected_release.notes, "Notes of v0.4.0");

    // Has to run before the download: a selected release alone is not enough for an install
    // request.
    EXPECT_EQ(test_support::failure_text([&] { service.request_install(); }), "Download and verify the update first");
    service.download_selected();
    status = settled(service);
    EXPECT_EQ(observed(status), Observed(false, true, "v0.4.0", kVerified));
    EXPECT_EQ(status.bytes_received, setup_bytes.size());
    // The cached file is named by the digest alone, without the tag.
    EXPECT_TRUE(std::filesystem::exists(data / "update-cache" / digest));

    service.request_install();
    EXPECT_EQ(scratch.read("data/update-request.json"), R"({"action":"install","tag":"v0.4.0"})");
    EXPECT_EQ(observed(service.status()), Observed(false, true, "v0.4.0", kVerified));

    list_offers("v0.3.3");  // nothing newer any more: the selection is replaced by none
    service.check("");
    EXPECT_EQ(observed(settled(service)), Observed(false, false, "", kNoneNewer));
}

// The stalled answer holds the worker in its check, so the calls below are certain to meet a busy
// service.
TEST_F(UpdateService, ASecondCheckWhileBusyChangesNothing) {
    ReleaseRoute slow;
    slow.body = "[]";
    slow.behaviour = "stall-headers";
    serve_list(slow);
    Service service;
    service.check("");
    // Waits until the request has reached the server; a cancel before that could leave the count
    // below at zero.
    ASSERT_TRUE(wait_for([&] { return list_requests() == 1; }));
    const Observed checking(true, false, "", kConnecting);
    EXPECT_EQ(observed(service.status()), checking);
    service.check("v9.9.9");
    service.download(Release{"v0.4.0", "https://localhost:1/x", digest, "", 1});
    EXPECT_EQ(observed(service.status()), checking);
    service.cancel();
    EXPECT_EQ(observed(settled(service)), Observed(false, false, "", "Update cancelled"));
    // Still one request after settling, so the refused check was not queued to run later.
    EXPECT_EQ(list_requests(), 1u);
}

TEST_F(UpdateService, AFailedCheckKeepsTheSelectionAndClearsVerified) {
    Service service;
    service.check("");
    settled(service);
    service.download_selected();
    // Without a verified download first, the cleared flag expected below would prove nothing.
    ASSERT_TRUE(settled(service).download_verified);

    server.route(kListPath, test_support::answering(404));
    service.check("");
    EXPECT_EQ(observed(settled(service)),
              Observed(false, false, "v0.4.0", "GitHub update check returned HTTP 404. Try again later"));

    // A list that is not JSON: the JSON library's own message.
    const std::string malformed = R"([{"tag_name": "v0.4.0",)";
    serve_list(test_support::answering(200, malformed));
    service.check("");
    // Parses the same text here to obtain the expected message, so the test does not depend on the
    // library's wording. An empty result would mean that the text had parsed.
    std::string parse_failure = test_support::failure_text([&] { auto parsed = nlohmann::json::parse(malformed); });
    ASSERT_FALSE(parse_failure.empty());
    EXPECT_EQ(observed(settled(service)), Observed(false, false, "v0.4.0", parse_failure));
}

// The list offers v0.4.0 only. The check must not fall back to it, so the selected tag stays
// empty.
TEST_F(UpdateService, ARequestedTagMissingFromTheListFails) {
    Service service;
    service.check("v0.5.0");
    EXPECT_EQ(observed(settled(service)),
              Observed(false, false, "", "The requested version has no approved compatible download"));
}

TEST_F(UpdateService, ADownloadShowsItsProgressAndCanBeCancelled) {
    serve_setup("v0.4.0", "throttle");
    Service service;
    service.check("");
    settled(service);
    service.download_selected();
    // Two pieces of 8192 have arrived, far short of 400000, so the snapshot falls inside the
    // download.
    ASSERT_TRUE(wait_for([&] { return service.status().bytes_received >= 16384; }));
    Status downloading = service.status();
    EXPECT_EQ(observed(downloading), Observed(true, false, "v0.4.0", "Downloading update..."));
    service.cancel();
    Status status = settled(service);
    EXPECT_EQ(observed(status), Observed(false, false, "v0.4.0", "Update cancelled"));
    EXPECT_LT(status.bytes_received, setup_bytes.size());
    EXPECT_FALSE(std::filesystem::exists(data / "update-cache" / digest));
}

TEST_F(UpdateService, DestroyingTheServiceMidDownloadWaitsForItsWorker) {
    serve_setup("v0.4.0", "throttle", 0.05);
    auto service = std::make_unique<Service>();
    service->check("");
    settled(*service);
    service->download_selected();
    // Received bytes show that the worker is inside the body when the service is destroyed.
    ASSERT_TRUE(wait_for([&] { return service->status().bytes_received > 0; }));
    service.reset();
    // The worker has stopped: nothing of the download appears afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(data / "update-cache" / digest));
}

TEST_F(UpdateService, TheEnvironmentNamesVersionEditionAndPlayerDataFolder) {
    {
        Service service;
        EXPECT_EQ(service.release_version(), "0.3.3");
        EXPECT_EQ(service.edition(), "original");
        EXPECT_EQ(service.player_data_folder(), data);
    }
    // Without a version the service still reports 0.3.3, a named texture pack makes the edition
    // "remastered", and without the options path there is no player data folder.
    environment.unset("VELKOR_RELEASE_VERSION")
        .set("VELKOR_REMASTER_TEXTURE_PACK", "pack.ltz")
        .unset("VELKOR_OPTIONS_CONFIG");
    {
        Service service;
        EXPECT_EQ(service.release_version(), "0.3.3");
        EXPECT_EQ(service.edition(), "remastered");
        EXPECT_TRUE(service.player_data_folder().empty());
    }
    // The texture pack is still set, so this shows that an explicit edition wins over it. Both
    // values come back as given, including the "v".
    environment.set("VELKOR_RELEASE_EDITION", "anything").set("VELKOR_RELEASE_VERSION", "v1.0.0");
    Service service;
    EXPECT_EQ(service.edition(), "anything");
    EXPECT_EQ(service.release_version(), "v1.0.0");
}

}  // namespace
}  // namespace velkor::updates
