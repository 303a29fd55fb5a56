// One view's set-up: the viewport, scissor and fog words, the projection and camera matrices
// against a double-precision reference, mirror mode, the free-standing elements (depth, fog,
// textures, windings, the far-point drop, screen rectangles) and the deferred passes.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core_services/asset_instances.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/view_records.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/scene_tree.h"
#include "game/render/view_matrices.h"
#include "game/render/view_setup.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"

namespace render_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Words = std::vector<std::string>;

constexpr std::uint32_t kTemplate = kScratch + 0xA000;
constexpr std::uint32_t kRect = kScratch + 0xA100;
// The tests read the results at fixed offsets from here: the viewport at 0, the view vertex at
// 0x40, the projections at 0x80 with 64 bytes a view, the first view's camera at 0x180 and the
// first pool matrix at 0x680.
constexpr std::uint32_t kBase = game::kFrameMemoryAreas[0];

// Reads one element of a fixed-point matrix. The sixteen integer halves come first and the sixteen
// fractions 32 bytes later, two elements to a word with the even column in the upper half. Joined,
// they form a signed 16.16 number: 0xFFFF and 0x0000 give -65536 / 65536 = -1.
double mtx_element(const std::uint8_t* rdram, std::uint32_t mtx, std::uint32_t r, std::uint32_t c) {
    const std::uint32_t integer = mem_u32(rdram, mtx + 8 * r + 4 * (c / 2));
    const std::uint32_t fraction = mem_u32(rdram, mtx + 32 + 8 * r + 4 * (c / 2));
    const std::uint32_t high = c % 2 == 0 ? integer >> 16 : integer & 0xFFFFu;
    const std::uint32_t low = c % 2 == 0 ? fraction >> 16 : fraction & 0xFFFFu;
    return static_cast<std::int32_t>(high << 16 | low) / 65536.0;
}

class ViewSetupTest : public RenderTest {
protected:
    ViewSetupTest() : world_(rdram()) {
        core_services_test::write_game_constants(rdram());
        write_scene_constants(rdram());
        // The frame list must be open before any set-up, because set_up() starts from its write
        // pointer.
        world_.open_frame();
        // With -1 in place of a mode, the first set-up still has to send its texture-table word,
        // which the test of the opening words expects.
        write_u32(rdram(), game::g_frame_tlut_mode.address, static_cast<std::uint32_t>(-1));
        write_u32(rdram(), game::g_frame_vtx_ptr.address, game::g_frame_vertex_buffers.address);
        write_u16(rdram(), game::g_player_count.address, 1);
        // Each template byte differs, so a copied byte can be told from one that the set-up wrote:
        // byte 4 must arrive as 0xA4.
        for (std::uint32_t i = 0; i < 16; ++i)
            runtime::write_u8(rdram(), kTemplate + i, static_cast<std::uint8_t>(0xA0 + i));
        set_viewport(0, 0);
    }
    // Fills the viewport record of one view with a 320 x 240 screen. Kind 0 gives a perspective
    // projection and kind 1 an orthographic one. All views share the same template and rectangle.
    void set_viewport(std::uint32_t view, std::uint32_t kind) {
        const std::uint32_t r = game::viewport_record(view);
        write_u32(rdram(), r + game::viewport::kTemplate, kTemplate);
        write_u32(rdram(), r + game::viewport::kRect, kRect);
        // The rectangle is left, top, right, bottom: 0, 0, 320, 240.
        for (std::uint16_t i = 0; i < 4; ++i)
            write_u16(rdram(), kRect + 2 * i, std::uint16_t{0} + (i == 2 ? 320 : i == 3 ? 240 : 0));
        write_u32(rdram(), r + game::viewport::kProjectionKind, kind);
        write_f32(rdram(), r + game::viewport::kFieldOfView, 60.0f);
        write_f32(rdram(), r + game::viewport::kWidth, 320.0f);
        write_f32(rdram(), r + game::viewport::kHeight, 240.0f);
        write_f32(rdram(), r + game::viewport::kCentreX, 160.0f);
        write_f32(rdram(), r + game::viewport::kCentreY, 120.0f);
        write_f32(rdram(), r + game::viewport::kAspect, 4.0f / 3.0f);
        write_f32(rdram(), r + game::viewport::kNear, 2.5f);
        write_f32(rdram(), r + game::viewport::kFar, 2000.0f);
        write_u16(rdram(), r + game::viewport::kFogStart, 900);
        write_u16(rdram(), r + game::viewport::kFogEnd, 1000);
        write_u32(rdram(), r + game::viewport::kFogColour, 0x0A141EFFu);
    }
    // Runs the set-up for one view and returns only the words it added. The list is not rewound,
    // so several calls in one test append to it, and each result covers its own call.
    Words set_up(std::uint32_t view) {
        const std::uint32_t mark = mem_u32(rdram(), game::g_frame_dl_ptr.address);
        call()
            .u32(view)
            .u32(0)
            .u32(0)
            .u32(game::g_view_records.address + game::kViewRecordSize * view)
            .call(game::gfx_view_setup);
        return words_since(game::g_frame_dl_ptr.address, world_.frame_list_start(), mark);
    }
    // Element `index` with `points` points at `xyz`, colour 0x10203040 + k.
    std::uint32_t element(std::uint32_t index, std::uint16_t flags, std::int16_t points, std::int16_t depth = 0,
                          float x = 0.0f) {
        const std::uint32_t e = game::ui_element_address(index);
        write_u16(rdram(), e + 0, static_cast<std::uint16_t>(points));
        write_u16(rdram(), e + 2, flags);
        write_u16(rdram(), e + 4, 0);
        write_u16(rdram(), e + 6, static_cast<std::uint16_t>(depth));
        // Four points are always written, whatever `points` says. Point k has x = 10k, y = 20 and
        // z = 30, except that point 1 takes its x from the argument.
        for (std::uint32_t k = 0; k < 4; ++k) {
            const std::uint32_t p = e + 8 + 20 * k;
            write_f32(rdram(), p, k == 1 ? x : 10.0f * static_cast<float>(k));
            write_f32(rdram(), p + 4, 20.0f);
            write_f32(rdram(), p + 8, 30.0f);
            write_u32(rdram(), p + 0x0C, 0x00100020u * (k + 1));
            write_u32(rdram(), p + 0x10, 0x10203040u + k);
        }
        // The count follows the last index written, so elements have to be created in rising
        // order; going back to a lower index would cut off the later ones.
        write_u32(rdram(), game::g_ui_element_count.address, index + 1);
        return e;
    }

