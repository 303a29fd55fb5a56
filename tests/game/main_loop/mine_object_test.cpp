// The mine over scripted frames against recording fakes of the scene tree and its neighbours:
// the set-up (settling on the surface, the marker and rings, the owner's slots), the fourth mine
// forcing the oldest out with area damage on its next frame, a fifth taking no slot, a mine set
// off before its time exploding without area damage, the rings alternating at steps 25 and 45
// while fading from step 20, the quarter-second blink, and a held race or a release call.
#include "game/main_loop/mine_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/main_loop/course_part_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::mine_object_cases {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kParts = 0x80300000u;    // 128 bytes apart
constexpr std::uint32_t kBlocks = 0x80301000u;   // 256 bytes apart
constexpr std::uint32_t kObjects = 0x80302000u;  // 32 bytes apart
constexpr std::uint32_t kMovingNodes = 0x80303000u;
constexpr std::uint32_t kTextures = 0x80304000u;
constexpr std::int32_t kOwner = 2;

std::uint32_t part(std::uint32_t k) { return kParts + 128 * k; }
std::uint32_t block(std::uint32_t k) { return kBlocks + 256 * k; }
std::uint32_t object(std::uint32_t k) { return kObjects + 32 * k; }
std::string a(std::uint32_t address) { return std::to_string(static_cast<std::int32_t>(address)); }
float as_float(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

class MineObject : public ::testing::Test {
protected:
    MineObject() {
        test_support::GuestMachine::register_rows(game::mine_object_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        calls_.add("create", game::routine::scene_node_create, 4);
        calls_.on("create",
                  [this](std::uint8_t*, runtime::GuestCpuContext* c) { runtime::return_u32(c, next_node_++); });
        calls_.add("texture", game::routine::scene_node_set_texture, 3);
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        calls_.add("grid", game::routine::track_grid_query, 1);
        calls_.on("grid", [this](std::uint8_t* r, runtime::GuestCpuContext* c) {
            if (!surface_) return;
            const float tilted[9] = {1, 0, 0, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f};
            for (std::uint32_t k = 0; k < 9; ++k) write_f32(r, runtime::arg_u32(r, c, 2) + 4 * k, tilted[k]);
            runtime::return_u32(c, 0x80200000u);
        });
        calls_.add("area", game::routine::overlay_b_area_damage, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return "area(" + a(runtime::arg_u32(r, c, 0)) + "," + a(runtime::arg_u32(r, c, 1)) + "," +
                   std::to_string(runtime::arg_s32(r, c, 2)) + "," +
                   std::to_string(as_float(runtime::arg_u32(r, c, 3))) + "," +
                   std::to_string(runtime::arg_s32(r, c, 4)) + ")";
        });
        calls_.add("spawn", game::routine::effect_object_spawn, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return "spawn(" + a(runtime::arg_u32(r, c, 0)) + "," + std::to_string(runtime::arg_u32(r, c, 1)) + "," +
                   std::to_string(as_float(runtime::arg_u32(r, c, 2))) + "," +
                   std::to_string(runtime::arg_u32(r, c, 3)) + ")";
        });
        calls_.add("free node", game::routine::scene_node_free_recursive, 3);
        calls_.add("remove", game::routine::pool_list_remove, 2);
        calls_.add("free object", game::routine::object_free, 2);

        write_u32(rdram(), game::g_overlay_b_object_defs_a.address + 20, 501);  // the marker's kind
        write_u32(rdram(), game::g_overlay_b_object_defs_a.address + 24, 502);  // the rings' kind
        write_u16(rdram(), game::g_overlay_b_images_a.address + 8, 0x0403);     // plain: table 1, entry 3
        write_u16(rdram(), game::g_overlay_b_images_a.address + 2, 0x0005);     // side 1: table 0, entry 5
        write_u32(rdram(), game::g_texture_tables.address, kTextures);
        write_u32(rdram(), game::g_texture_tables.address + 8, kTextures + 0x1000);
        write_u8(rdram(), game::kVehicleSides + kOwner, 1);
        write_u8(rdram(), game::kSideRgb + 3, 0x11);
        write_u8(rdram(), game::kSideRgb + 4, 0x22);
        write_u8(rdram(), game::kSideRgb + 5, 0x33);
        write_f32(rdram(), game::kMineRingPeriod, 0.125f);
        write_f32(rdram(), game::g_frame_seconds.address, 0.125f);
        for (std::uint32_t k = 0; k < 6; ++k) lay(k);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // Mine k: part k with block k and object k, owned by kOwner, centred at (10, 20, 30).
    void lay(std::uint32_t k) {
        const std::uint32_t p = part(k);
        write_u8(rdram(), p + game::course_part::kFlags, 0);
        write_u32(rdram(), p + game::course_part::kNode, 300 + k);
        write_u8(rdram(), p + game::course_part::kOwner, kOwner);
        write_u32(rdram(), p + game::course_part::kData, block(k));
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (std::uint32_t e = 0; e < 9; ++e)
            write_f32(rdram(), p + game::course_part::kOrientation + 4 * e, identity[e]);
        write_f32(rdram(), p + game::course_part::kCentre, 10.0f);
        write_f32(rdram(), p + game::course_part::kCentre + 4, 20.0f);
        write_f32(rdram(), p + game::course_part::kCentre + 8, 30.0f);
        write_u32(rdram(), object(k) + game::game_object::kWord, p);
    }
    std::vector<std::string> frame(std::uint32_t k, std::uint32_t run = 1) {
        calls_.clear();
        m_.call().u32(object(k)).u32(run).call(game::routine::mine_object_update);
        return calls_.log();
    }
    std::uint32_t slot(std::uint32_t k) {
        return mem_u32(rdram(), game::g_mine_owner_slots.address + 20 * kOwner + 4 * k);
    }
    std::int32_t held() { return mem_s32(rdram(), game::g_mine_owner_slots.address + 20 * kOwner + 16); }
    std::int32_t step(std::uint32_t k, std::uint32_t ring) { return mem_s8(rdram(), block(k) + 0x78 + ring); }
    float age(std::uint32_t k) { return mem_f32(rdram(), part(k) + game::course_part::kAge); }
    static std::uint8_t node_alpha(std::uint8_t* r, std::int32_t node) {
        return mem_u8(r, game::scene_node_address(node) + game::scene_node::kColour + 3);
    }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
    std::uint32_t next_node_ = 10;
    bool surface_ = true;
};

TEST_F(MineObject, TheFirstFrameSettlesTheMineBuildsItsNodesAndTakesASlot) {
    write_u32(rdram(), game::scene_node_address(300) + game::scene_node::kFlags, 0x1);
    EXPECT_EQ(frame(0), (std::vector<std::string>{
                            "grid(" + a(part(0) + 0x44) + ")",
                            "create(501,0,300,8320)",
                            "texture(10," + a(kTextures + 0x1000 + 3 * 36) + ",-1)",
                            "create(502," + a(block(0) + 0x10) + ",-1,270336)",
                            "create(502," + a(block(0) + 0x40) + ",-1,270336)",
                            "hide(12,0,15)",
                        }));
    const std::uint32_t p = part(0);
    const std::uint32_t d = block(0);
    EXPECT_EQ(mem_u8(rdram(), p + game::course_part::kFlags), game::course_part::kSetUp | game::course_part::kArmed);
    EXPECT_EQ(slot(0), p);
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(mem_u32(rdram(), d + 0x00), 10u);
    EXPECT_EQ(mem_u32(rdram(), d + 0x04), 11u);
    EXPECT_EQ(mem_u32(rdram(), d + 0x08), 12u);
    // The marker and the part's node white, the part's node marked coloured; the rings in the side's colour.
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(10) + game::scene_node::kColour), 0xFFFFFFFFu);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(300) + game::scene_node::kColour), 0xFFFFFFFFu);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(300) + game::scene_node::kFlags), 0x2001u);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(11) + game::scene_node::kColour), 0x112233FFu);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(12) + game::scene_node::kColour), 0x112233FFu);
    // Settled on the surface's orientation; the rings lifted along its second row by 0.75 and 1.0.
    EXPECT_EQ(mem_f32(rdram(), p + game::course_part::kOrientation + 16), 0.5f);
    EXPECT_EQ(mem_f32(rdram(), d + 0x10 + 16), 0.5f);
    EXPECT_EQ(mem_f32(rdram(), d + 0x34), 10.0f);
    EXPECT_EQ(mem_f32(rdram(), d + 0x38), 20.375f);
    EXPECT_EQ(mem_f32(rdram(), d + 0x3C), 30.375f);
    EXPECT_EQ(mem_f32(rdram(), d + 0x68), 20.5f);
    EXPECT_EQ(mem_f32(rdram(), d + 0x6C), 30.5f);
    EXPECT_EQ(step(0, 0), 0);
    EXPECT_EQ(step(0, 1), -1);
    EXPECT_EQ(age(0), 0.125f);
    // Without a surface under it the mine keeps the orientation it was made with.
    surface_ = false;
    frame(1);
    EXPECT_EQ(mem_f32(rdram(), part(1) + game::course_part::kOrientation + 16), 1.0f);
}

