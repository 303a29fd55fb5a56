// Presets read and write their members under JSON keys of the same names. Reading is forgiving
// about what is missing (each absent key has a default, which is not always the value a new
// preset starts with) and strict about what is there: a value of the wrong type throws the JSON
// library's error. Writing puts out every member, so that what was written reads back the same.
#include "lantern/src/inspector/presets.h"

#include <xxhash.h>

#include <nlohmann/json.hpp>

#include <cstring>

namespace Lantern {

namespace {

using nlohmann::json;

// Fills exactly N floats. An absent key copies the defaults; a present array must hold at least N
// numbers, since at() throws past its end, and extra elements are ignored. With N = 3 and [0.1,
// 0.2], the first two values are written before the third access throws.
template <std::size_t N>
void readFloats(const json& object, const char* key, float (&values)[N], std::array<float, N> absent) {
    if (!object.contains(key)) {
        std::copy(absent.begin(), absent.end(), values);
        return;
    }
    const json& array = object.at(key);
    for (std::size_t i = 0; i < N; ++i) values[i] = array.at(i).get<float>();
}

// Reads into a local first, so a throw leaves the colour as it was. An absent key gives black, and
// the fourth component becomes 0 in either case because the JSON form has only three.
void readColor(const json& object, const char* key, std::array<float, 4>& color) {
    float values[3] = {};
    readFloats<3>(object, key, values, {0.0f, 0.0f, 0.0f});
    color = {values[0], values[1], values[2], 0.0f};
}

}  // namespace

// The pointer must lead to at least three floats. Passing a four-element colour drops its last
// component, which readColor sets to 0 again.
nlohmann::json vec3ToJson(const float* values) { return json::array({values[0], values[1], values[2]}); }

nlohmann::json vec4ToJson(const float* values) { return json::array({values[0], values[1], values[2], values[3]}); }

bool PresetBase::readJson(const nlohmann::json& json) {
    enabled = json.value("enabled", false);
    return true;
}

bool PresetBase::writeJson(nlohmann::json& json) const {
    // Keys are set one at a time in the object passed in, so a derived preset can add its own
    // beside this one and unrelated keys stay.
    json["enabled"] = enabled;
    return true;
}

// A new scene starts enabled, unlike the base default. Reading JSON without an "enabled" key still
// turns it off, since the base reader falls back to false.
PresetScene::PresetScene() { enabled = true; }

bool PresetScene::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    estimateAmbientLight = json.value("estimateAmbientLight", true);
    ambientLightIntensity = json.value("ambientLightIntensity", 0.03f);
    readColor(json, "ambientBaseColor", ambientBaseColor);
    readColor(json, "ambientNoGIColor", ambientNoGIColor);
    readColor(json, "eyeLightDiffuseColor", eyeLightDiffuseColor);
    readColor(json, "eyeLightSpecularColor", eyeLightSpecularColor);
    // From here on the reading defaults are 0, not the member initialisers: an absent
    // giDiffuseStrength gives 0 where a new scene has 1.5, and an absent tonemapExposure gives 0
    // where a new scene has 0.35.
    giDiffuseStrength = json.value("giDiffuseStrength", 0.0f);
    giBackgroundStrength = json.value("giBackgroundStrength", 0.0f);
    tonemapExposure = json.value("tonemapExposure", 0.0f);
    tonemapWhite = json.value("tonemapWhite", 0.0f);
    tonemapBlack = json.value("tonemapBlack", 0.0f);
    minLuminance = json.value("minLuminance", 0.0f);
    luminanceRange = json.value("luminanceRange", 0.0f);
    lumaUpdateTime = json.value("lumaUpdateTime", 0.0f);
    return true;
}

