// The game draws at its own rate; a faster display gets frames the game never drew. Those are
// blended from the last two game frames along the pairs the matcher found: cameras and world
// transforms through their decomposed parts (so rotations turn rather than shrink), tiles and
// LookAt vectors linearly. What found no partner is drawn as the game drew it.

#include "lantern/src/gpu/interpolation/frame_interpolator.h"

#include "lantern/src/common/command_worker.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

namespace {

// Only viewports whose stored origin equals this value go on to the geometric test in
// projectionAspectFactor; with any other origin the projection keeps its shape unless its matrix
// group asks for something else.
constexpr uint16_t UnanchoredOrigin = 0x800;

// An index past the end yields a shared identity matrix, so callers need no branch of their own.
// The result is a reference into `list` and becomes invalid if that list is resized.
const Matrix4& itemOf(const std::vector<Matrix4>& list, uint32_t index) {
    static const Matrix4 identity = Matrix4::identity();
    return index < list.size() ? list[index] : identity;
}

// The view is multiplied before the projection here, so column 0 of the projection produces the
// horizontal clip coordinate. Scaling it narrows or widens the picture without touching height or
// depth.
void scaleColumn0(Matrix4& matrix, float factor) {
    for (auto& row : matrix.m) row[0] *= factor;
}

template <typename T>
UploadRecord uploadOf(const std::vector<T>& list, UploadDestination& destination) {
    // The record holds raw pointers to the list's data and to its destination and copies neither.
    // The list must not be resized or freed while the record is waiting to be submitted. The range
    // always spans the whole list, because a new weight can change any element.
    UploadRecord record;
    record.data = list.data();
    record.start = 0;
    record.end = list.size();
    record.elementSize = sizeof(T);
    record.flags = rhi::RenderBufferFlag::STORAGE;
    record.destination = &destination;
    return record;
}

}  // namespace

// This is the one test for whether a workload is blended, shared by the processing and the upload
// steps so that both choose the same workloads. `workloadIndex` must already be reduced to a slot
// number. The previous matcher is only checked for presence: without an earlier frame there is
// nothing to blend from.
const WorkloadMatchRecord* interpolatedRecord(const InterpolationPassParameters& parameters, uint32_t workloadIndex) {
    if (parameters.previousMatcher == nullptr || parameters.currentMatcher == nullptr) return nullptr;
    const WorkloadMatchRecord* record = parameters.currentMatcher->recordOf(workloadIndex);
    return record != nullptr && record->enabled != 0 ? record : nullptr;
}

namespace {

// Visits each workload the current matcher lists that is interpolated this frame, with its
// match record.
template <typename Visit>
void forEachInterpolatedWorkload(const InterpolationPassParameters& parameters, Visit visit) {
    // The matcher's list is read directly, so currentMatcher must be set, whereas a missing
    // previousMatcher merely causes every workload to be skipped. Listed numbers are reduced to
    // ring slots: with 4 slots, number 6 means slot 2.
    WorkloadSlots& workloads = *parameters.workloads;
    for (uint32_t listed : parameters.currentMatcher->workloadIndices) {
        const uint32_t index = listed % workloads.size();
        const WorkloadMatchRecord* record = interpolatedRecord(parameters, index);
        if (record != nullptr) visit(*workloads[index], record);
    }
}

}  // namespace

