// The Controllers page's decisions, apart from drawing them. The page edits only its working
// copy of the input configuration; devices and live ports reach it through the exchange record
// the host loop publishes, and its saves and submissions go back the same way, so nothing here
// touches a device or the input system. One device drives a port: adding another takes the
// port over, and the keyboard follows the device the player just added.
#include "port/options/controllers_page.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>

#include "port/input/builtin_profiles.h"
#include "port/options/binding_capture.h"
#include "port/options/controller_review_package.h"

namespace velkor::options {

namespace {

// The pointer leads into the vector, so adding or removing a profile can leave it dangling; look
// the profile up again after such a change.
const input::InputProfile* find_profile(const std::vector<input::InputProfile>& profiles, const std::string& guid) {
    for (const input::InputProfile& profile : profiles) {
        if (profile.guid == guid) return &profile;
    }
    return nullptr;
}

// Takes over the built-in game controller mapping and ties it to one device through its id and
// guid.
input::InputProfile standard_profile(const std::string& guid) {
    input::InputProfile profile = input::builtin_gamecontroller_profile();
    profile.id = "device-" + guid;
    profile.guid = guid;
    return profile;
}

const input::DeviceSummary* find_device(const std::vector<input::DeviceSummary>& devices, const std::string& guid) {
    for (const input::DeviceSummary& device : devices) {
        if (device.guid == guid) return &device;
    }
    return nullptr;
}

}  // namespace

// The mutex is held only while copying, so drawing runs on the copies without blocking the host
// loop. The working copy is replaced when the applied revision differs from the one it was taken
// from. A failed save does not raise the revision, so the player's edits survive it.
std::optional<ControllersPageView> take_page_view(ControllersPage& page, ControllerExchange& exchange) {
    std::lock_guard lock(exchange.mutex);
    if (!exchange.discovered) return std::nullopt;
    if (!page.has_working || page.working_revision != exchange.applied_revision) {
        page.working = exchange.configuration;
        page.working_revision = exchange.applied_revision;
        page.has_working = true;
    }
    return ControllersPageView{exchange.devices, exchange.ports, exchange.saving, exchange.save_error};
}

std::optional<std::string> known_controller_name(std::string_view guid) {
    if (guid == kWiredN64Guid) return "Wired N64 controller";
    if (guid == kWirelessN64Guid) return "Wireless / USB dongle N64 controller";
    return std::nullopt;
}

// The player's own name wins, then the two known N64 identifiers, then the Xbox family, and last
// the name the device reports. It reads the working profiles, so a name shows before it is saved.
std::string device_display_name(const input::DeviceSummary& device) {
    const input::InputProfile* profile = find_profile(controllers_page().working.profiles, device.guid);
    if (profile != nullptr && !profile->display_name.empty()) return profile->display_name;
    if (std::optional<std::string> known = known_controller_name(device.guid)) return *known;
    if (input::is_xbox_device(device)) return "Xbox One controller";
    return device.name;
}

// Clearing the selection lets settle_selection pick the first device of the new port, and a
// running capture ends because it belonged to the device selected before. Ports outside 0 to 3 are
// clamped: 5 becomes 3.
void select_port(ControllersPage& page, int port) {
    page.selected_port = std::clamp(port, 0, 3);
    page.selected_guid.clear();
    end_capture();
}

// A working assignment outweighs the live port: a device running on port 0 but assigned to 2 is
// listed under 2 only. The pointers lead into `devices`, which must outlive the result.
std::vector<const input::DeviceSummary*> devices_of_port(const ControllersPage& page,
                                                         const std::vector<input::DeviceSummary>& devices) {
    std::vector<const input::DeviceSummary*> shown;
    for (const input::DeviceSummary& device : devices) {
        const auto assigned = page.working.assignments.find(device.guid);
        const int port = assigned != page.working.assignments.end() ? assigned->second : device.port;
        if (port == page.selected_port) shown.push_back(&device);
    }
    return shown;
}

const input::DeviceSummary* settle_selection(ControllersPage& page, const std::vector<input::DeviceSummary>& devices) {
    const std::vector<const input::DeviceSummary*> shown = devices_of_port(page, devices);
    // Only an empty selection is filled in. If the selected device is unplugged its guid stays,
    // the lookup below gives null, and the device is selected again once it returns.
    if (page.selected_guid.empty() && !shown.empty()) page.selected_guid = shown.front()->guid;
    const input::DeviceSummary* selected = find_device(devices, page.selected_guid);
    if (selected != nullptr && selected->gamecontroller && find_working_profile(page) == nullptr) {
        page.working.profiles.push_back(standard_profile(selected->guid));
    }
    return selected;
}

input::InputProfile profile_for_device(const input::DeviceSummary& device, const std::string& id_prefix) {
    input::InputProfile profile;
    if (device.gamecontroller) {
        profile = input::builtin_gamecontroller_profile();
    } else {
        // The button and axis layout of a raw joystick is unknown, so its profile starts disabled
        // and without the built-in mapping. build_review_package refuses a profile that is still
        // disabled.
        profile.enabled = false;
    }
    profile.id = id_prefix + device.guid;
    profile.guid = device.guid;
    profile.gamecontroller = device.gamecontroller;
    return profile;
}

void add_device_to_port(const input::DeviceSummary& device, input::InputProfile profile) {
    ControllersPage& page = controllers_page();
    page.selected_guid = device.guid;
    end_capture();
    std::map<std::string, std::int32_t>& assignments = page.working.assignments;
    // Drops the other devices assigned to this port before the new one is entered. With A on port
    // 1, adding B there removes A's entry and leaves B as the only one assigned to port 1; B's
    // former port is overwritten by the assignment that follows.
    std::erase_if(assignments,
                  [&](const auto& entry) { return entry.second == page.selected_port && entry.first != device.guid; });
    assignments[device.guid] = page.selected_port;
    // An existing profile is kept and the one passed in is dropped, so adding a device again does
    // not wipe its bindings.
    if (find_profile(page.working.profiles, device.guid) == nullptr)
        page.working.profiles.push_back(std::move(profile));
    page.working.keyboard_port = page.selected_port;
    page.message = device_display_name(device) + " bindings added beside Keyboard. Apply and save to use them.";
}

bool valid_controller_name(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == ' ' || name.back() == ' ') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    });
}

