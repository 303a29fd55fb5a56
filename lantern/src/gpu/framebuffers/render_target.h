/*
 * Keeps guest images as GPU textures and hands them out by key. A target starts without textures;
 * `resize` or a setup call creates them, the clear and copy methods draw into `texture` and set
 * `resolvePending`, and `resolveTarget` then refreshes the copy that `getResolvedTexture` returns
 * and `downsampleTarget` reads. The manager returns its own target for a key unless another was
 * lent through `assign`. Framebuffers in the storage are built from the targets' current textures,
 * so they have to be dropped when those textures are replaced or destroyed.
 */
#pragma once

// The GPU side of a guest image: a colour or depth texture at a higher resolution than the
// console's, with the operations that fill, convert, resolve and downsample it. The manager maps
// a key (address, width, pixel size, usage) to its target; the framebuffer storage caches the
// framebuffers that bind a colour and a depth target together; the texture pool keeps the
// storage textures guest memory is converted into before it is drawn into a target
// (common/texture_pool.h, as workloads hold one).

#include "lantern/src/common/texture_pool.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Lantern {

class CommandWorker;
class ShaderLibrary;
class TextureCopyDescriptorSet;
class ReadbackTextureDescriptorSet;
class TextureInOutDescriptorSet;

namespace TargetUsage {
inline constexpr uint32_t Color = 1;
inline constexpr uint32_t Depth = 2;
}  // namespace TargetUsage

struct RenderTargetKey {
    uint32_t address = 0;
    uint32_t width = 0;
    uint32_t siz = 0;
    uint32_t usage = 0;

    uint64_t hash() const;
};
static_assert(sizeof(RenderTargetKey) == 16);

class RenderTarget {
public:
    RenderTarget(uint32_t address, uint32_t usage, const rhi::RenderMultisampling& multisampling, bool usesHDR);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    static rhi::RenderFormat colorBufferFormat(bool usesHDR) { return targetColorFormat(usesHDR); }
    static rhi::RenderFormat depthBufferFormat() { return rhi::RenderFormat::D32_FLOAT; }

    void setupColor(CommandWorker* worker, uint32_t width, uint32_t height);
    void setupDepth(CommandWorker* worker, uint32_t width, uint32_t height);
    // Grows the textures (never shrinks); true when they were recreated, losing their content.
    bool resize(CommandWorker* worker, uint32_t width, uint32_t height);
    void releaseTextures();
    void getFramebuffer(CommandWorker* worker);
    void getDepthFramebuffer(CommandWorker* worker);
    void createDummyTexture(CommandWorker* worker);
    void clearColorTarget(CommandWorker* worker);
    void clearDepthTarget(CommandWorker* worker);
    void copyFromTexture(CommandWorker* worker, TexturePoolEntry* entry, uint32_t width, uint32_t height,
                         uint32_t rowStart, const ShaderLibrary* shaderLibrary);
    void copyFromTarget(CommandWorker* worker, RenderTarget* source, int32_t x, int32_t y, uint32_t width,
                        uint32_t height, const ShaderLibrary* shaderLibrary);
    void resolveFromTarget(CommandWorker* worker, RenderTarget* source, const ShaderLibrary* shaderLibrary);
    void resolveTarget(CommandWorker* worker, const ShaderLibrary* shaderLibrary);
    void drawResolve(CommandWorker* worker, rhi::RenderDescriptorSet* set, int32_t x, int32_t y, uint32_t width,
                     uint32_t height, const ShaderLibrary* shaderLibrary, bool multisampledSource);
    void downsampleTarget(CommandWorker* worker, const ShaderLibrary* shaderLibrary);
    // For code that draws into `texture` without going through the methods here; without this call
    // `resolveTarget` could skip the new pixels.
    void markForResolve() { resolvePending = true; }
    bool isEmpty() const { return texture == nullptr; }
    // For a multisampled colour target the result is current only after `resolveTarget`.
    rhi::RenderTexture* getResolvedTexture() const { return resolvedTexture ? resolvedTexture.get() : texture.get(); }
    rhi::RenderTextureView* getResolvedTextureView() const {
        return resolvedTexture ? resolvedTextureView.get() : textureView.get();
    }

