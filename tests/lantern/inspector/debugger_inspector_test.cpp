// The debugger drawn over fabricated frames, read back as a transcript of its lines: the
// values the window computes, the colours it gives draws, and how a warning or a picked draw
// opens the tree at one path for one frame.
#include "lantern/src/inspector/debugger_inspector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "lantern/src/common/matrix_functions.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/renderer/fabricated_workload.h"
#include "tests/support/renderer/inspector_fakes.h"
#include "tests/support/renderer/recording_widgets.h"

namespace Lantern {
namespace {

using test_support::FabricatedWorkload;

// The lines of `expected` appear in the transcript in that order (indentation ignored).
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // The position is kept from one wanted line to the next, so each search starts after the
    // previous match. Lines in between are skipped, which means a test that needs a line to be
    // absent must check that separately.
    std::size_t at = 0;
    for (const std::string& wanted : expected) {
        bool found = false;
        for (; at < lines.size(); ++at) {
            const std::size_t start = lines[at].find_first_not_of(' ');
            // A blank line gives npos, and substr(npos) would throw, so it is turned into an empty
            // string. That lets a wanted "" match a spacer line.
            if ((start == std::string::npos ? std::string() : lines[at].substr(start)) == wanted) {
                found = true;
                ++at;
                break;
            }
        }
        if (!found) {
            // A failed search has run through the whole transcript, so every later line would be
            // reported missing too. Stopping here reports just the first one.
            ADD_FAILURE() << "missing, or out of order: \"" << wanted << "\"";
            return;
        }
    }
}

// The debugger and the fakes live for a whole test, so state such as the pause or the selection
// carries over from one drawn frame to the next.
class DebuggerTest : public testing::Test {
protected:
    void drawFrame(Workload& workload, const VIRegisters& vi = {}) {
        // Clearing drops the recorded output of the previous frame, but scripted input such as
        // keys, pressed and open stays in force until the test changes it. A label left in pressed
        // is therefore pressed again in the next frame.
        widgets.clear();
        Lantern::DebuggerServices services{widgets, textures, tileCopies, dialogs};
        debugger.draw(services, vi, workload, key, createPreset);
    }