    SceneWorld world_;
};

TEST_F(ViewSetupTest, ViewportScissorFogAndMatricesOpenTheView) {
    const Words words = set_up(0);
    ASSERT_GE(words.size(), 13u);
    // Scissor bounds are in quarter pixels: 320 * 4 = 0x500 and 240 * 4 = 0x3C0. Fog 900..1000
    // gives 128000 / 100 = 0x500 and (128000 - 230400) / 100 = -1024, or 0xFC00. The normalisation
    // value 4 is 131072 / (40 + 32000), rounded down.
    EXPECT_EQ(Words(words.begin(), words.begin() + 13),
              (Words{command_words(0xDC080008u, kBase), "E7000000 00000000", "ED000000 005003C0", "F8000000 0A141EFF",
                     "DB080000 0500FC00", "E3000A01 00100000", "D9FFFFFF 00010000", "E2001D00 00000000",
                     "E3001001 00008000", "DB0E0000 00000004", command_words(0xDA380007u, kBase + 0x80),
                     command_words(0xDA380005u, kBase + 0x180), command_words(0xDA380003u, kBase + 0x680)}));
    // Half the width in quarter pixels, 160 * 4; the height gives 120 * 4 in the same way, and the
    // centre repeats both numbers.
    EXPECT_EQ(mem_u16(rdram(), kBase + 0), 640);
    EXPECT_EQ(mem_u16(rdram(), kBase + 2), 480);
    EXPECT_EQ(mem_u16(rdram(), kBase + 8), 640);
    EXPECT_EQ(mem_u16(rdram(), kBase + 10), 480);
    EXPECT_EQ(runtime::mem_u8(rdram(), kBase + 4), 0xA4) << "the rest of the template is copied";
    // The first word holds the integer halves of the first two elements, so this is -1 followed by
    // 0.
    EXPECT_EQ(mem_u32(rdram(), kBase + 0x680), 0xFFFF0000u) << "x flipped without mirror mode";
}

