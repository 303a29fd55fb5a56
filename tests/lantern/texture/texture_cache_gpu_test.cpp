// The texture cache on the software GPU with the validation layer: uploads and their decode
// dispatch, the lock counter, replacement packs as folders and zip archives through every
// operation, layers and hash versions, streaming order, editing, bad packs, and packs loaded
// and unloaded while uploads and streams run.
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lantern/src/hle/tmem_hash.h"
#include "lantern/src/texture/texture_database.h"
#include "lantern/src/texture/texture_stream_thread.h"
#include "tests/lantern/texture/texture_gpu_fixture.h"
#include "tests/lantern/texture/texture_test_tools.h"
#include "tests/support/formats/pack_writers.h"

namespace Lantern {
namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;
using TextureCacheTest = TextureGpuTest;

// Fills all 4096 bytes with values that depend on seed and position, cut to eight bits. The i * 7
// part repeats every 256 bytes, so i >> 9 is added to tell one 512-byte block from the next: for
// seed 1, byte 0 is 13, byte 1 is 20 and byte 512 is 14. Seeds 1 to 9 give different bytes at
// every position, so one upload's data cannot pass for another's.
std::vector<std::uint8_t> tmemPattern(std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(4096);
    for (std::size_t i = 0; i < bytes.size(); i++) bytes[i] = std::uint8_t(seed * 13 + i * 7 + (i >> 9));
    return bytes;
}

LoadTile tile(std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmem, std::uint8_t palette) {
    LoadTile loadTile;
    loadTile.fmt = fmt;
    loadTile.siz = siz;
    loadTile.line = line;
    loadTile.tmem = tmem;
    loadTile.palette = palette;
    return loadTile;
}

// The outputs of one findTexture call in one value, so that a test can look at several of them.
// Each member has an initial value, so reading one is defined even if a lookup that finds nothing
// writes nothing.
struct Found {
    bool found = false;
    std::uint32_t index = 0;
    std::array<float, 2> scale{};
    std::array<float, 3> size{};
    bool replaced = false;
    bool hasMipmaps = false;
    bool halfShift = false;
};

// Looks the hash up for the given frame. The default frame 1 is also the default of queueUpload;
// the load test passes its running frame number instead, because it evicts by frame.
Found find(TextureCache& cache, std::uint64_t hash, std::uint64_t frame = 1) {
    Found found;
    found.found = cache.findTexture(hash, frame, found.index, found.scale, found.size, found.replaced, found.hasMipmaps,
                                    found.halfShift);
    return found;
}

// Returns null when the hash is not in the table. The caller gets a bare pointer that outlives the
// mutex held here, so it should be used while nothing evicts or unloads the texture.
Texture* replacementOf(TextureCache& cache, std::uint64_t hash) {
    const Found found = find(cache, hash);
    if (!found.found) return nullptr;
    // The index comes from a lookup made before this lock, which covers just the read of the
    // replacements vector that other threads change.
    std::lock_guard lock(cache.textureTableMutex);
    return cache.textureTable.replacements[found.index];
}

// Waits until the hash's replacement has the given width (streams arrive in later batches).
bool waitForReplacementWidth(TextureCache& cache, std::uint64_t hash, float width) {
    // The time limit turns a stream that does not arrive into a failed expectation instead of a
    // hanging test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        cache.waitForUploads();
        const Found found = find(cache, hash);
        // The width alone would not do: without a replacement, size holds the dimensions of the
        // uploaded texture, usually 8 by 8 here.
        if (found.replaced && found.size[0] == width) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Lets the work under way finish: the stream threads' reads, then a batch queued after them
// (a batch takes pending replacement checks and stream results along with its uploads).
void settle(TextureCache& cache) {
    // Shared by all calls, so each marker upload has a hash of its own, and it starts far above
    // the pack hashes that these tests use.
    static std::atomic<std::uint64_t> marker{0xD0000000};
    // Two rounds, because the batch of the first may itself start stream work or come too early
    // for a result; the second waits for those reads and runs one more batch to take them in.
    for (int round = 0; round < 2; round++) {
        cache.waitForStreamThreads(false);
        // One texel, no bytes and no decode: the upload matters only because it makes a batch run.
        cache.queueTMEMUpload(marker++, 1, nullptr, 0, 1, 1, 0, LoadTile(), false);
        cache.waitForUploads();
    }
}

// Queues an upload that is to be decoded and returns without waiting for it.
// LaterLayersWinAndOlderHashVersionsAreMatchedByTheirOwnHash computes a hash from the same tile
// and the default 8 by 8 size, so a change to these defaults has to be made there too.
void queueUpload(TextureCache& cache, std::uint64_t hash, const std::vector<std::uint8_t>& bytes,
                 std::uint16_t width = 8, std::uint16_t height = 8, std::uint64_t frame = 1) {
    cache.queueTMEMUpload(hash, frame, bytes.data(), std::int32_t(bytes.size()), width, height, 0, tile(0, 2, 2, 0, 0),
                          true);
}

// --- Uploads -------------------------------------------------------------------------------

TEST_F(TextureCacheTest, UploadsReachTheTableWithTheirTMEMAndTheDecodeGetsItsConstantsAndBindings) {
    cache = makeCache(1);
    const auto tmemA = tmemPattern(1);
    const auto tmemB = tmemPattern(2);
    const auto tmemC = tmemPattern(3);
    const LoadTile tileA = tile(2, 1, 4, 16, 3);
    const LoadTile tileB = tile(4, 3, 9, 500, 7);
    cache->queueTMEMUpload(0xA, 10, tmemA.data(), 4096, 20, 9, 2, tileA, true);
    cache->queueTMEMUpload(0xB, 10, tmemB.data(), 4096, 8, 13, 1, tileB, true);
    // The last two uploads are the ones that get no decode: 0xC because its final argument is
    // false, 0xD because it has no bytes although a decode was requested.
    cache->queueTMEMUpload(0xC, 10, tmemC.data(), 4096, 4, 4, 0, tileA, false);
    cache->queueTMEMUpload(0xD, 10, nullptr, 0, 6, 3, 0, tileA, true);
    cache->waitForUploads();

    struct Expected {
        std::uint64_t hash;
        const std::vector<std::uint8_t>* bytes;
        std::uint32_t width, height, tlut;
        LoadTile loadTile;
    };
    // Only the two decoded uploads go through the texel comparison; 0xC and 0xD are checked
    // separately below.
    const Expected decoded[] = {{0xA, &tmemA, 20, 9, 2, tileA}, {0xB, &tmemB, 8, 13, 1, tileB}};
    for (const Expected& e : decoded) {
        const Found found = find(*cache, e.hash);
        ASSERT_TRUE(found.found);
        EXPECT_EQ(found.size, (std::array<float, 3>{float(e.width), float(e.height), 1.0f}));
        Texture* texture = cache->getTexture(found.index);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->format, rhi::RenderFormat::R8G8B8A8_UNORM);
        EXPECT_EQ(texture->bytesTMEM, *e.bytes);
        // The bytes are compared twice, in the copy that the texture keeps on the CPU and in the
        // 4096 by 1 GPU texture, so a failure shows which side is wrong.
        EXPECT_EQ(readTexture(texture->tmem.get(), rhi::RenderFormat::R8_UINT, 4096, 1), *e.bytes);
        const auto rgba = readTexture(texture->texture.get(), rhi::RenderFormat::R8G8B8A8_UNORM, e.width, e.height);
        const std::uint32_t address = e.loadTile.tmem * 8u;
        const std::uint32_t stride = e.loadTile.line * 8u;
        for (std::uint32_t y = 0; y < e.height; y++) {
            for (std::uint32_t x = 0; x < e.width; x++) {
                const std::size_t at = (y * e.width + x) * 4;
                // Red holds the TMEM byte that the decode read for this texel, which proves the
                // binding, the start address, the row stride and the wrap in one value. The
                // assertion stops at the first wrong texel instead of reporting hundreds.
                ASSERT_EQ(rgba[at], (*e.bytes)[(address + y * stride + x) & 4095]) << x << "," << y;
                // The other channels carry the decode's constants, two packed into each. For 0xA
                // green is 2 * 16 + 1 = 33, blue is 2 * 16 + 3 = 35 and alpha is 20 * 7 + 9 = 149;
                // for 0xB they are 67, 23 and 69.
                ASSERT_EQ(rgba[at + 1], e.loadTile.fmt * 16 + e.loadTile.siz);
                ASSERT_EQ(rgba[at + 2], e.tlut * 16 + e.loadTile.palette);
                ASSERT_EQ(rgba[at + 3], (e.width * 7 + e.height) & 255);
            }
        }
    }

    Texture* undecoded = cache->getTexture(find(*cache, 0xC).index);
    // Without a decode the entry reports the raw byte format and has no colour texture, but its
    // TMEM was still uploaded.
    EXPECT_EQ(undecoded->format, rhi::RenderFormat::R8_UINT);
    EXPECT_EQ(undecoded->texture, nullptr);
    EXPECT_EQ(readTexture(undecoded->tmem.get(), rhi::RenderFormat::R8_UINT, 4096, 1), tmemC);

    const Found empty = find(*cache, 0xD);
    ASSERT_TRUE(empty.found);
    EXPECT_EQ(empty.size, (std::array<float, 3>{6.0f, 3.0f, 1.0f}));
    Texture* noBytes = cache->getTexture(empty.index);
    // An upload without bytes still gets its TMEM texture and keeps the requested size, so code
    // that reads the table finds a tmem pointer there too.
    EXPECT_NE(noBytes->tmem, nullptr);
    EXPECT_EQ(noBytes->texture, nullptr) << "nothing to decode";
    EXPECT_TRUE(noBytes->bytesTMEM.empty());
}

// Four producers queue uploads at once and each checks its own, so a wait must cover the caller's
// earlier uploads even while other threads keep adding to the queue.
TEST_F(TextureCacheTest, WaitingReturnsOnlyOnceEveryUploadQueuedBeforeIsInTheTable) {
    cache = makeCache(1);
    cache->waitForUploads();  // an empty queue returns at once
    const auto bytes = tmemPattern(4);
    std::vector<std::thread> producers;
    std::atomic<int> missing{0};
    for (std::uint64_t thread = 0; thread < 4; thread++) {
        producers.emplace_back([&, thread] {
            for (std::uint64_t i = 0; i < 120; i++) {
                // The thread number fills the upper half and i + 1 the lower, so no two threads
                // share a hash and none is zero: thread 2 with i = 9 gives 0x20000000A.
                const std::uint64_t hash = (thread << 32) | (i + 1);
                queueUpload(*cache, hash, bytes, 4, 4);
                // Waits after every tenth upload, twelve times per thread, and then looks up
                // everything the thread has queued so far, not just the last ten.
                if (i % 10 == 9) {
                    cache->waitForUploads();
                    for (std::uint64_t j = 0; j <= i; j++) {
                        if (!find(*cache, (thread << 32) | (j + 1)).found) missing++;
                    }
                }
            }
        });
    }
    for (std::thread& producer : producers) producer.join();
    EXPECT_EQ(missing.load(), 0);
}

TEST_F(TextureCacheTest, EvictedTexturesAreDeletedOnlyWhenTheLockCounterReturnsToZero) {
    cache = makeCache(1);
    const auto bytes = tmemPattern(5);
    for (std::uint64_t hash = 1; hash <= 3; hash++) queueUpload(*cache, hash, bytes);
    cache->waitForUploads();
    cache->incrementLock();
    cache->decrementLock();  // from 1 to 0 with nothing to delete
    // The counter is raised twice so that the test can tell a release that leaves it above zero
    // from the one that may reach zero.
    cache->incrementLock();
    cache->incrementLock();
    std::vector<std::uint64_t> evicted;
    // The textures were uploaded for frame 1, so at frame 1000 all three count as unused.
    EXPECT_TRUE(cache->evictUnusedTextures(1000, evicted));
    // Compared as sets because the order in which evicted hashes are listed does not matter to the
    // test.
    EXPECT_EQ(std::set<std::uint64_t>(evicted.begin(), evicted.end()), (std::set<std::uint64_t>{1, 2, 3}));
    // Eviction has taken the textures out of the table, but they stay alive while the counter is
    // held, for code that may still hold pointers to them.
    EXPECT_EQ(cache->texturesAwaitingDeletion(), 3u);
    cache->decrementLock();
    EXPECT_EQ(cache->texturesAwaitingDeletion(), 3u) << "from 2 to 1 deletes nothing";
    cache->decrementLock();
    // The upload thread holds the counter around each batch and may not have let go of its
    // last one yet: the deletion comes with whichever release brings the counter to zero.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cache->texturesAwaitingDeletion() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(cache->texturesAwaitingDeletion(), 0u);
    EXPECT_FALSE(find(*cache, 1).found);
}

// --- Packs ---------------------------------------------------------------------------------

constexpr std::uint64_t kPreloadHash = 0x1111;
// This entry also has a record in the low mip file, so it can show a 4 by 4 texture before its 32
// by 32 image has streamed in.
constexpr std::uint64_t kStreamLowMipHash = 0x2222;
constexpr std::uint64_t kStallHash = 0x3333;
constexpr std::uint64_t kStreamHash = 0x4444;
constexpr std::uint64_t kAutoHash = 0x5555;
// The database has no entry for this hash, so its upload must stay unreplaced while its neighbours
// are replaced.
constexpr std::uint64_t kAbsentHash = 0x6666;
constexpr std::uint64_t kUnreadableStreamHash = 0x7777;

// Path, width, height and pixel seed. The sizes differ from each other, from the 8 by 8 uploads
// and from the 4 by 4 low mips, so a size tells which image a hash received.
const std::vector<TestPng> kOperationImages = {
    {"preload/a.png", 16, 16, 1}, {"stream/b.png", 32, 32, 2}, {"stall/c.png", 24, 8, 3},
    {"stream/d.png", 16, 8, 4},   {"auto/e.png", 40, 8, 5},
};

// No entry names its own operation: the folder wildcards pick preload, stall and auto, and the
// files under stream fall through to the default operation. Two paths differ on purpose from the
// files on disk, "stream/b" with no extension and "stream/d.dds" for a PNG file, and both must
// still find their image.
std::string operationDatabase() {
    nlohmann::json database = {
        {"configuration", {{"configurationVersion", 3}, {"hashVersion", 5}, {"defaultOperation", "stream"}}},
        {"operationFilters",
         {{{"wildcard", "preload/*"}, {"operation", "preload"}},
          {{"wildcard", "stall/*"}, {"operation", "stall"}},
          {{"wildcard", "auto/*"}, {"operation", "auto"}}}},
        {"textures",
         {{{"path", "preload/a.png"}, {"hashes", {{"lantern", TextureDatabase::hashToString(kPreloadHash)}}}},
          {{"path", "stream/b"}, {"hashes", {{"lantern", TextureDatabase::hashToString(kStreamLowMipHash)}}}},
          {{"path", "stall/c.png"}, {"hashes", {{"lantern", TextureDatabase::hashToString(kStallHash)}}}},
          {{"path", "stream/d.dds"}, {"hashes", {{"lantern", TextureDatabase::hashToString(kStreamHash)}}}},
          {{"path", "auto/e.png"}, {"hashes", {{"lantern", TextureDatabase::hashToString(kAutoHash)}}}},
          {{"path", "stream/f.png"}, {"hashes", {{"lantern", TextureDatabase::hashToString(kUnreadableStreamHash)}}}}}},
    };
    return database.dump();
}

// A 4x4 RGBA8 low mip record for each path, every texel (seed, seed, seed, 255).
std::string lowMipFile(const std::vector<std::pair<std::string, std::uint8_t>>& records) {
    std::string file;
    for (const auto& [path, seed] : records) {
        std::string texels;
        // Sixteen texels of four bytes, 64 bytes in all. The braces build a string of exactly four
        // characters, so a seed of zero would not cut it short.
        for (int i = 0; i < 16; i++) texels += std::string{char(seed), char(seed), char(seed), char(255)};
        test_support::appendLowMipRecord(file, {3, 4, 4, 28, {64}, {16}, path, {texels}});
    }
    return file;
}

// Writes the operations pack as a folder, and as a zip archive made with the zip tool. The
// image of stream/f.png does not decode, so its low mip texture is never replaced: that is the
// one the test can look at without racing the stream threads.
void writeOperationPack(const ScratchFolder& scratch, const fs::path& folder) {
    writePngs(scratch, folder, kOperationImages);
    test_support::writeFile(folder / "stream" / "f.png", "not an image");
    test_support::writeFile(folder / "lantern.json", operationDatabase());
    // The records spell their paths with a backslash while the database uses a forward slash, so
    // the match has to ignore that difference.
    test_support::writeFile(folder / "lantern-low-mip-cache.bin",
                            lowMipFile({{"stream\\b.png", 77}, {"stream\\f.png", 99}}));
}

// Changes into the folder first, so that entry names are relative to the pack's root. The archive
// path must therefore be absolute, and the archive should not exist yet, because zip adds to an
// existing one. A failed assertion leaves this helper but not the test that called it.
void zipFolder(const fs::path& folder, const fs::path& archive) {
    ASSERT_TRUE(test_support::runCommand("cd " + test_support::shellQuoted(folder.string()) + " && " + kZip +
                                         " -q -r " + test_support::shellQuoted(archive.string()) + " ."));
}

TEST_F(TextureCacheTest, EveryOperationOfAPackReplacesItsTexturesFromFoldersAndZipArchives) {
    requireTools({kPython, kZip});
    ScratchFolder scratch;
    writeOperationPack(scratch, scratch / "pack");
    zipFolder(scratch / "pack", scratch / "pack.ltz");
    const auto bytes = tmemPattern(6);
    // The folder and the archive hold the same files, so every expectation below applies to both.
    for (const fs::path& pack : {scratch / "pack", scratch / "pack.ltz"}) {
        cache = makeCache(2);
        ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""})) << pack;
        EXPECT_TRUE(cache->hasReplacement(kPreloadHash));
        // hasReplacement answers from the loaded pack: nothing has been uploaded to this cache
        // yet.
        EXPECT_FALSE(cache->hasReplacement(kAbsentHash));
        settle(*cache);  // the preloads are read by now, and registered by the next batch
        std::uint64_t used = 0, cached = 0, limit = 0;
        cache->getPoolStats(used, cached, limit);
        // The preload has 16 rows of 64 bytes, each padded to 256, which makes 4096; each low mip
        // texture is 4 * 4 * 4 = 64 bytes. The sum is 4224. The streamed, stall and auto images
        // add nothing, since no upload has asked for them yet.
        EXPECT_EQ(used, 16u * 256 + 2 * 64) << "the preload and the two low mip textures";
        EXPECT_EQ(cached, used);

        for (std::uint64_t hash : {kPreloadHash, kStreamLowMipHash, kStallHash, kStreamHash, kAutoHash, kAbsentHash,
                                   kUnreadableStreamHash}) {
            queueUpload(*cache, hash, bytes);
        }
        cache->waitForUploads();
        const Found preload = find(*cache, kPreloadHash);
        EXPECT_TRUE(preload.replaced);
        // The replacement is 16 by 16 for an 8 by 8 upload, hence 2 in both directions.
        EXPECT_EQ(preload.scale, (std::array<float, 2>{2.0f, 2.0f}));
        EXPECT_TRUE(preload.halfShift) << "the default shift of the configuration version";
        // Stall and auto images are expected as soon as waitForUploads returns, with no wait for
        // the stream threads.
        EXPECT_EQ(find(*cache, kStallHash).size[0], 24.0f);
        EXPECT_EQ(find(*cache, kAutoHash).size[0], 40.0f);
        EXPECT_FALSE(find(*cache, kAbsentHash).replaced);
        // No size is checked here, because a stream thread may or may not have delivered the 32
        // wide image already.
        EXPECT_TRUE(find(*cache, kStreamLowMipHash).replaced) << "its low mip texture or the streamed one";
        // The failed read of stream/f.png has to be over before the next lookup; otherwise the low
        // mip texture could be there only because the read is still under way.
        cache->waitForStreamThreads(false);
        cache->waitForUploads();
        const Found substitute = find(*cache, kUnreadableStreamHash);
        EXPECT_TRUE(substitute.replaced) << "the low mip texture stands in while nothing better streams";
        EXPECT_EQ(substitute.size[0], 4.0f);
        Texture* lowMip = replacementOf(*cache, kUnreadableStreamHash);
        ASSERT_NE(lowMip, nullptr);
        const auto lowTexels = readTexture(lowMip->texture.get(), rhi::RenderFormat::R8G8B8A8_UNORM, 4, 4);
        EXPECT_EQ(lowTexels[0], 99);

        // Streamed images come in with a later batch, so the test polls for the final width before
        // it compares pixels.
        EXPECT_TRUE(waitForReplacementWidth(*cache, kStreamLowMipHash, 32.0f)) << pack;
        EXPECT_TRUE(waitForReplacementWidth(*cache, kStreamHash, 16.0f)) << pack;
        Texture* streamed = replacementOf(*cache, kStreamLowMipHash);
        EXPECT_EQ(readTexture(streamed->texture.get(), rhi::RenderFormat::R8G8B8A8_UNORM, 32, 32),
                  expectedPixels(kOperationImages[1]));
        EXPECT_EQ(
            readTexture(replacementOf(*cache, kPreloadHash)->texture.get(), rhi::RenderFormat::R8G8B8A8_UNORM, 16, 16),
            expectedPixels(kOperationImages[0]));

        // Unloading must empty the pool and bring the uploads back to their own textures, while
        // the pool's limit stays as it was.
        cache->unloadReplacementTextures();
        cache->getPoolStats(used, cached, limit);
        EXPECT_EQ(used, 0u);
        EXPECT_EQ(cached, 0u);
        EXPECT_EQ(limit, 512ull << 20);
        EXPECT_EQ(cache->averageStreamTime(), 0u);
        EXPECT_FALSE(find(*cache, kPreloadHash).replaced);
        EXPECT_FALSE(cache->hasReplacement(kPreloadHash));
        // The next round assigns a new cache, which is built before the old one would be
        // destroyed; the reset makes sure that the two do not exist together.
        cache.reset();
    }
}

