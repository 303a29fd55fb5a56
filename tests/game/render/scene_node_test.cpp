// One node's drawing: levels of detail by distance and scale, fixed levels, the alpha fade,
// reflection mapping, materials with windows and palettes, and the register interface.
#include <gtest/gtest.h>

#include "game/core_services/scene_nodes.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/material_load.h"
#include "game/render/palette_loading.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/scene_tree.h"
#include "game/render/texture_loading.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"

namespace render_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Ids = std::vector<std::uint32_t>;
using Words = std::vector<std::string>;

// The fixture builds a synthetic scene in guest memory and opens one frame. After that, draw()
// tests a single node at register level and levels_of() runs a whole tree walk. SceneWorld::node()
// resets a node's scale, weight, lighting and transform, so tests change those fields only after
// calling it.
class SceneNodeTest : public RenderTest {
protected:
    SceneNodeTest() : world_(rdram()) {
        core_services_test::write_game_constants(rdram());
        write_scene_constants(rdram());
        world_.open_frame();
        // With mode 1 already in place a draw appends no texture LUT command at its end, which
        // keeps the expected word lists short. Tests that need the command start from 0 or load an
        // RGBA image.
        write_u32(rdram(), game::g_frame_tlut_mode.address, 1);
        // 0xFFFF reads as -1, meaning no node is recorded for a later pass. Zero would not do,
        // because it is the index of a real node.
        write_u16(rdram(), game::g_scene_deferred_a.address, 0xFFFF);
        write_u16(rdram(), game::g_scene_deferred_b.address, 0xFFFF);
    }
    // Draws node `index` through the register interface at depth 0 in view 0; the words it
    // appended.
    Words draw(std::int16_t index, std::uint32_t palette = 0, bool* drawn = nullptr) {
        // The mark is taken before the call so that the frame's opening commands and earlier draws
        // stay out of the result.
        const std::uint32_t mark = mem_u32(rdram(), game::g_frame_dl_ptr.address);
        runtime::GuestStackFrame frame(&ctx(), 32);
        // The first stack slot holds the address of the display list pointer variable, not the
        // pointer's value, so the callee can advance it in place. The palette goes at 0x18, inside
        // the 32 bytes reserved.
        write_u32(rdram(), frame.address(0), game::g_frame_dl_ptr.address);
        write_u32(rdram(), frame.address(0x18), palette);
        // Guest registers are 64 bits wide and hold a 32-bit address sign-extended, so a node
        // address at 0x80000000 or above needs its upper half filled with ones.
        ctx().r[runtime::kS7] = runtime::sign_extend(SceneWorld::address(index));
        ctx().r[runtime::kT0] = 0;
        ctx().r[runtime::kA1] = 0;
        ctx().r[runtime::kA2] = 0;
        ctx().r[runtime::kA3] = 0;
        game::scene_node_draw(rdram(), &ctx());
        if (drawn != nullptr) *drawn = ctx().r[runtime::kV0] != 0;
        return words_since(game::g_frame_dl_ptr.address, world_.frame_list_start(), mark);
    }
    // The level ids a walk of node `index` draws.
    Ids levels_of(std::int16_t index) {
        // Opening a new frame first means the decoded list holds this walk alone, so a test can
        // call this in a loop without seeing the levels of the previous round.
        world_.open_frame();
        call()
            .u32(game::g_frame_dl_ptr.address)
            .u32(0)
            .u32(SceneWorld::address(index))
            .u32(0)
            .u32(0)
            .u32(1)
            .u32(0)
            .u32(0)
            .call(game::scene_tree_draw);
        // Decoding writes an end command at the current list pointer but leaves the pointer where
        // it is, so a test may decode the same frame again afterwards.
        const DecodedList list = world_.decode_frame(decoder());
        EXPECT_TRUE(list.problems.empty());
        return SceneWorld::levels_drawn(list);
    }

    SceneWorld world_;
};