// 128000 / (end - start) and (128000 - 256 start) / (end - start), divided as the console does:
// an empty range (start = end) divides by zero without a fault and gives -1 for both.
TEST_F(ViewSetupTest, FogRangesBecomeTheMicrocodesMultiplierAndOffset) {
    struct Fog {
        std::uint16_t start;
        std::uint16_t end;
        const char* word;
    };
    // For 996..1000 the multiplier is 128000 / 4 = 32000 (0x7D00) and the offset (128000 - 254976)
    // / 4 = -31744 (0x8400). The reversed range 1000..900 flips both signs and gives -1280 and
    // 1280.
    for (const Fog& f :
         {Fog{900, 1000, "DB080000 0500FC00"}, Fog{0, 1000, "DB080000 00800080"}, Fog{996, 1000, "DB080000 7D008400"},
          Fog{1000, 900, "DB080000 FB000500"}, Fog{500, 500, "DB080000 FFFFFFFF"}}) {
        const std::uint32_t r = game::viewport_record(0);
        write_u16(rdram(), r + game::viewport::kFogStart, f.start);
        write_u16(rdram(), r + game::viewport::kFogEnd, f.end);
        const Words words = set_up(0);
        ASSERT_GE(words.size(), 5u);
        EXPECT_EQ(words[4], f.word) << f.start << ".." << f.end;
    }
}

TEST_F(ViewSetupTest, ProjectionAndCameraFollowTheReference) {
    // A camera turned a quarter about y, looking along +x.
    const std::uint32_t record = game::g_view_records.address;
    const float orientation[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    // The orientation is the first nine floats of the view record, row by row.
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), record + 4 * i, orientation[i]);
    set_up(0);
    const double f = 1.0 / std::tan(60.0 * M_PI / 360.0);
    // The matrices work in units sixteen times finer than the viewport record: 2.5 * 16 = 40 and
    // 2000 * 16 = 32000.
    const double n = 40.0, far = 32000.0;
    const double perspective[4][4] = {{f / (4.0 / 3.0), 0, 0, 0},
                                      {0, f, 0, 0},
                                      {0, 0, (n + far) / (n - far), -1},
                                      {0, 0, 2 * n * far / (n - far), 0}};
    for (std::uint32_t r = 0; r < 4; ++r) {
        for (std::uint32_t c = 0; c < 4; ++c) {
            // The stored elements are rounded to 16.16 fixed point, so they can only come close to
            // the double-precision reference.
            EXPECT_NEAR(mtx_element(rdram(), kBase + 0x80, r, c), perspective[r][c], 1e-3) << r << c;
        }
    }
    // Looking from the origin at (-1, 0, 0) (x mirrored by s = -1) with up (0, 1, 0): the
    // view's columns are right, up and back.
    const double look[3] = {1, 0, 0};  // -(target - eye), normalised
    const double up[3] = {0, 1, 0};
    // The cross product of up and back, here (0, 0, -1).
    const double right[3] = {up[1] * look[2] - up[2] * look[1], up[2] * look[0] - up[0] * look[2],
                             up[0] * look[1] - up[1] * look[0]};
    for (std::uint32_t r = 0; r < 3; ++r) {
        EXPECT_NEAR(mtx_element(rdram(), kBase + 0x180, r, 0), right[r], 1e-4);
        EXPECT_NEAR(mtx_element(rdram(), kBase + 0x180, r, 1), up[r], 1e-4);
        EXPECT_NEAR(mtx_element(rdram(), kBase + 0x180, r, 2), look[r], 1e-4);
        // The translation is exactly zero, so this is compared without a tolerance.
        EXPECT_EQ(mtx_element(rdram(), kBase + 0x180, 3, r), 0.0) << "the camera sits at the origin";
    }
    EXPECT_EQ(mtx_element(rdram(), kBase + 0x180, 3, 3), 1.0);
}

TEST_F(ViewSetupTest, OrthographicViewsSendNoNormalisation) {
    set_viewport(1, 1);
    const Words words = set_up(1);
    // A perspective view has its normalisation word at index 9. Here the projection itself stands
    // there, so that word was left out. View 1's matrix follows view 0's by 64 bytes.
    EXPECT_EQ(words[9], command_words(0xDA380007u, kBase + 0x80 + 64));
    // An orthographic projection scales the full width and height to the range -1..1, hence 2 /
    // 320 and 2 / 240.
    EXPECT_NEAR(mtx_element(rdram(), kBase + 0xC0, 0, 0), 2.0 / 320.0, 1e-4);
    EXPECT_NEAR(mtx_element(rdram(), kBase + 0xC0, 1, 1), 2.0 / 240.0, 1e-4);
}

