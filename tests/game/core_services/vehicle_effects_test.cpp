// Objects and vehicle effects frame by frame on fabricated vehicle records with a seeded
// generator: the releases of the ring, puff and flash objects (one free each, the pool
// intact after), pauses, the puff, flash and side-light sequences, the point effects'
// stages, the particle emitter's pacing, the wheels, the body and its glow, the sliding part,
// and the asset instances the race drives.
#include <gtest/gtest.h>

#include <set>

#include "game/core_services/asset_instances.h"
#include "game/core_services/effect_particles.h"
#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/object_handles.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/vehicle_body.h"
#include "game/core_services/vehicle_effect_objects.h"
#include "game/core_services/vehicle_parts.h"
#include "game/core_services/vehicle_point_effects.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/vehicle_wheels.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system_services/memory/pool_lists.h"
#include "runtime/os/message_queue.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace core_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace go = game::game_object;
namespace sn = game::scene_node;

// Index 1 gives nonzero offsets into the per-vehicle tables, and the half-alpha check for game
// type 2 needs a vehicle after the first.
constexpr std::uint32_t kVehicle = 1;
const std::uint32_t kV = game::vehicle_record(kVehicle);
const std::uint32_t kR = game::vehicle_race_record(kVehicle);
// Transforms start 0x10000 past kScratch, clear of the small tables the tests build from kScratch
// + 0x200 to just above kScratch + 0x1000.
constexpr std::uint32_t kTransforms = kScratch + 0x10000;

// Sets up the object pool, the scene nodes, the particle pool and one vehicle for every test. The
// tests then attach objects and nodes by hand and call an update routine once per simulated frame,
// with 1 as the second argument to run it and 0 to release the object.
class Effects : public CoreServicesTest {
protected:
    Effects() {
        call().call(game::game_object_pool_init);
        // A count of 0 with 0xFFFF as the root (-1 in 16 bits) is an empty scene. This must come
        // before the first node_at call, which creates nodes in it.
        write_u32(rdram(), game::g_scene_node_count.address, 0);
        write_u16(rdram(), game::g_scene_root.address, 0xFFFFu);
        call()
            .u32(game::g_effect_particle_pool.address)
            .u32(game::g_effect_particles.address)
            .u32(game::kEffectParticleSize)
            .u32(game::kEffectParticleCount)
            .u32(0)
            .call(game::pool_list_init);
        // A fixed seed makes random draws repeatable from run to run.
        write_u32(rdram(), game::g_rand_state.address, 12345);
        // With the 0.1 s puff step set below, a frame of 1/30 s makes a puff step on every third
        // call.
        write_f32(rdram(), game::g_frame_seconds.address, 1.0f / 30.0f);
        write_u16(rdram(), game::g_player_count.address, 1);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u8(rdram(), game::g_current_track.address, 2);
        // Gives handle i the value 500 + i, so a test can tell from a node's kind which handle was
        // looked up: handle 157 shows as 657.
        for (std::uint32_t i = 0; i < game::kObjectHandleCount; ++i) {
            write_u16(rdram(), game::object_handle_entry(i), static_cast<std::uint16_t>(500 + i));
        }
        // The game's data floats of these routines: small distinct values.
        for (std::uint32_t a = 0x80123950u; a < 0x80123A64u; a += 4) write_f32(rdram(), a, 0.25f);
        // The named values must follow the blanket fill above, which would otherwise put them back
        // to 0.25.
        write_f32(rdram(), 0x801239C0u, 3.0f);  // ring time
        write_f32(rdram(), 0x801239C8u, 0.1f);  // puff step
        write_f32(rdram(), 0x801239CCu, 0.1f);  // flash step
        write_f32(rdram(), 0x801239E4u, 0.5f);  // ring radius step and fade time
        fabricate_vehicle();
    }

    void fabricate_vehicle() {
        for (std::uint32_t i = 0; i < 3; ++i)
            write_f32(rdram(), kV + game::vehicle::kPosition + 4 * i, 10.0f * (i + 1));
        const float axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), kV + game::vehicle::kOrientation + 4 * i, axes[i]);
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), kV + game::vehicle::kVelocity + 4 * i, 2.0f);
        // The tests treat 1 here as a vehicle in play and write 0 to take it out of play, the
        // reverse of what the name suggests.
        write_u8(rdram(), kR + game::race::kOutOfPlay, 1);
        write_u16(rdram(), kR + game::race::kRingEnd, 0xFFFFu);
        // 0xFF stands for no own view. The side-light test relies on it when it expects the light
        // to be shown everywhere.
        write_u8(rdram(), kV + game::vehicle::kOwnView, 0xFF);
    }

    // Allocates from the game's pool, fills in the routine and the vehicle and links the object
    // into the list. A vehicle of -1 means none. The node and frame fields are left to the caller,
    // which must set the node where the routine uses one.
    std::uint32_t object_with(std::uint32_t routine, std::int16_t vehicle) {
        const std::uint32_t object = call().call(game::object_alloc);
        write_u32(rdram(), object + go::kRoutine, routine);
        write_u16(rdram(), object + go::kVehicle, static_cast<std::uint16_t>(vehicle));
        call().u32(object).call(game::object_list_push);
        return object;
    }
    // Returns the node's index, not its address; callers store it in the object's 16-bit node
    // field or in a 32-bit record word. Nodes made with the same transform address share that
    // transform.
    std::int32_t node_at(std::uint32_t transform, std::uint16_t kind = 1) {
        return game::guest_scene_node_create(rdram(), kind, transform, -1, 0);
    }
    // Free objects reachable from the free list, stopping at a repeat.
    std::size_t free_list_length() {
        std::set<std::uint32_t> seen;
        for (std::uint32_t at = mem_u32(rdram(), game::g_object_free_list.address); at != 0;
             at = mem_u32(rdram(), at)) {
            // 1000 is far above the hundred records of the pool, so a caller can test for a cycle
            // with a plain less-than.
            if (!seen.insert(at).second) return 1000;  // a cycle
        }
        return seen.size();
    }
    // Walks the used list and stops at 1000 in case the links loop. Callers take the count before
    // and after a spawn and use the difference.
    std::uint32_t particles_in_use() {
        std::uint32_t count = 0;
        for (std::uint32_t at = mem_u32(rdram(), game::g_effect_particle_pool.address + game::pool_list::kFirstUsed);
             at != 0 && count < 1000; at = mem_u32(rdram(), at)) {
            ++count;
        }
        return count;
    }
    void spawn_ring() {
        // The vehicle travels in the caller's outgoing argument word at sp + 0.
        runtime::GuestStackFrame arguments(&ctx(), 16);
        write_u32(rdram(), arguments.address(), kVehicle);
        game::vehicle_effect_spawn(rdram(), &ctx());
    }
    // Finds the ring by its routine address, since the spawn call hands back no object. Returns 0
    // when the list holds no ring.
    std::uint32_t ring_object() {
        for (std::uint32_t at = mem_u32(rdram(), game::g_object_list.address); at != 0; at = mem_u32(rdram(), at)) {
            if (mem_u32(rdram(), at + go::kRoutine) == game::routine::vehicle_ring_update) return at;
        }
        return 0;
    }
};

