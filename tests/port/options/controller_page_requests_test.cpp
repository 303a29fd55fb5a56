// The host loop's share of the controllers page on the main thread, with a real input system
// under the virtual display: a submission becomes a package file beside the options, an issue
// form opened through a recording xdg-open and, when the address would be too long, the package
// on the clipboard; and the page's snapshot is published.
#include "port/options/controller_page_requests.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "port/input/input_config_parser.h"
#include "port/input/input_system.h"
#include "port/input/keyboard_input.h"
#include "port/options/controller_exchange.h"
#include "port/options/controller_submission.h"
#include "tests/port/options/review_subject.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using namespace velkor::options;

// Replaces what lies outside the process: the browser opener by a script, the options path by one
// in the scratch folder. SDL and the input system are real, and each test starts and ends them in
// full.
class ControllerPageRequests : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(scratch_ / "data");
        std::filesystem::create_directories(scratch_ / "bin");
        // The script appends its first argument and a line end to opened.txt, so a test can see
        // which address was opened and, by the number of lines, how often.
        scratch_.write("bin/xdg-open",
                       "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (scratch_ / "opened.txt").string() + "'\n");
        ::chmod((scratch_ / "bin" / "xdg-open").c_str(), 0755);
        // The scratch folder comes first in PATH, so its xdg-open is found before an installed
        // one, while the shell's other programs stay reachable. The options path decides where the
        // packages are saved.
        environment_.set("PATH", (scratch_ / "bin").string() + ":" + std::getenv("PATH"))
            .set("VELKOR_OPTIONS_CONFIG", (scratch_ / "data" / "options.json").string());
        // SDL must be running before the input system is built. Video is included because the
        // clipboard belongs to it.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        velkor::input::set_current_system(
            std::make_unique<velkor::input::System>(keyboard_, velkor::input::InputConfiguration{},
                                                    velkor::input::DiagnosticSettings{}, [](const std::string&) {}));
    }
    // The system goes before SDL_Quit, in the reverse order of SetUp, and before keyboard_ is
    // destroyed with the fixture. The exchange outlives the test, so a request or message left in
    // it would reach the next one.
    void TearDown() override {
        velkor::input::set_current_system(nullptr);
        SDL_Quit();
        ControllerExchange& exchange = controller_exchange();
        std::lock_guard lock(exchange.mutex);
        exchange.submission_pending = false;
        exchange.submission_message.clear();
    }

    // Plays both sides: it files the request as the page would, runs the host loop's call and
    // returns the message meant for the player. The lock is released in between because the call
    // works on the same exchange.
    static std::string submit_and_serve(const ReviewSubject& subject = test_support::review_subject()) {
        {
            ControllerExchange& exchange = controller_exchange();
            std::lock_guard lock(exchange.mutex);
            exchange.pending_submission = subject;
            exchange.submission_pending = true;
        }
        serve_controller_page_requests();
        ControllerExchange& exchange = controller_exchange();
        std::lock_guard lock(exchange.mutex);
        // The request has to be finished whether it succeeded or not; otherwise the host loop
        // would serve it again on its next pass.
        EXPECT_FALSE(exchange.submission_pending);
        return exchange.submission_message;
    }

    // The package of the file the message names.
    nlohmann::json saved_package(const std::string& message) const {
        const std::string said = "Review form opened. Complete submission on GitHub. A local copy is saved at ";
        EXPECT_EQ(message.rfind(said, 0), 0u) << message;
        // What follows the fixed sentence is the path. The min keeps the position inside the
        // string when the message is a shorter, unexpected one: substr then gives an empty path
        // instead of throwing, and the check above has already recorded the failure.
        const std::filesystem::path saved = message.substr(std::min(said.size(), message.size()));
        EXPECT_EQ(saved.parent_path(), scratch_ / "data" / "controller-submissions");
        std::ifstream file(saved);
        // With exceptions turned off, an unreadable or damaged file gives a discarded value, which
        // the callers test for before they use it.
        return nlohmann::json::parse(file, nullptr, false);
    }

    // The script runs as a process of its own and may write after the request has returned, so the
    // file is polled every 10 ms for up to 10 seconds. On a timeout the text is empty and the
    // caller's comparison fails.
    std::string opened() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string text = scratch_.read("opened.txt");
        while (text.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            text = scratch_.read("opened.txt");
        }
        return text;
    }

    test_support::ScratchFolder scratch_;
    test_support::ScopedEnvironment environment_;
    velkor::keyboard::Input keyboard_;
};

