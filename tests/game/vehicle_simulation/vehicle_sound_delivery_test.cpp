// A player's vehicle sounds through the game's own sound layer to the sound command server on
// real guest threads: the vehicle's sounds start and its sound update runs on a game thread (5),
// the commands they post reach the server (thread 10), and each retrace notice gives the waiting
// sounds their voices. Only the channels below the server are recording fakes; what they are
// told, in order and by whom, is worked out by hand from the synthetic game's engine sound data.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "game/core_services/sound_retrace_update.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/race_sounds.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/engine_sounds.h"
#include "game/vehicle_simulation/impact_sounds.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/thread_records.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/sound_layer_fixture.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/synthetic_game/synthetic_engine_sounds.h"

namespace vehicle_simulation_test {
namespace {

using runtime::GuestCall;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace routine = game::routine;

constexpr std::uint32_t kVehicle = 0;
constexpr std::uint16_t kRetraceNotice = 1;
constexpr std::uint32_t kBumpWheels = 3;

// Every routine of the layer, the server, the race's sounds and the vehicle sounds at its
// address: after the runner has made its fresh machine, before the fakes take the channels'
// addresses over.
struct Routines {
    Routines() {
        core_services_test::register_core_service_rows();
        core_services_test::register_runtime_entries();
        for (runtime::GuestFunctionRows rows :
             {game::engine_sound_rows(), game::impact_sound_rows(), game::race_sounds_rows()})
            test_support::GuestMachine::register_rows(rows);
    }
};

std::string text(const char* format, double a, double b = 0.0, double c = 0.0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

class VehicleSoundDelivery : public ::testing::Test {
protected:
    VehicleSoundDelivery()
        : positional_(routine::sound_positional_update),
          sequences_(routine::sound_sequences_update),
          start_(routine::sound_channel_start),
          volume_(routine::sound_channel_set_volume),
          pitch_(routine::sound_channel_set_pitch),
          pan_(routine::sound_channel_set_pan),
          balance_(routine::sound_channel_set_balance),
          stop_(routine::sound_channel_stop),
          playing_(routine::sound_channel_is_playing) {
        guestos::reset_external_messages();
        std::uint8_t* m = runner_.rdram();
        core_services_test::lay_out_sound_layer(m, game::kSoundCommandCount);
        // The per-retrace update as the sound start-up leaves it: 16 voices, a sound louder than
        // 0.1 gets one.
        write_u32(m, game::g_sound_tree.address + game::sound_tree::kComparator, routine::sound_priority_compare);
        write_u32(m, game::g_sound_tree_nodes.address, core_services_test::kScratch + 0x8000);
        write_u32(m, game::g_sound_voice_limit.address, 16);
        write_f32(m, game::kSoundStartThreshold, 0.1f);
        write_f32(m, game::kSoundSilentTimeout, 3.0f);
        write_f32(m, game::g_game_clock.address, 100.0f);
        write_u8(m, game::g_sound_layer_ready.address, 1);
        write_u8(m, game::g_sound_channels_ready.address, 0);
        notice_ = runner_.allocate(8);
        write_u16(m, notice_, kRetraceNotice);

        for (const test_support::GuestImage& image : test_support::engine_sounds::main_section_data())
            image.write_to(m);
        write_u8(m, game::g_sound_effects_enabled.address, 1);
        write_u16(m, game::g_player_count.address, 1);
        write_f32(m, game::g_frame_elapsed.address, 5.0f);
        // The balances of a bump on wheels 0 and 1: full right, and the far end of the other.
        write_u16(m, game::kDirectionPans + 2 * kBumpWheels, 1);
        write_u16(m, game::kDirectionBalances + 2 * kBumpWheels, 0xFFFF);
        // The player's vehicle of kind 0 at full torque (factor 1), its wheels off the ground;
        // its scrape loop stopped as the last race's end left it.
        write_u16(m, r() + race::kVehicleNumber, kVehicle);
        write_u8(m, r() + race::kDriverKind, 2);
        write_u8(m, r() + race::kSoundTable, 0);
        write_f32(m, r() + race::kEngineTorque, 700.0f);
        for (std::uint32_t w = 0; w < 4; ++w) write_u16(m, r() + race::kSurfaceCodes + 2 * w, 8);
        write_u16(m, r() + race::kBumpWheels, kBumpWheels);
        write_u32(m, game::g_scrape_sound_handles.address + 4 * kVehicle, 0xFFFFFFFFu);

        start_.returns({21, 22, 23, 24});
        playing_.returns({1});
        start_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            note(rdram, text("start(%g,%g,%g)", runtime::arg_u32(rdram, ctx, 0), runtime::arg_f32_bits(rdram, ctx, 1),
                             runtime::arg_f32_bits(rdram, ctx, 2)));
        });
        const struct {
            test_support::FakeGuestFunction* fake;
            const char* format;
        } valued[] = {{&volume_, "volume(%g,%g)"},
                      {&pitch_, "pitch(%g,%g)"},
                      {&pan_, "pan(%g,%g)"},
                      {&balance_, "balance(%g,%g)"}};
        for (const auto& v : valued) {
            v.fake->on_call([this, format = v.format](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                note(rdram, text(format, runtime::arg_u32(rdram, ctx, 0), runtime::arg_f32_bits(rdram, ctx, 1)));
            });
        }
        stop_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            note(rdram, text("stop(%g)", runtime::arg_u32(rdram, ctx, 0)));
        });
    }
    ~VehicleSoundDelivery() override {
        runner_.shutdown();
        guestos::reset_external_messages();
    }

    static std::uint32_t r() { return game::vehicle_race_record(kVehicle); }
    // What a channel was told, with the guest thread that told it.
    void note(std::uint8_t* rdram, std::string entry) {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(entry));
        threads_.insert(guestos::thread_id(rdram, guestos::get_current_guest_thread()));
    }
    // The channel calls since the last look.
    std::vector<std::string> told() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> calls;
        calls.swap(log_);
        return calls;
    }

    test_support::GuestThreadRunner runner_;
    Routines routines_;
    test_support::FakeGuestFunction positional_, sequences_, start_, volume_, pitch_, pan_, balance_, stop_, playing_;
    std::uint32_t notice_ = 0;
    std::mutex mutex_;
    std::vector<std::string> log_;
    std::set<std::int32_t> threads_;
};

