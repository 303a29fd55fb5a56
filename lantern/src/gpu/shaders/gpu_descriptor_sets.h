/*
 * Declares one class per shader binding layout, each a DescriptorSetDefinition whose constructor
 * describes the ranges and whose public members hold the resulting descriptor indices.
 * Constructing an object is the whole protocol: the constructor opens the definition, adds the
 * ranges and closes it, after which the members can be used to address descriptors. With a device
 * the same constructor passes it on to the closing call; without one it describes the layout
 * alone. The classes share no state with each other, and equal member names in two classes do not
 * imply equal bindings.
 */
#pragma once

// Descriptor-set layouts of the GPU rendering passes: guest-memory uploads and readbacks, tile
// copies and their reinterpretation, and the vertex passes. The shader library builds its
// pipeline layouts from them (without a device); the passes create the sets they bind.

#include "lantern/src/common/descriptor_set_definition.h"

namespace Lantern {

class TextureCopyDescriptorSet : public DescriptorSetDefinition {
public:
    explicit TextureCopyDescriptorSet(rhi::RenderDevice* device = nullptr);
    // Index members have no initializer of their own; the constructor assigns each of them from
    // addRange().
    uint32_t gInput;
};

class RWStructuredBufferDescriptorSet : public DescriptorSetDefinition {
public:
    explicit RWStructuredBufferDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gOutputCount;
};

class RAMUploadDescriptorSet : public DescriptorSetDefinition {
public:
    explicit RAMUploadDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gNewInput, gCurInput, gOutputCount;
};

class RWFormattedBufferDescriptorSet : public DescriptorSetDefinition {
public:
    explicit RWFormattedBufferDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gOutput;
};

class ReadbackTextureDescriptorSet : public DescriptorSetDefinition {
public:
    explicit ReadbackTextureDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gInput;
};

class TextureCombineDescriptorSet : public DescriptorSetDefinition {
public:
    explicit TextureCombineDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t gInputColor, gInputTLUT, gOutput;
};

class DrawDataDescriptorSet : public DescriptorSetDefinition {
public:
    explicit DrawDataDescriptorSet(rhi::RenderDevice* device = nullptr);
    // The three groups follow the three range types: formatted inputs, structured inputs, writable
    // outputs. The constructor lists the members in the same order, and that list, not this
    // declaration, sets the bindings.
    uint32_t srcPos, srcVel, srcTc, srcTcVel, srcCol, srcNorm, srcViewProjIndices, srcWorldIndices, srcFogIndices,
        srcLightIndices, srcLightCounts, srcLookAtIndices;
    uint32_t rspViewportVector, rspFogVector, rspLightVector, rspLookAtVector, viewProjTransforms, worldTransforms;
    uint32_t dstPos, dstTc, dstCol;
};

class BufferDescriptorSet : public DescriptorSetDefinition {
public:
    explicit BufferDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t srcModifyPos, screenPos;
};

class VertexProcessingDescriptorSet : public DescriptorSetDefinition {
public:
    explicit VertexProcessingDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t srcPos, srcVel, srcNorm, srcIndices, worldMats, invTWorldMats, prevWorldMats, dstPos, dstNorm, dstVel;
};

class ProcessingDescriptorSet : public DescriptorSetDefinition {
public:
    explicit ProcessingDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t srcWorldPos, srcCol, srcFaceIndices, dstWorldNorm;
};

class UploadProcessingDescriptorSet : public DescriptorSetDefinition {
public:
    explicit UploadProcessingDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t screenPos, srcFaceIndices, dstFaceIndices;
};

}  // namespace Lantern
