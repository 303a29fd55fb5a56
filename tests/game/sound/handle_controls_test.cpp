// The engine's public handle controls on a sound started from a loaded bank: each writes its
// controller (or 14-bit pair) into the row of the sound's instance, through the guest call
// with the handle in a0 as the game's channel layer makes it; a stale handle and a stopped
// engine write nothing and answer -1.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "game/sound/controller_table.h"
#include "game/sound/engine_calls.h"
#include "game/sound/engine_handles.h"
#include "game/sound/sound_records.h"
#include "game/sound/voice_allocation.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

constexpr std::uint16_t kSound = 300;

class HandleControls : public ::testing::Test {
protected:
    HandleControls() {
        machine_.start_engine(4);
        machine_.load_bank(single_sound_bank(kSound));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t play() { return machine_.call().u32(kSound).u32(127).u32(64).call(game::sound_engine_play); }
    // The byte of controller `c` in the row of the handle's instance (its own row in the
    // master block).
    std::uint32_t row_of(std::uint32_t handle) {
        return game::g_sound_controller_values.address + 8u * 2144u +
               game::kSoundControllerRow * (game::lookup_engine_handle(rdram(), handle) & 0xFFu);
    }

    SoundMachine machine_;
};

TEST_F(HandleControls, EachPublicControlWritesItsControllersIntoTheSoundsRow) {
    struct Row {
        const char* name;
        runtime::RecompiledFunction call;
        std::uint32_t value;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> written;  // controller, byte
    };
    const Row rows[] = {
        {"volume", game::sound_engine_handle_set_volume, 100, {{7, 100}}},
        {"volume above 127 keeps its low 7 bits", game::sound_engine_handle_set_volume, 200, {{7, 72}}},
        {"pan", game::sound_engine_handle_set_pan, 30, {{10, 30}}},
        {"controller 131", game::sound_engine_handle_set_control_131, 90, {{131, 90}}},
        {"pitch pair at its centre", game::sound_engine_handle_set_control14, 8192, {{132, 64}, {133, 0}}},
        {"pitch pair, bits above 13 lost", game::sound_engine_handle_set_control14, 0xFFFF, {{132, 127}, {133, 127}}},
        {"bend pair", game::sound_engine_handle_set_control128, 5000, {{128, 39}, {129, 8}}},
        {"modulation pair 1/33", game::sound_engine_handle_set_control1, 1000, {{1, 7}, {33, 104}}},
        {"controller 91", game::sound_engine_handle_set_control91, 77, {{91, 77}}},
        {"controller 64", game::sound_engine_handle_set_control64, 127, {{64, 127}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::uint32_t handle = play();
        ASSERT_NE(handle, 0xFFFFFFFFu);
        const std::uint32_t row = row_of(handle);
        EXPECT_EQ(machine_.call().u32(handle).u32(r.value).call(r.call), 0u);
        for (const auto& [controller, byte] : r.written) {
            EXPECT_EQ(runtime::mem_u8(rdram(), row + controller), byte) << "controller " << controller;
        }
        game::stop_handle_instances(rdram(), handle);
    }
}

TEST_F(HandleControls, AStaleHandleOrAStoppedEngineWritesNothing) {
    const std::uint32_t handle = play();
    ASSERT_NE(handle, 0xFFFFFFFFu);
    const std::uint32_t row = row_of(handle);
    game::stop_handle_instances(rdram(), handle);
    EXPECT_EQ(machine_.call().u32(handle).u32(5).call(game::sound_engine_handle_set_volume), 0xFFFFFFFFu);
    EXPECT_EQ(runtime::mem_u8(rdram(), row + 7), 127u) << "the reset value stays";

    const std::uint32_t live = play();
    runtime::write_u8(rdram(), game::g_sound_engine_started.address, 0);
    EXPECT_EQ(machine_.call().u32(live).u32(5).call(game::sound_engine_handle_set_volume), 0xFFFFFFFFu);
    EXPECT_EQ(runtime::mem_u8(rdram(), row_of(live) + 7), 127u);
}

}  // namespace
}  // namespace sound_test