TEST_F(Effects, ReleasesFreeTheirObjectOnceAndTheHundredAllocationsThatFollowAreDistinct) {
    // mode is the second argument of the routine: 0 releases the object, 1 runs a normal frame.
    // Several cases also take the vehicle out of play, so two reasons to free the object meet in
    // one call.
    struct Case {
        const char* name;
        std::uint32_t routine;
        bool out_of_play;
        std::uint32_t mode;
    };
    const Case cases[] = {
        {"ring_out_of_play_and_mode_0", game::routine::vehicle_ring_update, true, 0},
        {"ring_released", game::routine::vehicle_ring_update, false, 0},
        {"flash_out_of_play_and_mode_0", game::routine::effect_flash_update, true, 0},
        {"flash_out_of_play", game::routine::effect_flash_update, true, 1},
        {"puff_released", game::routine::effect_puff_update, false, 0},
        {"puff_vehicle_out_of_play", game::routine::effect_puff_update, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a full pool, so a damaged free list can't carry over into the next
        // case.
        call().call(game::game_object_pool_init);
        write_u8(rdram(), kR + game::race::kOutOfPlay, 1);
        std::uint32_t object = 0;
        if (c.routine == game::routine::vehicle_ring_update) {
            spawn_ring();
            object = ring_object();
        } else {
            object = object_with(c.routine, static_cast<std::int16_t>(kVehicle));
            // A vehicle's flash record holds the node index in word 0 and the node's transform
            // from offset 4 on.
            const std::uint32_t flash = game::g_effect_objects.address + game::kFlashRecordSize * kVehicle;
            write_u32(rdram(), flash, static_cast<std::uint32_t>(node_at(flash + 4)));
            write_u16(rdram(), object + go::kNode, static_cast<std::uint16_t>(node_at(kTransforms)));
        }
        ASSERT_NE(object, 0u);
        // Cleared after the object is made, so that the ring's spawn still sees a vehicle in play.
        if (c.out_of_play) write_u8(rdram(), kR + game::race::kOutOfPlay, 0);
        call().u32(object).u32(c.mode).call(c.routine);
        // A freed record goes to the head of the free list, so the list must now start with this
        // object.
        EXPECT_EQ(mem_u32(rdram(), game::g_object_free_list.address), object) << "back on the free list";
        EXPECT_LT(free_list_length(), 1000u) << "no cycle in the free list";
        std::vector<std::uint32_t> taken;
        // Drains the pool: 200 attempts are twice its size, and the loop normally ends when the
        // allocator returns 0. A record freed twice would be handed out twice and make the set
        // smaller than the vector.
        for (int i = 0; i < 200; ++i) {
            const std::uint32_t next = call().call(game::object_alloc);
            if (next == 0) break;
            taken.push_back(next);
        }
        EXPECT_EQ(std::set<std::uint32_t>(taken.begin(), taken.end()).size(), taken.size()) << "no record twice";
        // Checks the counter as well as the list. If a release had lowered it twice, it would
        // stand below 100 with the pool drained.
        EXPECT_EQ(mem_s16(rdram(), game::g_object_count.address), 100) << "exactly the hundred records, each once";
    }
}

TEST_F(Effects, APausedRaceFreezesTheRingPuffAndFlash) {
    spawn_ring();
    const std::uint32_t ring = ring_object();
    const std::uint32_t puff = object_with(game::routine::effect_puff_update, -1);
    write_u16(rdram(), puff + go::kNode, static_cast<std::uint16_t>(node_at(kTransforms)));
    const std::uint32_t flash = object_with(game::routine::effect_flash_update, static_cast<std::int16_t>(kVehicle));
    // State 3 is the paused race. It is written before the snapshot, because the write itself
    // changes guest memory.
    write_u32(rdram(), game::g_race_state.address, 3);
    // Snapshots a whole megabyte of guest memory, so a changed timer, frame, node or random state
    // within it fails the test, not just a changed field of the three objects.
    const std::vector<std::uint8_t> before = read_bytes(rdram(), 0x80100000u, 0x80200000u - 0x80100000u);
    // Calls each object through the routine address stored in its own record.
    for (std::uint32_t object : {ring, puff, flash})
        call().u32(object).u32(1).call(mem_u32(rdram(), object + go::kRoutine));
    EXPECT_EQ(read_bytes(rdram(), 0x80100000u, 0x80200000u - 0x80100000u), before);
}

TEST_F(Effects, APuffWithoutAVehicleStepsEveryFrameAndEndsAfterThirty) {
    const std::uint32_t puff = object_with(game::routine::effect_puff_update, -1);
    const std::int32_t node = node_at(kTransforms);
    write_u16(rdram(), puff + go::kNode, static_cast<std::uint16_t>(node));
    // After call n, counted from 0, the frame field is n + 1 and the node's kind is entry n of the
    // table of 16-bit kinds at 0x80142908. No waiting calls occur in between, although 1/30 s is
    // shorter than the 0.1 s puff step.
    for (int frame = 0; frame < 30; ++frame) {
        call().u32(puff).u32(1).call(game::routine::effect_puff_update);
        ASSERT_EQ(mem_s16(rdram(), puff + go::kFrame), frame + 1);
        ASSERT_EQ(game::guest_scene_node_kind(rdram(), node),
                  mem_s16(rdram(), 0x80142908u + 2 * static_cast<std::uint32_t>(frame)));
    }
    // The thirty-first call is the one that ends the puff: it frees the node, sets the node field
    // to -1 and returns the object to the free list.
    call().u32(puff).u32(1).call(game::routine::effect_puff_update);
    EXPECT_EQ(mem_s16(rdram(), puff + go::kNode), -1);
    EXPECT_EQ(game::guest_scene_node_kind(rdram(), node), -1) << "its node is freed";
    EXPECT_EQ(mem_u32(rdram(), game::g_object_free_list.address), puff);
}

TEST_F(Effects, APuffOnAVehicleStartsTheRingAtItsThirdStepAndCallsTheOverlayAtItsFourth) {
    // Stands in for the overlay's routine and records the arguments of its calls, so the test can
    // count them.
    test_support::FakeGuestFunction overlay(game::routine::overlay_b_ground_mark_place);
    const std::uint32_t puff = object_with(game::routine::effect_puff_update, static_cast<std::int16_t>(kVehicle));
    write_u16(rdram(), puff + go::kNode, static_cast<std::uint16_t>(node_at(kTransforms)));
    std::vector<std::int16_t> frames;
    for (int call_index = 0; call_index < 20; ++call_index) {
        call().u32(puff).u32(1).call(game::routine::effect_puff_update);
        frames.push_back(mem_s16(rdram(), puff + go::kFrame));
        // The frame field stays at 3 for three calls, and the ring has to be there on each of
        // them.
        if (frames.back() == 3) {
            EXPECT_NE(ring_object(), 0u) << "the ring object exists from the third step";
        }
    }
    // Steps every 0.1 s of 1/30 s frames: at calls 1, 4, 7, ...
    EXPECT_EQ(frames[0], 1);
    // The third call is still on step 1 and the fourth moves to step 2, as three frames of 1/30 s
    // make up one step of 0.1 s.
    EXPECT_EQ(frames[2], 1);
    EXPECT_EQ(frames[3], 2);
    // Step 4 is reached at the tenth call and lasts for three calls, yet the overlay may be called
    // just once in all twenty.
    ASSERT_EQ(overlay.calls().size(), 1u);
    EXPECT_EQ(overlay.calls()[0].args[0], kV + game::vehicle::kPosition);
    EXPECT_EQ(overlay.calls()[0].args[1], kVehicle);
    EXPECT_EQ(runtime::mem_f32(rdram(), kTransforms + game::kTransformPosition), 10.0f)
        << "the puff follows the vehicle";
}

TEST_F(Effects, AFlashTurnsWhiteFromStepSevenFadesAndEndsAtSixteen) {
    const std::uint32_t flash = object_with(game::routine::effect_flash_update, static_cast<std::int16_t>(kVehicle));
    const std::uint32_t record = game::g_effect_objects.address + game::kFlashRecordSize * kVehicle;
    const std::int32_t node = node_at(record + 4);
    write_u32(rdram(), record, static_cast<std::uint32_t>(node));
    // The starting alpha, 240 or 0xF0, which is the low byte of the first white colour expected
    // below.
    write_u8(rdram(), record + 0x34, 240);
    // A frame as long as the 0.1 s flash step, so that every call advances one step.
    write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
    std::vector<std::uint32_t> colours;
    for (int step = 0; step < 16; ++step) {
        call().u32(flash).u32(1).call(game::routine::effect_flash_update);
        colours.push_back(mem_u32(rdram(), game::scene_node_address(node) + sn::kColour));
    }
    // Seven calls leave the colour at 0. The eighth sets white with alpha 240, and each later call
    // takes off 24: 0xF0, 0xD8, 0xC0 and so on down to 240 - 8 * 24 = 48, which is 0x30.
    const std::vector<std::uint32_t> expected = {
        0,           0,           0,           0,           0,           0,           0,           0xFFFFFFF0u,
        0xFFFFFFD8u, 0xFFFFFFC0u, 0xFFFFFFA8u, 0xFFFFFF90u, 0xFFFFFF78u, 0xFFFFFF60u, 0xFFFFFF48u, 0xFFFFFF30u};
    EXPECT_EQ(colours, expected);
    EXPECT_EQ(mem_u8(rdram(), record + 0x35), 16);
    // The seventeenth call ends the flash: the record's node word becomes -1 and the object
    // returns to the free list.
    call().u32(flash).u32(1).call(game::routine::effect_flash_update);
    EXPECT_EQ(mem_s32(rdram(), record), -1);
    EXPECT_EQ(mem_u32(rdram(), game::g_object_free_list.address), flash);
}

TEST_F(Effects, ABlinkingSideLightAlternatesItsDrawnBit) {
    // The side light is an object embedded in the vehicle record, so it is filled in by hand and
    // doesn't come from the pool.
    const std::uint32_t light = kV + game::vehicle::kSideLightObjects;
    const std::int32_t node = node_at(kTransforms);
    write_u16(rdram(), light + go::kNode, static_cast<std::uint16_t>(node));
    write_u16(rdram(), light + go::kVehicle, kVehicle);
    write_u32(rdram(), light + go::kWord, 1);
    write_u32(rdram(), kV + game::vehicle::kSideWords + 24, 0x10);
    write_u32(rdram(), kV + game::vehicle::kPartRecord, kScratch + 0x200);
    // The light's length, 0.5, at offset 0x10 of the part record. Eight times this gives the 4.0
    // expected in the transform.
    write_f32(rdram(), kScratch + 0x210, 0.5f);
    // Flag 0x8 makes the vehicle blink. Clearing it later in the test has to bring the light back
    // for good.
    write_u32(rdram(), kV + game::vehicle::kFlags, 0x8);
    std::vector<bool> drawn;
    for (int frame = 0; frame < 4; ++frame) {
        call().u32(light).u32(1).call(game::routine::vehicle_side_light_update);
        // The top bit of a node's first word hides it, so a clear bit counts as drawn. The first
        // blinking call hides the light.
        drawn.push_back((mem_u32(rdram(), game::scene_node_address(node)) & 0x80000000u) == 0);
    }
    EXPECT_EQ(drawn, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(mem_f32(rdram(), kTransforms + 0x10), 4.0f) << "stretched to 8 x the light's length";
    write_u32(rdram(), kV + game::vehicle::kFlags, 0);
    write_u8(rdram(), kV + game::vehicle::kCameraMode, 2);  // no own view, a far camera: shown everywhere
    call().u32(light).u32(1).call(game::routine::vehicle_side_light_update);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(node)) & 0x80000F00u, 0u) << "shown everywhere, not blinking";
}

