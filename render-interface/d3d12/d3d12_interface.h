#pragma once

#include "render-interface/d3d12/adapter_walk.h"
#include "render-interface/d3d12/d3d12_entries.h"
#include "render-interface/render_interface.h"

#include <memory>
#include <string>
#include <vector>

namespace rhi {

// The Direct3D 12 back end's interface: a DXGI factory, the names of the adapters a device
// can be made on, and whether presentation may tear.
class D3D12Interface : public RenderInterface {
public:
    // probe decides what a device on an adapter offers; by default a device is created through
    // entries.createDevice and asked.
    explicit D3D12Interface(D3D12Entries entries, AdapterProbe probe = {});

    // A device on the chosen adapter; empty (with one line on standard error) when no adapter
    // has a device of the required features.
    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName = {}) override;
    const std::vector<std::string>& getDeviceNames() const override { return deviceNames_; }
    const RenderInterfaceCapabilities& getCapabilities() const override { return capabilities_; }

    bool hasFactory() const { return factory_ != nullptr; }
    bool tearingSupported() const { return tearingSupported_; }
    const D3D12Entries& entries() const { return entries_; }
    // The DXGI factory; only an interface that has one makes devices.
    DxgiFactory& factory() const { return *factory_; }

private:
    D3D12Entries entries_;
    AdapterProbe probe_;
    std::unique_ptr<DxgiFactory> factory_;
    RenderInterfaceCapabilities capabilities_;
    std::vector<std::string> deviceNames_;
    bool tearingSupported_ = false;
};

// The interface over the given system entries; empty (with one line on standard error) when
// the DXGI factory cannot be created.
std::unique_ptr<RenderInterface> CreateD3D12Interface(D3D12Entries entries);

// The device on a chosen adapter (built with the back end's objects).
std::unique_ptr<RenderDevice> createD3D12Device(D3D12Interface& renderInterface, ChosenAdapter adapter);

}  // namespace rhi