// Three packs are loaded as layers over three uploads. Every image has a different width, from 10
// to 20, so the width found names both the layer and the entry that won.
TEST_F(TextureCacheTest, LaterLayersWinAndOlderHashVersionsAreMatchedByTheirOwnHash) {
    requireTools({kPython});
    ScratchFolder scratch;
    const auto tmemP = tmemPattern(7);
    const auto tmemQ = tmemPattern(8);
    const auto tmemR = tmemPattern(9);
    const LoadTile loadTile = tile(0, 2, 2, 0, 0);
    // Computes the hash under which a version 2 database lists this upload. The tile, the 8 by 8
    // size and the zero before the version must equal what queueUpload passes, or layer 0 would
    // match nothing.
    auto versionTwo = [&](const std::vector<std::uint8_t>& bytes) {
        return TextureDatabase::hashToString(computeTMEMHash(bytes.data(), loadTile, 8, 8, 0, 2));
    };
    // With the stall operation the images are in place once the uploads are done, so the test
    // needs no polling.
    auto entry = [](const std::string& path, const std::string& hash) {
        return nlohmann::json{{"path", path}, {"hashes", {{"lantern", hash}}}, {"operation", "stall"}};
    };
    // The hashes under which the uploads are queued. They are plain numbers, not computed from the
    // bytes, so a match through the version 2 hash cannot be mistaken for a match through these.
    const std::string hashP = TextureDatabase::hashToString(0xA0), hashQ = TextureDatabase::hashToString(0xB0),
                      hashR = TextureDatabase::hashToString(0xC0);
    struct Layer {
        int hashVersion;
        nlohmann::json textures;
        std::vector<TestPng> images;
    };
    // The entries are an explicit array: written as plain braces, a list of one entry is, depending
    // on the compiler, an array holding it or a copy of the entry itself.
    const Layer layers[] = {
        {2,
         nlohmann::json::array(
             {entry("p0.png", versionTwo(tmemP)), entry("q0.png", versionTwo(tmemQ)), entry("r0.png", hashR)}),
         {{"p0.png", 10, 8, 1}, {"q0.png", 12, 8, 2}, {"r0.png", 14, 8, 3}}},
        {5,
         nlohmann::json::array({entry("p1.png", hashP), entry("r1.png", hashR)}),
         {{"p1.png", 16, 8, 4}, {"r1.png", 18, 8, 5}}},
        {5, nlohmann::json::array({entry("r2.png", hashR)}), {{"r2.png", 20, 8, 6}}},
    };
    std::vector<ReplacementDirectory> directories;
    for (std::size_t i = 0; i < std::size(layers); i++) {
        const fs::path folder = scratch / ("layer" + std::to_string(i));
        writePngs(scratch, folder, layers[i].images);
        const nlohmann::json database = {{"configuration", {{"hashVersion", layers[i].hashVersion}}},
                                         {"textures", layers[i].textures}};
        test_support::writeFile(folder / "lantern.json", database.dump());
        directories.push_back({folder, ""});
    }
    cache = makeCache(1);
    ASSERT_TRUE(cache->loadReplacementDirectories(directories));
    queueUpload(*cache, 0xA0, tmemP);
    queueUpload(*cache, 0xB0, tmemQ);
    queueUpload(*cache, 0xC0, tmemR);
    cache->waitForUploads();
    // Layer 0 has a 10 wide image for the same bytes, but the later layer takes precedence even
    // though the two list the texture under different hashes.
    EXPECT_EQ(find(*cache, 0xA0).size[0], 16.0f) << "layer 1 over layer 0's version-2 match";
    EXPECT_EQ(find(*cache, 0xB0).size[0], 12.0f) << "only layer 0 matches, through its version-2 hash";
    EXPECT_EQ(find(*cache, 0xC0).size[0], 20.0f) << "the last layer wins";
    EXPECT_FALSE(cache->databaseEditable()) << "several folders are not editable";
}

