#pragma once

#include "render-interface/d3d12/descriptor_range_allocator.h"

#include <cstdint>
#include <optional>

namespace rhi {

// A set's runs of the view heap and of the sampler heap, returned when the set goes. A run
// that could not be had is recorded as none and never returned, so a failed set leaves the
// heaps as they were.
class DescriptorSetAllocation {
public:
    struct Run {
        uint32_t offset;
        uint32_t count;
    };

    // Takes viewCount descriptors of views, then samplerCount of samplers (a count of 0 takes
    // nothing). When a heap has no room the set prints one message and has no run there; after
    // a failed view run the sampler run is not tried.
    DescriptorSetAllocation(DescriptorRangeAllocator& views, DescriptorRangeAllocator& samplers, uint32_t viewCount,
                            uint32_t samplerCount);
    DescriptorSetAllocation(const DescriptorSetAllocation&) = delete;
    DescriptorSetAllocation& operator=(const DescriptorSetAllocation&) = delete;
    ~DescriptorSetAllocation();

    const std::optional<Run>& viewRun() const { return viewRun_; }
    const std::optional<Run>& samplerRun() const { return samplerRun_; }
    // Whether every run the set needs was had.
    bool complete() const { return complete_; }

private:
    DescriptorRangeAllocator& views_;
    DescriptorRangeAllocator& samplers_;
    std::optional<Run> viewRun_;
    std::optional<Run> samplerRun_;
    bool complete_ = true;
};

}  // namespace rhi