bool PresetScene::writeJson(nlohmann::json& json) const {
    if (!PresetBase::writeJson(json)) return false;
    json["estimateAmbientLight"] = estimateAmbientLight;
    json["ambientLightIntensity"] = ambientLightIntensity;
    json["ambientBaseColor"] = vec3ToJson(ambientBaseColor.data());
    json["ambientNoGIColor"] = vec3ToJson(ambientNoGIColor.data());
    json["eyeLightDiffuseColor"] = vec3ToJson(eyeLightDiffuseColor.data());
    json["eyeLightSpecularColor"] = vec3ToJson(eyeLightSpecularColor.data());
    json["giDiffuseStrength"] = giDiffuseStrength;
    json["giBackgroundStrength"] = giBackgroundStrength;
    json["tonemapExposure"] = tonemapExposure;
    json["tonemapWhite"] = tonemapWhite;
    json["tonemapBlack"] = tonemapBlack;
    json["minLuminance"] = minLuminance;
    json["luminanceRange"] = luminanceRange;
    json["lumaUpdateTime"] = lumaUpdateTime;
    return true;
}

void MaterialAttributes::readJson(const nlohmann::json& json) {
    rspLightDiffuseMix = json.value("rspLightDiffuseMix", 0.0f);
    // This word has no JSON key. It is cleared on reading because drawAttributes() copies the
    // struct whole, this word included.
    zero = 0;
    ignoreNormalFactor = json.value("ignoreNormalFactor", 0.0f);
    uvDetailScale = json.value("uvDetailScale", 0.0f);
    reflectionFactor = json.value("reflectionFactor", 0.0f);
    reflectionFresnelFactor = json.value("reflectionFresnelFactor", 0.0f);
    roughnessFactor = json.value("roughnessFactor", 0.0f);
    refractionFactor = json.value("refractionFactor", 0.0f);
    shadowCatcherFactor = json.value("shadowCatcherFactor", 0.0f);
    readFloats<3>(json, "specularColor", specularColor, {1.0f, 1.0f, 1.0f});
    specularExponent = json.value("specularExponent", 1.0f);
    solidAlphaMultiplier = json.value("solidAlphaMultiplier", 1.0f);
    shadowAlphaMultiplier = json.value("shadowAlphaMultiplier", 1.0f);
    depthOrderBias = json.value("depthOrderBias", 0.0f);
    depthDecalBias = json.value("depthDecalBias", 0.0f);
    shadowRayBias = json.value("shadowRayBias", 0.0f);
    readFloats<3>(json, "selfLight", selfLight, {0.0f, 0.0f, 0.0f});
    lightGroupMaskBits = json.value("lightGroupMaskBits", std::uint32_t(0));
    readFloats<4>(json, "diffuseColorMix", diffuseColorMix, {0.0f, 0.0f, 0.0f, 0.0f});
    // The enabled set falls back to 0, so a description that lists values but lacks this key
    // enables none of them.
    enabledAttributes = json.value("enabledAttributes", std::uint32_t(0));
}

void MaterialAttributes::writeJson(nlohmann::json& json) const {
    json["rspLightDiffuseMix"] = rspLightDiffuseMix;
    json["ignoreNormalFactor"] = ignoreNormalFactor;
    json["uvDetailScale"] = uvDetailScale;
    json["reflectionFactor"] = reflectionFactor;
    json["reflectionFresnelFactor"] = reflectionFresnelFactor;
    json["roughnessFactor"] = roughnessFactor;
    json["refractionFactor"] = refractionFactor;
    json["shadowCatcherFactor"] = shadowCatcherFactor;
    json["specularColor"] = vec3ToJson(specularColor);
    json["specularExponent"] = specularExponent;
    json["solidAlphaMultiplier"] = solidAlphaMultiplier;
    json["shadowAlphaMultiplier"] = shadowAlphaMultiplier;
    json["depthOrderBias"] = depthOrderBias;
    json["depthDecalBias"] = depthDecalBias;
    json["shadowRayBias"] = shadowRayBias;
    json["selfLight"] = vec3ToJson(selfLight);
    json["lightGroupMaskBits"] = lightGroupMaskBits;
    json["diffuseColorMix"] = vec4ToJson(diffuseColorMix);
    json["enabledAttributes"] = enabledAttributes;
}