// Watches folders for files being opened, in the order they are opened.
class OpenWatch {
public:
    // The descriptor is non-blocking so that opened() can read until nothing is left and return,
    // instead of waiting for another event.
    explicit OpenWatch(const std::vector<fs::path>& folders) : descriptor_(inotify_init1(IN_NONBLOCK)) {
        for (const fs::path& folder : folders) {
            // A watch covers the files directly inside the folder, not those in subfolders, and
            // reports only opens that happen after this call.
            const int watch = inotify_add_watch(descriptor_, folder.c_str(), IN_OPEN);
            // An event carries the watch number and a bare file name, so this map is needed to
            // rebuild the full path.
            folders_[watch] = folder;
        }
    }
    ~OpenWatch() { close(descriptor_); }
    // Takes the events out of the queue, so a second call returns only files opened since the
    // first. A file opened twice is listed twice.
    std::vector<fs::path> opened() {
        std::vector<fs::path> files;
        // The buffer is aligned for inotify_event because the bytes are read through a pointer to
        // that type.
        alignas(inotify_event) char buffer[8192];
        // Ends when read returns -1 because the queue is empty; one read may bring many events.
        for (ssize_t length; (length = read(descriptor_, buffer, sizeof(buffer))) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Events about the watched folder itself carry no name and are skipped.
                if (event->len > 0) files.push_back(folders_[event->wd] / event->name);
                // Events vary in length: len counts the name with its padding, so the next event
                // starts right after it.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return files;
    }

private:
    int descriptor_;
    std::map<int, fs::path> folders_;
};

// Three packs preload an image for the same hash, and one stream thread makes the order of the
// reads observable. The folders are queued as A, B, C and must be read as C, B, A.
TEST_F(TextureCacheTest, OneStreamThreadServesTheNewestRequestFirst) {
    requireTools({kPython});
    ScratchFolder scratch;
    std::vector<ReplacementDirectory> directories;
    std::vector<fs::path> folders;
    for (const char* name : {"A", "B", "C"}) {
        const fs::path folder = scratch / name;
        writePngs(scratch, folder, {{"image.png", 8, 8, 1}});
        const nlohmann::json database = {
            {"textures",
             {{{"path", "image.png"}, {"hashes", {{"lantern", "00000000000000a1"}}}, {"operation", "preload"}}}}};
        test_support::writeFile(folder / "lantern.json", database.dump());
        directories.push_back({folder, ""});
        folders.push_back(folder);
    }
    cache = makeCache(1);
    // Created after the images are written, because writing a file opens it too, and before the
    // load whose opens are to be recorded.
    OpenWatch watch(folders);
    ASSERT_TRUE(cache->loadReplacementDirectories(directories));
    std::vector<fs::path> images;
    // The events are collected straight after the load, without settling: the preloads have been
    // read by the time it returns.
    for (const fs::path& file : watch.opened()) {
        // Loading also opens other files of the folder, such as the database, which say nothing
        // about the order of the streams.
        if (file.filename() == "image.png") images.push_back(file);
    }
    EXPECT_EQ(images, (std::vector<fs::path>{scratch / "C" / "image.png", scratch / "B" / "image.png",
                                             scratch / "A" / "image.png"}));
}

TEST_F(TextureCacheTest, PreloadsTakenInBatchesEachGetTheirOwnImageWhateverTheirNeighboursDo) {
    // More preloads than a few batches hold, between broken files, read by one stream thread and
    // the loading thread at once: every image must end up under its own hash, and a broken file
    // must cost its batch nothing but itself.
    requireTools({kPython});
    ScratchFolder scratch;
    const fs::path folder = scratch / "pack";
    std::vector<TestPng> images;
    nlohmann::json textures = nlohmann::json::array();
    // Three full batches and three requests more, so that the last batch is only partly filled.
    const std::uint32_t count = 3 * TextureStreamBatch::MaximumRequests + 3;
    const std::uint64_t kFirstHash = 0xBA0;
    for (std::uint32_t i = 0; i < count; i++) {
        const std::string name = "image" + std::to_string(i) + ".png";
        // Sixteen hexadecimal digits and the terminating zero.
        char hash[17];
        std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(kFirstHash + i));
        textures.push_back({{"path", name}, {"hashes", {{"lantern", hash}}}, {"operation", "preload"}});
        // Index 3 and every seventh after it stay out of the list and get a broken file below. The
        // widths cycle through 4, 8 and 12, so i = 5 gives 4 + 2 * 4 = 12. The seed is i cut to
        // eight bits and is used later to find the image's hash again, so count must not exceed
        // 256.
        if (i % 7 != 3) images.push_back({name, 4 + i % 3 * 4, 8, std::uint8_t(i)});
    }
    writePngs(scratch, folder, images);
    // Visits the indices 3, 10, 17 and so on, the same ones that the i % 7 test left out above.
    for (std::uint32_t i = 3; i < count; i += 7) {
        test_support::writeFile(folder / ("image" + std::to_string(i) + ".png"), "\x89PNG but not an image");
    }
    test_support::writeFile(folder / "lantern.json", nlohmann::json{{"textures", textures}}.dump());
    cache = makeCache(1);
    ASSERT_TRUE(cache->loadReplacementDirectory({folder, ""}));
    settle(*cache);
    std::uint64_t used = 0, cached = 0, limit = 0;
    cache->getPoolStats(used, cached, limit);
    std::uint64_t expectedBytes = 0;
    // The widest image has 12 * 4 = 48 bytes per row, so each row takes one 256-byte unit and each
    // image 8 * 256 = 2048 bytes. A broken file that still took up pool space would raise the
    // total.
    for (const TestPng& image : images) expectedBytes += 256ull * image.height;  // rows padded to 256 bytes
    EXPECT_EQ(used, expectedBytes) << "every image that decodes is preloaded, and only those";
    const auto bytes = tmemPattern(3);
    for (const TestPng& image : images) queueUpload(*cache, kFirstHash + image.seed, bytes);
    cache->waitForUploads();
    for (const TestPng& image : images) {
        SCOPED_TRACE(image.path);
        Texture* texture = replacementOf(*cache, kFirstHash + image.seed);
        ASSERT_NE(texture, nullptr);
        // Stops here on a wrong width, because the read below takes its dimensions from the
        // expected image.
        ASSERT_EQ(texture->width, image.width);
        EXPECT_EQ(readTexture(texture->texture.get(), rhi::RenderFormat::R8G8B8A8_UNORM, image.width, image.height),
                  expectedPixels(image));
    }
}

