// The draw-call library matches a key against its presets once, keeps the answer by the key's
// hash (XXH3-64 of its 88 bytes, checked against the xxhsum tool) and copies each material it
// hands out once.
#include "lantern/src/inspector/draw_call_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/guest_harness/scratch_folder.h"

namespace Lantern {
namespace {

// Checks how draw calls are identified by a key and matched to presets. Small builders make keys
// and presets that differ only where a test wants them to; the key's hash and its construction
// from a draw are tested first, then the matching rule on its own. The library tests follow a key
// through findMatch: the presets that match name materials, the positions of their copies form the
// answer, and the answer is kept under the key's hash. The last test makes a preset from a key in
// the editor.
DrawCallKey keyOf(std::initializer_list<std::uint64_t> hashes, std::uint32_t combineL = 0x11,
                  std::uint32_t combineH = 0x22) {
    DrawCallKey key;
    std::size_t i = 0;
    for (std::uint64_t hash : hashes) key.tmemHashes[i++] = hash;
    key.combineL = combineL;
    key.combineH = combineH;
    key.otherModeL = 0x0C192078;
    key.otherModeH = 0x00102CF0;
    key.geometryMode = 0x00230005;
    return key;
}

// Builds an enabled preset whose three mode masks let every bit through, so the attribute bits
// alone decide which parts of the key are compared. With attribute 0 nothing is compared and the
// preset matches any key.
PresetDrawCall presetOf(const DrawCallKey& key, std::uint64_t attribute, const char* material = "m") {
    PresetDrawCall preset;
    preset.enabled = true;
    preset.key = key;
    preset.mask = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, attribute};
    preset.materialPresetName = material;
    return preset;
}

std::string xxhsum(const void* bytes, std::size_t size) {
    test_support::ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / "key.bin";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tool opens the file.
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(size));
    const std::string command = std::string(VELKOR_XXHSUM) + " -H3 " + file.string();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char line[256] = {};
    if (pipe == nullptr || std::fgets(line, sizeof(line), pipe.get()) == nullptr) return {};
    const std::string text = line;
    // The digest is the 16 characters after the last space, which leaves the line's newline out. A
    // failed run returns an empty string instead, and that can never equal the 16 digits the test
    // expects.
    return text.substr(text.rfind(' ') + 1, 16);
}

TEST(DrawCallKey, TheHashIsXxh3OfItsEightyEightBytesAsTheToolComputesIt) {
    const DrawCallKey key = keyOf({0x0123456789ABCDEFull, 0, 0xFEDCBA9876543210ull});
    char ours[17];
    // The width of 16 keeps leading zeros, without which a small hash would differ from the tool's
    // text; the array's last byte is for the terminator.
    std::snprintf(ours, sizeof(ours), "%016llx", static_cast<unsigned long long>(key.hash()));
    EXPECT_EQ(xxhsum(&key, sizeof(key)), ours);
}

TEST(DrawCallKey, BuiltFromADrawItsSlotsFollowTheTilesAndItsPaddingIsZero) {
    DrawCall call;
    call.combine = (std::uint64_t(0xFFFE793C) << 32) | 0x00FFFFFF;
    call.otherModeL = 1;
    call.otherModeH = 2;
    call.geometryMode = 3;
    call.tileIndex = 1;
    call.tileCount = 10;
    // The draw owns tiles 1 to 10, so slot n takes tile 1 + n: tile 3 lands in slot 2 and tile 5
    // in slot 4. Tile 9 would need slot 8, which does not exist.
    std::vector<DrawCallTile> tiles(12);
    tiles[1].hash = 0xA;
    tiles[2].hash = 0;  // no hash: its slot stays 0 before a later one
    tiles[3].hash = 0xB;
    tiles[4].hash = 0xC;
    tiles[4].fromTileCopy = 1;  // a tile copy's id is not a texture hash
    tiles[5].hash = 0xD;
    tiles[9].hash = 0xE;  // past the eighth tile
    // Built in memory full of ones, the key's padding is still zero.
    alignas(DrawCallKey) unsigned char storage[sizeof(DrawCallKey)];
    std::memset(storage, 0xFF, sizeof(storage));
    // Eight hashes take 64 bytes and five words 20, which leaves 4 bytes of padding in the 88. The
    // hash covers them too, so leftover bytes there would give equal draws different hashes.
    const DrawCallKey* key = new (storage) DrawCallKey(call, tiles);
    EXPECT_EQ(std::vector<std::uint64_t>(std::begin(key->tmemHashes), std::end(key->tmemHashes)),
              (std::vector<std::uint64_t>{0xA, 0, 0xB, 0, 0xD, 0, 0, 0}));
    EXPECT_EQ(key->combineL, 0x00FFFFFFu);
    EXPECT_EQ(key->combineH, 0xFFFE793Cu);
    EXPECT_EQ(key->padding, 0u);
    EXPECT_EQ(key->hash(), DrawCallKey(call, tiles).hash());
}

