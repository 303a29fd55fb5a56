#pragma once
// The records of one recorded frame, as a tree: a workload holds framebuffer pairs (one per
// colour and depth image pair, in drawing order), each pair holds projections (one per change
// of projection or primitive kind), each projection holds the draw calls drawn under it. The
// draw calls refer to the workload's draw data by index ranges. Also the per-draw texture
// tile, the matrix group, the scene light and the set of change flags that ends a draw call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lantern/src/common/shader_key.h"
#include "lantern/src/hle/framebuffer_operation.h"
#include "lantern/src/hle/rdp_records.h"
#include "lantern/src/hle/subpixel_rect.h"

namespace Lantern {

class RenderState;

// One record of a matrix-group stack: the group id and thirteen settings that the frame
// interpolation gives their meaning.
struct MatrixGroup {
    std::uint32_t id = 0xFFFFFFFFu;
    std::uint8_t modeFlag = 1;
    std::uint8_t pos = 2;
    std::uint8_t rot = 2;
    std::uint8_t sca = 2;
    std::uint8_t skew = 2;
    std::uint8_t persp = 2;
    std::uint8_t vert = 0;
    std::uint8_t tc = 0;
    std::uint8_t tile = 2;
    std::uint8_t lookat = 2;
    std::uint8_t order = 1;
    std::uint8_t aspect = 0;
    std::uint8_t edit = 0;

    bool operator==(const MatrixGroup&) const = default;
};
static_assert(sizeof(MatrixGroup) == 20);

// A texture tile of a draw call: the tile as the draw samples it, what it samples, and where
// its texture comes from (TMEM contents, or a copy of a GPU framebuffer).
struct DrawCallTile {
    LoadTile loadTile;
    std::uint8_t valid = 0;        // the tile is in use (its line is not 0)
    std::uint8_t exceedsTMEM = 0;  // it can sample more bytes than TMEM holds
    std::uint32_t tlut = 0;        // other-mode TLUT bits (0, 0x8000, 0xC000)
    std::uint16_t sampleWidth = 0;
    std::uint16_t sampleHeight = 0;
    std::int32_t minS = 0;  // sampled texture-coordinate bounds (texels)
    std::int32_t minT = 0;
    std::int32_t maxS = 0;
    std::int32_t maxT = 0;
    std::uint64_t hash = 0;  // texture hash, or the tile-copy id when fromTileCopy is set
    std::uint16_t lineWidth = 0;
    std::uint16_t copyWidth = 0;
    std::uint16_t copyHeight = 0;
    std::uint8_t fromTileCopy = 0;
    std::uint8_t reinterpret = 0;
    std::uint8_t copySiz = 0;
    std::uint8_t copyFmt = 0;
    std::uint8_t overlap = 0;  // a recorded framebuffer range overlapped its TMEM range
    std::uint8_t spare = 0;
    std::uint32_t spare2 = 0;
};
static_assert(sizeof(DrawCallTile) == 72);
static_assert(offsetof(DrawCallTile, hash) == 48);

// A light handed to the framebuffer renderer.
struct SceneLight {
    float position[3] = {};
    float direction[3] = {};
    float diffuseColor[3] = {};
    float attenuationRadius = 1e11f;
    float pointRadius = 0.0f;
    float factors[2] = {1.0f, 1.0f};
    float specularColor[3] = {};
    std::uint32_t reserved0 = 0;
    float reserved1 = 1.0f;
    float reserved2 = 0.0f;
    std::uint32_t reserved3 = 1;
};
static_assert(sizeof(SceneLight) == 80);

// The change flags that end a draw call; bits as the inspector names them.
class DrawAttributeChanges {
public:
    enum Bit : std::uint32_t {
        Zero = 0,
        UID = 1,
        Tris = 2,
        Scissor = 5,
        Combine = 7,
        Texture = 8,
        OtherMode = 9,
        GeometryMode = 11,
        PrimColor = 12,
        EnvColor = 13,
        FogColor = 14,
        FillColor = 15,
        BlendColor = 16,
        Lights = 18,
        FramebufferPair = 21,
        PrimDepth = 22,
        Convert = 23,
        Key = 24,
        ObjRenderMode = 25,
        Extended = 26,
        RDPExtended = 27,
    };

