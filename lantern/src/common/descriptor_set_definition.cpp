// Descriptor numbering is the order in which ranges are added, not their binding numbers,
// so the layouts are written once here as data-like constructor bodies and every caller
// fills a set through the member indices they record.

#include "lantern/src/common/descriptor_set_definition.h"

namespace Lantern {

using Type = rhi::RenderDescriptorRangeType;

// The description points into ranges, and sampler ranges point into samplerArrays, so the set goes
// first and the arrays behind its description go last.
DescriptorSetDefinition::~DescriptorSetDefinition() {
    set.reset();
    ranges.clear();
    samplerArrays.clear();
}

void DescriptorSetDefinition::start() {
    samplerArrays.clear();
    ranges.clear();
    building = 1;
    descriptorTotal = 0;
}

// The index is the number of descriptors added before this range, whatever its binding: after a
// first range of 3, the next one starts at index 3.
uint32_t DescriptorSetDefinition::addRange(rhi::RenderDescriptorRangeType type, uint32_t count, uint32_t binding) {
    ranges.push_back({type, count, binding, nullptr});
    const uint32_t index = descriptorTotal;
    descriptorTotal += count;
    return index;
}

// Copies the sampler pointers but not the samplers, so the caller's array may be a temporary, such
// as the address of a parameter. Adding list nodes never moves the existing ones, which keeps the
// data pointer stored in the range valid.
uint32_t DescriptorSetDefinition::addSamplerRange(uint32_t binding, const rhi::RenderSampler* const* samplers,
                                                  uint32_t count) {
    samplerArrays.emplace_front(samplers, samplers + count);
    ranges.push_back({Type::SAMPLER, count, binding, samplerArrays.front().data()});
    const uint32_t index = descriptorTotal;
    descriptorTotal += count;
    return index;
}

// No range may be added after this, because the description keeps a raw pointer into ranges and a
// growing vector can move its storage. Without a device, no set is created here.
void DescriptorSetDefinition::end(bool lastRangeIsBoundless, uint32_t boundlessRangeSize, rhi::RenderDevice* device) {
    description.descriptorRanges = ranges.data();
    description.descriptorRangesCount = static_cast<uint32_t>(ranges.size());
    description.lastRangeIsBoundless = lastRangeIsBoundless;
    description.boundlessRangeSize = boundlessRangeSize;
    building = 0;
    if (device != nullptr) {
        set = device->createDescriptorSet(description);
    }
}

// Bindings 1, 2 and 3 get descriptor indices 0, 1 and 2.
ThreeTextureDescriptorSet::ThreeTextureDescriptorSet(rhi::RenderDevice* device) {
    start();
    firstTexture = addRange(Type::TEXTURE, 1, 1);
    secondTexture = addRange(Type::TEXTURE, 1, 2);
    thirdTexture = addRange(Type::TEXTURE, 1, 3);
    end(false, 0, device);
}

ThreeStorageDescriptorSet::ThreeStorageDescriptorSet(rhi::RenderDevice* device) {
    start();
    firstStorage = addRange(Type::READ_WRITE_TEXTURE, 1, 0);
    secondStorage = addRange(Type::READ_WRITE_TEXTURE, 1, 1);
    thirdStorage = addRange(Type::READ_WRITE_TEXTURE, 1, 2);
    end(false, 0, device);
}

VideoInterfaceDescriptorSet::VideoInterfaceDescriptorSet(const rhi::RenderSampler* sampler, rhi::RenderDevice* device) {
    start();
    gInput = addRange(Type::TEXTURE, 1, 1);
    gSampler = addSamplerRange(2, &sampler, 1);
    end(false, 0, device);
}

TextureInOutDescriptorSet::TextureInOutDescriptorSet(rhi::RenderDevice* device) {
    start();
    textureIn = addRange(Type::TEXTURE, 1, 1);
    textureOut = addRange(Type::READ_WRITE_TEXTURE, 1, 2);
    end(false, 0, device);
}

}  // namespace Lantern
