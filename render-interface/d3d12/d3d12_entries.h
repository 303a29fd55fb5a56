#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_headers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rhi {

// An adapter as DXGI describes it.
struct DxgiAdapterDescription {
    std::u16string description;
    uint32_t vendorId = 0;
    uint64_t dedicatedVideoMemory = 0;
    uint32_t flags = 0;  // kAdapterFlagRemote, kAdapterFlagSoftware
};

// What the back end uses of a DXGI factory. DXGI exists only on Windows, where this wraps the
// system's factory; tests script adapters through it.
class DxgiFactory {
public:
    virtual ~DxgiFactory() = default;

    // S_OK with a new reference to the adapter at index and its description;
    // DXGI_ERROR_NOT_FOUND past the last adapter.
    virtual HRESULT enumAdapter(uint32_t index, ComReference<IUnknown>& adapter,
                                DxgiAdapterDescription& description) = 0;

    // Whether presentation may tear.
    virtual bool tearingSupported() = 0;

    // The adapter's user-mode driver version.
    virtual HRESULT userModeDriverVersion(IUnknown* adapter, uint64_t& version) = 0;
};

// The system entries the back end starts from: the DXGI factory's creation and the two
// functions of the Direct3D 12 library it calls directly.
struct D3D12Entries {
    std::function<HRESULT(std::unique_ptr<DxgiFactory>& factory)> createFactory;
    PFN_D3D12_CREATE_DEVICE createDevice = nullptr;
    PFN_D3D12_SERIALIZE_ROOT_SIGNATURE serializeRootSignature = nullptr;
};

}  // namespace rhi
