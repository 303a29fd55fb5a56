// Leaving a race against recording fakes of what it releases: the order of the teardown for a
// quit (front end current in the same frame) and a restart (the start-up mode asked for, views
// kept), player sound nodes back to their pool, the players' recordings of game type 2 kept,
// freed or given back by their state, the HUD's release, and the small per-frame routines.
#include "game/flow/race_quit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/player_records.h"
#include "game/core_services/sound_layer.h"
#include "game/flow/recording_notes.h"
#include "game/flow/sound_start_up.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using Log = std::vector<std::string>;
namespace routine = game::routine;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

// Guest addresses for the tests' own nodes, objects and recordings, 0x1000 apart so that none
// overlaps another. The fakes subtract these bases, so the log shows small stable numbers instead
// of raw addresses.
constexpr std::uint32_t kQuitNodes = 0x80400000u;
constexpr std::uint32_t kQuitObjects = 0x80401000u;
constexpr std::uint32_t kQuitRecordings = 0x80402000u;

// Runs the real race-quit and guest-list routines on a fresh guest machine, with the routines they
// call replaced by fakes that append one string per call. Tests seed guest memory, call a routine,
// then compare log() with the expected order and check the memory left behind.
class RaceQuit : public ::testing::Test {
protected:
    RaceQuit() {
        test_support::GuestMachine::register_rows(game::race_quit_rows());
        // The list routines are real here because the sound node test checks the links they leave
        // in guest memory, which a recording fake would not produce.
        test_support::GuestMachine::register_rows(game::guest_list_rows());
        // The last number is how many arguments the log prints, so "countdown" with 1 gives
        // "countdown(0)". Arguments print as signed 32-bit values: 0x80500000 shows as
        // -2142240768, which is why expected strings cast addresses to int32_t.
        calls_.add("countdown", routine::race_countdown_update, 1);
        calls_.add("boxes_release", routine::ui_boxes_release, 1);
        calls_.add("group_free", routine::sprite_desc_group_free, 1);
        calls_.add("node_free", routine::scene_node_free_recursive, 3);
        calls_.add("overlay_clear", routine::overlay_b_display_release);
        calls_.add(
            "vehicle_stop", routine::vehicle_sounds_stop, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                // Turns the record address back into a vehicle index: records are 2056 bytes long,
                // so base + 2056 logs as vehicle_stop(1).
                return "vehicle_stop(" +
                       std::to_string((runtime::arg_u32(rdram, ctx, 0) - game::g_vehicle_race_records.address) / 2056) +
                       ")";
            });
        calls_.add("vehicles_stop", routine::vehicles_sounds_stop);
        calls_.add("object_free", routine::object_free, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "object_free(" + std::to_string((runtime::arg_u32(rdram, ctx, 0) - kQuitObjects) / 16) + "," +
                   std::to_string(runtime::arg_u32(rdram, ctx, 1)) + ")";
        });
        // Besides being logged, the fake unlinks the object by moving the list head to the
        // object's first word, its next link. After object 0 the head is object 1, and after
        // object 1 it is 0, which ends the list. Without this the head would stay on an object
        // already freed.
        calls_.on("object_free", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            write_u32(rdram, game::g_object_list.address, mem_u32(rdram, runtime::arg_u32(rdram, ctx, 0)));
        });
        calls_.add("ui_reset", routine::ui_element_list_reset);
        calls_.add("assets_release", routine::race_assets_release, 1);
        // The view count is read at the moment of the call, so the log proves it was already
        // lowered when the layout ran, not merely by the end of the quit.
        calls_.add("view_layout", routine::view_layout_setup, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "view_layout(" + std::to_string(runtime::arg_u32(rdram, ctx, 0)) + ", views " +
                   std::to_string(runtime::mem_s16(rdram, game::g_view_count.address)) + ")";
        });
        // Logs the mode request as it stands during the call, which pins the order: the request
        // has to be written before the mode frame runs.
        calls_.add("mode_frame", routine::mode_frame_update, [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            return "mode_frame(request " + std::to_string(mem_u32(rdram, game::g_game_mode_request.address)) + ")";
        });
        calls_.add("front_end", routine::fe_screen_bit_4);
        calls_.add("clear_input", routine::players_clear_input);
        calls_.add("save_buffer_free", routine::save_buffer_free, 1);
        // Only the second argument, the block, is logged, as an offset from the recordings base.
        calls_.add("mem_free", routine::mem_free_block, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "mem_free(" + std::to_string(runtime::arg_u32(rdram, ctx, 1) - kQuitRecordings) + ")";
        });
        calls_.add("pose", routine::vehicle_pose_publish, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "pose(" +
                   std::to_string((runtime::arg_u32(rdram, ctx, 0) - game::g_vehicle_race_records.address) / 2056) +
                   ")";
        });
        // The allocator has to return real guest memory: the routine fills the command in there,
        // and the send fake below reads its number back from the same place.
        calls_.add("alloc", routine::sound_cmd_alloc).returns({game::g_sound_cmd_pool.address});
        calls_.add("send", game::os::kSendMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // Sends to other queues give an empty string, which log() drops, so unrelated message
            // traffic does not disturb the expected sequences.
            if (runtime::arg_u32(rdram, ctx, 0) != game::g_sound_cmd_queue.address) return std::string();
            return "cmd" + std::to_string(mem_u8(rdram, runtime::arg_u32(rdram, ctx, 1) + game::kSoundCommandNumber));
        });
        // A receive on the heap lock's queue is how the lock is taken, so it is logged by name.
        // Its place before "mem_free" in an expected log shows that the block is freed after
        // taking the lock.
        calls_.add("recv", game::os::kRecvMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return runtime::arg_u32(rdram, ctx, 0) == game::g_heap_lock.address ? std::string("heap_lock")
                                                                                : std::string();
        });
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Returns the calls since the last log() and empties the recorder, so successive checks in one
    // test do not see each other's calls. Empty entries and the command allocations are left out.
    Log log() {
        Log out;
        for (const std::string& e : calls_.log())
            if (!e.empty() && e != "alloc") out.push_back(e);
        calls_.clear();
        return out;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(RaceQuit, QuitMakesTheFrontEndCurrentInTheSameFrameAndRestartAsksForTheStartUpKeepingTheViews) {
    // Both passes share one machine, so everything the routine clears or changes is seeded again
    // at the top of the loop.
    for (std::uint8_t restart : {0, 1}) {
        runtime::write_u8(rdram(), game::g_race_entry_count.address, 2);
        // Record 0 holds 1 and record 1 holds 0, so the expected stops are vehicle 1, then vehicle
        // 0. The swapped pair matters: with 0 and 1 in place, plain record order would pass as
        // well.
        runtime::write_u16(rdram(), game::g_vehicle_race_records.address + 0x7C6, 1);
        runtime::write_u16(rdram(), game::g_vehicle_race_records.address + 2056 + 0x7C6, 0);
        write_u32(rdram(), game::g_race_hud_aux_descs.address, 0x80500000u);
        // Two objects 16 bytes apart, linked through their first words and ended by 0; they log as
        // object_free(0,1) and object_free(1,1).
        write_u32(rdram(), game::g_object_list.address, kQuitObjects);
        write_u32(rdram(), kQuitObjects, kQuitObjects + 16);
        write_u32(rdram(), kQuitObjects + 16, 0);
        write_u8(rdram(), game::g_current_track.address, 6);
        runtime::write_u16(rdram(), game::g_view_count.address, 2);
        write_u8(rdram(), game::g_race_restart.address, restart);
        machine_.call().call(routine::race_quit);
        // The part of the teardown that quit and restart share, in order.
        Log expected{"countdown(0)",
                     "group_free(" + std::to_string(static_cast<std::int32_t>(0x80500000u)) + ")",
                     "vehicle_stop(1)",
                     "vehicle_stop(0)",
                     "vehicles_stop",
                     "object_free(0,1)",
                     "object_free(1,1)",
                     "ui_reset",
                     "cmd7"};
        // Only a quit goes on to release the assets of track 6, drop to one view and run the mode
        // frame with request 4 at once, so the front end is entered before race_quit returns. A
        // restart skips all four calls.
        if (restart == 0) {
            for (const char* e : {"assets_release(6)", "view_layout(1, views 1)", "mode_frame(request 4)", "front_end"})
                expected.push_back(e);
        }
        expected.push_back("clear_input");
        EXPECT_EQ(log(), expected) << int(restart);
        EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_aux_descs.address), 0u);
        // On a restart the request is left pending for a later mode frame. The quit's 4 is still
        // readable because the fake mode frame does not consume it.
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), restart ? 0x40000u : 4u);
        EXPECT_EQ(runtime::mem_s16(rdram(), game::g_view_count.address), restart ? 2 : 1);
    }
}

