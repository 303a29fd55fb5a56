// SDL2 devices for the input system. Game controllers report SDL's standard button and axis
// sets whatever the hardware has (21 buttons, 6 axes, no hats); raw joysticks report their own
// counts. Closing a device first stops its motor, so a pad unplugged from the game's view
// never keeps rumbling. The destructor closes nothing: the device manager closes every device
// before SDL goes down.
#include "port/input/sdl_backend.h"

#include <algorithm>
#include <stdexcept>

namespace velkor::input {

namespace {

// SDL's own enum sizes are used instead of asking the device, because the standard layout has the
// same size for every game controller. They become the counts in DeviceInfo.
constexpr std::int32_t kGameControllerButtons = SDL_CONTROLLER_BUTTON_MAX;
constexpr std::int32_t kGameControllerAxes = SDL_CONTROLLER_AXIS_MAX;

// SDL writes a GUID as 32 hex digits and a terminator, hence 33 characters.
std::string guid_text(SDL_JoystickGUID guid) {
    char text[33] = {};
    SDL_JoystickGetGUIDString(guid, text, sizeof(text));
    return text;
}

std::string text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// SDL answers a count query with a negative number on error; such a device is reported as having
// none of that control.
std::int32_t count_or_zero(int count) { return std::max(count, 0); }

}  // namespace

// open_device decides between controller and raw joystick only once, when it opens a device, so
// the list may change only while open_ is empty. A raw profile without a GUID names no device and
// is skipped.
void SdlBackend::set_raw_guids(const InputConfiguration& configuration) {
    if (!open_.empty()) throw std::logic_error("Close backend devices before changing profiles.");
    raw_guids_.clear();
    for (const InputProfile& profile : configuration.profiles) {
        if (!profile.gamecontroller && !profile.guid.empty()) raw_guids_.push_back(profile.guid);
    }
}

// The comparison is exact text, so a profile's GUID has to be spelled the way guid_text prints it.
bool SdlBackend::is_raw_guid(const std::string& guid) const {
    return std::find(raw_guids_.begin(), raw_guids_.end(), guid) != raw_guids_.end();
}

OpenResult SdlBackend::open_device(int device_index, DeviceInfo& info) {
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
    if (instance < 0) return OpenResult::failed;
    // The id is filled in before the duplicate check, so a caller told already_open still learns
    // which device it was.
    info.instance_id = instance;
    if (open_.count(instance) != 0) return OpenResult::already_open;

    Handles handles;
    SDL_Joystick* joystick = nullptr;
    // The GUID is read by device index because the choice has to be made before anything is
    // opened.
    if (!is_raw_guid(guid_text(SDL_JoystickGetDeviceGUID(device_index))) && SDL_IsGameController(device_index)) {
        handles.controller = SDL_GameControllerOpen(device_index);
        if (handles.controller == nullptr) return OpenResult::failed;
        // This joystick belongs to the controller and is only borrowed for the queries below. It
        // is not stored in handles.joystick, so close_device closes the controller alone.
        joystick = SDL_GameControllerGetJoystick(handles.controller);
    } else {
        joystick = SDL_JoystickOpen(device_index);
        handles.joystick = joystick;
    }
    if (joystick == nullptr) {
        if (handles.controller != nullptr) SDL_GameControllerClose(handles.controller);
        return OpenResult::failed;
    }

    info.gamecontroller = handles.controller != nullptr;
    info.name =
        text_or_empty(info.gamecontroller ? SDL_GameControllerName(handles.controller) : SDL_JoystickName(joystick));
    info.guid = guid_text(SDL_JoystickGetGUID(joystick));
    info.serial = text_or_empty(SDL_JoystickGetSerial(joystick));
    if (info.gamecontroller) {
        info.buttons = kGameControllerButtons;
        info.axes = kGameControllerAxes;
        info.hats = 0;
    } else {
        info.buttons = count_or_zero(SDL_JoystickNumButtons(joystick));
        info.axes = count_or_zero(SDL_JoystickNumAxes(joystick));
        info.hats = count_or_zero(SDL_JoystickNumHats(joystick));
    }
    open_.emplace(instance, handles);
    return OpenResult::opened;
}

void SdlBackend::close_device(std::int64_t instance_id) {
    auto found = open_.find(instance_id);
    if (found == open_.end()) return;
    const Handles& handles = found->second;
    if (handles.controller != nullptr) {
        SDL_GameControllerRumble(handles.controller, 0, 0, 0);
        SDL_GameControllerClose(handles.controller);
    } else {
        SDL_JoystickRumble(handles.joystick, 0, 0, 0);
        SDL_JoystickClose(handles.joystick);
    }
    open_.erase(found);
}

// The caller sizes the vectors in state, normally from the counts open_device reported, and each
// loop fills just what is there. An id that is not open returns false and leaves state untouched.
bool SdlBackend::read_state(std::int64_t instance_id, DeviceState& state) {
    auto found = open_.find(instance_id);
    if (found == open_.end()) return false;
    const Handles& handles = found->second;
    if (handles.controller != nullptr) {
        for (std::size_t i = 0; i < state.buttons.size(); ++i) {
            state.buttons[i] =
                SDL_GameControllerGetButton(handles.controller, static_cast<SDL_GameControllerButton>(i)) != 0 ? 1 : 0;
        }
        for (std::size_t i = 0; i < state.axes.size(); ++i) {
            state.axes[i] = SDL_GameControllerGetAxis(handles.controller, static_cast<SDL_GameControllerAxis>(i));
        }
        // Hats are not written for a controller: the standard layout reports the directional pad
        // as buttons, and info.hats was 0.
        return true;
    }
    for (std::size_t i = 0; i < state.buttons.size(); ++i) {
        state.buttons[i] = SDL_JoystickGetButton(handles.joystick, static_cast<int>(i)) != 0 ? 1 : 0;
    }
    for (std::size_t i = 0; i < state.axes.size(); ++i) {
        state.axes[i] = SDL_JoystickGetAxis(handles.joystick, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < state.hats.size(); ++i) {
        state.hats[i] = SDL_JoystickGetHat(handles.joystick, static_cast<int>(i));
    }
    return true;
}

// The pointer leads into a map node, so opening or closing other devices leaves it valid; closing
// this device ends it.
const SdlBackend::Handles* SdlBackend::handles(std::int64_t instance_id) const {
    auto found = open_.find(instance_id);
    return found != open_.end() ? &found->second : nullptr;
}

}  // namespace velkor::input
