// The entry of the Direct3D 12 back end. Everything it takes from the system (the DXGI
// factory, device creation, root-signature serialisation) comes in as entries, so the same
// code runs over the system's libraries on Windows and over scripted adapters in tests.

#include "render-interface/d3d12/d3d12_interface.h"

#include "render-interface/d3d12/d3d12_failure.h"

#include <cstdio>

namespace rhi {

D3D12Interface::D3D12Interface(D3D12Entries entries, AdapterProbe probe)
    : entries_(std::move(entries)), probe_(std::move(probe)) {
    if (!probe_) {
        probe_ = [createDevice = entries_.createDevice](IUnknown* adapter) {
            return createDevice != nullptr ? probeAdapterFeatures(createDevice, adapter) : AdapterFeatures{};
        };
    }
    const HRESULT result = entries_.createFactory ? entries_.createFactory(factory_) : E_NOINTERFACE;
    if (FAILED(result) || !factory_) {
        reportD3D12Failure("CreateDXGIFactory2", result);
        factory_.reset();
        return;
    }
    tearingSupported_ = factory_->tearingSupported();
    capabilities_.shaderFormat = RenderShaderFormat::DXIL;
    deviceNames_ = listAdapterNames(*factory_);
}

std::unique_ptr<RenderDevice> D3D12Interface::createDevice(const std::string& preferredDeviceName) {
    std::optional<ChosenAdapter> chosen;
    if (factory_) {
        chosen = chooseAdapter(*factory_, probe_, preferredDeviceName);
    }
    if (!chosen) {
        std::fputs("Unable to create a D3D12 device with the required features.\n", stderr);
        return nullptr;
    }
    return createD3D12Device(*this, std::move(*chosen));
}

std::unique_ptr<RenderInterface> CreateD3D12Interface(D3D12Entries entries) {
    auto renderInterface = std::make_unique<D3D12Interface>(std::move(entries));
    if (!renderInterface->hasFactory()) {
        return nullptr;
    }
    return renderInterface;
}

}  // namespace rhi
