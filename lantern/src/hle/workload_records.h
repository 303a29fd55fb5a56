// Stand-in for the display-list interpreter's records that a workload holds (framebuffer pair, load operation, draw-call texture tile, matrix group): only what the workload itself touches.
#pragma once

#include <cstdint>
#include <vector>

namespace Lantern {

// One record of a matrix-group stack: the group id and thirteen settings.
struct MatrixGroup {
    uint32_t id = 0xFFFFFFFFu;
    uint8_t modeFlag = 1;
    uint8_t pos = 2;
    uint8_t rot = 2;
    uint8_t sca = 2;
    uint8_t skew = 2;
    uint8_t persp = 2;
    uint8_t vert = 0;
    uint8_t tc = 0;
    uint8_t tile = 2;
    uint8_t lookat = 2;
    uint8_t order = 1;
    uint8_t aspect = 0;
    uint8_t edit = 0;
};
static_assert(sizeof(MatrixGroup) == 20);

// A recorded TMEM load (48 bytes); the interpreter gives the fields their meaning.
struct LoadOperation {
    uint8_t bytes[48] = {};
};
static_assert(sizeof(LoadOperation) == 48);

// A texture tile of a draw call (72 bytes); the interpreter gives the fields their meaning.
struct DrawCallTile {
    uint8_t bytes[72] = {};
};
static_assert(sizeof(DrawCallTile) == 72);

// A light handed to the framebuffer renderer (the interpreter fills the fields).
struct SceneLight {
    float position[3] = {};
    float direction[3] = {};
    float diffuseColor[3] = {};
    float attenuationRadius = 1e11f;
    float pointRadius = 0.0f;
    float factors[2] = {1.0f, 1.0f};
    float specularColor[3] = {};
    uint32_t reserved0 = 0;
    float reserved1 = 1.0f;
    float reserved2 = 0.0f;
    uint32_t reserved3 = 1;
};

// One colour image with its depth image, in drawing order.
struct FramebufferPair {
    uint32_t colorImageAddress = 0;
    uint8_t colorImageFormat = 0;
    uint8_t colorImagePixelSize = 0;
    uint16_t colorImageWidth = 0;
    uint32_t depthImageAddress = 0;
    uint32_t projectionCount = 0;
    uint32_t drawCallCount = 0;
    std::vector<uint32_t> startOperations;
    std::vector<uint32_t> endOperations;

    void reset() {
        projectionCount = 0;
        drawCallCount = 0;
        startOperations.clear();
        endOperations.clear();
    }
    bool isEmpty() const { return drawCallCount == 0 && startOperations.empty() && endOperations.empty(); }
};

}  // namespace Lantern
