#pragma once

// Keeps guest memory and the GPU's render targets consistent for every image the game draws
// into: one record per guest image, the write counters that order GPU and CPU writes, the
// comparison of guest memory with what was last uploaded, the conversions in both directions
// (through each image's uploader), tile copies of images sampled as textures, and the record of
// which TMEM words were filled from which image.

#include "lantern/src/gpu/framebuffers/framebuffer_uploader.h"
#include "lantern/src/gpu/framebuffers/render_target.h"
#include "lantern/src/gpu/framebuffers/tile_copy_batch.h"
#include "lantern/src/hle/framebuffer_operation.h"
#include "lantern/src/hle/ram_change_list.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Lantern {

class CommandWorker;
class ShaderLibrary;
class TextureCombineDescriptorSet;

// A rectangle in quarter pixels (10.2 fixed point); empty while right < left.
struct QuarterRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    bool isEmpty() const { return right < left || bottom < top; }
    void merge(const QuarterRect& other);
    int32_t leftPixel() const { return left >> 2; }
    int32_t topPixel() const { return top >> 2; }
    int32_t rightPixel() const { return (right + 3) >> 2; }
    int32_t bottomPixel() const { return (bottom + 3) >> 2; }
};

struct PendingFramebuffer {
    uint32_t address = 0;
    uint32_t width = 0;
    uint8_t siz = 0;
    uint32_t set = 0;

    bool isUnset() const { return width == 0 || set == 0; }
};

// The guest byte stream `stream` (bytes in address order) into guest memory from `address` on:
// guest memory keeps each byte at its address ^ 3 within the host-order word that holds it, so
// whole aligned words are byte-swapped, and the bytes of partial words (before the first aligned
// word, after the last) are placed one by one, leaving the word's other bytes as they were.
void writeGuestStream(uint8_t* rdram, uint32_t address, const uint8_t* stream, uint32_t count);

class Framebuffer {
public:
    uint32_t imageRowBytes(uint32_t width) const { return (width << siz) >> 1; }
    bool overlaps(uint32_t start, uint32_t end) const { return addressStart < end && start < addressEnd; }
    bool isLastWriteDifferent(uint32_t kind) const { return lastWriteKind != 0 && lastWriteKind != kind; }
    void addTypeCounts(const uint32_t counts[4]);
    void clearChangeFlags();
    void clearModifiedRegion();
    uint32_t ditherPattern() const;
    bool rectFromRange(uint32_t start, uint32_t end, uint32_t lineWidth, uint32_t rows, FramebufferTile& tile) const;

    TexturePoolEntry* uploadRAM(CommandWorker* worker, TexturePool& pool, uint32_t kind, uint8_t format,
                                const uint32_t* words, uint32_t rowStart, uint32_t rows, const ShaderLibrary* library);
    TexturePoolEntry* uploadRAMChanges(CommandWorker* worker, const RAMChangeList& changes, TexturePool& pool,
                                       uint32_t kind, uint8_t format, uint64_t timestamp, uint32_t rowStart,
                                       uint32_t rows, const ShaderLibrary* library);
    uint32_t uploadRAMCompare(CommandWorker* worker, TexturePoolEntry* entry, const uint32_t* words, uint32_t rowStart,
                              uint32_t rows, uint8_t format, bool fullUpload, const ShaderLibrary* library);
    void copyToRAM(CommandWorker* worker, RenderTarget* target, uint32_t width, uint32_t rowStart, uint32_t rowEnd,
                   uint8_t format, uint32_t ditherRandomSeed, const ShaderLibrary* library);
    // After the GPU work completed: the next readback result into guest memory at the image's
    // address (host-order words, so every word is byte-swapped, and the bytes of partial words
    // go one by one to address ^ 3).
    void readRAMWords(uint8_t* rdram, uint32_t width, uint32_t rowStart, uint32_t rowEnd);