TEST_F(Effects, PointEffectsBurnAboveTheirSpeedAndFallBackStageByStage) {
    // The definition the effects select frames in: one part.
    write_u32(rdram(), game::g_object_def_tables.address, kScratch + 0x1000);
    write_u32(rdram(), game::g_object_def_tables.address + 4, 1);
    // Replaces the fixture's value of 694 for handle 194, so that the lookup leads to definition
    // 0, the one built here.
    write_u16(rdram(), game::object_handle_entry(194), 0);
    write_u16(rdram(), kScratch + 0x1000 + 0x16, 1);
    // Gives stages 0 to 5 the frame numbers 70 to 75, so the value written into the definition
    // shows which stage was picked.
    for (std::uint32_t stage = 0; stage < 6; ++stage)
        write_u16(rdram(), game::g_point_effect_frames.address + 2 * stage, static_cast<std::uint16_t>(70 + stage));
    const std::uint32_t effect = kV + game::vehicle::kEffectObjects + 0x30;  // point 0
    const std::int32_t node = node_at(kTransforms);
    write_u16(rdram(), effect + go::kNode, static_cast<std::uint16_t>(node));
    // Stage -1 means not burning; the first call has to start from there.
    write_u16(rdram(), effect + go::kFrame, 0xFFFFu);
    write_u16(rdram(), effect + go::kVehicle, kVehicle);
    write_f32(rdram(), kV + game::vehicle::kEffectDirection + 8, 1.0f);
    write_u32(rdram(), kV + game::vehicle::kFlags, 0x80);
    // Sets the speed, runs one update and returns the new stage, so the calls below depend on
    // their order.
    auto frame = [&](float speed) {
        write_f32(rdram(), kR + game::race::kSpeed, speed);
        call().u32(effect).u32(1).call(0x8008BB8Cu);
        return mem_s16(rdram(), effect + go::kFrame);
    };
    EXPECT_EQ(frame(20.9f), -1) << "20.9 truncates to 20";
    EXPECT_EQ(frame(50.0f), 0);
    // Offset 32 is element 8, the last of the 3 x 3 matrix. The direction's third component of 1
    // is scaled by 50 / 100.
    EXPECT_FLOAT_EQ(mem_f32(rdram(), kTransforms + 32), 0.5f) << "speed 50 scales by 0.5";
    EXPECT_EQ(frame(250.0f), 1);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), kTransforms + 32), 1.0f) << "unscaled from 100 on";
    EXPECT_EQ(frame(250.0f), 2);
    // From here the stage is drawn from the generator: 2 + 4 n / 32768.
    for (int i = 0; i < 20; ++i) {
        // Works out the generator's next value before the call, because the call advances the
        // state. Bits 16 to 30 give n from 0 to 32767: n = 16384 gives 2 + 2 = 4, and the largest
        // n still truncates to 5.
        const std::uint32_t state = mem_u32(rdram(), game::g_rand_state.address) * 1103515245u + 12345u;
        const auto n = static_cast<float>((state >> 16) & 0x7FFF);
        const auto expected = static_cast<std::int16_t>(2.0f + (4.0f * n) / 32768.0f);
        ASSERT_EQ(frame(250.0f), expected);
        ASSERT_EQ(mem_u16(rdram(), kScratch + 0x1000 + 0x18), 70 + expected);
        ASSERT_NE(mem_u16(rdram(), kScratch + 0x1000 + 0x1A) & 0x8000, 0);
    }
    write_u16(rdram(), effect + go::kFrame, 5);
    // With flag 0x80 cleared the effect dies down although the speed stays at 250. From stage 5 it
    // drops straight to 3, then falls by one per call to -1.
    write_u32(rdram(), kV + game::vehicle::kFlags, 0);
    std::vector<std::int16_t> falling;
    for (int i = 0; i < 5; ++i) falling.push_back(frame(250.0f));
    EXPECT_EQ(falling, (std::vector<std::int16_t>{3, 2, 1, 0, -1}));
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(node)) & 0xF00u, 0xF00u) << "hidden at -1";
    // The definition has one part, so 0 is its only valid index. Index 1 has to be refused with a
    // result of 0.
    EXPECT_EQ(call().u32(0).u32(1).u32(9).call(game::object_def_set_entry_value), 0u)
        << "index equal to the part count";
}

