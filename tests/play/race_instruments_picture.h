#pragma once
// The race's instruments in one view as the synthetic game lays them out
// (tests/support/synthetic_game/synthetic_race_readouts.h) and its font draws them, and how a screenshot of a
// race differs from them: the speed readout's digits and unit, and the gear's label and figure,
// for the speed value and gear a "GUEST_RACE_DRIVE" record gives.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/play/circuit_driving.h"
#include "tests/play/painted_screen.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/synthetic_game/synthetic_race_readouts.h"

namespace test_support::race_instruments {

// What a screen pixel shows: the scene behind, or colour 0, 1 or 14 of the synthetic text colours.
enum class Paint { scene, black, white, orange };

// The screen painted in the order the readouts draw: the speed first (its template comes first),
// then the gear.
class Picture : public PaintedScreen<Paint> {
public:
    void speed(int readout, race_readouts::Place at);
    void gear(int gear, race_readouts::Place at);
};

// How the window's picture differs from the instruments over some lines (`painted`: the checked
// pixels painted in a text colour).
using Check = PaintCheck;

Check differences(const Screenshot& shot, const Picture& want, int top, int bottom);

// The record among drive[from, to) whose instruments (one view, view 0; the gear drawn or not)
// the window shows best, with its check; none when the range is empty.
struct Match {
    Check check;
    circuit_driving::DriveRecord record;
};
std::optional<Match> best_match(const Screenshot& shot, const std::vector<circuit_driving::DriveRecord>& drive,
                                std::size_t from, std::size_t to, bool gear_shown);
std::string described(const Match& m);

// The speed a readout value shows in the first unit.
float shown_speed(int readout);

}  // namespace test_support::race_instruments
