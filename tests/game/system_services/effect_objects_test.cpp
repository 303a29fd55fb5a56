// The effect objects on the real scene nodes, objects and transform records, the sound and the
// simple effect recorded: sparks take the fifty records in turn (the 51st reuses the first), the
// strength picks the sound, a spark at a point or a vehicle, a glow replacing the vehicle's
// previous glow, and the simple effect without the memory expansion on the first six tracks.
#include "game/system_services/scene/effect_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/system_services/scene_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace system_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
namespace go = game::game_object;
namespace sn = game::scene_node;

// Raw bit pattern of a float, for arguments that pass through integer words: 1.0f becomes
// 0x3F800000. A cast would convert the value to 1 instead.
std::uint32_t bits(float value) {
    std::uint32_t b;
    std::memcpy(&b, &value, sizeof(b));
    return b;
}

class EffectObjects : public ::testing::Test {
protected:
    EffectObjects() {
        test_support::GuestMachine::register_rows(game::effect_object_rows());
        // The last number sets how many arguments appear in the log text, so the simple effect
        // shows as simple(4). The sound's arguments are read from the recorded call itself.
        calls_.add("sound", game::routine::sound_play_at, 0);
        calls_.add("simple", game::routine::vehicle_effect_spawn, 1);
        // The count must be zero before the fill, which then sets up the transform records that
        // the sparks draw on.
        write_u32(rdram(), game::g_transform_slot_count.address, 0);
        machine_.call().call(game::routine::transform_slots_fill);
        runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
        // Track 2 is among the first six, 0 to 5, so the last test only has to clear the expansion
        // flag to reach the simple effect.
        runtime::write_u8(rdram(), game::g_current_track.address, 2);
        write_f32(rdram(), game::kSparkParameter, 0.375f);
        write_u32(rdram(), game::kEffectGlowColour, 0x11223344u);
        // The index is decimal and the stored handle is hexadecimal: entry 163 holds 0x0163. That
        // value ends up as the kind of the glow's node, which is how the glows are counted later.
        write_u16(rdram(), game::g_object_handle_table.address + 2 * 163, 0x0163);
        write_u16(rdram(), game::g_object_handle_table.address + 2 * 164, 0x0164);
        // Every vehicle gets its own x, 100 to 105, so a position copied from the wrong vehicle is
        // noticed.
        for (std::uint32_t v = 0; v < 6; ++v)
            write_f32(rdram(), game::vehicle_record(v) + game::vehicle::kPosition, 100.0f + static_cast<float>(v));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // A spark at the point (1, 2, 3) or at vehicle `vehicle`; the newest object.
    std::uint32_t spawn(float strength, bool sound, std::int32_t vehicle = -1) {
        // The same scratch address holds either three floats or one vehicle index as a halfword.
        // The second argument of the call, 0 or 1, tells the routine which of them to read.
        const std::uint32_t arg = kSceneData + 0xB000;
        if (vehicle >= 0) {
            write_u16(rdram(), arg, static_cast<std::uint16_t>(vehicle));
        } else {
            for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), arg + 4 * k, 1.0f + static_cast<float>(k));
        }
        machine_.call()
            .u32(arg)
            .u32(vehicle >= 0 ? 1 : 0)
            .u32(bits(strength))
            .u32(sound ? 1 : 0)
            .call(game::routine::effect_object_spawn);
        // New objects go to the head of the list, so the head is the spark just made. When the
        // simple effect ran instead, no object was added and the result is simply the old head.
        return mem_u32(rdram(), game::g_object_list.address);
    }
    std::int32_t node_of(std::uint32_t object) { return mem_s16(rdram(), object + go::kNode); }

    SceneServicesMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(EffectObjects, SparksTakeTheFiftyRecordsInTurnAndTheFiftyFirstReusesTheFirst) {
    std::vector<std::uint32_t> used;
    for (int i = 0; i < 51; ++i) {
        const std::uint32_t spark = spawn(0.25f, false);
        // The path to the record runs from the object to its node index, from there to the node,
        // and on to the node's transform pointer.
        used.push_back(mem_u32(rdram(), game::scene_node_address(node_of(spark)) + sn::kTransform));
    }
    EXPECT_EQ(used[0], mem_u32(rdram(), game::g_part_transforms.address));
    EXPECT_EQ(used[49], mem_u32(rdram(), game::g_part_transforms.address + 4 * 49));
    EXPECT_EQ(used[50], used[0]);
    // The next slot wraps at fifty: after 51 sparks it is 51 - 50 = 1.
    EXPECT_EQ(mem_s16(rdram(), game::g_effect_slot_next.address), 1);
}