TEST_F(TextureCacheTest, TheDatabaseOfASingleFolderPackCanBeEditedAndSaved) {
    requireTools({kPython, kZip});
    ScratchFolder scratch;
    const fs::path pack = scratch / "pack";
    writePngs(scratch, pack, {{"x.png", 16, 16, 1}, {"sub/new.png", 32, 16, 2}});
    // The first entry sets its own shift. The second has a hash but no path, which makes it the
    // entry that removeUnusedEntries has to drop.
    const nlohmann::json original = {
        {"configuration", {{"configurationVersion", 3}, {"hashVersion", 5}, {"defaultOperation", "stall"}}},
        {"textures",
         {{{"path", "x.png"}, {"hashes", {{"lantern", TextureDatabase::hashToString(0x10)}}}, {"shift", "none"}},
          {{"hashes", {{"lantern", TextureDatabase::hashToString(0x90)}}}}}},
    };
    test_support::writeFile(pack / "lantern.json", original.dump());
    const auto bytes = tmemPattern(3);
    cache = makeCache(1);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_TRUE(cache->databaseEditable());
    queueUpload(*cache, 0x10, bytes);
    // Uploaded while the database has no entry for it, so the entry added later has to reach a
    // texture that is already in the table.
    queueUpload(*cache, 0x20, bytes);
    settle(*cache);
    EXPECT_TRUE(find(*cache, 0x10).replaced) << "a stall entry, by the pack's default";
    EXPECT_FALSE(find(*cache, 0x10).halfShift);
    EXPECT_FALSE(find(*cache, 0x20).replaced);

    // The path is given with a backslash and an extension; the saved file checked below has it as
    // sub/new.
    EXPECT_TRUE(cache->addReplacement(0x20, "sub\\new.png", ReplacementShift::Auto));
    EXPECT_TRUE(waitForReplacementWidth(*cache, 0x20, 32.0f));
    EXPECT_TRUE(find(*cache, 0x20).halfShift) << "auto resolves to the default, half";

    // After this 0x10 has a shift of its own, while 0x20 still follows the pack's default. The
    // next change, to the default, must therefore reach 0x20 alone.
    cache->setReplacementShift(0x10, ReplacementShift::Half);
    settle(*cache);
    EXPECT_TRUE(find(*cache, 0x10).halfShift);
    cache->setDefaultShift(std::uint32_t(ReplacementShift::None));
    settle(*cache);
    EXPECT_FALSE(find(*cache, 0x20).halfShift) << "the new default reaches entries that leave it to the pack";
    EXPECT_TRUE(find(*cache, 0x10).halfShift);
    cache->setReplacementOperation(0x10, ReplacementOperation::Preload);
    settle(*cache);
    EXPECT_TRUE(find(*cache, 0x10).replaced) << "a loaded texture keeps its image";

    cache->removeUnusedEntries();
    ASSERT_TRUE(cache->saveReplacementDatabase());
    // Python reads the saved file, so the check does not depend on the JSON code that wrote it. It
    // expects the entry without a path to be gone, no shift or operation written for the entry
    // that follows the defaults, and the previous contents kept under the .old name.
    runPython(scratch,
              "import json\n"
              "d = json.load(open(r'''" +
                  (pack / "lantern.json").string() +
                  "'''))\n"
                  "t = d['textures']\n"
                  "assert [e['path'] for e in t] == ['x.png', 'sub/new'], t\n"
                  "assert t[0]['shift'] == 'half' and t[0]['operation'] == 'preload', t\n"
                  "assert 'operation' not in t[1] and 'shift' not in t[1], t\n"
                  "assert t[1]['hashes']['lantern'] == '0000000000000020', t\n"
                  "assert d['configuration']['defaultShift'] == 'none', d\n"
                  "assert json.load(open(r'''" +
                  (pack / "lantern.json.old").string() + "''')) == " + "json.loads(r'''" + original.dump() + "''')\n");

    zipFolder(pack, scratch / "pack.ltz");
    // Replaces the folder pack with an archive of the same files, and each way of editing must now
    // return false instead of changing anything.
    ASSERT_TRUE(cache->loadReplacementDirectory({scratch / "pack.ltz", ""}));
    EXPECT_FALSE(cache->databaseEditable()) << "a zip pack cannot be edited";
    EXPECT_FALSE(cache->saveReplacementDatabase());
    EXPECT_FALSE(cache->addReplacement(0x30, "x.png", ReplacementShift::None));
}