TEST_F(ViewSetupTest, MirrorModeKeepsXAndReversesWindings) {
    // Three points give one triangle command (05) and four give a two-triangle command (06), so
    // both forms are checked.
    element(0, 0x1, 3);
    element(1, 0x1, 4);
    write_u8(rdram(), game::g_mirror_mode.address, 1);
    const Words words = set_up(0);
    // The first element is +1 here; without mirror mode it is -1.
    EXPECT_EQ(mem_u32(rdram(), kBase + 0x680), 0x00010000u);
    std::vector<std::string> triangles;
    for (const std::string& w : words) {
        if (w.starts_with("05") || w.starts_with("06")) triangles.push_back(w);
    }
    // The command bytes are vertex indices times two. 05020004 is the triangle 1, 0, 2 and
    // 05040002 is 2, 0, 1: the same corners in the opposite direction. Both triangles of the quad
    // turn round in the same way.
    EXPECT_EQ(triangles, (Words{"05020004 00000000", "06020004 00000604"}));
    write_u8(rdram(), game::g_mirror_mode.address, 0);
    triangles.clear();
    for (const std::string& w : set_up(0)) {
        if (w.starts_with("05") || w.starts_with("06")) triangles.push_back(w);
    }
    EXPECT_EQ(triangles, (Words{"05040002 00000000", "06040002 00000406"}));
}

TEST_F(ViewSetupTest, ElementsSwitchDepthAndFogOnlyWhenTheyChange) {
    element(0, 0x2001, 4, 100);
    element(1, 0x2001, 4, 200);
    element(2, 0x0001, 4);
    element(3, 0x0101, 3);
    element(4, 0x0001, 3);
    element(5, 0x0002, 3);  // view 1 only
    element(6, 0x8001, 3);  // not drawn
    const Words words = set_up(0);
    // The load of the first pool matrix is the last word before the elements, so their commands
    // are searched for from there.
    const auto at = std::find(words.begin(), words.end(), command_words(0xDA380003u, kBase + 0x680));
    ASSERT_NE(at, words.end());
    const std::uint32_t v = game::g_frame_vertex_buffers.address;
    // State is sent only where it differs from the element before. The vertex addresses rise by 16
    // bytes a point: three quads take 64 each and reach v + 192, and the first triangle takes 48
    // and leads to v + 240. Depths sit in the upper half of their word, so 100 is 0x00640000.
    const Words expected{
        // Element 0: depth 100, fogged, untextured.
        "E7000000 00000000", "E2001D00 00000004", "EE000000 00640000", "FA000000 10203040", "E200001C C8104A70",
        "FCFFFFFF FFFE7638", command_words(0x01004008u, v), "06040002 00000406",
        // Element 1: only the new depth.
        "E7000000 00000000", "EE000000 00C80000", "FA000000 10203040", command_words(0x01004008u, v + 64),
        "06040002 00000406",
        // Element 2: back to the pixel's depth.
        "E7000000 00000000", "E2001D00 00000000", "FA000000 10203040", command_words(0x01004008u, v + 128),
        "06040002 00000406",
        // Element 3: fog off around it.
        "E7000000 00000000", "D9FEFFFF 00000000", "E7000000 00000000", "E3000A01 00000000", "E200001C 00504A50",
        "FCFFFFFF FFFE793C", command_words(0x01003006u, v + 192), "05040002 00000000",
        // Element 4: fog on again.
        "E7000000 00000000", "D9FFFFFF 00010000", "E7000000 00000000", "E3000A01 00100000", "FA000000 10203040",
        "E200001C C8104A70", "FCFFFFFF FFFE7638", command_words(0x01003006u, v + 240), "05040002 00000000"};
    // Only as many words as expected are compared, so whatever closes the view after the last
    // element is left out.
    EXPECT_EQ(Words(at + 1, at + 1 + static_cast<std::ptrdiff_t>(expected.size())), expected);
    // Vertices: relative to the camera at the origin, in model units.
    EXPECT_EQ(mem_s16(rdram(), v + 16), 0);
    // Vertex 0 starts at v, with its y two bytes in. Texture coordinates and colour are carried
    // over unchanged from the element's point.
    EXPECT_EQ(mem_u16(rdram(), v + 2), 20);
    EXPECT_EQ(mem_u32(rdram(), v + 8), 0x00100020u);
    EXPECT_EQ(mem_u32(rdram(), v + 12), 0x10203040u);
    // Three quads and two triangles make 18 vertices, or 288 bytes. Elements 5 and 6 take no
    // vertex space.
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_vtx_ptr.address), v + 288);
}

TEST_F(ViewSetupTest, FarPointsDropTheElementAfterItsSync) {
    // An x of 40000 does not fit the signed 16-bit coordinate of a vertex, which ends at 32767.
    element(0, 0x2001, 4, 100, 40000.0f);
    const Words words = set_up(0);
    const auto at = std::find(words.begin(), words.end(), command_words(0xDA380003u, kBase + 0x680));
    // The sync and depth words are already in the list when the point is found to be too far, so
    // they remain; no vertex load or triangle follows them.
    EXPECT_EQ(Words(at + 1, words.end()),
              (Words{"E7000000 00000000", "E2001D00 00000004", "EE000000 00640000", "E2001D00 00000000"}))
        << "the closing restores the pixel's depth";
    // The pointer is back at, or never left, the start of the buffer, so a dropped element uses no
    // vertices.
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_vtx_ptr.address), game::g_frame_vertex_buffers.address);
}

