#pragma once

// Converts pixels between the guest's memory format and GPU textures for one guest image:
// uploads guest words into a pooled texture and its changed-pixel mask (optionally only the
// pixels that differ from the previous upload, counting them), and reads a render target's rows
// back into the guest's format, keeping that copy on the GPU and in a CPU-readable buffer.
// GPU buffers hold the guest byte stream in address order.

#include "render-interface/render_interface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Lantern {

class CommandWorker;
class RAMUploadDescriptorSet;
class RWFormattedBufferDescriptorSet;
class RWStructuredBufferDescriptorSet;
class RenderTarget;
class ShaderLibrary;
struct TexturePoolEntry;

class FramebufferUploader {
public:
    struct ResourceSet {
        std::unique_ptr<rhi::RenderBuffer> dataBuffer;
        std::unique_ptr<rhi::RenderBuffer> uploadBuffer;
        std::unique_ptr<rhi::RenderBufferFormattedView> uploadView;
        std::unique_ptr<rhi::RenderBufferFormattedView> secondView;
        std::unique_ptr<rhi::RenderBufferFormattedView> readbackView;
        std::unique_ptr<RAMUploadDescriptorSet> uploadSet;
        uint32_t capacity = 0;
        uint8_t uploadViewSiz = 0xFF;
        uint8_t secondViewSiz = 0xFF;
        uint8_t readbackViewSiz = 0xFF;
    };

    struct ReadbackEntry {
        std::unique_ptr<RWFormattedBufferDescriptorSet> readbackSet;
        std::unique_ptr<rhi::RenderBuffer> readbackBuffer;
        uint32_t capacity = 0;
    };

    FramebufferUploader();
    ~FramebufferUploader();

    // Returns the pixels written: width x rows for a full upload, the changed ones otherwise. A
    // comparing upload ends, executes and waits for the worker's list, then begins it again.
    uint32_t upload(CommandWorker* worker, TexturePoolEntry* entry, uint32_t width, uint32_t rows, uint32_t rowStart,
                    uint8_t siz, uint8_t fmt, const uint32_t* words, bool fullUpload, const ShaderLibrary* library);
    void readback(CommandWorker* worker, RenderTarget* target, uint32_t width, uint32_t rowStart, uint32_t rowEnd,
                  uint8_t siz, uint8_t fmt, uint32_t ditherPattern, uint32_t ditherRandomSeed,
                  const ShaderLibrary* library);
    // The next recorded readback's bytes from row `rowStart` on, mapped until `unmapReadback`;
    // null when no readback is left to map.
    const uint8_t* mapReadback(uint32_t rowStart, uint32_t width, uint8_t siz);
    void unmapReadback();
    void resetResources(CommandWorker* worker, ResourceSet& set, uint32_t capacity);
    void resetUsage();

    std::unique_ptr<rhi::RenderBuffer> countBuffer;
    std::unique_ptr<rhi::RenderBuffer> countReadbackBuffer;
    std::unique_ptr<RWStructuredBufferDescriptorSet> countSet;
    std::vector<ResourceSet> resourceSets;
    std::vector<ReadbackEntry> readbackEntries;
    uint32_t usedSets = 0;
    uint32_t readbackCount = 0;
    uint32_t mapIndex = 0;
    ReadbackEntry* mappedEntry = nullptr;
};

// The push constants of the passes between guest memory and render targets.
struct FbCommonCB {
    uint32_t offset[2] = {};
    uint32_t resolution[2] = {};
    uint32_t fmt = 0;
    uint32_t siz = 0;
    uint32_t ditherPattern = 0;
    uint32_t ditherRandomSeed = 0;
    uint32_t usesHDR = 0;
    float resolutionScale[2] = {1.0f, 1.0f};
};
static_assert(sizeof(FbCommonCB) == 44);

}  // namespace Lantern
