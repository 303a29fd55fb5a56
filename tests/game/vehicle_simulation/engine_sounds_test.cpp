// The running sounds with the sound layer as recording fakes: the alternate updates, the engine
// layers' pitch and volume by hand (the pitch kept within 0..2, 1.0 at the layer's readout),
// computer vehicles heard at their place with only their engine, a layer without a handle
// stopping the update, the wheel sound's choice and its ties, the button sound's repeat
// interval, and pitch changes made under the sound lock.
#include "game/vehicle_simulation/engine_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/race_sounds.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test {
namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace ec = game::engine_sound_constants;
namespace es = game::engine_sound;
// Guest address in scratch memory of the layer table. The constructor writes two layers there and
// points both vehicles' engine records at it, so a changed value alters the expected pitch and
// volume of player and computer vehicle alike.
constexpr std::uint32_t kTable = core_services_test::kScratch + 0x40000;

// Recorded and expected calls both go through this one format, so floats compare by their six
// significant digits instead of bit for bit. A handle passed as a double prints without a
// fraction, and snprintf ignores arguments the format does not use.
std::string text(const char* format, double a, double b = 0.0, double c = 0.0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// Vehicle 0 is set up as the player and vehicle 1 as a computer driver, each with two engine
// layers that already hold handles. A test sets the readout or the ground codes, calls update()
// and compares the log of that one call. Since the routine works on alternate calls, tests that go
// through several cases add a second update() after each to use up the idle one.
class EngineSounds : public core_services_test::CoreServicesTest {
protected:
    EngineSounds() {
        test_support::GuestMachine::register_rows(game::engine_sound_rows());
        calls_.add("play", game::routine::sound_play, 4);
        // Returns 100 plus the sound number, so a started sound 20 yields 120, which cannot be
        // confused with the empty mark 0xFFFFFFFF.
        calls_.on("play", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, 100 + runtime::arg_u32(m, ctx, 0));
        });
        calls_.add("stop", game::routine::sound_stop, 1);
        // This fake must write memory as well as log: it replaces the routine that empties a slot,
        // and the wheel sound test reads the slots back afterwards. It leaves the same contents as
        // the fixture's own clear().
        calls_.add("clear", game::routine::sound_slot_clear, [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            const std::uint32_t slot = runtime::arg_u32(m, ctx, 0);
            write_u32(m, slot, 0xFFFFFFFFu);
            for (std::uint32_t i = 0; i < 4; ++i) write_f32(m, slot + 4 + 4 * i, -2.0f);
            return std::string("clear");
        });
        calls_.add("volume", game::routine::sound_set_volume, [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            return text("volume(%g,%g)", runtime::arg_u32(m, ctx, 0), runtime::arg_f32_bits(m, ctx, 1));
        });
        // The pitch is taken from floating-point register 28, unlike the volume above, which
        // arrives as float bits in an ordinary argument.
        calls_.add("pitch", game::routine::sound_set_params, [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            return text("pitch(%g,%g)", runtime::arg_u32(m, ctx, 0), runtime::fpr_float(*ctx, 28));
        });
        calls_.add("position", game::routine::sound_set_position, [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            return text("position(%g,%g,%g)", runtime::arg_u32(m, ctx, 0), runtime::arg_f32_bits(m, ctx, 3),
                        runtime::arg_f32_bits(m, ctx, 4));
        });
        // The sound lock is a message queue: receiving takes it and sending gives it back. Logging
        // both under plain names lets a test check that a pitch change falls between them.
        calls_.add("lock", game::os::kRecvMesg);
        calls_.add("unlock", game::os::kSendMesg);
        // No test expects these two calls, but logging them makes the tests that compare a whole
        // log fail if either turns up.
        calls_.add("impact", game::routine::sound_play_ex, 1);
        calls_.add("reset", game::routine::vehicle_sound_reset);
        std::uint8_t* m = rdram();
        write_u8(m, game::g_sound_effects_enabled.address, 1);
        // Slope 0 with offset 1, and below it base 1 with step 0, keep the other volume factors at
        // 1, so the expected player volumes are the plain values of the layer curve.
        write_f32(m, ec::kTorqueVolumeSlope, 0.0f);
        write_f32(m, ec::kTorqueVolumeOffset, 1.0f);
        write_f32(m, ec::kPlayerVolumeBase, 1.0f);
        write_f32(m, ec::kPlayerVolumeStep, 0.0f);
        write_f32(m, ec::kComputerReadoutCap, 3000.0f);
        write_f32(m, ec::kWheelSoundVolume, 1.0f);
        write_f32(m, ec::kSkidOnsetThreshold, 0.6f);
        write_f32(m, ec::kButtonRepeat, 0.5f);
        write_u16(m, game::g_countdown_number.address, 0xFFFF);
        // Layer 0: pitch 1.0 at readout 2000, 1000 readout per unit of pitch; volume 0.2 up to
        // 1000, rising to 0.6 at 3000 and 1.0 at 5000. Layer 1 the same.
        for (std::uint32_t l = 0; l < 2; ++l) {
            const std::uint32_t layer = kTable + es::kLayerSize * l;
            write_u32(m, layer, 40 + l);
            write_u16(m, layer + es::kPitchOne, 2000);
            write_u16(m, layer + es::kPitchStep, 1000);
            const std::uint16_t breakpoints[] = {1000, 3000, 5000};
            const float volumes[] = {0.2f, 0.6f, 1.0f};
            for (std::uint32_t i = 0; i < 3; ++i) {
                write_u16(m, layer + es::kBreakpoints + 2 * i, breakpoints[i]);
                write_f32(m, layer + es::kVolumes + 4 * i, volumes[i]);
            }
        }
        for (std::uint32_t u = 0; u < 2; ++u) {
            const std::uint32_t record = game::g_engine_sounds.address + es::kSize * u;
            write_u32(m, record + es::kTable, kTable);
            // Clearing has to come before the handles 7 and 8 are written below, as it sets the
            // handle word to -1. The -2.0 it leaves in the other four words lies outside the pitch
            // range 0..2, so the first working update sees a change and sends everything.
            for (const std::uint32_t slot : {record + es::kLayers, record + es::kLayers + 20, record + es::kCountdown})
                clear(slot);
            write_u32(m, record + es::kLayers, 7);
            write_u32(m, record + es::kLayers + 20, 8);
            // A slot is 20 bytes, a handle and four floats. Each vehicle has one tyre slot and
            // three wheel slots, hence the strides of 20 and 60.
            clear(game::g_tyre_loop_slots.address + 20 * u);
            for (std::uint32_t i = 0; i < 3; ++i) clear(game::g_wheel_sound_slots.address + 60 * u + 20 * i);
            write_u8(m, game::g_vehicle_sound_on.address + u, 1);
            write_u16(m, r(u) + race::kVehicleNumber, static_cast<std::uint16_t>(u));
            write_u8(m, r(u) + race::kDriverKind, u == 0 ? 2 : 1);
            // Code 8 counts towards neither wheel sound sum, so the wheel sounds stay quiet unless
            // a test sets other codes.
            for (std::uint32_t w = 0; w < 4; ++w) write_u16(m, r(u) + race::kSurfaceCodes + 2 * w, 8);
        }
    }
    void clear(std::uint32_t slot) {
        write_u32(rdram(), slot, 0xFFFFFFFFu);
        for (std::uint32_t i = 0; i < 4; ++i) write_f32(rdram(), slot + 4 + 4 * i, -2.0f);
    }
    static std::uint32_t r(std::uint32_t u) { return game::vehicle_race_record(u); }
    // Empties the log first, so the result holds the calls of this update alone.
    std::vector<std::string> update(std::uint32_t u) {
        calls_.clear();
        call().u32(r(u)).call(game::routine::vehicle_sound_update);
        return calls_.log();
    }
    void readout(std::uint32_t u, std::int16_t value) {
        write_u16(rdram(), r(u) + race::kEngineReadout, static_cast<std::uint16_t>(value));
    }

    test_support::RecordedCalls calls_;
};