    test_support::RecordingWidgets widgets;
    test_support::FakeTextureInspection textures;
    test_support::FakeTileCopies tileCopies;
    test_support::FakeDialogs dialogs;
    DebuggerInspector debugger;
    // The debugger receives the key and the flag below by reference and fills them in when a draw
    // call mod is requested.
    DrawCallKey key;
    bool createPreset = false;
};

// Two pairs: a fill rectangle, then a textured perspective draw of two triangles.
FabricatedWorkload twoPairs() {
    FabricatedWorkload frame;
    DrawCall fill;
    fill.otherModeH = 3u << 20;
    fill.fillColor = 0x003F003F;
    fill.triangleCount = 1;
    // Rectangle coordinates are in quarter pixels: 1276 / 4 = 319 and 956 / 4 = 239, the values
    // the draw's Rect line shows in brackets.
    fill.rect = SubpixelRect(0, 0, 1276, 956);
    frame.pair(0x400000).projection(kProjectionRectangle).drawCall(fill);
    frame.pair(0x500000, 0x600000)
        .projection(kProjectionPerspective)
        .screenTriangles(
            {{10, 10, 0.5f}, {100, 10, 0.5f}, {10, 100, 0.5f}, {100, 10, 0.5f}, {100, 100, 0.5f}, {10, 100, 0.5f}});
    // The indices are pair, projection and call. The reference edits the draw already stored in
    // the frame, so the builder must have added its triangles first.
    DrawCall& textured = frame.call(1, 0, 0);
    // The high word comes first here, but the window prints the low word first: 0x00FFFFFF as
    // 16777215, then 0xFFFE793C as 4294867260.
    textured.combine = (std::uint64_t(0xFFFE793C) << 32) | 0x00FFFFFF;
    // Index and count give this draw load operations 0 and 1. A warning about operation 1 is
    // traced back to this draw through that range.
    textured.loadIndex = 0;
    textured.loadCount = 2;
    textured.tileIndex = 0;
    textured.tileCount = 1;
    textured.drawAttributeChanges = (1u << 7) | (1u << 9) | (1u << 30);
    Workload& w = frame.workload();
    // Operation 0 keeps its defaults and is shown as type Tile. Operation 1 is made a Block, whose
    // lrt of 0x800 appears as DXT 2048.
    w.drawData.loadOperations.resize(2);
    w.drawData.loadOperations[1].type = LoadType::Block;
    w.drawData.loadOperations[1].lrt = 0x800;
    w.drawData.callTiles.resize(1);
    w.drawData.callTiles[0].hash = 0x1;
    w.drawData.callTiles[0].maxS = -1;  // below min: no texcoord lines
    // This pair asks for no synchronization, so the single one in the statistics comes from its
    // being the last pair.
    w.framebufferPairs[1].syncRequired = 0;
    return frame;
}

TEST_F(DebuggerTest, StatisticsCountTrianglesAndTheLastPairAsASynchronization) {
    FabricatedWorkload frame = twoPairs();
    drawFrame(frame.workload());
    // The two views have different upper limits: the framebuffer view stops at the last pair, 2 -
    // 1 = 1, while the draw view goes up to the number of draws, 2. The triangles are 1 from the
    // rectangle plus 2 from the textured draw.
    expectInOrder(widgets.lines, {"(button) Pause (F4)", "View Framebuffer = -1 in [-1, 1] [ ] View Depth Buffer",
                                  "View Draw Call = -1 in [-1, 2]", "Frame stats", "Draw calls: 2", "Triangles: 3",
                                  "Framebuffer Pairs: 2", "RDRAM Synchronizations: 1", "[ ] Free Camera Enabled",
                                  "[-] VI", "", "[-] Framebuffers #0", "[-] Framebuffers #1"});
    // No framebuffer is chosen at -1, so there is no depth image to switch to and the checkbox is
    // drawn disabled.
    EXPECT_TRUE(widgets.drawnDisabled.at("View Depth Buffer"));
}

// With no pairs and no draws, the stale framebuffer index 3 becomes -1 and the entered draw index
// 7 is cut to the draw count, 0.
TEST_F(DebuggerTest, WithoutPairsTheFramebufferViewIsForcedOffAndTheDrawViewTakesTheCount) {
    FabricatedWorkload empty;
    debugger.viewFramebufferIndex = 3;
    widgets.setValues["View Draw Call"] = 7;
    drawFrame(empty.workload());
    EXPECT_EQ(debugger.viewFramebufferIndex, -1);
    EXPECT_EQ(debugger.viewDrawCallIndex, 0);
    FabricatedWorkload frame = twoPairs();
    widgets.setValues["View Draw Call"] = 2;
    widgets.setValues["View Framebuffer"] = 1;
    drawFrame(frame.workload());
    EXPECT_EQ(debugger.viewDrawCallIndex, 2);  // one past the last draw is accepted
    EXPECT_EQ(debugger.viewAddress, 0x500000u);
    EXPECT_FALSE(widgets.drawnDisabled.at("View Depth Buffer"));
    // The same pair is still viewed, so changing this flag alone must move the address from the
    // colour image to the depth image.
    debugger.viewDepthBuffer = true;
    drawFrame(frame.workload());
    EXPECT_EQ(debugger.viewAddress, 0x600000u);
}

TEST_F(DebuggerTest, F4AndTheButtonFlipThePauseOnEveryPress) {
    FabricatedWorkload frame = twoPairs();
    // The key stays down for two frames and each of them flips the pause, so it goes on and then
    // off again. The button then turns it on once more.
    widgets.keys = {DebuggerInspector::kPauseScancode};
    drawFrame(frame.workload());
    EXPECT_TRUE(debugger.paused);
    drawFrame(frame.workload());  // a key repeat counts as a press
    EXPECT_FALSE(debugger.paused);
    widgets.keys.clear();
    widgets.pressed = {"Pause (F4)"};
    drawFrame(frame.workload());
    EXPECT_TRUE(debugger.paused);
    widgets.pressed.clear();
    // This frame has no input and shows the label that goes with the settled paused state.
    drawFrame(frame.workload());
    EXPECT_EQ(widgets.linesStartingWith("(button) Resume (F4)").size(), 1u);
}

TEST_F(DebuggerTest, TheVISectionShowsEachRegisterFieldAsWorkedOutByHand) {
    VIRegisters vi;
    // In 0x3216 the low two bits are 2, the 16-bit type. Bit 2 is set for gamma dither, bit 3 is
    // clear for gamma correction, and bit 4 is set for divot. Bits 8 and 9 hold 2 for the
    // anti-aliasing mode, and bits 12 to 15 hold the pixel advance, 3.
    vi.status = 0x3216;
    vi.origin = 0x100280;
    // From the low end, the fields are 0x39 = 57, 0x22 = 34, the four bits 5, and then 0x3E = 62.
    vi.burst = 0x03E52239;
    // The low 12 bits 0xC69 give 3177 and the upper half 0x15 gives the leap of 21.
    vi.hSync = 0x00150C69;
    // Leap A is in the upper half, 0xC6F = 3183, and Leap B in the lower, 0xC6E = 3182. The two
    // start registers below are split the same way, with the start in the upper half: 0x6C = 108
    // and 0x2EC = 748.
    vi.leap = 0x0C6F0C6E;
    vi.hStart = 0x006C02EC;
    vi.vStart = 0x002501FF;
    // The scale shown is the inverse of the register's step, in which 0x400 stands for one: 1024 /
    // 512 = 2.
    vi.xScale = 0x200;
    // The low half, 0x400, gives a scale of 1, and the upper half is the offset, 0x40 / 1024 =
    // 0.0625.
    vi.yScale = 0x00400400;
    widgets.open = {"VI"};
    FabricatedWorkload frame = twoPairs();
    drawFrame(frame.workload(), vi);
    expectInOrder(widgets.lines, {"[+] VI",
                                  "Status:",
                                  "Type: 16_BIT",
                                  "Gamma Dither Enable: 1",
                                  "Gamma Correction Enable: 0",
                                  "Divot Enable: 1",
                                  "Anti-Aliasing Mode: RESAMP_ONLY",
                                  "Pixel Advance: 3",
                                  "Dither Filter: 0",
                                  "Origin: 1049216 / 0x100280",
                                  "Burst:",
                                  "H Sync Width: 57",
                                  "Color Width: 34",
                                  "V Sync Width: 5",
                                  "Color Start: 62",
                                  "H Sync:",
                                  "H Sync: 3177",
                                  "Leap: 21",
                                  "Leap:",
                                  "Leap A: 3183",
                                  "Leap B: 3182",
                                  "H Region:",
                                  "H Start: 108",
                                  "H End: 748",
                                  "V Region:",
                                  "V Start: 37",
                                  "V End: 511",
                                  "X Transform:",
                                  "X Scale: 2.000000",
                                  "X Offset: 0.000000",
                                  "Y Transform:",
                                  "Y Scale: 1.000000",
                                  "Y Offset: 0.062500"});
}

TEST_F(DebuggerTest, AnOpenDrawShowsItsStateInOrder) {
    // Opening every node puts the whole tree in the transcript, so the order below covers nested
    // sections as well as the headings.
    widgets.openAll = true;
    FabricatedWorkload frame = twoPairs();
    drawFrame(frame.workload());
    expectInOrder(
        widgets.lines,
        {"[+] Framebuffers #1",
         "Display List Address: 0x00000000",
         "Flush Reason: No valid reason provided.",
         "Color:",
         "Address: 5242880 / 0x500000",
         "Color format: G_IM_FMT_RGBA",
         "Pixel size: G_IM_SIZ_16b",
         "Width: 320",
         "Depth:",
         "Address: 6291456 / 0x600000",
         "[+] Perspective #0",
         "[+] Call #0",
         "(button) Create draw call mod",
         "Draw Attributes Changed",
         "Combine",
         "OtherMode",
         "Triangle count: 2",
         "Face Indices Start: 0",
         "[+] Vertex contents",
         "#0: INDEX 0 POS 0.00 0.00 0.00 TC 0.00 0.00 NORM/COL 0 0 0 0 VIEWPROJ 0 WORLD 0 FOG 0 LIGHT 0/0 LOOKAT 0 "
         "POS_TF 0.00 0.00 0.00 0.00 POS_SCR 10.00 10.00 0.5000",
         "[+] Min/Max model matrix: 0/0",
         "[+] Load operation #0:",
         "Type: Tile",
         "[+] Load operation #1:",
         "Type: Block",
         "Tile #0",
         "DXT 2048",
         "[+] Texture tile #0:",
         "Sample Width 0",
         "Hash: 0x0000000000000001 (button) Replace (button) Copy hash",
         "(button) Dump TMEM",
         "[+] Combine: 16777215 4294867260",
         "Cycle #1:",
         "Color: (C_ZERO(15) - C_ZERO(15)) * C_ZERO(31) + C_SHADE(4)",
         "Alpha: (A_ZERO(7) - A_ZERO(7)) * A_ZERO(7) + A_SHADE(4)",
         "[+] Other mode low: 0",
         "Alpha compare: G_AC_NONE",
         "Z source: G_ZS_PIXEL",
         "Z mode: ZMODE_OPA",
         "Force blender: 0",
         "Blender cycles used: 1",
         "Blender cycles computed: 0",
         "Blender simple emulation: 1",
         "Cycle #0:",
         "P: CC_OR_BLENDER",
         "Color = (CC_OR_BLENDER * CC_ALPHA + CC_OR_BLENDER * ONE_MINUS_A)",
         "Cycle #1:",
         "[+] Other mode high: 0",
         "Cycle type: G_CYC_1CYCLE",
         "Texture filtering: G_TF_POINT",
         "Combiner key: G_CK_NONE",
         "[+] Geometry mode: 0",
         "Lighting: 0",
         "Shading smooth: 0",
         "Prim color: 0.000000 0.000000 0.000000 0.000000",
         "Fill color: 0.000000 0.000000 0.000000 0.000000",
         "Convert K: 0 0 0 0 0 0",
         "Scissor Mode: 0",
         "(button) Dump Pixel Shader",
         "(button) Dump Vertex Shader"});
    // The ordered check ignores extra lines, so the sections that must not appear are looked for
    // one by one. The texture coordinate lines are left out because the tile's maximum is below
    // its minimum.
    EXPECT_TRUE(widgets.linesStartingWith("Min Texcoord").empty());
    EXPECT_TRUE(widgets.linesStartingWith("Blender approximation").empty());
    EXPECT_TRUE(widgets.linesStartingWith("Framebuffer Operations").empty());
    // Neither draw forces blending, so no blender formula may show a divisor.
    for (const std::string& line : widgets.lines) EXPECT_EQ(line.find(" / ("), std::string::npos) << line;
    // The fill rectangle's colour is its 16-bit word unpacked.
    expectInOrder(widgets.lines,
                  {"[+] Framebuffers #0", "[+] Rectangle #0", "[+] Call #0",
                   "Rect: 0 0 1276 956 (0.00 0.00 319.00 239.00)", "Dsdx: 0 (0.000000)", "[+] Triangle contents"});
}

TEST_F(DebuggerTest, ForcedBlendingAndANegativeStepAndEndOperationsShowAsWorkedOut) {
    widgets.openAll = true;
    FabricatedWorkload frame = twoPairs();
    DrawCall& fill = frame.call(0, 0, 0);
    // Zero selects one-cycle mode in place of the cycle type that twoPairs gave this rectangle.
    fill.otherModeH = 0;
    // This is the force-blend bit. With it the blender computes one cycle instead of none, and the
    // colour formula is divided by the sum of its two weights.
    fill.otherModeL = 0x4000;
    // The raw number is printed as unsigned 32 bits, 4294967296 - 1024 = 4294966272, while the
    // bracketed value keeps the sign: -1024 / 1024 = -1.
    fill.rectDsdx = -1024;
    FramebufferOperation write;
    write.type = FramebufferOperation::WriteChanges;
    write.address = 0x400000;
    // The operation goes into the end list alone, so the heading for start operations must stay
    // out of the transcript.
    frame.workload().framebufferPairs[0].endOperations.push_back(write);
    drawFrame(frame.workload());
    // The end operations are listed before the pair's draws, so the rectangle's Dsdx line must
    // follow them.
    expectInOrder(
        widgets.lines,
        {"[+] Framebuffer Operations(End)", "[+] Operation #0", "WriteChanges", "Address: 0x00400000", "Tile ID: 0",
         "Dsdx: 4294966272 (-1.000000)", "Blender cycles computed: 1", "Cycle #0:",
         "Color = (CC_OR_BLENDER * CC_ALPHA + CC_OR_BLENDER * ONE_MINUS_A) / (CC_ALPHA + ONE_MINUS_A)", "Cycle #1:"});
    EXPECT_TRUE(widgets.linesStartingWith("[+] Framebuffer Operations(Start)").empty());
}

TEST_F(DebuggerTest, AWarningOnALoadOperationOpensExactlyItsPathForOneFrame) {
    FabricatedWorkload frame = twoPairs();
    // The warning gives just the load operation's index, 1. The debugger has to find the draw
    // whose load range holds it, here the textured draw of pair 1. Index 9 lies outside every
    // range.
    frame.workload().warnings.push_back({0, "Load warning", {1, 0, 0}});
    frame.workload().warnings.push_back({0, "Nowhere", {9, 0, 0}});
    // The user has pair 0 open and pair 1 closed, the reverse of the warning's path, so the test
    // can tell a forced state from the user's own.
    widgets.open = {"Warnings", "Framebuffers #0", "Rectangle #0"};
    widgets.pressed = {"Nowhere"};
    drawFrame(frame.workload());
    EXPECT_FALSE(debugger.selectionRequested);
    EXPECT_EQ(debugger.selectedLoadOperation, -1);  // an index in no draw's range selects nothing

    // The row is clicked before the tree is drawn: the tree opens in the same frame.
    widgets.pressed = {"Load warning"};
    drawFrame(frame.workload());
    EXPECT_EQ(debugger.selectedLoadOperation, 1);
    EXPECT_EQ(debugger.selectedFramebufferPair, 1u);
    // For this frame the path overrides the user's state both ways: pair 0 is shut although the
    // user opened it, and the neighbouring load operation and texture tile stay shut too.
    expectInOrder(widgets.lines, {"[-] Framebuffers #0", "[+] Framebuffers #1", "[+] Perspective #0", "[+] Call #0",
                                  "[-] Load operation #0:", "[+] Load operation #1:", "[-] Texture tile #0:"});
    // The view scrolls first to the draw and then to the load operation inside it, each once.
    EXPECT_EQ(widgets.scrolls, (std::vector<std::string>{"Call #0", "Load operation #1:"}));
    // The request is used up by the frame that opened the path. If it stayed set, the user could
    // not close or leave that path afterwards.
    EXPECT_FALSE(debugger.selectionRequested);

    widgets.pressed.clear();
    drawFrame(frame.workload());  // the user's own state again
    expectInOrder(widgets.lines, {"[+] Framebuffers #0", "[+] Rectangle #0", "[-] Framebuffers #1"});
    EXPECT_TRUE(widgets.scrolls.empty());
}

TEST_F(DebuggerTest, ColouringByNativeSamplersWinsAndAHoveredPopupRowKeepsItsColour_TheFirstDrawIsColouredToo) {
    FabricatedWorkload frame = twoPairs();
    frame.workload().drawData.rdpTiles.resize(1);
    // The textured draw's only tile now has a native sampler, while the rectangle has no tiles to
    // judge by.
    frame.workload().drawData.rdpTiles[0].nativeSampler = 1;
    debugger.viewNativeSamplers = true;
    // Both colourings are switched on at once to show which one takes precedence.
    debugger.viewTransformGroups = true;
    drawFrame(frame.workload());
    EXPECT_EQ(frame.call(0, 0, 0).highlightColor, 0x4040407Fu);  // no tiles, though it is draw (0, 0, 0)
    EXPECT_EQ(frame.call(1, 0, 0).highlightColor, 0x40BF407Fu);  // every tile native

    debugger.viewNativeSamplers = false;
    frame.workload().drawData.matrixGroups.resize(2);
    frame.workload().drawData.matrixGroups[1].id = 0x1234;
    // World matrix 0 now belongs to group 1, whose id 0x1234 seeds the colour. The same id
    // therefore gives the same colour in every frame.
    frame.workload().drawData.worldTransformGroupIndices = {1};
    drawFrame(frame.workload());
    std::uint32_t state = 0x1234;
    // Each call advances the state, so the order of these two matters: the first value scales
    // green and the second scales red.
    const float r1 = nextRandomFloat(state);
    const float r2 = nextRandomFloat(state);
    EXPECT_EQ(frame.call(1, 0, 0).highlightColor, packColorRGBA8({0.25f + 0.75f * r2, 0.25f * r1, 0.0f, 0.5f}));
    EXPECT_EQ(frame.call(0, 0, 0).highlightColor, 0u);  // a rectangle has no transform group

    // As the popup leaves it when its row of draw (1, 0, 0) is hovered.
    debugger.pickedDrawCalls = {{1, 0, 0}};
    // The list is drawn by hand with its popup open and a row hovered, before the frame itself.
    // The hover it records must survive the recolouring by transform group that is still switched
    // on.
    widgets.openPopups = {DebuggerInspector::kPickPopup};
    widgets.hovered = {"Framebuffers #1 - Perspective #0 - Call #0"};
    debugger.drawFramebufferList(widgets, frame.workload());
    drawFrame(frame.workload());
    EXPECT_EQ(frame.call(1, 0, 0).highlightColor, 0xFF00FF7Fu);
}

TEST_F(DebuggerTest, HoveringAClosedPairHighlightsEveryDrawOfIt) {
    FabricatedWorkload frame = twoPairs();
    // The pair's node is closed and its draws are not shown, so the highlight has to come from the
    // heading. The other pair's draw keeps no colour.
    widgets.hovered = {"Framebuffers #1"};
    drawFrame(frame.workload());
    EXPECT_EQ(frame.call(1, 0, 0).highlightColor, DebuggerInspector::HOVER_HIGHLIGHT);
    EXPECT_EQ(frame.call(0, 0, 0).highlightColor, 0u);
}

TEST_F(DebuggerTest, CreateDrawCallModHandsOverTheDrawsKey) {
    widgets.openAll = true;
    widgets.pressed = {"Create draw call mod"};
    FabricatedWorkload frame = twoPairs();
    drawFrame(frame.workload());
    EXPECT_TRUE(createPreset);
    // The key takes its combiner value from the draw's low combine word, and its first texture
    // hash from the draw's tile.
    EXPECT_EQ(key.combineL, 0x00FFFFFFu);
    EXPECT_EQ(key.tmemHashes[0], 1u);
}

TEST_F(DebuggerTest, TheReplacementLinesDependOnThePackAndCopyTheHash) {
    widgets.openAll = true;
    FabricatedWorkload frame = twoPairs();
    frame.workload().drawData.callTiles[0].hash = 0xABC;
    // Replacements are looked up by the tile's hash, so this entry belongs to the hash set on the
    // line before.
    textures.stored[0xABC] = {"sub/stone.png", 3, 1};
    widgets.pressed = {"Copy hash"};
    drawFrame(frame.workload());
    // The copied text is the hash as 16 lower-case hex digits, padded with zeros.
    EXPECT_EQ(widgets.clipboard, "0000000000000abc");
    expectInOrder(widgets.lines, {"Replacement: sub/stone.png", "Shift: Half", "Operation: Auto"});
    EXPECT_FALSE(widgets.drawnDisabled.at("Shift"));

    // When the pack is not a single directory, the properties are shown but disabled, and pressing
    // Replace opens an explanation instead of a file dialog.
    textures.single = false;
    widgets.pressed = {"Replace"};
    drawFrame(frame.workload());
    EXPECT_TRUE(widgets.drawnDisabled.at("Shift"));
    expectInOrder(widgets.lines, {"<popup Replace directory only>",
                                  "Textures can only be replaced when loading a texture pack as a single directory.",
                                  "Properties can only be edited when loading a texture pack as a single directory."});
    EXPECT_TRUE(dialogs.asked.empty());
    // The fake keeps popups open between frames, so they are cleared here to show that the next
    // one was opened by the next case.
    widgets.openPopups.clear();

    textures.single = true;
    // Version 4 is refused as outdated and 5, below, is accepted. Replace stays pressed from the
    // earlier case, so each of these frames tries again.
    textures.version = 4;
    drawFrame(frame.workload());
    EXPECT_EQ(widgets.openPopups.count("Replace outdated"), 1u);
    widgets.openPopups.clear();

    textures.version = 5;
    // The chosen file is stored relative to the pack's folder, so one in the parent folder becomes
    // ../shared.png.
    dialogs.chosen = "/packs/shared.png";  // in the pack's parent folder
    drawFrame(frame.workload());
    ASSERT_EQ(textures.added.size(), 1u);
    EXPECT_EQ(std::get<1>(textures.added[0]), "../shared.png");
    EXPECT_EQ(std::get<2>(textures.added[0]), 0u);  // point filtering: no shift
    EXPECT_EQ(dialogs.asked.back()[0].extensions, "dds,png");

    // A relative path cannot be expressed from the pack's absolute folder. The error popup opens
    // and the list keeps its one earlier entry.
    dialogs.chosen = "relative.png";  // another root: nothing changes
    drawFrame(frame.workload());
    EXPECT_EQ(textures.added.size(), 1u);
    EXPECT_EQ(widgets.openPopups.count("Replace error"), 1u);
}

TEST_F(DebuggerTest, DumpsWriteTheTmemBytesOrThePixelShaderAndNothingWhenCancelled) {
    test_support::ScratchFolder scratch;
    widgets.openAll = true;
    FabricatedWorkload frame = twoPairs();
    // The bytes are stored under the tile's hash, 1. The value 250 does not fit a signed char, so
    // the expected list below converts it explicitly to compare equal on either kind of char.
    textures.tmem[0x1] = {1, 2, 3, 250};
    const std::filesystem::path tmem = scratch.path() / "tmem.bin";
    widgets.pressed = {"Dump TMEM"};
    // No file has been chosen in the dialog yet, which stands for cancelling, so the file must not
    // even be created.
    drawFrame(frame.workload());  // cancelled
    EXPECT_FALSE(std::filesystem::exists(tmem));
    dialogs.chosen = tmem.string();
    drawFrame(frame.workload());
    std::ifstream read(tmem, std::ios::binary);
    EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(read), {}), (std::vector<char>{1, 2, 3, char(250)}));

    const std::filesystem::path shader = scratch.path() / "shader.hlsl";
    dialogs.chosen = shader.string();
    // Both buttons are pressed with the same path chosen, and the vertex button comes after the
    // pixel one. Finding RasterPS without RasterVS shows that the pixel shader's text was not
    // replaced.
    widgets.pressed = {"Dump Pixel Shader", "Dump Vertex Shader"};
    drawFrame(frame.workload());
    std::ifstream text(shader);
    const std::string written(std::istreambuf_iterator<char>(text), {});
    EXPECT_NE(written.find("RasterPS"), std::string::npos);
    EXPECT_EQ(written.find("RasterVS"), std::string::npos);
}

