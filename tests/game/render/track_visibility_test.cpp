// Track sections switched by the camera's region: the nearest region centre wins, height
// above three quarters of a box counts against it, the fallback set stands in for no region
// and for track numbers outside the table, and the switches of every section and none.
#include <gtest/gtest.h>

#include "game/core_services/scene_nodes.h"
#include "game/render/track_visibility.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/render_machine.h"

namespace render_test {
namespace {

using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kRegions = kScratch + 0xB000;
constexpr std::uint32_t kPoint = kScratch + 0xC000;
constexpr std::int16_t kFirstSection = 100;
// More than 32, so the section bits reach into a second word of a set.
constexpr std::uint32_t kSections = 40;

class TrackVisibilityTest : public RenderTest {
protected:
    // Two overlapping regions, chained 0 to 1, with centres 80 apart on x. On track 2 the first
    // region's set is {0, 1} and the second's, 16 bytes further on, is {2, 33}; the fallback is
    // {5}. No two sets share a section, so the result tells which one was used.
    TrackVisibilityTest() {
        region(0, {0, 0, 0}, {-100, -50, -100}, {100, 50, 100}, 1);
        region(1, {80, 0, 0}, {-100, -50, -100}, {100, 100, 100}, -1);
        write_u32(rdram(), game::g_model_placements.address, kRegions);
        write_u8(rdram(), game::g_current_track.address, 2);
        write_u8(rdram(), game::kTrackSectionCounts + 2, kSections);
        write_u16(rdram(), game::g_track_first_node.address, static_cast<std::uint16_t>(kFirstSection));
        set(game::kTrackVisibilityTables[2], {0, 1});
        set(game::kTrackVisibilityTables[2] + 16, {2, 33});
        set(game::kFallbackVisibilitySet, {5});
    }
    // Writes the fields of one 104-byte region record that these tests use: centre, box limits and
    // the index of the next region. A `next` of -1 ends the chain.
    void region(std::uint32_t k, std::array<float, 3> centre, std::array<float, 3> low, std::array<float, 3> high,
                std::int16_t next) {
        const std::uint32_t r = kRegions + 104 * k;
        for (std::uint32_t a = 0; a < 3; ++a) {
            write_f32(rdram(), r + 0x34 + 4 * a, centre[a]);
            write_f32(rdram(), r + 0x50 + 4 * a, low[a]);
            write_f32(rdram(), r + 0x5C + 4 * a, high[a]);
        }
        write_u16(rdram(), r + 0x44, static_cast<std::uint16_t>(next));
    }
    void set(std::uint32_t address, std::initializer_list<std::uint32_t> sections) {
        // The set is cleared first because the bits are then added one by one. Section 33, for
        // example, is bit 1 of the second word.
        for (std::uint32_t w = 0; w < 4; ++w) write_u32(rdram(), address + 4 * w, 0);
        for (std::uint32_t i : sections)
            write_u32(rdram(), address + 4 * (i / 32), mem_u32(rdram(), address + 4 * (i / 32)) | 1u << (i & 31));
    }
    std::vector<std::uint32_t> switched_on(float x, float y, float z, bool show_all = false) {
        // Every node starts switched off, with 0x5 as a pattern in its low bits. The two nodes
        // past the last section must stay off too; if the function reached them and cleared bit
        // 31, they would appear in the result.
        for (std::uint32_t i = 0; i < kSections + 2; ++i) {
            write_u32(rdram(), game::scene_node_address(kFirstSection + static_cast<std::int16_t>(i)),
                      0x80000000u | 0x5);
        }
        write_f32(rdram(), kPoint, x);
        write_f32(rdram(), kPoint + 4, y);
        write_f32(rdram(), kPoint + 8, z);
        call().u32(0).u32(kPoint).u32(show_all ? 1 : 0).call(game::physics_float_calc);
        std::vector<std::uint32_t> on;
        for (std::uint32_t i = 0; i < kSections + 2; ++i) {
            const std::uint32_t flags =
                mem_u32(rdram(), game::scene_node_address(kFirstSection + static_cast<std::int16_t>(i)));
            EXPECT_EQ(flags & 0x7FFFFFFFu, 0x5u) << "only bit 31 changes";
            // A clear bit 31 means that the section is shown.
            if ((flags & 0x80000000u) == 0) on.push_back(i);
        }
        return on;
    }
};

using Sections = std::vector<std::uint32_t>;

TEST_F(TrackVisibilityTest, TheRegionNearestItsCentreChoosesTheSet) {
    struct Case {
        const char* name;
        float x, y, z;
        Sections on;
    };
    // At x = 40 both centres are 40 away and the earlier region wins the tie. Raising the point to
    // y = 45 puts it near the top of the first box, which ends at 50, but well below the second's
    // top of 100, so the second wins. A y of -60 lies under both boxes, which start at -50.
    const Case cases[] = {
        {"InsideBothNearerTheSecond", 60, 0, 0, {2, 33}}, {"EqualScoresKeepTheEarlier", 40, 0, 0, {0, 1}},
        {"HighInTheFirstBox", 40, 45, 0, {2, 33}},        {"OnlyTheFirst", -60, 0, 0, {0, 1}},
        {"NoRegionUsesTheFallback", 500, 0, 0, {5}},      {"BelowEveryBox", 0, -60, 0, {5}},
    };
    for (const Case& c : cases) EXPECT_EQ(switched_on(c.x, c.y, c.z), c.on) << c.name;
}

TEST_F(TrackVisibilityTest, SwitchesForEverySectionAndNone) {
    Sections all;
    for (std::uint32_t i = 0; i < kSections; ++i) all.push_back(i);
    EXPECT_EQ(switched_on(-60, 0, 0, true), all);
    // With the same arguments as before, this global overrides the request to show all sections.
    write_u8(rdram(), game::g_track_sections_off.address, 1);
    EXPECT_EQ(switched_on(-60, 0, 0, true), Sections{});
}

TEST_F(TrackVisibilityTest, TracksOutsideTheTableUseTheFallbackSet) {
    write_u8(rdram(), game::g_current_track.address, 19);
    // The section count is still needed for track 19, so that there are nodes for the fallback set
    // to switch.
    write_u8(rdram(), game::kTrackSectionCounts + 19, kSections);
    EXPECT_EQ(switched_on(-60, 0, 0), Sections{5});
}

TEST_F(TrackVisibilityTest, ATrackWithoutRegionsLeavesTheSections) {
    // A null region table makes the call leave the nodes alone. Show-all is passed as 1, yet the
    // section that starts switched off stays off, so this check comes before that request is
    // honoured.
    write_u32(rdram(), game::g_model_placements.address, 0);
    write_u32(rdram(), game::scene_node_address(kFirstSection), 0x80000005u);
    write_f32(rdram(), kPoint, 0);
    call().u32(0).u32(kPoint).u32(1).call(game::physics_float_calc);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(kFirstSection)), 0x80000005u);
}

TEST_F(TrackVisibilityTest, ALoopInTheRegionChainEnds) {
    // The second region now points back to the first. The walk has to stop by itself, and the
    // nearer second region must still win.
    region(1, {80, 0, 0}, {-100, -50, -100}, {100, 100, 100}, 0);
    EXPECT_EQ(switched_on(60, 0, 0), (Sections{2, 33}));
}

}  // namespace
}  // namespace render_test
