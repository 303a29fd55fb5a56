#pragma once

// The storage textures guest memory is converted into before it is drawn into a render target:
// a pool of texture pairs (data and changed-pixel mask) found again by size and kind, each with
// the descriptor sets that read and write it. A workload keeps one for its frame, the GPU half
// another; entries are only marked unused between frames, never freed.

#include "lantern/src/common/descriptor_set_definition.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Lantern {

class CommandWorker;

// The colour format of render targets and of the pool's colour textures: 16 bits a channel for
// high dynamic range, 8 otherwise.
inline rhi::RenderFormat targetColorFormat(bool usesHDR) {
    return usesHDR ? rhi::RenderFormat::R16G16B16A16_UNORM : rhi::RenderFormat::R8G8B8A8_UNORM;
}

// One pooled storage texture pair (data and changed-pixel mask) with its two descriptor sets.
struct TexturePoolEntry {
    uint64_t id = 0;
    uint32_t type = 0;  // 0 colour data, 1 depth data
    uint32_t width = 0;
    uint32_t height = 0;
    bool used = false;
    std::unique_ptr<rhi::RenderTexture> texture;
    std::unique_ptr<rhi::RenderTexture> booleanTexture;
    std::unique_ptr<ThreeTextureDescriptorSet> readSet;
    std::unique_ptr<ThreeStorageDescriptorSet> writeSet;
};

class TexturePool {
public:
    TexturePoolEntry* get(CommandWorker* worker, uint32_t type, uint32_t width, uint32_t height, bool usesHDR);
    TexturePoolEntry* find(uint64_t id);
    void release(uint64_t id);
    void reset();

    std::map<uint64_t, std::unique_ptr<TexturePoolEntry>> entries;
    uint64_t nextId = 0;
};

}  // namespace Lantern
