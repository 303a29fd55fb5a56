#pragma once

// A recording Direct3D 12 device for the back end's objects: it makes descriptor heaps at
// invented addresses and notes every descriptor written, where and with which description.

#include "recording_d3d12.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rhi::recording {

class FakeDescriptorHeap final : public RecordingID3D12DescriptorHeap {
public:
    FakeDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC& desc, SIZE_T cpuStart, UINT64 gpuStart)
        : desc(desc), cpuStart(cpuStart), gpuStart(gpuStart) {}

#if defined(_MSC_VER) || !defined(_WIN32)
    D3D12_CPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE GetCPUDescriptorHandleForHeapStart() override { return {cpuStart}; }
    D3D12_GPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE GetGPUDescriptorHandleForHeapStart() override { return {gpuStart}; }
#else
    D3D12_CPU_DESCRIPTOR_HANDLE* STDMETHODCALLTYPE
    GetCPUDescriptorHandleForHeapStart(D3D12_CPU_DESCRIPTOR_HANDLE* handle) override {
        handle->ptr = cpuStart;
        return handle;
    }
    D3D12_GPU_DESCRIPTOR_HANDLE* STDMETHODCALLTYPE
    GetGPUDescriptorHandleForHeapStart(D3D12_GPU_DESCRIPTOR_HANDLE* handle) override {
        handle->ptr = gpuStart;
        return handle;
    }
#endif

    D3D12_DESCRIPTOR_HEAP_DESC desc;
    SIZE_T cpuStart;
    UINT64 gpuStart;
};

// A resource that only has a GPU address.
class FakeResource final : public RecordingID3D12Resource {
public:
    explicit FakeResource(UINT64 address) : address(address) {}
    D3D12_GPU_VIRTUAL_ADDRESS STDMETHODCALLTYPE GetGPUVirtualAddress() override { return address; }
    UINT64 address;
};

// Serialised bytes, or a serialiser's message.
class FakeBlob final : public ID3D10Blob {
public:
    explicit FakeBlob(std::string bytes) : bytes(std::move(bytes)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return bytes.data(); }
    SIZE_T STDMETHODCALLTYPE GetBufferSize() override { return bytes.size(); }

    std::string bytes;
    ULONG references = 1;
};

class RecordingDevice final : public RecordingID3D12Device8 {
public:
    static constexpr UINT kIncrement = 32;

    struct Write {
        const char* kind;  // "CBV", "SRV", "UAV", "Sampler"
        SIZE_T handle;
        ID3D12Resource* resource;
        std::optional<D3D12_CONSTANT_BUFFER_VIEW_DESC> constantView;
        std::optional<D3D12_SHADER_RESOURCE_VIEW_DESC> shaderView;
        std::optional<D3D12_UNORDERED_ACCESS_VIEW_DESC> unorderedView;
        std::optional<D3D12_SAMPLER_DESC> sampler;
    };

    HRESULT STDMETHODCALLTYPE CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* desc, REFIID,
                                                   void** heap) override {
        record("CreateDescriptorHeap");
        if (refuseHeaps) {
            *heap = nullptr;
            return E_OUTOFMEMORY;
        }
        // Each heap at its own invented address, far apart.
        const SIZE_T base = 0x100000 * (heaps.size() + 1);
        heaps.emplace_back(*desc, base, base + 0x80000000ull);
        *heap = &heaps.back();
        return S_OK;
    }
    UINT STDMETHODCALLTYPE GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE) override { return kIncrement; }
    void STDMETHODCALLTYPE CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC* desc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        writes.push_back({"CBV", handle.ptr, nullptr, *desc, {}, {}, {}});
    }
    void STDMETHODCALLTYPE CreateShaderResourceView(ID3D12Resource* resource,
                                                    const D3D12_SHADER_RESOURCE_VIEW_DESC* desc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        Write write{"SRV", handle.ptr, resource, {}, {}, {}, {}};
        if (desc != nullptr) {
            write.shaderView = *desc;
        }
        writes.push_back(write);
    }
    void STDMETHODCALLTYPE CreateUnorderedAccessView(ID3D12Resource* resource, ID3D12Resource*,
                                                     const D3D12_UNORDERED_ACCESS_VIEW_DESC* desc,
                                                     D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        Write write{"UAV", handle.ptr, resource, {}, {}, {}, {}};
        if (desc != nullptr) {
            write.unorderedView = *desc;
        }
        writes.push_back(write);
    }
    void STDMETHODCALLTYPE CreateSampler(const D3D12_SAMPLER_DESC* desc, D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        writes.push_back({"Sampler", handle.ptr, nullptr, {}, {}, {}, *desc});
    }

    HRESULT STDMETHODCALLTYPE CreateRootSignature(UINT, const void* blob, SIZE_T size, REFIID,
                                                  void** rootSignature) override {
        rootSignatureBlobs.emplace_back(static_cast<const char*>(blob), size);
        if (FAILED(rootSignatureResult)) {
            *rootSignature = nullptr;
            return rootSignatureResult;
        }
        rootSignatures.emplace_back();
        *rootSignature = &rootSignatures.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* desc, REFIID,
                                                          void** state) override {
        graphicsStates.push_back(*desc);
        pipelineStates.emplace_back();
        *state = &pipelineStates.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC* desc, REFIID,
                                                         void** state) override {
        computeStates.push_back(*desc);
        pipelineStates.emplace_back();
        *state = &pipelineStates.back();
        return S_OK;
    }
    void STDMETHODCALLTYPE CreateRenderTargetView(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* desc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        colorViews.push_back({resource, *desc, handle.ptr});
    }
    void STDMETHODCALLTYPE CreateDepthStencilView(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* desc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        depthViews.push_back({resource, *desc, handle.ptr});
    }

    template <typename Desc>
    struct TargetView {
        ID3D12Resource* resource;
        Desc desc;
        SIZE_T handle;
    };

    std::deque<FakeDescriptorHeap> heaps;
    std::vector<Write> writes;
    bool refuseHeaps = false;
    HRESULT rootSignatureResult = S_OK;
    std::vector<std::string> rootSignatureBlobs;
    std::deque<RecordingID3D12RootSignature> rootSignatures;
    std::deque<RecordingID3D12PipelineState> pipelineStates;
    std::vector<D3D12_GRAPHICS_PIPELINE_STATE_DESC> graphicsStates;
    std::vector<D3D12_COMPUTE_PIPELINE_STATE_DESC> computeStates;
    std::vector<TargetView<D3D12_RENDER_TARGET_VIEW_DESC>> colorViews;
    std::vector<TargetView<D3D12_DEPTH_STENCIL_VIEW_DESC>> depthViews;
};

}  // namespace rhi::recording
