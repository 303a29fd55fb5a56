#pragma once
// The function rows of the sound engine as the section table takes them: per code section, the row
// lists of the folder's topics there. A new topic's rows are added here, not in the table.
#include <span>

#include "runtime/base/guest_function_row.h"

namespace game {

// The resident boot segment's rows.
std::span<const runtime::GuestFunctionRows> sound_boot_segment_row_lists();

}  // namespace game