struct MatchCase {
    const char* name;
    DrawCallKey preset;
    std::uint64_t attribute;
    DrawCallKey call;
    bool matches;
};

TEST(DrawCallLibraryMatching, EachSelectedPartOfTheKeyDecides) {
    DrawCallKey otherModes = keyOf({1});
    // Clears one set bit, turning 0x0C192078 into 0x0C192068, so this key differs from keyOf({1})
    // in a single bit.
    otherModes.otherModeL ^= 0x10;
    DrawCallKey geometry = keyOf({1});
    geometry.geometryMode ^= 0x4;
    // Attribute 0x80 selects the combiner, where one equal word is enough. 0x100 selects the
    // texture hashes, compared without regard to order but in both directions: a hash that either
    // side lacks is a mismatch. An empty first slot followed by a hash fails even against an
    // identical preset.
    const MatchCase cases[] = {
        {"no part selected matches everything", keyOf({7}), 0, keyOf({1, 2}, 5, 6), true},
        {"the low combiner word alone", keyOf({}, 0x11, 0x99), 0x80, keyOf({}, 0x11, 0x22), true},
        {"the high combiner word alone", keyOf({}, 0x99, 0x22), 0x80, keyOf({}, 0x11, 0x22), true},
        {"neither combiner word", keyOf({}, 0x98, 0x99), 0x80, keyOf({}, 0x11, 0x22), false},
        {"the same hashes in another order", keyOf({2, 1}), 0x100, keyOf({1, 2}), true},
        {"a hash the call lacks", keyOf({1, 3}), 0x100, keyOf({1, 2}), false},
        {"a call hash the preset lacks", keyOf({1}), 0x100, keyOf({1, 2}), false},
        {"no hashes against a call without any", keyOf({}), 0x100, keyOf({}), true},
        {"no hashes against a call with one", keyOf({}), 0x100, keyOf({1}), false},
        {"a call whose first slot is empty", keyOf({0, 5}), 0x100, keyOf({0, 5}), false},
        {"other modes under the mask", keyOf({1}), 0x200, otherModes, false},
        {"geometry mode under the mask", keyOf({1}), 0x800, geometry, false},
        {"other modes not selected", keyOf({1}), 0x100, otherModes, true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawCallLibrary::presetMatches(presetOf(c.preset, c.attribute), c.call), c.matches);
    }
    // Attribute 0 would match any key, so only the enabled flag can cause the refusal here.
    PresetDrawCall disabled = presetOf(keyOf({}), 0);
    disabled.enabled = false;
    EXPECT_FALSE(DrawCallLibrary::presetMatches(disabled, keyOf({})));
    PresetDrawCall masked = presetOf(keyOf({1}), 0x200);
    masked.mask.otherModeL = ~0x10u;  // the differing bit is masked out
    EXPECT_TRUE(DrawCallLibrary::presetMatches(masked, otherModes));
}

TEST(DrawCallLibrary, AnEmptyLibraryFindsNothingAndRecordsTheKey) {
    DrawCallLibrary library;
    const DrawCallKey key = keyOf({1});
    EXPECT_TRUE(library.findMatch(key, {}).empty());
    EXPECT_TRUE(library.processed(key.hash()));
    EXPECT_FALSE(library.processed(keyOf({2}).hash()));
}

