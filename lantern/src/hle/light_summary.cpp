// The light summary of a projection: the directional lights of its draws merged by direction
// and weighted by the squared length of their colour, plus an ambient sum. The full sync turns
// it into one scene light for the GPU side's lighting.
#include <cmath>

#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "lantern/src/hle/workload_records.h"

namespace Lantern {

namespace {

// Raw light record, console byte order: colour r, g, b, kc; copy r, g, b, kl; direction or position.
std::uint8_t lightByte(const RSP& rsp, std::uint8_t light, std::uint32_t offset) {
    return rsp.lights[light][offset ^ 3];
}

}  // namespace

void LightSummary::addLight(const RenderState& state, std::uint8_t light, bool positionalLighting) {
    if (light >= RSP::kLightCount) return;
    if (positionalLighting && lightByte(*state.rsp, light, 3) != 0) return;
    addDirectional(state, light);
}

void LightSummary::addDirectional(const RenderState& state, std::uint8_t light) {
    if (light >= RSP::kLightCount) return;
    const RSP& rsp = *state.rsp;
    float color[3];
    float direction[3];
    for (int i = 0; i < 3; ++i) {
        color[i] = lightByte(rsp, light, i) / 255.0f;
        direction[i] = static_cast<std::int8_t>(lightByte(rsp, light, 8 + i)) / 127.0f;
    }
    const float weight = color[0] * color[0] + color[1] * color[1] + color[2] * color[2];
    for (Directional& record : directional) {
        if (record.direction[0] == direction[0] && record.direction[1] == direction[1] &&
            record.direction[2] == direction[2]) {
            for (int i = 0; i < 3; ++i) record.colorSum[i] += weight * color[i];
            record.weightSum += weight;
            return;
        }
    }
    Directional record;
    for (int i = 0; i < 3; ++i) {
        record.direction[i] = direction[i];
        record.colorSum[i] = weight * color[i];
    }
    record.weightSum = weight;
    directional.push_back(record);
}

void LightSummary::addAmbient(const RenderState& state, std::uint8_t light) {
    if (light >= RSP::kLightCount) return;
    for (int i = 0; i < 3; ++i) ambientSum[i] += lightByte(*state.rsp, light, i) / 255.0f;
    ambientCount++;
}

void LightSummary::clear() {
    directional.clear();
    other.clear();
    for (float& value : ambientSum) value = 0.0f;
    ambientCount = 0;
}

SceneLight LightSummary::sceneLight(float intensity, float distance) const {
    const Directional* strongest = nullptr;
    for (const Directional& record : directional) {
        if (record.weightSum > 0.0f && (strongest == nullptr || record.weightSum > strongest->weightSum)) {
            strongest = &record;
        }
    }
    float direction[3] = {0.5f, 1.0f, 0.0f};
    float color[3] = {0.8f, 0.7f, 0.6f};
    if (strongest != nullptr) {
        for (int i = 0; i < 3; ++i) {
            direction[i] = strongest->direction[i];
            color[i] = strongest->colorSum[i] / strongest->weightSum;
        }
    }
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    SceneLight light;
    for (int i = 0; i < 3; ++i) {
        const float unit = length > 0.0f ? direction[i] / length : 0.0f;
        light.position[i] = distance * unit;
        light.direction[i] = direction[i];
        light.diffuseColor[i] = intensity * color[i];
        light.specularColor[i] = 0.5f * intensity * color[i];
    }
    light.attenuationRadius = 1e11f;
    light.pointRadius = 0.01f * distance;
    return light;
}

}  // namespace Lantern
