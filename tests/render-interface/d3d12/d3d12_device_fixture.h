#pragma once

// A Direct3D 12 device of the back end over the recording device: an interface over a factory
// without adapters, the chosen adapter handed in directly, and fence events that note their use.

#include "render-interface/d3d12/d3d12_device.h"
#include "tests/render-interface/d3d12/recording_device.h"
#include "tests/render-interface/d3d12/scripted_dxgi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rhi::recording {

// What the chosen adapter reports.
struct FakeAdapter {
    std::string name = "Card";
    uint64_t memory = 1024ull * 1024 * 1024;
    bool uma = false;
    bool raytracing = false;
    bool sampleLocations = true;
    uint32_t shaderModel = 0x65;
    // The root-signature serialiser the interface hands the device (none: layouts stay empty).
    PFN_D3D12_SERIALIZE_ROOT_SIGNATURE serializeRootSignature = nullptr;
};

struct DeviceFixture {
    using Adapter = FakeAdapter;

    explicit DeviceFixture(Adapter adapter = Adapter()) : DeviceFixture(adapter, [](RecordingDevice&) {}) {}

    // prepare scripts the recording device before the back end's device is made on it.
    template <typename Prepare>
    DeviceFixture(Adapter adapter, Prepare prepare) {
        prepare(d3d);
        D3D12Entries entries;
        entries.createFactory = [](std::unique_ptr<DxgiFactory>& factory) {
            factory = std::make_unique<dxgi_script::ScriptedDxgiFactory>(std::vector<dxgi_script::ScriptedAdapter>{});
            return S_OK;
        };
        entries.serializeRootSignature = adapter.serializeRootSignature;
        entries.fenceEvents.create = [this](HANDLE& event) {
            event = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x100 + eventsMade++));
            return S_OK;
        };
        entries.fenceEvents.wait = [this](HANDLE event) {
            eventCalls.push_back("wait " + hex(reinterpret_cast<uintptr_t>(event)));
        };
        entries.fenceEvents.close = [this](HANDLE event) {
            eventCalls.push_back("close " + hex(reinterpret_cast<uintptr_t>(event)));
        };
        renderInterface = std::make_unique<D3D12Interface>(std::move(entries));
        ChosenAdapter chosen;
        d3d.AddRef();
        chosen.features.device = ComReference<ID3D12Device>(&d3d);
        chosen.features.deviceResult = S_OK;
        chosen.features.shaderModelResult = S_OK;
        chosen.features.shaderModel = adapter.shaderModel;
        chosen.features.uma = adapter.uma;
        chosen.features.raytracing = adapter.raytracing;
        chosen.features.sampleLocations = adapter.sampleLocations;
        chosen.name = adapter.name;
        chosen.vendorId = 0x10DE;
        chosen.dedicatedVideoMemory = adapter.memory;
        chosen.driverVersion = 0x0001000200030004ull;
        device = std::make_unique<D3D12Device>(*renderInterface, std::move(chosen));
    }

    RecordingDevice d3d;
    int eventsMade = 0;
    std::vector<std::string> eventCalls;
    std::unique_ptr<D3D12Interface> renderInterface;
    std::unique_ptr<D3D12Device> device;
};

}  // namespace rhi::recording