// One row of the distance test: the three levels' far limits at scale 1, where 0 means no limit,
// then the node's x position, which is also its distance because the camera stands at the origin,
// and the level ids expected.
struct LodCase {
    const char* name;
    float distances[3];
    float at;
    Ids levels;
};

// A scale of 2 doubles the reach of each limit: 100 becomes 200, 300 becomes 600 and 500 becomes
// 1000. So 150 picks level 1, 250 picks level 2, 999 still picks level 3 and 1001 draws nothing.
TEST_F(SceneNodeTest, LevelsFollowTheDistanceAtTheNodesScale) {
    const LodCase cases[] = {
        {"NearestUpTo200", {100, 300, 0}, 150, Ids{1}},
        {"MiddleUpTo600", {100, 300, 0}, 250, Ids{2}},
        {"NoFarLimit", {100, 300, 0}, 700, Ids{3}},
        {"BeyondTheFarLimit", {100, 300, 500}, 1001, Ids{}},
        {"JustInsideTheFarLimit", {100, 300, 500}, 999, Ids{3}},
    };
    for (const LodCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a fresh object definition, while node 1 is simply written again to point
        // at it.
        const std::uint16_t object = world_.object({{c.distances[0], 1}, {c.distances[1], 2}, {c.distances[2], 3}});
        const std::uint32_t node = world_.node(1, game::node_flag::kDistanceOwner, {c.at, 0, 0}, object);
        // This has to follow node(), which sets the scale back to 1.
        write_f32(rdram(), node + game::scene_node::kScale, 2.0f);
        EXPECT_EQ(levels_of(1), c.levels);
    }
}

TEST_F(SceneNodeTest, OneLevelWithoutDistanceIsAlwaysDrawn) {
    world_.node(2, 0, {1500, 0, 0}, world_.object({{0.0f, 4}}));
    EXPECT_EQ(levels_of(2), Ids{4});
}

// The parent at 50 owns the distance and the child sits 1000 further on. With limits of 100, 300
// and 500, a distance of 50 picks level 1, while the child's own 1050 would pick none. The
// parent's level 9 comes first because a node draws before its children.
TEST_F(SceneNodeTest, ChildrenOfADistanceOwnerUseItsDistance) {
    const std::uint16_t object = world_.object({{100, 1}, {300, 2}, {500, 3}});
    world_.node(3, game::node_flag::kDistanceOwner, {50, 0, 0}, world_.object({{0.0f, 9}}));
    world_.node(4, 0, {1000, 0, 0}, object);
    world_.children(3, {4});
    EXPECT_EQ(levels_of(3), (Ids{9, 1})) << "the child takes 50, not its own 1050";
}

// Level number 3 is too high for an object with two levels, so the second level is drawn. The
// distance is still taken from the entries around the unreduced number: entry 3 holds 0 and entry
// 2 holds 55, and 55 is what arrives in g_lod_distance. Entries chosen by the reduced index would
// hold 10 and 20 instead.
TEST_F(SceneNodeTest, FixedLevelsReduceTheIndexButNotTheDistanceFields) {
    const std::uint16_t object = world_.object({{10, 1}, {20, 2}});
    // The low ten bits of the handle are the definition's index. A definition is 88 bytes: 0x18 of
    // header, then four 16-byte level entries with the distance at offset 4, so entries 2 and 3
    // exist even though the count is 2.
    const std::uint32_t definition = SceneWorld::kObjects + 88 * (object & 0x3FFu);
    write_f32(rdram(), definition + 0x18 + 16 * 2 + 4, 55.0f);
    write_f32(rdram(), definition + 0x18 + 16 * 3 + 4, 0.0f);
    // The level number shares the flag word with kFixedLod and sits in its lowest bits.
    world_.node(5, game::node_flag::kFixedLod | 3, {0, 0, 0}, object);
    EXPECT_EQ(levels_of(5), Ids{2});
    EXPECT_EQ(mem_f32(rdram(), game::g_lod_distance.address), 55.0f);
}

