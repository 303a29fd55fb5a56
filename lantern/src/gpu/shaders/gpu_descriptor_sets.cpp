// The binding numbers here are the ones the fixed shaders declare; each constructor adds its
// ranges in binding order and keeps the descriptor index of every binding.

#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"

namespace Lantern {

using Type = rhi::RenderDescriptorRangeType;

// The second argument of addRange() is the number of descriptors and the third is the binding the
// shader declares. The member receives the returned descriptor index, which is a different number
// space from the binding, so code that fills the set must use gInput and not the literal 1.
TextureCopyDescriptorSet::TextureCopyDescriptorSet(rhi::RenderDevice* device) {
    start();
    gInput = addRange(Type::TEXTURE, 1, 1);
    // end() closes the list that start() opened, so a new range has to be added between the two
    // calls.
    end(false, 0, device);
}

RWStructuredBufferDescriptorSet::RWStructuredBufferDescriptorSet(rhi::RenderDevice* device) {
    start();
    // This buffer sits at binding 0, while the member of the same name in RAMUploadDescriptorSet
    // sits at binding 3; the two sets cannot stand in for each other.
    gOutputCount = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, 0);
    end(false, 0, device);
}

RAMUploadDescriptorSet::RAMUploadDescriptorSet(rhi::RenderDevice* device) {
    start();
    gNewInput = addRange(Type::FORMATTED_BUFFER, 1, 1);
    gCurInput = addRange(Type::FORMATTED_BUFFER, 1, 2);
    gOutputCount = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, 3);
    end(false, 0, device);
}

RWFormattedBufferDescriptorSet::RWFormattedBufferDescriptorSet(rhi::RenderDevice* device) {
    start();
    gOutput = addRange(Type::READ_WRITE_FORMATTED_BUFFER, 1, 1);
    end(false, 0, device);
}

ReadbackTextureDescriptorSet::ReadbackTextureDescriptorSet(rhi::RenderDevice* device) {
    start();
    gInput = addRange(Type::TEXTURE, 1, 0);
    end(false, 0, device);
}

TextureCombineDescriptorSet::TextureCombineDescriptorSet(rhi::RenderDevice* device) {
    start();
    gInputColor = addRange(Type::TEXTURE, 1, 1);
    gInputTLUT = addRange(Type::TEXTURE, 1, 2);
    gOutput = addRange(Type::READ_WRITE_TEXTURE, 1, 3);
    end(false, 0, device);
}

DrawDataDescriptorSet::DrawDataDescriptorSet(rhi::RenderDevice* device) {
    start();
    // The position in these pointer arrays decides the binding, because one counter runs through
    // all three loops. Inserting or moving an entry shifts every binding after it, and the
    // shader's declarations must shift with it.
    uint32_t* formatted[] = {&srcPos,
                             &srcVel,
                             &srcTc,
                             &srcTcVel,
                             &srcCol,
                             &srcNorm,
                             &srcViewProjIndices,
                             &srcWorldIndices,
                             &srcFogIndices,
                             &srcLightIndices,
                             &srcLightCounts,
                             &srcLookAtIndices};
    uint32_t binding = 1;
    // The twelve formatted buffers take bindings 1 to 12: srcPos gets 1 and srcLookAtIndices gets
    // 12.
    for (uint32_t* index : formatted) *index = addRange(Type::FORMATTED_BUFFER, 1, binding++);
    uint32_t* structured[] = {&rspViewportVector, &rspFogVector,       &rspLightVector,
                              &rspLookAtVector,   &viewProjTransforms, &worldTransforms};
    // The counter goes on from 13, so rspViewportVector gets 13 and worldTransforms gets 18.
    for (uint32_t* index : structured) *index = addRange(Type::STRUCTURED_BUFFER, 1, binding++);
    uint32_t* outputs[] = {&dstPos, &dstTc, &dstCol};
    // The three outputs end the set at bindings 19, 20 and 21.
    for (uint32_t* index : outputs) *index = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, binding++);
    end(false, 0, device);
}

BufferDescriptorSet::BufferDescriptorSet(rhi::RenderDevice* device) {
    start();
    srcModifyPos = addRange(Type::FORMATTED_BUFFER, 1, 1);
    screenPos = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, 2);
    end(false, 0, device);
}

VertexProcessingDescriptorSet::VertexProcessingDescriptorSet(rhi::RenderDevice* device) {
    start();
    srcPos = addRange(Type::FORMATTED_BUFFER, 1, 1);
    srcVel = addRange(Type::FORMATTED_BUFFER, 1, 2);
    srcNorm = addRange(Type::FORMATTED_BUFFER, 1, 3);
    srcIndices = addRange(Type::FORMATTED_BUFFER, 1, 4);
    // The range type changes here from formatted to structured buffers and again at binding 8 to
    // writable ones; each type has to agree with the shader's declaration at that binding.
    worldMats = addRange(Type::STRUCTURED_BUFFER, 1, 5);
    invTWorldMats = addRange(Type::STRUCTURED_BUFFER, 1, 6);
    prevWorldMats = addRange(Type::STRUCTURED_BUFFER, 1, 7);
    dstPos = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, 8);
    dstNorm = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, 9);
    dstVel = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, 10);
    end(false, 0, device);
}

ProcessingDescriptorSet::ProcessingDescriptorSet(rhi::RenderDevice* device) {
    start();
    srcWorldPos = addRange(Type::STRUCTURED_BUFFER, 1, 1);
    srcCol = addRange(Type::STRUCTURED_BUFFER, 1, 2);
    srcFaceIndices = addRange(Type::STRUCTURED_BUFFER, 1, 3);
    dstWorldNorm = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, 4);
    end(false, 0, device);
}

UploadProcessingDescriptorSet::UploadProcessingDescriptorSet(rhi::RenderDevice* device) {
    start();
    // screenPos is read-only in this set, whereas BufferDescriptorSet declares its member of that
    // name as writable.
    screenPos = addRange(Type::STRUCTURED_BUFFER, 1, 1);
    srcFaceIndices = addRange(Type::STRUCTURED_BUFFER, 1, 2);
    dstFaceIndices = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 1, 3);
    end(false, 0, device);
}

}  // namespace Lantern
