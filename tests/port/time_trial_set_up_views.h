#pragma once
// The time trial's vehicle set-up as a screenshot of the program's window shows it: four views,
// the player's in the first (the player's name over the item list, the cursor on the first
// item), one record slot in each of the others (the slot's number, then the stored run's name
// and time or the empty slot's text), and the decorations in every view.
#include <string>

#include "tests/port/window_screenshot.h"

namespace test_support::time_trial_set_up_views {

// With the first slot holding a run by `record_name` in `record_time` seconds, the other two
// empty (the synthetic game offers no records row).
void expect_the_four_views(const Screenshot& shot, const std::string& player, const std::string& record_name,
                           float record_time);

}  // namespace test_support::time_trial_set_up_views
