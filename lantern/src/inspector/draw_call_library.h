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

// The keys already matched and their answers, by key hash: an open-addressed table indexed by
// the low bits of the hash (an XXH3 hash is already evenly spread), so that the lookup every
// draw makes costs about as little as hashing its key.
class KeyMatchTable {
public:
    struct Entry {
        std::uint64_t keyHash = 0;
        std::uint32_t first = 0;  // in the library's match positions
        std::uint32_t count = 0;
        bool used = false;
    };

    const Entry* find(std::uint64_t keyHash) const;
    void insert(std::uint64_t keyHash, std::uint32_t first, std::uint32_t count);
    std::size_t size() const { return size_; }

private:
    std::size_t slotOf(std::uint64_t keyHash) const;
    std::vector<Entry> slots_;
    std::size_t size_ = 0;
};

class DrawCallLibrary {
public:
    // The material positions (in `materials`) that apply to draws of this key, in library
    // order. The presets are matched once per key hash; later changes to the library do not
    // change an answer already given.
    std::span<const std::uint32_t> findMatch(const DrawCallKey& key,
                                             const std::map<std::string, PresetMaterial>& materialPresets);
    // The answer kept for a key hash; empty when there is none.
    std::span<const std::uint32_t> findBucket(std::uint64_t keyHash) const;
    bool processed(std::uint64_t keyHash) const { return processedKeys.find(keyHash) != nullptr; }
    // True when the preset selects draws of this key.
    static bool presetMatches(const PresetDrawCall& preset, const DrawCallKey& key);

    std::map<std::string, PresetDrawCall> presets;
    std::vector<PresetMaterial> materials;
    std::unordered_map<std::string, std::uint32_t> materialIndexByName;
    // Every key's material positions, one after another in the order the keys were matched.
    std::vector<std::uint32_t> matchPositions;
    KeyMatchTable processedKeys;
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
