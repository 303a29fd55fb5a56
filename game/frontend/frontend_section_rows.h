#pragma once
// The function rows of the front-end screens as the section table takes them: per code section, the
// row lists of the folder's topics there. A new topic's rows are added here, not in the table.
#include <span>

#include "runtime/base/guest_function_row.h"

namespace game {

// The first code overlay's rows.
std::span<const runtime::GuestFunctionRows> frontend_first_overlay_row_lists();

}  // namespace game
