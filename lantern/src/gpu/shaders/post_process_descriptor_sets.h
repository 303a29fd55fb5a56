#pragma once

// Descriptor-set layouts of the post-processing passes: filters, the luminance histogram and
// its average, the post-process pass and the compose pass. The filter, post-process and compose
// sets take their immutable samplers from the shader library.

#include "lantern/src/common/descriptor_set_definition.h"

namespace Lantern {

class ShaderLibrary;

class FilterDescriptorSet : public DescriptorSetDefinition {
public:
    FilterDescriptorSet(const ShaderLibrary* shaderLibrary, rhi::RenderDevice* device = nullptr);
    uint32_t gInput, gOutput, gSampler;
};

class HistogramAverageDescriptorSet : public DescriptorSetDefinition {
public:
    explicit HistogramAverageDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gHistogram, gOutput;
};

class HistogramClearDescriptorSet : public DescriptorSetDefinition {
public:
    explicit HistogramClearDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gHistogram;
};

class HistogramSetDescriptorSet : public DescriptorSetDefinition {
public:
    explicit HistogramSetDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gOutput;
};

class LuminanceHistogramDescriptorSet : public DescriptorSetDefinition {
public:
    explicit LuminanceHistogramDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gInput, gHistogram;
};

class PostProcessDescriptorSet : public DescriptorSetDefinition {
public:
    PostProcessDescriptorSet(const ShaderLibrary* shaderLibrary, rhi::RenderDevice* device = nullptr);
    uint32_t gConstants, gFirstTexture, gSecondTexture, gThirdTexture, gSampler;
};

class ComposeDescriptorSet : public DescriptorSetDefinition {
public:
    ComposeDescriptorSet(const ShaderLibrary* shaderLibrary, rhi::RenderDevice* device = nullptr);
    uint32_t gSampler;
    uint32_t gTextures[7];
};

}  // namespace Lantern