TEST_F(Effects, TheEmitterPacesSmokeAndSkipsWheelDustInCrowdedRaces) {
    write_u8(rdram(), game::g_effects_switch.address, 1);
    // The speed field counts in quarters: 400 stands for 100.
    write_u16(rdram(), kV + game::vehicle::kSpeed, 400);  // speed 100
    // Runs the emitter once for a kind and returns how many particles it added. The difference is
    // exact because no particle update runs in between that could free some.
    auto spawned = [&](std::uint32_t kind) {
        const std::uint32_t before = particles_in_use();
        call().u32(kVehicle).u32(kind).u32(0).u32(0).call(game::entity_spawn_init);
        return particles_in_use() - before;
    };
    std::vector<std::uint32_t> smoke;
    std::vector<std::uint8_t> greys;
    for (int i = 0; i < 9; ++i) {
        smoke.push_back(spawned(4));
        greys.push_back(mem_u8(rdram(), game::g_vehicle_smoke_grey.address + kVehicle));
    }
    // Smoke appears on one call in three. With three players the same nine-call pattern stretches
    // to one call in four, as checked further down.
    EXPECT_EQ(smoke, (std::vector<std::uint32_t>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(greys.front(), 172) << "starts at 175 and darkens by 3 a puff";
    EXPECT_EQ(spawned(0), 3u) << "speed 100: three wheel particles";
    EXPECT_EQ(spawned(5), 5u);
    // From three players on, kind 0 spawns nothing, while kind 5 still gives its five particles.
    write_u16(rdram(), game::g_player_count.address, 3);
    EXPECT_EQ(spawned(0), 0u) << "more than two players: no wheel dust";
    EXPECT_EQ(spawned(5), 5u);
    std::vector<std::uint32_t> crowded;
    for (int i = 0; i < 8; ++i) crowded.push_back(spawned(4));
    EXPECT_EQ(crowded, (std::vector<std::uint32_t>{1, 0, 0, 0, 1, 0, 0, 0}));
    // The burst of a wheel fires once until its latch is cleared.
    write_u16(rdram(), game::g_player_count.address, 1);
    // The third argument picks wheel 1. The second identical call must leave the number of
    // particles unchanged.
    call().u32(kVehicle).u32(2).u32(1).u32(0).call(game::entity_spawn_init);
    const std::uint32_t after_first = particles_in_use();
    call().u32(kVehicle).u32(2).u32(1).u32(0).call(game::entity_spawn_init);
    EXPECT_EQ(particles_in_use(), after_first);
}

TEST_F(Effects, TrailsSpawnOneThenFillTheLineBack) {
    write_u16(rdram(), kV + game::vehicle::kSpeed, 200);  // speed 50
    // Clears the word whose address is passed as the emitter's last argument before the first
    // trail call.
    write_u32(rdram(), kScratch + 0x300, 0);
    auto spawn = [&] {
        const std::uint32_t before = particles_in_use();
        call().u32(kVehicle).u32(6).u32(0).u32(kScratch + 0x300).call(game::entity_spawn_init);
        return particles_in_use() - before;
    };
    EXPECT_EQ(spawn(), 1u);
    // Moves the vehicle from x = 10 to x = 30, so the next spawn has a gap of 20 units to fill
    // behind it.
    write_f32(rdram(), kV + game::vehicle::kPosition, 30.0f);
    EXPECT_EQ(spawn(), 6u) << "count 1 + 5";
    call().u32(kVehicle).u32(0).call(game::effect_trail_reset);
    EXPECT_EQ(spawn(), 1u) << "a reset trail starts afresh";
}

TEST_F(Effects, WheelsClampTheLiftRollAndBlink) {
    const std::uint32_t wheel = object_with(0x8008D93Cu, static_cast<std::int16_t>(kVehicle));
    const std::int32_t node = node_at(kTransforms);
    write_u16(rdram(), wheel + go::kNode, static_cast<std::uint16_t>(node));
    // The frame field holds the wheel's number here. It explains the offsets below: + 8 for its
    // lift and its data pointer (4 bytes a wheel) and 92 * 2 for its wheel record.
    write_u16(rdram(), wheel + go::kFrame, 2);                  // a rear wheel
    write_u32(rdram(), 0x80110D08u + 4 * 0, kScratch + 0x400);  // model 0's wheel data
    write_u32(rdram(), kScratch + 0x400 + 0x60 + 8, kScratch + 0x500);
    write_f32(rdram(), kScratch + 0x500, 0.0f);
    // Fills a 13 x 13 table with 1.0, so that whichever entry is looked up has the same value.
    for (std::uint32_t m = 0; m < 13 * 13; ++m) write_f32(rdram(), 0x801113E0u + 4 * m, 1.0f);
    struct Case {
        float lift, expected_y;
    };
    // The lift is limited to 0 to 0.5: -0.2 becomes 0, 0.9 becomes 0.5, and 0.3 passes unchanged
    // to the height in the transform.
    for (const Case& c : {Case{-0.2f, 0.0f}, Case{0.9f, 0.5f}, Case{0.3f, 0.3f}}) {
        write_f32(rdram(), kR + game::race::kWheelLift + 8, c.lift);
        call().u32(wheel).u32(1).call(0x8008D93Cu);
        EXPECT_FLOAT_EQ(mem_f32(rdram(), kTransforms + game::kTransformPosition + 4), c.expected_y) << c.lift;
    }
    // Spin above 64 adds the fixed step; at 64 the roll follows the race clock.
    write_f32(rdram(), 0x80123948u, 0.25f);
    // Just above the limit of 64, so this call must add the fixed 0.25 set above, whatever the
    // clock says.
    write_f32(rdram(), kR + game::race::kWheelRecords + 92 * 2 + 0x48, 64.01f);
    const float roll = mem_f32(rdram(), wheel + go::kWord);
    call().u32(wheel).u32(1).call(0x8008D93Cu);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), wheel + go::kWord), roll + 0.25f);
    write_f32(rdram(), kR + game::race::kWheelRecords + 92 * 2 + 0x48, 64.0f);
    // The clock is set relative to the time stored in the wheel, so exactly 0.5 s has passed. The
    // roll then grows by 64 * 0.5 = 32.
    write_f32(rdram(), game::g_race_clock.address, mem_f32(rdram(), wheel + go::kTimer) + 0.5f);
    call().u32(wheel).u32(1).call(0x8008D93Cu);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), wheel + go::kWord), roll + 0.25f + 32.0f);
    // Blinking alternates; the special form hides the wheel and freezes roll and clock.
    write_u32(rdram(), kV + game::vehicle::kFlags, 0x8);
    std::vector<bool> drawn;
    for (int i = 0; i < 3; ++i) {
        call().u32(wheel).u32(1).call(0x8008D93Cu);
        drawn.push_back((mem_u32(rdram(), game::scene_node_address(node)) & 0x80000000u) == 0);
    }
    EXPECT_EQ(drawn, (std::vector<bool>{false, true, false}));
    write_u32(rdram(), kV + game::vehicle::kFlags, 0x10);
    // Eight bytes from the roll word on: the roll and the word after it.
    const std::vector<std::uint8_t> state = read_bytes(rdram(), wheel + go::kWord, 8);
    // A jump to 1000 s would turn the wheel a long way if the special form still followed the
    // clock.
    write_f32(rdram(), game::g_race_clock.address, 1000.0f);
    call().u32(wheel).u32(1).call(0x8008D93Cu);
    EXPECT_EQ(read_bytes(rdram(), wheel + go::kWord, 8), state);
    // A second argument of 0 releases the wheel: its routine word is cleared and its node field
    // becomes -1.
    call().u32(wheel).u32(0).call(0x8008D93Cu);
    EXPECT_EQ(mem_u32(rdram(), wheel + go::kRoutine), 0u);
    EXPECT_EQ(mem_s16(rdram(), wheel + go::kNode), -1);
}