TEST_F(EngineSounds, WorkRunsOnEverySecondCallOnly) {
    readout(0, 2000);
    EXPECT_FALSE(update(0).empty());
    // The new readout would change pitch and volume, so an empty log here means the call was
    // skipped, not that nothing had changed. The third call then sends the change.
    readout(0, 4000);
    EXPECT_TRUE(update(0).empty());
    EXPECT_FALSE(update(0).empty());
}

// Pitch ((s / a) - 1) (a / b) + 1 within 0..2, exactly 1 at a; volume on the curve; a player's
// layers get the pitch under the sound lock, then the volume, and only when they changed.
TEST_F(EngineSounds, PlayerEngineLayersByHand) {
    // With a = 2000 and b = 1000, readout -2500 counts by its size: (1.25 - 1) x 2 + 1 = 1.5, and
    // the volume is 0.2 + 0.75 x 0.4 = 0.5. Readout 500 gives -0.5, held at 0, and 9000 gives 8,
    // held at 2. The case 1000 must directly follow 500, because it relies on both giving pitch 0
    // and volume 0.2.
    const struct {
        std::int16_t readout;
        float pitch, volume;
    } cases[] = {{2000, 1.0f, 0.4f}, {-2500, 1.5f, 0.5f}, {500, 0.0f, 0.2f}, {1000, 0.0f, 0.2f}, {9000, 2.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readout);
        readout(0, c.readout);
        std::vector<std::string> log;
        for (const auto& entry : update(0)) {
            // Other sounds of the player's vehicle are left out of the comparison, while the order
            // of these four kinds of call is kept.
            if (entry == "lock" || entry == "unlock" || entry.rfind("pitch", 0) == 0 || entry.rfind("volume", 0) == 0)
                log.push_back(entry);
        }
        update(0);  // the off call
        const std::vector<std::string> want{
            "lock", text("pitch(%g,%g)", 7, c.pitch), "unlock", text("volume(%g,%g)", 7, c.volume),
            "lock", text("pitch(%g,%g)", 8, c.pitch), "unlock", text("volume(%g,%g)", 8, c.volume)};
        if (c.readout == 1000) {
            EXPECT_TRUE(log.empty()) << "unchanged pitch and volume are not sent again";  // as at 500
        } else {
            EXPECT_EQ(log, want);
        }
    }
}

