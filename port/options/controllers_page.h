#pragma once
// The Controllers page of the options overlay: the player picks, for each of the four ports,
// the device that drives it, the keyboard's share, the accessory and every binding, on a working
// copy of the input configuration that "Apply and save" hands to the host loop. The decisions
// are plain functions here; the drawing (controllers_page_view.cpp) only shows and calls them.
// Overlay thread only, apart from the exchange, which each function locks itself.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/input/device_summary.h"
#include "port/options/controller_exchange.h"
#include "port/options/controllers_page_state.h"
#include "port/options/options_file.h"

namespace velkor::options {

inline constexpr const char* kWiredN64Guid = "0300550d632500007505000000000000";
inline constexpr const char* kWirelessN64Guid = "03003d486f0e00001311000000000000";

// What the page draws from, copied from the exchange at the start of a frame.
struct ControllersPageView {
    std::vector<input::DeviceSummary> devices;
    std::array<input::PortState, 4> ports{};
    bool saving = false;
    std::string save_error;
};

// Copies the exchange under its mutex and refreshes the working configuration when a newer one
// was applied. Empty until the host loop has published its first device snapshot.
std::optional<ControllersPageView> take_page_view(ControllersPage& page, ControllerExchange& exchange);

std::optional<std::string> known_controller_name(std::string_view guid);
std::string device_display_name(const input::DeviceSummary& device);

void select_port(ControllersPage& page, int port);
// The devices the selected port shows: mapped there in the working assignments or, when not
// assigned at all, currently on that port.
std::vector<const input::DeviceSummary*> devices_of_port(const ControllersPage& page,
                                                         const std::vector<input::DeviceSummary>& devices);
// Selects the port's first device when none is, and gives a selected game controller without a
// working profile the standard one. Returns the selected device, or null.
const input::DeviceSummary* settle_selection(ControllersPage& page, const std::vector<input::DeviceSummary>& devices);

// A new profile for a device the built-in families do not cover.
input::InputProfile profile_for_device(const input::DeviceSummary& device, const std::string& id_prefix);
void add_device_to_port(const input::DeviceSummary& device, input::InputProfile profile);

// 1 to 128 bytes, no space at either end, no control byte.
bool valid_controller_name(std::string_view name);
bool can_add_unlisted(const ControllersPage& page, const std::vector<input::DeviceSummary>& devices);
void add_unlisted_controller(ControllersPage& page, const std::vector<input::DeviceSummary>& devices);

void set_defaults(ControllersPage& page, ControllerExchange& exchange, const input::DeviceSummary& device);
void clear_controller_bindings(input::InputProfile& profile);

bool can_submit(ControllersPage& page, const input::DeviceSummary* device);
// Queues the working profile and the device for the host loop; a package that cannot be built
// says why on the page and queues nothing.
bool queue_submission(ControllersPage& page, ControllerExchange& exchange, const input::DeviceSummary& device);

// "Apply and save" on the page: hands the working configuration to the host loop unless a save
// is still pending.
void request_controller_save(ControllersPage& page, ControllerExchange& exchange);

// Drawn by the overlay in the settings window (present thread).
void draw_controllers_page(Options& options);

}  // namespace velkor::options
