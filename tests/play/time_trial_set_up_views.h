#pragma once
// The time trial's vehicle set-up as screenshots of the program's window show it: four views,
// the player's in the first (the player's name over the item list), one record slot in each of
// the others (the slot's number, then the stored run's name and time or the empty slot's text),
// and the decorations in every view. The second run looks at it before any press (the cursor on
// the first item), after a press down (the cursor on the second) and after two presses up from
// there (round to the last item, the records row's last).
#include <filesystem>
#include <string>

#include "tests/play/window_screenshot.h"

namespace test_support::time_trial_set_up_views {

// The looks, in the order the run takes them.
inline constexpr const char* kFirstLook = "vehicle-set-up.ppm";
inline constexpr const char* kCursorMovedLook = "cursor-moved.ppm";
inline constexpr const char* kRecordsRowLook = "records-row.ppm";

// The stored run in the first record slot, the other two empty.
struct StoredRun {
    std::string player;
    std::string name;
    float time = 0.0f;
};

// Before any press: every view, the record slots and view 0's list with the cursor on item 0.
void expect_the_four_views(const Screenshot& shot, const StoredRun& run);
// After the press down: view 0's list with the cursor on item 1.
void expect_the_cursor_moved(const Screenshot& shot, const StoredRun& run);
// After the two presses up: view 0's list scrolled to its end, the records row on the screen.
void expect_the_records_row(const Screenshot& shot, const StoredRun& run);

// Whether the look saved in `file` (one of the three, by its name) shows what its check wants:
// the window is read again until it does, since the list eases to its places after a press.
bool shows(const std::filesystem::path& file, const StoredRun& run);

}  // namespace test_support::time_trial_set_up_views