// Covers three kinds of player slot: a node on the active list, no node (0xFFFFFFFF), and a node
// on no list at all.
TEST_F(RaceQuit, PlayerSoundNodesGoBackToThePoolWhateverListTheyAreOn) {
    for (std::uint32_t list : {game::g_sound_listener_free_list.address, game::g_sound_listener_list.address}) {
        runtime::fill_guest(rdram(), list, 0, 16);
        write_u8(rdram(), list + 1, 1);
    }
    // The nodes are 60 bytes apart. Only the first is inserted in a list; the second checks that
    // release does not depend on the node being linked.
    const std::uint32_t active = kQuitNodes, detached = kQuitNodes + 60;
    game::guest_list_insert(rdram(), game::g_sound_listener_list.address, active, 0);
    write_u8(rdram(), active + 9, 1);
    runtime::write_u16(rdram(), game::g_player_count.address, 3);
    write_u32(rdram(), game::player_record(0) + 0x44, active);
    write_u32(rdram(), game::player_record(1) + 0x44, 0xFFFFFFFFu);
    write_u32(rdram(), game::player_record(2) + 0x44, detached);
    machine_.call().call(routine::players_release_nodes);
    for (std::uint32_t p = 0; p < 3; ++p) EXPECT_EQ(mem_u32(rdram(), game::player_record(p) + 0x44), 0xFFFFFFFFu);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_listener_list.address + 8), 0u) << "the active list is empty";
    // Player 0's node goes in first and player 2's lands in front of it, so the head is the
    // detached node and its next link is the active one.
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_listener_free_list.address + 8), detached) << "inserted at the front";
    EXPECT_EQ(mem_u32(rdram(), detached), active);
    for (std::uint32_t node : {active, detached}) {
        EXPECT_EQ(mem_u8(rdram(), node + 8), 1);
        EXPECT_EQ(mem_u8(rdram(), node + 9), 0);
    }
    calls_.clear();
    // Called directly with the "no node" value, the release must return without touching the list;
    // taken as an address, 0xFFFFFFFF would corrupt the free list.
    machine_.call().u32(0xFFFFFFFFu).call(routine::player_sound_node_release);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_listener_free_list.address + 8), detached) << "-1 is no node";
}

