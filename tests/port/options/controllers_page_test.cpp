// The Controllers page on an ImGui context of the test's own: its decisions on a hand-made
// device snapshot (ports, one device a port, the keyboard following, names, defaults, the
// unlisted form, the save and submission handed to the host loop), and what each frame draws as
// a transcript of ImGui's own text log, popups included.
#include "port/options/controllers_page.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "port/input/builtin_profiles.h"
#include "port/options/binding_capture.h"
#include "port/options/settings_actions.h"
#include "tests/port/options/review_subject.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using namespace velkor::options;
using velkor::input::DeviceSummary;
using velkor::input::InputProfile;

// Two made-up device ids of the usual 32 characters. The first is also the id in the review
// fixture; the second stands for a pad that SDL knows as a game controller.
const std::string kRawGuid(32, 'a');
const std::string kPadGuid(32, 'b');

// Ports are counted from 0, so port 0 is drawn as "Port 1", and -1 means the device is on no port.
// The counts of buttons, axes and hats are enough for the bindings used here.
DeviceSummary device(const std::string& guid, const char* name, bool gamecontroller, int port) {
    DeviceSummary summary;
    summary.guid = guid;
    summary.name = name;
    summary.gamecontroller = gamecontroller;
    summary.port = port;
    summary.buttons = 12;
    summary.axes = 4;
    summary.hats = 1;
    return summary;
}

// Page, exchange, capture and capture clock are shared by the whole process, so each test sets
// them back before and after. Tests drive the page in two ways: by calling its decision functions
// directly, or by drawing a frame and searching the text it logged.
class ControllersPageTest : public testing::Test {
protected:
    void SetUp() override {
        // Time moves only when a test changes now_, so timeouts can be checked without waiting.
        // The function refers to this fixture, which is why TearDown has to replace it.
        set_capture_clock([this] { return now_; });
        reset_page();
        reset_exchange();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from loading window positions of an earlier run and from writing its
        // settings file to the working directory.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1000.0f, 1400.0f);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // There is no renderer here to ask for the font texture. This call builds the font atlas,
        // which ImGui requires before the first NewFrame; the pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override {
        ImGui::DestroyContext();
        end_capture();
        // Hands the clock back to SDL's ticks, so that nothing refers to now_ after the fixture is
        // gone.
        set_capture_clock([] { return SDL_GetTicks64(); });
        reset_page();
        reset_exchange();
    }

    static ControllersPage& page() { return controllers_page(); }
    // Ends a running capture first, then empties the page. With has_working false the next frame
    // takes a new working copy from the exchange.
    static void reset_page() {
        end_capture();
        ControllersPage& state = page();
        state.working = {};
        state.has_working = false;
        state.working_revision = 0;
        state.selected_port = 0;
        state.selected_guid.clear();
        state.message.clear();
        state.unlisted = {};
    }
    static void reset_exchange() {
        // The fields are reset one at a time under the lock, because the exchange holds its own
        // mutex and so cannot be assigned as a whole.
        ControllerExchange& exchange = controller_exchange();
        std::lock_guard lock(exchange.mutex);
        exchange.discovered = false;
        exchange.devices.clear();
        exchange.configuration = {};
        exchange.applied_revision = 0;
        exchange.ports = {};
        exchange.save_pending = false;
        exchange.saving = false;
        exchange.pending_configuration = {};
        exchange.save_error.clear();
        exchange.submission_pending = false;
        exchange.pending_submission = {};
        exchange.submission_message.clear();
    }
    // What the host loop publishes.
    static void publish(std::vector<DeviceSummary> devices, velkor::input::InputConfiguration configuration = {}) {
        // Leaves applied_revision alone. A page that already has a working copy therefore keeps it
        // after a second publish; a test that wants it replaced has to raise the revision.
        ControllerExchange& exchange = controller_exchange();
        std::lock_guard lock(exchange.mutex);
        exchange.discovered = true;
        exchange.devices = std::move(devices);
        exchange.configuration = std::move(configuration);
    }

