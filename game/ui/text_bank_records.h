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
inline constexpr std::uint32_t kList1 = 0x0C;         // address of the text groups: a halfword first index each
inline constexpr std::uint32_t kTable2 = 0x10;        // address of the string table those first indexes point into
inline constexpr std::uint32_t kList3Count = 0x14;    // u16 n3
inline constexpr std::uint32_t kList4Count = 0x16;    // u16 n4
inline constexpr std::uint32_t kTable5Count = 0x18;   // u16 n5
inline constexpr std::uint32_t kList3 = 0x1C;         // address of the halfword base of the list entries
inline constexpr std::uint32_t kList4 = 0x20;         // address of a halfword first string per list entry
inline constexpr std::uint32_t kTable5 = 0x24;        // address of the string table of the list entries
}  // namespace text_bank_index

// The address of message `number` of the bound bank; 0 when no bank is bound or its table does
// not reach that far into guest RAM.
inline std::uint32_t text_bank_message(const std::uint8_t* rdram, std::uint32_t number) {
    const std::uint32_t table = runtime::mem_u32(rdram, g_text_bank.address + text_bank_index::kMessages);
    if (runtime::guest_ram_bytes_from(table) / 4 <= number) return 0;
    return runtime::mem_u32(rdram, table + 4 * number);
}

namespace text_bank_detail {

// Entry `index` of the u16 array at the address held in the index's word `field`; nothing when
// the array does not reach that far into guest RAM.
inline bool halfword_entry(const std::uint8_t* rdram, std::uint32_t field, std::uint32_t index, std::uint32_t* out) {
    const std::uint32_t array = runtime::mem_u32(rdram, g_text_bank.address + field);
    if (runtime::guest_ram_bytes_from(array) / 2 <= index) return false;
    *out = runtime::mem_u16(rdram, array + 2 * index);
    return true;
}

// Entry `index` of the word array at the address held in the index's word `field`, or 0.
inline std::uint32_t word_entry(const std::uint8_t* rdram, std::uint32_t field, std::uint32_t index) {
    const std::uint32_t array = runtime::mem_u32(rdram, g_text_bank.address + field);
    if (runtime::guest_ram_bytes_from(array) / 4 <= index) return 0;
    return runtime::mem_u32(rdram, array + 4 * index);
}

}  // namespace text_bank_detail

// The address of string `choice` of text group `group`: the group's first index is halfword
// `group` of the array kList1 points to, and the string is that index plus `choice` in the
// string table kTable2 points to. 0 when either lies outside guest RAM.
inline std::uint32_t text_bank_group_string(const std::uint8_t* rdram, std::uint32_t group, std::uint32_t choice) {
    std::uint32_t first = 0;
    if (!text_bank_detail::halfword_entry(rdram, text_bank_index::kList1, group, &first)) return 0;
    return text_bank_detail::word_entry(rdram, text_bank_index::kTable2, first + choice);
}

// The address of string `text` of list entry `entry` (text 0 is the entry's label, 1 + v its
// text for value v): the lists' base is halfword 0 of the array kList3 points to, the entry's
// first string the halfword base + entry of the array kList4 points to, and the string that
// plus `text` in the table kTable5 points to. 0 when any of them lies outside guest RAM.
inline std::uint32_t text_bank_list_string(const std::uint8_t* rdram, std::uint32_t entry, std::uint32_t text) {
    std::uint32_t base = 0;
    std::uint32_t first = 0;
    if (!text_bank_detail::halfword_entry(rdram, text_bank_index::kList3, 0, &base)) return 0;
    if (!text_bank_detail::halfword_entry(rdram, text_bank_index::kList4, base + entry, &first)) return 0;
    return text_bank_detail::word_entry(rdram, text_bank_index::kTable5, first + text);
}

}  // namespace game