// Each player's state and keep byte choose what happens to the recording, and the log and headers
// are checked for each outcome.
TEST_F(RaceQuit, RecordingsOfGameTypeTwoAreKeptFreedOrGivenBackByTheirState) {
    // Four players: a raw recording not kept, one kept, one inflated from a note, one idle.
    struct Player {
        // Signed, since -1 marks a raw recording; it is stored in the header as the byte 0xFF.
        std::int8_t state;
        std::uint8_t keep;
    };
    const Player players[] = {{-1, 0}, {-1, 1}, {1, 0}, {0, 0}};
    runtime::write_u16(rdram(), game::g_player_count.address, 4);
    for (std::uint32_t p = 0; p < 4; ++p) {
        // Builds the chain the routine follows: save handle to cell, cell to record, record to
        // data cell, data cell to header. Each player has 0x100 bytes, so player 1's header is at
        // base + 0x150.
        const std::uint32_t cell = kQuitRecordings + 0x100 * p, record = cell + 0x10, data_cell = cell + 0x40,
                            header = cell + 0x50;
        write_u32(rdram(), cell, record);
        write_u32(rdram(), record + game::recording_record::kDataCell, data_cell);
        write_u32(rdram(), data_cell, header);
        write_u8(rdram(), header + game::recording_header::kState, static_cast<std::uint8_t>(players[p].state));
        // Bodies lie at base + 0x1000 for player 0, base + 0x2000 for player 1 and so on, beyond
        // the chains, so the log tells by the offset whose body was freed.
        write_u32(rdram(), header + game::recording_header::kBody, 0x1000 * (p + 1) + kQuitRecordings);
        // Distinct per player, as is the float below: a kept recording must end with its own
        // player's values in its header, 501 and 62.5 for player 1, not a neighbour's.
        write_u32(rdram(), header + game::recording_header::kWord50, 500 + p);
        write_u32(rdram(), game::g_player_save_handles.address + 4 * p, cell);
        write_u8(rdram(), game::g_vehicle_records.address + 952 * p + 0xEF, players[p].keep);
        runtime::write_f32(rdram(), game::g_vehicle_records.address + 952 * p + 0xF0, 61.5f + static_cast<float>(p));
        runtime::write_u16(rdram(), game::g_vehicle_race_records.address + 2056 * p + 0x71C, 9);
    }
    // A stale value, to show that the pointer is cleared even for a game type whose recordings are
    // otherwise left alone. The handles survive this first call and serve the second.
    write_u32(rdram(), game::g_kept_recording.address, 0x1234);
    write_u32(rdram(), game::g_game_type.address, 1);
    machine_.call().call(routine::race_recordings_release);
    EXPECT_EQ(mem_u32(rdram(), game::g_kept_recording.address), 0u);
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_player_count.address), 4) << "other game types keep the player count";
    EXPECT_EQ(log(), Log{});

    write_u32(rdram(), game::g_game_type.address, 2);
    machine_.call().call(routine::race_recordings_release);
    // Player 0's raw body at offset 4096 is freed under the heap lock, and player 2's inflated
    // recording is given back by its cell address. Players 1 and 3 log nothing: one is kept, the
    // other is idle.
    EXPECT_EQ(log(),
              (Log{"heap_lock", "mem_free(4096)",
                   "save_buffer_free(" + std::to_string(static_cast<std::int32_t>(kQuitRecordings + 0x200)) + ")"}));
    const std::uint32_t header0 = kQuitRecordings + 0x50, header1 = kQuitRecordings + 0x150;
    EXPECT_EQ(mem_u8(rdram(), header0 + game::recording_header::kState), 0);
    // The body pointer is zeroed along with the state, so the header does not keep pointing at
    // freed memory.
    EXPECT_EQ(mem_u32(rdram(), header0 + game::recording_header::kBody), 0u);
    EXPECT_EQ(mem_u8(rdram(), header1 + game::recording_header::kState), 0);
    EXPECT_EQ(runtime::mem_f32(rdram(), header1 + game::recording_header::kTime), 62.5f);
    EXPECT_EQ(mem_u32(rdram(), header1 + game::recording_header::kFrames), 501u);
    EXPECT_EQ(mem_u32(rdram(), header1 + game::recording_header::kBody), kQuitRecordings + 0x2000)
        << "kept: body stays";
    // The kept recording is handed on by its header's address, which stays reachable after the
    // player's handle is cleared below.
    EXPECT_EQ(mem_u32(rdram(), game::g_kept_recording.address), header1);
    // Handles and the halfword seeded with 9 are cleared for all four players, whatever their
    // recording's state.
    for (std::uint32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(mem_u32(rdram(), game::g_player_save_handles.address + 4 * p), 0u);
        EXPECT_EQ(runtime::mem_u16(rdram(), game::g_vehicle_race_records.address + 2056 * p + 0x71C), 0);
    }
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_player_count.address), 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_recordings_releasing.address), 0);
}

