// A workload is the hand-over between the thread that interprets display lists and the
// thread that renders: one frame's lists, their GPU copies and the framebuffer pairs that
// say what to draw where. Workloads are reused, never freed, so after the first frames
// recording a frame allocates nothing and uploading it moves only the new elements.

#include "lantern/src/hle/workload.h"

#include "lantern/src/common/command_worker.h"

namespace Lantern {

namespace {

template <typename T>
void resetList(std::vector<T>& list) {
    list.clear();
}

// Describes the pending part of one list without copying it. The record keeps a raw pointer into
// the vector, so the list must not grow or be cleared until the record has been consumed. Start
// and end count elements, not bytes: one vertex advances the range of srcPos by three floats and
// that of srcWorldIndices by one.
template <typename T>
UploadRecord uploadOf(const std::vector<T>& list, const UploadRange& range, rhi::RenderBufferFlags flags,
                      std::vector<rhi::RenderFormat> formats, UploadDestination& destination) {
    UploadRecord record;
    record.data = list.data();
    record.start = range.start;
    record.end = range.end;
    record.elementSize = sizeof(T);
    record.flags = flags;
    record.formats = std::move(formats);
    record.destination = &destination;
    return record;
}

// Bytes per vertex of the six vertex-pass outputs; the seventh is sized by face indices.
constexpr uint64_t OutputBytesPerVertex[OutputBuffer::faceIndices] = {16, 8, 16, 16, 16, 16};

}  // namespace

// Leaves the upload ranges and the texcoord period alone. Workload::reset zeroes the ranges right
// after calling this; with the old ones kept, the defaults appended below would lie before the
// range starts and miss the next upload.
void DrawData::reset() {
    resetList(srcPos);
    resetList(srcVel);
    resetList(srcTc);
    resetList(srcTcVel);
    resetList(srcCol);
    resetList(srcViewProjIndices);
    resetList(srcWorldIndices);
    resetList(srcFogIndices);
    resetList(srcLightIndices);
    resetList(srcLightCounts);
    resetList(srcLookAtIndices);
    resetList(srcFaceIndices);
    resetList(srcModifyPos);
    resetList(transformedPositions);
    resetList(screenPositions);
    resetList(rdpParams);
    resetList(extendedAttributes);
    resetList(renderParams);
    resetList(viewTransforms);
    resetList(projTransforms);
    resetList(viewProjTransforms);
    resetList(interpolatedViewTransforms);
    resetList(interpolatedProjTransforms);
    resetList(interpolatedViewProjTransforms);
    resetList(previousViewTransforms);
    resetList(previousProjTransforms);
    resetList(previousViewProjTransforms);
    resetList(worldTransforms);
    resetList(prevWorldTransforms);
    resetList(invTWorldTransforms);
    resetList(interpolatedWorldTransforms);
    resetList(rdpTiles);
    resetList(interpolatedRdpTiles);
    resetList(gpuTiles);
    resetList(callTiles);
    resetList(rspViewportVector);
    resetList(viewportClipRatios);
    resetList(viewportOrigins);
    resetList(rspFogVector);
    resetList(rspLightVector);
    resetList(rspLookAtVector);
    resetList(interpolatedLookAtVector);
    resetList(loadOperations);
    resetList(triPosFloats);
    resetList(triTcFloats);
    resetList(triColorFloats);
    resetList(matrixGroups);
    resetList(worldTransformGroupIndices);
    resetList(viewProjTransformGroupIndices);
    resetList(worldTransformSegmentedAddresses);
    resetList(worldTransformPhysicalAddresses);
    resetList(worldTransformVertexIndices);

    // Index 0 of every list that draw calls index into stays valid before anything loads.
    viewTransforms.push_back(Matrix4::identity());
    projTransforms.push_back(Matrix4::identity());
    viewProjTransforms.push_back(Matrix4::identity());
    worldTransforms.push_back(Matrix4::identity());
    rspViewportVector.push_back({{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}});
    // Four ratios belong to one viewport, so this single insert matches the one viewport pushed
    // above and the one origin pushed below.
    viewportClipRatios.insert(viewportClipRatios.end(), {1, 1, -1, -1});
    matrixGroups.push_back(MatrixGroup{});
    // The group index, both address lists and the vertex index run parallel to worldTransforms, so
    // each gets one element for the identity matrix at index 0. Appending a transform without its
    // companions would shift every later lookup.
    worldTransformGroupIndices.push_back(0);
    viewProjTransformGroupIndices.push_back(0);
    worldTransformSegmentedAddresses.push_back(0);
    worldTransformPhysicalAddresses.push_back(0);
    worldTransformVertexIndices.push_back(0);
    viewportOrigins.push_back(0);
}

// Ties range numbers to lists. The two numberings part after 12 because lists without a GPU copy
// have no range: range 13 is rdpParams, which is list 15. A range number without a case here
// reports 0 elements, so its end would stay 0 and nothing of its list would count as pending.
uint64_t DrawData::rangedListSize(uint32_t range) const {
    switch (range) {
        case DrawDataRange::srcPos:
            return srcPos.size();
        case DrawDataRange::srcVel:
            return srcVel.size();
        case DrawDataRange::srcTc:
            return srcTc.size();
        case DrawDataRange::srcTcVel:
            return srcTcVel.size();
        case DrawDataRange::srcCol:
            return srcCol.size();
        case DrawDataRange::srcViewProjIndices:
            return srcViewProjIndices.size();
        case DrawDataRange::srcWorldIndices:
            return srcWorldIndices.size();
        case DrawDataRange::srcFogIndices:
            return srcFogIndices.size();
        case DrawDataRange::srcLightIndices:
            return srcLightIndices.size();
        case DrawDataRange::srcLightCounts:
            return srcLightCounts.size();
        case DrawDataRange::srcLookAtIndices:
            return srcLookAtIndices.size();
        case DrawDataRange::srcFaceIndices:
            return srcFaceIndices.size();
        case DrawDataRange::srcModifyPos:
            return srcModifyPos.size();
        case DrawDataRange::rdpParams:
            return rdpParams.size();
        case DrawDataRange::extendedAttributes:
            return extendedAttributes.size();
        case DrawDataRange::renderParams:
            return renderParams.size();
        case DrawDataRange::viewProjTransforms:
            return viewProjTransforms.size();
        case DrawDataRange::worldTransforms:
            return worldTransforms.size();
        case DrawDataRange::rdpTiles:
            return rdpTiles.size();
        case DrawDataRange::gpuTiles:
            return gpuTiles.size();
        case DrawDataRange::callTiles:
            return callTiles.size();
        case DrawDataRange::rspViewports:
            return rspViewportVector.size();
        case DrawDataRange::rspFogs:
            return rspFogVector.size();
        case DrawDataRange::rspLights:
            return rspLightVector.size();
        case DrawDataRange::rspLookAts:
            return rspLookAtVector.size();
        case DrawDataRange::loadOperations:
            return loadOperations.size();
        case DrawDataRange::triPosFloats:
            return triPosFloats.size();
        case DrawDataRange::triTcFloats:
            return triTcFloats.size();
        case DrawDataRange::triColorFloats:
            return triColorFloats.size();
        default:
            return 0;
    }
}

// First step of an incremental upload: update the ends, upload, then advance the starts. If a list
// holds 100 elements, its range becomes [0, 100) and, once advanced, [100, 100). Thirty more
// elements and another update make it [100, 130), so just those thirty are pending.
void DrawData::updateRangeEnds() {
    for (uint32_t range = 0; range < DrawDataRange::count; range++) {
        ranges[range].end = rangedListSize(range);
    }
}

// Marks everything up to the recorded ends as uploaded, so it belongs after the upload has been
// submitted; run earlier, it would empty the ranges and the new elements would be skipped.
// Elements appended since the last updateRangeEnds stay pending, because the old end is what gets
// copied. An element edited below the start is not picked up again.
void DrawData::advanceRangeStarts() {
    for (UploadRange& range : ranges) {
        range.start = range.end;
    }
}

// Pair 0 exists even while framebufferPairCount is 0, so the index 0 that
// currentFramebufferPairIndex returns in that state can be used on the vector.
Workload::Workload() { framebufferPairs.resize(1); }

Workload::~Workload() = default;

// Returns the recorded state to an empty frame but keeps what is costly to rebuild or set from
// elsewhere: the GPU buffers with their capacities, the debugger fields, the VI output size and
// the present id.
void Workload::reset() {
    frameNumber = 0;
    framebufferPairCount = 0;
    closedFramebufferPairCount = 0;
    drawCallCount = 0;
    sourceRate = 0;
    workloadId = 0;
    worldFaceIndexCount = 0;
    warnings.clear();
    s2dCommands.clear();
    sceneLights.clear();
    texturePool.reset();
    ramChangeList.clear();
    physicalAddressTransforms.clear();
    secondaryAddressMap.clear();
    // Shrinking destroys the pairs after the first together with their projections. Pair 0
    // survives, and its own reset zeroes counts without releasing the projection storage.
    framebufferPairs.resize(1);
    framebufferPairs[0].reset();
    drawData.reset();
    // The lists were just refilled from index 0, so the ranges restart there too and the default
    // elements are uploaded with the new frame.
    drawData.ranges = {};
    for (uint32_t output = 0; output < OutputBuffer::faceIndices; output++) {
        // Buffer and capacity stay as they are, which lets createDrawBuffers find a large enough
        // buffer and skip creating one.
        outputBuffers[output].written = 0;
    }
    scaleFactor = 1.0f;
}

void Workload::begin(uint64_t number) {
    reset();
    // Has to follow reset(), which sets the frame number to 0.
    frameNumber = number;
}

// Overwrites the last pair when it is empty, so switching images repeatedly without drawing does
// not pile up pairs. With pair 0 drawn to and pair 1 empty, a call rewrites pair 1, leaves the
// count at 2 and returns false; once pair 1 has work, the next call makes the count 3 and returns
// true.
bool Workload::addFramebufferPair(uint32_t colorAddress, uint8_t colorFormat, uint8_t colorPixelSize,
                                  uint16_t colorWidth, uint32_t depthAddress) {
    bool added = false;
    if (framebufferPairCount == 0 || !framebufferPairs[framebufferPairCount - 1].isEmpty()) {
        framebufferPairCount++;
        // Growing may move the whole vector, so references to pairs taken before this call can
        // dangle. The reference below is taken afterwards for that reason. On the first pair of a
        // frame the size is already 1 and nothing moves.
        framebufferPairs.resize(framebufferPairCount);
        added = true;
    }
    FramebufferPair& pair = framebufferPairs[framebufferPairCount - 1];
    // Resetting the pair does not touch its image address, format, size, width or depth address;
    // the assignments below replace them.
    pair.reset();
    pair.colorImageAddress = colorAddress;
    pair.colorImageFormat = colorFormat;
    pair.colorImagePixelSize = colorPixelSize;
    pair.colorImageWidth = colorWidth;
    pair.depthImageAddress = depthAddress;
    return added;
}

// Returns 0 both for no pair and for exactly one, so a caller that must tell them apart has to
// look at framebufferPairCount.
uint32_t Workload::currentFramebufferPairIndex() const {
    return framebufferPairCount == 0 ? 0 : framebufferPairCount - 1;
}

// Sizes the buffers from the recorded lists, so recording must be finished first. One entry of
// srcWorldIndices stands for one vertex.
void Workload::createDrawBuffers(CommandWorker* worker) {
    rhi::RenderDevice* device = worker->device;
    const bool raytracing = device->getCapabilities().raytracing;
    const uint64_t vertexCount = drawData.srcWorldIndices.size();
    for (uint32_t output = 0; output < OutputBuffer::count; output++) {
        OutputBufferRecord& record = outputBuffers[output];
        // The face-index output is sized separately because the per-vertex table has no entry for
        // it. With 1000 vertices and 300 face indices, screenPos needs 16000 bytes, screenTc 8000
        // and faceIndices 1200.
        const uint64_t bytes = output == OutputBuffer::faceIndices ? 4ull * worldFaceIndexCount
                                                                   : OutputBytesPerVertex[output] * vertexCount;
        // A workload without vertices still gets buffers, so the vertex passes bind something.
        if (record.buffer != nullptr && record.capacity >= bytes) {
            // A kept buffer also keeps its count of written bytes, so output already produced this
            // frame remains valid.
            continue;
        }
        rhi::RenderBufferFlags flags = rhi::RenderBufferFlag::STORAGE | rhi::RenderBufferFlag::UNORDERED_ACCESS;
        // Relies on the enum order: screenPos, screenTc and screenCol are numbers 0 to 2 and are
        // the outputs bound as vertex buffers. Inserting an output among them would change which
        // buffers get the flag.
        if (output <= OutputBuffer::screenCol) {
            flags |= rhi::RenderBufferFlag::VERTEX;
        } else if (output == OutputBuffer::worldPos && raytracing) {
            flags |= rhi::RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT;
        } else if (output == OutputBuffer::faceIndices) {
            flags |= rhi::RenderBufferFlag::INDEX;
        }
        // The granted capacity is recorded rather than the bytes asked for, so later frames that
        // fit within it reuse the buffer.
        record.capacity = transferCapacityFor(bytes);
        rhi::RenderBufferDesc desc;
        desc.size = record.capacity;
        desc.heapType = rhi::RenderHeapType::DEFAULT;
        desc.flags = flags;
        // The assignment destroys the previous buffer at once, so no GPU work may still be using
        // it. Its contents are not carried over, which is why the written count returns to 0.
        record.buffer = device->createBuffer(desc);
        record.written = 0;
    }
}

// Builds one record per list, including lists whose range is empty. Six ranges get no record here:
// extendedAttributes, viewProjTransforms, worldTransforms, gpuTiles, callTiles and loadOperations.
// The records point into this workload's lists and draw buffers, so both must stay in place until
// the batch has been consumed.
std::vector<UploadRecord> Workload::drawDataUploads(bool raytracing) {
    using namespace rhi::RenderBufferFlag;
    using rhi::RenderFormat;
    const auto& r = drawData.ranges;
    DrawData& d = drawData;
    auto& b = drawBuffers;
    // Face indices serve as an index buffer and as shader storage; acceleration-structure input is
    // requested only when the device can trace rays.
    const uint32_t faceFlags = INDEX | STORAGE | (raytracing ? ACCELERATION_STRUCTURE_INPUT : 0);
    std::vector<UploadRecord> uploads;
    uploads.reserve(23);
    uploads.push_back(
        uploadOf(d.srcPos, r[DrawDataRange::srcPos], FORMATTED, {RenderFormat::R32_FLOAT}, b[DrawBuffer::srcPos]));
    uploads.push_back(
        uploadOf(d.srcVel, r[DrawDataRange::srcVel], FORMATTED, {RenderFormat::R32_FLOAT}, b[DrawBuffer::srcVel]));
    uploads.push_back(
        uploadOf(d.srcTc, r[DrawDataRange::srcTc], FORMATTED, {RenderFormat::R32_FLOAT}, b[DrawBuffer::srcTc]));
    uploads.push_back(uploadOf(d.srcTcVel, r[DrawDataRange::srcTcVel], FORMATTED, {RenderFormat::R32_FLOAT},
                               b[DrawBuffer::srcTcVel]));
    // Two views of the same bytes: a vertex holds either a colour, read as unsigned, or a normal,
    // read as signed.
    uploads.push_back(uploadOf(d.srcCol, r[DrawDataRange::srcCol], FORMATTED | STORAGE,
                               {RenderFormat::R8_UINT, RenderFormat::R8_SINT}, b[DrawBuffer::srcCol]));
    uploads.push_back(uploadOf(d.srcViewProjIndices, r[DrawDataRange::srcViewProjIndices], FORMATTED | STORAGE,
                               {RenderFormat::R16_UINT}, b[DrawBuffer::srcViewProjIndices]));
    uploads.push_back(uploadOf(d.srcWorldIndices, r[DrawDataRange::srcWorldIndices], FORMATTED | STORAGE,
                               {RenderFormat::R16_UINT}, b[DrawBuffer::srcWorldIndices]));
    uploads.push_back(uploadOf(d.srcFogIndices, r[DrawDataRange::srcFogIndices], FORMATTED | STORAGE,
                               {RenderFormat::R16_UINT}, b[DrawBuffer::srcFogIndices]));
    uploads.push_back(uploadOf(d.srcLightIndices, r[DrawDataRange::srcLightIndices], FORMATTED | STORAGE,
                               {RenderFormat::R16_UINT}, b[DrawBuffer::srcLightIndices]));
    uploads.push_back(uploadOf(d.srcLightCounts, r[DrawDataRange::srcLightCounts], FORMATTED | STORAGE,
                               {RenderFormat::R8_UINT}, b[DrawBuffer::srcLightCounts]));
    uploads.push_back(uploadOf(d.srcLookAtIndices, r[DrawDataRange::srcLookAtIndices], FORMATTED | STORAGE,
                               {RenderFormat::R16_UINT}, b[DrawBuffer::srcLookAtIndices]));
    uploads.push_back(
        uploadOf(d.srcFaceIndices, r[DrawDataRange::srcFaceIndices], faceFlags, {}, b[DrawBuffer::srcFaceIndices]));
    uploads.push_back(uploadOf(d.srcModifyPos, r[DrawDataRange::srcModifyPos], FORMATTED, {RenderFormat::R32_UINT},
                               b[DrawBuffer::srcModifyPos]));
    uploads.push_back(uploadOf(d.rdpParams, r[DrawDataRange::rdpParams], STORAGE, {}, b[DrawBuffer::rdpParams]));
    uploads.push_back(
        uploadOf(d.renderParams, r[DrawDataRange::renderParams], STORAGE, {}, b[DrawBuffer::renderParams]));
    // List, range and destination have to be named together, as their numbers differ from here on:
    // rdpTiles is list 31, range 18 and draw buffer 17.
    uploads.push_back(uploadOf(d.rdpTiles, r[DrawDataRange::rdpTiles], STORAGE, {}, b[DrawBuffer::rdpTiles]));
    uploads.push_back(
        uploadOf(d.rspViewportVector, r[DrawDataRange::rspViewports], STORAGE, {}, b[DrawBuffer::rspViewports]));
    uploads.push_back(uploadOf(d.rspFogVector, r[DrawDataRange::rspFogs], STORAGE, {}, b[DrawBuffer::rspFogs]));
    uploads.push_back(uploadOf(d.rspLightVector, r[DrawDataRange::rspLights], STORAGE, {}, b[DrawBuffer::rspLights]));
    uploads.push_back(
        uploadOf(d.rspLookAtVector, r[DrawDataRange::rspLookAts], STORAGE, {}, b[DrawBuffer::rspLookAts]));
    // The three triangle lists carry the vertex flag alone and no formatted view, unlike the
    // source vertex lists at the top of the batch.
    uploads.push_back(
        uploadOf(d.triPosFloats, r[DrawDataRange::triPosFloats], VERTEX, {}, b[DrawBuffer::triPosFloats]));
    uploads.push_back(uploadOf(d.triTcFloats, r[DrawDataRange::triTcFloats], VERTEX, {}, b[DrawBuffer::triTcFloats]));
    uploads.push_back(
        uploadOf(d.triColorFloats, r[DrawDataRange::triColorFloats], VERTEX, {}, b[DrawBuffer::triColorFloats]));
    return uploads;
}

// Sends the ranges as they stand: updateRangeEnds must have run for new elements to be included,
// and advanceRangeStarts afterwards keeps them from being sent again.
void Workload::uploadDrawData(CommandWorker* worker, BufferTransferQueue* transferQueue) {
    transferQueue->submit(worker, drawDataUploads(worker->device->getCapabilities().raytracing));
}

}  // namespace Lantern