TEST_F(MineObject, AFourthMineForcesTheOldestOutAndAFifthTakesNoSlot) {
    const float ages[3] = {10.0f, 30.0f, 30.0f};
    for (std::uint32_t k = 0; k < 3; ++k) {
        frame(k);
        write_f32(rdram(), part(k) + game::course_part::kAge, ages[k]);
    }
    EXPECT_EQ(held(), 3);
    frame(3);
    EXPECT_EQ(age(1), 121.0f) << "the first of two equally old mines";
    EXPECT_EQ(age(2), 30.0f);
    EXPECT_EQ(slot(3), part(3));
    EXPECT_EQ(held(), 4);
    // A fifth while four are held: no slot, the count stays, it still works.
    frame(4);
    EXPECT_EQ(held(), 4);
    EXPECT_EQ(mem_u8(rdram(), part(4) + game::course_part::kFlags),
              game::course_part::kSetUp | game::course_part::kArmed);
    // The forced mine explodes on its next frame with area damage and gives its slot back.
    const std::vector<std::string> log = frame(1);
    const std::string area = "area(" + a(part(1) + 0x44) + "," + a(part(1) + 0x44) + ",2,400.000000,1600)";
    EXPECT_NE(std::find(log.begin(), log.end(), area), log.end());
    EXPECT_EQ(slot(1), 0u);
    EXPECT_EQ(held(), 3);
}

