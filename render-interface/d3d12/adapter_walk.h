#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_entries.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rhi {

// The shader model asked of every device; drivers that do not know it keep it.
inline constexpr uint32_t kRequiredShaderModel = 0x60;

// What creating a device on an adapter and asking its features gave. The features are only
// asked once the device exists and its shader model answer is accepted; a successful
// deviceResult comes with a device.
struct AdapterFeatures {
    HRESULT deviceResult = E_NOINTERFACE;
    // Created as an ID3D12Device8 and held through its base interface, whose methods are all
    // the back end calls.
    ComReference<ID3D12Device> device;
    HRESULT shaderModelResult = E_NOINTERFACE;
    uint32_t shaderModel = 0;
    bool sampleLocations = false;
    bool raytracing = false;
    bool raytracingStateUpdate = false;
    bool uma = false;
};

using AdapterProbe = std::function<AdapterFeatures(IUnknown* adapter)>;

// Creates an ID3D12Device8 at feature level 11_0 on the adapter and asks its shader model,
// programmable sample positions, ray-tracing tier and memory architecture.
AdapterFeatures probeAdapterFeatures(PFN_D3D12_CREATE_DEVICE createDevice, IUnknown* adapter);

// The adapter a device is made on, with its device and what the device reports.
struct ChosenAdapter {
    ComReference<IUnknown> adapter;
    AdapterFeatures features;
    std::string name;
    uint32_t vendorId = 0;
    uint64_t dedicatedVideoMemory = 0;
    std::optional<uint64_t> driverVersion;
};

// The adapter's description in UTF-8 ("Unknown" should DXGI hand over broken UTF-16).
std::string adapterName(const DxgiAdapterDescription& description);

// The names of the adapters a device can be made on, in enumeration order: remote and
// software adapters are left out. Enumeration ends at the first failure (past the last
// adapter DXGI answers DXGI_ERROR_NOT_FOUND), as it does in chooseAdapter.
std::vector<std::string> listAdapterNames(DxgiFactory& factory);

// Walks the adapters: remote and software ones, those without a device of the required
// features and those whose shader model answer is refused are skipped; of the rest the one
// named preferredName is taken (the walk stops there), otherwise the one with the most
// dedicated video memory. Every adapter and device not taken is released.
std::optional<ChosenAdapter> chooseAdapter(DxgiFactory& factory, const AdapterProbe& probe,
                                           const std::string& preferredName);

}  // namespace rhi
