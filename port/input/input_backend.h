#pragma once
// The input system's view of the host's devices: open one by its index, read its state, close
// it. The SDL backend implements it; the input system uses it only under its device lock.
#include <cstdint>
#include <string>
#include <vector>

namespace velkor::input {

struct DeviceInfo {
    std::int64_t instance_id = -1;
    std::string name;
    std::string guid;  // 32 lowercase hex digits
    std::string serial;
    bool gamecontroller = false;  // opened through the game-controller layer
    std::int32_t buttons = 0;
    std::int32_t axes = 0;
    std::int32_t hats = 0;
};

// A device's raw state, sized by the caller from the counts.
struct DeviceState {
    std::vector<std::uint8_t> buttons;  // 0 or 1
    std::vector<std::int16_t> axes;     // -32768..32767; triggers 0..32767
    std::vector<std::uint8_t> hats;     // hat bits: 1 up, 2 right, 4 down, 8 left
};

enum class OpenResult : std::int32_t { opened = 0, already_open = 1, failed = 2 };

class Backend {
public:
    virtual ~Backend() = default;
    virtual OpenResult open_device(int device_index, DeviceInfo& info) = 0;
    virtual void close_device(std::int64_t instance_id) = 0;
    virtual bool read_state(std::int64_t instance_id, DeviceState& state) = 0;
};

}  // namespace velkor::input