TEST_F(MineObject, AMineSetOffBeforeItsTimeExplodesWithoutAreaDamage) {
    frame(0);
    const std::uint32_t p = part(0);
    // The moving parts' list: two nodes name this mine, one another part.
    write_u32(rdram(), game::g_pending_triggers.address + 4, 15);
    write_u32(rdram(), game::g_pending_triggers.address + 16, kMovingNodes);
    write_u32(rdram(), kMovingNodes, kMovingNodes + 8);
    write_u32(rdram(), kMovingNodes + 4, p);
    write_u32(rdram(), kMovingNodes + 8, kMovingNodes + 16);
    write_u32(rdram(), kMovingNodes + 12, part(5));
    write_u32(rdram(), kMovingNodes + 16, 0);
    write_u32(rdram(), kMovingNodes + 20, p);
    write_u8(rdram(), p + game::course_part::kFlags, game::course_part::kSetUp);  // disarmed by its action
    const std::string list = a(game::g_pending_triggers.address);
    // Its second frame also blinks the marker to the side's texture.
    EXPECT_EQ(frame(0), (std::vector<std::string>{
                            "texture(10," + a(kTextures + 5 * 36) + ",-1)",
                            "remove(" + list + "," + a(kMovingNodes) + ")",
                            "remove(" + list + "," + a(kMovingNodes + 16) + ")",
                            "spawn(" + a(p + 0x44) + ",0,0.400000,1)",
                            "free node(11,0,0)",
                            "free node(12,0,0)",
                            "free node(10,0,0)",
                            "free node(300,0,0)",
                            "remove(" + a(game::kCoursePartPool) + "," + a(p) + ")",
                            "free object(" + a(object(0)) + ",1)",
                        }));
    EXPECT_EQ(mem_s32(rdram(), block(0) + 0x00), -1);
    EXPECT_EQ(mem_s32(rdram(), block(0) + 0x04), -1);
    EXPECT_EQ(mem_s32(rdram(), block(0) + 0x08), -1);
    EXPECT_EQ(runtime::mem_s16(rdram(), block(0) + 0x86), 0);
    EXPECT_EQ(mem_u8(rdram(), p + game::course_part::kFlags), 0);
    EXPECT_EQ(slot(0), 0u);
    EXPECT_EQ(held(), 0);
}

