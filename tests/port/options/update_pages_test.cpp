// The Updates and Support pages' actions: the mail draft's address, the automatic check saved
// with the options, an install confirmed after a verified download on the loopback release
// server (the request is written and the host loop ends the run), and the desktop's link and
// clipboard calls run by the host loop on the main thread, with a recording xdg-open.
#include "port/options/update_pages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "port/host_event_loop.h"
#include "port/options/main_thread_tasks.h"
#include "port/options/settings_actions.h"
#include "runtime/start/game_status.h"
#include "tests/port/updates/release_list_writer.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/release_server.h"
#include "tools/shared/hex_digest.h"

namespace {

using namespace velkor::options;

TEST(SupportMail, TheSubjectIsPercentEncodedByteByByte) {
    EXPECT_EQ(
        compose_support_mail("0.3.3", "remastered"),
        std::string("mailto:") + kSupportAddress + "?subject=Velkor%20Zenvar%20remastered%20Native%200.3.3%20support");
    // Letters, digits, the hyphen and the dot pass unchanged; the underscore and the tilde are
    // encoded too. The percent sign must become %25, or a mail program would read it as the start
    // of an escape. The last but one case is a single accented letter of two UTF-8 bytes, which
    // gives two escapes.
    const std::pair<const char*, const char*> cases[] = {
        {"aZ09-.", "aZ09-."},   {"a_b~c", "a%5Fb%7Ec"},   {"100%", "100%25"},
        {"\xC3\xA9", "%C3%A9"}, {"&?=/", "%26%3F%3D%2F"},
    };
    for (auto [text, encoded] : cases) EXPECT_EQ(encode_mail_subject(text), encoded) << text;
}

// Points the options file, the update request and the user data folder into a scratch folder, and
// starts SDL with its event queue but no video. The game status and the host loop are shared by
// the whole process, so they are reset for each test, and a run ended by one test does not carry
// over to the next.
class UpdatePages : public testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before a test saves, because saving the options refuses a
        // missing folder instead of creating it.
        std::filesystem::create_directories(data_);
        environment_.set("VELKOR_OPTIONS_CONFIG", (data_ / "options.json").string())
            .set("VELKOR_RELEASE_VERSION", "0.3.3")
            .unset("VELKOR_RELEASE_EDITION")
            .unset("VELKOR_REMASTER_TEXTURE_PACK")
            .unset("VELKOR_RUN_SECONDS")
            .set("VELKOR_UPDATE_REQUEST", (data_ / "update-request.json").string())
            .set("XDG_DATA_HOME", (scratch_ / "user").string());
        // A fatal failure here keeps the test body from running, though TearDown still runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        runtime::reset_game_status();
        velkor::reset_host_event_loop();
    }
    void TearDown() override {
        SDL_Quit();
        runtime::reset_game_status();
    }

    test_support::ScratchFolder scratch_;
    test_support::ScopedEnvironment environment_;
    // Built from scratch_, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    std::filesystem::path data_ = scratch_ / "data";
};

// A failed save undoes the change, so the switch shows what the next run will find. The second
// half saves into an existing folder and loads the file again to prove it. Both calls pass a null
// service, so the choice can be saved without one.
TEST_F(UpdatePages, TurningTheAutomaticCheckOnWithoutTheOptionsFolderPutsItBack) {
    Options options = load_options(data_ / "missing" / "options.json");
    EXPECT_EQ(set_update_auto_check(options, nullptr, true), "Options folder must already exist");
    EXPECT_FALSE(options.updateAutoCheck);
    Options kept = load_options(data_ / "options.json");
    EXPECT_EQ(set_update_auto_check(kept, nullptr, true), "");
    EXPECT_TRUE(load_options(data_ / "options.json").updateAutoCheck);
}

// A run given no options file (VELKOR_OPTIONS_CONFIG unset) keeps the choice for itself and says
// that it could not be saved.
TEST_F(UpdatePages, TurningTheAutomaticCheckOnWithoutAnOptionsFileSaysItCouldNotSaveAndKeepsIt) {
    Options options = load_options("");
    EXPECT_EQ(set_update_auto_check(options, nullptr, true), kOptionsNotSaved);
    EXPECT_TRUE(options.updateAutoCheck);
    // The fixture still sets VELKOR_OPTIONS_CONFIG to a path in this folder, so finding it empty
    // shows that the save follows the path the options were loaded with and not the variable.
    EXPECT_TRUE(std::filesystem::is_empty(data_));
}

