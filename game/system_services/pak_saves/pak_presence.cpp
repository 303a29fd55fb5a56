// Small services of the pak code: the per-retrace note of which ports hold a pak, which the
// next port scan acts on, and the rumble switches. The motors themselves are the runtime's:
// the game initialises a rumble pak and switches its motor through the console OS entries.
#include "game/system_services/pak_saves/pak_presence.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Each retrace's controller status is turned into two marks per port: kPresent follows the pak,
// and kRemoved is set when it goes away and stays set until the scan clears it. The rumble
// routines share the same port records: they store a requested level, flip the global enable byte,
// or stop the motors directly under the controller I/O lock.
constexpr std::uint8_t kPakPresentBit = 0x01;
constexpr std::uint8_t kPakPulledBit = 0x02;

}  // namespace

void pak_presence_update(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    if (runtime::mem_u8(rdram, g_pak_tracking_enabled.address) == 0) return;
    for (std::uint32_t port = 0; port < kPakPorts; ++port) {
        std::uint8_t bits = runtime::mem_u8(rdram, g_controller_status.address + 4 * port + kControllerStatusBits);
        // Both bits together count as absent: status 0x03 gives false, 0x01 gives true.
        bool present = (bits & kPakPresentBit) != 0 && (bits & kPakPulledBit) == 0;
        std::uint32_t record = port_record(port);
        bool seen = runtime::mem_u8(rdram, record + port_field::kPresent) != 0;
        if (present && !seen) {
            runtime::write_u8(rdram, record + port_field::kPresent, 1);
        } else if (!present && seen) {
            runtime::write_u8(rdram, record + port_field::kPresent, 0);
            // A pak put back before the next scan sets kPresent again but leaves this mark, so the
            // scan still closes the old pak before it opens one.
            runtime::write_u8(rdram, record + port_field::kRemoved, 1);
        }
    }
}

void pak_tracking_disable(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    runtime::write_u8(rdram, g_pak_tracking_enabled.address, 0);
}

void rumble_stop_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Rumble is disabled before waiting for the lock, so the enable byte is already 0 while the
    // motors are being stopped.
    runtime::write_u8(rdram, g_rumble_enabled.address, 0);
    take_controller_io_lock(rdram, ctx);
    for (std::uint32_t port = 0; port < kPakPorts; ++port) {
        std::uint32_t record = port_record(port);
        if (runtime::mem_u8(rdram, record + port_field::kRumblePak) == 0) continue;
        runtime::write_u8(rdram, record + port_field::kRumbleRequest, 0);
        // The port's file system area doubles as the motor handle.
        std::uint32_t handle = record + port_field::kFileSystem;
        runtime::GuestCall(rdram, ctx).u32(g_motor_queue.address).u32(handle).u32(port).call(os::kMotorInit);
        // A result of 0 means the motor accepted the command. On failure kMotorOn keeps its value.
        if (runtime::GuestCall(rdram, ctx).u32(handle).u32(0).call(os::kMotorControl) == 0) {
            runtime::write_u8(rdram, record + port_field::kMotorOn, 0);
        }
    }
    give_controller_io_lock(rdram, ctx);
}

// Stores the request and sends nothing to the pak. The level is cut to its low byte, so 0x100
// becomes 0.
void rumble_set_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t port = runtime::arg_u32(rdram, ctx, 0) & 0x3;
    runtime::write_u8(rdram, port_record(port) + port_field::kRumbleRequest,
                      static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 1)));
}

void rumble_enable(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    runtime::write_u8(rdram, g_rumble_enabled.address, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kPakPresenceRows[] = {
    {routine::rumble_set_level, rumble_set_level, 0x24},
    {routine::rumble_stop_all, rumble_stop_all, 0x114},
    {routine::rumble_enable, rumble_enable, 0x10},
    {routine::pak_presence_update, pak_presence_update, 0xD4},
    {routine::pak_tracking_disable, pak_tracking_disable, 0xC},
};

}  // namespace

runtime::GuestFunctionRows pak_presence_rows() { return kPakPresenceRows; }

}  // namespace game
