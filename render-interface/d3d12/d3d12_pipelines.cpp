// Pipeline layouts and pipelines of the Direct3D 12 back end: the descriptions are built by
// root_signature_layout and graphics_pipeline_state, and only the API calls are made here.

#include "render-interface/d3d12/d3d12_pipelines.h"

#include "platform/thread_owned.h"
#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/d3d12/d3d12_shader.h"
#include "render-interface/d3d12/graphics_pipeline_state.h"

#include <cstdio>
#include <string>

namespace rhi {

namespace {

// Without a blob a bare newline is printed, so a failure still leaves a line. The text is copied
// by its size first because a blob need not end in a terminator.
void printBlobText(ID3DBlob* blob) {
    if (blob == nullptr) {
        std::fputs("\n", stderr);
        return;
    }
    const std::string text(static_cast<const char*>(blob->GetBufferPointer()), blob->GetBufferSize());
    std::fprintf(stderr, "%s\n", text.c_str());
}

ID3D12RootSignature* rootSignatureOf(const RenderPipelineLayout* layout) {
    return layout != nullptr ? static_cast<const D3D12PipelineLayout*>(layout)->rootSignature.get() : nullptr;
}

}  // namespace

// The root indices and ranges are copied before the API is called, so they are filled in even when
// no root signature results. Callers must test rootSignature to learn whether the layout can be
// used.
D3D12PipelineLayout::D3D12PipelineLayout(ID3D12Device* device,
                                         PFN_D3D12_SERIALIZE_ROOT_SIGNATURE serializeRootSignature,
                                         const RenderPipelineLayoutDesc& desc) {
    // Layouts are built on several threads at once; each keeps its own scratch arrays.
    thread_local platform::ThreadOwned<RootSignatureLayout> layoutOfThread;
    RootSignatureLayout& layout = *layoutOfThread;
    // The scratch is overwritten by the next layout built on this thread, which is why the members
    // below take copies and keep no pointers into it.
    buildRootSignatureLayout(desc, layout);
    pushConstantRanges.assign(desc.pushConstantRanges, desc.pushConstantRanges + desc.pushConstantRangesCount);
    setViewRootIndices = layout.setViewRootIndices;
    setSamplerRootIndices = layout.setSamplerRootIndices;
    rootDescriptors = layout.rootDescriptors;
    // fillShaderBindingTable limits its loop by this count before it indexes the two per-set
    // arrays.
    setCount = desc.descriptorSetDescsCount;
    rootCount = layout.rootCount;

    const D3D12_ROOT_SIGNATURE_DESC description = layout.description();
    ComReference<ID3DBlob> blob;
    ComReference<ID3DBlob> errors;
    const HRESULT serialized =
        serializeRootSignature != nullptr
            ? serializeRootSignature(&description, D3D_ROOT_SIGNATURE_VERSION_1, blob.put(), errors.put())
            : E_NOINTERFACE;
    // With no serialiser entry both blobs are null, and the output is an empty line.
    if (FAILED(serialized) || !blob) {
        printBlobText(errors.get());
        return;
    }
    // The root signature is built from the serialised bytes, so the blob has to live until this
    // call returns. Node mask 0 stands for a single adapter.
    const HRESULT created = device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(),
                                                        __uuidof(ID3D12RootSignature), rootSignature.putVoid());
    if (FAILED(created)) {
        reportD3D12Failure("CreateRootSignature", created);
        rootSignature.reset();
    }
}

// A missing layout passes a null root signature on to the driver, whose answer decides; it is not
// refused here.
D3D12ComputePipeline::D3D12ComputePipeline(ID3D12Device* device, const RenderComputePipelineDesc& desc) {
    D3D12_COMPUTE_PIPELINE_STATE_DESC state = {};
    state.pRootSignature = rootSignatureOf(desc.pipelineLayout);
    state.CS = bytecodeOf(desc.computeShader);
    if (FAILED(device->CreateComputePipelineState(&state, __uuidof(ID3D12PipelineState), pipelineState.putVoid()))) {
        pipelineState.reset();
    }
}

void D3D12ComputePipeline::setName(const std::string& name) const { nameObject(pipelineState.get(), name); }

// When the state cannot be built, the constructor leaves every member at its default, with an
// undefined topology and no pipeline state.
D3D12GraphicsPipeline::D3D12GraphicsPipeline(ID3D12Device* device, const RenderGraphicsPipelineDesc& desc) {
    GraphicsPipelineState state;
    if (!buildGraphicsPipelineState(desc, rootSignatureOf(desc.pipelineLayout), state)) {
        return;
    }
    // Kept beside the pipeline state because D3D12 takes vertex strides, the exact topology and
    // the stencil reference on the command list, not from the pipeline object. They are set before
    // creation, so they are filled in even if the driver then refuses the pipeline.
    inputSlots.assign(desc.inputSlots, desc.inputSlots + desc.inputSlotsCount);
    topology = state.topology;
    stencilReference = state.stencilReference;
    if (FAILED(
            device->CreateGraphicsPipelineState(&state.desc, __uuidof(ID3D12PipelineState), pipelineState.putVoid()))) {
        pipelineState.reset();
    }
}

void D3D12GraphicsPipeline::setName(const std::string& name) const { nameObject(pipelineState.get(), name); }

}  // namespace rhi
