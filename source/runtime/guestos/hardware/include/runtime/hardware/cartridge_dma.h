#pragma once
// Cartridge transfers of the peripheral interface (PI): DMA between guest memory and the
// cartridge's ROM or save memory, and the single-word ROM read.
#include <cstdint>
#include <span>

#include "runtime/base/game_registration.h"

namespace runtime {

// Cartridge ROM starts at this physical address, save memory at the other.
inline constexpr std::uint32_t kCartRomBase = 0x10000000u;
inline constexpr std::uint32_t kCartSaveBase = 0x08000000u;
inline constexpr std::uint32_t kPiDirectionRead = 0;  // cartridge to guest memory

// What the cartridge holds, as the layer that loads the game keeps it: the ROM image and the
// save memory. Runtime start connects them before the game runs; until then the cartridge
// reads as an empty ROM without save memory.
struct CartridgeMemories {
    std::span<const std::uint8_t> (*rom)() = nullptr;  // big-endian bytes
    SaveType (*save_type)() = nullptr;
    void (*read_save)(std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t offset,
                      std::uint32_t length) = nullptr;
    void (*write_save)(const std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t offset,
                       std::uint32_t length) = nullptr;
    void (*save_changed)() = nullptr;  // after a write: the save memory is due to be stored
};

void connect_cartridge_memories(const CartridgeMemories& memories);

// Copies `size` bytes between guest `dram_address` and physical `cart_address` (ROM from
// 0x10000000, save memory from 0x08000000) and then posts the completion message (0) to
// guest `queue` through the runtime's message path (none when queue is 0).
void do_dma(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t dram_address, std::uint32_t cart_address,
            std::uint32_t size, std::uint32_t direction);

// osPiStartDma: the cartridge address is taken in the ROM domain whatever its high bits.
// Returns 0.
std::int32_t pi_start_dma(std::uint8_t* rdram, std::uint32_t direction, std::uint32_t cart_address,
                          std::uint32_t dram_address, std::uint32_t size, std::uint32_t queue);

// osPiReadIo: copies the 4 ROM bytes at byte offset `rom_offset` of the stored ROM to the
// guest word at `destination` (KSEG0 or KSEG1). 0, or -1 for a misaligned request, a
// destination outside guest RAM or an offset without 4 ROM bytes.
std::int32_t pi_read_io(std::uint8_t* rdram, std::uint32_t rom_offset, std::uint32_t destination);

}  // namespace runtime
