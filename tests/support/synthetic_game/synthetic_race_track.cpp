// The circuit is a ring of flat road 200 wide round a circle of radius 400, inside the ground
// square the region tree covers; the main path and the gates follow the same circle, so every
// vehicle put on the grid stands on the road, and the four driving routes are lanes of the road. The world resource is the least
// the race's asset loader reads: a chunk directory with the world directory, and a world of one
// placement with no children; the fogged track's world places the boards beside it.
#include "tests/support/synthetic_game/synthetic_race_track.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/flow/control_assignment_page.h"
#include "game/race_support/race_assets.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/scene/model_placement.h"
#include "tests/support/synthetic_game/route_block_writer.h"
#include "tests/support/synthetic_game/synthetic_course_parts.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_race_pause_page.h"
#include "tests/support/synthetic_game/synthetic_track_fog.h"
#include "tests/support/synthetic_game/synthetic_track_graphics.h"
#include "tests/support/synthetic_game/synthetic_track_placements.h"
#include "tests/support/synthetic_game/synthetic_vehicle_models.h"
#include "tests/support/synthetic_game/track_geometry_writer.h"

namespace test_support {

namespace {

// Where the ROM holds the three resources, each 64 KiB apart.
constexpr std::uint32_t kCircuitWorldRom = 0x00600000u;
// The fogged track's world, with the boards, 32 KiB on.
constexpr std::uint32_t kBoardsWorldRom = 0x00608000u;
// Game type 6's course parts' track's world, 16 KiB on.
constexpr std::uint32_t kCoursePartsWorldRom = 0x00604000u;
constexpr std::uint32_t kCircuitCollisionRom = 0x00610000u;
constexpr std::uint32_t kCircuitRouteRom = 0x00620000u;
// Game type 6's course parts' track's routes, 32 KiB on.
constexpr std::uint32_t kArenaRouteRom = 0x00628000u;
// Where the track graphics begin (synthetic_track_graphics.cpp), the end of the arena routes' room.
constexpr std::uint32_t kArenaRouteRoomEnd = 0x00630000u;

// A stretch of main-section data nothing else of the synthetic game uses: the vehicles' parameter
// block, then the world's name.
constexpr std::uint32_t kHandlingParameterBlock = 0x80119800u;
constexpr std::uint32_t kWorldNameAddress = kHandlingParameterBlock + 0x200;
constexpr std::uint32_t kTiltRecord = kHandlingParameterBlock + 0x220;
// The body's lean, one record for the three tilt classes: forward, backward and side thresholds
// of the summed tyre forces, the ranges over which the lean grows and its largest angles.
constexpr std::uint32_t kTiltClasses = 3;
constexpr float kTiltValues[] = {500.0f, 5000.0f, 0.05f, -500.0f, 5000.0f, 0.05f, 500.0f, 5000.0f, 0.05f};

// The action word of each control code: codes 0 to 13 are the game's button bits 0 to 13 (start,
// A, B, the four C buttons, L, Z, R, the pad's four directions), codes 14 to 17 the four C buttons
// again; the stick and analog codes stand for themselves, every other code for nothing. So the
// default row makes A the throttle, B the brake, the stick's cubic response the steering and R
// the gear up.
constexpr std::uint32_t kButtonCodes = 14;
constexpr std::uint32_t kSecondCButtonCodes = 4;
constexpr std::uint32_t kFirstCButtonBit = 3;
constexpr std::uint32_t kStickUpCode = 19;
constexpr std::uint32_t kAnalogCCode = 21;
constexpr std::uint32_t kAnalogDCode = 22;
constexpr std::uint32_t kStickLinearCode = 25;

constexpr std::uint32_t kDifficulties = 4;
constexpr std::uint32_t kStartOffsetRows = 12;
constexpr float kGridSide = 20.0f;
constexpr float kGridStep = 25.0f;
// The circuit's gearing. Round a circle of radius 400 with a grip of 1 under the gravity of 32 a
// vehicle holds at most sqrt(32 x 400) = 113 units a second; the walks drive at 70, the computer
// drivers at 90. At full throttle the gearbox shifts up at rim speeds of up / 60, up / 40 and
// up / 28: 1800 puts the top gear at 64, within reach. Below 600 (x 0.75 to 1 by the throttle)
// it shifts down: less than each gear's engine speed right after the shift into it (1200, 1260,
// 1286), so the two never undo each other.
constexpr ShiftSpeeds kCircuitShiftSpeeds{1800.0f, 600.0f};
// The race's vehicles are drawn from thirteen models.
constexpr std::uint32_t kVehicleModels = 13;
constexpr int kCircuitRoadSegments = 32;
// The polygon kind whose touch the race takes as a crash.
constexpr std::uint16_t kCrashSurfaceKind = 4;
// The road segment the crash strip lies on.
constexpr int kCrashStripSegment = kCircuitRoadSegments - 1;
static_assert(kSyntheticCrashStripFrom ==
              2 * std::numbers::pi * (kCrashStripSegment - kCircuitRoadSegments) / kCircuitRoadSegments);
static_assert(kSyntheticCrashStripTo ==
              2 * std::numbers::pi * (kCrashStripSegment + 1 - kCircuitRoadSegments) / kCircuitRoadSegments);
constexpr std::uint32_t kChunkDirectoryBytes = 0x10;
constexpr std::uint32_t kWorldDirectoryAt = 0x40;
constexpr std::uint32_t kWorldPlacementAt = 0x60;
// A course tree node (28 bytes): its x and z bounds from +4 (x min, x max, z min, z max), and for a
// leaf its key count and first key (16-bit) at +0x14 and +0x16.
constexpr std::uint32_t kCourseTreeNodeBytes = 28;
constexpr std::uint32_t kCourseTreeBounds = 0x04;
constexpr std::uint32_t kCourseTreeLeafCount = 0x14;
constexpr float kCourseTreeExtent = 1000.0f;

// The computer drivers' data. A driver aims at the point of its route 80 ahead and turns that aim
// into pedals and a steering value through these figures; each is chosen so that the formula
// using it stays in range and the pieces meet where one rule hands over to the next.
namespace dc = game::driver_constants;
struct DriverValue {
    std::uint32_t address;
    float value;
};
constexpr float kPi = 3.14159265f;
constexpr DriverValue kDriverValues[] = {
    // An object 125 ahead slows a driver to 0.75; the slope takes that to 1.0 at 225 ahead.
    {dc::kObjectSlowSlope, 0.25f / 100.0f},
    // Below 1 unit a second a vehicle has no heading worth steering by: it aims straight ahead.
    {dc::kStoppedSpeed, 1.0f},
    // The ratings are speeds in world units a second, in the slow test as in the desired speed.
    {dc::kSlowRatingScale, 1.0f},
    // A slow vehicle steers as a fast one does.
    {dc::kSlowSideScale, 1.0f},
    // A vehicle 20 ahead slows a driver to the close factor; from 100 ahead the factor falls
    // linearly to it: 1 - 80 x 0.01 = 0.2.
    {dc::kTrafficSlowSlope, 0.01f},
    // Vehicles within 200 count as traffic: the 200 ahead a player is watched for, and the 100
    // ahead a vehicle slows a driver from.
    {dc::kTrafficRadiusSquared, 200.0f * 200.0f},
    {dc::kTrafficCloseFactor, 0.2f},
    // A driver slowed to below half its speed by traffic also steers aside.
    {dc::kDodgeLimit, 0.5f},
    // The desired-speed cuts take at most half the slow-down factor's shortfall off the speed.
    {dc::kNoAimSpeedCut, 0.5f},
    // Kind-5 nodes halve the sideways aim.
    {dc::kKindFiveDamping, 0.5f},
    {dc::kKindTwoSpeedCut, 0.5f},
    // Kind-1 nodes aim halfway between this step's and the last step's aim.
    {dc::kKindOneWeights, 0.5f},
    {dc::kKindOneWeights + 4, 0.5f},
    {dc::kKindOneSpeedCut, 0.5f},
    // The nearest node search starts farther than any two points of a track can be apart.
    {dc::kNearestStart, 1.0e10f},
    // Below 1 unit a second (squared) a vehicle has no heading for the route choice.
    {dc::kHeadingSpeedSquared, 1.0f},
    // A route whose rating squared lies within 2500 (50 units a second squared) of the vehicle's
    // speed squared scores for it.
    {dc::kSpeedMatchWidth, 2500.0f},
    // Route segments shorter than a unit give no line to measure from.
    {dc::kShortestLine, 1.0f},
    // The line term falls from 1 on the line to 0 at 10 away, where it stops counting.
    {dc::kLineDistanceSlope, 0.1f},
    {dc::kChoiceRatingScale, 1.0f},
    {dc::kRatingScale, 1.0f},
    // Within 10 of its route line a driver keeps its speed; beyond it the speed falls with the
    // offset squared to the far factor at 80: 1 - 0.7 / 6400 x 80 x 80 = 0.3.
    {dc::kStraightOffset, 10.0f},
    {dc::kFarOffsetFactor, 0.3f},
    {dc::kOffsetSlowCoefficient, 0.7f / 6400.0f},
    // Route segments shorter than a unit are no segment to aim along.
    {dc::kShortestAimSegment, 1.0f},
    // The desired speed is the speed the throttle works towards.
    {dc::kSpeedTargetScale, 1.0f},
    // Each unit a second short of the target opens the throttle by 0.01 a step: from rest a
    // driver floors it at once, and a driver 150 too fast (the excess halved) brakes.
    {dc::kThrottleGain, 0.01f},
    // The aim's sideways part is scaled by the step time and this gain: at 60 steps a second it
    // is unscaled, so the angle of the aim from the sideways axis is a right angle less the
    // heading error.
    {dc::kSteeringGain, 60.0f},
    // That angle runs from 0 (aim to the right) to pi (to the left); steering = 1 - angle x 2/pi
    // turns it into -1 .. 1, 0 for an aim straight ahead.
    {dc::kLargestSteeringAngle, kPi},
    {dc::kAngleToSteering, 2.0f / kPi},
};
// Per difficulty (0 to 3): harder drivers slow less going downhill and never ask for less.
constexpr float kDownhillFactors[] = {0.8f, 0.85f, 0.9f, 0.95f};
constexpr float kLeastDesiredSpeeds[] = {30.0f, 35.0f, 40.0f, 45.0f};
// The computer vehicles' pace: in the race's first seconds each runs at time scale 1.0 whatever
// its place (the first two pace constants: the base and the step per place); every later pace
// rate is 0, so a computer keeps the pace the start gave it.
constexpr float kStartTimeScale = 1.0f;
constexpr float kTimeScalePerPlace = 0.0f;
// The computer schedule: row n (n computer vehicles) and row 7 + n (the same with two players)
// step all n at every tick, so every computer vehicle's step is one tick long. Two players leave
// at most four computer vehicles of six, so the schedule ends with row 11: the tyre effects'
// tables follow it.
constexpr std::uint32_t kScheduleRows = 12;
constexpr std::uint32_t kPlayerScheduleRows = 7;
constexpr std::int16_t kScheduleRowEnd = -1;

// The driving routes: four lanes 30 apart across the road, route k at radius 355 + 30 k, every
// node rated at the circuit's speed. A driver more than a second on one node past node 10 calls
// itself stuck: the nodes lie close enough (3.75 degrees, 23 to 29 apart) for a vehicle still
// gathering speed, and the lead-in from behind the grid to the start line takes the first ones.
constexpr double kLaneSpacing = 30.0;
constexpr int kRouteNodesPerLap = 96;
constexpr int kRouteLeadInNodes = 8;
constexpr auto kCircuitRouteSpeed = static_cast<std::uint8_t>(kSyntheticCircuitSpeed);

// The progress tracking's squared distances from a vehicle to the main path's points. The 48
// points lie about 52 apart round the circle, so a vehicle anywhere on the road (100 either side
// of it) is at most about sqrt(100^2 + 26^2) = 104 from the nearest point.
// A search starts farther than any two points of the track can be apart.
constexpr float kProgressSearchStart = 1.0e10f;
// Within 30 of a point the scans need look no further.
constexpr float kProgressNear = 30.0f * 30.0f;
// More than 120 from the five points ahead of the tracked one (off the road) sends the search
// across the route section and the whole path.
constexpr float kProgressLost = 120.0f * 120.0f;
// Within 150 of its nearest point a vehicle counts as on the road, and its progress moves.
constexpr float kProgressTracked = 150.0f * 150.0f;
// A retired vehicle is ordered by nine laps' length, plus this, less its progress: well behind
// every finisher's time (a lap takes under a minute), and the farther it came the nearer the front.
constexpr float kRetiredOrderBase = 1.0f;
// Every player's best lap starts longer than any lap: the first lap driven replaces it.
constexpr float kBestLapStart = 3600.0f;
// Below a tenth of the throttle (the pedal's lowest step above 0 included) a nearly standing
// vehicle is declutched; above a quarter of the brake any slow one is, fully below a readout of
// 4000 and fading to engaged at 5000.
constexpr float kClutchThrottleBelow = 0.1f;
constexpr float kClutchBrakeAbove = 0.25f;
constexpr float kClutchBrakeFade = 1.0f / 1000.0f;

void put_word(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value) {
    for (std::uint32_t b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
}
void put_float(std::vector<std::uint8_t>& bytes, std::uint32_t at, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    put_word(bytes, at, bits);
}
void put_name(std::vector<std::uint8_t>& bytes, std::uint32_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + at);
}

}  // namespace

std::vector<std::uint8_t> race_track_world_resource(const std::vector<WorldPlacement>& beside) {
    namespace cd = game::chunk_directory;
    namespace pl = game::placement;
    const std::uint32_t placements = 1 + static_cast<std::uint32_t>(beside.size());
    std::vector<std::uint32_t> keys;
    for (const WorldPlacement& p : beside)
        if (p.key != 0) keys.push_back(p.key);
    const std::uint32_t tree_at = kWorldPlacementAt + pl::kSize * placements;
    const std::uint32_t keys_at = tree_at + kCourseTreeNodeBytes;
    const auto key_count = static_cast<std::uint32_t>(keys.size());
    std::vector<std::uint8_t> bytes(keys.empty() ? tree_at : keys_at + 4 * key_count, 0);
    // The chunk directory: the world directory and, with keyed parts, the course tree and the
    // keys (whose length is their count, as the trigger check reads it).
    put_word(bytes, cd::kEntries, kChunkDirectoryBytes);
    put_word(bytes, cd::kCount, keys.empty() ? 1 : 3);
    put_word(bytes, kChunkDirectoryBytes + cd::kEntryTag, game::chunk_tag('W', 'H', 'D', 'R'));
    put_word(bytes, kChunkDirectoryBytes + cd::kEntryOffset, kWorldDirectoryAt);
    put_word(bytes, kChunkDirectoryBytes + cd::kEntryLength, 4 + game::world_dir::kEntrySize);
    if (!keys.empty()) {
        const std::uint32_t tree = kChunkDirectoryBytes + cd::kEntrySize;
        put_word(bytes, tree + cd::kEntryTag, game::chunk_tag('G', 'D', 'A', 'T'));
        put_word(bytes, tree + cd::kEntryOffset, tree_at);
        put_word(bytes, tree + cd::kEntryLength, kCourseTreeNodeBytes);
        const std::uint32_t list = tree + cd::kEntrySize;
        put_word(bytes, list + cd::kEntryTag, game::chunk_tag('G', 'T', 'L', 'D'));
        put_word(bytes, list + cd::kEntryOffset, keys_at);
        put_word(bytes, list + cd::kEntryLength, key_count);
        // One leaf (flags 0) over the whole track, holding every key from the first.
        put_float(bytes, tree_at + kCourseTreeBounds, -kCourseTreeExtent);
        put_float(bytes, tree_at + kCourseTreeBounds + 4, kCourseTreeExtent);
        put_float(bytes, tree_at + kCourseTreeBounds + 8, -kCourseTreeExtent);
        put_float(bytes, tree_at + kCourseTreeBounds + 12, kCourseTreeExtent);
        bytes[tree_at + kCourseTreeLeafCount] = static_cast<std::uint8_t>(key_count >> 8);
        bytes[tree_at + kCourseTreeLeafCount + 1] = static_cast<std::uint8_t>(key_count);
        for (std::uint32_t k = 0; k < key_count; ++k) put_word(bytes, keys_at + 4 * k, keys[k]);
    }
    // The world directory: one world, its data an offset in the resource until relocated.
    put_word(bytes, kWorldDirectoryAt, 1);
    put_word(bytes, kWorldDirectoryAt + 4 + game::world_dir::kData, kWorldPlacementAt);
    put_name(bytes, kWorldDirectoryAt + 4 + game::world_dir::kName, kSyntheticWorldName);
    // The world: the circuit's placement at the origin, then the others where they stand, all
    // unrotated and childless, one level.
    for (std::uint32_t i = 0; i < placements; ++i) {
        const std::uint32_t at = kWorldPlacementAt + pl::kSize * i;
        put_name(bytes, at + pl::kName, i == 0 ? kSyntheticWorldName : beside[i - 1].name);
        for (std::uint32_t k = 0; k < 3; ++k) put_float(bytes, at + pl::kMatrix + 16 * k, 1.0f);
        if (i > 0) {
            put_float(bytes, at + pl::kPosition, static_cast<float>(beside[i - 1].x));
            put_float(bytes, at + pl::kPosition + 8, static_cast<float>(beside[i - 1].z));
            put_word(bytes, at + pl::kHandle, beside[i - 1].key);
        }
        const std::uint32_t next = i + 1 < placements ? i + 1 : 0xFFFFu;
        bytes[at + pl::kNext] = static_cast<std::uint8_t>(next >> 8);
        bytes[at + pl::kNext + 1] = static_cast<std::uint8_t>(next);
        bytes[at + pl::kFirstChild] = 0xFF;
        bytes[at + pl::kFirstChild + 1] = 0xFF;
    }
    return bytes;
}

std::vector<std::uint8_t> race_track_world_resource(bool with_boards) {
    std::vector<WorldPlacement> beside;
    if (with_boards)
        for (const SyntheticBoard& board : kSyntheticBoards) beside.push_back({board.name, board.x, board.z});
    return race_track_world_resource(beside);
}

std::vector<std::uint8_t> course_parts_world_resource() {
    std::vector<WorldPlacement> beside;
    for (const SyntheticCoursePart& part : kSyntheticCourseParts)
        beside.push_back({part.name, part.x, part.z, part.key});
    return race_track_world_resource(beside);
}

TrackGeometry synthetic_circuit_track() {
    return flat_ring_track(kSyntheticCircuitRadius, kSyntheticRoadHalfWidth, kCircuitRoadSegments,
                           {{kCrashStripSegment, kSyntheticCrashStripRadius,
                             kSyntheticCircuitRadius + kSyntheticRoadHalfWidth, kCrashSurfaceKind}});
}

std::vector<std::uint8_t> race_track_collision_resource() { return synthetic_circuit_track().encode(); }

RouteBlock synthetic_circuit_route_block() {
    RouteBlock block = circle_route_block(kSyntheticCircuitPoints, kSyntheticCircuitGates, kCircuitRouteSpeed,
                                          kSyntheticCircuitRadius);
    // Node j of a lane lies at angle (j + 1/2) steps. The lead-in (j <= 0) runs from behind the
    // grid to the start line; the loop (j = 1 .. kRouteNodesPerLap) from just past the start line
    // once round, its last node where the lead-in's last one is. The loop-back gate's anchor is
    // the first node past the line, j = 1, where the route goes on after its last node.
    const double step = 2 * std::numbers::pi / kRouteNodesPerLap;
    for (std::size_t k = 0; k < block.routes.size(); ++k) {
        const double radius = kSyntheticCircuitRadius + kLaneSpacing * (static_cast<double>(k) - 1.5);
        block.routes[k].clear();
        for (int j = -kRouteLeadInNodes; j <= kRouteNodesPerLap; ++j) {
            const double a = (j + 0.5) * step;
            block.routes[k].push_back({static_cast<std::int16_t>(std::lround(radius * std::cos(a))), 0,
                                       static_cast<std::int16_t>(std::lround(radius * std::sin(a))), kCircuitRouteSpeed,
                                       0});
        }
    }
    return block;
}

std::vector<std::uint8_t> race_track_route_resource() { return write_route_block(synthetic_circuit_route_block()); }

RouteBlock synthetic_arena_route_block() {
    RouteBlock block = synthetic_circuit_route_block();
    const RouteGate& first = block.gates.at(0);
    RouteGate& third = block.gates.at(2);
    // The first vehicle faces against the first gate's direction.
    third.x = static_cast<float>(first.x - kSyntheticArenaGap * first.direction_x);
    third.z = static_cast<float>(first.z - kSyntheticArenaGap * first.direction_z);
    third.direction_x = first.direction_x;
    third.direction_z = first.direction_z;
    return block;
}

std::vector<std::uint8_t> arena_route_resource() { return write_route_block(synthetic_arena_route_block()); }

std::vector<GuestImage> computer_driver_data() {
    std::vector<GuestImage> data;
    for (const DriverValue& v : kDriverValues) {
        GuestImage image(v.address);
        image.f32(v.value);
        data.push_back(image);
    }
    GuestImage downhill(dc::kDownhillFactors);
    for (const float f : kDownhillFactors) downhill.f32(f);
    data.push_back(downhill);
    GuestImage least(dc::kLeastDesiredSpeeds);
    for (const float f : kLeastDesiredSpeeds) least.f32(f);
    data.push_back(least);
    GuestImage pace(game::kPaceConstants);
    pace.f32(kStartTimeScale);
    pace.f32(kTimeScalePerPlace);
    data.push_back(pace);
    GuestImage schedule(game::g_cpu_schedule);
    for (std::uint32_t row = 0; row < kScheduleRows; ++row) {
        schedule.u16(static_cast<std::uint16_t>(row % kPlayerScheduleRows));
        schedule.u16(static_cast<std::uint16_t>(kScheduleRowEnd));
        schedule.u16(0);
    }
    data.push_back(schedule);
    return data;
}

std::vector<GuestImage> race_bookkeeping_data() {
    std::vector<GuestImage> data;
    GuestImage progress(game::kProgressNear);
    progress.f32(kProgressNear);
    progress.f32(kProgressNear);
    progress.f32(kProgressSearchStart);
    progress.f32(kProgressLost);
    progress.f32(kProgressTracked);
    data.push_back(progress);
    GuestImage retired(game::kRetiredOrderBase);
    retired.f32(kRetiredOrderBase);
    data.push_back(retired);
    GuestImage best_lap(game::kPlayerRaceValue);
    best_lap.f32(kBestLapStart);
    data.push_back(best_lap);
    return data;
}

std::vector<GuestImage> clutch_data() {
    GuestImage clutch(game::kClutchThrottleThreshold);
    clutch.f32(kClutchThrottleBelow);
    clutch.f32(kClutchBrakeAbove);
    clutch.f32(kClutchBrakeFade);
    return {clutch};
}

std::vector<GuestImage> control_code_words() {
    GuestImage words(game::g_control_code_words.address);
    for (std::uint32_t code = 0; code < game::kControlCodes; ++code) {
        std::uint32_t word = 0;
        if (code < kButtonCodes) {
            word = 1u << code;
        } else if (code < kButtonCodes + kSecondCButtonCodes) {
            word = 1u << (kFirstCButtonBit + code - kButtonCodes);
        } else if (code == kStickUpCode || code == kStickLinearCode || code == kAnalogCCode || code == kAnalogDCode) {
            word = code;
        }
        words.u32(word);
    }
    return {words};
}

std::vector<GuestImage> race_track_main_section_data() {
    std::vector<GuestImage> data = vehicle_handling_data(kHandlingParameterBlock, kVehicleModels, kCircuitShiftSpeeds);
    for (GuestImage& image : control_code_words()) data.push_back(std::move(image));
    for (GuestImage& image : computer_driver_data()) data.push_back(std::move(image));
    GuestImage name(kWorldNameAddress);
    for (const char* c = kSyntheticWorldName; *c != 0; ++c) name.u8(static_cast<std::uint8_t>(*c));
    name.u8(0);
    data.push_back(name);
    for (GuestImage& image : race_bookkeeping_data()) data.push_back(std::move(image));
    for (GuestImage& image : clutch_data()) data.push_back(std::move(image));
    GuestImage tilt(kTiltRecord);
    for (const float value : kTiltValues) tilt.f32(value);
    data.push_back(tilt);
    GuestImage tilt_classes(game::render_sync_constants::kTiltRecords);
    for (std::uint32_t c = 0; c < kTiltClasses; ++c) tilt_classes.u32(kTiltRecord);
    data.push_back(tilt_classes);
    // The race's gravity: the base factor at every difficulty, and the same on a restart.
    GuestImage gravity(game::kRestartFactor);
    gravity.f32(kSyntheticGravity);
    gravity.f32(kSyntheticGravity);
    data.push_back(gravity);
    GuestImage difficulties(game::kDifficultyFactors);
    for (std::uint32_t d = 0; d < kDifficulties; ++d) difficulties.f32(1.0f);
    data.push_back(difficulties);
    // The grid: start slot s stands kGridSide to the left or right of the start point and
    // kGridStep x s behind it (in the vehicle's frame: x to the side, z forward); the rows of the
    // put-back slots (6 + vehicle) are the same.
    GuestImage grid(game::kStartOffsets);
    for (std::uint32_t row = 0; row < kStartOffsetRows; ++row) {
        const std::uint32_t s = row % 6;
        grid.f32(s % 2 == 0 ? -kGridSide : kGridSide);
        grid.f32(0.0f);
        grid.f32(-kGridStep * static_cast<float>(s));
    }
    data.push_back(grid);
    GuestImage names(game::kTrackWorldNames);
    for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t) names.u32(kWorldNameAddress);
    data.push_back(names);
    for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t) {
        add_plain_resource(data, t + game::kTrackWorldResource,
                           t == kSyntheticFoggedTrack       ? kBoardsWorldRom
                           : t == kSyntheticCoursePartTrack ? kCoursePartsWorldRom
                                                            : kCircuitWorldRom,
                           true);
        add_plain_resource(data, t + game::kTrackDataResource, kCircuitCollisionRom, false);
        add_plain_resource(data, t + game::kTrackRouteResource,
                           t == kSyntheticCoursePartTrack ? kArenaRouteRom : kCircuitRouteRom, false);
    }
    add_track_graphics_main_section_data(data);
    for (GuestImage& image : track_fog_data()) data.push_back(std::move(image));
    for (GuestImage& image : track_placement_data()) data.push_back(std::move(image));
    for (GuestImage& image : course_part_data()) data.push_back(std::move(image));
    add_vehicle_models_main_section_data(data);
    for (GuestImage& image : race_pause_page::main_section_data()) data.push_back(std::move(image));
    return data;
}