// The inspector reads a hash's stored replacement while the stream and upload threads, and
// loading and editing packs, change the layers: it gets a copy made under the table's lock.
TEST_F(TextureCacheTest, StoredReplacementsAreCopiesTakenWhileTheLayersChange) {
    requireTools({kPython});
    ScratchFolder scratch;
    const fs::path pack = scratch / "pack";
    writePngs(scratch, pack, {{"x.png", 16, 16, 1}, {"sub/new.png", 32, 16, 2}});
    const nlohmann::json database = {
        {"configuration", {{"configurationVersion", 3}, {"hashVersion", 5}, {"defaultOperation", "stream"}}},
        {"textures", {{{"path", "x.png"}, {"hashes", {{"lantern", TextureDatabase::hashToString(0x10)}}}}}},
    };
    test_support::writeFile(pack / "lantern.json", database.dump());
    cache = makeCache(2);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    // The database already lists this hash, but its operation is stream and nothing has been
    // uploaded, so there is no loaded texture to report.
    EXPECT_FALSE(cache->storedReplacement(0x10)) << "no replacement texture loaded yet";
    const auto bytes = tmemPattern(4);
    queueUpload(*cache, 0x10, bytes);
    ASSERT_TRUE(waitForReplacementWidth(*cache, 0x10, 16.0f));
    const std::optional<ReplacementResolvedPath> stored = cache->storedReplacement(0x10);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->path, "x.png");

    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            // 0x10 is in the pack, 0x20 comes and goes with the edits, and 0x30 is neither
            // uploaded nor listed. An entry that is returned must be whole, so its path must not
            // be empty.
            for (std::uint64_t hash : {0x10ull, 0x20ull, 0x30ull}) {
                const std::optional<ReplacementResolvedPath> entry = cache->storedReplacement(hash);
                if (entry) {
                    EXPECT_FALSE(entry->path.empty());
                }
            }
            reads++;
        }
    });
    // Every round edits the database in memory and then loads the pack from disk again. Nothing is
    // saved, so 0x20 has to be added again each time, and the reader sees entries appear and
    // vanish.
    for (int round = 0; round < 4; round++) {
        queueUpload(*cache, 0x20, bytes, 8, 8, std::uint64_t(round + 2));
        EXPECT_TRUE(cache->addReplacement(0x20, "sub/new.png", ReplacementShift::Half));
        cache->setReplacementShift(0x10, round % 2 == 0 ? ReplacementShift::None : ReplacementShift::Half);
        ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
        queueUpload(*cache, 0x10, bytes, 8, 8, std::uint64_t(round + 2));
    }
    settle(*cache);
    ASSERT_TRUE(waitForReplacementWidth(*cache, 0x10, 16.0f));
    // Unloads while the reader is still running, so that its copies are also taken as the layers
    // go away.
    cache->unloadReplacementTextures();
    while (reads.load() < 8) std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_FALSE(cache->storedReplacement(0x10)) << "nothing is stored once the packs are gone";
}