// Returns the factor for column 0 of the projection. An explicit mode in the matrix group wins;
// otherwise the area really covered on screen decides, so that full-width scenes are corrected for
// the wider display while small or partial views keep their shape. With an aspectScale of 4/3 the
// corrected factor is 0.75.
float projectionAspectFactor(const Workload& workload, const FramebufferPair& pair, const Projection& projection,
                             float aspectScale) {
    const DrawData& data = workload.drawData;
    const uint32_t t = projection.transformsIndex;
    const uint32_t groupIndex =
        t < data.viewProjTransformGroupIndices.size() ? data.viewProjTransformGroupIndices[t] : UINT32_MAX;
    // A transform without a group gets UINT32_MAX above, which fails this bounds check and ends in
    // mode 0, the same as a group that states no preference.
    const uint8_t mode = groupIndex < data.matrixGroups.size() ? data.matrixGroups[groupIndex].aspect : 0;
    if (mode == 2) return 1.0f / aspectScale;
    if (mode == 1) return 1.0f;
    // The side lists may be shorter than the transform list, so each is checked before it is read.
    // Widening to size_t keeps the multiplication by 4 from wrapping in 32 bits.
    if (t >= data.viewportOrigins.size() || data.viewportOrigins[t] != UnanchoredOrigin ||
        t >= data.rspViewportVector.size() || 4 * size_t(t) + 3 >= data.viewportClipRatios.size()) {
        return 1.0f;
    }
    const RSPViewport& viewport = data.rspViewportVector[t];
    const int16_t* clip = &data.viewportClipRatios[4 * size_t(t)];
    // The edges are computed in quarter pixels to match the bounds they are intersected with. With
    // translate 160, scale 160 and horizontal clip ratios 1 and -1, left is (160 - 160) * 4 = 0
    // and right is (160 + 160) * 4 = 1280, the edge of an image 320 pixels wide.
    int32_t left = int32_t(std::lroundf((viewport.translate[0] - clip[0] * viewport.scale[0]) * 4.0f));
    int32_t top = int32_t(std::lroundf((viewport.translate[1] - clip[1] * viewport.scale[1]) * 4.0f));
    int32_t right = int32_t(std::lroundf((viewport.translate[0] - clip[2] * viewport.scale[0]) * 4.0f));
    int32_t bottom = int32_t(std::lroundf((viewport.translate[1] - clip[3] * viewport.scale[1]) * 4.0f));
    // A negative scale or clip ratios of opposite order mirror the viewport. The edges are put in
    // order first, as otherwise the intersection would see an inverted rectangle.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const SubpixelRect area = projection.bounds.intersection(SubpixelRect(left, top, right, bottom));
    if (area.isEmpty()) return 1.0f;
    // Both conditions must hold. On a 320-pixel image an area from 0 to 1280 across and 0 to 960
    // down qualifies; the same height with a right edge of 1200 does not, and neither does a
    // full-width area at least as tall as it is wide.
    const bool fullWidth = area.ulx <= 0 && area.lrx >= int32_t(pair.colorImageWidth) * 4;
    const bool landscape = (area.lrx - area.ulx) > (area.lry - area.uly);
    return fullWidth && landscape ? 1.0f / aspectScale : 1.0f;
}

// Builds the inverse transpose of the upper 3x3 part, which keeps normals perpendicular to
// surfaces under uneven scaling. For a scale of (2, 1, 1) the cofactors are (1, 2, 2) and the
// determinant is 2, giving (0.5, 1, 1). Translation is left out because it does not affect
// directions.
Matrix4 normalMatrix(const Matrix4& world) {
    const auto& m = world.m;
    const float cofactor[3][3] = {{m[1][1] * m[2][2] - m[1][2] * m[2][1], m[1][2] * m[2][0] - m[1][0] * m[2][2],
                                   m[1][0] * m[2][1] - m[1][1] * m[2][0]},
                                  {m[0][2] * m[2][1] - m[0][1] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
                                   m[0][1] * m[2][0] - m[0][0] * m[2][1]},
                                  {m[0][1] * m[1][2] - m[0][2] * m[1][1], m[0][2] * m[1][0] - m[0][0] * m[1][2],
                                   m[0][0] * m[1][1] - m[0][1] * m[1][0]}};
    const float determinant = m[0][0] * cofactor[0][0] + m[0][1] * cofactor[0][1] + m[0][2] * cofactor[0][2];
    Matrix4 result;
    result.m[3][3] = 1.0f;
    // A matrix that flattens space has no inverse. Returning early avoids a division by zero and
    // leaves the 3x3 part as Matrix4 constructs it.
    if (determinant == 0.0f) return result;
    // The inverse is the transposed cofactor matrix over the determinant, so its transpose is
    // the cofactor matrix itself over the determinant: a row's three divisions in one
    // instruction, each lane dividing exactly as a float does.
    using Lanes = float __attribute__((vector_size(16)));
    for (int row = 0; row < 3; row++) {
        // The fourth lane only fills up the vector; its zero is divided too but never copied into
        // the result.
        const Lanes quotient = Lanes{cofactor[row][0], cofactor[row][1], cofactor[row][2], 0.0f} / determinant;
        for (int column = 0; column < 3; column++) result.m[row][column] = quotient[column];
    }
    return result;
}

FrameInterpolator::~FrameInterpolator() { reset(); }

void FrameInterpolator::create(rhi::RenderDevice* device) { queue = std::make_unique<BufferTransferQueue>(device); }

// The pending records point into workload memory, so they are dropped together with the queue. The
// freed capacity and the null queue put the object back to its state before create(), and calling
// this twice is harmless.
void FrameInterpolator::reset() {
    pendingUploads.clear();
    pendingUploads.shrink_to_fit();
    queue.reset();
}

