// The review package of a submitted controller mapping as a table of refusals and one accepted
// package, the issue-form address, and the package file.
#include "port/options/controller_submission.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>

#include <unistd.h>

#include "port/input/input_config_parser.h"
#include "port/input/profile_validation.h"
#include "tests/port/options/review_subject.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using namespace velkor::options;

// Turns the outcome into text so that a table can compare it: the exception's sentence when the
// package is refused, an empty string when it is accepted. An exception of another type is not
// caught and fails the test.
std::string refusal(const ReviewSubject& subject) {
    try {
        build_review_package(subject);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Groups the refusals by what the player has to do next: name the controller, finish the mapping,
// or apply it to the device that is selected. Several faults therefore share one sentence.
TEST(ReviewPackage, RefusesWhatCannotBeSubmittedYet) {
    struct Case {
        const char* what;
        // Spoils one thing in a valid subject, so the sentence can be traced to that change. The
        // name of 129 bytes is one past the longest that is accepted.
        std::function<void(ReviewSubject&)> change;
        const char* sentence;
    };
    const Case cases[] = {
        {"empty type", [](ReviewSubject& s) { s.profile.controller_type.clear(); },
         "Enter a controller name and select its type first."},
        {"name begins with a space", [](ReviewSubject& s) { s.profile.display_name = " Pad"; },
         "Enter a controller name and select its type first."},
        {"name with a control byte", [](ReviewSubject& s) { s.profile.display_name = "Pad\x7F"; },
         "Enter a controller name and select its type first."},
        {"name of 129 bytes", [](ReviewSubject& s) { s.profile.display_name = std::string(129, 'p'); },
         "Enter a controller name and select its type first."},
        {"disabled", [](ReviewSubject& s) { s.profile.enabled = false; },
         "Map both stick axes and your controller buttons before submitting."},
        {"no stick Y", [](ReviewSubject& s) { s.profile.stick_y.set = false; },
         "Map both stick axes and your controller buttons before submitting."},
        {"another device selected", [](ReviewSubject& s) { s.device.guid = std::string(32, 'b'); },
         "Apply your device mapping before submitting it."},
        {"opened as a game controller", [](ReviewSubject& s) { s.device.gamecontroller = true; },
         "Apply your device mapping before submitting it."},
    };
    for (const Case& c : cases) {
        // A new subject for each case keeps the faults from adding up.
        ReviewSubject subject = test_support::review_subject();
        c.change(subject);
        EXPECT_EQ(refusal(subject), c.sentence) << c.what;
    }
    // A binding past the device's buttons: the profile check's own sentence.
    ReviewSubject beyond = test_support::review_subject();
    // With one button, index 0 is the only valid one, so A on index 1 points past the end.
    beyond.device.buttons = 1;  // A is bound to button 1
    // The arguments after the profile are the device's buttons, axes and hats: 1, 4 and 1. The
    // sentence is taken from the check itself, so this test does not depend on its wording.
    const std::optional<std::string> fault = velkor::input::validate_profile(beyond.profile, 1, 4, 1);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(refusal(beyond), *fault);
}

// Checks the package in both of its forms: the readable fields for the reviewer and the
// configuration text that can be loaded. Both must describe the same profile.
TEST(ReviewPackage, AnAcceptedPackageCarriesTheMappingAndItsConfigurationText) {
    const nlohmann::json package = build_review_package(test_support::review_subject());
    EXPECT_EQ(package["schema"], 1);
    EXPECT_EQ(package["reviewStatus"], "pending");
    EXPECT_EQ(package["controllerName"], "Pad & Co");
    EXPECT_EQ(package["controllerType"], "ps4");
    EXPECT_EQ(package["deviceGuid"], std::string(32, 'a'));
    EXPECT_EQ(package["inputBackend"], "SDL raw joystick");
    EXPECT_EQ(package["capabilities"], (nlohmann::json{{"buttons", 12}, {"axes", 4}, {"hats", 1}}));
    // All 14 controls are listed, including those with nothing bound. B below is an empty array
    // and not an absent key, so a reader can tell "unassigned" from "left out".
    EXPECT_EQ(package["buttons"].size(), 14u);
    // Each control holds a list, because it can have several alternatives. Every entry carries all
    // five fields, also those its kind does not use, such as the hat mask of a button.
    EXPECT_EQ(package["buttons"]["A"],
              (nlohmann::json::array(
                  {{{"kind", "button"}, {"index", 1}, {"hatMask", 0}, {"axisSign", 1}, {"threshold", 0.5}}})));
    EXPECT_EQ(package["buttons"]["Start"][0]["kind"], "hat");
    // The mask 4 is SDL's value for hat down; the page shows the same binding as "D-pad Down".
    EXPECT_EQ(package["buttons"]["Start"][0]["hatMask"], 4);
    // An axis used as a button needs a direction, and -1 means that it is pressed on the negative
    // side.
    EXPECT_EQ(package["buttons"]["Z"][0]["kind"], "axis");
    EXPECT_EQ(package["buttons"]["Z"][0]["axisSign"], -1);
    EXPECT_EQ(package["buttons"]["B"], nlohmann::json::array());
    EXPECT_EQ(package["stickX"], (nlohmann::json{{"axis", 0}, {"invert", false}}));
    EXPECT_EQ(package["stickY"], (nlohmann::json{{"axis", 1}, {"invert", true}}));
    const std::string config = package["mappingConfig"];
    const velkor::input::InputParseResult parsed = velkor::input::parse_input_config(config);
    // The error text is evaluated only if the parse failed, so front() is not called on a
    // successful result.
    ASSERT_TRUE(parsed.ok()) << parsed.errors.front();
    // The submitted text holds this one profile and leaves the keyboard on no port, so the
    // submitter's own keyboard choice is not part of it.
    EXPECT_EQ(parsed.configuration.keyboard_port, velkor::input::kNoKeyboardPort);
    ASSERT_EQ(parsed.configuration.profiles.size(), 1u);
    // Full equality shows that nothing is lost between the profile and its text, including
    // thresholds and inverted axes.
    EXPECT_EQ(parsed.configuration.profiles[0], test_support::review_subject().profile);
}

// Name, type and package are placed in the query. A raw "&" in the name would end its field early
// and a raw line end is not allowed in an address, so they become %26 and %0A; spaces become %20
// and not a plus sign.
TEST(SubmissionForm, TheAddressCarriesTheEncodedFields) {
    const std::string address = submission_form_address(test_support::review_subject(), "{\"a\": 1}\n");
    EXPECT_EQ(address, std::string(kSubmissionFormAddress) +
                           "&title=%5BController%20submission%5D%20Pad%20%26%20Co&controller-name=Pad%20%26%20Co"
                           "&controller-type=PS4&mapping=%7B%22a%22%3A%201%7D%0A");
    // Letters, the dash, the dot, the underscore and the tilde may stand in an address as they are
    // and must not be encoded.
    EXPECT_EQ(percent_encode("a-b.c_d~e"), "a-b.c_d~e");
    // The last two rows show the fallback: a key without an entry, as well as an empty one, is
    // shown as PS3.
    const std::pair<const char*, const char*> types[] = {{"ps3", "PS3"},
                                                         {"xbox-one-wireless", "Xbox One wireless"},
                                                         {"n64-wireless", "N64 wireless / USB dongle"},
                                                         {"gamecube", "PS3"},
                                                         {"", "PS3"}};
    for (auto [key, name] : types) EXPECT_EQ(controller_type_display_name(key), name) << key;
}

// Covers where a package may go and what happens when its name is taken. A package already on disk
// is never replaced: the second writer is refused and its text is dropped.
TEST(ReviewPackageFile, IsWrittenWholeOnceAndNeverOverAnother) {
    test_support::ScratchFolder scratch;
    EXPECT_THROW(
        {
            try {
                save_review_package("relative/folder", "{}");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Controller submission folder must be absolute.");
                throw;
            }
        },
        std::runtime_error);
    // The refusal must come before a folder is created, or the relative path would leave one in
    // the working directory.
    EXPECT_FALSE(std::filesystem::exists("relative"));

    // Neither level exists yet, so the save has to create both.
    const std::filesystem::path folder = scratch / "data" / "controller-submissions";
    const std::filesystem::path first = save_review_package(folder, "{\"first\": 1}");
    // The name is "controller-", the process id, "-" and a time in milliseconds. The id separates
    // two running programs, the time two packages of one program.
    const std::string prefix = "controller-" + std::to_string(::getpid()) + "-";
    EXPECT_EQ(first.filename().string().rfind(prefix, 0), 0u);

    // A package whose name is taken (two in one millisecond share a name) is refused and the
    // package already there kept.
    const std::string stem = first.stem().string();
    // The time is read back from the name so that the next save can ask for the very same one.
    // Waiting for the clock to repeat a millisecond would not be reliable.
    const std::uint64_t first_milliseconds = std::stoull(stem.substr(prefix.size()));
    std::string second_failure;
    try {
        save_review_package(folder, "{\"second\": 2}", first_milliseconds);
    } catch (const std::runtime_error& error) {
        second_failure = error.what();
    }
    EXPECT_EQ(second_failure, "Cannot create controller review package.");
    EXPECT_EQ(scratch.read("data/controller-submissions/" + first.filename().string()), "{\"first\": 1}");
    // One entry means that the refused save left neither a second package nor a partial file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    // The next millisecond's name is free.
    const std::filesystem::path next = save_review_package(folder, "{\"next\": 3}", first_milliseconds + 1);
    EXPECT_EQ(next.filename().string(), prefix + std::to_string(first_milliseconds + 1) + ".json");
    EXPECT_EQ(scratch.read("data/controller-submissions/" + next.filename().string()), "{\"next\": 3}");
}

}  // namespace
