#pragma once
// Presets: named bundles of renderer settings with a JSON form. A scene preset holds lighting and
// tone mapping, a material preset holds material values that replace those of matching draws,
// and a draw-call preset says which draws (by their key and a mask) get which material.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <string>

#include "lantern/src/hle/workload_records.h"

namespace Lantern {

class PresetBase {
public:
    virtual ~PresetBase() = default;
    // Read from a JSON object; absent keys take the reading defaults. A value of the wrong JSON
    // type throws the JSON library's error, leaving what was read before it.
    virtual bool readJson(const nlohmann::json& json);
    virtual bool writeJson(nlohmann::json& json) const;

    bool enabled = false;
};

class PresetScene : public PresetBase {
public:
    PresetScene();
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) const override;

    bool estimateAmbientLight = true;
    float ambientLightIntensity = 0.03f;
    std::array<float, 4> ambientBaseColor = {0.03f, 0.03f, 0.03f, 0.0f};
    std::array<float, 4> ambientNoGIColor = {0.03f, 0.03f, 0.03f, 0.0f};
    std::array<float, 4> eyeLightDiffuseColor = {0.008f, 0.008f, 0.008f, 0.0f};
    std::array<float, 4> eyeLightSpecularColor = {0.004f, 0.004f, 0.004f, 0.0f};
    float giDiffuseStrength = 1.5f;
    float giBackgroundStrength = 0.5f;
    float tonemapExposure = 0.35f;
    float tonemapWhite = 1.05f;
    float tonemapBlack = 0.0f;
    float minLuminance = 0.3f;
    float luminanceRange = 0.0f;
    float lumaUpdateTime = 1.1f;
};

// The material values of a preset, laid out as a draw's own (`DrawAttributes`), the set of
// those that take a draw's place last.
struct MaterialAttributes {
    float rspLightDiffuseMix = 0.0f;
    std::uint32_t zero = 0;
    float ignoreNormalFactor = 0.0f;
    float uvDetailScale = 0.0f;
    float reflectionFactor = 0.0f;
    float reflectionFresnelFactor = 0.0f;
    float roughnessFactor = 0.0f;
    float refractionFactor = 0.0f;
    float shadowCatcherFactor = 0.0f;
    float specularColor[3] = {1.0f, 1.0f, 1.0f};
    float specularExponent = 1.0f;
    float solidAlphaMultiplier = 1.0f;
    float shadowAlphaMultiplier = 1.0f;
    float depthOrderBias = 0.0f;
    float depthDecalBias = 0.0f;
    float shadowRayBias = 0.0f;
    float selfLight[3] = {};
    std::uint32_t lightGroupMaskBits = 0;
    float diffuseColorMix[4] = {};
    std::uint32_t enabledAttributes = 0;

    void readJson(const nlohmann::json& json);
    void writeJson(nlohmann::json& json) const;
    // The values as a draw carries them (the enabled set is not one of them).
    DrawAttributes drawAttributes() const;
};
static_assert(sizeof(MaterialAttributes) == sizeof(DrawAttributes));

class PresetMaterial : public PresetBase {
public:
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) const override;

    MaterialAttributes description;
    std::string lightPresetName;
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
    bool interpolationEnabled = true;
};

// The identity of a draw call, hashed as its 88 bytes: the textures it samples, its combiner,
// other modes and geometry mode.
struct DrawCallKey {
    DrawCallKey() = default;
    // The key of a recorded draw: tile hashes by tile position (a tile taken from a framebuffer
    // copy, or without a hash, leaves its slot 0), its combiner and mode words.
    DrawCallKey(const DrawCall& drawCall, const std::vector<DrawCallTile>& tiles);

    std::uint64_t tmemHashes[8] = {};
    std::uint32_t combineL = 0;
    std::uint32_t combineH = 0;
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint32_t geometryMode = 0;
    std::uint32_t padding = 0;

    void readJson(const nlohmann::json& json);
    void writeJson(nlohmann::json& json) const;
    // XXH3-64, seed 0, over the 88 bytes.
    std::uint64_t hash() const;
    bool operator==(const DrawCallKey&) const = default;
};
static_assert(sizeof(DrawCallKey) == 88);

// Which parts of a key take part in matching, and the bits of the modes compared.
struct DrawCallAttributeMask {
    enum Attribute : std::uint64_t {
        Combine = 0x80,
        TextureHashes = 0x100,
        OtherModes = 0x200,
        GeometryMode = 0x800,
    };

    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint32_t geometryMode = 0;
    std::uint64_t attribute = 0;

    void readJson(const nlohmann::json& json);
    void writeJson(nlohmann::json& json) const;
    bool operator==(const DrawCallAttributeMask&) const = default;
};

class PresetDrawCall : public PresetBase {
public:
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) const override;

    DrawCallKey key;
    DrawCallAttributeMask mask;
    std::string materialPresetName;
};

nlohmann::json vec3ToJson(const float* values);
nlohmann::json vec4ToJson(const float* values);

}  // namespace Lantern
