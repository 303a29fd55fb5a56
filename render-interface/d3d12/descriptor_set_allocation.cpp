// The heap runs of one descriptor set. Only runs that were really handed out go back to the
// heaps: returning a failed one would put a bogus offset among the free runs and give later
// sets descriptors outside the heap.

#include "render-interface/d3d12/descriptor_set_allocation.h"

#include "render-interface/d3d12/d3d12_failure.h"

namespace rhi {

DescriptorSetAllocation::DescriptorSetAllocation(DescriptorRangeAllocator& views, DescriptorRangeAllocator& samplers,
                                                 uint32_t viewCount, uint32_t samplerCount)
    : views_(views), samplers_(samplers) {
    if (viewCount > 0) {
        const std::optional<uint32_t> offset = views_.allocate(viewCount);
        if (!offset) {
            reportDescriptorHeapFull();
            complete_ = false;
            return;
        }
        viewRun_ = Run{*offset, viewCount};
    }
    if (samplerCount > 0) {
        const std::optional<uint32_t> offset = samplers_.allocate(samplerCount);
        if (!offset) {
            reportDescriptorHeapFull();
            complete_ = false;
            return;
        }
        samplerRun_ = Run{*offset, samplerCount};
    }
}

DescriptorSetAllocation::~DescriptorSetAllocation() {
    if (viewRun_) {
        views_.free(viewRun_->offset, viewRun_->count);
    }
    if (samplerRun_) {
        samplers_.free(samplerRun_->offset, samplerRun_->count);
    }
}

}  // namespace rhi
