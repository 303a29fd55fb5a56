// The release of a race state's screen with real descriptor groups and boxes: which groups go
// in which states, the settings saved for players whose save data is loaded, the kept box that
// stays and the title box forgotten.
#include "game/ui/race_screen_release.h"

#include <gtest/gtest.h>

#include "game/core_services/player_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/frame_boxes.h"
#include "game/ui/save_entry_records.h"
#include "tests/game/ui/element_machine.h"

namespace ui_test {
namespace {

using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using Log = std::vector<std::string>;

constexpr std::uint32_t kLinks = kElementData;            // a save link per player
constexpr std::uint32_t kEntries = kElementData + 0x100;  // their save entries

class RaceScreenRelease : public ElementTest {
protected:
    RaceScreenRelease() {
        test_support::GuestMachine::register_rows(game::race_screen_release_rows());
        calls_.add("sync", game::routine::settings_sync, 1);
    }
    // A one-descriptor group in each of the five words, a plain box and a kept one.
    void build() {
        for (std::uint32_t k = 0; k < 5; ++k)
            write_u32(rdram(), game::g_race_state_groups.address + 4 * k, alloc(0, 0, 0));
        call().s32(0).s32(0).s32(9).s32(9).u32(100).u32(0).u32(0).u32(0).call(game::routine::ui_box_create);
        call().s32(0).s32(0).s32(9).s32(9).u32(100).u32(0).u32(0).u32(1).call(game::routine::ui_box_create);
        write_u32(rdram(), game::g_race_title_box.address, game::ui_box_record(0));
    }
    Log release(std::int32_t state) {
        write_u32(rdram(), game::g_race_state.address, static_cast<std::uint32_t>(state));
        calls_.clear();
        call().call(game::routine::func_800B4E68);
        Log log;
        for (const std::string& c : calls_.log())
            if (c.rfind("sync", 0) == 0) log.push_back(c);
        return log;
    }
    std::uint32_t group(std::uint32_t k) { return mem_u32(rdram(), game::g_race_state_groups.address + 4 * k); }
};

TEST_F(RaceScreenRelease, WhatEachRaceStateReleases) {
    struct Case {
        std::int32_t state;
        bool pause_group_freed, other_groups_freed;
    };
    for (const Case& c : {Case{0, true, true}, Case{5, false, true}, Case{8, false, true}, Case{9, false, false},
                          Case{-1, false, false}}) {
        call().u32(1).call(game::routine::ui_boxes_release);
        for (std::uint32_t k = 0; k < 5; ++k) free_group(group(k));
        build();
        release(c.state);
        EXPECT_EQ(group(0) == 0, c.pause_group_freed) << c.state;
        for (std::uint32_t k = 1; k < 5; ++k) EXPECT_EQ(group(k) == 0, c.other_groups_freed) << c.state << " " << k;
        // Left: the groups kept and the kept box's five descriptors.
        const std::uint32_t kept_groups = (c.pause_group_freed ? 0u : 1u) + (c.other_groups_freed ? 0u : 4u);
        EXPECT_EQ(desc_count(), kept_groups + 5) << c.state;
        EXPECT_EQ(runtime::mem_u8(rdram(), game::ui_box_record(1) + game::ui_box::kInUse), 1u) << c.state;
        EXPECT_EQ(mem_u32(rdram(), game::g_race_title_box.address), 0u) << c.state;
    }
}

TEST_F(RaceScreenRelease, LeavingTheRaceSavesTheSettingsOfPlayersWithLoadedSaveData) {
    write_u16(rdram(), game::g_player_count.address, 3);
    for (std::uint32_t p = 0; p < 3; ++p) {
        write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, kLinks + 4 * p);
        write_u32(rdram(), kLinks + 4 * p, kEntries + 0x40 * p);
        write_u32(rdram(), kEntries + 0x40 * p + game::save_entry::kSaveData, p == 1 ? 0 : 0x80285000u);
    }
    build();
    EXPECT_EQ(release(0), (Log{"sync(" + std::to_string(static_cast<std::int32_t>(kLinks)) + ")",
                               "sync(" + std::to_string(static_cast<std::int32_t>(kLinks + 8)) + ")"}));
    build();
    EXPECT_TRUE(release(3).empty());
}

}  // namespace
}  // namespace ui_test
