// What the render state learns about guest images while it interprets display lists: which
// images the pairs drew (sizes, the order of writes, how much of each the GPU owns), which guest
// memory the CPU changed since (by hash, before every display list), which TMEM words were filled
// from an image the GPU drew and which tile copy serves them, and the reinterpretations of those
// copies. Nothing here touches the GPU except the upload of CPU-changed images, which needs a
// device; without one those changes stay in guest memory only.
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/gpu_half.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/hle/renderer_configurations.h"
#include "lantern/src/hle/workload.h"
#include "runtime/base/guest_memory.h"

#include <algorithm>
#include <cstring>

namespace Lantern {

namespace {

// FNV-1a over the bytes of a 64-bit mix of the request's description.
uint64_t reinterpretationKey(const ReinterpretRequest& r) {
    uint64_t words[6] = {r.copyId,
                         uint64_t(r.copySiz) | uint64_t(r.copyFmt) << 8 | uint64_t(r.siz) << 16 |
                             uint64_t(r.fmt) << 24 | uint64_t(r.fixUls) << 32,
                         r.paletteHash,
                         uint64_t(uint32_t(r.ulOffset)) | uint64_t(uint32_t(r.ulScale)) << 32,
                         r.tlut,
                         uint64_t(r.copyWidth) | uint64_t(r.copyHeight) << 16};
    uint64_t mix = 0x9E3779B97F4A7C15ull;
    for (uint64_t& w : words) {
        mix ^= w + 0x9E3779B97F4A7C15ull + (mix << 6) + (mix >> 2);
        w = mix;
    }
    uint64_t hash = 0xCBF29CE484222325ull;
    const auto* bytes = reinterpret_cast<const uint8_t*>(words);
    for (size_t i = 0; i < sizeof(words); i++) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

}  // namespace

bool GpuHalf::inRAM(uint32_t address, uint64_t bytes) const {
    const uint32_t size = setup_.rdramSize != 0 ? setup_.rdramSize : runtime::kGuestRamSize;
    return address <= size && bytes <= size - address;
}

void GpuHalf::checkFramebuffersInRAM(Workload& workload, uint32_t pairIndex, const uint8_t* rdram,
                                     std::vector<FramebufferOperation>& operations, std::vector<uint32_t>& discards) {
    framebuffers.storeRAMChangesAndCheckHashes(workload.ramChangeList, rdram, pairIndex, changed_);
    // Only images whose whole rows lie in guest RAM are converted.
    changed_.erase(std::remove_if(changed_.begin(), changed_.end(),
                                  [&](const Framebuffer* fb) {
                                      return !inRAM(fb->addressStart,
                                                    uint64_t(fb->height) * fb->imageRowBytes(fb->width));
                                  }),
                   changed_.end());
    if (!changed_.empty() && hasDevice()) {
        // The upload starts its own operation list; the operations the pending loads recorded
        // before this display list stay where they are.
        scratchOperations_.clear();
        {
            CommandWorkerScope scope(setup_.worker);
            framebuffers.uploadRAMList(setup_.worker, changed_.data(), uint32_t(changed_.size()), workload.texturePool,
                                       rdram, true, scratchOperations_, discards, setup_.shaderLibrary);
        }
        operations.insert(operations.end(), scratchOperations_.begin(), scratchOperations_.end());
    }
    framebuffers.discardFramebuffers(discards);
}

bool GpuHalf::takeFramebufferChanges(uint32_t address, uint8_t siz, uint16_t width, uint32_t height,
                                     const uint32_t* typeCounts, bool depth) {
    Framebuffer* fb = framebuffers.get(address, siz, width, height);
    const bool changed = fb->widthChanged || fb->sizChanged || fb->overlapped;
    fb->clearChangeFlags();
    if (typeCounts != nullptr) fb->addTypeCounts(typeCounts);
    if (depth) fb->usedAsDepth = true;
    return changed;
}

void GpuHalf::recordFramebufferWrite(uint32_t address, uint8_t siz, uint16_t width, uint32_t height, uint32_t usedWidth,
                                     uint8_t format) {
    Framebuffer* fb = framebuffers.find(address);
    if (fb == nullptr) fb = framebuffers.get(address, siz, width, height);
    uint64_t size = uint64_t(height) * fb->imageRowBytes(usedWidth);
    // The hash that reveals CPU writes covers the largest area drawn, as far as guest RAM goes.
    const uint64_t room = inRAM(fb->addressStart, 0)
                              ? (setup_.rdramSize != 0 ? setup_.rdramSize : runtime::kGuestRamSize) - fb->addressStart
                              : 0;
    size = std::min(size, room);
    fb->ramHashSize = std::max<uint32_t>(fb->ramHashSize, uint32_t(size));
    fb->pendingChangedBytes = fb->pendingChangedBytes > size ? fb->pendingChangedBytes - uint32_t(size) : 0;
    fb->fmt = format;
    fb->modifiedTimestamp = framebuffers.nextWriteTimestamp();
    framebuffers.markOverlapping(fb, fb->addressStart, fb->addressStart + uint32_t(size));
}

void GpuHalf::clearTMEMRangeFlags() { framebuffers.clearTMEMRangeFlags(); }

void GpuHalf::invalidateTMEMRange(uint32_t tmemStart, uint32_t words, uint32_t mask) {
    framebuffers.invalidateTMEMRange(tmemStart, words, mask);
}

void GpuHalf::recordFramebufferLoad(const FramebufferLoad& load, std::vector<FramebufferOperation>& operations) {
    Framebuffer* fb = framebuffers.findMostRecent(load.start, load.end);
    if (fb == nullptr) return;
    FramebufferTile tile;
    bool rectangle = false;
    if (load.rectangle) {
        const uint32_t pixelBytes = (1u << fb->siz) >> 1;
        const uint32_t lineWidth = load.rowBytes != 0 && pixelBytes != 0 ? load.rowBytes / pixelBytes : 0;
        rectangle = fb->rectFromRange(load.start, load.end, lineWidth, load.rows, tile);
    }
    const uint32_t usedEnd = fb->addressStart + fb->usedHeight * fb->imageRowBytes(fb->width);
    const bool used = load.start < usedEnd && fb->addressStart < load.end;
    framebuffers.addTMEMRange(fb->addressStart, load.tmemAddress, std::min<uint32_t>(load.words, 512), load.mask,
                              load.split, used, rectangle ? &pendingRanges_ : nullptr);
    if (!rectangle) return;

    // A copy made before the image was drawn again, or in an earlier frame, shows stale pixels.
    if (fb->tileCopyIdsTimestamp != fb->modifiedTimestamp || fb->tileCopyIdsFrame != framebuffers.frameCounter) {
        fb->tileCopyIds.clear();
        fb->tileCopyIdsTimestamp = fb->modifiedTimestamp;
        fb->tileCopyIdsFrame = framebuffers.frameCounter;
    }
    const uint64_t key = FramebufferTileHash{}(tile);
    uint64_t id;
    const auto found = fb->tileCopyIds.find(key);
    if (found != fb->tileCopyIds.end()) {
        id = found->second;
    } else {
        id = framebuffers.findTileCopyId(tile.right - tile.left, tile.bottom - tile.top);
        operations.push_back(FramebufferManager::makeTileCopyOperation(id, tile));
        fb->tileCopyIds[key] = id;
    }
    for (TMEMRange* range : pendingRanges_) {
        range->tile = tile;
        range->tileCopyId = id;
    }
    pendingRanges_.clear();
}

bool GpuHalf::framebufferHoldsRange(uint32_t start, uint32_t end) {
    if (setup_.emulatorConfig != nullptr && setup_.emulatorConfig->copyWithGPU == 0) return false;
    return framebuffers.findMostRecent(start, end) != nullptr;
}

TileCopyLookup GpuHalf::findTileCopyForRange(uint32_t tmemStart, uint32_t tmemEnd, uint32_t lineWidth, uint8_t siz,
                                             uint8_t fmt, uint16_t, bool tlut, uint8_t palette) {
    const TileCopyMatch match =
        framebuffers.findTileCopyForRange(tmemStart, tmemEnd, lineWidth, siz, fmt, tlut, palette);
    TileCopyLookup lookup;
    lookup.id = match.tileCopyId;
    lookup.width = uint16_t(std::min<uint32_t>(match.width, 0xFFFF));
    lookup.height = uint16_t(std::min<uint32_t>(match.height, 0xFFFF));
    lookup.lineWidth = match.lineWidth;
    lookup.siz = match.siz;
    lookup.fmt = match.fmt;
    lookup.reinterpret = match.reinterpret;
    lookup.overlap = match.overlapsUsedRange;
    return lookup;
}

uint64_t GpuHalf::reinterpretTileCopy(const ReinterpretRequest& request,
                                      std::vector<FramebufferOperation>& operations) {
    const uint64_t key = reinterpretationKey(request);
    const auto found = framebuffers.reinterpretTileIds.find(key);
    if (found != framebuffers.reinterpretTileIds.end()) return found->second;
    const uint64_t id = framebuffers.findTileCopyId(request.copyWidth, request.copyHeight);
    // The upper-left offset shifts texels and a negative scale masks their low bits, so that a
    // copy drawn with a step of n texels is read back from every n-th texel.
    const uint32_t texelShift[2] = {uint32_t(request.ulOffset), 0};
    const uint32_t texelMask[2] = {uint32_t(request.ulScale), 0xFFFFFFFFu};
    operations.push_back(FramebufferManager::makeReinterpretTileOperation(
        request.copyId, request.copySiz, request.copyFmt, id, request.siz, request.fmt, request.fixUls, true,
        texelShift, texelMask, request.paletteHash, request.tlut));
    framebuffers.reinterpretTileIds[key] = id;
    return id;
}

void GpuHalf::resetOperations() {
    framebuffers.resetOperations();
    fullSyncs++;
}

void GpuHalf::resetFrameUsage() { framebuffers.resetFrameUsage(); }

}  // namespace Lantern
