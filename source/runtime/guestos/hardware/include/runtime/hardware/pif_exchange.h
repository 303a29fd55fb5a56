#pragma once
// The serial interface's peripheral chip (PIF) as the game's own serial code drives it: a
// 64-byte block of joybus commands, one entry per controller channel, that the game writes
// and then reads back answered. The answers come from the port's controllers, from a rumble
// pak simulation, or from a Controller Pak reached through velkor_pak::Storage.
#include <array>
#include <cstdint>
#include <span>

#include "runtime/base/guest_cpu_context.h"

namespace velkor_pak {
class Storage;
}

namespace guestos {

inline constexpr std::size_t kPifBlockBytes = 64;
using PifBlock = std::array<std::uint8_t, kPifBlockBytes>;

// Bits of an entry's receive-length byte in the answered block.
inline constexpr std::uint8_t kJoybusNoDevice = 0x80;
inline constexpr std::uint8_t kJoybusBadEntry = 0x40;

// What one channel holds during one exchange.
struct JoybusChannel {
    bool connected = false;
    bool rumble_pak = false;
    velkor_pak::Storage* controller_pak = nullptr;
    std::uint16_t buttons = 0;
    std::int8_t stick_x = 0;
    std::int8_t stick_y = 0;
};
using JoybusChannels = std::array<JoybusChannel, 4>;
// The byte last written to each channel's rumble-pak probe address (0x8000).
using RumbleProbes = std::array<std::uint8_t, 4>;
// Switches a channel's motor: the value's low byte non-zero means on.
using RumbleSwitch = std::int32_t (*)(std::int32_t channel, std::uint32_t value);

// Answers every entry of `block` and returns the answered block (status byte 63 cleared).
PifBlock process_pif_commands(const PifBlock& block, const JoybusChannels& channels, RumbleProbes& probes,
                              RumbleSwitch rumble);

// The CRC the pak sends after 32 data bytes: polynomial 0x85, initial value 0, most
// significant bit first, over the data followed by eight zero bits.
std::uint8_t pak_data_crc(std::span<const std::uint8_t, 32> data);

// __osSiRawStartDma: direction 1 copies the 64-byte block at the KSEG address into the PIF,
// direction 0 runs it and copies the answered block back. Every call posts one SI event.
// -1 (and nothing changed) for a direction above 1 or an address that is not a KSEG0/KSEG1
// address, not 8-byte aligned, or whose block would run past the first 8 MiB.
std::int32_t si_raw_start_dma(std::uint8_t* rdram, std::uint32_t direction, std::uint32_t address);
// The same in the guest calling form (a0 direction, a1 address, v0 result), for translated
// code that calls it directly.
void __osSiRawStartDma(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The Controller Pak that the exchange serves on a channel, in place of the default (the
// process's image on channel 0, nothing elsewhere); null restores the default. The port's
// device information still decides whether a Controller Pak is plugged in at all. Tests
// plug their own stores in here.
void plug_controller_pak(int channel, velkor_pak::Storage* storage);
// The block as the game last handed it over (tests).
PifBlock last_pif_block();
// Back to an empty PIF block, no probes and the default paks (tests).
void reset_pif_exchange();

}  // namespace guestos