// The expected values fit a linear fade from full alpha at 24 to none at 80. At 52 the remainder
// is (80 - 52) / 56 = 0.5, and 0.5 * 255 = 127.5 is cut to 127, or 7F. Beyond 80 the result stays
// at 0 and does not wrap round.
TEST_F(SceneNodeTest, AlphaFadesWithDistance) {
    struct Fade {
        float at;
        std::string colour;
    };
    for (const Fade& f : {Fade{52.0f, "FA000000 0A141E7F"}, Fade{80.0f, "FA000000 0A141E00"},
                          Fade{24.0f, "FA000000 0A141EFF"}, Fade{81.0f, "FA000000 0A141E00"}}) {
        const std::uint32_t node = world_.node(
            6, game::node_flag::kAlphaFade | game::node_flag::kPrimitiveColour | game::node_flag::kDistanceOwner,
            {f.at, 0, 0}, world_.object({{0.0f, 5}}));
        // The node's colour bytes become 10, 20, 30 and alpha 255, which print as 0A141E and FF.
        // Only the alpha byte may change with distance.
        for (std::uint32_t i = 0; i < 4; ++i)
            write_u8(rdram(), node + 0x3C + i, static_cast<std::uint8_t>(i == 3 ? 255 : 10 * (i + 1)));
        const Words words = draw(6);
        ASSERT_FALSE(words.empty());
        // The colour command has to come before the call of the level's list, or the level would
        // be drawn in the previous colour.
        EXPECT_EQ(words.front(), f.colour) << f.at;
    }
}

TEST_F(SceneNodeTest, EnvironmentColourAndLightingWrapTheLevel) {
    const std::uint32_t node = world_.node(7, game::node_flag::kEnvironmentColour, {0, 0, 0},
                                           world_.object({{0.0f, 6, game::lod_flag::kLighting}}));
    write_u32(rdram(), node + 0x40, 0x11223344u);
    bool drawn = false;
    // The first command sets geometry mode bit 00020000, which is lighting, and the last one
    // clears the same bit through the mask FDFFFF, so the next node does not inherit it. In the
    // third entry substr(9) drops the first eight digits and the space, leaving only the list
    // address.
    EXPECT_EQ(draw(7, 0, &drawn),
              (Words{"D9FFFFFF 00020000", "FB000000 11223344",
                     "DE000000 " + command_words(0, world_.list_of(6)).substr(9), "D9FDFFFF 00000000"}));
    EXPECT_TRUE(drawn);
}

// Starting from mode 0, the level's call is followed by the command that selects an RGBA16 LUT.
// The mode variable then becomes 1, so the next draw need not send the command again.
TEST_F(SceneNodeTest, TheTextureLutIsSetAfterTheLevelWhenItWasOff) {
    write_u32(rdram(), game::g_frame_tlut_mode.address, 0);
    world_.node(8, 0, {0, 0, 0}, world_.object({{0.0f, 6}}));
    const Words words = draw(8);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1], "E3001001 00008000");
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_tlut_mode.address), 1u);
}

