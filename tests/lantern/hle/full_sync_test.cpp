// The full sync with recording fakes: each new texture is uploaded once with its TMEM bytes,
// an eviction makes it upload again, every draw's shader key is asked for, every frame is
// published, render-to-RAM submits pairs in order, warnings need developer mode, presents can come early, a picture ending at the end of
// RAM is read from its rows there, and texture dumps read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/tmem_hash.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

using namespace test_support;

// This is the combine command's first word without its command byte. The key seen by the shader
// cache carries the byte on top, so the first test compares against this value with 0xFC000000
// set.
constexpr std::uint32_t kDecalRGBA0 = 0xFFFFFF;
constexpr std::uint32_t kDecalRGBA1 = 0xFFFCF279;  // cycle 1 colour and alpha: TEXEL0

class FullSync : public ::testing::Test {
protected:
    // The member scene_ exists before this body runs, so the texture can be written here, ahead of
    // the first list of any test.
    FullSync() {
        // The texture takes 32 * 32 texels of two bytes, 2048 bytes. A varying pattern lets the
        // byte comparisons in the tests notice data that was shifted or came from another place.
        for (std::uint32_t i = 0; i < 32 * 32 * 2; ++i) {
            runtime::write_u8(scene_.rdram(), runtime::kGuestMemoryBase + scene::kTexture + i,
                              static_cast<std::uint8_t>(i * 3));
        }
    }

    // A 32 x 32 16-bit texture loaded with one block and drawn as a texture rectangle.
    GbiWriter texturedFrame(std::uint32_t cms = 0, std::uint32_t uls = 0, std::uint32_t lrs = 31 << 2) {
        GbiWriter list = scene_.frameSetUp();
        list.otherModeH(20, 2, 0)
            .otherModeL(0, 32, 0)
            .combine(kDecalRGBA0, kDecalRGBA1)
            .textureImage(0, 2, 32, scene::kTexture)
            .setTile(0, 2, 0, 0, 7)
            .loadBlock(7, 0, 0, 32 * 32 - 1, 256)
            .pipeSync()
            .setTile(0, 2, 8, 0, 0, 0, 0, 5, 0, cms, 5, 0)
            .tileSize(0, uls, 0, lrs, 31 << 2)
            .texRect(10 << 2, 10 << 2, 42 << 2, 42 << 2, 0, 0, 0, 1024, 1024);
        // The list is returned without a full sync or an end, so a test can append more draws
        // before it closes the list.
        return list;
    }

    // Hashes the TMEM contents of this moment, so call it only after a frame has loaded the
    // texture. The tile must repeat what texturedFrame sets with its default arguments: a mask of
    // 5 wraps at 2^5 = 32 texels, and 31 << 2 is the last texel in quarter units. A change to the
    // tile there needs the same change here.
    std::uint64_t expectedHash() {
        Lantern::LoadTile tile;
        tile.fmt = 0;
        tile.siz = 2;
        tile.line = 8;
        tile.masks = tile.maskt = 5;
        tile.lrs = tile.lrt = 31 << 2;
        return Lantern::computeTMEMHash(scene_.harness.state->rdp->tmem, tile, 32, 32, 0, 5);
    }

    // Every call writes and runs the same list, so repeated frames draw a texture with the same
    // hash. The ASSERT leaves only this function: a failed run is recorded, but the calling test
    // goes on.
    void runFrame() {
        texturedFrame().fullSync().end();
        ASSERT_TRUE(scene_.run());
    }

    LanternScene scene_;
};