    DrawAttributeChanges() = default;
    explicit DrawAttributeChanges(std::uint32_t value) : bits_(value) {}

    void clear() { bits_ = 0; }
    void set(std::uint32_t bit) { bits_ |= 1u << bit; }
    void setAll(std::uint32_t value) { bits_ = value; }
    bool test(std::uint32_t bit) const { return (bits_ >> bit) & 1u; }
    bool any() const { return bits_ != 0; }
    std::uint32_t value() const { return bits_; }
    static std::string name(std::uint32_t bit);

private:
    std::uint32_t bits_ = 0;
};

// The 27 material values of a draw call, after the draw-call library applied its presets.
struct DrawAttributes {
    float rspLightDiffuseMix = 0.0f;
    std::uint32_t zero = 0;
    float ignoreNormalFactor = 0.0f;
    float uvDetailScale = 1.0f;
    float reflectionFactor = 0.0f;
    float reflectionFresnelFactor = 1.0f;
    float roughnessFactor = 0.0f;
    float refractionFactor = 0.0f;
    float shadowCatcherFactor = 0.0f;
    float specularColor[3] = {0.5f, 0.5f, 0.5f};
    float specularExponent = 5.0f;
    float solidAlphaMultiplier = 1.0f;
    float shadowAlphaMultiplier = 1.0f;
    float depthOrderBias = 0.0f;
    float depthDecalBias = 0.0f;
    float shadowRayBias = 1.0f;
    float selfLight[3] = {};
    std::int32_t lightGroupMaskBits = -1;
    float diffuseColorMix[4] = {};
    std::uint32_t trailing = 0;
};
static_assert(sizeof(DrawAttributes) == 108);

// The state snapshot of one draw.
struct DrawCall {
    std::uint32_t zero = 0;
    std::uint32_t drawCallIndex = 0;
    std::uint16_t minWorldMatrix = 0;
    std::uint16_t maxWorldMatrix = 0;
    std::uint32_t triangleCount = 0;  // triangles, or rectangles
    SubpixelRect rect;
    std::int16_t rectDsdx = 0;  // s5.10
    std::int16_t rectDtdy = 0;
    std::uint16_t rectLeftOrigin = 0;
    std::uint16_t rectRightOrigin = 0;
    SubpixelRect scissorRect;
    std::uint16_t scissorLeftOrigin = 0;
    std::uint16_t scissorRightOrigin = 0;
    std::uint64_t combine = 0;  // w0 in the low half, w1 in the high half
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    float primColor[4] = {};
    std::uint32_t primLODMin = 0;
    float primLODFrac = 0.0f;
    float primDepth[2] = {};
    float envColor[4] = {};
    float fogColor[4] = {};
    float blendColor[4] = {};
    float keyCenter[3] = {};
    float keyScale[3] = {};
    std::int32_t convertK[6] = {};
    std::uint32_t fillColor = 0;
    std::uint32_t tileIndex = 0;
    std::uint32_t tileCount = 0;
    std::uint32_t loadIndex = 0;
    std::uint32_t loadCount = 0;
    std::uint8_t rectMode = 0;
    std::uint8_t scissorMode = 0;
    std::uint8_t textureOn = 0;
    std::uint8_t textureTile = 0;
    std::uint8_t textureLevels = 0;
    std::uint8_t noN = 0;
    std::uint32_t geometryMode = 0;
    std::uint32_t objRenderMode = 0;
    std::uint32_t cullBothBits = 0;
    std::uint32_t shadingSmoothBits = 0;
    std::uint8_t vertexTestZ = 0;
    std::uint32_t vertexTestIndex = 0;
    std::uint32_t extendedFlags = 0;
    DrawAttributes attributes;
    std::uint32_t drawAttributeChanges = 0;
    ShaderKey shaderKey;
    std::uint32_t rawVertexStart = 0;  // first face index in the 2D (rectangle, triangle) list
    std::uint32_t faceIndexStart = 0;  // first face index in the 3D list
    std::uint32_t highlightColor = 0;
    std::uint8_t interpolationEnabled = 0;

