#pragma once

#include "render-interface/d3d12/d3d12_headers.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rhi {

inline constexpr uint32_t kAdapterFlagRemote = 0x1;
inline constexpr uint32_t kAdapterFlagSoftware = 0x2;

// Remote and software adapters are neither listed nor chosen.
bool adapterIsSkipped(uint32_t adapterFlags);

// Whether the shader-model answer lets an adapter be considered: drivers that do not know
// the asked model refuse with E_INVALIDARG and still run the asked one.
bool shaderModelAnswerAccepted(HRESULT result);

// Which of the qualifying adapters, offered in enumeration order, the device is made on: the
// one named preferredName when there is one (the walk stops there), otherwise the one with the
// most dedicated video memory, the first among equals.
class AdapterChoice {
public:
    explicit AdapterChoice(std::string preferredName) : preferredName_(std::move(preferredName)) {}

    // True when the adapter at position is taken, replacing the one taken before.
    bool offer(size_t position, const std::string& name, uint64_t dedicatedVideoMemory);

    // The preferred adapter was taken: later adapters need not be looked at.
    bool finished() const { return finished_; }
    std::optional<size_t> chosen() const { return chosen_; }

private:
    std::string preferredName_;
    std::optional<size_t> chosen_;
    uint64_t chosenMemory_ = 0;
    bool finished_ = false;
};

}  // namespace rhi