// Four frames with one texture: the first uploads it, the second finds it known, the third evicts
// it and the fourth uploads it again.
TEST_F(FullSync, ATextureUploadsOnceAndAgainAfterItWasEvicted) {
    RecordingTextureCache& cache = scene_.harness.textureCache;
    runFrame();
    // This has to stop the test on failure because the lines below index the first upload.
    ASSERT_EQ(cache.uploads.size(), 1u);
    const std::uint64_t hash = expectedHash();
    EXPECT_EQ(cache.uploads[0].hash, hash);
    EXPECT_TRUE(cache.uploads[0].decode);
    EXPECT_EQ(cache.uploads[0].width, 32);
    EXPECT_EQ(cache.uploads[0].height, 32);
    // The comparison is as long as the upload's own bytes, so an empty or short upload could pass
    // it. The size check that follows closes that gap.
    EXPECT_TRUE(std::equal(cache.uploads[0].bytes.begin(), cache.uploads[0].bytes.end(),
                           std::begin(scene_.harness.state->rdp->tmem)));
    EXPECT_EQ(cache.uploads[0].bytes.size(), 4096u);

    runFrame();
    EXPECT_EQ(cache.uploads.size(), 1u) << "the same texture is not queued twice";
    // The fake evicts the hash during the next frame. That frame still queues nothing, and the
    // upload comes with the one after it, which is why two frames run from here.
    cache.evictNext = {hash};
    runFrame();
    EXPECT_EQ(cache.uploads.size(), 1u);
    runFrame();
    ASSERT_EQ(cache.uploads.size(), 2u) << "an evicted texture is queued again when seen";
    EXPECT_EQ(cache.uploads[1].hash, hash);

    const FakeWorkloadRing& ring = scene_.harness.ring;
    // Four frames went out in ring slots 0 to 3, in order. Workload ids run one ahead of the slots
    // here, so slot 3 holds id 4.
    EXPECT_EQ(ring.published, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    const Lantern::Workload& last = scene_.harness.published();
    EXPECT_EQ(last.workloadId, 4u);
    EXPECT_EQ(last.drawData.callTiles[0].hash, hash);
    // The four frames share one shader, yet there are four requests: the key is asked for again in
    // each frame.
    EXPECT_EQ(scene_.harness.shaderCache.keys.size(), 4u);
    EXPECT_EQ(scene_.harness.shaderCache.keys[0].ccH, kDecalRGBA0 | 0xFC000000);
    EXPECT_EQ(scene_.harness.ring.workload(ring.cursor).frameNumber, 3u) << "the next workload is begun";
}

// Texture rectangles whose combiners cycle through six shaders twice, then back through five
// of them, no two neighbours alike: every draw's key reaches the shader cache in its frame,
// however many other keys were asked for since the same key last was.
TEST_F(FullSync, EveryDrawsShaderKeyIsAskedForInItsFrame) {
    GbiWriter list = texturedFrame();
    std::vector<std::uint32_t> order;
    // The remainder puts shader 0 at the end of a round: 1, 2, 3, 4, 5, 0. The rectangle already
    // in the list draws with shader 0, so starting with 0 would put two equal neighbours together
    // and merge their draws.
    for (std::uint32_t round = 0; round < 2; ++round) {
        for (std::uint32_t k = 1; k <= 6; ++k) order.push_back(k % 6);
    }
    // The way back starts at 5, since the second round ended with 0, and brings the total to 12 +
    // 5 = 17 rectangles.
    for (std::uint32_t k = 5; k >= 1; --k) order.push_back(k);
    for (std::uint32_t k : order) {
        // Taking k from the combine word gives each k its own shader key, while the geometry and
        // the texture stay the same.
        list.combine(kDecalRGBA0 - k, kDecalRGBA1).texRect(10 << 2, 10 << 2, 42 << 2, 42 << 2, 0, 0, 0, 1024, 1024);
    }
    list.fullSync().end();
    ASSERT_TRUE(scene_.run());

    const std::vector<Lantern::ShaderKey>& asked = scene_.harness.shaderCache.keys;
    const Lantern::Workload& frame = scene_.harness.published();
    std::vector<Lantern::ShaderKey> drawn;
    // Draw calls are nested in projections, and those in framebuffer pairs. All three levels are
    // walked, so the check does not depend on how the frame was divided.
    for (std::uint32_t p = 0; p < frame.framebufferPairCount; ++p) {
        const Lantern::FramebufferPair& pair = frame.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount; ++j) {
            for (std::uint32_t k = 0; k < pair.projections[j].drawCallCount; ++k) {
                drawn.push_back(pair.projections[j].drawCalls[k].shaderKey);
            }
        }
    }
    // 17 rectangles and the one from texturedFrame make 18. With fewer draws, some would have been
    // merged and the search below would prove less.
    ASSERT_EQ(drawn.size(), order.size() + 1) << "each combiner change ends a draw call";
    for (std::size_t d = 0; d < drawn.size(); ++d) {
        EXPECT_NE(std::find(asked.begin(), asked.end(), drawn[d]), asked.end()) << "draw " << d;
    }
    std::vector<Lantern::ShaderKey> distinct;
    for (const Lantern::ShaderKey& key : drawn) {
        if (std::find(distinct.begin(), distinct.end(), key) == distinct.end()) distinct.push_back(key);
    }
    EXPECT_EQ(distinct.size(), 6u) << "the first rectangle draws with the last combiner of each round";
}