TEST_F(ViewSetupTest, ScreenRectanglesFillInTheFirstPointsColour) {
    const std::uint32_t e = element(0, 0x4001, 4);
    // Points 0 and 1 give opposite corners of the rectangle, at offsets 8 and 28 of the element.
    // The other two points play no part in the expected words.
    write_f32(rdram(), e + 8, 10.5f);
    write_f32(rdram(), e + 12, 20.0f);
    write_f32(rdram(), e + 28, 110.0f);
    write_f32(rdram(), e + 32, 60.9f);
    const Words words = set_up(0);
    const auto at = std::find(words.begin(), words.end(), command_words(0xDA380003u, kBase + 0x680));
    // Fractions are dropped before the corners become quarter pixels: 10.5 gives 10 * 4 = 0x28 and
    // 60.9 gives 60 * 4 = 0xF0. The fill word holds the lower right corner first.
    EXPECT_EQ(Words(at + 1, at + 6), (Words{"E7000000 00000000", "E200001C 00504240", "FCFFFFFF FFFDF6FB",
                                            "FA000000 10203040", "F61B80F0 00028050"}));
}

TEST_F(ViewSetupTest, CameraSpaceElementsTurnWithTheView) {
    const std::uint32_t record = game::g_view_records.address;
    const float orientation[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), record + 4 * i, orientation[i]);
    // A large camera offset makes a wrong subtraction obvious: the x below would be thousands away
    // from -20.
    world_.set_camera(0, {5000.0f, 0, 0});
    element(0, 0x0011, 3);
    set_up(0);
    const std::uint32_t v = game::g_frame_vertex_buffers.address;
    // Point 1 (0, 20, 30) times the orientation: (-20, 0, 30), whatever the camera position.
    EXPECT_EQ(mem_s16(rdram(), v + 16), -20);
    EXPECT_EQ(mem_s16(rdram(), v + 18), 0);
    EXPECT_EQ(mem_s16(rdram(), v + 20), 30);
}

TEST_F(ViewSetupTest, AViewWithoutNodesStillSetsUpAndDrawsItsElements) {
    element(0, 0x0001, 3);
    const Words words = set_up(0);
    EXPECT_NE(std::find(words.begin(), words.end(), "05040002 00000000"), words.end());
    // With no nodes to defer, the list head is -1, its empty value.
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_deferred_a.address), -1);
}

TEST_F(ViewSetupTest, DeferredPassesAreWalkedAfterTheElements) {
    // The chain order is the reverse of the expected drawing order. Nodes 0, 1 and 2 carry levels
    // 3, 2 and 1, so a plain walk would give 3, 2, 1; only drawing the unflagged node first, then
    // pass A and then pass B gives 1, 2, 3.
    world_.node(0, game::node_flag::kPassB, {0, 0, 10}, world_.object({{0.0f, 3}}));
    world_.node(1, game::node_flag::kPassA, {0, 0, 10}, world_.object({{0.0f, 2}}));
    world_.node(2, 0, {0, 0, 10}, world_.object({{0.0f, 1}}));
    world_.chain({0, 1, 2});
    write_u16(rdram(), game::g_scene_root.address, 0);
    element(0, 0x0001, 3);
    set_up(0);
    const DecodedList list = world_.decode_frame(decoder());
    // The message is evaluated only when the assertion fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(list.problems.empty()) << list.problems.front();
    EXPECT_EQ(SceneWorld::levels_drawn(list), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_pass_b.address), 1) << "the pass flags keep their values";
}

TEST_F(ViewSetupTest, SingleViewsPointTheViewVertexAtTheCamera) {
    set_up(0);
    // Offset 4 in a vertex is its z coordinate.
    EXPECT_EQ(mem_s16(rdram(), kBase + 0x40 + 4), 480) << "billboard [2][2] of the default camera";
    write_u16(rdram(), game::g_player_count.address, 2);
    set_up(0);
    // The second set-up writes the same vertex again, and with two players it has to replace the
    // 480 with 0 rather than leave it there.
    EXPECT_EQ(mem_s16(rdram(), kBase + 0x40 + 4), 0);
}

}  // namespace
}  // namespace render_test