// Works in two rounds. The first gives every transform of each blended workload the game's own
// matrices; the second overwrites those that belong to a projection group. The first round must
// finish for all workloads before the second begins, since the keys of one group can name
// different workloads.
void FrameInterpolator::processViewProjectionTransforms(const InterpolationPassParameters& parameters) {
    WorkloadSlots& workloads = *parameters.workloads;
    InterpolationMatcher& matcher = *parameters.currentMatcher;
    for (uint32_t index : matcher.workloadIndices) {
        if (interpolatedRecord(parameters, index % workloads.size()) == nullptr) continue;
        DrawData& data = workloads[index % workloads.size()]->drawData;
        data.interpolatedViewTransforms = data.viewTransforms;
        data.interpolatedProjTransforms = data.projTransforms;
        data.interpolatedViewProjTransforms = data.viewProjTransforms;
        // The previous* lists do not hold the last game frame's matrices: they are this frame's
        // transforms evaluated at previousWeight, and start out equal to the current ones.
        data.previousViewTransforms = data.viewTransforms;
        data.previousProjTransforms = data.projTransforms;
        data.previousViewProjTransforms = data.viewProjTransforms;
    }
    for (uint32_t g = 0; g < matcher.perspectiveGroups.size(); g++) {
        const ProjectionGroup& group = matcher.perspectiveGroups[g];
        // The first key's workload speaks for the whole group, and the empty check has to come
        // first because front() needs an element. Only perspective groups can be overridden; the
        // orthographic ones below always pass false.
        const bool overrideGroup = !group.empty() &&
                                   cameraOverrideActive(*workloads[group.front().workloadIndex % workloads.size()]) &&
                                   cameraOverrideGroup(*workloads[group.front().workloadIndex % workloads.size()]) == g;
        processProjectionGroup(parameters, group, overrideGroup);
    }
    for (const ProjectionGroup& group : matcher.orthographicGroups) processProjectionGroup(parameters, group, false);
}

void FrameInterpolator::processProjectionGroup(const InterpolationPassParameters& parameters,
                                               const ProjectionGroup& group, bool overrideGroup) {
    WorkloadSlots& workloads = *parameters.workloads;
    for (const ProjectionKey& key : group) {
        const uint32_t index = key.workloadIndex % workloads.size();
        const WorkloadMatchRecord* record = interpolatedRecord(parameters, index);
        if (record == nullptr) continue;
        Workload& workload = *workloads[index];
        DrawData& data = workload.drawData;
        const FramebufferPair& pair = workload.framebufferPairs[key.pairIndex];
        const Projection& projection = pair.projections[key.projectionIndex];
        const uint32_t t = projection.transformsIndex;
        // Skipped projections keep the copies made in the first round, so they appear exactly as
        // the game drew them. The index checks guard the writes at the end of the loop.
        if (projection.bounds.isNull() || t >= data.interpolatedViewTransforms.size() ||
            t >= data.previousViewTransforms.size()) {
            continue;
        }

        Matrix4 view = data.viewTransforms[t];
        Matrix4 projectionMatrix = itemOf(data.projTransforms, t);
        // The override replaces the game's matrices for both weights and switches off blending
        // below, so a camera under manual control is not pulled towards the game's previous view.
        const bool overridden = overrideGroup && projection.type == kProjectionPerspective;
        if (overridden) {
            view = cameraOverrideView(workload);
            projectionMatrix = cameraOverrideProjection(workload);
        }
        const float factor = projectionAspectFactor(workload, pair, projection, parameters.aspectScale);
        // The correction is applied before blending, and the previous projection gets the same
        // factor below. If only one end were scaled, the picture would change its width as the
        // weight moves.
        scaleColumn0(projectionMatrix, factor);

        // Starting all four results at this frame's values makes them the answer for unmatched and
        // overridden projections without a separate branch.
        Matrix4 viewAtWeight = view, viewAtPrevious = view;
        Matrix4 projectionAtWeight = projectionMatrix, projectionAtPrevious = projectionMatrix;
        const TransformMatch* item = t < record->viewProjTransforms.size() ? &record->viewProjTransforms[t] : nullptr;
        if (item != nullptr && item->matched != 0 && !overridden) {
            const DrawData& previousData = workloads[record->previousWorkload]->drawData;
            const Matrix4& previousView = itemOf(previousData.viewTransforms, item->previousIndex);
            item->state.interpolate(viewAtWeight, parameters.weight, previousView, view, true);
            item->state.interpolate(viewAtPrevious, parameters.previousWeight, previousView, view, true);
            // The projection is blended only if at least one part of the view's motion was usable.
            // Otherwise it stays at this frame's value, so the lens does not change gradually
            // across what may be a camera cut.
            if (item->state.translationOk != 0 || item->state.rotationOk != 0) {
                // This is a copy on purpose: scaling through the reference would alter the
                // previous workload's stored matrix, and the factor would pile up with each
                // generated frame.
                Matrix4 previousProjection = itemOf(previousData.projTransforms, item->previousIndex);
                scaleColumn0(previousProjection, factor);
                lerpMatrix(projectionAtWeight, previousProjection, projectionMatrix, parameters.weight);
                lerpMatrix(projectionAtPrevious, previousProjection, projectionMatrix, parameters.previousWeight);
            }
        }
        data.interpolatedViewTransforms[t] = viewAtWeight;
        data.interpolatedProjTransforms[t] = projectionAtWeight;
        // The combined matrix is rebuilt from the blended parts instead of being blended itself.
        // Mixing two finished products element by element would distort rotations, and the result
        // would no longer agree with the separate view and projection.
        data.interpolatedViewProjTransforms[t] = multiply(viewAtWeight, projectionAtWeight);
        data.previousViewTransforms[t] = viewAtPrevious;
        data.previousProjTransforms[t] = projectionAtPrevious;
        data.previousViewProjTransforms[t] = multiply(viewAtPrevious, projectionAtPrevious);
    }
}

