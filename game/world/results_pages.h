#pragma once
// The results pages: five lines (a holder's name and a formatted time) of one best-of list of
// the course just driven, with plausible default lines where the list has no holder.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// results_page_build: no arguments; fills the lines of page g_results_page.
void results_page_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows results_page_rows();

}  // namespace game
