// Pace factors over six vehicles, the targets worked by hand from the tuning floats (largest
// rise 0.2 at 400 units behind, weights 0.9 old and 0.1 target): the leader, a quarter behind,
// past the full distance, the mirrored mode, ties, vehicles out of the count, and pacing off.
#include "game/flow/pace_factors.h"

#include <gtest/gtest.h>

#include <array>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace flow_test {
namespace {

using runtime::mem_f32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u8;
using Six = std::array<float, 6>;

constexpr float kOld = 1.3f;

class PaceFactors : public ::testing::Test {
protected:
    PaceFactors() {
        test_support::GuestMachine::register_rows(game::pace_factor_rows());
        write_f32(rdram(), game::kPaceTuning, 0.2f);
        write_f32(rdram(), game::kPaceTuning + 4, 400.0f);
        write_f32(rdram(), game::kPaceTuning + 8, 0.9f);
        write_f32(rdram(), game::kPaceTuning + 12, 0.1f);
        write_u16(rdram(), game::g_player_count.address, 2);
        write_u8(rdram(), game::g_pace_level.address, 3);
        write_u8(rdram(), game::g_pace_mode.address, 2);
        for (std::uint32_t i = 0; i < 6; ++i) {
            write_u16(rdram(), race(i) + game::race::kActive, 1);
            write_u8(rdram(), race(i) + game::race::kDriverKind, 2);
            write_f32(rdram(), race(i) + game::race::kPaceFactor, kOld);
        }
        set_progress({300, 400, 400, 0, 350, -100});
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t race(std::uint32_t i) { return game::vehicle_race_record(i); }
    void set_progress(const Six& values) {
        for (std::uint32_t i = 0; i < 6; ++i)
            write_f32(rdram(), game::vehicle_record(i) + game::vehicle::kProgress, values[i]);
    }
    Six update() {
        machine_.call().call(game::routine::vehicle_pace_update);
        Six factors{};
        for (std::uint32_t i = 0; i < 6; ++i) factors[i] = mem_f32(rdram(), race(i) + game::race::kPaceFactor);
        return factors;
    }
    // A vehicle's factor after one frame toward `target`.
    static float toward(float target) { return 0.9f * kOld + 0.1f * target; }
    static void expect(const Six& got, const Six& want, const char* what) {
        for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << what << ", vehicle " << i;
    }

    test_support::GuestMachine machine_;
};

TEST_F(PaceFactors, VehiclesBehindTheLeaderRiseWithTheirDistance) {
    // Vehicles 1 and 2 tie at the front: 1 leads. Vehicle 0 is a quarter behind, 3 exactly the
    // full distance, 5 past it.
    expect(update(), {toward(1.05f), toward(1.0f), toward(1.0f), toward(1.2f), toward(1.025f), toward(1.2f)}, "normal");
}

TEST_F(PaceFactors, TheMirroredModeFallsWithTheDistance) {
    write_u8(rdram(), game::g_pace_mode.address, 1);
    expect(update(), {toward(0.975f), toward(1.0f), toward(1.0f), toward(0.9f), toward(0.9875f), toward(0.9f)},
           "mirrored");
}

TEST_F(PaceFactors, OnlyVehiclesTakingPartLeadAndChange) {
    write_u16(rdram(), race(1) + game::race::kActive, 0);                   // out of the race
    write_u8(rdram(), game::vehicle_record(2) + game::vehicle::kState, 2);  // out of the count
    write_u8(rdram(), race(4) + game::race::kDriverKind, 1);                // driven by a person
    // Vehicle 0 leads now (300): 3 is 300 behind, 5 is 400.
    expect(update(), {toward(1.0f), kOld, kOld, toward(1.15f), kOld, toward(1.2f)}, "three left out");

    write_u8(rdram(), game::g_pace_level.address, 5);  // every active vehicle takes part
    for (std::uint32_t i = 0; i < 6; ++i) write_f32(rdram(), race(i) + game::race::kPaceFactor, kOld);
    expect(update(), {toward(1.025f), kOld, kOld, toward(1.175f), toward(1.0f), toward(1.2f)}, "setting 5");
}

TEST_F(PaceFactors, WithNobodyTakingPartNothingChanges) {
    for (std::uint32_t i = 0; i < 6; ++i) write_u16(rdram(), race(i) + game::race::kActive, 0);
    expect(update(), {kOld, kOld, kOld, kOld, kOld, kOld}, "nobody");
}

TEST_F(PaceFactors, PacingOffPutsThePlayersFactorsBackAtOnce) {
    const std::uint8_t kinds[] = {0, 6, 3, 0, 1, 6};
    for (std::uint32_t i = 0; i < 6; ++i) write_u8(rdram(), game::g_model_entries.address + 8 * i + 7, kinds[i]);
    struct Case {
        const char* what;
        std::uint8_t mode, setting;
        std::int16_t players;
        bool off;
    };
    const Case cases[] = {
        {"mode 0", 0, 5, 2, true},
        {"one player, setting 4", 2, 4, 1, true},
        {"one player, setting 5", 2, 5, 1, false},
        {"two players, setting 0", 2, 0, 2, false},
    };
    for (const Case& c : cases) {
        write_u8(rdram(), game::g_pace_mode.address, c.mode);
        write_u8(rdram(), game::g_pace_level.address, c.setting);
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(c.players));
        for (std::uint32_t i = 0; i < 6; ++i) write_f32(rdram(), race(i) + game::race::kPaceFactor, kOld);
        const Six got = update();
        if (c.off) {
            expect(got, {1.0f, 1.0f, kOld, 1.0f, kOld, 1.0f}, c.what);
        } else {
            EXPECT_FLOAT_EQ(got[1], toward(1.0f)) << c.what << ": the leader is smoothed";
        }
    }
}

}  // namespace
}  // namespace flow_test
