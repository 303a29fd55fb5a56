// The console reads its controllers over the serial interface: the game asks for a query or
// a read, waits for the SI event, then collects the results. The host has the answers at
// once, so the start calls post the SI event straight away and the collect calls ask the
// port's input callbacks. Rumble paks are driven through the same callbacks.
#include "runtime/hardware/controllers.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"

namespace guestos {

namespace {

// get_connected_device_info: the device in the low word, its accessory in the high word.
constexpr std::uint32_t kDeviceNone = 0;
constexpr std::uint32_t kDeviceStandardController = 1;
constexpr std::uint32_t kAccessoryNone = 0;
constexpr std::uint32_t kAccessoryRumblePak = 1;

// Both halves of one port answer: 0x0000000100000001 splits into device 1 and accessory 1, a
// standard controller with a rumble pak.
struct ConnectedDevice {
    std::uint32_t device;
    std::uint32_t accessory;
};

// Guards the callbacks and the last printed buttons. The controller count is atomic instead, so
// loops can read it without taking this lock.
std::mutex g_input_mutex;
runtime::InputCallbacks g_input;
// Empty until the first print, so the first read is printed even when no button is held.
std::optional<std::uint16_t> g_last_printed_buttons;
std::atomic<int> g_controller_count{0};

// Returns a copy so that the port's functions run after the lock is released. A slow callback then
// holds up nobody, and one that calls back into these functions does not deadlock on the mutex.
runtime::InputCallbacks input_callbacks() {
    std::lock_guard lock(g_input_mutex);
    return g_input;
}

bool is_channel(std::int32_t channel) { return channel >= 0 && channel < kControllerChannels; }

// Nothing when the port cannot tell, or the channel is not one of the four.
std::optional<ConnectedDevice> connected_device(const runtime::InputCallbacks& input, std::int32_t channel) {
    if (input.get_connected_device_info == nullptr || !is_channel(channel)) return std::nullopt;
    std::uint64_t info = input.get_connected_device_info(channel);
    return ConnectedDevice{static_cast<std::uint32_t>(info), static_cast<std::uint32_t>(info >> 32)};
}

ChannelStatus channel_status(const runtime::InputCallbacks& input, int channel) {
    std::optional<ConnectedDevice> found = connected_device(input, channel);
    if (!found || found->device == kDeviceNone) return ChannelStatus{};
    // A device other than a standard controller gets type 0 but still error 0, so it counts as
    // present. Any accessory sets status to 1; its exact kind is kept in the accessory field.
    return ChannelStatus{
        .type = found->device == kDeviceStandardController ? kContTypeStandard : std::uint16_t{0},
        .status = static_cast<std::uint8_t>(found->accessory != kAccessoryNone ? 1 : 0),
        .error = 0,
        .accessory = found->accessory,
    };
}

// One channel's status record; true when a device answered. A channel without one keeps its
// other fields.
bool fill_controller_status(std::uint8_t* rdram, const runtime::InputCallbacks& input, int channel,
                            std::uint32_t record) {
    ChannelStatus found = channel_status(input, channel);
    runtime::write_u8(rdram, record + kContStatusErrno, found.error);
    if (found.error != 0) return false;
    runtime::write_u16(rdram, record + kContStatusType, found.type);
    runtime::write_u8(rdram, record + kContStatusStatus, found.status);
    return true;
}

// Returns one bit per channel that answered: devices on channels 0 and 2 give 0b0101, or 5. Until
// init_controllers has set the count the loop does not run, so the result is 0 and guest memory
// stays as it was.
std::uint8_t fill_all_controller_status(std::uint8_t* rdram, std::uint32_t status_array) {
    runtime::InputCallbacks input = input_callbacks();
    std::uint8_t present = 0;
    for (int channel = 0; channel < controller_count(); ++channel) {
        if (fill_controller_status(rdram, input, channel, status_array + kContStatusSize * channel)) {
            present |= static_cast<std::uint8_t>(1u << channel);
        }
    }
    return present;
}

// The motor's readiness on a channel, as osMotorInit reports it.
std::int32_t motor_readiness(std::int32_t channel) {
    std::optional<ConnectedDevice> found = connected_device(input_callbacks(), channel);
    if (!found || found->device != kDeviceStandardController) return kMotorNoController;
    if (found->accessory == kAccessoryNone) return kMotorNoPak;
    if (found->accessory != kAccessoryRumblePak) return kMotorNotRumblePak;
    return kMotorOk;
}

// The channel can come from a guest pak record, which the game may have overwritten, so its range
// is checked again here before it reaches the port.
void rumble(std::int32_t channel, bool on) {
    runtime::InputCallbacks input = input_callbacks();
    if (input.set_rumble != nullptr && is_channel(channel)) input.set_rumble(channel, on);
}

void print_pad_buttons_when_changed(const ControllerPad& pad, std::uint32_t pads) {
    // Held across comparison, print and store, so two threads reading the pads at once cannot both
    // print the same change.
    std::lock_guard lock(g_input_mutex);
    if (g_last_printed_buttons == pad.buttons) return;
    std::printf("NATIVE_GUEST_PAD: buttons=%u error=%u destination=0x%08X\n", pad.buttons, pad.error, pads);
    g_last_printed_buttons = pad.buttons;
}

}  // namespace

void set_input_callbacks(runtime::InputCallbacks callbacks) {
    std::lock_guard lock(g_input_mutex);
    g_input = callbacks;
}

int controller_count() { return g_controller_count.load(); }

void reset_controllers() {
    std::lock_guard lock(g_input_mutex);
    g_input = {};
    g_last_printed_buttons.reset();
    g_controller_count.store(0);
}

std::int32_t init_controllers(std::uint8_t* rdram, std::uint32_t queue, std::uint8_t& present,
                              std::uint32_t status_array) {
    (void)queue;
    // Must come before the fill, whose loop runs up to this count; with the count still 0 no
    // channel would be asked and the present mask would be 0.
    g_controller_count.store(kControllerChannels);
    present = fill_all_controller_status(rdram, status_array);
    return 0;
}

std::int32_t start_controller_query(std::uint32_t queue) {
    (void)queue;
    post_si_message();
    return 0;
}

void get_controller_status(std::uint8_t* rdram, std::uint32_t status_array) {
    fill_all_controller_status(rdram, status_array);
}

std::array<ChannelStatus, kControllerChannels> controller_status_records() {
    runtime::InputCallbacks input = input_callbacks();
    std::array<ChannelStatus, kControllerChannels> records{};
    for (int channel = 0; channel < controller_count(); ++channel) records[channel] = channel_status(input, channel);
    return records;
}

bool rumble_pak_ready(std::int32_t channel) { return motor_readiness(channel) == kMotorOk; }

std::int32_t start_controller_read(std::uint32_t queue) {
    (void)queue;
    runtime::InputCallbacks input = input_callbacks();
    // Polling comes before the message, so a guest thread woken by it collects input at least as
    // new as this read. The collect calls do not poll again.
    if (input.poll_input != nullptr) input.poll_input();
    post_si_message();
    return 0;
}

std::array<ControllerPad, kControllerChannels> read_controller_pads() {
    runtime::InputCallbacks input = input_callbacks();
    std::array<ControllerPad, kControllerChannels> pads{};
    for (int channel = 0; channel < controller_count(); ++channel) {
        std::uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
        // A channel that gives no input keeps its default record, and the loop goes on, so a gap
        // between controllers does not hide the later ones.
        if (input.get_input == nullptr || !input.get_input(channel, &buttons, &x, &y)) continue;
        StickPosition stick = map_stick_to_gate(x, y);
        pads[channel] = ControllerPad{buttons, stick.x, stick.y, 0};
    }
    return pads;
}

void copy_controller_pads_to_guest(std::uint8_t* rdram, std::uint32_t pads) {
    std::array<ControllerPad, kControllerChannels> host_pads = read_controller_pads();
    // Follows channel 0 alone; the other channels' buttons do not cause a print.
    print_pad_buttons_when_changed(host_pads[0], pads);
    for (int channel = 0; channel < kControllerChannels; ++channel) {
        const ControllerPad& pad = host_pads[channel];
        if (pad.error != 0) continue;
        std::uint32_t record = pads + kContPadSize * channel;
        runtime::write_u16(rdram, record + kContPadButton, pad.buttons);
        // The signed stick value is stored as its two's complement byte: -82 becomes 0xAE.
        runtime::write_u8(rdram, record + kContPadStickX, static_cast<std::uint8_t>(pad.stick_x));
        runtime::write_u8(rdram, record + kContPadStickY, static_cast<std::uint8_t>(pad.stick_y));
        runtime::write_u8(rdram, record + kContPadErrno, 0);
    }
}

// Turns the port's stick position into console units by scaling the edge distance at its angle by
// how far the stick is pushed. For (0.5, 0.5) the push is 0.707 and the edge lies 98.4 away, which
// gives about 49.2 on each axis, stored as 49. A centred stick has push 0 and yields (0, 0).
StickPosition map_stick_to_gate(float x, float y) {
    // The gate is the octagon through (+-82, 0), (0, +-82) and (+-69.58, +-69.58): the
    // distance to its edge at angle a follows from the sine rule in the triangle formed by
    // the centre, an axis corner and the point on the edge.
    constexpr float kAxisReach = 82.0f;
    constexpr float kCornerAngle = 1.3941457f;
    constexpr float kFullTurn = 6.2831855f;
    constexpr float kQuarterTurn = 1.5707964f;
    constexpr float kEighthTurn = 0.7853982f;
    constexpr float kHalfTurn = 3.1415927f;
    // Capped at 1 because a port may report a square range: (1, 1) has length 1.41 and would
    // otherwise land well outside the octagon.
    float r = std::fmin(1.0f, std::sqrt(x * x + y * y));
    float a = std::atan2(y, x);
    // atan2 returns negative angles for the lower half and fmod keeps the sign, so a full turn is
    // added first. The angle is then folded to its distance from the nearest axis, since all eight
    // sectors have the same shape: -2.0 becomes 4.283, then 1.142, and folds to 0.429.
    float e = std::fmod(a + kFullTurn, kQuarterTurn);
    if (e > kEighthTurn) e = kQuarterTurn - e;
    float scale = std::sin(kCornerAngle) * kAxisReach / std::sin(kHalfTurn - e - kCornerAngle) * r;
    // The casts drop the fraction towards zero, so 69.58 becomes 69 and -69.58 becomes -69. The
    // edge is at most 82 along either axis, which fits the signed byte.
    return StickPosition{static_cast<std::int8_t>(static_cast<int>(std::cos(a) * scale)),
                         static_cast<std::int8_t>(static_cast<int>(std::sin(a) * scale))};
}

std::int32_t init_motor(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t pak, std::int32_t channel) {
    runtime::write_u32(rdram, pak + kPfsQueue, queue);
    // Cleared before the channel is examined and set again only on success, so a failed repeat of
    // the call also withdraws an earlier initialisation and set_motor_state then refuses the pak.
    runtime::write_u32(rdram, pak + kPfsStatus, 0);
    runtime::write_u32(rdram, pak + kPfsChannel, static_cast<std::uint32_t>(channel));
    runtime::write_u8(rdram, pak + kPfsActiveBank, 0xFF);
    std::int32_t readiness = motor_readiness(channel);
    if (readiness == kMotorOk) runtime::write_u32(rdram, pak + kPfsStatus, kPfsMotorInitialised);
    return readiness;
}

// Relies on what init_motor left in the guest record: the status flag permits the call and the
// stored channel says which motor to drive. The port is not asked again whether the pak is still
// attached.
std::int32_t set_motor_state(std::uint8_t* rdram, std::uint32_t pak, std::uint32_t on) {
    if ((runtime::mem_s32(rdram, pak + kPfsStatus) & kPfsMotorInitialised) == 0) return kMotorNotInitialised;
    rumble(runtime::mem_s32(rdram, pak + kPfsChannel), on != 0);
    return kMotorOk;
}

std::int32_t stop_motor(std::uint8_t* rdram, std::uint32_t pak) { return set_motor_state(rdram, pak, 0); }

// Works without a guest pak record, so readiness is asked of the port on each call instead of read
// from a flag. Only the low byte of the value counts: 0x100 turns the motor off, 0x101 turns it
// on.
std::int32_t set_rumble_native(std::int32_t channel, std::uint32_t value) {
    std::int32_t readiness = motor_readiness(channel);
    if (readiness != kMotorOk) return readiness;
    rumble(channel, (value & 0xFF) != 0);
    return kMotorOk;
}

}  // namespace guestos
