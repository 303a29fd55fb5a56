// Positional sounds that really start, from a loaded bank that defines them: the controller
// bytes a started sound's row receives from the evaluation (volume, pan, front/back, Doppler
// pitch), worked by hand for positions whose values lie well away from the truncation edges,
// and the limiter's fade-in of a limited emitter over the frames after its start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/sound/engine_handles.h"
#include "game/sound/positional_listeners.h"
#include "game/sound/positional_update.h"
#include "game/sound/sound_records.h"
#include "game/sound/voice_allocation.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using E = game::SoundEmitterRecord;
using S = game::SoundEmitterState;
using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;

constexpr std::uint16_t kSoundId = 300;
constexpr float kRange = 200.0f;
constexpr float kFrontRange = 100.0f;
constexpr float kBackRange = 50.0f;
constexpr float kSpeedOfSound = 340.0f;

struct Vec {
    float x, y, z;
};

class StartedPositionalSound : public ::testing::Test {
protected:
    StartedPositionalSound() {
        machine_.start_engine(4);
        machine_.load_bank(single_sound_bank(kSoundId));
        write_f32(rdram(), game::kSoundDopplerTime, 0.05f);
        vectors_ = machine_.allocate(4 * 12);
        // One listener at the origin facing +z; the up axis given as -y makes +x its side.
        put(0, {0, 0, 0});
        put(1, {0, 0, 0});
        put(2, {0, 0, 1});
        put(3, {0, -1, 0});
        listener_ = machine_.allocate(game::SoundListenerRecord::kSize);
        machine_.call()
            .u32(listener_)
            .u32(vector(0))
            .u32(vector(1))
            .u32(vector(2))
            .u32(vector(3))
            .f32(kFrontRange)
            .f32(kBackRange)
            .f32(kSpeedOfSound)
            .u32(0)
            .u32(127)
            .call(game::sound_listener_add);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t vector(int k) const { return vectors_ + 12u * static_cast<std::uint32_t>(k); }
    void put(int k, Vec v) {
        write_f32(rdram(), vector(k), v.x);
        write_f32(rdram(), vector(k) + 4, v.y);
        write_f32(rdram(), vector(k) + 8, v.z);
    }
    // The byte of controller `c` in the row of the handle's first instance (its own row in the
    // master block, as a sound started by id gets).
    std::uint8_t controller(std::uint32_t handle, std::uint32_t c) {
        const std::uint32_t word = game::lookup_engine_handle(rdram(), handle);
        EXPECT_NE(word, 0xFFFFFFFFu) << "the sound is alive";
        const std::uint32_t row = word & 0xFFu;
        return mem_u8(rdram(),
                      game::g_sound_controller_values.address + 8u * 2144u + game::kSoundControllerRow * row + c);
    }

    SoundMachine machine_;
    std::uint32_t vectors_ = 0;
    std::uint32_t listener_ = 0;
};

// Emitter range 200, near gain 1, far gain 0, a linear curve: volume = 1 - distance / 200.
// Side = local x / distance; front/back = z / 100 ahead, z / 50 behind (-1 past the back
// range); Doppler (mode bit 8) with a look-ahead of 0.05 and a speed of sound of 340.
TEST_F(StartedPositionalSound, AOneShotStartWritesTheEvaluatedControllerBytes) {
    struct Row {
        const char* name;
        Vec position, velocity;
        std::uint32_t mode;
        std::uint8_t volume, pan, front_back, pitch_high, pitch_low;
    };
    const Row rows[] = {
        // d 50: 127 x 0.75 = 95.25; (0.6 + 1) x 64 = 102.4; (1 - 0.4) x 64 = 38.4; 8192.
        {"ahead and to the right", {30, 0, 40}, {0, 0, 0}, 0, 95, 102, 38, 64, 0},
        // d 60: 127 x 0.7 = 88.9; (-0.8 + 1) x 64 = 12.8; (1 + 0.72) x 64 = 110.08.
        {"behind and to the left", {-48, 0, -36}, {0, 0, 0}, 0, 88, 12, 110, 64, 0},
        // Past the back range the front/back value is -1: (1 + 1) x 64 = 128, held to 127.
        // d 92.195: 127 x 0.53902 = 68.46; (0.21693 + 1) x 64 = 77.88.
        {"far behind: front/back held to 127", {20, 0, -90}, {0, 0, 0}, 0, 68, 77, 127, 64, 0},
        // Closing at 20: 340 / 320 = 1.0625; 8192 x 1.0625 = 8704 = 68 x 128 + 0.
        {"approaching", {30, 0, 40}, {-12, 0, -16}, S::kDoppler, 95, 102, 38, 68, 0},
        // Opening at 20: 340 / 360 x 8192 = 7736.9; 7736 = 60 x 128 + 56.
        {"receding", {30, 0, 40}, {12, 0, 16}, S::kDoppler, 95, 102, 38, 60, 56},
        // Closing at 500, above the speed of sound: the ratio is negative and the pitch is held
        // to 0x3FFF.
        {"approaching faster than sound", {30, 0, 40}, {-300, 0, -400}, S::kDoppler, 95, 102, 38, 127, 127},
        // Without the Doppler bit the velocity is not looked at.
        {"moving, no Doppler asked for", {30, 0, 40}, {-12, 0, -16}, 0, 95, 102, 38, 64, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        put(0, r.position);
        put(1, r.velocity);
        const std::uint32_t handle = machine_.call()
                                         .u32(0)
                                         .u32(vector(0))
                                         .u32(vector(1))
                                         .f32(kRange)
                                         .f32(0.0f)
                                         .u32(r.mode)
                                         .u32(kSoundId)
                                         .u32(127)
                                         .u32(0)
                                         .call(game::sound_emitter_play);
        ASSERT_NE(handle, 0xFFFFFFFFu) << "the bank's sound starts";
        EXPECT_EQ(controller(handle, 7), r.volume);
        EXPECT_EQ(controller(handle, 10), r.pan);
        EXPECT_EQ(controller(handle, 131), r.front_back);
        EXPECT_EQ(controller(handle, 132), r.pitch_high);
        EXPECT_EQ(controller(handle, 133), r.pitch_low);
        game::stop_handle_instances(rdram(), handle);
    }
}

// A limited emitter alone in its group starts in the first update with fade-in factor 0; the
// factor then grows by the game's step once per frame, the volume byte following it, until it
// reaches 1.0 (not held there) and the emitter plays at its full evaluated volume (0.75: 95).
TEST_F(StartedPositionalSound, ALimitedEmitterFadesInOverTheFramesAfterItsStart) {
    struct Row {
        const char* name;
        float step;
        std::vector<std::uint8_t> volume_by_frame;
        std::vector<bool> fading_by_frame;
    };
    const Row rows[] = {
        // Frame 1 starts it at factor 0; frame 2 writes factor 0 and then steps; frame 3 writes
        // 127 x 0.25 x 0.75 = 23.8, frame 4 47.6, frame 5 71.4 (then the factor is 1.0).
        {"quarter steps", 0.25f, {0, 0, 23, 47, 71, 95, 95}, {true, true, true, true, false, false, false}},
        // 0.3, 0.6, 0.9: 28.6, 57.2, 85.7; the step to 1.2 ends the fade.
        {"steps that pass 1.0", 0.3f, {0, 0, 28, 57, 85, 95, 95}, {true, true, true, true, false, false, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        write_f32(rdram(), game::kSoundFadeInStep, r.step);
        put(0, {30, 0, 40});
        put(1, {0, 0, 0});
        const std::uint32_t emitter = machine_.allocate(E::kSize);
        machine_.call()
            .u32(emitter)
            .u32(vector(0))
            .u32(vector(1))
            .f32(kRange)
            .f32(0.0f)
            .u32(S::kLimited)
            .u32(kSoundId)
            .u32(77)
            .u32(127)
            .u32(0)
            .call(game::sound_emitter_play_in_group);
        for (std::size_t f = 0; f < r.volume_by_frame.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f + 1));
            machine_.call().call(game::sound_emitters_update);
            const std::uint32_t handle = mem_u32(rdram(), emitter + E::kHandle);
            ASSERT_NE(handle, 0xFFFFFFFFu);
            EXPECT_EQ(controller(handle, 7), r.volume_by_frame[f]);
            EXPECT_EQ((mem_u32(rdram(), emitter + E::kState) & S::kFadingIn) != 0, r.fading_by_frame[f]);
        }
        EXPECT_GE(mem_f32(rdram(), emitter + E::kFadeIn), 1.0f);
        machine_.call().u32(emitter).call(game::sound_emitter_remove);
        game::stop_handle_instances(rdram(), mem_u32(rdram(), emitter + E::kHandle));
    }
}

}  // namespace
}  // namespace sound_test
