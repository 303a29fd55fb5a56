#pragma once
// The one cartridge image the running game reads from: cartridge DMA, single-word reads and
// the boot copy all take their bytes here.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "runtime/base/game_registration.h"
#include "runtime/hardware/cartridge_dma.h"

namespace runtime {

// Replaces the stored ROM as a whole (big-endian bytes).
void set_rom(std::vector<std::uint8_t> bytes);
std::span<const std::uint8_t> get_rom();

// Copies `length` bytes of the stored ROM from `cart_address` (physical, from 0x10000000) to
// guest memory, byte by byte through the swizzle. Bytes past the end of the ROM read as zero.
void copy_rom_to_rdram(std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t cart_address,
                       std::uint32_t length);

// <data folder>/<game id>.z64, where a selected image is stored when the game program asks
// for it.
std::filesystem::path stored_rom_file(const std::string& game_id);

// Keeps a selected image in memory for the game's next start, replacing an earlier one.
void keep_rom_in_memory(const std::string& game_id, std::vector<std::uint8_t> image);

// Whether the kept or stored image of the game still has the registered hash. A stored ROM
// file that no longer matches is deleted.
bool is_stored_rom_valid(const GameRegistration& registration);

// Makes the kept or stored image of `game_id` the stored ROM; false when there is none that
// matches the registration.
bool load_stored_rom(const std::string& game_id);

// Forgets the stored ROM and every kept image (tests).
void clear_stored_roms();

}  // namespace runtime
