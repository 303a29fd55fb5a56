// The engine layers on the synthetic game's engine sound data, with the sound layer as recording
// fakes: a player's pitch and volume along both curves of the table its vehicle kind names, the
// torque and player-count factors, and a computer vehicle capped at the top of the gearbox's band.
// With the data left zero every pitch is NaN: it is sent again at every update and the volume is
// 0, so the engines of a play run were silent.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/flow/race_sounds.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/engine_sounds.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"
#include "tests/support/synthetic_game/synthetic_engine_sounds.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace vehicle_simulation_test {
namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace es = game::engine_sound;

constexpr std::uint32_t kPlayer = 0;
constexpr std::uint32_t kComputer = 1;
constexpr std::uint32_t kBodyHandle = 7;
constexpr std::uint32_t kWhineHandle = 8;
constexpr std::uint32_t kDemonstrationSounds = 0x400000;

// What one update sent for one layer: the pitch and the volume, none for a value not sent.
struct Sent {
    std::optional<float> pitch;
    std::optional<float> volume;
};

class SyntheticEngineSoundData : public core_services_test::CoreServicesTest {
protected:
    SyntheticEngineSoundData() {
        test_support::GuestMachine::register_rows(game::engine_sound_rows());
        calls_.add("play", game::routine::sound_play, 4);
        calls_.add("stop", game::routine::sound_stop, 1);
        calls_.add("clear", game::routine::sound_slot_clear, 1);
        calls_.add("play_ex", game::routine::sound_play_ex, 1);
        calls_.add("lock", game::os::kRecvMesg);
        calls_.add("unlock", game::os::kSendMesg);
        calls_.add("pitch", game::routine::sound_set_params, [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            layer(runtime::arg_u32(m, ctx, 0)).pitch = runtime::fpr_float(*ctx, 28);
            return std::string("pitch");
        });
        calls_.add("volume", game::routine::sound_set_volume, [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            layer(runtime::arg_u32(m, ctx, 0)).volume = runtime::arg_f32_bits(m, ctx, 1);
            return std::string("volume");
        });
        calls_.add("position", game::routine::sound_set_position,
                   [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
                       Sent& sent = layer(runtime::arg_u32(m, ctx, 0));
                       sent.volume = runtime::arg_f32_bits(m, ctx, 3);
                       const float pitch = runtime::arg_f32_bits(m, ctx, 4);
                       if (pitch != -2.0f) sent.pitch = pitch;
                       return std::string("position");
                   });
        for (const test_support::GuestImage& image : test_support::engine_sounds::main_section_data())
            image.write_to(rdram());
        set_up_vehicles();
    }
    void set_up_vehicles() {
        std::uint8_t* m = rdram();
        write_u8(m, game::g_sound_effects_enabled.address, 1);
        write_u16(m, game::g_countdown_number.address, 0xFFFF);
        write_u16(m, game::g_player_count.address, 1);
        // The player drives a vehicle of kind 3, the computer one of kind 1.
        const std::uint8_t kinds[] = {3, 1};
        for (const std::uint32_t u : {kPlayer, kComputer}) {
            const std::uint32_t record = game::g_engine_sounds.address + es::kSize * u;
            // As the vehicle's sounds start: the table of its kind, both layers playing.
            write_u32(m, record + es::kTable, game::kVehicleSoundTables + 64 * kinds[u]);
            for (std::uint32_t slot = record + es::kLayers; slot < record + es::kLayers + 40; slot += 4)
                write_f32(m, slot, -2.0f);
            write_u32(m, record + es::kLayers, kBodyHandle);
            write_u32(m, record + es::kLayers + game::sound_slot::kSize, kWhineHandle);
            write_u32(m, record + es::kCountdown, 0xFFFFFFFFu);
            write_u8(m, game::g_vehicle_sound_on.address + u, 1);
            write_u8(m, game::g_vehicle_sound_phase.address + u, 0);
            write_u16(m, r(u) + race::kVehicleNumber, static_cast<std::uint16_t>(u));
            write_u8(m, r(u) + race::kSoundTable, kinds[u]);
            write_u8(m, r(u) + race::kDriverKind, u == kPlayer ? 2 : 1);
            for (std::uint32_t w = 0; w < 4; ++w) write_u16(m, r(u) + race::kSurfaceCodes + 2 * w, 8);
        }
        torque(700.0f);
    }
    static std::uint32_t r(std::uint32_t u) { return game::vehicle_race_record(u); }
    Sent& layer(std::uint32_t handle) { return handle == kBodyHandle ? body_ : whine_; }
    void torque(float value) {
        for (const std::uint32_t u : {kPlayer, kComputer}) write_f32(rdram(), r(u) + race::kEngineTorque, value);
    }
    // One working update (and the skipped one after it) at `readout`.
    void update(std::uint32_t u, std::int16_t readout) {
        body_ = {};
        whine_ = {};
        write_u16(rdram(), r(u) + race::kEngineReadout, static_cast<std::uint16_t>(readout));
        call().u32(r(u)).call(game::routine::vehicle_sound_update);
        call().u32(r(u)).call(game::routine::vehicle_sound_update);
    }

    test_support::RecordedCalls calls_;
    Sent body_, whine_;
};