TEST_F(RaceQuit, DeviationARecordingCellLeadingNowhereIsSkippedAndStillCleared) {
    // Cells whose record, data cell or header is 0: nothing is followed to address 0.
    const std::uint32_t cells[] = {kQuitRecordings, kQuitRecordings + 0x100, kQuitRecordings + 0x200};
    // The three chains break one step later each time: a cell with no record, a record with no
    // data cell, a data cell with no header.
    write_u32(rdram(), cells[0], 0);
    write_u32(rdram(), cells[1], cells[1] + 0x10);
    write_u32(rdram(), cells[1] + 0x10 + game::recording_record::kDataCell, 0);
    write_u32(rdram(), cells[2], cells[2] + 0x10);
    write_u32(rdram(), cells[2] + 0x10 + game::recording_record::kDataCell, cells[2] + 0x40);
    write_u32(rdram(), cells[2] + 0x40, 0);
    runtime::write_u16(rdram(), game::g_player_count.address, 3);
    for (std::uint32_t p = 0; p < 3; ++p) write_u32(rdram(), game::g_player_save_handles.address + 4 * p, cells[p]);
    write_u32(rdram(), game::g_game_type.address, 2);
    machine_.call().call(routine::race_recordings_release);
    // An empty log means no free and no heap lock. The handles and the player count are still
    // reset as for intact recordings.
    EXPECT_EQ(log(), Log{});
    for (std::uint32_t p = 0; p < 3; ++p) EXPECT_EQ(mem_u32(rdram(), game::g_player_save_handles.address + 4 * p), 0u);
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_player_count.address), 1);
}