// The normal path: the mapping text inside the package parses again, and the whole package travels
// in the address because it fits.
TEST_F(ControllerPageRequests, ASubmissionKeepsThePackageAndOpensTheFormWithTheMapping) {
    const nlohmann::json package = saved_package(submit_and_serve());
    ASSERT_FALSE(package.is_discarded());
    EXPECT_TRUE(velkor::input::parse_input_config(package["mappingConfig"].get<std::string>()).ok());
    // The address is rebuilt from the saved package with the same indentation of 2, so the
    // comparison also proves that the file and the form carry the same text.
    const std::string address = submission_form_address(test_support::review_subject(), package.dump(2));
    // Makes sure that this case really is on the short side of the limit; past it the host would
    // open a different address.
    ASSERT_LT(address.size(), kSubmissionAddressLimit);
    EXPECT_EQ(opened(), address + "\n");
}

TEST_F(ControllerPageRequests, ATooLongAddressPutsThePackageOnTheClipboard) {
    // Five alternatives on every control make the encoded package longer than browsers take.
    ReviewSubject subject = test_support::review_subject();
    // Buttons 4 to 8 exist on the fixture's device, so the profile stays valid and length is the
    // one thing that changes.
    for (auto& bindings : subject.profile.bindings) {
        bindings.clear();
        for (int index = 4; index < 9; ++index)
            bindings.push_back({velkor::input::BindingKind::button, index, 0, 1, 0.5f});
    }
    const nlohmann::json package = saved_package(submit_and_serve(subject));
    ASSERT_FALSE(package.is_discarded());
    const std::string text = package.dump(2);
    // Checks the precondition with the saved text itself: the full address must reach the limit,
    // or the clipboard path would not be tested.
    ASSERT_GE(submission_form_address(subject, text).size(), kSubmissionAddressLimit);
    // The form is still opened, with a request to paste in the mapping field where the package
    // would have been.
    EXPECT_EQ(opened(), submission_form_address(subject, kPastePackageRequest) + "\n");
    char* clipboard = SDL_GetClipboardText();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(std::string(clipboard), text);
    // SDL hands out its own copy of the clipboard text, which has to be released with SDL_free.
    SDL_free(clipboard);
}

// Without the variable there is no folder to put the package in, so the request ends with a
// sentence for the player. That the pending flag is cleared is checked inside submit_and_serve.
TEST_F(ControllerPageRequests, WithoutAnOptionsFolderNothingIsWrittenAndTheRequestEnds) {
    environment_.unset("VELKOR_OPTIONS_CONFIG");
    EXPECT_EQ(submit_and_serve(), "Options folder is required for controller submissions.");
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "data" / "controller-submissions"));
}

// A disabled profile is refused while the package is built. The host must catch that, pass the
// sentence on as the message and end the request instead of letting the exception leave the loop.
TEST_F(ControllerPageRequests, AMappingThatCannotBeSubmittedSaysWhy) {
    {
        ControllerExchange& exchange = controller_exchange();
        std::lock_guard lock(exchange.mutex);
        exchange.pending_submission = test_support::review_subject();
        exchange.pending_submission.profile.enabled = false;
        exchange.submission_pending = true;
    }
    serve_controller_page_requests();
    ControllerExchange& exchange = controller_exchange();
    std::lock_guard lock(exchange.mutex);
    EXPECT_EQ(exchange.submission_message, "Map both stick axes and your controller buttons before submitting.");
    EXPECT_FALSE(exchange.submission_pending);
}

// No request is pending here, so the call has just the snapshot to do. With no controller
// connected, the device list is empty while discovered is true: "looked and found none" is
// different from "not looked yet", for which the page shows a waiting line.
TEST_F(ControllerPageRequests, TheSnapshotIsPublishedEachCall) {
    serve_controller_page_requests();
    ControllerExchange& exchange = controller_exchange();
    std::lock_guard lock(exchange.mutex);
    EXPECT_TRUE(exchange.discovered);
    EXPECT_EQ(exchange.configuration, velkor::input::current_system()->configuration());
    EXPECT_TRUE(exchange.devices.empty());
    for (const velkor::input::PortState& port : exchange.ports) EXPECT_FALSE(port.connected);
}

}  // namespace
