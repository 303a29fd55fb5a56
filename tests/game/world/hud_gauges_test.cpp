// The HUD gauge routine against recording fakes of the sprite routines: players without a view,
// the hidden states, the places and images by view count, and the filling gauge's share worked
// by hand.
#include "game/world/hud_gauges.h"

#include <gtest/gtest.h>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace sd = game::sprite_desc;

// A marker stored as the descriptor's update routine. The tests call hud_gauge_update directly and
// just check whether this value stays or becomes 0.
constexpr std::uint32_t kGaugeRoutine = 0x80290000u;

class HudGauges : public ::testing::Test {
protected:
    // Prepares one sprite descriptor and the tables the gauge reads, with values that tell one
    // entry from another, so a wrong index shows up as a wrong coordinate.
    HudGauges() {
        test_support::GuestMachine::register_rows(game::hud_gauge_rows());
        calls_.add("set", game::routine::sprite_set);
        // Logs the image address as a distance from 0x80120D00, so "image(156,0)" means address
        // 0x80120D9C with a third argument of 0.
        calls_.add("image", game::routine::sprite_set_image, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "image(" + std::to_string(runtime::arg_u32(rdram, ctx, 1) - 0x80120D00u) + "," +
                   std::to_string(runtime::arg_u32(rdram, ctx, 2)) + ")";
        });
        write_u8(rdram(), game::g_hud_gauges_shown.address, 1);
        write_u32(rdram(), kDesc + sd::kUpdate, kGaugeRoutine);
        // Both sizes are odd, so the tests pin down the rounding: 41 / 2 gives 20 and 13 / 2 gives
        // 6.
        write_u16(rdram(), kDesc + sd::kWidth, 41);
        write_u16(rdram(), kDesc + sd::kHeight, 13);
        // Places {x, y}: 100 + 10 x views + element, 50 + views.
        for (std::uint32_t views = 0; views < 5; ++views) {
            for (std::uint32_t e = 0; e < 4; ++e) {
                // A view count takes 32 bytes, four elements of 8. Two views and element 1 lie at
                // offset 72 and hold x 121, y 52.
                const std::uint32_t place = game::kHudGaugePlaces + 32 * views + 8 * e;
                write_u32(rdram(), place, 100 + 10 * views + e);
                write_u32(rdram(), place + 4, 50 + views);
            }
        }
        for (std::uint32_t p = 0; p < game::kVehicleCount; ++p)
            write_u16(rdram(), game::vehicle_race_record(p) + game::race::kVehicleNumber,
                      static_cast<std::uint16_t>(p));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Packs player and element into one descriptor word, with the element in the low four bits:
    // player 3, element 0 gives 0x30.
    void setup(std::uint32_t player, std::uint32_t element, std::int16_t views, std::int16_t players) {
        write_u32(rdram(), kDesc + 0x2C, player << 4 | element);
        write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(views));
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
    }
    // Runs one update and returns the sprite calls it made. The routine must answer 1 in every
    // case, also when the gauge is hidden or its player is gone.
    Log update() {
        calls_.clear();
        EXPECT_EQ(machine_.call().u32(kDesc).call(game::routine::hud_gauge_update), 1u);
        return calls_.log();
    }
    std::int16_t half(std::uint32_t offset) { return mem_s16(rdram(), kDesc + offset); }

    static constexpr std::uint32_t kDesc = 0x80280000u;
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// Player 3 has no view when there are two, so the gauge hides whatever the player count. With 2 or
// 3 players, index 3 does not exist and the update routine is cleared to 0; with 4 it stays, and
// the gauge can return later.
TEST_F(HudGauges, APlayerWithoutAViewHidesItsGaugeAndStopsItOnceThePlayerIsGone) {
    struct Case {
        std::int16_t players;
        std::uint32_t routine_after;
    };
    for (const Case& c : {Case{2, 0}, Case{3, 0}, Case{4, kGaugeRoutine}}) {
        // An earlier case may have cleared the routine and has set the hidden flag, so both are
        // restored before the next one.
        write_u32(rdram(), kDesc + sd::kUpdate, kGaugeRoutine);
        write_u8(rdram(), kDesc + sd::kHidden, 0);
        setup(3, 0, 2, c.players);
        EXPECT_EQ(update(), (Log{"set"})) << c.players;
        EXPECT_EQ(mem_u8(rdram(), kDesc + sd::kHidden), 1u);
        EXPECT_EQ(mem_u32(rdram(), kDesc + sd::kUpdate), c.routine_after) << c.players;
        // Hiding costs one sprite call, made on the change from shown to hidden; a second update
        // must make none.
        EXPECT_TRUE(update().empty()) << "already hidden";
    }
}

