#pragma once
// What one upload batch of the texture cache carries from step to step. Private to the cache.
#include <memory>
#include <utility>
#include <vector>

#include "lantern/src/texture/texture_cache.h"

namespace Lantern {

struct TextureCache::Assignment {
    std::uint64_t hash = 0;
    Texture* texture = nullptr;
    bool halfShift = false;
    bool counted = false;
    std::uint64_t generation = 0;
};

struct TextureCache::Batch {
    std::vector<TMEMUploadRequest> uploads;
    std::vector<ReplacementRequest> requests;
    std::vector<TextureStreamResult> streamResults;
    std::vector<std::pair<std::uint64_t, std::unique_ptr<Texture>>> newTextures;
    std::vector<rhi::RenderTextureBarrier> decodeBarriers;
    std::vector<rhi::RenderTextureBarrier> finalBarriers;
    std::vector<Assignment> assignments;
    // Textures made for packs that were replaced meanwhile: deleted once the batch has run.
    std::vector<std::unique_ptr<Texture>> dropped;
};

}  // namespace Lantern
