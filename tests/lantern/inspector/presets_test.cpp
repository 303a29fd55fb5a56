// Presets read forgivingly (each absent key its own default, not always a new preset's value)
// and strictly (a wrong type throws), and what they write reads back the same.
#include "lantern/src/inspector/presets.h"

#include <gtest/gtest.h>

#include <cstring>

#include <nlohmann/json.hpp>

namespace Lantern {
namespace {

using nlohmann::json;

// Each member is overwritten even though no key is present. tonemapExposure, for example, starts
// at 0.35 and becomes 0, while ambientLightIntensity falls back to 0.03 and estimateAmbientLight
// to true.
TEST(PresetScene, AnEmptyObjectReadsTheReadingDefaultsNotTheConstructedValues) {
    PresetScene scene;
    // These two checks come before the read to show that the constructed values differ from the
    // reading defaults. Without them the checks after the read could pass on values that were
    // never touched.
    EXPECT_TRUE(scene.enabled);
    EXPECT_FLOAT_EQ(scene.tonemapExposure, 0.35f);
    ASSERT_TRUE(scene.readJson(json::object()));
    EXPECT_FALSE(scene.enabled);
    EXPECT_TRUE(scene.estimateAmbientLight);
    EXPECT_FLOAT_EQ(scene.ambientLightIntensity, 0.03f);
    // All four components must be zero, including the fourth, which the written form of a colour
    // does not carry.
    for (const auto* color : {&scene.ambientBaseColor, &scene.ambientNoGIColor, &scene.eyeLightDiffuseColor,
                              &scene.eyeLightSpecularColor}) {
        EXPECT_EQ(*color, (std::array<float, 4>{0, 0, 0, 0}));
    }
    for (float value : {scene.giDiffuseStrength, scene.giBackgroundStrength, scene.tonemapExposure, scene.tonemapWhite,
                        scene.tonemapBlack, scene.minLuminance, scene.luminanceRange, scene.lumaUpdateTime}) {
        EXPECT_EQ(value, 0.0f);
    }
}

TEST(PresetScene, WrittenAndReadBackIsTheSameAndIntegersReadAsFloats) {
    PresetScene scene;
    // These numbers are sums of few powers of two, so they convert from float to double without
    // rounding and can be compared exactly with the JSON array below. The fourth component stays 0
    // because only three are written; another value there would be lost on the way back.
    scene.ambientBaseColor = {0.5f, 0.25f, 0.125f, 0.0f};
    scene.lumaUpdateTime = 2.0f;
    json written;
    ASSERT_TRUE(scene.writeJson(written));
    EXPECT_EQ(written.at("ambientBaseColor"), json::array({0.5, 0.25, 0.125}));
    PresetScene read;
    ASSERT_TRUE(read.readJson(written));
    EXPECT_EQ(read.ambientBaseColor, scene.ambientBaseColor);
    // The test never sets this member, so 1.05 is its constructed value. An absent key would have
    // read as 0, so seeing 1.05 shows that untouched members are written too.
    EXPECT_FLOAT_EQ(read.tonemapWhite, 1.05f);
    EXPECT_FLOAT_EQ(read.lumaUpdateTime, 2.0f);

    // The same object is read a second time, now from an integer. The 3 is converted to 3.0f, not
    // refused as a wrong type.
    ASSERT_TRUE(read.readJson(json{{"giDiffuseStrength", 3}}));
    EXPECT_FLOAT_EQ(read.giDiffuseStrength, 3.0f);
}

TEST(PresetScene, AWrongTypeOrAShortVectorThrowsLeavingWhatWasReadBefore) {
    PresetScene scene;
    EXPECT_THROW(scene.readJson(json::array()), json::exception);
    // A list of pairs that each begin with a string becomes a JSON object, so this is an object
    // with two keys. The text under ambientLightIntensity is what makes the read throw.
    EXPECT_THROW(scene.readJson(json{{"enabled", true}, {"ambientLightIntensity", "bright"}}), json::exception);
    EXPECT_TRUE(scene.enabled);
    // Two numbers where three are expected throw; the missing one is not filled in with zero.
    EXPECT_THROW(scene.readJson(json{{"ambientBaseColor", json::array({1, 2})}}), json::exception);
}

TEST(PresetMaterial, WithoutADescriptionItFailsHavingReadOnlyEnabled) {
    PresetMaterial material;
    // Both starting values differ from the reading defaults (0 and 1), and 4 also differs from the
    // 9 in the input. The checks below would therefore notice a reset as well as a read.
    material.description.roughnessFactor = 0.7f;
    material.lightScale = 4.0f;
    // The return value, not an exception, reports the absent description. The read stops there, so
    // the lightScale of 9 is not taken although it is present and valid.
    EXPECT_FALSE(material.readJson(json{{"enabled", true}, {"lightScale", 9}}));
    EXPECT_TRUE(material.enabled);
    EXPECT_FLOAT_EQ(material.description.roughnessFactor, 0.7f);
    EXPECT_FLOAT_EQ(material.lightScale, 4.0f);
}

TEST(PresetMaterial, AnEmptyDescriptionGivesTheReadingDefaults) {
    PresetMaterial material;
    // These non-default values must be replaced: an absent key inside the description does not
    // leave the old value in place, so 0.7 and 5 both become 0.
    material.description.roughnessFactor = 0.7f;
    material.description.zero = 5;
    // The description only has to be present; an empty object is enough for the read to succeed.
    ASSERT_TRUE(material.readJson(json{{"description", json::object()}}));
    const MaterialAttributes& d = material.description;
    EXPECT_EQ(d.specularColor[0], 1.0f);
    EXPECT_EQ(d.specularColor[1], 1.0f);
    EXPECT_EQ(d.specularColor[2], 1.0f);
    EXPECT_EQ(d.specularExponent, 1.0f);
    EXPECT_EQ(d.solidAlphaMultiplier, 1.0f);
    EXPECT_EQ(d.shadowAlphaMultiplier, 1.0f);
    EXPECT_EQ(d.roughnessFactor, 0.0f);
    EXPECT_EQ(d.uvDetailScale, 0.0f);
    EXPECT_EQ(d.zero, 0u);
    EXPECT_EQ(d.enabledAttributes, 0u);
    EXPECT_EQ(material.lightScale, 1.0f);
    EXPECT_TRUE(material.interpolationEnabled);
    EXPECT_EQ(material.lightPresetName, "");
}

TEST(PresetMaterial, WrittenAndReadBackIsTheSameAndTheDescriptionKeysAreSorted) {
    PresetMaterial material;
    material.enabled = true;
    // One element inside each of two arrays is set, so an element written to or read from the
    // wrong position shows in the byte comparison below.
    material.description.selfLight[1] = 0.5f;
    material.description.diffuseColorMix[3] = 0.25f;
    // With all 32 bits set the value does not fit a signed 32-bit integer, so it must travel as
    // unsigned.
    material.description.lightGroupMaskBits = 0xFFFFFFFFu;
    material.description.enabledAttributes = 0x40000;
    material.lightPresetName = "lamp";
    material.interpolationEnabled = false;
    json written;
    ASSERT_TRUE(material.writeJson(written));
    const json& description = written.at("description");
    // A key added to or dropped from the written description changes this count.
    EXPECT_EQ(description.size(), 19u);
    EXPECT_EQ(description.begin().key(), "depthDecalBias");  // alphabetical, whatever the writing order
    PresetMaterial read;
    ASSERT_TRUE(read.readJson(written));
    // The whole struct is compared byte by byte, so members without a check of their own are
    // covered as well. A member missing from the JSON is noticed only when this test gives it a
    // value other than the one it reads back as.
    EXPECT_EQ(std::memcmp(&read.description, &material.description, sizeof(MaterialAttributes)), 0);
    EXPECT_EQ(read.lightPresetName, "lamp");
    EXPECT_FALSE(read.interpolationEnabled);
    EXPECT_TRUE(read.enabled);
}

// One input object for "key" and what must come out of it: the eight hash slots and the two halves
// of the combine value.
struct KeyCase {
    const char* name;
    json key;
    std::array<std::uint64_t, 8> hashes;
    std::uint32_t combineL;
    std::uint32_t combineH;
};

TEST(DrawCallKeyJson, HashesAndCombineWordsReadByTheirRules) {
    const std::uint64_t all = ~std::uint64_t(0);
    // The combined 64-bit number is split into halves: 0x0000000100000002 gives 2 as combineL and
    // 1 as combineH, and the 7 and 8 beside it are ignored. With textureHashes present, neither
    // its 5 nor the 1 in tmemHashes reaches a slot; all eight are filled with ones.
    const KeyCase cases[] = {
        {"three hashes and five zeros", json{{"tmemHashes", {1, 2, 3}}}, {1, 2, 3, 0, 0, 0, 0, 0}, 0, 0},
        {"ten hashes cut to eight",
         json{{"tmemHashes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
         {1, 2, 3, 4, 5, 6, 7, 8},
         0,
         0},
        {"the older field sets every slot",
         json{{"textureHashes", {5}}, {"tmemHashes", {1}}},
         {all, all, all, all, all, all, all, all},
         0,
         0},
        {"combine wins over its words",
         json{{"combine", 0x0000000100000002ull}, {"combineL", 7}, {"combineH", 8}},
         {},
         2,
         1},
        {"the two words", json{{"combineL", 7}, {"combineH", 8}}, {}, 7, 8},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PresetDrawCall preset;
        ASSERT_TRUE(preset.readJson(json{{"key", c.key}}));
        // Both sides are copied into vectors so that they have one type and a failure prints the
        // elements.
        EXPECT_EQ(std::vector<std::uint64_t>(std::begin(preset.key.tmemHashes), std::end(preset.key.tmemHashes)),
                  std::vector<std::uint64_t>(c.hashes.begin(), c.hashes.end()));
        EXPECT_EQ(preset.key.combineL, c.combineL);
        EXPECT_EQ(preset.key.combineH, c.combineH);
    }
}

TEST(PresetDrawCall, TheOlderFilterFormComparesWholeModesAndWidensItsAttributesWithTheSign) {
    PresetDrawCall preset;
    ASSERT_TRUE(preset.readJson(
        json{{"filter", {{"enabledAttributes", 0x80000000u}, {"otherModeL", 3}}}, {"materialPresetName", "m"}}));
    // The 32-bit value is widened as a signed number. Its top bit is set, so the upper 32 bits
    // fill with ones; a value below 0x80000000 would keep zeros there.
    EXPECT_EQ(preset.mask.attribute, 0xFFFFFFFF80000000ull);
    // The filter gives only otherModeL, yet all three mode masks are full. The 3 itself goes into
    // the key, to be compared in every bit.
    EXPECT_EQ(preset.mask.otherModeL, 0xFFFFFFFFu);
    EXPECT_EQ(preset.mask.otherModeH, 0xFFFFFFFFu);
    EXPECT_EQ(preset.mask.geometryMode, 0xFFFFFFFFu);
    EXPECT_EQ(preset.key.otherModeL, 3u);
    EXPECT_EQ(preset.materialPresetName, "m");

    // Reading an empty object into the same preset must clear what the filter left behind, in the
    // key and in the mask.
    ASSERT_TRUE(preset.readJson(json::object()));
    EXPECT_EQ(preset.key, DrawCallKey());
    EXPECT_EQ(preset.mask, DrawCallAttributeMask());
}

TEST(PresetDrawCall, WrittenAndReadBackIsTheSameWithNoOlderFields) {
    PresetDrawCall preset;
    preset.enabled = true;
    // The zero in slot 2 must keep its place between non-zero hashes and not end the list. The
    // others, such as 0xF000000000000001 in slot 1, are too large for a signed 64-bit integer.
    for (int i = 0; i < 8; ++i) preset.key.tmemHashes[i] = i == 2 ? 0 : 0xF000000000000000ull + i;
    preset.key.combineL = 0x00FFFFFF;
    preset.key.combineH = 0xFFFE793C;
    preset.key.otherModeL = 0x0C192078;
    preset.key.otherModeH = 0x00102CF0;
    preset.key.geometryMode = 0x00230005;
    preset.mask = {0x30, 0x300000, 0x4, 0x8000000000000980ull};
    preset.materialPresetName = "metal";
    json written;
    ASSERT_TRUE(preset.writeJson(written));
    EXPECT_EQ(written.at("key").at("tmemHashes").size(), 8u);
    // Each older name is looked for at both levels, since filter was read beside the key and the
    // other two inside it.
    for (const char* older : {"filter", "textureHashes", "combine"}) {
        EXPECT_FALSE(written.contains(older));
        EXPECT_FALSE(written.at("key").contains(older));
    }
    PresetDrawCall read;
    ASSERT_TRUE(read.readJson(written));
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.key, preset.key);
    EXPECT_EQ(read.mask, preset.mask);
    EXPECT_EQ(read.materialPresetName, "metal");
}

TEST(PresetVectors, ThreeAndFourFloatsBecomeArraysOfAsManyNumbers) {
    // The three-component call gets the same four floats and must stop after 0.0, leaving out the
    // 8.
    const float values[4] = {1.5f, -2.0f, 0.0f, 8.0f};
    EXPECT_EQ(vec3ToJson(values), json::array({1.5, -2.0, 0.0}));
    EXPECT_EQ(vec4ToJson(values), json::array({1.5, -2.0, 0.0, 8.0}));
}

}  // namespace
}  // namespace Lantern
