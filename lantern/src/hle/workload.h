#pragma once

// One frame's worth of recorded rendering work. The render state fills the workload under
// the queue's write cursor while it interprets display lists; the workload thread later
// turns it into GPU work. The queue's four workloads live for the whole run and are only
// reset between frames, so their lists keep their capacity and their GPU buffers their size.
//
// `DrawData` holds the 52 growable lists (numbered in declaration order) and 29 upload
// ranges, one per list that has a GPU copy, in the order of `DrawDataRange`.

#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/common/shader_records.h"
#include "lantern/src/common/texture_pool.h"
#include "lantern/src/hle/ram_change_list.h"
#include "lantern/src/hle/workload_records.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Lantern {

class CommandWorker;

// Upload range numbers: one per ranged list of `DrawData`, in list order.
namespace DrawDataRange {
enum : uint32_t {
    srcPos = 0,
    srcVel,
    srcTc,
    srcTcVel,
    srcCol,
    srcViewProjIndices,
    srcWorldIndices,
    srcFogIndices,
    srcLightIndices,
    srcLightCounts,
    srcLookAtIndices,
    srcFaceIndices,
    srcModifyPos,
    rdpParams,
    extendedAttributes,
    renderParams,
    viewProjTransforms,
    worldTransforms,
    rdpTiles,
    gpuTiles,
    callTiles,
    rspViewports,
    rspFogs,
    rspLights,
    rspLookAts,
    loadOperations,
    triPosFloats,
    triTcFloats,
    triColorFloats,
    count  // 29
};
}  // namespace DrawDataRange

// GPU draw-buffer record numbers of `Workload::drawBuffers`. Records 0 to 12 carry lists 0 to 12.
namespace DrawBuffer {
enum : uint32_t {
    srcPos = 0,
    srcVel,
    srcTc,
    srcTcVel,
    srcCol,
    srcViewProjIndices,
    srcWorldIndices,
    srcFogIndices,
    srcLightIndices,
    srcLightCounts,
    srcLookAtIndices,
    srcFaceIndices,
    srcModifyPos,
    rdpParams,            // 13
    unused,               // 14: nothing
    extendedAttributes,   // 15: the 108-byte list, filled by nothing
    renderParams,         // 16
    rdpTiles,             // 17: list 31, or list 32 from the texture-tile interpolation
    gpuTiles,             // 18
    rspViewports,         // 19
    rspFogs,              // 20
    rspLights,            // 21
    rspLookAts,           // 22: list 40, or list 41 from the vector-pair interpolation
    worldTransforms,      // 23: list 27, or list 30 from the interpolation steps
    viewProjTransforms,   // 24: list 20, or list 23 from the interpolation steps
    prevWorldTransforms,  // 25: list 28, or list 27 without a previous matcher
    invTWorldTransforms,  // 26: list 29
    triPosFloats,         // 27
    triTcFloats,          // 28
    triColorFloats,       // 29
    count                 // 30
};
}  // namespace DrawBuffer

// Output buffer numbers of `Workload::outputBuffers`: written on the GPU by the vertex passes.
namespace OutputBuffer {
enum : uint32_t {
    screenPos = 0,  // 16 bytes per vertex
    screenTc,       // 8
    screenCol,      // 16
    worldPos,       // 16
    worldNorm,      // 16
    worldVel,       // 16
    faceIndices,    // 4 per face index of the world-space pass
    count           // 7
};
}  // namespace OutputBuffer

// Elements [start, end) of a list are the ones not yet on the GPU.
struct UploadRange {
    uint64_t start = 0;
    uint64_t end = 0;
};