// Adds a body object with its part nodes and the surface colours of one track. The base
// constructor has already run, so the pool and the scene are ready for the allocations here.
class Body : public Effects {
protected:
    Body() {
        body_ = call().call(game::object_alloc);
        body_node_ = node_at(kTransforms, 3);
        write_u16(rdram(), body_ + go::kNode, static_cast<std::uint16_t>(body_node_));
        write_u16(rdram(), body_ + go::kVehicle, kVehicle);
        // Stores a node in each of five slots of the model record. The slot offsets 0x04 to 0x14
        // give transforms 0x40 to 0x140 past kTransforms, so the parts don't share one.
        for (std::uint32_t part : {0x04u, 0x08u, 0x0Cu, 0x10u, 0x14u}) {
            write_u32(rdram(), game::model_record(kVehicle) + part,
                      static_cast<std::uint32_t>(node_at(kTransforms + 0x40 * (part / 4))));
        }
        write_u32(rdram(), game::model_record(kVehicle), static_cast<std::uint32_t>(node_at(kTransforms + 0x400)));
        // Track 2's surface colours: a table of four colours for the wheels' surfaces 0..3.
        write_u32(rdram(), 0x8011AF90u + 8, kScratch + 0x600);
        const std::uint32_t colours[4] = {0xFF0000FFu, 0xFF1000FFu, 0xFF2000FFu, 0xFE3000FFu};
        for (std::uint32_t i = 0; i < 4; ++i) {
            write_u32(rdram(), kScratch + 0x600 + 4 * i, colours[i]);
            // The surface number sits from bit 11 up, so the four ground words select colours 0,
            // 1, 2 and 3.
            write_u16(rdram(), kV + game::vehicle::kGroundWords + 2 * i, static_cast<std::uint16_t>(i << 11));
        }
        // Entry 2 of another per-track table, set to 2. It picks colour 2, 0xFF2000FF, which the
        // blend test expects once the blend is complete.
        write_u32(rdram(), 0x8011B468u + 8, 2);
    }
    void frame() { call().u32(body_).u32(1).call(0x80093B20u); }
    std::uint32_t body_;
    std::int32_t body_node_;
};

