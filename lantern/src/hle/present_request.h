#pragma once

// What the screen update hands the present queue for one shown image: the VI registers at the
// update, the ids that order it after its workload, and the guest memory the VI showed then.

#include "lantern/src/hle/framebuffer_operation.h"
#include "lantern/src/hle/vi_registers.h"

#include <cstdint>
#include <vector>

namespace Lantern {

// One present request of the ring the present thread drains.
struct PresentRequest {
    VIRegisters registers;
    uint64_t presentId = 0;
    uint64_t workloadId = 0;
    uint8_t paused = 0;            // a replay of the previous request (the picture stands still)
    uint32_t overrideAddress = 0;  // an image to show instead of the VI's, when overrideValid
    uint8_t overrideValid = 0;
    std::vector<uint8_t> ramCopy;  // the VI image's RDRAM bytes, taken at the screen update
    uint32_t ramCopyAddress = 0;   // where ramCopy was taken from
    uint64_t ramCopyHash = 0;      // XXH3-64 of ramCopy, for checks of the same bytes
    std::vector<FramebufferOperation> operations;
};

}  // namespace Lantern