struct DrawData {
    std::vector<float> srcPos;                                 // 0: x, y, z per vertex
    std::vector<float> srcVel;                                 // 1
    std::vector<float> srcTc;                                  // 2: s, t per vertex
    std::vector<float> srcTcVel;                               // 3
    std::vector<uint8_t> srcCol;                               // 4: four bytes per vertex (colour or normal)
    std::vector<uint16_t> srcViewProjIndices;                  // 5
    std::vector<uint16_t> srcWorldIndices;                     // 6: its length is the vertex count
    std::vector<uint16_t> srcFogIndices;                       // 7
    std::vector<uint16_t> srcLightIndices;                     // 8
    std::vector<uint8_t> srcLightCounts;                       // 9
    std::vector<uint16_t> srcLookAtIndices;                    // 10
    std::vector<uint32_t> srcFaceIndices;                      // 11: three vertex indices per triangle
    std::vector<uint32_t> srcModifyPos;                        // 12: two u32 per modify-vertex record
    std::vector<std::array<float, 4>> transformedPositions;    // 13 (CPU only)
    std::vector<std::array<float, 4>> screenPositions;         // 14 (CPU only)
    std::vector<RDPParams> rdpParams;                          // 15
    std::vector<std::array<uint8_t, 108>> extendedAttributes;  // 16: no step uploads it
    std::vector<RenderParams> renderParams;                    // 17
    std::vector<Matrix4> viewTransforms;                       // 18 (CPU only)
    std::vector<Matrix4> projTransforms;                       // 19 (CPU only)
    std::vector<Matrix4> viewProjTransforms;                   // 20
    // 21-26: one element per set of projection transforms, filled by the interpolation
    // steps; list 23 goes to the GPU in place of list 20.
    std::vector<Matrix4> interpolatedViewTransforms;      // 21
    std::vector<Matrix4> interpolatedProjTransforms;      // 22
    std::vector<Matrix4> interpolatedViewProjTransforms;  // 23
    std::vector<Matrix4> previousViewTransforms;          // 24
    std::vector<Matrix4> previousProjTransforms;          // 25
    std::vector<Matrix4> previousViewProjTransforms;      // 26
    std::vector<Matrix4> worldTransforms;                 // 27
    // 28-30: one element per world transform, filled by the interpolation steps.
    std::vector<Matrix4> prevWorldTransforms;                // 28: `prevWorldMats`
    std::vector<Matrix4> invTWorldTransforms;                // 29: `invTWorldMats`
    std::vector<Matrix4> interpolatedWorldTransforms;        // 30: `worldMats` of the world-space pass
    std::vector<RDPTile> rdpTiles;                           // 31
    std::vector<RDPTile> interpolatedRdpTiles;               // 32
    std::vector<GPUTile> gpuTiles;                           // 33
    std::vector<DrawCallTile> callTiles;                     // 34
    std::vector<RSPViewport> rspViewportVector;              // 35
    std::vector<int16_t> viewportClipRatios;                 // 36: four per viewport
    std::vector<uint16_t> viewportOrigins;                   // 37: one per viewport
    std::vector<RSPFog> rspFogVector;                        // 38
    std::vector<RSPLight> rspLightVector;                    // 39
    std::vector<RSPLookAt> rspLookAtVector;                  // 40
    std::vector<RSPLookAt> interpolatedLookAtVector;         // 41
    std::vector<LoadOperation> loadOperations;               // 42
    std::vector<float> triPosFloats;                         // 43: four per vertex
    std::vector<float> triTcFloats;                          // 44: two per vertex
    std::vector<float> triColorFloats;                       // 45: four per vertex
    std::vector<MatrixGroup> matrixGroups;                   // 46
    std::vector<uint32_t> worldTransformGroupIndices;        // 47
    std::vector<uint32_t> viewProjTransformGroupIndices;     // 48
    std::vector<uint32_t> worldTransformSegmentedAddresses;  // 49
    std::vector<uint32_t> worldTransformPhysicalAddresses;   // 50
    std::vector<uint32_t> worldTransformVertexIndices;       // 51

    std::array<UploadRange, DrawDataRange::count> ranges = {};
    // Texture-coordinate period per axis: interpolated texcoord deltas wrap at half of it
    // (0: no wrap).
    std::array<float, 2> texcoordPeriod = {0.0f, 0.0f};

    // Empties every list, then appends the defaults that keep index 0 valid.
    void reset();
    // The end of every range becomes its list's element count.
    void updateRangeEnds();
    // The start of every range becomes its end.
    void advanceRangeStarts();
    // Element count of the list behind a range.
    uint64_t rangedListSize(uint32_t range) const;
};

