#pragma once
// The input system's devices over SDL2: a pad SDL knows as a game controller is read in the
// standard layout unless a raw-joystick profile names its GUID; every other device is read as
// a raw joystick in its own numbering.
#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <vector>

#include "port/input/input_backend.h"
#include "port/input/input_configuration.h"

namespace velkor::input {

class SdlBackend final : public Backend {
public:
    // The open SDL handle of a device: exactly one of the two is set.
    struct Handles {
        SDL_GameController* controller = nullptr;
        SDL_Joystick* joystick = nullptr;
    };

    // Throws std::logic_error while any device is open.
    void set_raw_guids(const InputConfiguration& configuration);

    OpenResult open_device(int device_index, DeviceInfo& info) override;
    void close_device(std::int64_t instance_id) override;
    bool read_state(std::int64_t instance_id, DeviceState& state) override;

    // The handles of an open device, or nullptr.
    const Handles* handles(std::int64_t instance_id) const;

private:
    bool is_raw_guid(const std::string& guid) const;

    std::map<std::int64_t, Handles> open_;
    std::vector<std::string> raw_guids_;
};

}  // namespace velkor::input