void place_race_track(SyntheticRom& rom) {
    const std::vector<std::uint8_t> boards_world = race_track_world_resource(true);
    rom.place(kBoardsWorldRom, boards_world);
    rom.place_section0_word(game::kResourceSizes + 4 * (game::kTrackWorldResource + kSyntheticFoggedTrack),
                            static_cast<std::uint32_t>(boards_world.size()));
    const std::vector<std::uint8_t> parts_world = course_parts_world_resource();
    rom.place(kCoursePartsWorldRom, parts_world);
    rom.place_section0_word(game::kResourceSizes + 4 * (game::kTrackWorldResource + kSyntheticCoursePartTrack),
                            static_cast<std::uint32_t>(parts_world.size()));
    const std::vector<std::uint8_t> arena_routes = arena_route_resource();
    if (kArenaRouteRom + arena_routes.size() > kArenaRouteRoomEnd)
        throw std::logic_error("the arena's routes overrun the track graphics");
    rom.place(kArenaRouteRom, arena_routes);
    rom.place_section0_word(game::kResourceSizes + 4 * (game::kTrackRouteResource + kSyntheticCoursePartTrack),
                            static_cast<std::uint32_t>(arena_routes.size()));
    const std::pair<std::uint32_t, std::vector<std::uint8_t>> resources[] = {
        {game::kTrackWorldResource, race_track_world_resource(false)},
        {game::kTrackDataResource, race_track_collision_resource()},
        {game::kTrackRouteResource, race_track_route_resource()},
    };
    for (const auto& [first, bytes] : resources) {
        const std::uint32_t at = first == game::kTrackWorldResource  ? kCircuitWorldRom
                                 : first == game::kTrackDataResource ? kCircuitCollisionRom
                                                                     : kCircuitRouteRom;
        rom.place(at, bytes);
        for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t)
            if ((first != game::kTrackWorldResource ||
                 (t != kSyntheticFoggedTrack && t != kSyntheticCoursePartTrack)) &&
                (first != game::kTrackRouteResource || t != kSyntheticCoursePartTrack))
                rom.place_section0_word(game::kResourceSizes + 4 * (first + t),
                                        static_cast<std::uint32_t>(bytes.size()));
    }
    place_track_graphics(rom);
}

}  // namespace test_support
