#pragma once
// The options page: a scrolling list of fourteen entries, the language of the game's texts and
// thirteen on/off options of the live settings. It runs as a front-end screen (its rows as 3D
// objects) and as a page of the race's pause menu (in boxes under a header).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::int32_t kOptionsEntries = 14;

// func_800DB1E0: no arguments; one frame of the page.
void func_800DB1E0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// options_page_setup: no arguments; counts the entries, places the cursor and builds the screen.
void options_page_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// options_page_release: no arguments; frees everything the set-up built.
void options_page_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// options_header_box_update: no arguments; the header text and its box.
void options_header_box_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows options_page_rows();

}  // namespace game
