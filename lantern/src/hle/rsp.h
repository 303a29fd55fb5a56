/*
 * Holds geometry state in fixed-size stacks and plain fields, and hands it to the draw data by
 * index. A vertex load resolves its address, fills slots of the vertex buffer and runs
 * processVertices, which appends the state it needs that is marked changed and stamps the new
 * vertices with the resulting indices. A triangle goes from slot to draw-data index through the
 * indices array, so state recorded for earlier vertices stays as it was while later changes add
 * new records. Each stack has a count that starts at one, with the current entry at count minus
 * one, so a count must not fall to zero.
 */
#pragma once
// The emulated geometry-side state that a display list builds up between draws: matrix stacks,
// viewports, lights and look-at vectors, fog, texture scaling, clip ratios, geometry mode,
// segments, and the stacks and adjustment matrices of the extended commands. Vertex loads and
// triangles (rsp_vertices.cpp) turn it into draw data; changes reach the draw data lazily, at
// the next vertex load or triangle, through the change flags below.
#include <bitset>
#include <cstdint>

#include "lantern/src/hle/display_list.h"
#include "lantern/src/hle/matrix.h"
#include "lantern/src/hle/workload_records.h"

namespace Lantern {

struct GBI;

// Geometry-mode bits that every family places alike.
inline constexpr std::uint32_t kGeometryFog = 0x00010000;
inline constexpr std::uint32_t kGeometryLighting = 0x00020000;
// Generation takes effect in a vertex load when the lighting bit is set too; with this bit alone
// the loaded texture coordinates are used.
inline constexpr std::uint32_t kGeometryTextureGen = 0x00040000;
inline constexpr std::uint32_t kGeometryTextureGenLinear = 0x00080000;
// Positional lights also need the pointLighting flag of the current GBI, which appendLights checks
// together with this bit.
inline constexpr std::uint32_t kGeometryPointLighting = 0x00400000;

// Maps clip space to the screen as x / w * scale + translate, with the sign of y turned over. With
// scale 160 and translate 160, x / w of -1 lands at 0 and +1 at 320.
struct RSPViewportRecord {
    float scale[3] = {};
    float translate[3] = {};
};

class RSP {
public:
    static constexpr int kModelStackSize = 32;
    static constexpr int kProjectionStackSize = 16;
    static constexpr int kStackSize = 16;
    static constexpr int kVertexSlots = 256;
    // The ambient light takes a record as well, so a lightCount of 7 already fills the table.
    static constexpr int kLightCount = 8;
    static constexpr int kMatrixGroupStackSize = 256;

    explicit RSP(RenderState* state);

    void reset();
    void resetExtended();
    void setGeometryModeMap(const GBI& gbi);

    // Segment addressing.
    std::uint32_t fromSegmented(std::uint32_t segAddress) const;
    std::uint32_t fromSegmentedUnmasked(std::uint32_t segAddress) const;
    // The colour-indexed vertex load keeps 4-byte alignment.
    std::uint32_t fromSegmentedMasked(std::uint32_t segAddress, std::uint32_t mask) const;
    // The image commands: extended addresses pass whole, others skip the alignment mask.
    std::uint32_t fromSegmentedImage(std::uint32_t segAddress) const;

    // Matrices.
    void loadMatrix(std::uint32_t segAddress, std::uint32_t params);
    void loadFloatMatrix(std::uint32_t segAddress, std::uint32_t params);
    void applyMatrix(const Matrix& m, std::uint32_t segAddress, std::uint32_t physicalAddress, std::uint32_t params);
    void popMatrices(std::uint32_t count);
    void forceModelViewProjection(std::uint32_t segAddress);
    void modifyMatrixElement(std::uint16_t offset, std::uint32_t value);
    void setModelViewProjectionChanged(bool changed);
    void updateModelViewProjection();
    std::uint32_t projectionKind() const;
    void pushProjectionMatrix();
    void popProjectionMatrix();
    void setFirstAdjustmentMatrix(std::uint32_t segAddress);
    void setSecondAdjustmentMatrix(std::uint32_t segAddress);