DrawAttributes MaterialAttributes::drawAttributes() const {
    DrawAttributes attributes;
    // A bytewise copy, valid only while both structs keep the same field order; the static_assert
    // in the header checks the size alone. A field added or moved in one must be added or moved in
    // the other. The cast to void* marks the raw write as intended.
    std::memcpy(static_cast<void*>(&attributes), this, sizeof(attributes));
    // The last of the 27 words copied is enabledAttributes, which a draw does not carry. Callers
    // that need it take it from the material separately, as Inspector::findMatch does.
    attributes.trailing = 0;
    return attributes;
}

bool PresetMaterial::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    // A material without a description is refused. By then the base has already updated enabled,
    // while the other members keep their earlier values.
    if (!json.contains("description")) return false;
    // Parsing goes into a fresh object that is assigned only when complete, so an error thrown
    // inside the description leaves the previous one whole.
    MaterialAttributes read;
    read.readJson(json.at("description"));
    description = read;
    lightPresetName = json.value("lightPresetName", std::string());
    lightPrimColorTint = json.value("lightPrimColorTint", 0.0f);
    lightPrimAlphaAttenuation = json.value("lightPrimAlphaAttenuation", 0.0f);
    lightEnvColorTint = json.value("lightEnvColorTint", 0.0f);
    lightEnvAlphaAttenuation = json.value("lightEnvAlphaAttenuation", 0.0f);
    lightScale = json.value("lightScale", 1.0f);
    interpolationEnabled = json.value("interpolationEnabled", true);
    return true;
}

bool PresetMaterial::writeJson(nlohmann::json& json) const {
    if (!PresetBase::writeJson(json)) return false;
    nlohmann::json descriptionJson = nlohmann::json::object();
    description.writeJson(descriptionJson);
    json["description"] = descriptionJson;
    json["lightPresetName"] = lightPresetName;
    json["lightPrimColorTint"] = lightPrimColorTint;
    json["lightPrimAlphaAttenuation"] = lightPrimAlphaAttenuation;
    json["lightEnvColorTint"] = lightEnvColorTint;
    json["lightEnvAlphaAttenuation"] = lightEnvAlphaAttenuation;
    json["lightScale"] = lightScale;
    json["interpolationEnabled"] = interpolationEnabled;
    return true;
}

DrawCallKey::DrawCallKey(const DrawCall& drawCall, const std::vector<DrawCallTile>& tiles) {
    combineL = drawCall.combineW0();
    combineH = drawCall.combineW1();
    otherModeL = drawCall.otherModeL;
    otherModeH = drawCall.otherModeH;
    geometryMode = drawCall.geometryMode;
    // The key has eight hash slots, so tiles past the eighth do not contribute to it.
    const std::uint32_t count = std::min<std::uint32_t>(drawCall.tileCount, 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The tile is looked up from the draw's first tile but stored by its place within the
        // draw: with tileIndex 10 and i = 2, tiles[12] fills slot 2. A range running past the end
        // of the list stops early and leaves the remaining slots 0.
        const std::size_t index = std::size_t(drawCall.tileIndex) + i;
        if (index >= tiles.size()) break;
        const DrawCallTile& tile = tiles[index];
        // A skipped tile keeps its slot at 0 and later tiles are not moved down, so the position
        // of a hash is part of the key's identity.
        if (!tile.fromTileCopy && tile.hash != 0) tmemHashes[i] = tile.hash;
    }
}