// With the GPU copy off, each pair is submitted on its own, so that its result is there before the
// next pair runs.
TEST_F(FullSync, RenderToRAMSubmitsThePairsBeforeEachPairThatMustSeeTheirResult) {
    scene_.harness.emulator.copyWithGPU = 0;
    GbiWriter list = scene_.frameSetUp();
    // Each colour image starts 0x40000 bytes after the last, well beyond the 40 rows filled here,
    // and opens a new framebuffer pair.
    for (std::uint32_t pair = 0; pair < 3; ++pair) {
        list.colorImage(0, 2, 320, scene::kColorImage + pair * 0x40000).fillRect(0, 0, 40, 40);
    }
    list.fullSync().end();
    ASSERT_TRUE(scene_.run());
    // The vertex transform and the target set-up happen once for the whole frame, and so does the
    // finish. Only start and submit repeat, with half-open ranges: 0..1 is pair 0 alone.
    EXPECT_EQ(scene_.harness.gpu.steps,
              (std::vector<std::string>{"vertex transform", "targets", "start", "submit 0..1", "start", "submit 1..2",
                                        "start", "submit 2..3", "finish"}));
    EXPECT_TRUE(scene_.harness.state->checkRDRAM);
    EXPECT_EQ(scene_.harness.textureCache.locks, 0);

    // The same list runs again with render-to-RAM off. The steps are cleared first because the
    // fake keeps adding to them. This time the frame records no GPU step, and the ring counts a
    // single execute over both runs.
    scene_.harness.emulator.renderToRAM = 0;
    scene_.harness.gpu.steps.clear();
    ASSERT_TRUE(scene_.run());
    EXPECT_TRUE(scene_.harness.gpu.steps.empty());
    EXPECT_EQ(scene_.harness.ring.executes, 1);
}

TEST_F(FullSync, WarningsAreRecordedOnlyInDeveloperMode) {
    // Both passes share one scene, so the flag is set before each list runs, and the messages are
    // read from the newest published frame.
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        scene_.harness.settings.developerMode = developer;
        // Clamped S with the left coordinate right of the right one.
        GbiWriter list = texturedFrame(2, 20 << 2, 4 << 2);
        // A two-cycle, force-blend draw whose blender reads memory in a way no fast path covers.
        list.otherModeH(20, 2, 1 << 20)
            .otherModeL(0, 32, 0x4000 | (1u << 30) | (2u << 18))
            .combine(0xFFFFFF, 0xFFFE793C)
            .fillRect(0, 0, 40, 40);
        list.fullSync().end();
        ASSERT_TRUE(scene_.run());
        const Lantern::Workload& frame = scene_.harness.published();
        std::vector<std::string> messages;
        for (const Lantern::WorkloadWarning& warning : frame.warnings) messages.push_back(warning.message);
        if (!developer) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        // One warning for each of the two faulty draws, in draw order. The exact count also shows
        // that a draw does not report the same problem twice.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0],
                  "Texture tile #0: The tile uses horizontal clamp, but the left coordinate is a higher value than the "
                  "right coordinate. Only one column of pixels can be used.");
        EXPECT_EQ(messages[1],
                  "Unable to provide a fast rendering path for blender with non-standard behavior. The render mode "
                  "might not be intentional.");
        EXPECT_EQ(frame.warnings[1].type, 2u);
    }
}

// A present needs registers to work from, so the video interface is updated once before the mode
// changes.
TEST_F(FullSync, PresentEarlyShowsTheLastPairTheVideoInterfaceShowedRecently) {
    Lantern::VIRegisters vi;
    vi.status = 2;  // 16-bit
    // The origin lies 640 bytes into the image, which is one row of 320 two-byte pixels.
    vi.origin = scene::kColorImage + 640;
    vi.width = 320;
    // The picture spans 748 - 108 = 640 columns, and a step of 0x200, half of 0x400, reads 320
    // pixels from them. Vertically, 511 - 37 = 474 half-lines at full step give 237 rows.
    vi.hStart = (108 << 16) | 748;
    vi.vStart = (37 << 16) | 511;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    scene_.harness.state->updateScreen(vi, false);
    EXPECT_EQ(scene_.harness.gpu.presents.size(), 1u);
    scene_.harness.enhancement.presentationMode = Lantern::PresentationMode::PresentEarly;
    scene_.harness.state->updateScreen(vi, false);
    EXPECT_EQ(scene_.harness.gpu.presents.size(), 1u) << "with Present Early the full sync presents";
    scene_.frameSetUp().fillRect(0, 0, 40, 40).fullSync().end();
    ASSERT_TRUE(scene_.run());
    ASSERT_EQ(scene_.harness.gpu.presents.size(), 2u);
    // The early present reuses the registers from the last screen update, so the origin must be
    // the same.
    EXPECT_EQ(scene_.harness.gpu.presents[1].registers.origin, vi.origin);
}