    // The submittable pad of the review fixture on port 1, its profile saved; returns the pad.
    static DeviceSummary publish_subject(velkor::options::ReviewSubject subject, std::int32_t keyboard_port = 0) {
        DeviceSummary pad = subject.device;
        // The page lists devices by port, and the tests need the pad on the first one, which is
        // selected after a reset.
        pad.port = 0;
        velkor::input::InputConfiguration configuration;
        configuration.profiles = {subject.profile};
        configuration.keyboard_port = keyboard_port;
        publish({pad}, configuration);
        return pad;
    }

    // One frame of the page inside a window; `before` runs inside the window first (to open a
    // popup the way its button does). Returns ImGui's text log of the frame.
    std::string frame(const std::function<void()>& before = {}) {
        // ImGui requires a time step above zero and no platform layer supplies one, so a fixed
        // sixtieth of a second is used.
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Page");
        // The log goes to a file: a popup's window ends the log when it ends, and a file keeps
        // what was written until then.
        const std::filesystem::path log = scratch_ / "transcript.txt";
        // LogToFile appends, so without this the text of earlier frames would still be found and
        // the checks for absent text would fail.
        std::filesystem::remove(log);
        ImGui::LogToFile(-1, log.c_str());
        // Has to run after Begin: ImGui forms a popup's id from the current window, and one opened
        // outside it would not match the one the page draws.
        if (before) before();
        draw_controllers_page(options_);
        ImGui::LogFinish();
        ImGui::End();
        // Closes the frame, as ImGui expects before the next NewFrame. The draw data it produces
        // is not shown anywhere.
        ImGui::Render();
        std::ifstream file(log);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Two frames: a popup asked for opens on the frame after.
    std::string frame_with_popup(const char* popup) {
        frame([popup] { ImGui::OpenPopup(popup); });
        return frame();
    }

    test_support::ScratchFolder scratch_;
    Options options_;
    std::uint64_t now_ = 1000;
};

// The page must not take a working copy before the host has published. A copy of the empty
// exchange would later look like the player's own settings.
TEST_F(ControllersPageTest, BeforeTheFirstSnapshotOnlyTheWaitingLineIsDrawn) {
    const std::string transcript = frame();
    EXPECT_NE(transcript.find("Waiting for controller discovery..."), std::string::npos);
    EXPECT_EQ(transcript.find("Port 1"), std::string::npos);
    EXPECT_FALSE(page().has_working);
}

TEST_F(ControllersPageTest, TheFirstFrameDrawsThePortsKeyboardTableAndStick) {
    // An Xbox pad on the first port and no saved profile, so everything the page shows about
    // bindings comes from the defaults it adds itself.
    publish({device(kPadGuid, "Some Xbox Pad", true, 0)});
    const std::string transcript = frame();
    for (const char* text : {"Port 1",
                             "Port 2",
                             "Port 3",
                             "Port 4",
                             "Controller accessory",
                             "Memory Pak: no save image is configured",
                             "Pak changes take effect on the next launch after Apply and save.",
                             "Keyboard (default input)",
                             "+ Add device",
                             "Xbox One controller",
                             "Set defaults",
                             "Clear controller bindings",
                             "N64 control",
                             "Keyboard",
                             "Controller bindings",
                             "C-Right",
                             "Enter",
                             "Analog stick",
                             "Keyboard: arrow keys steer / move the stick",
                             "Left / right: Axis 1",
                             "Sensitivity",
                             "Deadzone",
                             "Live stick: X 0.00  Y 0.00",
                             "Submit mapping for review"}) {
        EXPECT_NE(transcript.find(text), std::string::npos) << text << "\n" << transcript;
    }
    // The first device of the port became selected and got the standard profile.
    EXPECT_EQ(page().selected_guid, kPadGuid);
    // Stops the test here on null, because the next line reads through the pointer.
    ASSERT_NE(find_working_profile(page()), nullptr);
    // The id shows where the profile came from: "device-" and the device's id mark one created for
    // a game controller that had none.
    EXPECT_EQ(find_working_profile(page())->id, "device-" + kPadGuid);
}

// The hint depends on the port as well as on the choice. Choice 0 is the Memory Pak and 1 the
// rumble pack; the save storage line appears on port 1, which is drawn as "Port 2".
TEST_F(ControllersPageTest, AccessoryLinesFollowThePortAndChoice) {
    publish({});
    struct Case {
        int port;
        std::int32_t pak;
        const char* line;
    };
    for (const Case& c :
         {Case{1, 0, "Memory Pak save storage is currently available on Port 1."},
          Case{0, 1, "Detected rumble support: Not detected"}, Case{2, 1, "Not all controllers support rumble."}}) {
        select_port(page(), c.port);
        options_.controllerPaks[static_cast<std::size_t>(c.port)] = c.pak;
        EXPECT_NE(frame().find(c.line), std::string::npos) << c.line;
    }
}

// Selecting a port just clears the device. The next frame picks the first device on that port, so
// the page never shows a device that belongs to another one.
TEST_F(ControllersPageTest, ChoosingTheThirdPortClearsTheSelectionAndItsFirstDeviceIsTakenNextFrame) {
    publish({device(kPadGuid, "Pad", true, 0), device(kRawGuid, "Raw", false, 2)});
    frame();
    EXPECT_EQ(page().selected_guid, kPadGuid);
    select_port(page(), 2);
    EXPECT_TRUE(page().selected_guid.empty());
    const std::string transcript = frame();
    EXPECT_EQ(page().selected_guid, kRawGuid);
    // A raw joystick gets no profile by itself, so there is nothing to reset or clear.
    EXPECT_EQ(transcript.find("Set defaults"), std::string::npos);
    EXPECT_NE(transcript.find("Raw"), std::string::npos);
}

// A port holds one device. Adding the raw joystick removes the pad's assignment, but the pad's
// profile is kept in case it is added again, and the keyboard moves to the same port so that both
// can be used there.
TEST_F(ControllersPageTest, AddingASecondDeviceTakesThePortAndTheKeyboardFollows) {
    const DeviceSummary first = device(kPadGuid, "Pad", true, -1);
    const DeviceSummary second = device(kRawGuid, "Raw", false, -1);
    publish({first, second});
    frame();
    select_port(page(), 1);
    // Adds to the port selected just before, here 1. The second argument is the profile to use if
    // the device does not have one yet.
    add_device_to_port(first, profile_for_device(first, "device-"));
    add_device_to_port(second, profile_for_device(second, "device-"));
    EXPECT_EQ(page().working.assignments.count(kPadGuid), 0u);
    EXPECT_EQ(page().working.assignments.at(kRawGuid), 1);
    EXPECT_EQ(page().working.profiles.size(), 2u);  // the first one's profile stays
    EXPECT_EQ(page().working.keyboard_port, 1);
    EXPECT_EQ(page().selected_guid, kRawGuid);
    EXPECT_EQ(page().message, "Raw bindings added beside Keyboard. Apply and save to use them.");
    EXPECT_FALSE(page().working.profiles[1].enabled);  // a raw joystick starts with nothing bound
    // An existing profile is kept, not replaced.
    InputProfile other;
    // Has the raw joystick's id but a different profile id, so it can be seen which of the two
    // survives. Replacing the existing profile would lose the player's bindings.
    other.guid = kRawGuid;
    other.id = "other";
    add_device_to_port(second, other);
    EXPECT_EQ(page().working.profiles[1].id, "device-" + kRawGuid);
}

// Follows one device through the order of preference: the wired pad gets its known name instead of
// "USB Gamepad", and once a profile with a name exists that name wins. A device that matches
// nothing keeps the name it reports.
TEST_F(ControllersPageTest, DeviceNamesPreferTheProfileThenKnownThenXboxThenOwn) {
    publish({});
    frame();
    DeviceSummary wired = device(kWiredN64Guid, "USB Gamepad", false, 0);
    DeviceSummary xbox = device(kPadGuid, "Microsoft XBOX pad", true, 0);
    DeviceSummary raw = device(kRawGuid, "Generic Stick", false, 0);
    EXPECT_EQ(device_display_name(wired), "Wired N64 controller");
    EXPECT_EQ(device_display_name(device(kWirelessN64Guid, "x", false, 0)), "Wireless / USB dongle N64 controller");
    EXPECT_EQ(device_display_name(xbox), "Xbox One controller");
    EXPECT_EQ(device_display_name(raw), "Generic Stick");
    InputProfile named;
    named.guid = kWiredN64Guid;
    named.display_name = "My Pad";
    page().working.profiles.push_back(named);
    EXPECT_EQ(device_display_name(wired), "My Pad");
    EXPECT_FALSE(known_controller_name(kRawGuid).has_value());
}

// The known families come first in a fixed order, connected or not, then other devices, and the
// entry for unlisted controllers last. The positions in the transcript give the order in which
// they were drawn.
TEST_F(ControllersPageTest, TheAddPopupListsFamiliesOthersAndUnlisted) {
    publish({device(kWiredN64Guid, "USB Gamepad", false, -1), device(kRawGuid, "Generic Stick", false, -1)});
    const std::string transcript = frame_with_popup("Add input device");
    const std::size_t xbox = transcript.find("Xbox One controller Not connected");
    const std::size_t wired = transcript.find("Wired N64 controller");
    const std::size_t wireless = transcript.find("Wireless / USB dongle N64 controller Not connected");
    const std::size_t other = transcript.find("Generic Stick");
    const std::size_t unlisted = transcript.find("Unlisted...");
    ASSERT_NE(xbox, std::string::npos) << transcript;
    EXPECT_LT(xbox, wired);
    EXPECT_LT(wired, wireless);
    EXPECT_LT(wireless, other);
    EXPECT_LT(other, unlisted);
    // A device of a known family is listed under the family's name, so its own name must not
    // appear as a second entry.
    EXPECT_EQ(transcript.find("USB Gamepad"), std::string::npos);
}

// A name has 1 to 128 bytes, does not begin or end with a space and holds no control bytes. A type
// and a connected device are needed too. The table checks the name rule and the button's condition
// side by side, then one valid form is carried through to the profile.
TEST_F(ControllersPageTest, UnlistedControllerNamesAndChoices) {
    const DeviceSummary raw = device(kRawGuid, "Generic Stick", false, -1);
    publish({raw});
    frame();
    struct Case {
        std::string name;
        int type;
        std::string guid;
        bool accepted;
    };
    for (const Case& c :
         {Case{" Pad", 1, kRawGuid, false}, Case{"Pad ", 1, kRawGuid, false},
          Case{std::string(129, 'p'), 1, kRawGuid, false}, Case{std::string(128, 'p'), 1, kRawGuid, true},
          Case{"", 1, kRawGuid, false}, Case{"Pad\x7f", 1, kRawGuid, false}, Case{"Pad\t1", 1, kRawGuid, false},
          Case{"Pad", -1, kRawGuid, false}, Case{"Pad", 1, "", false}, Case{"Pad & Co", 6, kRawGuid, true}}) {
        EXPECT_EQ(valid_controller_name(c.name) && c.type >= 0 && !c.guid.empty(), c.accepted) << c.name;
        UnlistedControllerForm& form = page().unlisted;
        // memcpy brings no terminator, so the buffer is zeroed first; otherwise the tail of a
        // longer name from the case before would remain.
        std::memset(form.name, 0, sizeof(form.name));
        // The length is capped at the buffer's size, so the overlong name cannot write past it.
        std::memcpy(form.name, c.name.data(), std::min(c.name.size(), sizeof(form.name)));
        form.type = c.type;
        form.device_guid = c.guid;
        EXPECT_EQ(can_add_unlisted(page(), {raw}), c.accepted && c.name.size() <= 128) << c.name;
    }
    // Filled in again in full, so the part below does not depend on which case stands last in the
    // table.
    std::strcpy(page().unlisted.name, "Pad & Co");
    page().unlisted.type = 6;
    page().unlisted.device_guid = kRawGuid;
    add_unlisted_controller(page(), {raw});
    const InputProfile* profile = find_working_profile(page());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->id, "unlisted-" + kRawGuid);
    EXPECT_EQ(profile->display_name, "Pad & Co");
    EXPECT_EQ(profile->controller_type, "n64-wireless");
    // Nothing is bound yet, so the profile starts disabled. Entry 6 of the type list is stored by
    // its key, "n64-wireless", and not by its position.
    EXPECT_FALSE(profile->enabled);
    EXPECT_EQ(page().message, "Controller added. Map and test your inputs, then submit them for review.");
}

