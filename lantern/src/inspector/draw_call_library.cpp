// Matching runs on every draw-call flush, so a key is matched against the presets once and its
// answer kept by key hash: a frame repeats the same few keys many times over.
#include "lantern/src/inspector/draw_call_library.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace Lantern {

namespace {

constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ull;

// Every non-zero hash of `wanted` occurs in `among`, scanned up to its first empty slot.
bool hashesContained(const std::uint64_t (&wanted)[8], const std::uint64_t (&among)[8]) {
    for (std::uint64_t hash : wanted) {
        if (hash == 0) continue;
        bool found = false;
        for (std::uint64_t candidate : among) {
            if (candidate == 0) break;
            if (candidate == hash) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

std::size_t KeyHashBucket::operator()(std::uint64_t hash) const {
    std::uint64_t value = kFnvOffset;
    for (int i = 0; i < 8; ++i) {
        value ^= (hash >> (8 * i)) & 0xFF;
        value *= kFnvPrime;
    }
    return static_cast<std::size_t>(value);
}

bool DrawCallLibrary::presetMatches(const PresetDrawCall& preset, const DrawCallKey& key) {
    if (!preset.enabled) return false;
    const DrawCallAttributeMask& mask = preset.mask;
    const DrawCallKey& wanted = preset.key;
    if ((mask.attribute & DrawCallAttributeMask::TextureHashes) != 0 &&
        (!hashesContained(wanted.tmemHashes, key.tmemHashes) || !hashesContained(key.tmemHashes, wanted.tmemHashes))) {
        return false;
    }
    if ((mask.attribute & DrawCallAttributeMask::Combine) != 0 && key.combineL != wanted.combineL &&
        key.combineH != wanted.combineH) {
        return false;
    }
    if ((mask.attribute & DrawCallAttributeMask::OtherModes) != 0 &&
        ((key.otherModeL & mask.otherModeL) != (wanted.otherModeL & mask.otherModeL) ||
         (key.otherModeH & mask.otherModeH) != (wanted.otherModeH & mask.otherModeH))) {
        return false;
    }
    if ((mask.attribute & DrawCallAttributeMask::GeometryMode) != 0 &&
        (key.geometryMode & mask.geometryMode) != (wanted.geometryMode & mask.geometryMode)) {
        return false;
    }
    return true;
}

std::span<const std::uint32_t> DrawCallLibrary::findMatch(
    const DrawCallKey& key, const std::map<std::string, PresetMaterial>& materialPresets) {
    const std::uint64_t hash = key.hash();
    bool& processed = processedKeys[hash];
    if (!processed) {
        processed = true;
        for (const auto& [name, preset] : presets) {
            if (!presetMatches(preset, key)) continue;
            const auto material = materialPresets.find(preset.materialPresetName);
            if (material == materialPresets.end()) continue;
            auto [position, added] =
                materialIndexByName.try_emplace(material->first, static_cast<std::uint32_t>(materials.size()));
            if (added) materials.push_back(material->second);
            matchesByKeyHash[hash].push_back(position->second);
        }
    }
    return findBucket(hash);
}

std::span<const std::uint32_t> DrawCallLibrary::findBucket(std::uint64_t keyHash) const {
    const auto found = matchesByKeyHash.find(keyHash);
    if (found == matchesByKeyHash.end()) return {};
    return found->second;
}

DrawCallLibraryInspector::DrawCallLibraryInspector() { editedPreset.enabled = true; }

void DrawCallLibraryInspector::beginNewPreset(const DrawCallKey& key) {
    editedPreset.key = key;
    editedPreset.mask.otherModeL = editedPreset.mask.otherModeH = editedPreset.mask.geometryMode = 0xFFFFFFFFu;
    editedPreset.mask.attribute = ~std::uint64_t(0);
    newPresetStarted = true;
    // The editor's window would come forward; no such window is drawn, so nothing does.
    if (ImGui::GetCurrentContext() != nullptr && ImGui::FindWindowByName(windowTitle) != nullptr) {
        ImGui::SetWindowCollapsed(windowTitle, false);
        ImGui::SetWindowFocus(windowTitle);
    }
}

}  // namespace Lantern