void DrawCallKey::readJson(const nlohmann::json& json) {
    // Under this key name the listed hashes are not read. Every slot becomes all ones, which
    // differs from the 0 that marks an empty slot in a recorded draw's key.
    if (json.contains("textureHashes")) {
        std::fill(std::begin(tmemHashes), std::end(tmemHashes), ~std::uint64_t(0));
    } else {
        const std::vector<std::uint64_t> hashes = json.value("tmemHashes", std::vector<std::uint64_t>());
        // Always writes all eight slots: a shorter list is padded with 0 and entries after the
        // eighth are dropped, so nothing from an earlier read remains.
        for (std::size_t i = 0; i < 8; ++i) tmemHashes[i] = i < hashes.size() ? hashes[i] : 0;
    }
    // The combiner may be stored as one 64-bit number, low half first: 0x0000000200000001 gives
    // combineL = 1 and combineH = 2. When "combine" is present, the separate keys are ignored;
    // writeJson puts out the separate ones.
    if (json.contains("combine")) {
        const std::uint64_t combine = json.at("combine").get<std::uint64_t>();
        combineL = static_cast<std::uint32_t>(combine);
        combineH = static_cast<std::uint32_t>(combine >> 32);
    } else {
        combineL = json.value("combineL", std::uint32_t(0));
        combineH = json.value("combineH", std::uint32_t(0));
    }
    otherModeL = json.value("otherModeL", std::uint32_t(0));
    otherModeH = json.value("otherModeH", std::uint32_t(0));
    geometryMode = json.value("geometryMode", std::uint32_t(0));
}

void DrawCallKey::writeJson(nlohmann::json& json) const {
    json["tmemHashes"] = std::vector<std::uint64_t>(std::begin(tmemHashes), std::end(tmemHashes));
    json["combineL"] = combineL;
    json["combineH"] = combineH;
    json["otherModeL"] = otherModeL;
    json["otherModeH"] = otherModeH;
    json["geometryMode"] = geometryMode;
}

// Hashes the object's raw bytes, which requires that every byte be a named member: 64 bytes of
// hashes and six 4-byte words make 88. The padding word starts at 0 and is hashed too, so setting
// it would change the result for an otherwise equal key. Reordering members also changes every
// hash.
std::uint64_t DrawCallKey::hash() const { return XXH3_64bits_withSeed(this, sizeof(*this), 0); }

void DrawCallAttributeMask::readJson(const nlohmann::json& json) {
    otherModeL = json.value("otherModeL", std::uint32_t(0));
    otherModeH = json.value("otherModeH", std::uint32_t(0));
    geometryMode = json.value("geometryMode", std::uint32_t(0));
    // The attribute bits are stored as one plain number: Combine (0x80) with TextureHashes (0x100)
    // is 384 in the JSON.
    attribute = json.value("attribute", std::uint64_t(0));
}

void DrawCallAttributeMask::writeJson(nlohmann::json& json) const {
    json["otherModeL"] = otherModeL;
    json["otherModeH"] = otherModeH;
    json["geometryMode"] = geometryMode;
    json["attribute"] = attribute;
}

bool PresetDrawCall::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    if (json.contains("filter")) {
        // The older form: a key and the attribute bits, the modes compared whole.
        const nlohmann::json& filter = json.at("filter");
        key.readJson(filter);
        // All mode bits are set, since this form has no mode masks of its own. Whether the modes
        // take part at all is still up to the attribute bits.
        mask.otherModeL = mask.otherModeH = mask.geometryMode = 0xFFFFFFFFu;
        // The value is read as a signed 32-bit number and widened with its sign: 384 stays 384,
        // while -1 becomes 64 set bits. Widening as unsigned would leave the upper half clear.
        mask.attribute =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(filter.value("enabledAttributes", std::int32_t(0))));
    } else {
        // Key and mask are reset first, so a preset object that is read a second time does not
        // keep old values when either key is absent.
        key = DrawCallKey();
        if (json.contains("key")) key.readJson(json.at("key"));
        mask = DrawCallAttributeMask();
        if (json.contains("mask")) mask.readJson(json.at("mask"));
    }
    materialPresetName = json.value("materialPresetName", std::string());
    return true;
}

// Only the key and mask form is written, so a preset read from "filter" changes form when saved.
// Pass an object without a "filter" key, because readJson prefers that key when both forms are
// present.
bool PresetDrawCall::writeJson(nlohmann::json& json) const {
    if (!PresetBase::writeJson(json)) return false;
    nlohmann::json keyJson = nlohmann::json::object();
    key.writeJson(keyJson);
    nlohmann::json maskJson = nlohmann::json::object();
    mask.writeJson(maskJson);
    json["key"] = keyJson;
    json["mask"] = maskJson;
    json["materialPresetName"] = materialPresetName;
    return true;
}

}  // namespace Lantern
