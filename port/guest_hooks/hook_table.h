#pragma once
// Where the port's hooks sit in the function table: one row per hooked guest address, with
// the code section the address belongs to.
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/base/guest_function_row.h"

namespace velkor {

struct GuestHookRow {
    std::uint32_t section_key;  // the section's ROM key: 0x1000, 0xC00000 or 0xC9DFA0
    runtime::GuestFunctionRow row;
};

std::span<const GuestHookRow> guest_hook_table();

// The rows of the hooks of one section.
std::vector<runtime::GuestFunctionRow> guest_hook_rows(std::uint32_t section_key);

}  // namespace velkor