// Three conditions hide the gauge, and they are tried one at a time. It stays hidden throughout,
// so the later updates log nothing until the last condition is lifted.
TEST_F(HudGauges, GaugesHideWithTheSwitchTheRaceAndTheVehicle) {
    setup(1, 0, 2, 2);
    write_u8(rdram(), game::g_hud_gauges_shown.address, 0);
    EXPECT_EQ(update(), (Log{"set"}));
    EXPECT_EQ(mem_u8(rdram(), kDesc + sd::kHidden), 1u);
    write_u8(rdram(), game::g_hud_gauges_shown.address, 1);
    // The vehicle number in race record 1 is also 1, so this byte and the one at 0xEF in vehicle
    // record 1 both belong to the player of this gauge.
    write_u8(rdram(), game::vehicle_race_record(1) + 0x0A, 1);
    EXPECT_TRUE(update().empty());
    write_u8(rdram(), game::vehicle_race_record(1) + 0x0A, 0);
    write_u8(rdram(), game::vehicle_record(1) + 0xEF, 1);
    EXPECT_TRUE(update().empty());
    write_u8(rdram(), game::vehicle_record(1) + 0xEF, 0);
    // The first "set" makes the gauge visible again; the image and the second "set" are the normal
    // placement that follows in the same update.
    EXPECT_EQ(update(), (Log{"set", "image(156,0)", "set"})) << "shown, then placed";
    EXPECT_EQ(mem_u8(rdram(), kDesc + sd::kHidden), 0u);
}

TEST_F(HudGauges, GaugesArePlacedAndImagedByViewCount) {
    struct Case {
        std::int16_t views;
        Log calls;
    };
    // One view selects no image at all, two views select the one at 156, and three and four share
    // the one at 172.
    for (const Case& c : {Case{1, {"set"}}, Case{2, {"image(156,0)", "set"}}, Case{3, {"image(172,0)", "set"}},
                          Case{4, {"image(172,0)", "set"}}}) {
        setup(0, 2, c.views, 4);
        EXPECT_EQ(update(), c.calls) << c.views;
        // x = place x - 41 / 2, y = place y.
        EXPECT_EQ(half(sd::kX), 100 + 10 * c.views + 2 - 20) << c.views;
        EXPECT_EQ(half(sd::kY), 50 + c.views) << c.views;
        EXPECT_EQ(mem_u8(rdram(), kDesc + sd::kAlpha), 254u);
    }
}

TEST_F(HudGauges, TheFillingGaugeFollowsTheMagnitudeOfItsValueCappedAtTheWholeWidth) {
    struct Case {
        float c1, c2;
        std::int16_t value;
        std::int16_t last_column;
    };
    // share = |c1 x c2 x value|, at most 1; last column = trunc(40 x share).
    for (const Case& c : {Case{0.01f, 0.5f, 100, 20}, Case{0.25f, -0.5f, 20, 40}, Case{0.5f, 0.5f, -10, 40},
                          Case{0.001f, 1.0f, 37, 1}, Case{0.5f, 0.5f, 0, 0}}) {
        write_f32(rdram(), game::kHudGaugeScales, c.c1);
        write_f32(rdram(), game::kHudGaugeScales + 4, c.c2);
        // The value is a signed half-word, so -10 is stored as its 16-bit pattern and must be read
        // back with its sign.
        write_u16(rdram(), game::vehicle_race_record(0) + game::race::kGlowBoost, static_cast<std::uint16_t>(c.value));
        setup(0, 1, 1, 1);
        update();
        EXPECT_EQ(half(sd::kLastColumn), c.last_column) << c.c1 << " " << c.c2 << " " << c.value;
        // Element 1 covers the lower rows, from 13 / 2 = 6 to 13 - 1 = 12, whatever its share.
        EXPECT_EQ(half(sd::kFirstRow), 6);
        EXPECT_EQ(half(sd::kLastRow), 12);
    }
    // Element 0 shows the upper half.
    write_u16(rdram(), kDesc + sd::kLastRow, 0);
    // The last row was just set to 0, so the 5 below must come from this update. It is the row
    // before 6, where element 1 begins.
    setup(0, 0, 1, 1);
    update();
    EXPECT_EQ(half(sd::kLastRow), 5);
}

}  // namespace
}  // namespace world_test