TEST_F(ControllersPageTest, TheUnlistedFormDrawsItsFieldsAndKeepsAddDisabledWithoutAType) {
    publish({device(kRawGuid, "Generic Stick", false, -1)});
    frame();
    // Asks for the form through the page's own flag. One frame is enough here, because the page
    // opens the popup and draws it in the same pass.
    page().unlisted.open_requested = true;
    const std::string transcript = frame();
    for (const char* text :
         {"Name your controller and select its type.", "Controller name", "Controller type", "Select connected device",
          "Physical device", "Next, use the + buttons to assign your controller inputs alongside Keyboard.",
          "Add and map inputs", "Cancel"}) {
        EXPECT_NE(transcript.find(text), std::string::npos) << text << "\n" << transcript;
    }
    // Nothing has been typed or chosen in the form, so the device being connected is not enough to
    // enable the button.
    EXPECT_FALSE(can_add_unlisted(page(), {device(kRawGuid, "Generic Stick", false, -1)}));
}

// The source of the defaults depends on the device: its saved profile, a built-in one for a known
// device, the standard mapping for a game controller, or none. With none the player's edits have
// to stay.
TEST_F(ControllersPageTest, SetDefaultsPerKindOfDevice) {
    const DeviceSummary raw = device(kRawGuid, "Generic Stick", false, 0);
    const DeviceSummary pad = device(kPadGuid, "Pad", true, 0);
    const DeviceSummary wired = device(kWiredN64Guid, "USB Gamepad", false, 0);
    // Saved for the pad alone. Its id begins with "saved-", which tells it apart from the standard
    // profile beginning with "device-".
    InputProfile saved = profile_for_device(pad, "saved-");
    saved.sensitivity = 1.5f;
    velkor::input::InputConfiguration configuration;
    configuration.profiles = {saved};
    publish({raw, pad, wired}, configuration);
    frame();
    struct Case {
        DeviceSummary device;
        const char* message;
        std::string id_after;
    };
    for (const Case& c :
         {Case{raw, "No verified defaults for this device. Use + to map it.", "edited"},
          Case{pad, "Saved device defaults restored.", "saved-" + kPadGuid},
          Case{wired, "Saved device defaults restored.", velkor::input::default_device_profile(false).id}}) {
        InputProfile edited = profile_for_device(c.device, "x-");
        // Marks the profile as changed by the player. If this id is still there afterwards,
        // nothing was restored; that is expected for the raw joystick.
        edited.id = "edited";
        page().working.profiles = {edited};
        page().selected_guid = c.device.guid;
        set_defaults(page(), controller_exchange(), c.device);
        EXPECT_EQ(page().message, c.message) << c.device.name;
        EXPECT_EQ(page().working.profiles[0].id, c.id_after) << c.device.name;
    }
    // A game controller without a saved profile gets the standard one.
    const DeviceSummary other_pad = device(std::string(32, 'e'), "Other", true, 0);
    page().working.profiles = {profile_for_device(other_pad, "x-")};
    page().selected_guid = other_pad.guid;
    set_defaults(page(), controller_exchange(), other_pad);
    EXPECT_EQ(page().message, "Xbox / SDL defaults restored.");
    EXPECT_EQ(page().working.profiles[0].id, "device-" + other_pad.guid);
}