// Readout 1350: body pitch 1.125 and volume 0.625, whine 0.5 and 0.25 (both kept by the waiting
// sounds, which start with them at the next retrace, quieter key later). Readout 1800: body 1.5
// and 1.0, whine 1.0 and 0.5, changed on the sounding channels. A bump to level 2 on wheels 0 and
// 1 plays sound 5 at volume 1 with balances 1 and -1; the engine note (25) starts beside it and
// is voiced first (its priority byte 1 ranks before the bump's 2); its end stops its channel.
TEST_F(VehicleSoundDelivery, TheServerThreadReceivesTheVehicleSoundsInOrder) {
    std::vector<std::vector<std::string>> seen;
    bool lock_free = false;
    std::uint32_t commands_in_use = 99;
    const std::uint32_t game_thread =
        runner_.create_thread(5, 7, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            auto update = [&] {
                GuestCall(rdram, ctx).u32(r()).call(routine::vehicle_sound_update);
                GuestCall(rdram, ctx).u32(r()).call(routine::vehicle_sound_update);  // the off call
                seen.push_back(told());
            };
            auto retrace = [&] {
                GuestCall(rdram, ctx)
                    .u32(game::g_sound_cmd_queue.address)
                    .u32(notice_)
                    .s32(guestos::kMessageBlock)
                    .call(game::os::kSendMesg);
                seen.push_back(told());
            };
            GuestCall(rdram, ctx).u32(r()).call(routine::vehicle_sounds_start);
            seen.push_back(told());
            retrace();
            write_u16(rdram, r() + race::kEngineReadout, 1350);
            update();
            retrace();
            write_u16(rdram, r() + race::kEngineReadout, 1800);
            write_u8(rdram, r() + race::kBumpLevel, 2);
            write_u16(rdram, r() + race::kEngineNoteState, 1);
            update();
            retrace();
            write_u16(rdram, r() + race::kEngineNoteState, 3);
            update();
            lock_free = core_services_test::sound_lock_free(rdram);
            commands_in_use = 0;
            for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c)
                commands_in_use += runtime::mem_u8(
                    rdram, game::g_sound_cmd_pool.address + game::kSoundCommandSize * c + game::kSoundCommandInUse);
            runner_.finish_and_park(rdram);
        });
    const std::uint32_t server = runner_.create_thread(
        10, 10, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::entity_ai_pathfind(rdram, ctx); });
    ASSERT_TRUE(runner_.run({server, game_thread}));

    using Calls = std::vector<std::string>;
    const std::vector<Calls> want{
        {},  // the layers wait at volume 0
        {},  // too quiet for a voice
        {},  // the new values are kept by the waiting sounds
        {"start(61,0.625,0)", "pitch(21,1.125)", "start(62,0.25,0)", "pitch(22,0.5)"},
        {"pitch(21,1.5)", "volume(21,1)", "pitch(22,1)", "volume(22,0.5)"},
        {"start(25,1,0)", "start(5,1,1)", "balance(24,-1)"},
        {"stop(23)"},
    };
    EXPECT_EQ(seen, want);
    EXPECT_EQ(threads_, std::set<std::int32_t>{10}) << "only the server thread drives the channels";
    EXPECT_TRUE(lock_free) << "the sound lock is given back after every change";
    EXPECT_EQ(commands_in_use, 0u) << "every command the vehicle posted was handled and freed";
}

}  // namespace
}  // namespace vehicle_simulation_test