    // Viewports and clipping.
    void setViewport(std::uint32_t segAddress);
    void setViewportAligned(std::uint32_t segAddress, std::uint16_t origin, std::int16_t offsetX, std::int16_t offsetY);
    void setViewportAlign(std::uint16_t origin, std::int16_t offsetX, std::int16_t offsetY);
    void pushViewport();
    void popViewport();
    void setClipRatio(std::uint8_t index, std::int16_t value);
    void setClipRatios(std::int16_t ratio);

    // Lighting.
    void setLight(std::uint8_t index, std::uint32_t segAddress);
    void setLightColor(std::uint8_t index, std::uint32_t value);
    void setLightCount(std::uint32_t count);
    void setLookAt(std::uint8_t which, std::uint32_t segAddress);
    void setLookAtVectors(const float x[3], const float y[3]);

    // Other state.
    void setFog(std::int16_t multiplier, std::int16_t offset);
    void setTexture(std::uint8_t tile, std::uint8_t level, std::uint8_t on, std::uint16_t scaleS, std::uint16_t scaleT);
    void setSegment(std::uint8_t index, std::uint32_t base);
    void setGeometryMode(std::uint32_t bits);
    void clearGeometryMode(std::uint32_t bits);
    void modifyGeometryMode(std::uint32_t andMask, std::uint32_t orBits);
    void pushGeometryMode();
    void popGeometryMode();
    void setOtherMode(std::uint32_t high, std::uint32_t low);
    void setOtherModeH(std::uint32_t length, std::uint32_t shift, std::uint32_t data);
    void setOtherModeL(std::uint32_t length, std::uint32_t shift, std::uint32_t data);
    void pushOtherMode();
    void popOtherMode();
    void setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t segAddress);
    void setDepthImage(std::uint32_t segAddress);
    void setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t segAddress);
    void setObjectRenderMode(std::uint32_t mode);
    void setNoNearClipping(bool noN);
    void setForceBranch(bool force) { forceBranch = force; }
    void setColorBase(std::uint32_t segAddress);
    void setMatrixGroup(std::uint32_t id, bool push, bool projection, const MatrixGroup& settings, bool editForm);
    void popMatrixGroups(std::uint8_t count, bool projection);
    void setVertexAttributeBuffer(bool enabled, std::uint8_t index, std::uint32_t bufferSegAddress,
                                  std::uint32_t baseSegAddress);

    // Vertices and triangles.
    void setVertex(std::uint32_t segAddress, std::uint32_t count, std::uint32_t first);
    void setVertexColorIndexed(std::uint32_t segAddress, std::uint32_t count, std::uint32_t first);
    void setVertexExtended(std::uint32_t segAddress, std::uint32_t count, std::uint32_t first);
    void addProjection(std::uint32_t kind);
    void drawTriangle(std::uint8_t a, std::uint8_t b, std::uint8_t c) { drawIndexedTriangle(a, b, c, false); }
    // With drawDataIndices false the corners are vertex slots, and they are marked as used. With
    // true they index the draw data directly, which lets a vertex be drawn after its slot has been
    // reloaded.
    void drawIndexedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool drawDataIndices);
    void modifyVertex(std::uint16_t slot, std::uint16_t field, std::uint32_t value);
    void branchZ(std::uint32_t segTarget, std::uint16_t slot, std::uint32_t depth, DisplayList** cursor);
    void branchW(std::uint32_t segTarget, std::uint16_t slot, std::uint32_t w, DisplayList** cursor);
    void vertexTestZ(std::uint8_t slot);
    void endVertexTestZ();

    const Matrix& modelViewProjection() const { return modelViewProjMatrix; }
    std::uint32_t geometryMode() const { return geometryModeStack[geometryModeStackSize - 1]; }
    std::uint32_t otherModeLow() const { return otherModeStack[otherModeStackSize - 1].low; }
    const RSPViewportRecord& viewport() const { return viewportStack[viewportStackSize - 1]; }

    // Must point to a live RenderState whenever vertices are loaded or triangles drawn, since
    // those methods reach the workload, RDRAM and the RDP through it.
    RenderState* state;

    Matrix modelMatrixStack[kModelStackSize];
    // The address arrays run parallel to the matrix stack. Each recorded world transform takes its
    // addresses from the same top entry as its matrix, so a push or load has to keep all three in
    // step.
    std::uint32_t modelMatrixSegmentedAddressStack[kModelStackSize] = {};
    std::uint32_t modelMatrixPhysicalAddressStack[kModelStackSize] = {};
    int modelMatrixStackSize = 1;
    // The four projection-side stacks and their two address arrays share
    // projectionMatrixStackSize; an entry is valid only as a set.
    Matrix viewMatrixStack[kProjectionStackSize];
    Matrix projMatrixStack[kProjectionStackSize];
    Matrix viewProjMatrixStack[kProjectionStackSize];
    Matrix invViewProjMatrixStack[kProjectionStackSize];
    std::uint32_t projectionMatrixSegmentedAddressStack[kProjectionStackSize] = {};
    std::uint32_t projectionMatrixPhysicalAddressStack[kProjectionStackSize] = {};
    int projectionMatrixStackSize = 1;
    // The cur indices hold what the latest vertex load stamped on its vertices. They are 16 bits
    // wide, as are the per-vertex arrays they are copied into.
    std::uint16_t curViewProjIndex = 0;
    std::uint16_t curWorldIndex = 0;
    std::uint16_t curFogIndex = 0;
    std::uint16_t curLightIndex = 0;
    std::uint16_t curLookAtIndex = 0;
    std::uint8_t curLightCount = 0;
    bool projectionMatrixChanged = false;
    // True while the top inverse matches the top view-projection matrix. The inverse is worked out
    // on demand in appendWorldTransform, so code that changes the matrix must clear this flag.
    bool projectionMatrixInversed = false;
    bool viewportChanged = false;
    Matrix modelViewProjMatrix;
    bool modelViewProjChanged = false;
    // Set when the combined matrix was supplied directly instead of being computed from the
    // stacks. The world matrix is then recovered through the inverse view-projection;
    // modelViewProjChanged takes priority if both are set.
    bool modelViewProjInserted = false;
    // Negative means that no projection has been recorded yet, which makes the next vertex load
    // add one.
    std::int32_t projectionIndex = -1;
    RSPViewportRecord viewportStack[kStackSize];
    int viewportStackSize = 1;
    // Entries 0 and 2 give the two x edges, entries 1 and 3 the two y edges. An edge is translate
    // - ratio * scale, so ratio 1 gives the low edge and -1 the high edge for a positive scale.
    std::int16_t clipRatios[4] = {1, 1, -1, -1};
    std::uint8_t vertices[kVertexSlots][16] = {};
    // Maps a slot to its vertex in the draw data. Several slots may have been loaded over time, so
    // an entry is checked against the current vertex count before it is followed.
    std::uint32_t indices[kVertexSlots] = {};
    // Set for slots that a recorded triangle refers to. modifyVertex must copy such a vertex
    // before changing it.
    std::bitset<kVertexSlots> used;
    std::uint8_t lights[kLightCount][16] = {};
    // Does not include the ambient light, whereas lightCountAppended does: with lightCount 2,
    // three records are appended.
    std::uint32_t lightCount = 0;
    std::int32_t fogIndex = 0;
    std::int32_t lightIndex = 0;
    std::int32_t lightCountAppended = 0;
    std::int32_t lookAtIndex = 0;
    // Added to a byte offset and checked against RAM as it stands, so it must already be a
    // resolved address and not a segmented one.
    std::uint32_t colorBaseAddress = 0;
    // Starts true so that the first load with fog enabled appends a record even if no fog command
    // came before it.
    bool fogChanged = true;
    bool lightsChanged = false;
    bool lookAtChanged = true;
    float lookAtX[3] = {};
    float lookAtY[3] = {};
    struct OtherMode {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
    };
    OtherMode otherModeStack[kStackSize];
    int otherModeStackSize = 1;
    std::uint32_t geometryModeStack[kStackSize] = {};
    int geometryModeStackSize = 1;
    std::uint8_t textureTile = 0;
    std::uint8_t textureLevels = 0;
    std::uint8_t textureOn = 0;
    std::uint16_t textureScaleS = 0;
    std::uint16_t textureScaleT = 0;
    std::uint32_t objRenderMode = 0;
    float fogMultiplier = 0.0f;
    float fogOffset = 0.0f;
    bool NoN = false;
    // Zero switches culling off entirely. Otherwise the mode masked with this value is compared
    // with cullFrontBits to tell front culling from back culling.
    std::uint32_t cullBothBits = 0;
    std::uint32_t cullFrontBits = 0;
    std::uint32_t projMask = 0;
    std::uint32_t loadMask = 0;
    std::uint32_t pushMask = 0;
    std::uint32_t shadingSmoothBits = 0;
    std::uint32_t segments[16] = {};
    std::uint8_t objBuffer[256] = {};
    std::uint32_t objStatus[4] = {};
    std::uint8_t objStatusByte = 0;
    std::uint16_t viewportOrigin = 0x800;
    std::int16_t viewportOffsetX = 0;
    std::int16_t viewportOffsetY = 0;
    std::uint16_t viewportOrigins[kStackSize] = {};
    // 1 while the triangle that starts a depth test is recorded, 2 while the one that ends it is
    // recorded, and 0 for ordinary triangles.
    std::uint8_t vertexTestZMode = 0;
    std::uint32_t vertexTestZIndex = 0;
    MatrixGroup modelMatrixGroups[kMatrixGroupStackSize];
    int modelMatrixGroupCount = 1;
    bool modelMatrixGroupChanged = false;
    std::int32_t modelMatrixGroupIndex = 0;
    MatrixGroup projMatrixGroups[kMatrixGroupStackSize];
    int projMatrixGroupCount = 1;
    bool projMatrixGroupChanged = false;
    std::int32_t projMatrixGroupIndex = 0;
    Matrix firstAdjustment;
    Matrix secondAdjustment;
    Matrix combinedAdjustment;
    float lightTransform[3][4] = {};
    Matrix invFirstAdjustment;
    Matrix invSecondAdjustment;
    Matrix invCombinedAdjustment;
    // Entry 0 replaces vertex positions and entry 1 replaces velocities. The addresses are kept
    // segmented and resolved at each vertex load, so they follow the segment table as it is then.
    std::uint32_t attributeBufferAddresses[2] = {};
    std::uint32_t attributeBaseAddresses[2] = {};
    bool attributeBufferEnabled[2] = {};
    bool forceBranch = false;

private:
    // The viewport's clip rectangle in quarter pixels, kept until the viewport or ratios change.
    SubpixelRect clipRect_;
    // Must be cleared by whatever changes the current viewport or the clip ratios, or triangles
    // keep being bounded by the old rectangle.
    bool clipRectValid_ = false;
    const SubpixelRect& clipRect();
    // Tells processVertices the record stride and whether the caller has already appended the
    // velocities.
    enum class VertexFormat { Standard, ColorIndexed, Extended };
    void setAdjustmentMatrix(std::uint32_t segAddress, Matrix& target, Matrix& targetInverse);
    void processVertices(std::uint32_t address, std::uint32_t first, std::uint32_t end, VertexFormat format);
    void appendWorldTransform();
    void appendLights();
    void applyAttributeBuffer(std::uint32_t address, std::uint32_t first, std::uint32_t end, std::uint32_t firstIndex,
                              std::uint32_t buffer, std::uint32_t stride);
    bool readable(std::uint32_t address, std::uint32_t length) const;
    void markGeometryModeChanged();
    void growBounds(const std::uint32_t corners[3], bool visible);
};

}  // namespace Lantern