TEST_F(DebuggerTest, ATileFromACopyShowsTheCopyWhileTheManagerKnowsIt) {
    widgets.openAll = true;
    FabricatedWorkload frame = twoPairs();
    // With this flag the tile's hash field holds the id of a tile copy. As long as the manager has
    // no copy 77, no copy section is shown.
    frame.workload().drawData.callTiles[0].fromTileCopy = 1;
    frame.workload().drawData.callTiles[0].hash = 77;
    drawFrame(frame.workload());
    EXPECT_TRUE(widgets.linesStartingWith("[+] Tile Copy").empty());
    // The values after the address are left, top, width and height, in the order the lines below
    // print them.
    tileCopies.copies[77] = {77, 0x400000, 8, 16, 32, 24};
    drawFrame(frame.workload());
    expectInOrder(widgets.lines,
                  {"[+] Tile Copy ID 77", "Address 4194304 / 0x400000", "Left 8", "Top 16", "Width 32", "Height 24"});
    // The field is an id here, so it must not also be printed as a texture hash.
    EXPECT_TRUE(widgets.linesStartingWith("Hash: 0x").empty());
}

TEST_F(DebuggerTest, TurningTheFreeCameraOnEstimatesItFromTheLastPairsFirstPerspective) {
    FabricatedWorkload frame = twoPairs();
    Workload& w = frame.workload();
    Matrix4 projection;
    // A vertical scale of 1 gives a field of view of 2 * atan(1 / 1), which is 90 degrees.
    projection.m[0][0] = projection.m[1][1] = 1.0f;
    projection.m[2][2] = -1.0f;
    projection.m[2][3] = -1.0f;
    projection.m[3][2] = -2.0f;
    w.drawData.projTransforms = {projection};
    // The translation is in the last row of the matrix, so the camera's z is read at m[3][2]. The
    // inverse view must hold the same amount negated, -3.
    w.drawData.viewTransforms = {translationMatrix(1, 2, 3)};
    widgets.pressed = {"Free Camera Enabled"};
    drawFrame(w);
    EXPECT_TRUE(debugger.freeCamera.enabled);
    EXPECT_EQ(debugger.freeCamera.viewMatrix.m[3][2], 3.0f);
    EXPECT_EQ(debugger.freeCamera.invViewMatrix.m[3][2], -3.0f);
    EXPECT_FLOAT_EQ(debugger.freeCamera.nearPlane, 1.0f);    // (0 - 2) / (-1 - 1)
    EXPECT_FLOAT_EQ(debugger.freeCamera.farPlane, 0.0001f);  // max with (-2 - 0) / (-1 + 1) = -inf
    EXPECT_FLOAT_EQ(debugger.freeCamera.fovRadians, 2.0f * std::atan(1.0f));
    // The checkbox label is still in pressed, so this second frame toggles the camera off again.
    drawFrame(w);  // turning it off estimates nothing
    EXPECT_FALSE(debugger.freeCamera.enabled);
}

