/*
 * Records a back end reports about itself and its device, handed out by const reference through
 * getCapabilities and getDescription. Each capability flag starts false and each size at zero, so
 * whatever a back end leaves unset reads as unsupported or unknown rather than as uninitialized
 * memory.
 */
#pragma once

#include "render-interface/render_types.h"

#include <cstdint>
#include <string>

namespace rhi {

struct RenderInterfaceCapabilities {
    RenderShaderFormat shaderFormat = RenderShaderFormat::UNKNOWN;
};

struct RenderDeviceCapabilities {
    bool geometryShader = false;
    bool raytracing = false;
    bool raytracingStateUpdate = false;
    bool sampleLocations = false;
    bool descriptorIndexing = false;
    bool scalarBlockLayout = false;
    bool bufferDeviceAddress = false;
    bool mirrorClampToEdge = false;
    bool presentWait = false;
    bool displayTiming = false;
    uint64_t maxTextureSize = 0;
    bool preferHDR = false;
    bool uma = false;
};

// type: 0 unknown, 1 integrated, 2 discrete, 3 virtual, 4 CPU.
struct RenderDeviceDescription {
    std::string name = "Unknown";
    uint32_t type = 0;
    uint32_t vendor = 0;
    uint64_t driverVersion = 0;
    uint64_t dedicatedVideoMemory = 0;
};

}  // namespace rhi