// The name sits in a fixed buffer, so strnlen bounds the search for its end. The device is looked
// up on each call because it may be unplugged while the form is open.
bool can_add_unlisted(const ControllersPage& page, const std::vector<input::DeviceSummary>& devices) {
    const UnlistedControllerForm& form = page.unlisted;
    return find_device(devices, form.device_guid) != nullptr && form.type >= 0 &&
           form.type < static_cast<int>(input::kControllerTypes.size()) &&
           valid_controller_name(std::string_view(form.name, strnlen(form.name, sizeof(form.name))));
}

void add_unlisted_controller(ControllersPage& page, const std::vector<input::DeviceSummary>& devices) {
    if (!can_add_unlisted(page, devices)) return;
    const input::DeviceSummary device = *find_device(devices, page.unlisted.device_guid);
    add_device_to_port(device, profile_for_device(device, "unlisted-"));
    // The name and type are written to the profile found in the list, not to the one passed above,
    // because add_device_to_port keeps a profile the device already had.
    for (input::InputProfile& profile : page.working.profiles) {
        if (profile.guid != device.guid) continue;
        profile.display_name = page.unlisted.name;
        profile.controller_type = std::string(input::kControllerTypes[static_cast<std::size_t>(page.unlisted.type)]);
        break;
    }
    page.message = "Controller added. Map and test your inputs, then submit them for review.";
}

void set_defaults(ControllersPage& page, ControllerExchange& exchange, const input::DeviceSummary& device) {
    input::InputProfile* working = find_working_profile(page);
    if (working == nullptr) return;
    // Needed while `saved` is read, since it points into the exchange's configuration, which the
    // host loop replaces. The mutex is not recursive, so the caller must not hold it.
    std::lock_guard lock(exchange.mutex);
    const input::InputProfile* saved = find_profile(exchange.configuration.profiles, page.selected_guid);
    if (saved != nullptr) *working = *saved;
    if (known_controller_name(page.selected_guid)) {
        *working = input::default_device_profile(page.selected_guid == kWirelessN64Guid);
        page.message = "Saved device defaults restored.";
    } else if (saved == nullptr) {
        // With neither a saved profile nor a known identifier, a game controller gets the standard
        // mapping; a raw joystick keeps its working profile as it is and only the message changes.
        if (device.gamecontroller) {
            *working = standard_profile(page.selected_guid);
            page.message = "Xbox / SDL defaults restored.";
        } else {
            page.message = "No verified defaults for this device. Use + to map it.";
        }
    } else {
        page.message = "Saved device defaults restored.";
    }
}

// Only the mapping goes: the name, type, guid, deadzone and sensitivity stay, and so does the
// keyboard's port.
void clear_controller_bindings(input::InputProfile& profile) {
    for (std::vector<input::InputBinding>& list : profile.bindings) list.clear();
    profile.stick_x = {};
    profile.stick_y = {};
    profile.enabled = false;
}

// Tests the name and type only, enough to open the review popup. Missing sticks or an unapplied
// mapping are refused later, by queue_submission, with a message that says what to do.
bool can_submit(ControllersPage& page, const input::DeviceSummary* device) {
    const input::InputProfile* profile = find_working_profile(page);
    return profile != nullptr && device != nullptr && valid_controller_name(profile->display_name) &&
           input::is_controller_type(profile->controller_type);
}

bool queue_submission(ControllersPage& page, ControllerExchange& exchange, const input::DeviceSummary& device) {
    const input::InputProfile* profile = find_working_profile(page);
    if (profile == nullptr) return false;
    // A copy, so edits made after queueing do not reach the package the host loop builds.
    ReviewSubject subject{*profile, device};
    try {
        // Only the exceptions matter here. Running the checks before the lock lets a refusal
        // appear at once and leaves the exchange, with a request that may still be pending,
        // untouched.
        build_review_package(subject);
    } catch (const std::exception& refusal) {
        page.message = refusal.what();
        return false;
    }
    std::lock_guard lock(exchange.mutex);
    exchange.pending_submission = std::move(subject);
    exchange.submission_pending = true;
    exchange.submission_message = "Preparing your review package...";
    return true;
}

void request_controller_save(ControllersPage& page, ControllerExchange& exchange) {
    if (!page.has_working) return;
    std::lock_guard lock(exchange.mutex);
    // A second click while a save waits is ignored, so the pending configuration is not swapped
    // under the request. The host loop clears both flags when it has answered, whether the save
    // worked or not.
    if (exchange.save_pending || exchange.saving) return;
    exchange.pending_configuration = page.working;
    exchange.save_pending = true;
    exchange.saving = true;
    exchange.save_error.clear();
    page.message.clear();
}

}  // namespace velkor::options
