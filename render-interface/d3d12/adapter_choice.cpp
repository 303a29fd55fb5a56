// The rule by which the Direct3D 12 device picks its adapter, kept apart from the adapter
// walk so it can be checked against invented adapter lists.

#include "render-interface/d3d12/adapter_choice.h"

namespace rhi {

bool adapterIsSkipped(uint32_t adapterFlags) {
    return (adapterFlags & (kAdapterFlagRemote | kAdapterFlagSoftware)) != 0;
}

bool shaderModelAnswerAccepted(HRESULT result) { return SUCCEEDED(result) || result == E_INVALIDARG; }

bool AdapterChoice::offer(size_t position, const std::string& name, uint64_t dedicatedVideoMemory) {
    const bool preferred = !preferredName_.empty() && name == preferredName_;
    if (chosen_ && !preferred && dedicatedVideoMemory <= chosenMemory_) {
        return false;
    }
    chosen_ = position;
    chosenMemory_ = dedicatedVideoMemory;
    finished_ = preferred;
    return true;
}

}  // namespace rhi
