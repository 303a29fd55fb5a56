#pragma once
// The chunk DMA server (guest thread 3): moves a list of ROM ranges into guest memory one
// cartridge transfer at a time and replies once when the whole list is done. There is one
// request record; the requester fills it and starts the first transfer itself.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

namespace chunk_dma_request {
inline constexpr std::uint32_t kBusy = 0x0;        // u8
inline constexpr std::uint32_t kChunkCount = 0x2;  // u16
inline constexpr std::uint32_t kNextChunk = 0x4;   // u16
inline constexpr std::uint32_t kTable = 0x8;
inline constexpr std::uint32_t kReplyQueue = 0xC;
// A chunk table entry: size, ROM address, destination.
inline constexpr std::uint32_t kEntrySize = 12;
}  // namespace chunk_dma_request

// chunk_dma_thread: the thread entry; never returns.
void chunk_dma_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// chunk_dma_start_next: v0 1 when a transfer was started, 0 when every chunk has been.
void chunk_dma_start_next(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows chunk_dma_rows();

}  // namespace game