TEST(DrawCallLibrary, MaterialsAreCopiedOnceAndEveryMatchingPresetAddsItsPosition) {
    std::map<std::string, PresetMaterial> materials;
    materials["metal"].lightScale = 2.0f;
    materials["wood"].lightScale = 3.0f;
    DrawCallLibrary library;
    library.presets["a"] = presetOf(keyOf({}), 0, "metal");
    library.presets["b"] = presetOf(keyOf({}), 0, "metal");
    library.presets["c"] = presetOf(keyOf({}), 0, "missing");
    library.presets["d"] = presetOf(keyOf({}), 0, "wood");
    // "a" brings in metal at position 0, "b" repeats that 0, "c" adds nothing because its material
    // is not in the map, and "d" brings in wood at position 1. The span does not own its elements,
    // so they are copied out before the next findMatch.
    const std::span<const std::uint32_t> first = library.findMatch(keyOf({1}), materials);
    EXPECT_EQ(std::vector<std::uint32_t>(first.begin(), first.end()), (std::vector<std::uint32_t>{0, 0, 1}));
    const std::span<const std::uint32_t> second = library.findMatch(keyOf({2}), materials);
    EXPECT_EQ(std::vector<std::uint32_t>(second.begin(), second.end()), (std::vector<std::uint32_t>{0, 0, 1}));
    ASSERT_EQ(library.materials.size(), 2u);
    EXPECT_EQ(library.materials[1].lightScale, 3.0f);

    // Once a key is answered, later presets do not change its answer; a new key sees them.
    library.presets["e"] = presetOf(keyOf({}), 0, "wood");
    EXPECT_EQ(library.findMatch(keyOf({1}), materials).size(), 3u);
    // "a", "b", "d" and "e" each add one position and "c" still adds none.
    EXPECT_EQ(library.findMatch(keyOf({3}), materials).size(), 4u);
}

TEST(DrawCallLibrary, ManyKeysAreAllKeptWithTheirOwnAnswers) {
    std::map<std::string, PresetMaterial> materials;
    materials["m"];
    DrawCallLibrary library;
    library.presets["a"] = presetOf(keyOf({}, 7, 7), 0x80, "m");
    // Hashes start at 1 because 0 marks an empty slot. The high word 9 never equals the preset's
    // 7, so the low word decides: even i carries 7 and matches, odd i carries 8 and does not.
    for (std::uint32_t i = 0; i < 500; ++i) library.findMatch(keyOf({i + 1}, i % 2 == 0 ? 7 : 8, 9), materials);
    EXPECT_EQ(library.processedKeys.size(), 500u);
    for (std::uint32_t i = 0; i < 500; ++i) {
        // An odd key is stored with an empty answer, so an empty bucket alone does not tell a
        // processed key from an unknown one; processed() does.
        EXPECT_EQ(library.findBucket(keyOf({i + 1}, i % 2 == 0 ? 7 : 8, 9).hash()).size(), i % 2 == 0 ? 1u : 0u);
    }
}

TEST(DrawCallLibrary, AMissingMaterialContributesNothingButTheKeyIsProcessed) {
    DrawCallLibrary library;
    library.presets["a"] = presetOf(keyOf({}), 0, "missing");
    const DrawCallKey key = keyOf({1});
    EXPECT_TRUE(library.findMatch(key, {}).empty());
    EXPECT_TRUE(library.processed(key.hash()));
    EXPECT_TRUE(library.materials.empty());
}

TEST(DrawCallLibraryInspector, ANewPresetMatchesTheGivenKeyExactly) {
    DrawCallLibraryInspector editor;
    EXPECT_STREQ(editor.windowTitle, "Draw call library");
    EXPECT_TRUE(editor.editedPreset.enabled);
    EXPECT_FALSE(editor.newPresetStarted);
    const DrawCallKey key = keyOf({4, 5});
    editor.beginNewPreset(key);
    EXPECT_EQ(editor.editedPreset.key, key);
    // Each mask bit and attribute bit is set, so the new preset starts at its strictest and can be
    // loosened from there.
    EXPECT_EQ(editor.editedPreset.mask, (DrawCallAttributeMask{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, ~0ull}));
    EXPECT_TRUE(editor.newPresetStarted);
    EXPECT_TRUE(DrawCallLibrary::presetMatches(editor.editedPreset, key));
}

}  // namespace
}  // namespace Lantern