// A buffer written on the GPU by a vertex pass.
struct OutputBufferRecord {
    std::unique_ptr<rhi::RenderBuffer> buffer;
    uint64_t capacity = 0;
    uint64_t written = 0;  // bytes already written this frame
};

// A suspicious setting noticed while recording, shown by the inspector.
struct WorkloadWarning {
    uint32_t type = 0;
    std::string message;
    uint32_t values[3] = {};
};

// A group of 2D draw calls opened by one background image.
struct S2DCommand {
    uint32_t framebufferPairIndex = 0;
    uint32_t projectionIndex = 0;
    uint32_t firstDrawCallIndex = 0;
    uint32_t drawCallCount = 0;
    uint64_t key = 0;  // hash of the background image; 0 while no group is open
};

// The inspector's choice of what to show, copied in when the workload is filled.
struct DebuggerSelection {
    uint32_t viewDepth = 0;          // byte in the first field
    int32_t lastPairIndex = -1;      // -1: all
    uint32_t viewedAddress = 0;      // RDRAM address of the viewed image
    int32_t lastDrawCallIndex = -1;  // -1: all
};
static_assert(sizeof(DebuggerSelection) == 16);

// The inspector's free camera as the workload thread sees it.
struct DebuggerCamera {
    uint8_t enabled = 0;
    uint32_t mode = 0;
    float matrices[48] = {};
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float fieldOfView = 0.0f;
};

struct Workload {
    Workload();
    ~Workload();
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    void reset();
    void begin(uint64_t frameNumber);
    // Starts a pair, reusing the last one when it recorded nothing; true when one was added.
    bool addFramebufferPair(uint32_t colorAddress, uint8_t colorFormat, uint8_t colorPixelSize, uint16_t colorWidth,
                            uint32_t depthAddress);
    uint32_t currentFramebufferPairIndex() const;
    // (Re)creates the seven output buffers for the current vertex and face-index counts.
    void createDrawBuffers(CommandWorker* worker);
    // Hands the 23 pending ranges of the draw data to the transfer queue in one batch.
    void uploadDrawData(CommandWorker* worker, BufferTransferQueue* transferQueue);
    // The batch that `uploadDrawData` submits, in submission order.
    std::vector<UploadRecord> drawDataUploads(bool raytracing);

    uint64_t frameNumber = 0;
    DrawData drawData;
    std::array<UploadDestination, DrawBuffer::count> drawBuffers;
    std::array<OutputBufferRecord, OutputBuffer::count> outputBuffers;
    std::vector<FramebufferPair> framebufferPairs;
    std::vector<WorkloadWarning> warnings;
    std::vector<S2DCommand> s2dCommands;
    std::vector<SceneLight> sceneLights;
    uint32_t framebufferPairCount = 0;
    uint32_t closedFramebufferPairCount = 0;
    uint32_t drawCallCount = 0;
    TexturePool texturePool;
    RAMChangeList ramChangeList;
    uint32_t sourceRate = 0;  // the game's frame rate in Hz; 0 while unknown

    uint32_t viOutputSize[2] = {};
    DebuggerSelection debuggerSelection;
    float debuggerWeight = 0.0f;  // interpolation weight of a replay
    DebuggerCamera debuggerCamera;
    uint64_t workloadId = 0;
    uint64_t presentId = 0;
    uint8_t isReplay = 0;

    // (physical matrix address, transform index) of every transform, in the order recorded: only
    // an edit of matrix groups by address looks them up.
    std::vector<std::pair<uint32_t, uint32_t>> physicalAddressTransforms;
    std::multimap<uint32_t, uint32_t> secondaryAddressMap;
    std::vector<uint32_t> matcherEntries;  // filled by the interpolation matcher

    uint32_t worldFaceIndexCount = 0;  // face indices the vertex depth test writes
    float scaleFactor = 1.0f;
    uint64_t extendedOverrides[2] = {};
};

}  // namespace Lantern