TEST_F(EngineSounds, ComputerVehicleIsHeardAtItsPlaceWithOnlyItsEngine) {
    readout(1, 2000);
    // Ground code 0 and a full tyre effect level are set on the first wheel, yet the exact log
    // below allows nothing besides the two engine layers.
    write_u16(rdram(), r(1) + race::kSurfaceCodes, 0);
    write_f32(rdram(), r(1) + race::kTyreEffectLevels, 1.0f);
    const auto log = update(1);
    // Readout 2000 lies halfway between 1000 and 3000, so the curve gives 0.4, which is scaled by
    // 0.75 to 0.3. The last value is the pitch, 1.0 at this readout.
    EXPECT_EQ(log, (std::vector<std::string>{text("position(%g,%g,%g)", 7, 0.4f * 0.75f, 1.0f),
                                             text("position(%g,%g,%g)", 8, 0.4f * 0.75f, 1.0f)}));
    update(1);
    // On the next working update the position is sent again, but with the pitch unchanged its
    // place holds -2.0.
    EXPECT_EQ(update(1), (std::vector<std::string>{text("position(%g,%g,%g)", 7, 0.4f * 0.75f, -2.0f),
                                                   text("position(%g,%g,%g)", 8, 0.4f * 0.75f, -2.0f)}));
}

TEST_F(EngineSounds, NoFirstLayerMeansNoSecond) {
    // Empties the first layer of vehicle 1 while its second still holds handle 8, so the empty log
    // shows that the second layer is not reached.
    write_u32(rdram(), game::g_engine_sounds.address + es::kSize + es::kLayers, 0xFFFFFFFFu);
    readout(1, 2000);
    EXPECT_TRUE(update(1).empty());
}

// The wheel sound by the ground under the wheels (readout 640: every wheel's q is 1.0, weighed
// 1/2, 1/4, 1/8 within its sum):
// more of code 1 starts sound 11, more of code 2 or 3 starts the skid (21) and sound 20, and
// equal sums stop both.
TEST_F(EngineSounds, WheelSoundChoiceAndTies) {
    write_u16(rdram(), r(0) + race::kWheelReadout, 640);
    const struct {
        std::int16_t codes[4];
        std::vector<std::string> plays;
    } cases[] = {
        {{1, 1, 0, 8}, {"play(11,0,1,2)"}},
        {{2, 3, 1, 8}, {"play(21,0,2,1)", "play(20,0,1,2)"}},
        {{8, 8, 8, 8}, {}},
        {{1, 2, 8, 8}, {}},
    };
    // In the second case codes 2 and 3 sum to 1/2 + 1/4 = 0.75 against 1/2 for the single code 1,
    // so the skid wins. In the last case one wheel of each gives 1/2 against 1/2, a tie. The slots
    // carry over from case to case.
    for (const auto& c : cases) {
        for (std::uint32_t w = 0; w < 4; ++w)
            write_u16(rdram(), r(0) + race::kSurfaceCodes + 2 * w, static_cast<std::uint16_t>(c.codes[w]));
        std::vector<std::string> plays;
        for (const auto& entry : update(0))
            if (entry.rfind("play(", 0) == 0) plays.push_back(entry);
        update(0);
        EXPECT_EQ(plays, c.plays) << c.codes[0] << c.codes[1];
    }
    // After the ties both wheel sounds are gone.
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_wheel_sound_slots.address), -1);
    // The second case started sounds here, so -1 means the ties that followed emptied the slot
    // again.
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_wheel_sound_slots.address + 20), -1);
}

TEST_F(EngineSounds, ButtonSoundWaitsForTheRepeatInterval) {
    // The same bit 0x10 is set as the vehicle's sound button and as pressed, and stays set for all
    // four times, so the clock alone decides whether the sound plays.
    write_u32(rdram(), game::player_record(0) + game::player_field::kSoundButton, 0x10);
    write_u32(rdram(), game::player_record(0) + game::player_field::kPressed, 0x10);
    write_u8(rdram(), game::engine_sound_constants::kButtonSoundTable + 2, 3);
    write_u8(rdram(), r(0) + race::kModel, 2);
    std::vector<int> counts;
    // With the interval at 0.5, the sound at 1.0 silences 1.3 (0.3 later) but not 1.6 (0.6 later).
    // The interval then runs from 1.6, so 1.7 is silent too.
    for (const float now : {1.0f, 1.3f, 1.6f, 1.7f}) {
        write_f32(rdram(), game::g_frame_elapsed.address, now);
        const auto log = update(0);
        update(0);
        counts.push_back(static_cast<int>(std::count(log.begin(), log.end(), "play(29,0,1,4)")));
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0}));
}

}  // namespace
}  // namespace vehicle_simulation_test
