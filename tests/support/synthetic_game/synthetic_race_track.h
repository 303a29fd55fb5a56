#pragma once
// The synthetic game's race track: one small circuit that every early track number (0 to 5)
// loads, and the first two tracks of the game type played with items and hit points (6 and 7),
// in the game's own formats. The track's world resource holds a world directory naming
// the track's world and that world's one placement; its track data resource a flat road round a
// circle (the collision the vehicles stand on); its route resource the circuit's gates and main path
// on the same circle and four driving routes along it. Beside them lie the vehicles' handling data (one
// parameter block that every model's wheel data word names), the body's tilt record of every
// tilt class, the race's gravity, the grid's start places and the world name every track's name
// word points at.
#include <cstdint>
#include <numbers>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/route_block_writer.h"
#include "tests/support/synthetic_game/synthetic_rom.h"
#include "tests/support/synthetic_game/track_geometry_writer.h"

namespace test_support {

inline constexpr std::uint32_t kSyntheticRaceTracks = 8;
inline constexpr double kSyntheticCircuitRadius = 400.0;
inline constexpr double kSyntheticRoadHalfWidth = 100.0;
inline constexpr int kSyntheticCircuitPoints = 48;
inline constexpr int kSyntheticCircuitGates = 4;
inline constexpr const char* kSyntheticWorldName = "CIRCUIT";
// The road's one strip of crash surface (the polygon kind the race takes as a crash: the vehicle
// is held, then put back on its route): the outer edge, from kSyntheticCrashStripRadius out to the
// road's edge (kSyntheticCircuitRadius + kSyntheticRoadHalfWidth), over the circle's last 32nd, from
// kSyntheticCrashStripFrom to kSyntheticCrashStripTo radians (measured from +x towards +z), beside
// the grid and ending just before the start line. The computer drivers' lanes keep well inside it
// (the outermost 445 from the centre, which they leave by less than 5 there), so only a vehicle
// steered off them to the edge there touches it.
inline constexpr double kSyntheticCrashStripRadius = 470.0;
inline constexpr double kSyntheticCrashStripFrom = -2 * std::numbers::pi / 32;
inline constexpr double kSyntheticCrashStripTo = 0.0;

// The main-section data: the tracks' resource entries, the world name and the name words, the
// vehicles' handling data, the computer drivers' data.
std::vector<GuestImage> race_track_main_section_data();

// What the computer drivers read from the game's data: their gains, limits and speed cuts, the
// downhill factor and least desired speed of every difficulty, the computer vehicles' pace (time
// scale 1.0, kept), and the computer schedule (every computer vehicle stepped at every tick, with
// one player or two).
std::vector<GuestImage> computer_driver_data();

// What the race's bookkeeping reads from the game's data: the progress tracking's squared
// distances (search start, near enough, lost, tracked) for a circuit whose main-path points lie
// about 52 apart, the base of a retired vehicle's ordering value and every player's best lap
// before the first.
std::vector<GuestImage> race_bookkeeping_data();

// The action words the players' control codes stand for (read when a player's controls are set
// from the codes of the player's port): the game's button bits, the stick and the analog bytes.
std::vector<GuestImage> control_code_words();

// The clutch's pedal figures: a vehicle nearly standing with less than a tenth of the throttle is
// declutched (its idling engine does not drive it), and so is one braking with more than a
// quarter of the brake, fading in over the engine readout's last thousand.
std::vector<GuestImage> clutch_data();

// The circuit's routes as the route resource holds them: the main path and the gates of a circle
// of radius kSyntheticCircuitRadius, and four driving routes, one lane each, across the road,
// each a lead-in from behind the grid to the start line and then a loop round the circuit.
RouteBlock synthetic_circuit_route_block();
// The speed (world units per second) the driving routes' ratings ask for: a lap takes the computer
// drivers about 40 s, and round the circle they keep within about half the road's half width.
inline constexpr double kSyntheticCircuitSpeed = 90.0;
// The resources' bytes in the ROM and their sizes in section 0 (the vehicle models' are placed
// by synthetic_vehicle_models.h).
void place_race_track(SyntheticRom& rom);

// The resources' bytes, as the ROM holds them.
// A world resource: the circuit's placement, then these beside it. A placement with a key is a
// course part the race's trigger check finds: its handle word is the key, listed in the world's
// key chunk and found through its course tree, one leaf over the whole track.
struct WorldPlacement {
    const char* name;
    double x, z;            // on the ground (y = 0), unrotated
    std::uint32_t key = 0;  // 0: none
};
std::vector<std::uint8_t> race_track_world_resource(const std::vector<WorldPlacement>& beside);
// The world resource of every track but the fogged one and game type 6's course parts' track, and
// with the boards the fogged track's.
std::vector<std::uint8_t> race_track_world_resource(bool with_boards);
// Game type 6's course parts' track's: the circuit, a pickup and a mine (synthetic_course_parts.h).
std::vector<std::uint8_t> course_parts_world_resource();
// The circuit's road as its track data resource holds it: the flat ring, with the strip of crash
// surface.
TrackGeometry synthetic_circuit_track();
std::vector<std::uint8_t> race_track_collision_resource();
std::vector<std::uint8_t> race_track_route_resource();

// Game type 6's course parts' track is also its two-player arena: the game puts the first vehicle
// of a game-type-6 grid at the route's first gate and the second at its third, facing against the
// gates' direction. On this track the third gate stands kSyntheticArenaGap ahead of the first along
// the first vehicle's heading, facing as it does: the second player waits on the grid in the first
// one's line of fire, well within a shot's reach, and its own shots fly away from the first.
inline constexpr double kSyntheticArenaGap = 150.0;
RouteBlock synthetic_arena_route_block();
std::vector<std::uint8_t> arena_route_resource();

}  // namespace test_support
