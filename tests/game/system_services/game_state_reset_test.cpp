// The game reset between modes: the loader's token taken (waiting only when the loader is busy)
// and given back, the scene and camera back to one full-screen view, the descriptor table
// rebuilt, every unpinned slot unloaded and the slot count cut to the last slot still holding
// data, the heap swept and the text bank loaded once; the unload of a resource id.
#include <gtest/gtest.h>

#include "game/core_services/asset_instances.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/sprite_slots.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system_services/loading/text_bank.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "game/system_services/views/game_state_reset.h"
#include "game/system_services/views/view_layouts.h"
#include "game/system_services/views/viewports.h"
#include "game/world/frame_pacing.h"
#include "game/world/sprite_desc_table.h"
#include "tests/game/system_services/startup_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace startup_test {
namespace {

using Log = std::vector<std::string>;
using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
namespace os = game::os;

// Log text for a queue call. The loader's queue is shown by name and any other queue by its
// number, so a call on the wrong queue makes the comparison fail. The third argument decides
// between block and try.
std::string queue_call(const char* name, std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t queue = runtime::arg_u32(rdram, ctx, 0);
    const std::string which = queue == game::kLoadDoneQueue.queue ? "loader" : std::to_string(queue);
    const bool block = runtime::arg_s32(rdram, ctx, 2) == os::kBlock;
    return std::string(name) + "(" + which + (block ? ",block)" : ",try)");
}

class GameStateReset : public ::testing::Test {
protected:
    GameStateReset() {
        calls_.add("recv", os::kRecvMesg,
                   [](std::uint8_t* r, runtime::GuestCpuContext* c) { return queue_call("recv", r, c); });
        calls_.add("send", os::kSendMesg,
                   [](std::uint8_t* r, runtime::GuestCpuContext* c) { return queue_call("send", r, c); });
        calls_.add("unload", game::routine::resource_unload, 1);
        // The fake has to clear the slot's data word, because the reset then trims the slot count
        // to the last slot that still holds data. Without this, slot 9 would look occupied and the
        // count would stay at 10.
        calls_.on("unload", [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            write_u32(r, game::resource_slot_address(runtime::arg_u32(r, c, 0)) + game::resource_slot::kData, 0);
        });
        calls_.add("sweep", game::routine::heap_sweep_compact, 1);
        // The load returns -1, and that value is handed on to the pin call, which explains pin(-1)
        // in the expected log.
        calls_.add("load", game::routine::resource_load, 1).returns({0xFFFFFFFFu});
        calls_.add("pin", game::routine::resource_pin, 1);
    }

