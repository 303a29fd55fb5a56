#pragma once

// Makes the in-between frames of a matched workload: for one generated frame it blends the
// cameras, the world transforms, the texture-tile coordinates or the LookAt vectors between
// the previous and the current game frame (at the frame's weight, and at the previous frame's
// weight for motion), writes them into the workload's interpolated lists and queues those for
// upload. The workload queue holds one interpolator per pass, each with its own transfer queue.

#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/gpu/interpolation/interpolation_matcher.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Lantern {

class CommandWorker;

struct InterpolationPassParameters {
    WorkloadSlots* workloads = nullptr;
    InterpolationMatcher* currentMatcher = nullptr;
    InterpolationMatcher* previousMatcher = nullptr;
    float weight = 1.0f;
    float previousWeight = 0.0f;
    float aspectScale = 1.0f;  // target aspect / the game's native aspect
};

class FrameInterpolator {
public:
    FrameInterpolator() = default;
    ~FrameInterpolator();
    FrameInterpolator(const FrameInterpolator&) = delete;
    FrameInterpolator& operator=(const FrameInterpolator&) = delete;

    // A fresh transfer queue on the device.
    void create(rhi::RenderDevice* device);
    // Drops the pending uploads and the queue.
    void reset();

    void processViewProjectionTransforms(const InterpolationPassParameters& parameters);
    void processProjectionGroup(const InterpolationPassParameters& parameters, const ProjectionGroup& group,
                                bool overrideGroup);
    void processWorldTransforms(const InterpolationPassParameters& parameters);
    void processTiles(const InterpolationPassParameters& parameters);
    void processVectorPairs(const InterpolationPassParameters& parameters);

    // Each replaces the pending list with the pass's lists of every interpolated workload and
    // submits it to the queue (when there is one and the list is not empty).
    void uploadViewProjectionTransforms(CommandWorker* worker, const InterpolationPassParameters& parameters);
    void uploadWorldTransforms(CommandWorker* worker, const InterpolationPassParameters& parameters);
    void uploadTiles(CommandWorker* worker, const InterpolationPassParameters& parameters);
    void uploadVectorPairs(CommandWorker* worker, const InterpolationPassParameters& parameters);

    std::unique_ptr<BufferTransferQueue> queue;
    std::vector<UploadRecord> pendingUploads;

private:
    void submitPending(CommandWorker* worker);
};

// The current matcher's record of a workload when that workload is blended, else null.
const WorkloadMatchRecord* interpolatedRecord(const InterpolationPassParameters& parameters, uint32_t workloadIndex);

// The factor column 0 of a projection is scaled by for a wider (or narrower) output than the
// game's: by the aspect mode of the camera's group, and in the automatic mode only for a
// full-width, landscape viewport that is not anchored to a side.
float projectionAspectFactor(const Workload& workload, const FramebufferPair& pair, const Projection& projection,
                             float aspectScale);

// Transpose of the inverse of the upper 3x3, for normals; zero when that part is singular.
Matrix4 normalMatrix(const Matrix4& world);

}  // namespace Lantern
