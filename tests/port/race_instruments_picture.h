#pragma once
// The race's instruments in one view as the synthetic game lays them out
// (tests/support/synthetic_race_readouts.h) and its font draws them, and how a screenshot of a
// race differs from them: the speed readout's digits and unit, and the gear's label and figure,
// for the speed value and gear a "GUEST_RACE_DRIVE" record gives.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/port/circuit_driving.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/synthetic_race_readouts.h"

namespace test_support::race_instruments {

// What a screen pixel shows: the scene behind, or colour 0, 1 or 14 of the synthetic text colours.
enum class Paint { scene, black, white, orange };

// The 320 x 220 screen painted in the order the readouts draw: the speed first (its template
// comes first), then the gear.
class Picture {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 220;

    Picture();
    void speed(int readout, race_readouts::Place at);
    void gear(int gear, race_readouts::Place at);

    Paint at(int x, int y) const;
    // Every pixel around (x, y) is painted alike: the window shows it whatever the scaling's edges.
    bool steady(int x, int y) const;

private:
    void text(const std::string& s, int left, int top, Paint p);
    std::vector<Paint> paint_;
};

// How the window's picture differs from the instruments over some lines: the steady pixels
// checked, those that look otherwise (the first of them described), and how many of the checked
// were painted in a text colour.
struct Check {
    int checked = 0;
    int wrong = 0;
    int text_pixels = 0;
    std::string first;
};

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