    uint32_t addressStart = 0;
    uint32_t addressEnd = 0;
    uint8_t siz = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t usedHeight = 0;
    uint32_t rowsUploaded = 0;
    FramebufferUploader uploader;
    std::vector<uint32_t> stagingWords;
    QuarterRect modifiedRect;
    uint8_t fmt = 0;
    uint32_t lastWriteKind = 0;
    uint64_t modifiedTimestamp = 0;
    uint32_t pendingChangedBytes = 0;
    uint32_t ramHashSize = 0;
    uint64_t ramHash = 0;
    uint32_t ditherCounters[4] = {};
    std::unordered_map<uint64_t, uint64_t> tileCopyIds;
    uint64_t tileCopyIdsFrame = 0;
    uint64_t tileCopyIdsTimestamp = 0;
    bool widthChanged = false;
    bool sizChanged = false;
    bool overlapped = false;
    bool displayed = false;
    bool usedAsDepth = false;
};

struct TileCopy {
    uint64_t id = 0;
    std::unique_ptr<rhi::RenderTexture> texture;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    uint32_t address = 0;
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t usedFrame = 0;
    bool ulScaleS = true;
    bool ulScaleT = true;
    uint32_t texelShift[2] = {};
    uint32_t texelMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t ditherOffset[2] = {};
    uint32_t ditherPattern = 0;
    float sampleScale = 1.0f;
    bool colorNeedsUpload = false;
    bool depthNeedsUpload = false;
    bool textureIsNew = false;
    bool ignored = false;
    std::unique_ptr<rhi::RenderFramebuffer> framebuffer;
};

struct TMEMRange {
    uint32_t start = 0;
    uint32_t end = 0;
    FramebufferTile tile;
    uint64_t tileCopyId = 0;
    bool used = false;
};

struct TileCopyMatch {
    uint64_t tileCopyId = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lineWidth = 0;
    uint8_t siz = 0;
    uint8_t fmt = 0;
    bool reinterpret = false;
    bool overlapsUsedRange = false;
};

// Palettes of reinterpreted tiles come from the texture cache by hash.
class PaletteSource {
public:
    virtual ~PaletteSource() = default;
    virtual rhi::RenderTexture* findPalette(uint64_t hash, uint64_t frame) = 0;
};

class FramebufferManager {
public:
    FramebufferManager();
    ~FramebufferManager();

