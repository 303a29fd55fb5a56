// The Controllers page's drawing. Immediate mode: every frame copies the exchange, settles the
// selection and draws from the copies; each button only calls a decision of controllers_page.h.
// Device names and profile names come from outside (drivers, the player), so they are always
// passed as text, never as a format.
#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

#include "port/input/builtin_profiles.h"
#include "port/input/n64_buttons.h"
#include "port/input/runtime_input_callbacks.h"
#include "port/options/binding_capture.h"
#include "port/options/controller_submission.h"
#include "port/options/controllers_page.h"
#include "runtime/hardware/controller_pak.h"

namespace velkor::options {

namespace {

// These strings are the popups' ImGui identifiers as well as titles: OpenPopup and the matching
// Begin call must use the same one at the same level of the ID stack.
constexpr const char* kAddDevicePopup = "Add input device";
constexpr const char* kUnlistedPopup = "Unlisted controller";
constexpr const char* kReviewPopup = "Review controller submission";
// Capture targets go on where the N64 controls 0 to 13 end, so one number tells start_capture
// whether a button or a stick axis is wanted.
constexpr std::int32_t kStickXTarget = 14;
constexpr std::int32_t kStickYTarget = 15;

// What the keyboard port presses for each N64 control, in button table order.
constexpr const char* kKeyboardLabels[input::kN64ButtonCount] = {
    "Z", "X", "Enter", "Space", "Q", "E", "Unassigned", "Unassigned", "Unassigned", "Unassigned", "I", "K", "J", "L"};

// Called while the page is being drawn, so an exception is turned into "no image" here; let
// through, it would skip the ImGui End calls still due.
bool pak_image_loaded() {
    try {
        return velkor_pak::image_available();
    } catch (const std::exception&) {
        return false;  // the game's start reported why when it first made the image
    }
}

// Ports are counted from 0 in the code and from 1 on screen: index 2 is "Port 3".
void draw_ports(ControllersPage& page) {
    for (int port = 0; port < 4; ++port) {
        if (port > 0) ImGui::SameLine();
        const std::string label = "Port " + std::to_string(port + 1);
        if (ImGui::Selectable(label.c_str(), page.selected_port == port, 0, ImVec2(72.0f, 0.0f))) {
            select_port(page, port);
        }
    }
}

void draw_accessory(const ControllersPage& page, Options& options) {
    static const char* const kAccessories[] = {"Memory Pak", "Rumble Pak"};
    std::int32_t& preference = options.controllerPaks[static_cast<std::size_t>(page.selected_port)];
    // A stored value other than 1 is shown as Memory Pak but not rewritten: the preference changes
    // only when the combo reports a new choice.
    int choice = preference == 1 ? 1 : 0;
    if (ImGui::Combo("Controller accessory", &choice, kAccessories, IM_ARRAYSIZE(kAccessories))) preference = choice;
    if (choice == 1) {
        ImGui::TextWrapped(
            "Not all controllers support rumble. Check your controller manufacturer's specifications to confirm "
            "compatibility.");
        ImGui::Text("Detected rumble support: %s", rumble_capable(page.selected_port) ? "Available" : "Not detected");
    } else if (page.selected_port != 0) {
        ImGui::TextUnformatted("Memory Pak save storage is currently available on Port 1.");
    } else {
        ImGui::TextUnformatted(pak_image_loaded() ? "Memory Pak: connected. Existing save storage is preserved."
                                                  : "Memory Pak: no save image is configured for this session.");
    }
    ImGui::TextDisabled("Pak changes take effect on the next launch after Apply and save.");
}

// The configuration holds a single keyboard port. Ticking the box on port 3 therefore takes the
// keyboard away from port 1, and clearing it leaves the keyboard on no port.
void draw_keyboard_choice(ControllersPage& page) {
    bool keyboard = page.working.keyboard_port == page.selected_port;
    if (ImGui::Checkbox("Keyboard (default input)", &keyboard)) {
        page.working.keyboard_port = keyboard ? page.selected_port : input::kNoKeyboardPort;
    }
}

// One built-in family of the add popup: its label for each connected member, or greyed.
template <typename Member>
void draw_family(const char* label, const std::vector<input::DeviceSummary>& devices, Member member,
                 input::InputProfile (*profile_of)(const input::DeviceSummary&)) {
    // Stays false when no connected device belongs to the family, which then gets one greyed line
    // instead of entries. Connected members share the same label, so the guid is pushed as ID to
    // tell their entries apart. The profile is built only on a click.
    bool any = false;
    for (const input::DeviceSummary& device : devices) {
        if (!member(device)) continue;
        any = true;
        ImGui::PushID(device.guid.c_str());
        if (ImGui::Selectable(label)) add_device_to_port(device, profile_of(device));
        ImGui::PopID();
    }
    if (!any) {
        ImGui::TextDisabled("%s", label);
        ImGui::SameLine();
        ImGui::TextDisabled("Not connected");
    }
}

bool is_known_n64(const input::DeviceSummary& device) { return known_controller_name(device.guid).has_value(); }

// The three built-in families come first, each with its ready profile; the devices they leave over
// follow by their own names. EndPopup may be called only when BeginPopup returned true, hence the
// early return.
void draw_add_device_popup(ControllersPage& page, const std::vector<input::DeviceSummary>& devices) {
    if (!ImGui::BeginPopup(kAddDevicePopup)) return;
    draw_family(
        "Xbox One controller", devices, [](const input::DeviceSummary& d) { return input::is_xbox_device(d); },
        [](const input::DeviceSummary& d) { return input::xbox_one_profile(d.guid); });
    draw_family(
        "Wired N64 controller", devices, [](const input::DeviceSummary& d) { return d.guid == kWiredN64Guid; },
        [](const input::DeviceSummary&) { return input::default_device_profile(false); });
    draw_family(
        "Wireless / USB dongle N64 controller", devices,
        [](const input::DeviceSummary& d) { return d.guid == kWirelessN64Guid; },
        [](const input::DeviceSummary&) { return input::default_device_profile(true); });
    ImGui::Separator();
    for (const input::DeviceSummary& device : devices) {
        // Skips what the family entries above have listed already, so a device is not offered
        // twice with two different profiles.
        if (input::is_xbox_device(device) || is_known_n64(device)) continue;
        ImGui::PushID(device.guid.c_str());
        if (ImGui::Selectable(device.name.c_str())) add_device_to_port(device, profile_for_device(device, "device-"));
        ImGui::PopID();
    }
    // Only a flag is set here, because OpenPopup would take its ID from inside this popup, while
    // draw_unlisted_popup opens and begins the form at the page's level.
    if (ImGui::Selectable("Unlisted...")) page.unlisted.open_requested = true;
    ImGui::EndPopup();
}

void draw_unlisted_popup(ControllersPage& page, const std::vector<input::DeviceSummary>& devices) {
    if (page.unlisted.open_requested) {
        page.unlisted.open_requested = false;
        ImGui::OpenPopup(kUnlistedPopup);
    }
    if (!ImGui::BeginPopupModal(kUnlistedPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    UnlistedControllerForm& form = page.unlisted;
    ImGui::TextUnformatted("Name your controller and select its type.");
    ImGui::InputText("Controller name", form.name, sizeof(form.name));
    // A negative type means none is chosen yet; it must not index the table, so the preview stays
    // empty.
    const std::string type_preview =
        form.type >= 0 ? controller_type_display_name(input::kControllerTypes[static_cast<std::size_t>(form.type)])
                       : std::string();
    if (ImGui::BeginCombo("Controller type", type_preview.c_str())) {
        for (int type = 0; type < static_cast<int>(input::kControllerTypes.size()); ++type) {
            const std::string name =
                controller_type_display_name(input::kControllerTypes[static_cast<std::size_t>(type)]);
            if (ImGui::Selectable(name.c_str(), form.type == type)) form.type = type;
        }
        ImGui::EndCombo();
    }
    // The placeholder stays when nothing is chosen and comes back when the chosen device is
    // unplugged; can_add_unlisted then disables the button as well.
    std::string device_preview = "Select connected device";
    for (const input::DeviceSummary& device : devices) {
        if (device.guid == form.device_guid) device_preview = device.name;
    }
    if (ImGui::BeginCombo("Physical device", device_preview.c_str())) {
        for (const input::DeviceSummary& device : devices) {
            ImGui::PushID(device.guid.c_str());
            if (ImGui::Selectable(device.name.c_str(), device.guid == form.device_guid)) form.device_guid = device.guid;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::TextUnformatted("Next, use the + buttons to assign your controller inputs alongside Keyboard.");
    // Evaluated anew each frame, so the button follows the name, type and device as they change.
    // EndDisabled has to run whether or not the button was clicked.
    ImGui::BeginDisabled(!can_add_unlisted(page, devices));
    if (ImGui::Button("Add and map inputs")) {
        add_unlisted_controller(page, devices);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// The guid as ID keeps two different devices with the same display name selectable on their own.
void draw_devices(ControllersPage& page, const std::vector<input::DeviceSummary>& devices) {
    for (const input::DeviceSummary* device : devices_of_port(page, devices)) {
        ImGui::PushID(device->guid.c_str());
        const std::string name = device_display_name(*device);
        if (ImGui::Selectable(name.c_str(), device->guid == page.selected_guid)) page.selected_guid = device->guid;
        ImGui::PopID();
    }
}

// Also the place where a capture runs out: the deadline is compared with the clock once per drawn
// frame. While a capture runs its prompt replaces the plain message; after a timeout the code
// falls through and shows the new message in the same frame.
void draw_status_line(ControllersPage& page) {
    BindingCaptureState& capture = page.capture;
    if (capture.target >= 0) {
        const std::uint64_t now = capture_now();
        if (now > capture.deadline_ms) {
            end_capture();
            page.message = "Assignment timed out.";
        } else {
            // The values are unsigned, so the subtraction relies on the test above having ruled
            // out a passed deadline. Whole seconds are cut, not rounded: a deadline of 12000 at
            // 4500 leaves 7500 ms and shows 7.
            const int seconds = static_cast<int>((capture.deadline_ms - now) / 1000);
            ImGui::Text("%s Escape cancels. (%d seconds)", page.message.c_str(), seconds);
            if (ImGui::Button("Cancel assignment")) end_capture();
            return;
        }
    }
    if (!page.message.empty()) ImGui::TextWrapped("%s", page.message.c_str());
}

void draw_bindings_table(ControllersPage& page, const input::DeviceSummary* device) {
    if (!ImGui::BeginTable("Bindings", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg)) return;
    ImGui::TableSetupColumn("N64 control", ImGuiTableColumnFlags_WidthFixed, 85.0f);
    ImGui::TableSetupColumn("Keyboard", ImGuiTableColumnFlags_WidthFixed, 90.0f);
    ImGui::TableSetupColumn("Controller bindings", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    const bool keyboard = page.working.keyboard_port == page.selected_port;
    // Read once for the whole table. A click on one row's "+" starts a capture in the middle of
    // the frame, and the other rows show as disabled from the next frame on.
    const bool capturing = page.capture.target >= 0;
    for (int control = 0; control < input::kN64ButtonCount; ++control) {
        // Each row has buttons with the same labels, so the control number is pushed to keep their
        // IDs apart.
        ImGui::PushID(control);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(std::string(input::n64_button_name(control)).c_str());
        // IsItemHovered speaks of the item drawn last, so this test must directly follow the
        // control's name.
        if (control == input::kButtonCUp && ImGui::IsItemHovered()) {
            ImGui::SetTooltip("Abort / reset car (original Velkor controls)");
        } else if (control == input::kButtonCLeft && ImGui::IsItemHovered()) {
            ImGui::SetTooltip("Reverse (original Velkor controls)");
        }
        ImGui::TableSetColumnIndex(1);
        ImGui::TextUnformatted(keyboard ? kKeyboardLabels[control] : "Disabled");
        ImGui::TableSetColumnIndex(2);
        // A device without a working profile leaves the cell with just the "+" button.
        if (input::InputProfile* profile = find_working_profile(page)) {
            std::vector<input::InputBinding>& list = profile->bindings[static_cast<std::size_t>(control)];
            for (std::size_t i = 0; i < list.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                ImGui::TextUnformatted(binding_label(list[i], profile->gamecontroller).c_str());
                ImGui::SameLine();
                // The click is only remembered here. SameLine and PopID still have to run, or the
                // ID stack would be left unbalanced by the break below.
                const bool removed = ImGui::SmallButton("x");
                ImGui::SameLine();
                ImGui::PopID();
                if (removed) {
                    // Erasing moves the later bindings down by one, so the loop stops; the
                    // remaining ones are drawn again in the next frame.
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
        ImGui::BeginDisabled(device == nullptr || capturing);
        // The button is already disabled without a device; the second test guards the dereference
        // itself.
        if (ImGui::SmallButton("+") && device != nullptr) start_capture(control, *device);
        ImGui::EndDisabled();
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// The label serves as ID, which separates the "+" and "x" of the two stick rows. Axes are shown
// from 1: an inverted axis 0 reads "Axis 1 inverted".
void draw_stick_row(const char* label, input::StickAxis& axis, std::int32_t target, const input::DeviceSummary& device,
                    bool capturing) {
    ImGui::PushID(label);
    const std::string value = axis.set ? "Axis " + std::to_string(axis.axis + 1) + (axis.invert ? " inverted" : "")
                                       : std::string("Unassigned");
    ImGui::Text("%s: %s", label, value.c_str());
    ImGui::SameLine();
    ImGui::BeginDisabled(capturing);
    if (ImGui::SmallButton("+")) start_capture(target, device);
    ImGui::EndDisabled();
    ImGui::SameLine();
    // Resets the whole axis, so the row reads "Unassigned" and build_review_package refuses the
    // profile until the axis is mapped again.
    if (ImGui::SmallButton("x")) axis = {};
    ImGui::PopID();
}

// The sliders and rows edit the working profile directly, while the live values come from the port
// state the host loop last published. Edits that are not yet applied are therefore not reflected
// in the live stick.
void draw_analog_stick(ControllersPage& page, const input::DeviceSummary* device, const input::PortState& live) {
    if (!ImGui::CollapsingHeader("Analog stick", ImGuiTreeNodeFlags_DefaultOpen)) return;
    ImGui::TextUnformatted(page.working.keyboard_port == page.selected_port
                               ? "Keyboard: arrow keys steer / move the stick"
                               : "Keyboard disabled on this port");
    input::InputProfile* profile = find_working_profile(page);
    if (profile == nullptr || device == nullptr) return;
    const bool capturing = page.capture.target >= 0;
    draw_stick_row("Left / right", profile->stick_x, kStickXTarget, *device, capturing);
    draw_stick_row("Up / down", profile->stick_y, kStickYTarget, *device, capturing);
    ImGui::SliderFloat("Sensitivity", &profile->sensitivity, 0.1f, 2.0f, "%.2fx");
    ImGui::SliderFloat("Deadzone", &profile->deadzone, 0.0f, 0.9f, "%.2f");
    ImGui::Text("Live stick: X %.2f  Y %.2f", live.x, live.y);
}

// Shows the working profile as it stands in this frame, not a copy from when the popup was opened.
// Without a profile or a device the popup is not drawn at all, which keeps the dereferences below
// valid.
void draw_review_popup(ControllersPage& page, const input::DeviceSummary* device) {
    input::InputProfile* profile = find_working_profile(page);
    if (profile == nullptr || device == nullptr) return;
    if (!ImGui::BeginPopupModal(kReviewPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Text("Name: %s", profile->display_name.c_str());
    ImGui::Text("Type: %s", controller_type_display_name(profile->controller_type).c_str());
    ImGui::BeginChild("Submission bindings", ImVec2(420.0f, 180.0f), true);
    for (int control = 0; control < input::kN64ButtonCount; ++control) {
        std::string line = std::string(input::n64_button_name(control)) + ":";
        const std::vector<input::InputBinding>& list = profile->bindings[static_cast<std::size_t>(control)];
        if (list.empty()) line += " Unassigned";
        for (const input::InputBinding& binding : list) line += " " + binding_label(binding, profile->gamecontroller);
        ImGui::TextUnformatted(line.c_str());
    }
    ImGui::Text("Stick axes: X %d, Y %d", profile->stick_x.axis + 1, profile->stick_y.axis + 1);
    ImGui::EndChild();
    ImGui::TextWrapped(
        "Your controller name, type, device identifier and mappings will go to the public Controller Submissions "
        "area. Finish submitting on GitHub. Saves, ROMs and device serial numbers are excluded.");
    // The popup closes only once the request is queued. On a refusal it stays open, and the reason
    // goes to the page's message line.
    if (ImGui::Button("Open GitHub submission form") && queue_submission(page, controller_exchange(), *device)) {
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel submission")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// Reads the exchange directly and not the frame's view: the view carries no submission message,
// and a save or submission requested since the view was taken shows up here. It takes the mutex
// itself, so it must be called without holding it.
void draw_exchange_messages(ControllerExchange& exchange) {
    std::lock_guard lock(exchange.mutex);
    if (!exchange.submission_message.empty()) ImGui::TextWrapped("%s", exchange.submission_message.c_str());
    if (exchange.saving) ImGui::TextUnformatted("Saving controller settings...");
    if (!exchange.save_error.empty()) ImGui::TextWrapped("%s", exchange.save_error.c_str());
}

}  // namespace

// Works from one copy of the exchange per frame. `device` points into that copy, so it is good for
// this frame only and must not be kept.
void draw_controllers_page(Options& options) {
    ControllersPage& page = controllers_page();
    ControllerExchange& exchange = controller_exchange();
    const std::optional<ControllersPageView> view = take_page_view(page, exchange);
    if (!view) {
        ImGui::TextUnformatted("Waiting for controller discovery...");
        return;
    }
    // Comes first because the port picked here decides what everything below shows;
    // settle_selection then finds a device for a newly chosen port within the same frame.
    draw_ports(page);
    draw_accessory(page, options);
    draw_keyboard_choice(page);
    // Called at the page's own ID level, the same one at which draw_add_device_popup begins the
    // popup.
    if (ImGui::Button("+ Add device")) ImGui::OpenPopup(kAddDevicePopup);
    const input::DeviceSummary* device = settle_selection(page, view->devices);
    draw_devices(page, view->devices);
    // Both buttons act on the working profile, so they are left out for a raw joystick that has
    // none yet.
    if (device != nullptr && find_working_profile(page) != nullptr) {
        if (ImGui::Button("Set defaults")) set_defaults(page, exchange, *device);
        ImGui::SameLine();
        if (ImGui::Button("Clear controller bindings")) clear_controller_bindings(*find_working_profile(page));
    }
    draw_status_line(page);
    draw_bindings_table(page, device);
    // The clamp in select_port to 0 to 3 is what keeps this index inside the four published ports.
    draw_analog_stick(page, device, view->ports[static_cast<std::size_t>(page.selected_port)]);
    ImGui::BeginDisabled(!can_submit(page, device));
    if (ImGui::Button("Submit mapping for review")) ImGui::OpenPopup(kReviewPopup);
    ImGui::EndDisabled();
    draw_exchange_messages(exchange);
    // The popups last: each is a window of its own and ends ImGui's text log when it closes.
    draw_add_device_popup(page, view->devices);
    // Placed after the add popup so that a click on "Unlisted..." opens the form in the same
    // frame.
    draw_unlisted_popup(page, view->devices);
    draw_review_popup(page, device);
}

}  // namespace velkor::options