TEST_F(Body, PartBFadesInAndOutInStepsOfTwentyFive) {
    std::vector<std::uint32_t> levels;
    for (int i = 0; i < 11; ++i) {
        frame();
        levels.push_back(mem_u32(rdram(), kV + game::vehicle::kFadeLevel));
    }
    // Nine steps of 25 reach 225. The tenth would give 250 but goes to the full 255, and the
    // eleventh call shows that the level stays there.
    EXPECT_EQ(levels, (std::vector<std::uint32_t>{25, 50, 75, 100, 125, 150, 175, 200, 225, 255, 255}));
    write_u8(rdram(), kV + game::vehicle::kPartBFadeOut, 1);
    levels.clear();
    for (int i = 0; i < 11; ++i) {
        frame();
        levels.push_back(mem_u32(rdram(), kV + game::vehicle::kFadeLevel));
    }
    // Counts down from 255 by 25 to 30. The next step would give 5, which is below 17, so the
    // level becomes 0 and the part is hidden.
    EXPECT_EQ(levels, (std::vector<std::uint32_t>{230, 205, 180, 155, 130, 105, 80, 55, 30, 0, 0}));
    const std::int32_t part_b = game::model_part_node(rdram(), kVehicle, 0x14);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(part_b)) & 0xF00u, 0xF00u) << "hidden once below 17";
}

TEST_F(Body, TheBodyColourAveragesTheGroundAndBlendsFromTwenty) {
    frame();
    // Each colour byte is averaged by itself: green is (0x00 + 0x10 + 0x20 + 0x30) >> 2 = 0x18,
    // and the shift truncates red from 254.75 to 254.
    EXPECT_EQ(mem_u32(rdram(), kV + game::vehicle::kBodyColour), 0xFE1800FFu) << "red (255+255+255+254) >> 2 = 254";
    // The blend starts at 20, so exactly 20 must still give the plain average. It also confirms
    // that the colour of the frame before was kept as the previous one.
    write_f32(rdram(), kR + game::race::kColourBlend, 20.0f);
    frame();
    EXPECT_EQ(mem_u32(rdram(), kV + game::vehicle::kBodyColour), 0xFE1800FFu) << "u = 0: the plain average";
    EXPECT_EQ(mem_u32(rdram(), kV + game::vehicle::kPreviousBodyColour), 0xFE1800FFu);
    write_f32(rdram(), 0x80123A60u, 1.0f);
    write_f32(rdram(), kR + game::race::kColourBlend, 25.0f);
    frame();
    EXPECT_EQ(mem_u32(rdram(), kV + game::vehicle::kBodyColour), 0xFF2000FFu) << "u above 1: the track's entry";
    write_u32(rdram(), game::g_game_type.address, 2);
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(game::model_part_node(rdram(), kVehicle, 0x10)) + sn::kColour) &
                  0xFFu,
              0x80u)
        << "game type 2: vehicles after the first at half alpha";
}

