#pragma once
// The function rows of the text and 2D library as the section table takes them: per code section,
// the row lists of the folder's topics there. A new topic's rows are added here, not in the table.
#include <span>

#include "runtime/base/guest_function_row.h"

namespace game {

// The main code section's rows.
std::span<const runtime::GuestFunctionRows> ui_main_section_row_lists();

}  // namespace game