    // Clears the log first, so the result covers this one reset and nothing from the setup or an
    // earlier round.
    Log reset() {
        calls_.clear();
        machine_.call().call(0x800A5BB8u);
        return calls_.log();
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    StartupServicesMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(GameStateReset, TakesTheLoaderTokenUnloadsUnpinnedSlotsSweepsAndLoadsTheTextBankOnce) {
    struct Case {
        const char* name;
        std::int32_t try_result;  // the non-blocking receive: 0 took the token, -1 the loader is busy
        Log token;
    };
    const Case cases[] = {
        {"loader idle", 0, {"recv(loader,try)", "send(loader,block)"}},
        {"loader busy", -1, {"recv(loader,try)", "recv(loader,block)", "send(loader,block)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The done flag is cleared in each round, since the first round sets it and the second
        // would otherwise skip loading the text bank.
        runtime::write_u8(rdram(), game::g_text_bank_init_done.address, 0);
        runtime::write_u8(rdram(), game::g_text_bank_default.address, 0);
        // Results for two receives: the attempt without waiting, then 0 for the blocking one,
        // which is reached only when the attempt returned -1.
        calls_["recv"].returns({static_cast<std::uint32_t>(c.try_result), 0});
        // Slots 0 and 5 are pinned, 1 and 9 are loaded but not pinned, and 3 has an id without
        // data. Only 1 and 9 may be unloaded, and slot 5 then is the last one with data, which
        // makes the count 6.
        machine_.set_slot(0, 0x80300000u, 4, true);
        machine_.set_slot(1, 0x80301000u, 5);
        machine_.set_slot(3, 0, 6);
        machine_.set_slot(5, 0x80302000u, 7, true);
        machine_.set_slot(9, 0x80303000u, 8);
        runtime::write_u8(rdram(), game::g_resource_slot_count.address, 10);
        // The token calls come first in the log: the loader's token is already given back when the
        // unloading, the sweep and the text bank load begin.
        Log expected = c.token;
        for (const char* call : {"unload(1)", "unload(9)", "sweep(0)", "load(0)", "pin(-1)"}) expected.push_back(call);
        EXPECT_EQ(reset(), expected);
        EXPECT_EQ(mem_u8(rdram(), game::g_resource_slot_count.address), 6u) << "one past slot 5, pinned";
        EXPECT_EQ(mem_u8(rdram(), game::g_text_bank_init_done.address), 1u);
    }
    // Slots 1 and 9 were emptied by the last round and 0 and 5 are pinned, so no unload is left.
    // The done flag is still 1, which rules out load and pin.
    EXPECT_EQ(reset(), (Log{"recv(loader,try)", "send(loader,block)", "sweep(0)"})) << "the text bank loads once";
}

TEST_F(GameStateReset, StartsTheSceneOverWithOneFullScreenViewAndFreshDescriptors) {
    // With the text bank marked as loaded, the reset does not load it again in this test.
    runtime::write_u8(rdram(), game::g_text_bank_init_done.address, 1);
    // Every count starts at a value other than zero, so a count the reset forgets still reads 17.
    for (const game::GuestGlobal& count :
         {game::g_scene_node_count, game::g_bbox_vertex_count, game::g_sprite_slot_count, game::g_transform_slot_count,
          game::g_ui_element_count, game::g_sprite_desc_count}) {
        write_u32(rdram(), count.address, 17);
    }
    write_u32(rdram(), game::g_idle_overlay_descs.address, 0x80250000u);
    // The last table entry is cleared, so finding it filled below shows that the rebuild covers
    // the table up to index 199.
    write_u32(rdram(), game::g_sprite_desc_table.address + 4 * 199, 0);
    runtime::write_u16(rdram(), game::g_scene_root.address, 3);
    runtime::write_u16(rdram(), game::g_scene_lights_mode.address, 2);
    runtime::write_u8(rdram(), game::g_viewport_count.address, 4);
    runtime::write_u8(rdram(), game::g_viewport_layout.address, 2);
    runtime::write_f32(rdram(), game::g_camera_fov.address, 90.0f);
    reset();
    for (const game::GuestGlobal& count :
         {game::g_scene_node_count, game::g_bbox_vertex_count, game::g_sprite_slot_count, game::g_transform_slot_count,
          game::g_ui_element_count, game::g_sprite_desc_count}) {
        EXPECT_EQ(mem_u32(rdram(), count.address), 0u) << count.name;
    }
    // -1 stands for no root node; zero would be a valid node index.
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_root.address), -1);
    EXPECT_EQ(mem_u8(rdram(), game::g_viewport_count.address), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_viewport_layout.address), 0u);
    EXPECT_EQ(mem_f32(rdram(), game::viewport_record(0) + game::viewport::kWidth), 320.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_billboard_scale.address), 1.0f);
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_lights_mode.address), 0);
    EXPECT_EQ(mem_u32(rdram(), game::g_scene_lights.address), game::kDefaultSceneLights);
    EXPECT_EQ(mem_u32(rdram(), game::g_idle_overlay_descs.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sprite_desc_table.address), 0x80146210u);
    // The entries point to descriptors 64 bytes apart. Entry 199 is 64 * 199 = 12736 bytes past
    // the first, at 0x801493D0.
    EXPECT_EQ(mem_u32(rdram(), game::g_sprite_desc_table.address + 4 * 199), 0x80146210u + 64 * 199);
}

TEST_F(GameStateReset, UnloadingAnIdUnloadsEverySlotHoldingIt) {
    // Slots 2 and 63 hold id 11 with data, slot 4 has another id, and slot 7 has the right id but
    // no data. The unloads must come in ascending slot order, and unlike the reset this routine
    // does not spare the pinned slot 2.
    machine_.set_slot(2, 0x80300000u, 11, true);
    machine_.set_slot(4, 0x80301000u, 12);
    machine_.set_slot(7, 0, 11);
    machine_.set_slot(63, 0x80302000u, 11);
    machine_.call().u32(11).call(0x800A4AC4u);
    EXPECT_EQ(calls_.log(), (Log{"unload(2)", "unload(63)"})) << "pinned or not; a slot without data is free";
}

}  // namespace
}  // namespace startup_test