TEST_F(DebuggerTest, PickingListsDrawsNearestFirstOnceEachAndAClickSelectsOne) {
    // The draws are numbered through the whole frame: rectangles 0 to 2, perspective draws 3 and
    // 4, then rectangles 5 to 9. A rectangle has no depth of its own and gets 1 - n / 10, so later
    // ones count as nearer.
    FabricatedWorkload frame;
    frame.pair(0x400000).projection(kProjectionRectangle);
    for (int i = 0; i < 3; ++i) frame.rectangle(0, 0, 50, 50);  // borders included
    frame.projection(kProjectionPerspective)
        .screenTriangles({{0, 0, 2.0f}, {100, 0, 2.0f}, {0, 100, 2.0f}})  // out of depth
        .screenTriangles({{0, 0, 0.3f}, {100, 0, 0.3f}, {0, 100, 0.3f}, {0, 0, 0.9f}, {100, 0, 0.9f}, {0, 100, 0.9f}})
        .projection(kProjectionRectangle);
    for (int i = 0; i < 5; ++i) frame.rectangle(200, 200, 210, 210);
    Workload& w = frame.workload();
    ASSERT_EQ(w.drawCallCount, 10u);
    // The point is also inside every triangle, since 50 + 10 is less than 100. The first
    // perspective draw is left out for its depth of 2.0. The second is hit at 0.3 and 0.9 and is
    // listed once, at 0.3, ahead of the rectangles at 0.8, 0.9 and 1.0.
    debugger.pickDrawCalls(widgets, w, 50.0f, 10.0f);  // on the rectangles' right border
    EXPECT_EQ(debugger.pickedDrawCalls, (std::vector<PickedDrawCall>{{0, 1, 1}, {0, 0, 2}, {0, 0, 1}, {0, 0, 0}}));
    EXPECT_EQ(widgets.openPopups.count(DebuggerInspector::kPickPopup), 1u);

    // The last rectangle of ten draws (n = 9) has depth 0.1, the first 1.0.
    debugger.pickDrawCalls(widgets, w, 205.0f, 205.0f);
    EXPECT_EQ(debugger.pickedDrawCalls.front(), (PickedDrawCall{0, 2, 4}));
    EXPECT_EQ(debugger.pickedDrawCalls.back(), (PickedDrawCall{0, 2, 0}));
    debugger.pickDrawCalls(widgets, w, 300.0f, 300.0f);  // a miss leaves the list as it was
    EXPECT_EQ(debugger.pickedDrawCalls.size(), 5u);

    // This hit replaces the five rectangles with the draws under the new point, so the row hovered
    // next exists.
    debugger.pickDrawCalls(widgets, w, 10.0f, 10.0f);
    widgets.hovered = {"Framebuffers #0 - Perspective #1 - Call #1"};
    // Hovering returns false because nothing was chosen. It colours the draw at once and records
    // which one it is.
    EXPECT_FALSE(debugger.drawFramebufferList(widgets, w));
    EXPECT_EQ(frame.call(0, 1, 1).highlightColor, DebuggerInspector::HOVER_HIGHLIGHT);
    EXPECT_EQ(debugger.hoveredProjection, 1u);
    EXPECT_EQ(debugger.hoveredDrawCall, 1u);

    widgets.hovered.clear();
    widgets.pressed = {"Framebuffers #0 - Rectangle #0 - Call #2"};
    // A leftover tile selection from another draw must go back to -1, or the tree would look for
    // tile 4 in the newly chosen draw.
    debugger.selectedTextureTile = 4;
    // A click returns true, copies the row into the selection, closes the popup and resets the
    // hovered draw. The picked list itself is emptied by the following call, which finds the popup
    // closed.
    EXPECT_TRUE(debugger.drawFramebufferList(widgets, w));
    EXPECT_EQ(debugger.selectedDrawCall, 2u);
    EXPECT_EQ(debugger.selectedTextureTile, -1);
    EXPECT_EQ(widgets.openPopups.count(DebuggerInspector::kPickPopup), 0u);
    EXPECT_EQ(debugger.hoveredDrawCall, 0u);
    // The popup closed: the list empties.
    widgets.pressed.clear();
    debugger.drawFramebufferList(widgets, w);
    EXPECT_TRUE(debugger.pickedDrawCalls.empty());
}

}  // namespace
}  // namespace Lantern
