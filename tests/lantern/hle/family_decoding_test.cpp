// How each microcode family cuts its commands' words: one row per command form, run through the
// interpreter on a microcode of that family, checked on the state it leaves.
#include <gtest/gtest.h>

#include <functional>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

using namespace test_support;

// One command form. The microcode name picks the family that the scene's interpreter will decode
// the row's raw words as.
struct DecodeCase {
    const char* name;
    const char* microcode;
    std::function<void(GbiWriter&)> write;
    std::function<void(LanternScene&)> check;
};

// These helpers return references into the scene, so the results are valid only as long as the
// scene of the current row.
const Lantern::DrawData& data(LanternScene& s) { return s.harness.workload().drawData; }
Lantern::RSP& rsp(LanternScene& s) { return *s.harness.state->rsp; }
Lantern::RDP& rdp(LanternScene& s) { return *s.harness.state->rdp; }

// The names do double duty: they choose the microcode, and the loop at the end searches them for
// "EX2" to pick the matching end command.
constexpr const char* kF3D = "2.0D, 04-01-96 (F3D SDK 2.0E)";
constexpr const char* kFourTriangles = "2.0G (F3D with four triangles)";
constexpr const char* kDivided = "2.0D (F3D with divided indices)";
constexpr const char* kF3DEX = "F3DEX 1.23";
constexpr const char* kF3DEX2 = "F3DEX2.fifo 2.08";
constexpr const char* kF3DZEX2 = "F3DZEX2.NoN.fifo 2.08I";
constexpr const char* kS2DEX = "S2DEX 1.07";
constexpr const char* kS2DEX2 = "S2DEX2.fifo 2.05";

// F3D's vertex command: count - 1 in bits 20..23, first slot in 16..19.
void f3dVertices(GbiWriter& l, std::uint32_t count, std::uint32_t first) {
    // The low bits hold the byte length at 16 bytes a vertex. Three vertices from slot 0 give
    // 0x04200030. A count has to be 1 to 16, since 0 would wrap around in count - 1.
    l.raw(0x04000000 | ((count - 1) << 20) | (first << 16) | (count * 16), scene::kVertices);
}