// A 220-line picture is 224 lines once rounded; its framebuffer here is the top block of RAM,
// ending where RAM ends. The screen update takes the 220 rows that lie in RAM, reports nothing,
// and still sees a change in the picture's last row.
TEST_F(FullSync, APictureWhoseRoundedHeightPassesTheEndOfRamIsTakenFromItsRowsInRam) {
    constexpr std::uint32_t kRowBytes = 320 * 2;
    // The image takes 220 * 640 = 140800 bytes and its last byte is the last byte of RAM. The four
    // rows added by rounding to 224 would lie 2560 bytes past the end.
    constexpr std::uint32_t kFramebuffer = runtime::kGuestRamSize - 220 * kRowBytes;
    Lantern::VIRegisters vi;
    vi.status = 2;  // 16-bit
    vi.origin = kFramebuffer + kRowBytes;
    vi.width = 320;
    vi.hStart = (108 << 16) | 748;
    // 440 half-lines are 220 lines.
    vi.vStart = (37 << 16) | (37 + 440);
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    ASSERT_EQ(vi.outputSize().height, 224u);
    std::uint8_t* rdram = scene_.rdram();
    // One row further on, the pattern has moved by 640 * 7, which is 128 modulo 256. Neighbouring
    // rows therefore differ, and a copy that starts a row off fails the comparison.
    for (std::uint32_t i = 0; i < 220 * kRowBytes; ++i) rdram[kFramebuffer + i] = static_cast<std::uint8_t>(i * 7);

    scene_.harness.state->updateScreen(vi, false);
    EXPECT_EQ(scene_.harness.state->faultCount(Lantern::ListFault::OutsideRAM), 0u);
    ASSERT_EQ(scene_.harness.gpu.presents.size(), 1u);
    const std::vector<std::uint8_t>& copy = scene_.harness.gpu.presents[0].ramCopy;
    ASSERT_EQ(copy.size(), 220u * kRowBytes);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), rdram + kFramebuffer));

    // Flipping every bit of the byte changes it whatever its value was. It belongs to row 220, the
    // one that would be missed if the height were cut too short.
    rdram[runtime::kGuestRamSize - 1] ^= 0xFF;
    scene_.harness.state->updateScreen(vi, false);
    EXPECT_EQ(scene_.harness.gpu.presents.size(), 2u) << "a change in the last row is a change of the picture";
    EXPECT_EQ(scene_.harness.state->faultCount(Lantern::ListFault::OutsideRAM), 0u);
}

