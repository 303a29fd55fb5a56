#pragma once
// The lower half of the debugger: one header per framebuffer pair of the shown frame, inside it
// the pair's details, its framebuffer operations and its projections, inside each projection
// one header per draw call with all of its recorded state. Hovering a header highlights the
// draws below it; a requested selection opens exactly the path to one draw.
#include <cstdint>

namespace Lantern {

class DebuggerInspector;
class TextureReplacementInspector;
struct DebuggerServices;
struct DrawCallKey;
struct Workload;
struct FramebufferPair;
struct FramebufferOperation;
struct Projection;
struct DrawCall;

class DebuggerFrameTree {
public:
    DebuggerInspector& debugger;
    DebuggerServices& services;
    TextureReplacementInspector& replacements;
    Workload& workload;
    DrawCallKey& keyOut;
    bool& createDrawCallModOut;

    void draw();

private:
    void drawPair(std::uint32_t p);
    void drawPairDetails(const FramebufferPair& pair);
    void drawOperations(const FramebufferPair& pair);
    void drawOperation(const FramebufferOperation& operation);
    void drawProjection(std::uint32_t p, std::uint32_t j, bool pairHovered);
    void drawProjectionDetails(const Projection& projection);
    void drawCall(std::uint32_t p, std::uint32_t j, std::uint32_t k, bool projectionHovered);
    void drawCallDetails(const FramebufferPair& pair, const Projection& projection, const DrawCall& call);
    void drawGeometry(const Projection& projection, const DrawCall& call);
    void drawModelMatrices(const DrawCall& call);
    void drawLoadOperations(const DrawCall& call);
    void drawTextureTiles(const DrawCall& call);
    void drawCombine(const DrawCall& call);
    void drawOtherModeLow(const DrawCall& call);
    void drawBlender(const DrawCall& call);
    void drawOtherModeHigh(const DrawCall& call);
    void drawGeometryMode(const DrawCall& call);
    void drawColours(const FramebufferPair& pair, const DrawCall& call);
    void drawShaderDumps(const DrawCall& call);
    void dumpTMEM(std::uint64_t hash);
    void highlightPair(FramebufferPair& pair);
    void highlightProjection(Projection& projection);
    bool selectedPath(std::uint32_t p, std::uint32_t j) const;
};

}  // namespace Lantern
