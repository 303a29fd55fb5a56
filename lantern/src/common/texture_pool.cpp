// A pooled texture is found by kind and by its size rounded up to 32 texels, so that images of
// nearly the same size share one; the descriptor sets are made with the textures and reused.

#include "lantern/src/common/texture_pool.h"

#include "lantern/src/common/command_worker.h"

#include <algorithm>

namespace Lantern {

namespace {

using Layout = rhi::RenderTextureLayout;

// Adds 31 and clears the low five bits: 1 and 32 give 32, 33 gives 64, and 0 stays 0.
uint32_t alignUp32(uint32_t value) { return (value + 31) & ~31u; }

}  // namespace

TexturePoolEntry* TexturePool::get(CommandWorker* worker, uint32_t type, uint32_t width, uint32_t height,
                                   bool usesHDR) {
    const uint32_t alignedWidth = alignUp32(width);
    const uint32_t alignedHeight = alignUp32(height);
    // The map is walked in id order, so the oldest matching free entry is taken. It is marked used
    // before it is returned; otherwise the next request of the same size would get the same
    // textures.
    for (auto& [id, entry] : entries) {
        if (!entry->used && entry->type == type && entry->width == alignedWidth && entry->height == alignedHeight) {
            entry->used = true;
            return entry.get();
        }
    }
    auto entry = std::make_unique<TexturePoolEntry>();
    entry->id = nextId++;
    entry->type = type;
    entry->width = alignedWidth;
    entry->height = alignedHeight;
    entry->used = true;
    rhi::RenderTextureDesc desc;
    desc.dimension = rhi::RenderTextureDimension::TEXTURE_2D;
    // A request of size 0 still gets a texture one texel wide or high, while the entry records 0
    // so that a later request of that size matches it.
    desc.width = std::max(1u, alignedWidth);
    desc.height = std::max(1u, alignedHeight);
    desc.format = type == 1 ? rhi::RenderFormat::R32_FLOAT : targetColorFormat(usesHDR);
    desc.flags = rhi::RenderTextureFlag::STORAGE | rhi::RenderTextureFlag::UNORDERED_ACCESS;
    entry->texture = worker->device->createTexture(desc);
    // The mask shares the size and flags of the data texture; only the format changes, so the
    // descriptor is reused after the first texture is made.
    desc.format = rhi::RenderFormat::R8_UINT;
    entry->booleanTexture = worker->device->createTexture(desc);
    entry->readSet = std::make_unique<ThreeTextureDescriptorSet>(worker->device);
    entry->readSet->set->setTexture(entry->readSet->firstTexture, entry->texture.get(), Layout::SHADER_READ);
    entry->readSet->set->setTexture(entry->readSet->secondTexture, entry->texture.get(), Layout::SHADER_READ);
    entry->readSet->set->setTexture(entry->readSet->thirdTexture, entry->booleanTexture.get(), Layout::SHADER_READ);
    entry->writeSet = std::make_unique<ThreeStorageDescriptorSet>(worker->device);
    entry->writeSet->set->setTexture(entry->writeSet->firstStorage, entry->texture.get(), Layout::GENERAL);
    entry->writeSet->set->setTexture(entry->writeSet->secondStorage, entry->texture.get(), Layout::GENERAL);
    entry->writeSet->set->setTexture(entry->writeSet->thirdStorage, entry->booleanTexture.get(), Layout::GENERAL);
    // The raw pointer is taken before ownership moves into the map. It stays valid as the pool
    // grows, because the map holds the entry by pointer.
    TexturePoolEntry* result = entry.get();
    entries.emplace(result->id, std::move(entry));
    return result;
}

TexturePoolEntry* TexturePool::find(uint64_t id) {
    const auto found = entries.find(id);
    return found == entries.end() ? nullptr : found->second.get();
}

// An unknown id is ignored. The textures and descriptor sets stay in the entry for the next
// matching get.
void TexturePool::release(uint64_t id) {
    if (TexturePoolEntry* entry = find(id)) entry->used = false;
}

// After this, pointers handed out earlier still point at live entries, but get may give those
// entries to someone else, so holders must stop using them first.
void TexturePool::reset() {
    for (auto& [id, entry] : entries) entry->used = false;
}

}  // namespace Lantern