TEST(FamilyDecoding, CommandWordsOfEveryFamily) {
    const DecodeCase cases[] = {
        {"F3D vertices and a triangle of indices times 10", kF3D,
         [](GbiWriter& l) {
             f3dVertices(l, 3, 0);
             // Indices 0, 10 and 20 stand for slots 0, 1 and 2.
             l.raw(0xBF000000, (0 << 16) | (10 << 8) | 20);
         },
         [](LanternScene& s) {
             EXPECT_EQ(data(s).srcFaceIndices, (std::vector<std::uint32_t>{0, 1, 2}));
         }},
        {"F3D move word 6 with offset 0x18 sets segment 6", kF3D, [](GbiWriter& l) { l.raw(0xBC001806, 0x123458); },
         [](LanternScene& s) { EXPECT_EQ(rsp(s).segments[6], 0x123458u); }},
        {"F3D forced matrix consumes the three commands after it", kF3D,
         [](GbiWriter& l) { l.raw(0x039E0040, scene::kModel).fillColor(1).fillColor(2).fillColor(3).fillColor(4); },
         [](LanternScene& s) {
             // The colour of 4 shows that the fourth command after the matrix was executed again
             // and not swallowed with the three before it.
             EXPECT_EQ(rdp(s).fillColorStack.current(), 4u);
             EXPECT_TRUE(rsp(s).modelViewProjInserted);
         }},
        {"F3D pop matrix only when w1 is 0", kF3D,
         [](GbiWriter& l) { l.raw(0x01040040, scene::kModel).raw(0x01040040, scene::kModel).raw(0xBD000000, 1); },
         [](LanternScene& s) { EXPECT_EQ(rsp(s).modelMatrixStackSize, 3); }},
        {"F3D other mode, high word, by shift and length", kF3D, [](GbiWriter& l) { l.raw(0xBA001402, 2 << 20); },
         [](LanternScene& s) { EXPECT_EQ((rdp(s).otherModeHigh >> 20) & 3, 2u); }},
        {"four triangles with w1 = 1 draw one", kFourTriangles,
         [](GbiWriter& l) {
             f3dVertices(l, 3, 0);
             l.raw(0xB1000000, 1);
         },
         [](LanternScene& s) { EXPECT_EQ(data(s).srcFaceIndices.size(), 3u); }},
        {"four triangles with only w1 bit 24 draw four", kFourTriangles,
         [](GbiWriter& l) {
             f3dVertices(l, 3, 0);
             // The other three triangles are all zeros and are still drawn, giving 4 * 3 = 12
             // indices. A field set for the last triangle brings in the ones before it, unlike the
             // row above, where the rest is left out.
             l.raw(0xB1000000, 1u << 24);
         },
         [](LanternScene& s) { EXPECT_EQ(data(s).srcFaceIndices.size(), 12u); }},
        {"divided indices are multiples of 5", kDivided,
         [](GbiWriter& l) {
             // The vertex count sits at bit 9 here, and indices 0, 5 and 10 become slots 0, 1 and
             // 2.
             l.raw(0x04000000 | (3 << 9), scene::kVertices).raw(0xBF000000, (0 << 16) | (5 << 8) | 10);
         },
         [](LanternScene& s) {
             EXPECT_EQ(data(s).srcFaceIndices, (std::vector<std::uint32_t>{0, 1, 2}));
         }},
        {"F3DEX vertices, two triangles and a quad", kF3DEX,
         [](GbiWriter& l) {
             // The count sits at bit 10, and indices are stored doubled, which is why each shift
             // is one more than a byte boundary. The two-triangle command draws the triangle of
             // its first word before that of its second.
             l.raw(0x04000000 | (4 << 10) | (0 << 17), scene::kVertices)
                 .raw(0xB1000000 | (0 << 17) | (1 << 9) | (2 << 1), (1 << 17) | (2 << 9) | (3 << 1))
                 .raw(0xB5000000, (0u << 25) | (1 << 17) | (2 << 9) | (3 << 1));
         },
         [](LanternScene& s) {
             // The last six indices are the quad, split along the diagonal from vertex 0 to vertex
             // 2.
             EXPECT_EQ(data(s).srcFaceIndices, (std::vector<std::uint32_t>{0, 1, 2, 1, 2, 3, 0, 1, 2, 0, 2, 3}));
         }},
        {"F3DEX2 matrix parameter 0 is a push", kF3DEX2, [](GbiWriter& l) { l.raw(0xDA380000, scene::kModel); },
         [](LanternScene& s) { EXPECT_EQ(rsp(s).modelMatrixStackSize, 2); }},
        {"F3DEX2 forced matrix consumes nothing", kF3DEX2,
         [](GbiWriter& l) { l.raw(0xDC08000E, scene::kModel).fillColor(7); },
         [](LanternScene& s) {
             // The command straight after the matrix took effect, in contrast to the F3D form,
             // which takes up three.
             EXPECT_EQ(rdp(s).fillColorStack.current(), 7u);
             EXPECT_TRUE(rsp(s).modelViewProjInserted);
         }},
        {"F3DEX2 light count is w1 / 24 and geometry mode is AND then OR", kF3DEX2,
         [](GbiWriter& l) { l.lightCount(3).geometryMode(0xFFFFFF, 0x20000); },
         [](LanternScene& s) {
             EXPECT_EQ(rsp(s).lightCount, 3u);
             // The bits are cleared before the new ones are set. 0x20000 lies inside the clear
             // mask, so the opposite order would leave 0.
             EXPECT_EQ(rsp(s).geometryMode(), 0x20000u);
         }},
        {"F3DEX2 other mode, low word, counted from the top", kF3DEX2,
         [](GbiWriter& l) { l.otherModeL(3, 29, 0x123 << 3); },
         [](LanternScene& s) { EXPECT_EQ(rdp(s).otherModeLow, 0x123u << 3); }},
        {"F3DZEX2 branches on w", kF3DZEX2,
         [](GbiWriter& l) {
             // The vertex supplies the w to compare, and the RDP-half command the address to go
             // to. A branch does not come back: the sub-list sets 9 and ends the list, whereas
             // after a call the last command would have set 1.
             l.vertex(scene::kVertices, 1, 0).rdpHalf1(scene::kSubList).raw(0x04000000, 0xFFFFFFFF).fillColor(1);
         },
         [](LanternScene& s) { EXPECT_EQ(rdp(s).fillColorStack.current(), 9u) << "branched to the sub-list"; }},
        {"S2DEX texture rectangle without its RDP-half commands draws and consumes nothing", kS2DEX,
         [](GbiWriter& l) { l.raw(0xE4000000 | (40 << 12) | 40, 0).fillColor(5); },
         [](LanternScene& s) {
             // The following fill colour was executed, so it was not mistaken for a missing half
             // of the rectangle, and no framebuffer pair was opened by a draw.
             EXPECT_EQ(rdp(s).fillColorStack.current(), 5u);
             EXPECT_EQ(s.harness.workload().framebufferPairCount, 0u);
         }},
        {"S2DEX texture rectangle followed by its RDP-half commands draws", kS2DEX,
         [](GbiWriter& l) { l.raw(0xE4000000 | (40 << 12) | 40, 0).raw(0xB4000000, 0).raw(0xB3000000, 0x04000400); },
         [](LanternScene& s) { EXPECT_EQ(s.harness.state->drawCall.triangleCount, 2u); }},
        {"S2DEX2 texture object loads once per status", kS2DEX2,
         [](GbiWriter& l) { l.raw(0x05000017, 0x350000).raw(0x05000017, 0x350000).raw(0x0B000000, 8); },
         [](LanternScene& s) {
             // The second, identical command finds the status already marked by the first and is
             // skipped, so only one load is recorded.
             EXPECT_EQ(s.harness.workload().drawData.loadOperations.size(), 1u);
             EXPECT_EQ(rsp(s).objStatusByte, 129);
             EXPECT_EQ(rsp(s).objRenderMode, 8u);
         }},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LanternScene scene(c.microcode);
        // The vertices are written for every row, whether it loads them or not; four is the most
        // that a row asks for.
        writeVertices(scene.rdram(), scene::kVertices,
                      {{-10, -10, 0, 0, 0, 0, 0, 0, 0},
                       {10, -10, 0, 0, 0, 0, 0, 0, 0},
                       {0, 10, 0, 0, 0, 0, 0, 0, 0},
                       {10, 10, 0, 0, 0, 0, 0, 0, 0}});
        // Both end commands are written, so the sub-list stops under either numbering.
        GbiWriter(scene.rdram(), scene::kSubList).fillColor(9).raw(0xDF000000, 0).raw(0xB8000000, 0);
        // A block texture object: block type, image, TMEM 0, size 63, line 2048 / 16, status 0, flag 1, mask 1.
        const std::uint32_t object = runtime::kGuestMemoryBase + 0x350000;
        runtime::write_u32(scene.rdram(), object, 0x00001033);
        runtime::write_u32(scene.rdram(), object + 4, scene::kTexture);
        runtime::write_u16(scene.rdram(), object + 8, 0);
        runtime::write_u16(scene.rdram(), object + 10, 63);
        runtime::write_u16(scene.rdram(), object + 12, 128);
        runtime::write_u16(scene.rdram(), object + 14, 0);
        runtime::write_u32(scene.rdram(), object + 16, 1);
        runtime::write_u32(scene.rdram(), object + 20, 1);
        GbiWriter list = scene.list();
        // Rows that draw need a colour image and an open scissor, so these are set up before the
        // row's own commands.
        list.colorImage(0, 2, 320, scene::kColorImage).scissor(0, 0, 0, 320 << 2, 240 << 2);
        c.write(list);
        // The end command of the family.
        const bool f3dex2Numbering = std::string(c.microcode).find("EX2") != std::string::npos;
        list.raw(f3dex2Numbering ? 0xDF000000 : 0xB8000000, 0);
        ASSERT_TRUE(scene.run());
        c.check(scene);
    }
}

}  // namespace