TEST_F(MineObject, TheRingsPulseInTurnAndTheMarkerBlinksEveryQuarterSecond) {
    std::vector<std::pair<int, int>> steps;
    std::vector<std::uint8_t> ring0_alpha;
    std::vector<std::string> textures;
    std::vector<float> ring0_diagonal;
    for (int f = 1; f <= 51; ++f) {
        for (const std::string& call : frame(0)) {
            if (call.rfind("texture(", 0) == 0) textures.push_back(std::to_string(f) + ":" + call);
        }
        steps.emplace_back(step(0, 0), step(0, 1));
        ring0_alpha.push_back(node_alpha(rdram(), 11));
        ring0_diagonal.push_back(mem_f32(rdram(), block(0) + 0x10));
    }
    // Frame f shows ring 0 at step f - 1: ring 1 starts at ring 0's step 25 and ring 0 rests
    // after step 45, to start again at ring 1's step 25.
    EXPECT_EQ(steps[24], std::make_pair(24, -1));
    EXPECT_EQ(steps[25], std::make_pair(25, 0));
    EXPECT_EQ(steps[26], std::make_pair(26, 1));
    EXPECT_EQ(steps[45], std::make_pair(45, 20));
    EXPECT_EQ(steps[46], std::make_pair(-1, 21));
    EXPECT_EQ(steps[49], std::make_pair(-1, 24));
    EXPECT_EQ(steps[50], std::make_pair(0, 25));
    // Faded by 8 a frame from step 20, back to full when the pulse ends.
    EXPECT_EQ(ring0_alpha[19], 255);  // step 19: the side colour's full alpha
    EXPECT_EQ(ring0_alpha[20], 247);
    EXPECT_EQ(ring0_alpha[45], 255 - 8 * 26);
    EXPECT_EQ(ring0_alpha[46], 255);
    // The ring's matrix is the part's scaled by the scale before each step: 1.0, 1.25, 1.5...
    EXPECT_EQ(ring0_diagonal[1], 1.0f);
    EXPECT_EQ(ring0_diagonal[2], 1.25f);
    EXPECT_EQ(ring0_diagonal[3], 1.5f);
    // Two frames of 0.125 s make a blink: the side's texture, then the plain one.
    ASSERT_GE(textures.size(), 3u);
    EXPECT_EQ(textures[0], "1:texture(10," + a(kTextures + 0x1000 + 3 * 36) + ",-1)");
    EXPECT_EQ(textures[1], "2:texture(10," + a(kTextures + 5 * 36) + ",-1)");
    EXPECT_EQ(textures[2], "4:texture(10," + a(kTextures + 0x1000 + 3 * 36) + ",-1)");
}

TEST_F(MineObject, AHeldRaceFreezesTheMineAndAReleaseOnlyFreesTheObject) {
    frame(0);
    const std::uint32_t d = block(0);
    write_u32(rdram(), game::g_race_state.address, 2);
    std::vector<std::uint8_t> before(0x88);
    for (std::uint32_t k = 0; k < 0x88; ++k) before[k] = mem_u8(rdram(), d + k);
    for (int f = 0; f < 5; ++f) EXPECT_TRUE(frame(0).empty());
    for (std::uint32_t k = 0; k < 0x88; ++k) EXPECT_EQ(mem_u8(rdram(), d + k), before[k]) << k;
    EXPECT_EQ(age(0), 0.125f);
    EXPECT_EQ(frame(0, 0), (std::vector<std::string>{"free object(" + a(object(0)) + ",1)"}));
    EXPECT_EQ(slot(0), part(0)) << "the slot stays until the mine explodes";
    // A release with only the low half clear counts as a release too.
    EXPECT_EQ(frame(0, 0x10000), (std::vector<std::string>{"free object(" + a(object(0)) + ",1)"}));
}

}  // namespace
}  // namespace main_loop_test::mine_object_cases
