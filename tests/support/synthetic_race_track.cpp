// The circuit is a ring of flat road 200 wide round a circle of radius 400, inside the ground
// square the region tree covers; the main path, the gates and driving route 0 follow the same
// circle, so every vehicle put on the grid stands on the road. The world resource is the least
// the race's asset loader reads: a chunk directory with the world directory, and a world of one
// placement with no children.
#include "tests/support/synthetic_race_track.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/race_support/race_assets.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/model_placement.h"
#include "tests/support/route_block_writer.h"
#include "tests/support/synthetic_game.h"
#include "tests/support/synthetic_track_graphics.h"
#include "tests/support/synthetic_vehicle_models.h"
#include "tests/support/track_geometry_writer.h"

namespace test_support {

namespace {

// Where the ROM holds the three resources, each 64 KiB apart.
constexpr std::uint32_t kCircuitWorldRom = 0x00600000u;
constexpr std::uint32_t kCircuitCollisionRom = 0x00610000u;
constexpr std::uint32_t kCircuitRouteRom = 0x00620000u;

// A stretch of main-section data nothing else of the synthetic game uses: the vehicles' parameter
// block, then the world's name.
constexpr std::uint32_t kHandlingParameterBlock = 0x80119800u;
constexpr std::uint32_t kWorldNameAddress = kHandlingParameterBlock + 0x200;
constexpr std::uint32_t kTiltRecord = kHandlingParameterBlock + 0x220;
// The body's lean, one record for the three tilt classes: forward, backward and side thresholds
// of the summed tyre forces, the ranges over which the lean grows and its largest angles.
constexpr std::uint32_t kTiltClasses = 3;
constexpr float kTiltValues[] = {500.0f, 5000.0f, 0.05f, -500.0f, 5000.0f, 0.05f, 500.0f, 5000.0f, 0.05f};

constexpr std::uint32_t kDifficulties = 4;
constexpr std::uint32_t kStartOffsetRows = 12;
constexpr float kGridSide = 20.0f;
constexpr float kGridStep = 25.0f;
// The race's vehicles are drawn from thirteen models.
constexpr std::uint32_t kVehicleModels = 13;
constexpr int kCircuitRoadSegments = 32;
constexpr std::uint8_t kCircuitRouteSpeed = 10;
constexpr std::uint32_t kChunkDirectoryBytes = 0x10;
constexpr std::uint32_t kWorldDirectoryAt = 0x40;
constexpr std::uint32_t kWorldPlacementAt = 0x60;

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

std::vector<std::uint8_t> race_track_world_resource() {
    namespace cd = game::chunk_directory;
    namespace pl = game::placement;
    std::vector<std::uint8_t> bytes(kWorldPlacementAt + pl::kSize, 0);
    // The chunk directory: one entry, the world directory.
    put_word(bytes, cd::kEntries, kChunkDirectoryBytes);
    put_word(bytes, cd::kCount, 1);
    put_word(bytes, kChunkDirectoryBytes + cd::kEntryTag, game::chunk_tag('W', 'H', 'D', 'R'));
    put_word(bytes, kChunkDirectoryBytes + cd::kEntryOffset, kWorldDirectoryAt);
    put_word(bytes, kChunkDirectoryBytes + cd::kEntryLength, 4 + game::world_dir::kEntrySize);
    // The world directory: one world, its data an offset in the resource until relocated.
    put_word(bytes, kWorldDirectoryAt, 1);
    put_word(bytes, kWorldDirectoryAt + 4 + game::world_dir::kData, kWorldPlacementAt);
    put_name(bytes, kWorldDirectoryAt + 4 + game::world_dir::kName, kSyntheticWorldName);
    // The world: one placement at the origin, unrotated, the last of its level and childless.
    put_name(bytes, kWorldPlacementAt + pl::kName, kSyntheticWorldName);
    for (std::uint32_t k = 0; k < 3; ++k) put_float(bytes, kWorldPlacementAt + pl::kMatrix + 16 * k, 1.0f);
    bytes[kWorldPlacementAt + pl::kNext] = 0xFF;
    bytes[kWorldPlacementAt + pl::kNext + 1] = 0xFF;
    bytes[kWorldPlacementAt + pl::kFirstChild] = 0xFF;
    bytes[kWorldPlacementAt + pl::kFirstChild + 1] = 0xFF;
    return bytes;
}

std::vector<std::uint8_t> race_track_collision_resource() {
    return flat_ring_track(kSyntheticCircuitRadius, kSyntheticRoadHalfWidth, kCircuitRoadSegments).encode();
}

std::vector<std::uint8_t> race_track_route_resource() {
    return write_route_block(circle_route_block(kSyntheticCircuitPoints, kSyntheticCircuitGates, kCircuitRouteSpeed,
                                                kSyntheticCircuitRadius));
}

std::vector<GuestImage> race_track_main_section_data() {
    std::vector<GuestImage> data = vehicle_handling_data(kHandlingParameterBlock, kVehicleModels);
    GuestImage name(kWorldNameAddress);
    for (const char* c = kSyntheticWorldName; *c != 0; ++c) name.u8(static_cast<std::uint8_t>(*c));
    name.u8(0);
    data.push_back(name);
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
        add_plain_resource(data, t + game::kTrackWorldResource, kCircuitWorldRom, true);
        add_plain_resource(data, t + game::kTrackDataResource, kCircuitCollisionRom, false);
        add_plain_resource(data, t + game::kTrackRouteResource, kCircuitRouteRom, false);
    }
    add_track_graphics_main_section_data(data);
    add_vehicle_models_main_section_data(data);
    return data;
}

void place_race_track(SyntheticRom& rom) {
    const std::pair<std::uint32_t, std::vector<std::uint8_t>> resources[] = {
        {game::kTrackWorldResource, race_track_world_resource()},
        {game::kTrackDataResource, race_track_collision_resource()},
        {game::kTrackRouteResource, race_track_route_resource()},
    };
    for (const auto& [first, bytes] : resources) {
        const std::uint32_t at = first == game::kTrackWorldResource  ? kCircuitWorldRom
                                 : first == game::kTrackDataResource ? kCircuitCollisionRom
                                                                     : kCircuitRouteRom;
        rom.place(at, bytes);
        for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t)
            rom.place_section0_word(game::kResourceSizes + 4 * (first + t), static_cast<std::uint32_t>(bytes.size()));
    }
    place_track_graphics(rom);
    place_vehicle_models(rom);
}

}  // namespace test_support