// Texture coordinate generation (bit 00040000) is switched on and fog (bit 00010000) off around
// the level. After it, two-cycle mode, fog and full texture scale come back, and without that the
// following nodes would be drawn with the reflection's settings.
TEST_F(SceneNodeTest, ReflectionMappingUsesALookAtSlotAndAWindowOfItsOwn) {
    const std::uint16_t texture = world_.texture(32, 64, 2, 0, 0);
    const std::uint32_t node = world_.node(9, game::node_flag::kReflection, {0, 0, 100}, world_.object({{0.0f, 7}}));
    write_u32(rdram(), node + game::scene_node::kTextures, world_.texture_address(texture));
    levels_of(9);
    const std::uint32_t lookat = game::kFrameMemoryAreas[0] + 0x280;
    // The list pointer has not moved since levels_of() ran its walk, so this decodes that same
    // walk again, this time to look at single commands.
    const DecodedList list = world_.decode_frame(decoder());
    ASSERT_TRUE(list.problems.empty()) << list.problems.front();
    Words words;
    for (const auto& c : list.commands) {
        // Only commands of the frame list itself count, so the contents of called lists are left
        // out. Matrix pushes and pops, move-word commands and the end are dropped too, and the 24
        // bytes skipped are the three opening commands of 8 bytes each.
        if (c.call_depth == 0 && c.opcode() != 0xDA && c.opcode() != 0xD8 && c.opcode() != 0xDB && c.opcode() != 0xDF &&
            c.address >= world_.frame_list_start() + 24) {
            words.push_back(command_words(c.w0, c.w1));
        }
    }
    EXPECT_EQ(words,
              (Words{command_words(0xDC08000Au, lookat), command_words(0xDC08030Au, lookat + 0x10), "D9FFFFFF 00040000",
                     "D9FEFFFF 00000000", "E7000000 00000000", "E3000A01 00000000", "D7000002 10001000",
                     "F2180100 0037C1FC", command_words(0xDE000000u, world_.list_of(7)), "E7000000 00000000",
                     "E3000A01 00100000", "D9FFFFFF 00010000", "D7000002 FFFFFFFF", "D9FBFFFF 00000000"}));
    // One reflective node uses slot 0, and the counter then points to slot 1, so a second such
    // node in the frame would not overwrite directions the first still refers to.
    EXPECT_EQ(mem_u8(rdram(), game::g_lookat_slot.address), 1);
    EXPECT_EQ(mem_u32(rdram(), node + 0x34), 0u) << "the window is the call's own";
    EXPECT_EQ(mem_u8(rdram(), lookat + 8), 0x80) << "right = (-1, 0, 0)";
}

TEST_F(SceneNodeTest, MaterialsLoadTheirImageWithWindowsAndPalettes) {
    // The 64 x 32 RGBA16 block load.
    const std::uint16_t rgba = world_.texture(64, 32, 2, 0, 0x08000000u);
    std::uint32_t node = world_.node(10, 0, {0, 0, 0}, world_.object({{0.0f, 8, game::lod_flag::kMaterial}}));
    write_u32(rdram(), node + game::scene_node::kTextures, world_.texture_address(rgba));
    // This is the first texture made, so its data lies at the very start of kImages; the next one
    // lies 0x1000 further on.
    const std::string image = command_words(0xFD100000u, SceneWorld::kImages);
    // The LUT is turned off before a direct-colour image is loaded and on again after the level.
    // The block load ends at texel 7FF, since 64 * 32 - 1 = 2047, and the final tile size holds FC
    // and 7C, which are 63 and 31 in quarter texels.
    EXPECT_EQ(draw(10), (Words{"E3001001 00000000", image, "F5100000 07014060", "E6000000 00000000",
                               "F3000000 077FF080", "E7000000 00000000", "F5102000 00014060", "F2000000 000FC07C",
                               command_words(0xDE000000u, world_.list_of(8)), "E3001001 00008000"}));

    // A CI8 image through a window, clamped in S and mirrored in T, then its palette.
    const std::uint32_t palette = world_.palette(16, 31);
    const std::uint16_t indexed = world_.texture(32, 32, 1, 2, 0x08000000u | 0x10000u | 0x80000u, 0);
    node = world_.node(11, 0, {0, 0, 0}, world_.object({{0.0f, 9, game::lod_flag::kMaterial}}));
    write_u32(rdram(), node + game::scene_node::kTextures, world_.texture_address(indexed));
    const std::uint32_t window = kScratch + 0x9000;
    // Window edges are in 1/32 of a texel while tile commands take quarters, so each value is
    // divided by 8: 8 * 32 = 256 becomes 020 and 23 * 32 = 736 becomes 05C. Both edges are
    // inclusive, which makes the window 16 texels wide and 8 high.
    write_u16(rdram(), window + 0, 8 * 32);
    write_u16(rdram(), window + 2, 4 * 32);
    write_u16(rdram(), window + 4, 23 * 32);
    write_u16(rdram(), window + 6, 11 * 32);
    // A window at offset 0x30 limits the part of the image that is loaded. The one at 0x34, used
    // by the next test, only changes the tile size.
    write_u32(rdram(), node + 0x30, window);
    const Words words = draw(11);
    // Masks: S clamped (0), T = bits(4 - 11 = -7 texels, -224 in 1/32) - 5 = 3; cms 2, cmt 1. The
    // texture LUT is already RGBA16 from the first draw.
    EXPECT_EQ(words, (Words{command_words(0xFD48001Fu, SceneWorld::kImages + 0x1000), "F5480400 0704C200",
                            "E6000000 00000000", "F4020010 0705C02C", "E7000000 00000000", "F5480400 0004C200",
                            "F2020010 0005C02C", command_words(0xFD100000u, world_.palette_data(palette)),
                            "E8000000 00000000", "F5000110 07000000", "E6000000 00000000", "F0000000 0703C000",
                            "E7000000 00000000", command_words(0xDE000000u, world_.list_of(9))}));
}