// Both curves by hand, full torque (factor 1) and one player (factor 1): the body's pitch is
// readout / 1200; the whine's 2 x readout / 1800 - 1 from 900; both within 0..2.
TEST_F(SyntheticEngineSoundData, PlayerLayersFollowBothCurves) {
    const struct {
        std::int16_t readout;
        Sent body, whine;
    } cases[] = {
        {0, {0.0f, 0.25f}, {0.0f, 0.0f}},         // at rest: the body's least volume, no whine
        {900, {0.75f, 0.375f}, {}},               // the whine still at pitch 0 and volume 0: unchanged
        {1350, {1.125f, 0.625f}, {0.5f, 0.25f}},  // past the body's middle, at the whine's
        {1800, {1.5f, 1.0f}, {1.0f, 0.5f}},       // the shift-up speed: both curves' last volumes
        {-2700, {2.0f, {}}, {2.0f, {}}},          // reversing as fast: the pitches held at 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readout);
        update(kPlayer, c.readout);
        // An unchanged value is not sent again.
        EXPECT_EQ(body_.pitch, c.body.pitch);
        EXPECT_EQ(body_.volume, c.body.volume);
        EXPECT_EQ(whine_.pitch, c.whine.pitch);
        EXPECT_EQ(whine_.volume, c.whine.volume);
    }
}

// At the shift-up speed (volumes 1.0 and 0.5): the torque factor 0.5 at -200, 0.75 at 250, and
// 1.125 - 0.125 per player (1 in the spectator game type 2, whatever the count).
TEST_F(SyntheticEngineSoundData, TorqueAndPlayerCountScaleTheVolume) {
    const struct {
        float torque;
        std::int16_t players;
        std::int32_t game_type;
        float factor;
    } cases[] = {
        {-200.0f, 1, 0, 0.5f},  {250.0f, 1, 0, 0.75f}, {700.0f, 4, 0, 0.625f},
        {700.0f, 2, 0, 0.875f}, {700.0f, 4, 2, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        torque(c.torque);
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(c.players));
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        update(kPlayer, 1800);
        EXPECT_EQ(body_.volume, 1.0f * c.factor);
        EXPECT_EQ(whine_.volume, 0.5f * c.factor);
    }
}

// A computer vehicle at 2700 is heard as at 1800 (pitches 1.5 and 1.0), at three quarters of the
// volume, where it stands; in a demonstration its readout is not capped.
TEST_F(SyntheticEngineSoundData, ComputerVehicleIsCappedAtTheTopOfTheBand) {
    update(kComputer, 2700);
    EXPECT_EQ(body_.pitch, 1.5f);
    EXPECT_EQ(body_.volume, 0.75f);
    EXPECT_EQ(whine_.pitch, 1.0f);
    EXPECT_EQ(whine_.volume, 0.375f);
    write_u32(rdram(), game::g_game_mode.address, kDemonstrationSounds);
    update(kComputer, 2700);
    EXPECT_EQ(body_.pitch, 2.0f);
    EXPECT_EQ(whine_.pitch, 2.0f);
}

// The synthetic game's main section holds the same data where the game reads it.
TEST_F(SyntheticEngineSoundData, TheSyntheticGameCarriesTheData) {
    runtime::fill_guest(rdram(), game::kVehicleSoundTables, 0, 64 * test_support::engine_sounds::kVehicleKinds);
    runtime::fill_guest(rdram(), game::engine_sound_constants::kWheelSoundVolume, 0, 4 * 9);
    const std::vector<std::uint8_t>& section = test_support::synthetic_game().main_section;
    for (std::uint32_t a = game::kMainSectionDataAddress; a < game::kMainSectionAddress + section.size(); ++a)
        write_u8(rdram(), a, section[a - game::kMainSectionAddress]);
    set_up_vehicles();
    update(kPlayer, 1350);
    EXPECT_EQ(body_.pitch, 1.125f);
    EXPECT_EQ(body_.volume, 0.625f);
    EXPECT_EQ(whine_.pitch, 0.5f);
    EXPECT_EQ(whine_.volume, 0.25f);
}

TEST_F(SyntheticEngineSoundData, WithTheDataLeftZeroThePitchIsNanAndTheEngineSilent) {
    runtime::fill_guest(rdram(), game::kVehicleSoundTables, 0, 64 * test_support::engine_sounds::kVehicleKinds);
    for (const std::uint32_t constant :
         {game::engine_sound_constants::kTorqueVolumeSlope, game::engine_sound_constants::kTorqueVolumeOffset,
          game::engine_sound_constants::kPlayerVolumeBase, game::engine_sound_constants::kPlayerVolumeStep})
        write_f32(rdram(), constant, 0.0f);
    for (int k = 0; k < 2; ++k) {
        update(kPlayer, 1200);
        ASSERT_TRUE(body_.pitch.has_value()) << "update " << k << ": sent again, never equal to the one kept";
        ASSERT_TRUE(whine_.pitch.has_value()) << "update " << k;
        EXPECT_TRUE(std::isnan(*body_.pitch));
        EXPECT_TRUE(std::isnan(*whine_.pitch));
    }
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_engine_sounds.address + es::kLayers + 4), 0.0f) << "volume 0 kept";
}

}  // namespace
}  // namespace vehicle_simulation_test
