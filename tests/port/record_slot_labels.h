#pragma once
// The time trial's record slots as the vehicle set-up shows them, read from a screenshot of the
// program's window: each slot's number, then the stored run's name and time or the empty slot's
// text, in the slot's own view, and the player's name in the player's view.
#include <string>

#include "tests/port/window_screenshot.h"

namespace test_support::record_slot_labels {

// With the first slot holding a run by `record_name` in `record_time` seconds, the other two
// empty (the synthetic game offers no records row).
void expect_the_record_slots(const Screenshot& shot, const std::string& player, const std::string& record_name,
                             float record_time);

}  // namespace test_support::record_slot_labels