// All the cases run on one cache and one uploaded texture, so each load also has to replace what
// the case before it left behind: the hash goes from replaced to unreplaced and back.
TEST_F(TextureCacheTest, PackFailuresAreOneLineOnStandardErrorAndOnlyUnopenablePacksFailTheLoad) {
    requireTools({kPython});
    ScratchFolder scratch;
    writePngs(scratch, scratch / "good", {{"a.png", 8, 8, 1}});
    test_support::writeFile(scratch / "good" / "lantern.json",
                            R"({"textures": [{"path": "a.png", "hashes": {"lantern": "00000000000000a1"}}]})");
    fs::create_directories(scratch / "malformed");
    test_support::writeFile(scratch / "malformed" / "lantern.json", R"({"textures": [)");
    // The same entry as in the good pack, but with hash version 6. The load succeeds without a
    // message, and the entry matches nothing.
    fs::create_directories(scratch / "newer");
    test_support::writeFile(scratch / "newer" / "lantern.json",
                            R"({"configuration": {"hashVersion": 6}, "textures": [{"path": "a.png",
                                "hashes": {"lantern": "00000000000000a1"}}]})");
    fs::copy(scratch / "good" / "a.png", scratch / "newer" / "a.png");
    fs::create_directories(scratch / "badlowmip");
    test_support::writeFile(scratch / "badlowmip" / "lantern-low-mip-cache.bin", "LOMC but not a record");
    test_support::writeFile(scratch / "not-a-zip.ltz", "plain text");

    // One load of one or more packs and what it must lead to. An empty message means that nothing
    // may be written at all.
    struct Case {
        const char* what;
        std::vector<fs::path> packs;
        bool loads;
        const char* message;  // the start of the one line written
        bool replaced;
    };
    const Case cases[] = {
        {"second pack missing",
         {scratch / "good", scratch / "missing"},
         false,
         "Failed to identify what type of filesystem the path is.\n",
         false},
        {"a file that is no zip archive",
         {scratch / "not-a-zip.ltz"},
         false,
         "Failed to load file system as a pack for replacements.\n",
         false},
        {"malformed database", {scratch / "good", scratch / "malformed"}, true, "JSON parsing error: ", true},
        {"newer hash version", {scratch / "newer"}, true, "", false},
        {"damaged low mip file",
         {scratch / "good", scratch / "badlowmip"},
         true,
         "Failed to load low mip cache.\n",
         true},
    };
    const auto bytes = tmemPattern(1);
    cache = makeCache(1);
    queueUpload(*cache, 0xa1, bytes);
    cache->waitForUploads();
    for (const Case& c : cases) {
        std::vector<ReplacementDirectory> directories;
        for (const fs::path& pack : c.packs) directories.push_back({pack, ""});
        // The capture stays open until the cache has settled, so lines written by the stream and
        // upload threads count as well.
        testing::internal::CaptureStderr();
        EXPECT_EQ(cache->loadReplacementDirectories(directories), c.loads) << c.what;
        settle(*cache);
        const std::string messages = testing::internal::GetCapturedStderr();
        // rfind with position 0 asks whether the text starts with the message; an empty message
        // passes here, and the count of line ends below then demands zero lines.
        EXPECT_EQ(messages.rfind(c.message, 0), 0u) << c.what << ": " << messages;
        EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), *c.message == '\0' ? 0 : 1) << c.what;
        // The list of directories holds every requested pack even when the load failed.
        EXPECT_EQ(cache->replacementDirectories().size(), c.packs.size()) << c.what;
        // When the second pack is missing, the good first pack is not applied either: a load that
        // fails leaves the texture unreplaced.
        EXPECT_EQ(find(*cache, 0xa1).replaced, c.replaced) << c.what;
        EXPECT_EQ(cache->hasReplacement(0xa1), c.replaced) << c.what;
    }
}