void FrameInterpolator::processWorldTransforms(const InterpolationPassParameters& parameters) {
    WorkloadSlots& workloads = *parameters.workloads;
    forEachInterpolatedWorkload(parameters, [&](Workload& workload, const WorkloadMatchRecord* record) {
        DrawData& data = workload.drawData;
        const DrawData& previousData = workloads[record->previousWorkload]->drawData;
        const size_t count = data.worldTransforms.size();
        // All three lists get one entry per world transform, and the loop fills every entry, so
        // nothing survives from an earlier weight or a workload of another size.
        data.interpolatedWorldTransforms.resize(count);
        data.prevWorldTransforms.resize(count);
        data.invTWorldTransforms.resize(count);
        for (size_t t = 0; t < count; t++) {
            const Matrix4& current = data.worldTransforms[t];
            const TransformMatch* item = t < record->worldTransforms.size() ? &record->worldTransforms[t] : nullptr;
            // The match may be absent, negative or point beyond the previous frame's list. In each
            // case the else branch uses the current matrix at both weights, so the object shows no
            // motion instead of jumping.
            if (item != nullptr && item->matched != 0 && item->previousIndex < previousData.worldTransforms.size()) {
                const Matrix4& previous = previousData.worldTransforms[item->previousIndex];
                item->state.interpolate(data.prevWorldTransforms[t], parameters.previousWeight, previous, current,
                                        true);
                item->state.interpolate(data.interpolatedWorldTransforms[t], parameters.weight, previous, current,
                                        true);
            } else {
                data.prevWorldTransforms[t] = current;
                data.interpolatedWorldTransforms[t] = current;
            }
            // This must come after the blend: normals have to follow the pose that is drawn, not
            // the one the game supplied.
            data.invTWorldTransforms[t] = normalMatrix(data.interpolatedWorldTransforms[t]);
        }
    });
}

void FrameInterpolator::processTiles(const InterpolationPassParameters& parameters) {
    forEachInterpolatedWorkload(parameters, [&](Workload& workload, const WorkloadMatchRecord* record) {
        DrawData& data = workload.drawData;
        // Copying the whole list first keeps every field other than the four edges at this frame's
        // value, and leaves unmatched tiles complete.
        data.interpolatedRdpTiles = data.rdpTiles;
        const float w = parameters.weight;
        for (size_t k = 0; k < data.interpolatedRdpTiles.size() && k < record->tiles.size(); k++) {
            const TileMatch& tile = record->tiles[k];
            if (tile.matched == 0) continue;
            RDPTile& out = data.interpolatedRdpTiles[k];
            const RDPTile& now = data.rdpTiles[k];
            // A weight of 0 gives the previous edge and 1 the current one: from 8 to 16 at weight
            // 0.25 the result is 10. All four edges use the same weight, so a scrolling tile keeps
            // its size.
            out.uls = tile.previous[0] + (now.uls - tile.previous[0]) * w;
            out.ult = tile.previous[1] + (now.ult - tile.previous[1]) * w;
            out.lrs = tile.previous[2] + (now.lrs - tile.previous[2]) * w;
            out.lrt = tile.previous[3] + (now.lrt - tile.previous[3]) * w;
        }
    });
}