TEST_F(Body, TheSpecialFormTakesTheSharedShapeAndHidesTheGlow) {
    write_u8(rdram(), kR + game::race::kModel, 2);
    write_u32(rdram(), kV + game::vehicle::kFlags, 0x10);
    frame();
    // The fixture gave handle 157 the value 657, so this kind shows that the body took its shape
    // through that handle.
    EXPECT_EQ(game::guest_scene_node_kind(rdram(), body_node_), 500 + 157);
    for (std::uint32_t part : {0x04u, 0x08u, 0x0Cu, 0x10u, 0x14u}) {
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(game::model_part_node(rdram(), kVehicle, part))) & 0xF00u,
                  0xF00u)
            << std::hex << part;
    }
}

TEST_F(Body, TheFixedGlowDrawsNoRandomNumbersAndEveryOtherCaseThree) {
    write_u8(rdram(), kR + game::race::kModel, 2);
    struct Case {
        const char* name;
        std::uint32_t game_type;
        std::int8_t item;
        std::int16_t speed;
        std::uint32_t draws;
    };
    for (const Case& c : {Case{"fixed", 6, 3, 0, 0}, Case{"reverse", 0, 0, -4, 3}, Case{"idle", 0, 0, 4, 3},
                          Case{"boost", 0, 0, 4, 3}}) {
        SCOPED_TRACE(c.name);
        write_u32(rdram(), game::g_game_type.address, c.game_type);
        write_u8(rdram(), kV + game::vehicle::kItem, static_cast<std::uint8_t>(c.item));
        write_u16(rdram(), kV + game::vehicle::kSpeed, static_cast<std::uint16_t>(c.speed));
        // Idle and boost have the same game type, item and speed; the glow value alone tells them
        // apart.
        write_f32(rdram(), kR + game::race::kGlowValue, std::string(c.name) == "boost" ? 10.0f : 0.0f);
        write_u16(rdram(), kR + game::race::kRingEnd, 0xFFFFu);
        // Reseeds for every case, so that the final state depends on the draws of this case alone.
        write_u32(rdram(), game::g_rand_state.address, 77);
        // The routine takes the vehicle from register S5 instead of an argument register, so it
        // has to be loaded before the call.
        ctx().r[runtime::kS5] = kVehicle;
        call().u32(0).call(0x800930A4u);
        std::uint32_t state = 77;
        // Advances a copy of the generator by the expected number of draws. Equal states then
        // prove the count: with no draws the state must still be 77.
        for (std::uint32_t i = 0; i < c.draws; ++i) state = state * 1103515245u + 12345u;
        EXPECT_EQ(mem_u32(rdram(), game::g_rand_state.address), state);
    }
}

TEST_F(Effects, TheSlidingPartComesOutInSixStepsAndGoesBackInSeven) {
    test_support::FakeGuestFunction play(game::routine::sound_play), params(game::routine::sound_set_params),
        volume(game::routine::sound_set_volume), stop(game::routine::sound_stop);
    // The value the faked play routine returns as its sound.
    play.returns({0x77});
    std::vector<float> pitches;
    params.on_call(
        [&pitches](std::uint8_t*, runtime::GuestCpuContext* ctx) { pitches.push_back(runtime::fpr_float(*ctx, 28)); });
    // The sound lock is a queue with one slot. It is filled here because a waiting receive on an
    // empty queue would block, and no other thread runs to send to it.
    guestos::create_message_queue(rdram(), game::g_sound_lock.address, kScratch + 0x800, 1);
    guestos::send_message(rdram(), game::g_sound_lock.address, 0, guestos::kMessageNoBlock);
    const std::uint32_t part = object_with(game::routine::vehicle_part_update, static_cast<std::int16_t>(kVehicle));
    const std::int32_t node = node_at(kTransforms);
    write_u16(rdram(), part + go::kNode, static_cast<std::uint16_t>(node));
    write_u32(rdram(), part + go::kWord, 1);
    write_u32(rdram(), kR + game::race::kMotorSound, 0xFFFFFFFFu);
    // The full sideways offset of the part, so a sixth of the way is exactly 1.0 in the recorded
    // positions.
    write_f32(rdram(), 0x8011B4B4u, 6.0f);
    write_f32(rdram(), 0x801239F0u, 0.5f);
    write_f32(rdram(), 0x801239F4u, 0.25f);
    write_f32(rdram(), 0x801239F8u, 0.25f);
    write_u16(rdram(), kR + game::race::kPartWanted, 1);
    std::vector<float> positions;
    float clock = 0.0f;
    // Moves the race clock on by 0.3 s, runs one update and records the part's x position. The
    // clock keeps running across opening and closing.
    auto step = [&] {
        clock += 0.3f;
        write_f32(rdram(), game::g_race_clock.address, clock);
        call().u32(part).u32(1).call(game::routine::vehicle_part_update);
        positions.push_back(mem_f32(rdram(), kTransforms + game::kTransformPosition));
    };
    for (int i = 0; i < 8; ++i) step();
    // The last opening call leaves x at 5, not 6. The full offset is first seen in the closing
    // run, whose first position is 6.
    EXPECT_EQ(positions, (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5}))
        << "after the first delay, 0/6 to 5/6 of the offset";
    EXPECT_EQ(mem_u32(rdram(), part + go::kWord) & 0x1310u, 0x10u) << "out, no longer moving";
    EXPECT_EQ(play.calls().size(), 1u);
    EXPECT_EQ(stop.calls().size(), 1u) << "the motor stops when the part is out";
    EXPECT_EQ(pitches, std::vector<float>{0.75f});
    write_u16(rdram(), kR + game::race::kPartWanted, 0);
    positions.clear();
    for (int i = 0; i < 8; ++i) step();
    EXPECT_EQ(positions, (std::vector<float>{6, 5, 4, 3, 2, 1, 0, 0})) << "seven closing steps down to 0";
    EXPECT_EQ(mem_u32(rdram(), part + go::kWord) & 0x1310u, 0u);
    // Reaching 0 doesn't hide the part; the update after it does, so one more call is needed
    // before the check.
    step();
    EXPECT_NE(mem_u32(rdram(), game::scene_node_address(node)) & 0x80000000u, 0u) << "hidden at the next update";
}

}  // namespace
}  // namespace core_services_test