// The material's entry names a ready-made list, 77, yet no call to it is expected: the tile size
// command appears where that call would be. The edges 16, 24, 80 and 96 divided by 8 give 2, 3, 10
// and 12.
TEST_F(SceneNodeTest, ADisplayListMaterialLosesItsCallToTheWindowOverride) {
    const std::uint16_t list_material = world_.texture(16, 16, 2, 0, 0);
    write_u32(rdram(), world_.texture_address(list_material) + 0x18, world_.list_of(77));
    const std::uint32_t node = world_.node(12, 0, {0, 0, 0}, world_.object({{0.0f, 10, game::lod_flag::kMaterial}}));
    write_u32(rdram(), node + game::scene_node::kTextures, world_.texture_address(list_material));
    const std::uint32_t window = kScratch + 0x9100;
    write_u16(rdram(), window + 0, 16);
    write_u16(rdram(), window + 2, 24);
    write_u16(rdram(), window + 4, 80);
    write_u16(rdram(), window + 6, 96);
    write_u32(rdram(), node + 0x34, window);
    EXPECT_EQ(draw(12), (Words{"F2002003 0000A00C", command_words(0xDE000000u, world_.list_of(10))}));
}

// The node's own palette is loaded before the level, which uses it. The inherited one follows
// because the level carries kReloadPalette, so whatever is drawn next finds the colours it
// expects.
TEST_F(SceneNodeTest, PaletteOfTheNodeAndTheInheritedOneAfterTheLevel) {
    const std::uint32_t own = world_.palette(0, 15);
    const std::uint32_t inherited = world_.palette(0, 255);
    write_u32(rdram(), world_.palette_data(inherited) + 0, 0);
    const std::uint32_t node =
        world_.node(13, 0, {0, 0, 0}, world_.object({{0.0f, 11, game::lod_flag::kReloadPalette}}));
    write_u32(rdram(), node + game::scene_node::kOverride, own);
    const Words words = draw(13, inherited);
    // A palette load takes six commands, so the count is 6 + 1 + 6. Word 7 opens the second load
    // and word 11 is its transfer, with 255 as count minus one for all 256 colours.
    ASSERT_EQ(words.size(), 13u);
    EXPECT_EQ(words[0], command_words(0xFD100000u, world_.palette_data(own)));
    EXPECT_EQ(words[6], command_words(0xDE000000u, world_.list_of(11)));
    EXPECT_EQ(words[7], command_words(0xFD100000u, world_.palette_data(inherited)));
    EXPECT_EQ(words[11], "F0000000 073FC000");
}

}  // namespace
}  // namespace render_test
