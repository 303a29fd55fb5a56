#pragma once
// The function rows of the game-type overlay as the section table takes them: per code section, the
// row lists of the folder's topics there. A new topic's rows are added here, not in the table.
#include <span>

#include "runtime/base/guest_function_row.h"

namespace game {

// The second code overlay's rows.
std::span<const runtime::GuestFunctionRows> gametype_overlay_second_overlay_row_lists();

}  // namespace game