namespace core_services_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
namespace ue = game::ui_element;

TEST_F(CoreServicesTest, ReleasingTheLastInstanceLowersTheCountPastFreeRecords) {
    // Records 2 and 3 start out free (0), the others in use (4). The order of the releases
    // matters: while record 4 is in use, freeing record 1 can't lower the count.
    for (std::uint32_t i = 0; i < 5; ++i) write_u16(rdram(), game::ui_element_address(i), i == 2 || i == 3 ? 0 : 4);
    write_u32(rdram(), game::g_ui_element_count.address, 5);
    call().u32(game::ui_element_address(1)).call(game::ui_element_release);
    EXPECT_EQ(mem_u32(rdram(), game::g_ui_element_count.address), 5u) << "a record in the middle";
    call().u32(game::ui_element_address(4)).call(game::ui_element_release);
    // The count drops from 5 past the free records 4, 3, 2 and 1 and stops at 1, because record 0
    // is still in use.
    EXPECT_EQ(mem_u32(rdram(), game::g_ui_element_count.address), 1u) << "past 3, 2 and the released 1";
}

TEST_F(CoreServicesTest, InstanceSetUpScalesPositionsAndTakesTextureOriginsFromTheImage) {
    const std::uint32_t element = game::ui_element_address(0);
    for (std::uint32_t i = 0; i < 12; ++i) write_f32(rdram(), kScratch + 4 * i, static_cast<float>(i));
    write_u32(rdram(), kScratch + 0x100, 0x11223344u);
    write_u16(rdram(), element + ue::kParts + ue::kPartS, 7);
    call().u32(element).u32(4).u32(kScratch).u32(0).u32(kScratch + 0x100).u32(0).u32(0).call(game::func_8008C074);
    // Parts are 20 bytes long, so this is the second coordinate of part 1. It comes from source
    // float 3 * 1 + 1 = 4, which holds 4.0.
    EXPECT_EQ(runtime::mem_f32(rdram(), element + ue::kParts + 20 + 4), 4.0f * 16.0f);
    EXPECT_EQ(mem_u32(rdram(), element + ue::kParts + 3 * 20 + ue::kPartColour), 0x11223344u);
    EXPECT_EQ(mem_u16(rdram(), element + ue::kParts + ue::kPartS), 7) << "no image: S and T kept";
    // An image of 32 x 16 texels: part 0 takes (W x 64 - 16, H x 64 - 16), part 2 (W x 32 - 16, H x 32 - 16).
    write_u32(rdram(), game::g_texture_tables.address + 8 * 3, kScratch + 0x200);
    write_u16(rdram(), kScratch + 0x200 + 36 * 5 + 0x10, 32);
    write_u16(rdram(), kScratch + 0x200 + 36 * 5 + 0x12, 16);
    // The image handle packs the table number above bit 10 and the image number below it: table 3,
    // image 5. These match the 8 * 3 and 36 * 5 offsets written above.
    call().u32(element).u32(0).u32(0).u32(3 << 10 | 5).u32(0).u32(0).u32(1).call(game::func_8008C074);
    EXPECT_NE(mem_u16(rdram(), element + ue::kFlags) & ue::kHasHandle, 0);
    // Part 0: 32 * 64 - 16 = 2032 and 16 * 64 - 16 = 1008. Part 2, at offset 40: 32 * 32 - 16 =
    // 1008 and 16 * 32 - 16 = 496.
    EXPECT_EQ(mem_u16(rdram(), element + ue::kParts + ue::kPartS), 2032);
    EXPECT_EQ(mem_u16(rdram(), element + ue::kParts + ue::kPartT), 1008);
    EXPECT_EQ(mem_u16(rdram(), element + ue::kParts + 40 + ue::kPartS), 1008);
    EXPECT_EQ(mem_u16(rdram(), element + ue::kParts + 40 + ue::kPartT), 496);
}

TEST_F(CoreServicesTest, TheShadowFadesWithTheAverageGroundDistance) {
    constexpr std::uint32_t kObject = kScratch + 0x300;
    const std::uint32_t race = game::vehicle_race_record(0);
    // Offset 6 holds the number of the shadow's element; releasing the shadow sets it to -1.
    // Element 0 is marked as in use below to match.
    write_u16(rdram(), kObject + 6, 0);
    write_u16(rdram(), kObject + 8, 0);
    write_u16(rdram(), race + game::race::kRingEnd, 0xFFFFu);
    write_u16(rdram(), game::ui_element_address(0), 4);
    struct Case {
        float distance;
        std::uint8_t alpha;
    };
    for (const Case& c : {Case{10.0f, 175}, Case{2.0f, 192}, Case{40.0f, 0}}) {
        // All four distances are equal, so their average is the case's distance itself.
        for (std::uint32_t k = 0; k < 4; ++k)
            write_f32(rdram(), race + game::race::kGroundDistances + 4 * k, c.distance);
        call().u32(kObject).u32(1).call(game::vehicle_shadow_update);
        EXPECT_EQ(runtime::mem_u8(rdram(), 0x8011AD8Cu + 3), c.alpha) << c.distance;
        EXPECT_EQ(runtime::mem_u8(rdram(), game::ui_element_address(0) + ue::kParts + ue::kPartColour + 3), c.alpha);
    }
    // Raises one distance to 70 while the other three keep the 40 of the last case, so it is the
    // spread between them that hides the shadow.
    write_f32(rdram(), race + game::race::kGroundDistances, 70.0f);
    call().u32(kObject).u32(1).call(game::vehicle_shadow_update);
    EXPECT_NE(mem_u16(rdram(), game::ui_element_address(0) + ue::kFlags) & ue::kHidden, 0) << "uneven ground hides it";
    call().u32(kObject).u32(0).call(game::vehicle_shadow_update);
    EXPECT_EQ(runtime::mem_s16(rdram(), kObject + 6), -1);
    EXPECT_EQ(runtime::mem_s16(rdram(), game::ui_element_address(0)), 0) << "released";
}

}  // namespace
}  // namespace core_services_test
