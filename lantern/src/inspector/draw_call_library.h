#pragma once
// The draw-call library: draw-call presets by name, each naming a material preset and saying
// through its key and mask which draws it selects. The full sync asks it, for every draw it
// flushes, which materials apply; the answer is worked out once per distinct key and kept.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "lantern/src/inspector/presets.h"

namespace Lantern {

// Spreads key hashes over buckets by FNV-1a over their eight bytes, low byte first.
struct KeyHashBucket {
    std::size_t operator()(std::uint64_t hash) const;
};

class DrawCallLibrary {
public:
    // The material positions (in `materials`) that apply to draws of this key, in library
    // order. The presets are matched once per key hash; later changes to the library do not
    // change an answer already given.
    std::span<const std::uint32_t> findMatch(const DrawCallKey& key,
                                             const std::map<std::string, PresetMaterial>& materialPresets);
    std::span<const std::uint32_t> findBucket(std::uint64_t keyHash) const;
    // True when the preset selects draws of this key.
    static bool presetMatches(const PresetDrawCall& preset, const DrawCallKey& key);

    std::map<std::string, PresetDrawCall> presets;
    std::vector<PresetMaterial> materials;
    std::unordered_map<std::string, std::uint32_t> materialIndexByName;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>, KeyHashBucket> matchesByKeyHash;
    std::unordered_map<std::uint64_t, bool, KeyHashBucket> processedKeys;
};

// The state of the library's editor. The editor's window is not drawn in this program; a
// preset begun from the debugger's "Create draw call mod" waits here.
class DrawCallLibraryInspector {
public:
    DrawCallLibraryInspector();
    // Starts a new preset matching exactly the given key, and asks for the editor's window.
    void beginNewPreset(const DrawCallKey& key);

    char newPresetNameLabel[32] = "New preset name";
    char deletePresetLabel[32] = "Delete preset";
    char windowTitle[32] = "Draw call library";
    std::string filterText;
    std::string selectedPresetName;
    char nameBuffer[256] = {};
    bool nameEdited = false;
    std::wstring presetFilePath;
    PresetDrawCall editedPreset;
    bool newPresetStarted = false;
    bool saveRequested = false;
};

}  // namespace Lantern