TEST_F(FullSync, TextureDumpsReadBackAndAFailedDumpIsReportedAndRetried) {
    ScratchFolder folder;
    scene_.harness.state->textureDumpPath = folder.path();
    runFrame();
    const std::uint64_t hash = expectedHash();
    char stem[32];
    // The file names start with the hash as 16 hex digits and ".v5", 19 characters that fit the
    // buffer with their terminator.
    std::snprintf(stem, sizeof(stem), "%016llx.v5", static_cast<unsigned long long>(hash));
    // A file that is missing reads as an empty string, so the size checks below also show that the
    // dump was written.
    auto read = [&](const std::string& suffix) {
        std::ifstream file(folder / (stem + suffix), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string tmem = read(".tmem");
    ASSERT_EQ(tmem.size(), 4096u);
    const std::uint8_t* replayed = scene_.harness.state->rdp->tmem;
    EXPECT_EQ(tmem, std::string(replayed, replayed + 4096));
    const std::string rdram = read(".rice.rdram");
    ASSERT_EQ(rdram.size(), 32u * 32 * 2);
    EXPECT_EQ(rdram, std::string(scene_.rdram() + scene::kTexture, scene_.rdram() + scene::kTexture + rdram.size()));
    const nlohmann::json load = nlohmann::json::parse(read(".rice.json"));
    EXPECT_EQ(load["type"], "Block");
    EXPECT_EQ(load["texture"]["address"], scene::kTexture);
    // For a block load this field holds the index of the last texel, 1023, and not a coordinate in
    // quarter units.
    EXPECT_EQ(load["tile"]["lrs"], 32 * 32 - 1);
    const nlohmann::json tile = nlohmann::json::parse(read(".tile.json"));
    EXPECT_EQ(tile["width"], 32);
    EXPECT_EQ(tile["tlut"], "None");
    EXPECT_EQ(tile["tile"]["line"], 8);

    // A folder that cannot be written: every file is reported and the texture is tried again.
    scene_.harness.state->textureDumpPath = folder / "missing";
    // The hash counts as dumped after the first part of the test. Without this call nothing would
    // be written to the new folder and no error would appear.
    scene_.harness.state->textureUploads.forgetDumps();
    for (int frame = 0; frame < 2; ++frame) {
        ::testing::internal::CaptureStderr();
        runFrame();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(
            errors.find("Texture dump: cannot write " + (folder / "missing" / (std::string(stem) + ".tmem")).string()),
            std::string::npos)
            << errors;
        // A failed dump must not be remembered, or the second pass would print nothing. The
        // texture is already in the cache by then, so the retry cannot depend on a new upload.
        EXPECT_TRUE(scene_.harness.state->textureUploads.dumpedHashes.empty());
    }
}

// One draw set-up and what it should record. The last two fields describe the first tile it adds
// and are not looked at when count is 0.
struct TileCase {
    const char* name;
    std::uint32_t otherModeH;
    std::uint8_t firstTile;
    std::uint8_t levels;
    std::uint32_t count;
    bool firstValid;
    bool exceeds;
};

// Drives setupDraw directly, without a display list, so the tiles and the draw call's fields are
// written by hand.
TEST_F(FullSync, DrawSetUpRecordsTheTilesTheCombinerAndLodRead) {
    const TileCase cases[] = {
        {"one tile read by the combiner", 0, 0, 1, 1, true, false},
        {"texture LOD with no levels records nothing", 1u << 16, 0, 0, 0, false, false},
        {"texture LOD takes the level count; tiles wrap from 7 to 0", 1u << 16, 7, 2, 2, false, false},
        {"a 64 x 32 32-bit tile with line 32 exceeds TMEM", 0, 1, 1, 1, true, true},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lantern::RenderState& state = *scene_.harness.state;
        Lantern::RDP& rdp = *state.rdp;
        rdp.setTile(0, 0, 2, 8, 0, 0, 0, 0, 5, 5, 0, 0);
        rdp.setTileSize(0, 0, 0, 31 << 2, 31 << 2);
        // Each row advances 32 TMEM words, 256 bytes, so 32 rows need 8192 bytes where TMEM has
        // 4096.
        rdp.setTile(1, 0, 3, 32, 0, 0, 0, 0, 5, 6, 0, 0);
        rdp.setTileSize(1, 0, 0, 63 << 2, 31 << 2);
        rdp.setTile(7, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        rdp.setCombine(static_cast<std::uint64_t>(kDecalRGBA0) | (static_cast<std::uint64_t>(kDecalRGBA1) << 32));
        rdp.setOtherMode(c.otherModeH, 0);
        state.drawCall.textureTile = c.firstTile;
        state.drawCall.textureLevels = c.levels;
        // The fields above were assigned directly, so the change has to be flagged by hand for the
        // set-up to take it up.
        state.markAttributeChanged(Lantern::DrawAttributeChanges::Texture);
        // The cases share one workload and its tile list keeps growing, so each case looks only at
        // what was added after this point.
        const std::size_t before = scene_.harness.workload().drawData.callTiles.size();
        state.setupDraw();
        EXPECT_EQ(state.drawCall.tileCount, c.count);
        const auto& tiles = scene_.harness.workload().drawData.callTiles;
        ASSERT_EQ(tiles.size(), before + c.count);
        // Nothing was added, so the index below would be past the end.
        if (c.count == 0) continue;
        EXPECT_EQ(tiles[before].valid != 0, c.firstValid) << "a tile of line 0 is not in use";
        EXPECT_EQ(tiles[before].exceedsTMEM != 0, c.exceeds);
    }
}

}  // namespace
