#pragma once
// The set-up and teardown of the race settings screen, bracketing one visit.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_race_settings_setup: builds the list, previews, panel and descriptors; chooses the track.
void fe_race_settings_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_race_settings_teardown: frees all of it and puts the patched definitions back.
void fe_race_settings_teardown(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_settings_setup_rows();

}  // namespace game