    std::unique_ptr<rhi::RenderTexture> texture;
    std::unique_ptr<rhi::RenderTexture> resolvedTexture;
    std::unique_ptr<rhi::RenderTextureView> textureView;
    std::unique_ptr<rhi::RenderTextureView> resolvedTextureView;
    std::unique_ptr<rhi::RenderTexture> downsampledTexture;
    // The factor `downsampledTexture` was made for, or 0 while there is none.
    uint32_t downsampledFactor = 0;
    std::unique_ptr<rhi::RenderTexture> dummyTexture;
    // Holds either the colour-only framebuffer or the one with depth and dummy, whichever was
    // asked for first.
    std::unique_ptr<rhi::RenderFramebuffer> framebuffer;
    std::unique_ptr<rhi::RenderFramebuffer> resolvedFramebuffer;
    rhi::RenderMultisampling multisampling;
    rhi::RenderFormat format = rhi::RenderFormat::UNKNOWN;
    // Kept here, though the target being written uses it, because it names this target's texture
    // and has to be released with it.
    std::unique_ptr<TextureCopyDescriptorSet> copySourceSet;
    std::unique_ptr<TextureCopyDescriptorSet> tileCopySourceSet;
    std::unique_ptr<TextureCopyDescriptorSet> resolveSet;
    std::unique_ptr<TextureInOutDescriptorSet> downsampleSet;
    std::unique_ptr<ReadbackTextureDescriptorSet> readbackSet;
    uint32_t address = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Goes up by one whenever the texture is recreated and is not reset on release, so a differing
    // stored value means the texture was replaced.
    uint64_t textureRevision = 0;
    uint32_t usage = 0;
    // Scaled pixels per guest pixel, horizontal first, then vertical.
    float resolutionScale[2] = {1.0f, 1.0f};
    uint32_t downsampleMultiplier = 1;
    int32_t misalignmentX = 0;
    uint32_t filterMisalignment = 0;
    // True while `texture` may hold pixels that `resolvedTexture` lacks.
    bool resolvePending = false;
    bool usesHDR = false;

private:
    void createTexture(CommandWorker* worker, uint32_t newWidth, uint32_t newHeight, bool depth);
    void copyScaleFrom(const RenderTarget* source);
};

// Corrects the horizontal scale so that the scaled width is even; returns the new scale.
void adjustResolutionScale(uint32_t width, float scale[2]);
void computeScaledSize(uint32_t width, uint32_t height, const float scale[2], uint32_t& scaledWidth,
                       uint32_t& scaledHeight, int32_t& misalignmentX);

class RenderTargetManager {
public:
    ~RenderTargetManager();
    RenderTarget* get(const RenderTargetKey& key, bool ignoreOverrides = false);
    void assign(const RenderTargetKey& key, RenderTarget* target);
    void removeKey(const RenderTargetKey& key);
    void setMultisampling(const rhi::RenderMultisampling& value) { multisampling = value; }
    void setUsesHDR(bool value) { usesHDR = value; }
    void clear();

    std::unordered_map<uint64_t, std::unique_ptr<RenderTarget>> targets;
    // Borrowed pointers, looked up before `targets`; the same hash may be present in both maps.
    std::unordered_map<uint64_t, RenderTarget*> overrides;
    rhi::RenderMultisampling multisampling;
    bool usesHDR = false;
};

struct RenderFramebufferKey {
    RenderTargetKey color;
    RenderTargetKey depth;
    uint32_t special = 0;

    uint64_t hash() const;
};
// 16 + 16 + 4 bytes, so no padding gets into the hash.
static_assert(sizeof(RenderFramebufferKey) == 36);

class RenderFramebufferStorage {
public:
    struct Entry {
        RenderFramebufferKey key;
        RenderTarget* colorTarget = nullptr;
        RenderTarget* depthTarget = nullptr;
        std::unique_ptr<rhi::RenderFramebuffer> framebuffer;
        std::unique_ptr<rhi::RenderFramebuffer> depthReadOnlyFramebuffer;
        // The targets' `textureRevision` values when the framebuffers were built, 0 for an absent
        // target.
        uint64_t colorRevision = 0;
        uint64_t depthRevision = 0;
    };

    explicit RenderFramebufferStorage(rhi::RenderDevice* device) : device(device) {}
    Entry& get(const RenderFramebufferKey& key, RenderTarget* colorTarget, RenderTarget* depthTarget);
    void removeTarget(const RenderTarget* target);
    void clear() { entries.clear(); }

    rhi::RenderDevice* device;
    std::unordered_map<uint64_t, Entry> entries;
};

}  // namespace Lantern