// --- Bad packs -----------------------------------------------------------------------------

TEST_F(TextureCacheTest, BadEntriesOfAPackAreRefusedWhileTheOthersLoadAndNothingOutsideIsRead) {
    requireTools({kPython, kZstd});
    ScratchFolder scratch;
    const fs::path outside = scratch / "outside";
    const fs::path pack = scratch / "pack";
    writePngs(scratch, outside, {{"secret.png", 8, 8, 9}});
    writePngs(scratch, pack, {{"good.png", 16, 8, 1}, {"good2.png", 24, 8, 2}, {"full.png", 64, 64, 3}});
    const std::string full = test_support::readFile(pack / "full.png");
    // Half of a valid PNG: the header is intact and the image data breaks off.
    test_support::writeFile(pack / "truncated.png", full.substr(0, full.size() / 2));
    // Builds a small PNG with correct checksums whose header declares 100000 by 100000 texels. At
    // four bytes each that would be 40,000,000,000 bytes, so it must be refused by its declared
    // size and not after an attempt to allocate it.
    runPython(scratch,
              "import struct, zlib\n"
              "def chunk(kind, data): return struct.pack('>I', len(data)) + kind + data + "
              "struct.pack('>I', zlib.crc32(kind + data))\n"
              "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 100000, 100000, 8, 6, "
              "0, 0, 0)) + chunk(b'IDAT', zlib.compress(b'\\0' * 64)) + chunk(b'IEND', b'')\n"
              "open(r'''" +
                  (pack / "huge.png").string() + "''', 'wb').write(png)\n");
    // Cut to its first 300 bytes, so the texels it declares are missing.
    test_support::writeFile(pack / "bad.dds",
                            test_support::writeDds({71, 64, 64, 7, true, 0, 64, true}, 1).substr(0, 300));
    test_support::writeFile(pack / "srgb.dds", test_support::writeDds({29, 8, 8, 1, true, 0, 32, false}, 1));
    // The link has an ordinary name inside the pack, so a check of the path text alone would
    // accept it; only following it shows that it leads outside.
    fs::create_symlink(outside / "secret.png", pack / "link.png");
    std::string lowMip = lowMipFile({{"good.png", 5}});
    test_support::LowMipTestRecord pastEnd = {3, 4, 4, 28, {64}, {16}, "good2.png", {std::string(64, 'x')}};
    test_support::appendLowMipRecord(lowMip, pastEnd);
    // Takes 10 bytes off the second record, so its texels run past the end of the file while the
    // first record stays whole.
    lowMip.resize(lowMip.size() - 10);
    test_support::writeFile(pack / "lantern-low-mip-cache.bin", lowMip);

    // Every entry names its operation, so the bad files are spread over the preload, stream and
    // stall paths.
    auto entry = [](const std::string& path, std::uint64_t hash, const char* operation) {
        return nlohmann::json{
            {"path", path}, {"hashes", {{"lantern", TextureDatabase::hashToString(hash)}}}, {"operation", operation}};
    };
    const nlohmann::json database = {
        {"textures",
         {entry("good.png", 1, "preload"), entry("good2.png", 2, "stall"), entry("truncated.png", 3, "stall"),
          entry("huge.png", 4, "stream"), entry("bad.dds", 5, "preload"), entry("srgb.dds", 6, "stall"),
          entry("../outside/secret.png", 7, "stall"), entry("link.png", 8, "stall"),
          entry((outside / "secret.png").string(), 9, "preload"), entry("bomb.png", 10, "stall")}},
    };
    test_support::writeFile(pack / "lantern.json", database.dump());

    // The same pack as a zip archive, with a bomb entry beside the files.
    std::vector<test_support::ZipTestEntry> entries;
    for (const auto& file : fs::directory_iterator(pack)) {
        // Reading through the link would put the outside image into the archive under the name
        // link.png, and hash 8 would then have a valid image.
        if (file.is_symlink()) continue;
        entries.push_back(
            test_support::deflateEntry(file.path().filename().string(), test_support::readFile(file.path())));
    }
    test_support::ZipTestEntry bomb = test_support::deflateEntry("bomb.png", std::string(4096, '\0'));
    // Declares 300,000,000 bytes for an entry that inflates to 4096. In the folder pack bomb.png
    // does not exist, so there hash 10 tests a missing file.
    bomb.uncompressedSize = 300'000'000;
    entries.push_back(bomb);
    // This name equals the path of the entry for hash 7, so a plain search by name would find it;
    // the path must be refused in an archive as well.
    entries.push_back(test_support::storedEntry("../outside/secret.png", "not outside at all"));
    test_support::writeFile(scratch / "pack.ltz", test_support::writeZip(entries));

    const auto bytes = tmemPattern(2);
    for (const fs::path& path : {pack, scratch / "pack.ltz"}) {
        cache = makeCache(2);
        // The uploads come before the load here, so the replacements have to reach textures that
        // are already in the table.
        for (std::uint64_t hash = 1; hash <= 10; hash++) queueUpload(*cache, hash, bytes);
        cache->waitForUploads();
        // Set up after secret.png was written and before the load, so any event it records comes
        // from the cache.
        OpenWatch watch({outside});
        testing::internal::CaptureStderr();
        ASSERT_TRUE(cache->loadReplacementDirectory({path, ""})) << path;
        settle(*cache);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("Failed to load low mip cache.\n"), std::string::npos) << messages;
        EXPECT_EQ(find(*cache, 1).size[0], 16.0f) << path;
        EXPECT_EQ(find(*cache, 2).size[0], 24.0f) << path;
        for (std::uint64_t hash = 3; hash <= 10; hash++)
            EXPECT_FALSE(find(*cache, hash).replaced) << path << " " << hash;
        EXPECT_TRUE(watch.opened().empty()) << path;
        cache.reset();
    }
}