TEST_F(EffectObjects, TheStrengthPicksTheSoundAndScalesTheSpark) {
    struct Case {
        float strength;
        std::uint32_t sound;
    };
    // 0.5 belongs to the middle sound and 0.49 to the weakest, so that lower bound is inclusive.
    for (const Case c : {Case{1.0f, 45}, Case{0.75f, 69}, Case{0.5f, 69}, Case{0.49f, 47}}) {
        const std::uint32_t spark = spawn(c.strength, true);
        const auto& call = calls_["sound"].calls().back();
        EXPECT_EQ(call.args[6], c.sound) << c.strength;
        EXPECT_EQ(call.args[7], static_cast<std::uint32_t>(node_of(spark)));
        // The sound is given the address of the position inside the spark's transform record, not
        // a copy of the coordinates. The point test reads the same place, 0x24, for x.
        EXPECT_EQ(call.args[0], mem_u32(rdram(), game::scene_node_address(node_of(spark)) + sn::kTransform) + 0x24);
        EXPECT_EQ(call.args[1], game::kSoundOrigin);
        EXPECT_EQ(call.args[2], bits(400.0f));
        EXPECT_EQ(call.args[4], bits(1.0f));
        // The strength is also used unchanged as the node's scale.
        EXPECT_EQ(mem_f32(rdram(), game::scene_node_address(node_of(spark)) + sn::kScale), c.strength);
    }
    runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, 0);
    spawn(1.0f, true);
    // Sound was requested here, yet the count stays at the four calls of the loop.
    EXPECT_EQ(calls_["sound"].calls().size(), 4u) << "the switch is off";
}

TEST_F(EffectObjects, ASparkAtAPointHasNoVehicleAndAGlowFollowsItsVehicle) {
    const std::uint32_t at_point = spawn(0.25f, false);
    const std::uint32_t t = mem_u32(rdram(), game::scene_node_address(node_of(at_point)) + sn::kTransform);
    EXPECT_EQ(mem_s16(rdram(), at_point + go::kVehicle), -1);
    // The three coordinates lie in a row from 0x24, so the point (1, 2, 3) has its z at 0x2C.
    EXPECT_EQ(mem_f32(rdram(), t + 0x24), 1.0f);
    EXPECT_EQ(mem_f32(rdram(), t + 0x2C), 3.0f);
    EXPECT_EQ(mem_u32(rdram(), at_point + go::kRoutine), game::routine::effect_puff_update);
    // The start value is taken from the guest constant that the fixture set to 0.375.
    EXPECT_EQ(mem_f32(rdram(), at_point + go::kTimer), 0.375f);

    const std::uint32_t spark = spawn(0.25f, false, 3);
    EXPECT_EQ(mem_s16(rdram(), spark + go::kVehicle), 3);
    EXPECT_EQ(mem_f32(rdram(), mem_u32(rdram(), game::scene_node_address(node_of(spark)) + sn::kTransform) + 0x24),
              103.0f);
    // The glow is created before the spark and so ends up directly behind it in the list.
    const std::uint32_t glow_object = mem_u32(rdram(), spark + go::kNext);
    EXPECT_EQ(mem_u32(rdram(), glow_object + go::kRoutine), game::routine::effect_flash_update);
    // The glow records are 60 bytes each and indexed by vehicle, so vehicle 3 starts at byte 180.
    // The first word holds the glow's node index, which a second spawn uses to find the glow it
    // replaces.
    const std::uint32_t glow = game::g_effect_objects.address + 60 * 3;
    const auto first_glow = static_cast<std::int32_t>(mem_u32(rdram(), glow));
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(first_glow) + sn::kColour), 0x11223344u);
    EXPECT_EQ(mem_f32(rdram(), glow + 0x28), 103.0f);

    spawn(0.25f, false, 3);
    const auto second_glow = static_cast<std::int32_t>(mem_u32(rdram(), glow));
    EXPECT_EQ(second_glow, first_glow) << "the freed node is the lowest free one again";
    // Counting the nodes of the glow's kind shows that the second spawn left exactly one behind
    // and did not add to the first.
    std::uint32_t glows = 0;
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(mem_u32(rdram(), game::g_scene_node_count.address)); ++n)
        glows += mem_s16(rdram(), game::scene_node_address(n) + sn::kKind) == 0x0163 ? 1 : 0;
    EXPECT_EQ(glows, 1u) << "the first glow's node was freed";

    write_u16(rdram(), game::g_player_count.address, 4);
    const std::uint32_t before = mem_u32(rdram(), game::g_object_list.address);
    const std::uint32_t lone = spawn(0.25f, false, 2);
    // A glow would sit between the spark and the former head. Here the spark links straight to
    // that head.
    EXPECT_EQ(mem_u32(rdram(), lone + go::kNext), before) << "no glow with four players";
}

TEST_F(EffectObjects, WithoutTheExpansionTheFirstSixTracksUseTheSimpleEffect) {
    runtime::write_u8(rdram(), game::g_ram_expanded.address, 0);
    // Sound is requested too, but the simple effect takes over the whole call: no object is made
    // and no sound is played.
    spawn(1.0f, true, 4);
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"simple(4)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_object_list.address), 0u);
    // Track 6 is the seventh track, so the full effect runs even though the expansion flag is
    // still off.
    runtime::write_u8(rdram(), game::g_current_track.address, 6);
    spawn(1.0f, true, 4);
    EXPECT_EQ(calls_["sound"].calls().size(), 1u);
}

}  // namespace
}  // namespace system_services_test