TEST_F(UpdatePages, AnInstallNeedsAVerifiedDownloadThenEndsTheRun) {
    test_support::ReleaseServer server;
    std::string setup(300000, 'v');
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the server is asked for it.
    std::ofstream(server.folder() / "setup.bin", std::ios::binary) << setup;
    const std::string digest = velkor::tools::hex_digest(
        std::span(reinterpret_cast<const std::uint8_t*>(setup.data()), setup.size()), "SHA256");
    test_support::ReleaseRoute list;
    // The list announces the digest and size of the very bytes the server will send, which lets
    // the download verify.
    list.body = nlohmann::json::array({test_release::pre_release("v0.4.0", "original", digest, setup.size())}).dump();
    server.route("/repos/velkor-tests/releases/releases?per_page=100", list);
    test_support::ReleaseRoute asset;
    asset.body_file = server.folder() / "setup.bin";
    const std::string url = test_release::asset_url("v0.4.0");
    server.route(url.substr(url.find('/', 8)), asset);

    velkor::updates::Service service;
    // Waits for the service's background work by polling. After 30 seconds it returns anyway, and
    // the checks that follow report the failure instead of the test hanging.
    auto settle = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (service.status().busy && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    service.check("");
    settle();
    EXPECT_EQ(confirm_install(service), "Download and verify the update first");
    // Counts the quit events in the queue without removing them; a refused install must not have
    // asked the run to end.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0);
    service.download_selected();
    settle();
    ASSERT_TRUE(service.status().download_verified) << service.status().message;

    EXPECT_EQ(confirm_install(service), "");
    // The tag comes from the release list, so the request names the release that was downloaded
    // and verified.
    EXPECT_EQ(scratch_.read("data/update-request.json"), R"({"action":"install","tag":"v0.4.0"})");
    testing::internal::CaptureStdout();
    // Confirming has only queued the end of the run; the host loop acts on it here and prints the
    // record. The search allows for other output around it.
    velkor::run_host_events();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("NATIVE_QUIT_REQUESTED\n"), std::string::npos);
}

// SDL starts xdg-open in a process of its own and does not wait for it, so the recording is
// awaited.
TEST_F(UpdatePages, LinksOpenThroughXdgOpenOnTheMainThread) {
    const std::filesystem::path bin = scratch_ / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path recorded = scratch_ / "opened.txt";
    scratch_.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + recorded.string() + "'\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    // The scratch folder comes first so that this xdg-open is found before the desktop's; the old
    // path stays for whatever else is run.
    environment_.set("PATH", bin.string() + ":" + std::getenv("PATH"));
    // Returns the recording once it holds the given number of complete lines, or as it stands
    // after 10 seconds. Counting line ends avoids taking a half-written line for a finished one. A
    // file that does not exist yet reads as empty.
    auto opened = [&](std::size_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string text = scratch_.read("opened.txt");
        while (std::count(text.begin(), text.end(), '\n') < static_cast<std::ptrdiff_t>(lines) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            text = scratch_.read("opened.txt");
        }
        return text;
    };

    open_support_mail("0.3.3", "original");
    // Gives a link opened too early time to reach the recording, so the empty check means
    // something.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(scratch_.read("opened.txt"), "");  // nothing until the main thread runs it
    run_main_thread_tasks();
    EXPECT_EQ(opened(1), compose_support_mail("0.3.3", "original") + "\n");
    EXPECT_EQ(support_status_text(),
              "Review the draft in your mail application. If no draft appeared, use Copy email address.");

    open_support_invite();
    run_main_thread_tasks();
    // The file is added to, so both links are expected. The first was awaited before the second
    // was opened, which fixes their order.
    EXPECT_EQ(opened(2), compose_support_mail("0.3.3", "original") + "\n" + kSupportInvite + "\n");
    EXPECT_EQ(support_status_text(), "");  // opening the invite clears the line
}

// SDL's clipboard needs the video subsystem, which the fixture does not start, so the copy fails
// when the main thread runs it and the status line tells the player where to find the address.
TEST_F(UpdatePages, WithoutAClipboardTheAddressStaysForCopyingByHand) {
    copy_support_address();
    run_main_thread_tasks();
    EXPECT_EQ(support_status_text(), "Could not access the clipboard. The address is shown below.");
}

}  // namespace
