// Which adapter the Direct3D 12 device is made on. The DXGI factory and device creation come
// in from outside (the system on Windows, scripted adapters in tests), so the walk itself,
// with its skips, its preference and its releases, is the same code in both.

#include "render-interface/d3d12/adapter_walk.h"

#include "platform/path_text.h"
#include "render-interface/d3d12/adapter_choice.h"

#include <stdexcept>

namespace rhi {

// Asks in stages, each resting on the one before: the device, then its shader model, then the
// optional features. An early return leaves the later fields at their defaults, and qualifies
// judges the adapter by the first two results alone.
AdapterFeatures probeAdapterFeatures(PFN_D3D12_CREATE_DEVICE createDevice, IUnknown* adapter) {
    AdapterFeatures features;
    features.deviceResult =
        createDevice(adapter, D3D_FEATURE_LEVEL_11_0, __uuidof(ID3D12Device8), features.device.putVoid());
    // Success without a device becomes a failure, so a successful deviceResult means device can be
    // dereferenced.
    if (SUCCEEDED(features.deviceResult) && !features.device) {
        features.deviceResult = E_POINTER;
    }
    if (FAILED(features.deviceResult)) {
        features.device.reset();
        return features;
    }
    // The field goes in holding the model asked for and comes back holding the highest one
    // supported up to it: asked with 0x60, a newer device still answers 0x60.
    D3D12_FEATURE_DATA_SHADER_MODEL shaderModel = {static_cast<D3D_SHADER_MODEL>(kRequiredShaderModel)};
    features.shaderModelResult =
        features.device->CheckFeatureSupport(D3D12_FEATURE_SHADER_MODEL, &shaderModel, sizeof(shaderModel));
    features.shaderModel = static_cast<uint32_t>(shaderModel.HighestShaderModel);
    if (!shaderModelAnswerAccepted(features.shaderModelResult)) {
        return features;
    }
    D3D12_FEATURE_DATA_D3D12_OPTIONS2 options2 = {};
    // A refused options query is no error: the field it would have set simply stays false.
    if (SUCCEEDED(features.device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS2, &options2, sizeof(options2)))) {
        features.sampleLocations =
            options2.ProgrammableSamplePositionsTier >= D3D12_PROGRAMMABLE_SAMPLE_POSITIONS_TIER_1;
    }
    D3D12_FEATURE_DATA_D3D12_OPTIONS5 options5 = {};
    if (SUCCEEDED(features.device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS5, &options5, sizeof(options5)))) {
        features.raytracing = options5.RaytracingTier >= D3D12_RAYTRACING_TIER_1_0;
        features.raytracingStateUpdate = options5.RaytracingTier >= D3D12_RAYTRACING_TIER_1_1;
    }
    D3D12_FEATURE_DATA_ARCHITECTURE1 architecture = {};
    if (SUCCEEDED(
            features.device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE1, &architecture, sizeof(architecture)))) {
        features.uma = architecture.UMA;
    }
    return features;
}

std::string adapterName(const DxgiAdapterDescription& description) {
    try {
        return platform::utf16_to_utf8(description.description);
    } catch (const std::exception&) {
        // The placeholder is treated like any other name, so several adapters can share it.
        return "Unknown";
    }
}

std::vector<std::string> listAdapterNames(DxgiFactory& factory) {
    std::vector<std::string> names;
    for (uint32_t index = 0;; index++) {
        ComReference<IUnknown> adapter;
        DxgiAdapterDescription description;
        if (FAILED(factory.enumAdapter(index, adapter, description))) {
            break;
        }
        // Names are listed without creating a device, so chooseAdapter can still turn a listed
        // adapter down.
        if (!adapterIsSkipped(description.flags)) {
            names.push_back(adapterName(description));
        }
    }
    return names;
}

namespace {

// Whether the adapter's device qualifies; a refused-as-unknown shader model keeps the asked one.
bool qualifies(AdapterFeatures& features) {
    if (FAILED(features.deviceResult)) {
        return false;
    }
    if (!shaderModelAnswerAccepted(features.shaderModelResult)) {
        return false;
    }
    // Only E_INVALIDARG gets this far as a failure.
    if (FAILED(features.shaderModelResult)) {
        features.shaderModel = kRequiredShaderModel;
    }
    return true;
}

}  // namespace

std::optional<ChosenAdapter> chooseAdapter(DxgiFactory& factory, const AdapterProbe& probe,
                                           const std::string& preferredName) {
    AdapterChoice choice(preferredName);
    std::optional<ChosenAdapter> chosen;
    // The index also counts skipped adapters, so it stays the position in the factory's
    // enumeration.
    for (uint32_t index = 0; !choice.finished(); index++) {
        ComReference<IUnknown> adapter;
        DxgiAdapterDescription description;
        if (FAILED(factory.enumAdapter(index, adapter, description))) {
            break;
        }
        // Tested before the probe so that no device is created on a skipped adapter.
        if (!adapter || adapterIsSkipped(description.flags)) {
            continue;
        }
        AdapterFeatures features = probe(adapter.get());
        if (!qualifies(features)) {
            continue;
        }
        const std::string name = adapterName(description);
        // Offered only once it qualifies, because offer remembers what it takes. With 4, 8 and 8
        // GB and no preferred name, the second replaces the first and the third is turned down.
        if (!choice.offer(index, name, description.dedicatedVideoMemory)) {
            continue;
        }
        // Replacing the value releases the device and adapter taken earlier. The local adapter is
        // empty after the move, which is why the driver version is asked through chosen.
        chosen.emplace();
        chosen->adapter = std::move(adapter);
        chosen->features = std::move(features);
        chosen->name = name;
        chosen->vendorId = description.vendorId;
        chosen->dedicatedVideoMemory = description.dedicatedVideoMemory;
        uint64_t version = 0;
        // An unknown driver version leaves the field empty and does not cost the adapter its
        // place.
        if (SUCCEEDED(factory.userModeDriverVersion(chosen->adapter.get(), version))) {
            chosen->driverVersion = version;
        }
    }
    return chosen;
}

}  // namespace rhi
