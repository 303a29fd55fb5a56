#pragma once
// The index of the bound text bank (TextBankIndex): where its messages and its other lists and
// tables lie once the system services have bound it. The library's header and title boxes read
// messages from it, the system services fill it, so the layout lives here, below them; the index
// itself is g_text_bank.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

// TextBankIndex fields.
namespace text_bank_index {
inline constexpr std::uint32_t kMessageCount = 0x00;  // u16 n0
inline constexpr std::uint32_t kMessages = 0x04;      // address of the message table, a word per message
inline constexpr std::uint32_t kList1Count = 0x08;    // u16 n1
inline constexpr std::uint32_t kTable2Count = 0x0A;   // u16 n2
inline constexpr std::uint32_t kList1 = 0x0C;         // address of a record whose halfword +112 picks a string block
inline constexpr std::uint32_t kTable2 = 0x10;        // address of the string table those blocks index
inline constexpr std::uint32_t kList3Count = 0x14;    // u16 n3
inline constexpr std::uint32_t kList4Count = 0x16;    // u16 n4
inline constexpr std::uint32_t kTable5Count = 0x18;   // u16 n5
inline constexpr std::uint32_t kList3 = 0x1C;
inline constexpr std::uint32_t kList4 = 0x20;
inline constexpr std::uint32_t kTable5 = 0x24;
}  // namespace text_bank_index

// The address of message `number` of the bound bank; 0 when no bank is bound or its table does
// not reach that far into guest RAM.
inline std::uint32_t text_bank_message(const std::uint8_t* rdram, std::uint32_t number) {
    const std::uint32_t table = runtime::mem_u32(rdram, g_text_bank.address + text_bank_index::kMessages);
    if (runtime::guest_ram_bytes_from(table) / 4 <= number) return 0;
    return runtime::mem_u32(rdram, table + 4 * number);
}

}  // namespace game
