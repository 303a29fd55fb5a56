#pragma once
// The signal-processor task record OSTask as the game hands it to osSpTaskStartGo: 64 bytes,
// sixteen words, in guest memory. Graphics tasks go to the renderer, all others (audio) to
// the runtime's own microcode.
#include <array>
#include <cstdint>
#include <cstring>

#include "runtime/base/guest_memory.h"

namespace guestos {

inline constexpr std::uint32_t kTaskTypeGraphics = 1;
inline constexpr std::uint32_t kTaskTypeAudio = 2;
inline constexpr std::uint32_t kTaskRecordSize = 64;

struct OSTask {
    std::uint32_t type;
    std::uint32_t flags;
    std::uint32_t ucode_boot;
    std::uint32_t ucode_boot_size;
    std::uint32_t ucode;
    std::uint32_t ucode_size;
    std::uint32_t ucode_data;
    std::uint32_t ucode_data_size;
    std::uint32_t dram_stack;
    std::uint32_t dram_stack_size;
    std::uint32_t output_buff;
    std::uint32_t output_buff_size;
    std::uint32_t data_ptr;
    std::uint32_t data_size;
    std::uint32_t yield_data_ptr;
    std::uint32_t yield_data_size;
};
static_assert(sizeof(OSTask) == kTaskRecordSize);

// A copy of the record at guest address `task`, word by word.
inline OSTask read_os_task(const std::uint8_t* rdram, std::uint32_t task) {
    std::array<std::uint32_t, kTaskRecordSize / 4> words{};
    for (std::uint32_t i = 0; i < words.size(); ++i) words[i] = runtime::mem_u32(rdram, task + 4 * i);
    OSTask copy;
    static_assert(sizeof(words) == sizeof(copy));
    std::memcpy(&copy, words.data(), sizeof(copy));
    return copy;
}

}  // namespace guestos