void FrameInterpolator::processVectorPairs(const InterpolationPassParameters& parameters) {
    forEachInterpolatedWorkload(parameters, [&](Workload& workload, const WorkloadMatchRecord* record) {
        DrawData& data = workload.drawData;
        data.interpolatedLookAtVector = data.rspLookAtVector;
        // The match stores the change since the previous frame, so the blend steps back from the
        // current vector by the part not yet travelled. With a component at 0.8, a delta of 0.2
        // and weight 0.5, the result is 0.7; at weight 1 nothing is subtracted.
        const float remaining = 1.0f - parameters.weight;
        for (size_t k = 0; k < data.interpolatedLookAtVector.size() && k < record->lookAts.size(); k++) {
            const LookAtMatch& lookAt = record->lookAts[k];
            if (lookAt.matched == 0) continue;
            RSPLookAt& out = data.interpolatedLookAtVector[k];
            const RSPLookAt& now = data.rspLookAtVector[k];
            for (int i = 0; i < 3; i++) {
                out.x[i] = now.x[i] - remaining * lookAt.deltaX[i];
                out.y[i] = now.y[i] - remaining * lookAt.deltaY[i];
            }
        }
    });
}

// Without a queue, before create() or after reset(), the uploads are silently skipped. The list is
// not emptied here; each upload method clears it before collecting its own records.
void FrameInterpolator::submitPending(CommandWorker* worker) {
    if (!pendingUploads.empty() && queue != nullptr) queue->submit(worker, pendingUploads);
}

// Has to run after processViewProjectionTransforms for the same weight. The blended matrices go
// into the viewProjTransforms buffer that the vertex transform binds, so that pass needs no
// separate path for generated frames.
void FrameInterpolator::uploadViewProjectionTransforms(CommandWorker* worker,
                                                       const InterpolationPassParameters& parameters) {
    pendingUploads.clear();
    forEachInterpolatedWorkload(parameters, [&](Workload& workload, const WorkloadMatchRecord*) {
        pendingUploads.push_back(uploadOf(workload.drawData.interpolatedViewProjTransforms,
                                          workload.drawBuffers[DrawBuffer::viewProjTransforms]));
    });
    submitPending(worker);
}

// The three lists travel in one submission because the world transform pass reads them together
// through the same indices. Sending only some of them would pair positions from one weight with
// normals or motion from another.
void FrameInterpolator::uploadWorldTransforms(CommandWorker* worker, const InterpolationPassParameters& parameters) {
    pendingUploads.clear();
    forEachInterpolatedWorkload(parameters, [&](Workload& workload, const WorkloadMatchRecord*) {
        DrawData& data = workload.drawData;
        pendingUploads.push_back(
            uploadOf(data.interpolatedWorldTransforms, workload.drawBuffers[DrawBuffer::worldTransforms]));
        pendingUploads.push_back(
            uploadOf(data.prevWorldTransforms, workload.drawBuffers[DrawBuffer::prevWorldTransforms]));
        pendingUploads.push_back(
            uploadOf(data.invTWorldTransforms, workload.drawBuffers[DrawBuffer::invTWorldTransforms]));
    });
    submitPending(worker);
}

// Sends the complete tile list, unmatched entries included, since the upload replaces the buffer
// from its first element. processTiles must have run for this weight beforehand.
void FrameInterpolator::uploadTiles(CommandWorker* worker, const InterpolationPassParameters& parameters) {
    pendingUploads.clear();
    forEachInterpolatedWorkload(parameters, [&](Workload& workload, const WorkloadMatchRecord*) {
        pendingUploads.push_back(
            uploadOf(workload.drawData.interpolatedRdpTiles, workload.drawBuffers[DrawBuffer::rdpTiles]));
    });
    submitPending(worker);
}

// The vertex transform reads this buffer, so the upload belongs before that pass is run for the
// generated frame; otherwise its reflections would use vectors from a different weight than its
// matrices.
void FrameInterpolator::uploadVectorPairs(CommandWorker* worker, const InterpolationPassParameters& parameters) {
    pendingUploads.clear();
    forEachInterpolatedWorkload(parameters, [&](Workload& workload, const WorkloadMatchRecord*) {
        pendingUploads.push_back(
            uploadOf(workload.drawData.interpolatedLookAtVector, workload.drawBuffers[DrawBuffer::rspLookAts]));
    });
    submitPending(worker);
}

}  // namespace Lantern
