#pragma once
// The neighbours of the race settings screen's set-up, previews, map and teardown as recording
// fakes that keep books: heap blocks granted and freed, scene nodes added and freed, descriptor
// groups and descriptors made and freed, and a table of model definitions whose bytes a test
// can compare before and after. One course path is loaded for every course resource.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {

inline constexpr std::uint32_t kDefinitions = 0x80280000u;  // 88-byte definitions, slot 0
inline constexpr std::uint32_t kDefinitionCount = 40;
inline constexpr std::uint32_t kModelNameBase = 0x80290000u;  // name of definition i at +16 i
inline constexpr std::uint32_t kPathPoints = 0x80310000u;
inline constexpr std::uint32_t kHeapBase = 0x80400000u;
inline constexpr std::uint32_t kTrackData = 0x80300000u;

struct PathPoint {
    std::int16_t x, y, z;
};

// A loop of eight points round an 800 x 800 square, climbing to y 40 and back.
inline const std::vector<PathPoint> kSquarePath{{0, 0, 0},      {400, 10, 0},   {800, 20, 0}, {800, 30, 400},
                                                {800, 40, 800}, {400, 30, 800}, {0, 20, 800}, {0, 10, 400}};

class RaceSettingsWorld : public ::testing::Test {
public:
    RaceSettingsWorld();

    std::uint8_t* rdram() { return machine_.rdram(); }
    std::vector<std::uint8_t> definition_bytes();
    std::uint32_t definition(std::uint32_t index) const { return kDefinitions + 88 * index; }
    void set_path(const std::vector<PathPoint>& points);
    void set_constants();

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::set<std::uint32_t> live_blocks_;
    std::set<std::uint32_t> live_nodes_;
    std::set<std::uint32_t> live_descriptors_;
    std::vector<std::string> faults_;
    std::uint32_t next_block_ = kHeapBase;
    std::uint32_t next_node_ = 100;
    std::uint32_t next_descriptor_ = 0x80500000u;
    int allocation_ = 0;
    int failing_allocation_ = -1;  // the allocation (counted from 0) that finds no room
    std::uint32_t owned_ = 0x7FFFF;
    std::vector<PathPoint> path_;
    std::int32_t stored_choice_ = 0;
};

}  // namespace frontend_test
