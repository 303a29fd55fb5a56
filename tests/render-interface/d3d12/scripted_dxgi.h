/*
 * Stands in for DXGI so that adapter selection can be tested without hardware. A test supplies a
 * list of ScriptedAdapter entries; enumAdapter hands out one counted object per entry, and the
 * function from prober answers for that object from the same entry. The position in the list ties
 * script, object and probe result together, and indexOf recovers it from the object's address.
 * Afterwards a test can read which adapters were probed and how many references are still held.
 */
#pragma once

// Scripted adapters for the Direct3D 12 back end's device walk: a DXGI factory that hands out
// counted stand-in adapters, and a probe that answers for each adapter as its script says.

#include "render-interface/d3d12/adapter_walk.h"
#include "render-interface/d3d12/d3d12_entries.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rhi::dxgi_script {

// An adapter object that only counts its references.
class CountedAdapter final : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Reaching zero deletes nothing, because the factory owns the object; the count stays readable
    // after the last release.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    ULONG references = 0;
};

struct ScriptedAdapter {
    std::u16string name;
    uint64_t memory = 0;
    uint32_t flags = 0;
    HRESULT deviceResult = S_OK;       // creating an ID3D12Device8 on it
    HRESULT shaderModelResult = S_OK;  // asking its shader model
    uint32_t shaderModel = 0x65;
};

class ScriptedDxgiFactory final : public DxgiFactory {
public:
    // Members are initialised in declaration order, so script_ must stay declared before objects_:
    // its size is read after the move, when the parameter no longer holds the list.
    explicit ScriptedDxgiFactory(std::vector<ScriptedAdapter> script, bool tearing = false)
        : script_(std::move(script)), objects_(script_.size()), tearing_(tearing) {}

    HRESULT enumAdapter(uint32_t index, ComReference<IUnknown>& adapter, DxgiAdapterDescription& description) override {
        if (index >= script_.size()) {
            // Ends the enumeration, as in DXGI; the output parameters stay untouched.
            return DXGI_ERROR_NOT_FOUND;
        }
        // The caller receives a reference that is already counted, as from DXGI's own enumeration.
        objects_[index].AddRef();
        adapter = ComReference<IUnknown>(&objects_[index]);
        description.description = script_[index].name;
        description.vendorId = 0x1000 + index;
        description.dedicatedVideoMemory = script_[index].memory;
        description.flags = script_[index].flags;
        return S_OK;
    }

    bool tearingSupported() override { return tearing_; }

    HRESULT userModeDriverVersion(IUnknown* adapter, uint64_t& version) override {
        if (!driverVersionKnown) {
            return DXGI_ERROR_UNSUPPORTED;
        }
        // The index is added to a fixed number, so adapters report different versions: the third
        // one's is 2 above the first one's.
        version = 0x0001000200030000ull + static_cast<uint64_t>(indexOf(adapter));
        return S_OK;
    }

    HRESULT createSwapChain(ID3D12CommandQueue*, const DxgiSwapChainRequest& request,
                            std::unique_ptr<DxgiSwapChain>& swapChain) override {
        // An unset maker makes creation fail instead of calling an empty function, which would
        // throw.
        return swapChainMaker ? swapChainMaker(request, swapChain) : E_NOTIMPL;
    }

    HRESULT makeWindowAssociation(RenderWindow) override { return windowAssociationResult; }

    // What the script says a device on this adapter offers; records which adapters were asked.
    AdapterFeatures probe(IUnknown* adapter) {
        // The adapter must come from this factory, since the index is used on script_ without a
        // check.
        const size_t index = indexOf(adapter);
        probed.push_back(index);
        AdapterFeatures features;
        features.deviceResult = script_[index].deviceResult;
        // When the device fails, the shader model fields keep their defaults, because there is no
        // device to ask.
        if (SUCCEEDED(features.deviceResult)) {
            features.shaderModelResult = script_[index].shaderModelResult;
            features.shaderModel = script_[index].shaderModel;
        }
        return features;
    }

    AdapterProbe prober() {
        // Captures this factory by pointer, so the factory must outlive the returned function.
        return [this](IUnknown* adapter) { return probe(adapter); };
    }

    ULONG referencesHeld() const {
        ULONG total = 0;
        for (const CountedAdapter& object : objects_) {
            total += object.references;
        }
        return total;
    }
    ULONG referencesOf(size_t index) const { return objects_[index].references; }

    // Indices in the order of the probe calls, repeats included.
    std::vector<size_t> probed;
    bool driverVersionKnown = true;
    std::function<HRESULT(const DxgiSwapChainRequest&, std::unique_ptr<DxgiSwapChain>&)> swapChainMaker;
    HRESULT windowAssociationResult = S_OK;

private:
    size_t indexOf(IUnknown* adapter) const {
        for (size_t i = 0; i < objects_.size(); i++) {
            if (&objects_[i] == adapter) {
                return i;
            }
        }
        return SIZE_MAX;
    }

    std::vector<ScriptedAdapter> script_;
    // Sized once in the constructor and never resized, so the addresses handed out stay valid as
    // long as the factory.
    std::deque<CountedAdapter> objects_;
    bool tearing_;
};

}  // namespace rhi::dxgi_script
