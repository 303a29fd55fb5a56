#pragma once
// Cartridge transfers of the peripheral interface (PI): DMA between guest memory and the
// cartridge's ROM or save memory, and the single-word ROM read.
#include <cstdint>

namespace runtime {

inline constexpr std::uint32_t kCartSaveBase = 0x08000000u;
inline constexpr std::uint32_t kPiDirectionRead = 0;  // cartridge to guest memory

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
