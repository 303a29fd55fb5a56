// The views' fog at race start: base values from the tables of the fog set and player count,
// then the nearest fog zone's pull, worked by hand: at the centre, half-way, on the rim, with
// two zones at one distance, a fog end pulled below the start, and a list without its end.
#include "game/system_services/views/view_fog.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/render/viewport_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u16;
namespace vp = game::viewport;

constexpr std::uint32_t kZones = 0x80290000u;
constexpr std::uint32_t kPosition = 0x80291000u;
constexpr std::uint32_t kView = 2;

// Six signed halfwords in guest record order, 12 bytes in all. zones() writes them in this order,
// which puts the radius at byte 4.
struct Zone {
    std::int16_t x, z, radius, start, end, far;
};

// What one run leaves behind: start, end and far come from the view's record, draw from the global
// draw distance. The defaulted comparison checks the floats exactly, without a tolerance.
struct Fog {
    std::uint16_t start, end;
    float far, draw;
    bool operator==(const Fog&) const = default;
};

class ViewFog : public ::testing::Test {
protected:
    ViewFog() {
        test_support::GuestMachine::register_rows(game::view_fog_rows());
        runtime::write_u8(rdram(), game::g_fog_setting.address, 1);
        runtime::write_u16(rdram(), game::g_player_count.address, 2);
        runtime::write_u8(rdram(), game::g_current_track.address, 3);
        // Setting 1 with 2 players: fog start 800, far 3000, the renderer's far 2500.
        runtime::write_u16(rdram(), game::kFogStartTable + 2 + 16, 800);
        // The offsets pick the same entry in each table: byte 18 of the halfword tables and byte
        // 36 of the float table are both entry 9.
        runtime::write_u16(rdram(), game::kFogFarTable + 2 + 16, 3000);
        runtime::write_f32(rdram(), game::kViewFarTable + 4 + 32, 2500.0f);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void zones(const std::vector<Zone>& list, bool ended = true) {
        // The constructor selects track 3, so its 4-byte list pointer sits at offset 12.
        runtime::write_u32(rdram(), game::kFogZoneLists + 12, kZones);
        std::uint32_t at = kZones;
        for (const Zone& z : list) {
            const std::int16_t f[6] = {z.x, z.z, z.radius, z.start, z.end, z.far};
            for (std::uint32_t k = 0; k < 6; ++k)
                runtime::write_u16(rdram(), at + 2 * k, static_cast<std::uint16_t>(f[k]));
            at += 12;
        }
        // A radius of 0 in the record after the last one ends the list. The cases share one
        // memory, so this also cuts off what a longer earlier list left behind, such as the second
        // zone of the tie case.
        if (ended) runtime::write_u16(rdram(), at + 4, 0);
    }
    Fog run(float x, float z) {
        runtime::write_f32(rdram(), kPosition, x);
        runtime::write_f32(rdram(), kPosition + 8, z);
        machine_.call().u32(kView).u32(kPosition).call(game::routine::view_fog_setup);
        const std::uint32_t v = game::viewport_record(kView);
        return {mem_u16(rdram(), v + vp::kFogStart), mem_u16(rdram(), v + vp::kFogEnd), mem_f32(rdram(), v + vp::kFar),
                mem_f32(rdram(), game::g_draw_distance.address)};
    }

    test_support::GuestMachine machine_;
};

TEST_F(ViewFog, NoFogSetLeavesTheViewAlone) {
    runtime::write_u8(rdram(), game::g_fog_setting.address, 0);
    const std::uint32_t v = game::viewport_record(kView);
    // The marker 77 would be lost if the routine wrote any base values; the other fields are
    // expected to stay 0.
    runtime::write_u16(rdram(), v + vp::kFogEnd, 77);
    EXPECT_EQ(run(0, 0), (Fog{0, 77, 0.0f, 0.0f}));
}

TEST_F(ViewFog, ZonesPullTheBaseValuesTowardTheirOwn) {
    const Fog base{800, 1000, 3000.0f, 2500.0f};
    struct Case {
        const char* name;
        std::vector<Zone> list;
        float x, z;
        Fog want;
    };
    // Half-way: (60, 80) is 100 from a zone of radius 200, so start is (800 + 300) / 2 = 550 and
    // draw (2500 + 1000) / 2 = 1750. In the tie both zones are 100 away with radius 500, a fifth
    // of the way out: start is 300 + 0.2 * 500 = 400, where the second zone would give 240.
    const Case cases[] = {
        {"no zone list", {}, 0, 0, base},
        {"at the centre: the zone's values", {{100, 100, 200, 300, 600, 1000}}, 100, 100, {300, 600, 1000.0f, 1000.0f}},
        {"half-way to the rim", {{0, 0, 200, 300, 600, 1000}}, 60, 80, {550, 800, 2000.0f, 1750.0f}},
        {"exactly on the rim is outside", {{0, 0, 100, 300, 600, 1000}}, 60, 80, base},
        {"of two zones at one distance the earlier wins",
         {{100, 0, 500, 300, 600, 1000}, {-100, 0, 500, 100, 200, 500}},
         0,
         0,
         {400, 680, 1400.0f, 1300.0f}},
        {"a fog end below the start pulls the start to 4 below it",
         {{0, 0, 200, 600, 500, 1000}},
         0,
         0,
         {496, 500, 1000.0f, 1000.0f}},
    };
    for (const Case& c : cases) {
        // The empty case stores a null list pointer, not a list whose first radius is 0.
        if (c.list.empty())
            runtime::write_u32(rdram(), game::kFogZoneLists + 12, 0);
        else
            zones(c.list);
        EXPECT_EQ(run(c.x, c.z), c.want) << c.name;
    }
}

TEST_F(ViewFog, AZoneListWithoutItsEndIsCutWithOneRecord) {
    std::vector<Zone> many(300, Zone{5000, 5000, 10, 0, 0, 0});
    // Record 3 is centred on the tested position and the other 299 lie far out of reach, so
    // getting its full values shows that the cut does not discard the zones already read.
    many[3] = {0, 0, 200, 300, 600, 1000};
    zones(many, false);
    for (std::uint32_t k = 0; k < 400; ++k) runtime::write_u16(rdram(), kZones + 12 * 300 + 12 * k + 4, 10);
    const std::uint64_t before = game::track_data_fault_count();
    EXPECT_EQ(run(0, 0), (Fog{300, 600, 1000.0f, 1000.0f}));
    EXPECT_EQ(game::track_data_fault_count() - before, 1u);
}

}  // namespace
}  // namespace system_services_test