    std::uint32_t combineW0() const { return static_cast<std::uint32_t>(combine); }
    std::uint32_t combineW1() const { return static_cast<std::uint32_t>(combine >> 32); }
    std::uint64_t otherMode() const { return (static_cast<std::uint64_t>(otherModeH) << 32) | otherModeL; }
    // One texel per pixel in either direction (steps of +-1024).
    bool isUnscaledRect() const {
        return ((static_cast<std::uint16_t>(rectDsdx) + 1024) & 0xF7FF) == 0 &&
               ((static_cast<std::uint16_t>(rectDtdy) + 1024) & 0xF7FF) == 0;
    }
};

// Directional lights, weighted by colour, and the ambient sum of the draws of one projection.
struct LightSummary {
    struct Directional {
        float direction[3] = {};
        float colorSum[3] = {};
        float weightSum = 0.0f;
    };
    std::vector<Directional> directional;
    std::vector<Directional> other;
    float ambientSum[4] = {};
    std::uint32_t ambientCount = 0;

    void addLight(const RenderState& state, std::uint8_t light, bool positionalLighting);
    void addDirectional(const RenderState& state, std::uint8_t light);
    void addAmbient(const RenderState& state, std::uint8_t light);
    void clear();
    SceneLight sceneLight(float intensity, float distance) const;
};

enum ProjectionKind : std::uint32_t {
    kProjectionPerspective = 1,
    kProjectionOrthographic = 2,
    kProjectionRectangle = 3,
    kProjectionTriangle = 4,
};

struct Projection {
    std::uint32_t type = 0;  // ProjectionKind
    std::uint32_t transformsIndex = 0;
    std::vector<DrawCall> drawCalls;
    std::uint32_t drawCallCount = 0;
    LightSummary lightSummary;
    std::vector<SceneLight> sceneLights;
    std::uint32_t sceneLightCount = 0;
    SubpixelRect bounds;  // union of its draw calls' scissors
    std::uint8_t spare = 0;

    void reset();
    void addDrawCall(const DrawCall& drawCall);
    void appendRecord(const SceneLight& light);
    bool isPerspectiveOrOrthographic() const {
        return type == kProjectionPerspective || type == kProjectionOrthographic;
    }
};

enum FlushReason : std::uint32_t {
    kFlushNone = 0,
    kFlushSamplesColorImage = 1,
    kFlushSamplesDepthImage = 2,
    kFlushColorImageChanged = 3,
    kFlushDepthImageChanged = 4,
    kFlushProcessedAllDisplayLists = 5,
};
const char* flushReasonText(std::uint32_t reason);

struct FramebufferPair {
    std::uint32_t colorImageAddress = 0;
    std::uint8_t colorImageFormat = 0;
    std::uint8_t colorImagePixelSize = 0;
    std::uint16_t colorImageWidth = 0;
    std::uint8_t colorChanged = 0;
    std::uint32_t depthImageAddress = 0;
    std::uint8_t depthChanged = 0;
    std::uint8_t depthClearFlags = 0;  // bit 0: this colour image is the next pair's depth, cleared here
    std::uint32_t displayListAddress = 0;
    std::uint64_t displayListCounter = 0;
    std::vector<Projection> projections;
    std::uint32_t projectionCount = 0;
    std::uint32_t drawCallCount = 0;
    std::uint8_t depthRead = 0;
    std::uint8_t depthWrite = 0;
    std::uint8_t syncRequired = 0;
    std::uint8_t fillRectOnly = 1;
    std::vector<std::uint32_t> discardAddresses;
    std::vector<FramebufferOperation> startOperations;
    std::vector<FramebufferOperation> endOperations;
    std::uint32_t ditherCounts[4] = {};
    SubpixelRect scissorArea;
    SubpixelRect drawColorArea;
    SubpixelRect drawDepthArea;
    std::uint32_t flushReason = 0;

    void reset();
    bool isEmpty() const { return drawCallCount == 0 && startOperations.empty() && endOperations.empty(); }
    std::uint32_t addProjection(std::uint32_t transformsIndex, std::uint32_t kind);
    bool lastProjectionMatches(std::uint32_t transformsIndex, std::uint32_t kind) const;
    void addDrawCall(const DrawCall& drawCall);
    bool isNotSingleMemoryRect() const;
};

// printf-style formatting into a string; empty when the format cannot be measured. MinGW's
// "printf" archetype is the Microsoft library's, which lacks %zu; its C++ library formats as C99 does.
#ifdef __MINGW32__
std::string formatString(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif

}  // namespace Lantern