    Framebuffer* get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height);
    Framebuffer* find(uint32_t address);
    Framebuffer* findMostRecent(uint32_t start, uint32_t end);
    void markOverlapping(const Framebuffer* framebuffer, uint32_t start, uint32_t end);
    void discardFramebuffers(const std::vector<uint32_t>& addresses);
    // As discardFramebuffers, but the images go to `kept` instead of being destroyed, for a caller
    // that still holds pointers to some of them: they are gone from the manager (a later get makes
    // a new image) and live until the caller lets `kept` go.
    void discardFramebuffers(const std::vector<uint32_t>& addresses, std::vector<std::unique_ptr<Framebuffer>>& kept);
    uint64_t nextWriteTimestamp() { return ++writeTimestamp; }
    uint64_t getCurrentFrame() const { return frameCounter; }
    void hashFramebuffers(const uint8_t* rdram);
    // Stores a copy of every image's guest memory in the change list and its hash, naming in
    // `changed` the images whose hash differs from the one stored before, in one pass over guest
    // memory: each image is copied a block at a time and each block hashed from its copy while
    // it is still in the processor's cache.
    void storeRAMChangesAndCheckHashes(RAMChangeList& changes, const uint8_t* rdram, uint64_t timestamp,
                                       std::vector<Framebuffer*>& changed);
    void uploadRAMList(CommandWorker* worker, Framebuffer* const* images, uint32_t count, TexturePool& pool,
                       const uint8_t* rdram, bool checkDiscard, std::vector<FramebufferOperation>& operations,
                       std::vector<uint32_t>& discardAddresses, const ShaderLibrary* library);
    void performOperations(CommandWorker* worker, const std::vector<FramebufferOperation>& operations,
                           const float scale[2], RenderTargetManager& targets,
                           std::vector<RenderTarget*>& resizedTargets);
    void uploadRAMToTargets(CommandWorker* worker, TexturePool& pool, const RAMChangeList& changes,
                            const ShaderLibrary* library, PaletteSource* palettes,
                            const std::vector<FramebufferOperation>& operations, RenderTargetManager& targets,
                            uint64_t timestamp);
    void performOperationsAndUpload(CommandWorker* worker, TexturePool& pool, const ShaderLibrary* library,
                                    PaletteSource* palettes, const std::vector<FramebufferOperation>& operations,
                                    RenderTargetManager& targets, const float scale[2], uint64_t timestamp);
    void resetFrameUsage();
    void resetOperations();
    void clearReinterpretSetCount() { reinterpretSetCount = 0; }
    void clearSynchronizationCount() { synchronizationCount = 0; }

    // Tile copies and TMEM ranges.
    uint64_t findTileCopyId(uint32_t width, uint32_t height);
    static FramebufferOperation makeTileCopyOperation(uint64_t tileId, const FramebufferTile& tile);
    static FramebufferOperation makeReinterpretTileOperation(uint64_t srcTileId, uint8_t srcSiz, uint8_t srcFmt,
                                                             uint64_t dstTileId, uint8_t dstSiz, uint8_t dstFmt,
                                                             bool ulScaleS, bool ulScaleT, const uint32_t texelShift[2],
                                                             const uint32_t texelMask[2], uint64_t tlutHash,
                                                             uint32_t tlutFormat);
    void performCreateTileCopy(CommandWorker* worker, const FramebufferOperation& op, const float scale[2],
                               RenderTargetManager& targets, std::vector<RenderTarget*>& resizedTargets);
    void performReinterpretTile(CommandWorker* worker, const FramebufferOperation& op, bool usesHDR);
    void addTMEMRange(uint32_t tileAddress, uint32_t tmemAddress, uint32_t length, uint32_t mask, bool alsoUpperHalf,
                      bool used, std::vector<TMEMRange*>* newEntries);
    void invalidateTMEMRange(uint32_t tmemAddress, uint32_t length, uint32_t mask);
    TileCopyMatch findTileCopyForRange(uint32_t start, uint32_t end, uint32_t lineWidth, uint8_t siz, uint8_t fmt,
                                       bool usesPalette, uint32_t paletteIndex);
    void clearTMEMRangeFlags();
    void clearTileCopies() { tileCopies.clear(); }

    std::unordered_map<uint32_t, std::unique_ptr<Framebuffer>> framebuffers;
    std::unordered_map<uint64_t, TileCopy> tileCopies;
    std::unordered_map<uint64_t, uint64_t> reinterpretTileIds;
    std::unique_ptr<rhi::RenderTexture> dummyPaletteTexture;
    std::vector<std::unique_ptr<TextureCombineDescriptorSet>> reinterpretSets;
    uint32_t reinterpretSetCount = 0;
    std::list<TMEMRange> tmemRanges;
    TexturePool texturePool;
    uint64_t frameCounter = 0;
    uint64_t writeTimestamp = 0;
    uint32_t synchronizationCount = 0;

private:
    void invalidateRange(uint32_t start, uint32_t end);
    void prepareTileCopy(CommandWorker* worker, const FramebufferOperation& op, const RAMChangeList& changes,
                         TexturePool& pool, RenderTargetManager& targets, uint64_t timestamp,
                         const ShaderLibrary* library);
    void prepareReinterpretation(CommandWorker* worker, const FramebufferOperation& op, PaletteSource* palettes,
                                 bool usesHDR);
    void recordPrepared(CommandWorker* worker, const ShaderLibrary* library);

    // What the current pass of uploadRAMToTargets has gathered for recordPrepared.
    TileCopyBatch tileCopyBatch;
};

}  // namespace Lantern