// A cleared profile is also disabled, which is the state the submission check refuses. The stick
// axes go back to their default value, which means unset.
TEST_F(ControllersPageTest, ClearingBindingsEmptiesEveryControlAndTheStick) {
    InputProfile profile = test_support::review_subject().profile;
    clear_controller_bindings(profile);
    for (const auto& list : profile.bindings) EXPECT_TRUE(list.empty());
    EXPECT_EQ(profile.stick_x, velkor::input::StickAxis{});
    EXPECT_EQ(profile.stick_y, velkor::input::StickAxis{});
    EXPECT_FALSE(profile.enabled);
}

// Stored indices count from 0 and labels from 1: button 1 is shown as "Button 2" and stick axis 1
// as "Axis 2". With the keyboard on no port, its column says so instead of listing keys.
TEST_F(ControllersPageTest, BindingsShowWithTheirLabelsAndTheKeyboardColumnFollowsThePort) {
    publish_subject(test_support::review_subject(), velkor::input::kNoKeyboardPort);
    const std::string transcript = frame();
    EXPECT_NE(transcript.find("Button 2"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("D-pad Down"), std::string::npos);
    EXPECT_NE(transcript.find("Axis 3 -"), std::string::npos);
    EXPECT_NE(transcript.find("Disabled"), std::string::npos);
    EXPECT_NE(transcript.find("Keyboard disabled on this port"), std::string::npos);
    EXPECT_NE(transcript.find("Up / down: Axis 2 inverted"), std::string::npos);
}

TEST_F(ControllersPageTest, ARunningCaptureShowsItsSecondsAndTimesOutOnTheFrameAfterItsDeadline) {
    publish({device(kPadGuid, "Pad", true, 0)});
    frame();
    // Control 0 is A, which is the name the prompt shows. The deadline is counted from the test
    // clock's current 1000.
    start_capture(0, device(kPadGuid, "Pad", true, 0));
    // The remaining time is shown in whole seconds, so after two and a half of them the prompt
    // says 7.
    now_ += 2500;
    EXPECT_NE(frame().find("Press a control for A Escape cancels. (7 seconds)"), std::string::npos);
    // Together with the 2500 already gone this is safely past the deadline. The capture notices it
    // when the next frame is drawn, not by a timer.
    now_ += kCaptureMilliseconds;
    EXPECT_NE(frame().find("Assignment timed out."), std::string::npos);
    EXPECT_FALSE(binding_capture_active());
}

// The page edits a copy, so a snapshot published on every pass of the host loop does not undo
// changes that are not saved yet. A new applied revision is the signal to take the exchange's
// configuration again, and unsaved edits are then dropped.
TEST_F(ControllersPageTest, TheWorkingCopySurvivesFramesAndIsReplacedAfterAnApply) {
    publish({});
    frame();
    page().working.keyboard_port = 3;
    frame();
    EXPECT_EQ(page().working.keyboard_port, 3);
    {
        ControllerExchange& exchange = controller_exchange();
        std::lock_guard lock(exchange.mutex);
        // Does what the host does after applying a configuration. The published one still has the
        // keyboard on port 0, which is what the page must show next.
        ++exchange.applied_revision;
    }
    frame();
    EXPECT_EQ(page().working.keyboard_port, 0);
}

TEST_F(ControllersPageTest, ApplyAndSaveHandsTheWorkingCopyOverOnceAndShowsSaving) {
    // The file does not exist yet, so this gives defaults that belong to this path. That the file
    // is there at the end shows that the options were written as well.
    options_ = load_options(scratch_ / "options.json");
    publish({});
    frame();
    page().working.keyboard_port = 2;
    page().message = "old";
    // Keeps whatever the save prints out of the test's output; the text is not checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(apply_and_save(SettingsPage::controllers, options_, nullptr), "");
    // Changed while the first request still waits for the host. The second call must not replace
    // it, so 2 and not 1 is found in the exchange below.
    page().working.keyboard_port = 1;
    EXPECT_EQ(apply_and_save(SettingsPage::controllers, options_, nullptr), "");  // still pending: not taken
    testing::internal::GetCapturedStdout();
    {
        ControllerExchange& exchange = controller_exchange();
        std::lock_guard lock(exchange.mutex);
        EXPECT_TRUE(exchange.save_pending);
        EXPECT_EQ(exchange.pending_configuration.keyboard_port, 2);
    }
    // An old message would otherwise stand beside the new state of the save.
    EXPECT_TRUE(page().message.empty());
    EXPECT_NE(frame().find("Saving controller settings..."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(scratch_ / "options.json"));
}

// The popup lists what will be sent before anything is queued. Queuing copies the subject into the
// exchange, from where the host loop takes it.
TEST_F(ControllersPageTest, TheReviewPopupShowsTheMappingAndQueuesTheSubmission) {
    const DeviceSummary pad = publish_subject(test_support::review_subject());
    frame();
    // Without this the popup could not be reached by a player, and the rest of the test would show
    // nothing of use.
    ASSERT_TRUE(can_submit(page(), &pad));
    const std::string transcript = frame_with_popup("Review controller submission");
    for (const char* text :
         {"Name: Pad & Co", "Type: PS4", "A: Button 2", "B: Unassigned", "Start: D-pad Down", "Stick axes: X 1, Y 2",
          "Saves, ROMs and device serial numbers are excluded.", "Open GitHub submission form", "Cancel submission"}) {
        EXPECT_NE(transcript.find(text), std::string::npos) << text << "\n" << transcript;
    }
    // Called directly in place of a click. The true result means that the package could be built,
    // so the host is not given a request known to fail.
    ASSERT_TRUE(queue_submission(page(), controller_exchange(), pad));
    {
        ControllerExchange& exchange = controller_exchange();
        std::lock_guard lock(exchange.mutex);
        EXPECT_TRUE(exchange.submission_pending);
        EXPECT_EQ(exchange.pending_submission.profile.display_name, "Pad & Co");
    }
    EXPECT_NE(frame().find("Preparing your review package..."), std::string::npos);
}

// There are two barriers: can_submit decides whether the button is offered, and queue_submission
// builds the package itself and refuses if that fails.
TEST_F(ControllersPageTest, AMappingThatCannotBeSubmittedIsNotOfferedOrQueued) {
    velkor::options::ReviewSubject subject = test_support::review_subject();
    // Has no entry in the list of types, so the page does not offer the submission although the
    // mapping is complete.
    subject.profile.controller_type = "gamecube";
    const DeviceSummary pad = publish_subject(subject);
    frame();
    EXPECT_FALSE(can_submit(page(), &pad));
    // Nothing bound: the package itself refuses, and says why on the page.
    clear_controller_bindings(*find_working_profile(page()));
    // A valid type again, so the refusal that follows comes from the cleared mapping.
    find_working_profile(page())->controller_type = "ps4";
    EXPECT_FALSE(queue_submission(page(), controller_exchange(), pad));
    EXPECT_FALSE(page().message.empty());
    // Released when the test body ends, before TearDown locks the same mutex to reset the
    // exchange.
    std::lock_guard lock(controller_exchange().mutex);
    EXPECT_FALSE(controller_exchange().submission_pending);
}

}  // namespace