// The chain is released whether or not the main HUD exists, while the boxes, icons and HUD words
// depend on the HUD pointer. Of the game types tried, 4 and 6 also clear the overlay and 2 does
// not.
TEST_F(RaceQuit, TheHudReleaseWithAndWithoutItsChainAndTheGameTypeObjects) {
    struct Case {
        std::uint32_t hud;
        std::int32_t game_type;
        Log log;
    };
    const std::string chain_b = "group_free(" + std::to_string(static_cast<std::int32_t>(0x80510000u)) + ")";
    const std::string hud = "group_free(" + std::to_string(static_cast<std::int32_t>(0x80500000u)) + ")";
    for (const Case& c :
         {Case{0, 4, {chain_b, "overlay_clear"}}, Case{0, 2, {chain_b}},
          Case{0x80500000u,
               6,
               {"boxes_release(1)", hud, "node_free(3,0,0)", "node_free(5,0,0)", chain_b, "overlay_clear"}}}) {
        write_u32(rdram(), game::g_race_hud_descs.address, c.hud);
        write_u32(rdram(), game::g_race_hud_chain.address, 0x80510000u);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        runtime::write_u16(rdram(), game::g_view_count.address, 2);
        // Two icon entries 104 bytes apart, each with a slot at 0 and another at 0x34; 0xFFFF
        // means an empty slot. One slot is filled in each entry, at opposite places, so exactly
        // nodes 3 and 5 should be freed.
        runtime::write_u16(rdram(), game::g_race_item_icons.address, 3);
        runtime::write_u16(rdram(), game::g_race_item_icons.address + 0x34, 0xFFFF);
        runtime::write_u16(rdram(), game::g_race_item_icons.address + 104, 0xFFFF);
        runtime::write_u16(rdram(), game::g_race_item_icons.address + 104 + 0x34, 5);
        // Marker values: they must survive when there is no HUD and become 0 when there is one.
        write_u32(rdram(), game::g_race_hud_view_words.address + 4, 77);
        write_u32(rdram(), game::g_race_hud_word.address, 78);
        machine_.call().call(routine::race_hud_release);
        EXPECT_EQ(log(), c.log) << c.hud << " " << c.game_type;
        EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_chain.address), 0u);
        EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_word.address), c.hud ? 0u : 78u);
        EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_view_words.address + 4), c.hud ? 0u : 77u);
        if (c.hud != 0) {
            // Freed slots go back to 0xFFFF, so a later release would not free the same nodes
            // again.
            EXPECT_EQ(runtime::mem_u16(rdram(), game::g_race_item_icons.address), 0xFFFF);
            EXPECT_EQ(runtime::mem_u16(rdram(), game::g_race_item_icons.address + 104 + 0x34), 0xFFFF);
        }
    }
}

TEST_F(RaceQuit, PosesArePublishedForTakingPartVehiclesBelowStateTwoAndTheGeneratorFollowsItsModel) {
    // The state is compared as a signed byte: -1 counts as below 2, so vehicle 3 is published,
    // though as an unsigned 255 it would not be. Vehicles 2 and 5 fail on state, and vehicle 4 has
    // state 0 but is not taking part.
    const std::int8_t states[6] = {0, 1, 2, -1, 0, 3};
    const std::uint16_t taking_part[6] = {1, 1, 1, 1, 0, 1};
    for (std::uint32_t i = 0; i < 6; ++i) {
        runtime::write_u16(rdram(), game::g_vehicle_race_records.address + 2056 * i + 0x7C8, taking_part[i]);
        write_u8(rdram(), game::g_vehicle_records.address + 952 * i + 857, static_cast<std::uint8_t>(states[i]));
    }
    machine_.call().call(routine::vehicles_pose_update);
    EXPECT_EQ(log(), (Log{"pose(0)", "pose(1)", "pose(3)"}));

    // The generator keeps its state in the word the caller points at, multiplies and adds modulo
    // 2^32, and returns bits 16 to 30. From 42 the first state is 3397979675 and the first result
    // is 19081.
    std::uint32_t model = 42;
    write_u32(rdram(), kQuitNodes, model);
    for (int i = 0; i < 5; ++i) {
        model = model * 1103515245u + 12345u;
        EXPECT_EQ(machine_.call().u32(kQuitNodes).call(routine::lcg_next), (model >> 16) & 0x7FFFu);
        // The full 32-bit state must be written back, not the 15-bit result, or the next draw
        // would leave the sequence.
        EXPECT_EQ(mem_u32(rdram(), kQuitNodes), model);
    }
}

}  // namespace
}  // namespace flow_test
