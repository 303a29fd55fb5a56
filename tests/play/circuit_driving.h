#pragma once
// The scripted player's driving round the synthetic circuit: where its vehicle is, read from the
// "GUEST_RACE_DRIVE" records the race prints after every racing frame, and the controls that keep
// it going round the circle the road follows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/play/scripted_player.h"

namespace test_support::circuit_driving {

// The racing ends (the game's mode leaves the racing phase).
inline const std::string kRacingEnds = "GUEST_GAME_MODE: 0x00400000 -> ";
// The tag of vehicle 0's "GUEST_RACE_DRIVE" record, the first line the port prints of each racing
// frame.
inline const std::string kDriveTag = "GUEST_RACE_DRIVE: vehicle=0 ";

// One "GUEST_RACE_DRIVE" record: where the player's vehicle is and which way it faces on the
// ground plane, its speed, the race clock, its gear and the speed readout of the race display.
struct DriveRecord {
    double x = 0, z = 0;
    double forward_x = 0, forward_z = 0;
    double right_x = 0, right_z = 0;
    double speed = 0;
    double clock = 0;
    int gear = 0;
    int readout = 0;
};

// The last whole "GUEST_RACE_DRIVE" record of vehicle 0 in the output so far.
std::optional<DriveRecord> last_drive_record(const std::string& output);
// Every whole record of vehicle 0, in order.
std::vector<DriveRecord> drive_records(const std::string& output);

// Whether a point of the ground (x, z) lies under the shadow of the player's vehicle where `at`
// puts it: its wheels lie 3 either side and 5 ahead and behind its position, and the shadow
// reaches 2 more either way. The shadow darkens whatever it covers, a mark on the road too.
bool under_its_shadow(const DriveRecord& at, double x, double z);

// Which way round the circle the vehicle faces (+1 or -1), from its first record on the grid.
double way_round(const DriveRecord& at);
// The stick steering towards a point on the circle the road follows a little ahead of the vehicle,
// going `way` round; the buttons are left to the caller.
HeldControls steer_round_the_circle(const DriveRecord& at, double way);

// The player's driving: accelerate held below a cruising speed, the stick steering towards a point
// on the circle the road follows a little ahead of the vehicle, in the direction the vehicle faced
// on the grid, until the racing ends.
std::function<std::optional<HeldControls>(const std::string&)> drive_round_the_circle();

}  // namespace test_support::circuit_driving