// --- Loading and unloading under load ------------------------------------------------------

TEST_F(TextureCacheTest, PacksLoadAndUnloadWhileUploadsAndStreamsRunWithoutLosingAnUpload) {
    requireTools({kPython, kZip});
    ScratchFolder scratch;
    const fs::path pack = scratch / "pack";
    std::vector<TestPng> images;
    nlohmann::json textures = nlohmann::json::array();
    // Entry i gets operation i % 4, so 6 of the 24 entries use each one.
    const char* operations[] = {"preload", "stream", "stall", "auto"};
    for (std::uint32_t i = 0; i < 24; i++) {
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "literal" + std::string&&.
        std::string name = "t";
        name += std::to_string(i);
        name += ".png";
        images.push_back({name, 8 + i, 8, std::uint8_t(i)});
        textures.push_back({{"path", images.back().path},
                            {"hashes", {{"lantern", TextureDatabase::hashToString(0x100 + i)}}},
                            {"operation", operations[i % 4]}});
    }
    writePngs(scratch, pack, images);
    test_support::writeFile(pack / "lantern.json", nlohmann::json{{"textures", textures}}.dump());
    // t1.png is a stream entry, since 1 % 4 is 1, so a low mip texture is also swapped for a
    // streamed one during the run.
    test_support::writeFile(pack / "lantern-low-mip-cache.bin", lowMipFile({{"t1.png", 9}}));
    zipFolder(pack, scratch / "pack.ltz");

    cache = makeCache(2);
    cache->setPoolLimit(4096);  // small, so that eviction runs too
    std::atomic<bool> running{true};
    std::atomic<int> lost{0};
    std::atomic<std::uint64_t> frame{1};
    // Twelve rounds: rounds 2, 5, 8 and 11 unload, the others load the folder when even and the
    // archive when odd. Each round then waits for three more frames, which the main loop below
    // counts.
    std::thread loader([&] {
        for (int round = 0; round < 12; round++) {
            const fs::path path = round % 2 == 0 ? pack : scratch / "pack.ltz";
            if (round % 3 == 2) {
                cache->unloadReplacementTextures();
            } else {
                EXPECT_TRUE(cache->loadReplacementDirectory({path, ""}));
            }
            // A few frames run against every state of the packs, however slow the machine.
            const std::uint64_t until = frame + 3;
            while (frame < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Ends both the workload thread and the main loop, so it must come after the last wait for
        // frames, which needs the main loop running.
        running = false;
    });
    // The workload thread: copies the table's vectors once per frame as the framebuffer
    // renderer does, and uses the textures behind them while it holds the lock counter.
    std::thread workload([&] {
        while (running) {
            // Raised before the pointers are copied and released after their last use: evicted
            // textures stay alive in between, while the table mutex is needed only for the copy.
            cache->incrementLock();
            std::vector<Texture*> replacements;
            std::vector<Texture*> textures;
            {
                std::lock_guard lock(cache->textureTableMutex);
                replacements = cache->textureTable.replacements;
                for (const auto& texture : cache->textureTable.textures) textures.push_back(texture.get());
            }
            for (Texture* texture : replacements) {
                // Empty slots are normal, but a replacement visible in the table must be complete,
                // with a width and a GPU texture.
                if (texture != nullptr && (texture->width == 0 || texture->texture == nullptr)) lost++;
            }
            for (Texture* texture : textures) {
                if (texture != nullptr && texture->tmem == nullptr) lost++;
            }
            cache->decrementLock();
        }
    });
    // The display-list side: new hashes every frame, some of them the pack's, waits for them,
    // looks them up and evicts as a frame does.
    const auto bytes = tmemPattern(4);
    // The hashes believed to be in the table. A hash is queued again only after eviction has
    // reported it.
    std::set<std::uint64_t> queued;
    while (running) {
        cache->incrementLock();
        std::vector<std::uint64_t> thisFrame;
        for (std::uint64_t i = 0; i < 6; i++) {
            // The first three walk through the pack's 24 hashes, all of them within 8 frames; the
            // others are made from the frame number. The two ranges can meet: in frame 1 both give
            // 0x103, 0x104 and 0x105, and the insert below drops the repeats.
            const std::uint64_t hash = i < 3 ? 0x100 + (frame * 3 + i) % 24 : (frame << 8) | i;
            if (queued.insert(hash).second) {
                queueUpload(*cache, hash, bytes, 8, 8, frame);
                thisFrame.push_back(hash);
            }
        }
        cache->waitForUploads();
        // Only this frame's uploads are looked up, after the wait and before the eviction below,
        // so a miss means a lost upload and not an evicted one.
        for (std::uint64_t hash : thisFrame) {
            if (!find(*cache, hash, frame).found) lost++;
        }
        std::vector<std::uint64_t> evicted;
        // Runs while this thread still holds the lock counter, so the evicted textures are deleted
        // later, once the counter falls to zero.
        cache->evictUnusedTextures(frame, evicted);
        for (std::uint64_t hash : evicted) queued.erase(hash);
        cache->decrementLock();
        frame++;
    }
    loader.join();
    workload.join();
    EXPECT_EQ(lost.load(), 0);
    // The loader waits for at least 3 frames in each of 12 rounds and the count starts at 1, so it
    // must have reached at least 37.
    EXPECT_GT(frame.load(), 36u);
}

}  // namespace
}  // namespace Lantern
