#pragma once
// The controllers and their rumble motors as the game reaches them through the console OS,
// served by the port's input callbacks. Channels without a controller answer "no response"
// (errno 8) and are otherwise left untouched.
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/base/runtime_configuration.h"

namespace guestos {

inline constexpr int kControllerChannels = 4;

// OSContStatus, 4 bytes per channel.
inline constexpr std::uint32_t kContStatusType = 0x00;    // u16: 0x0005 standard controller, 0 other
inline constexpr std::uint32_t kContStatusStatus = 0x02;  // u8: bit 0 = accessory inserted
inline constexpr std::uint32_t kContStatusErrno = 0x03;   // u8: 0 present, 8 no response
inline constexpr std::uint32_t kContStatusSize = 4;
// OSContPad, 6 bytes per channel.
inline constexpr std::uint32_t kContPadButton = 0x00;  // u16
inline constexpr std::uint32_t kContPadStickX = 0x02;  // s8
inline constexpr std::uint32_t kContPadStickY = 0x03;  // s8
inline constexpr std::uint32_t kContPadErrno = 0x04;   // u8
inline constexpr std::uint32_t kContPadSize = 6;
// OSPfs fields the motor uses.
inline constexpr std::uint32_t kPfsStatus = 0x00;      // s32: bit 0x08 motor initialised
inline constexpr std::uint32_t kPfsQueue = 0x04;       // u32
inline constexpr std::uint32_t kPfsChannel = 0x08;     // s32
inline constexpr std::uint32_t kPfsActiveBank = 0x65;  // u8

inline constexpr std::uint16_t kContTypeStandard = 0x0005;
inline constexpr std::uint8_t kContNoResponse = 8;
inline constexpr std::int32_t kPfsMotorInitialised = 0x08;

// Motor results.
inline constexpr std::int32_t kMotorOk = 0;
inline constexpr std::int32_t kMotorNoPak = 1;
inline constexpr std::int32_t kMotorNoController = 4;
inline constexpr std::int32_t kMotorNotInitialised = 5;
inline constexpr std::int32_t kMotorNotRumblePak = 11;

void set_input_callbacks(runtime::InputCallbacks callbacks);
// 0 until osContInit, then 4.
int controller_count();
// Back to no controllers initialised, no callbacks (tests).
void reset_controllers();

// osContInit: fills the status records, returns the pattern of present controllers in
// `present` and 0.
std::int32_t init_controllers(std::uint8_t* rdram, std::uint32_t queue, std::uint8_t& present,
                              std::uint32_t status_array);
// osContStartQuery: posts the SI event. 0.
std::int32_t start_controller_query(std::uint32_t queue);
// osContGetQuery: the status records as osContInit fills them.
void get_controller_status(std::uint8_t* rdram, std::uint32_t status_array);
// osContStartReadData: polls the host input, then posts the SI event. 0.
std::int32_t start_controller_read(std::uint32_t queue);

struct ControllerPad {
    std::uint16_t buttons = 0;
    std::int8_t stick_x = 0;
    std::int8_t stick_y = 0;
    std::uint8_t error = kContNoResponse;
};
// The four pads as the host reports them.
std::array<ControllerPad, kControllerChannels> read_controller_pads();
// osContGetReadData: writes every pad without an error into the guest pad array; a pad with
// an error keeps its previous guest record.
void copy_controller_pads_to_guest(std::uint8_t* rdram, std::uint32_t pads);

// One channel as the joybus exchange sees it: the status record osContGetQuery would fill, and
// the accessory the port reports in the controller's slot (0 none, 1 rumble pak, 2 Controller
// Pak). Every channel reads "no response" until osContInit has set the controller count.
inline constexpr std::uint32_t kAccessoryControllerPak = 2;
struct ChannelStatus {
    std::uint16_t type = 0;
    std::uint8_t status = 0;
    std::uint8_t error = kContNoResponse;
    std::uint32_t accessory = 0;
};
std::array<ChannelStatus, kControllerChannels> controller_status_records();
// Whether osMotorInit would find a rumble pak ready on the channel.
bool rumble_pak_ready(std::int32_t channel);

// A normalised stick position (length 1 at full deflection) on the controller's octagonal
// gate: 82 along an axis, 69 on each axis on a diagonal.
struct StickPosition {
    std::int8_t x;
    std::int8_t y;
};
StickPosition map_stick_to_gate(float x, float y);

// osMotorInit (0x8000A194).
std::int32_t init_motor(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t pak, std::int32_t channel);
// The motor on/off routine (0x80009F20, 0x8000A088).
std::int32_t set_motor_state(std::uint8_t* rdram, std::uint32_t pak, std::uint32_t on);
// osMotorStop.
std::int32_t stop_motor(std::uint8_t* rdram, std::uint32_t pak);
// Motor control for a channel without a guest pak record (the joybus exchange).
std::int32_t set_rumble_native(std::int32_t channel, std::uint32_t value);

}  // namespace guestos
