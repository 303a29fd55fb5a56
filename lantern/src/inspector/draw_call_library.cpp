// Matching runs on every draw-call flush, so a key is matched against the presets once and its
// answer kept by key hash: a frame repeats the same few keys many times over.
#include "lantern/src/inspector/draw_call_library.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace Lantern {

namespace {

// Every non-zero hash of `wanted` occurs in `among`, scanned up to its first empty slot.
bool hashesContained(const std::uint64_t (&wanted)[8], const std::uint64_t (&among)[8]) {
    // A list without hashes is contained in anything, so one call cannot tell an untextured key
    // from a textured one. presetMatches therefore calls this both ways round.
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

// The mask works as a remainder because the slot count is a power of two: insert starts at 64 and
// doubles. With 64 slots, hash 453 goes to slot 453 & 63 = 5.
std::size_t KeyMatchTable::slotOf(std::uint64_t keyHash) const {
    return static_cast<std::size_t>(keyHash) & (slots_.size() - 1);
}

const KeyMatchTable::Entry* KeyMatchTable::find(std::uint64_t keyHash) const {
    // Without slots the mask would wrap around and the probe would read an empty vector.
    if (slots_.empty()) return nullptr;
    for (std::size_t slot = slotOf(keyHash);; slot = (slot + 1) & (slots_.size() - 1)) {
        const Entry& entry = slots_[slot];
        // Entries are not removed one by one, so the first unused slot proves the hash absent. The
        // half-empty table guarantees that such a slot exists.
        if (!entry.used) return nullptr;
        if (entry.keyHash == keyHash) return &entry;
    }
}

// Does not look for an existing entry, so call find first, as findMatch does. Growing moves the
// entries, which invalidates pointers that find returned earlier.
void KeyMatchTable::insert(std::uint64_t keyHash, std::uint32_t first, std::uint32_t count) {
    // Kept at most half full, so that a probe ends after a step or two.
    if (2 * (size_ + 1) > slots_.size()) {
        std::vector<Entry> old = std::move(slots_);
        // The first insert allocates 64 slots and the 33rd, as 2 * 33 > 64, grows them to 128.
        // Entries are inserted anew because their slots depend on the mask; the doubled table has
        // room, so this recursion does not grow it again.
        slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Entry{});
        size_ = 0;
        for (const Entry& entry : old) {
            if (entry.used) insert(entry.keyHash, entry.first, entry.count);
        }
    }
    std::size_t slot = slotOf(keyHash);
    while (slots_[slot].used) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = Entry{keyHash, first, count, true};
    size_++;
}

bool DrawCallLibrary::presetMatches(const PresetDrawCall& preset, const DrawCallKey& key) {
    if (!preset.enabled) return false;
    // An attribute whose bit is clear is not compared, so an enabled preset with no bits set
    // matches every key.
    const DrawCallAttributeMask& mask = preset.mask;
    const DrawCallKey& wanted = preset.key;
    // Containment both ways compares the hashes as sets: order and repeats do not matter, but {A}
    // does not match {A, B}.
    if ((mask.attribute & DrawCallAttributeMask::TextureHashes) != 0 &&
        (!hashesContained(wanted.tmemHashes, key.tmemHashes) || !hashesContained(key.tmemHashes, wanted.tmemHashes))) {
        return false;
    }
    if ((mask.attribute & DrawCallAttributeMask::Combine) != 0 && key.combineL != wanted.combineL &&
        key.combineH != wanted.combineH) {
        return false;
    }
    // Only bits set in the masks count: under mask 0xF0, modes 0x12 and 0x1F agree, since both
    // give 0x10.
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
    if (const KeyMatchTable::Entry* known = processedKeys.find(hash)) {
        return {matchPositions.data() + known->first, known->count};
    }
    // Kept as an index because the pushes below may reallocate matchPositions. For the same reason
    // a returned span holds only until the next new key is matched.
    const std::uint32_t first = static_cast<std::uint32_t>(matchPositions.size());
    for (const auto& [name, preset] : presets) {
        if (!presetMatches(preset, key)) continue;
        const auto material = materialPresets.find(preset.materialPresetName);
        if (material == materialPresets.end()) continue;
        // The map and the vector grow together: a material new to the library gets the current
        // size as its position, and its copy is then pushed there. Later matches of that name
        // reuse the position.
        auto [position, added] =
            materialIndexByName.try_emplace(material->first, static_cast<std::uint32_t>(materials.size()));
        if (added) materials.push_back(material->second);
        matchPositions.push_back(position->second);
    }
    const std::uint32_t count = static_cast<std::uint32_t>(matchPositions.size()) - first;
    // An empty answer is stored too, so a key that matches nothing is not tried against the
    // presets again. After one key with two matches, a key with none is stored as first 2, count
    // 0.
    processedKeys.insert(hash, first, count);
    return {matchPositions.data() + first, count};
}

// Never matches anything itself. An unknown key and a known key without materials both give an
// empty span; processed() tells them apart.
std::span<const std::uint32_t> DrawCallLibrary::findBucket(std::uint64_t keyHash) const {
    const KeyMatchTable::Entry* known = processedKeys.find(keyHash);
    if (known == nullptr) return {};
    return {matchPositions.data() + known->first, known->count};
}

DrawCallLibraryInspector::DrawCallLibraryInspector() { editedPreset.enabled = true; }

void DrawCallLibraryInspector::beginNewPreset(const DrawCallKey& key) {
    editedPreset.key = key;
    // All bits set, so that the mode comparisons in presetMatches cover whole words until the
    // masks are narrowed.
    editedPreset.mask.otherModeL = editedPreset.mask.otherModeH = editedPreset.mask.geometryMode = 0xFFFFFFFFu;
    editedPreset.mask.attribute = ~std::uint64_t(0);
    // Set before the window is looked for, so the request stands even without an ImGui context.
    newPresetStarted = true;
    // The editor's window would come forward; no such window is drawn, so nothing does.
    if (ImGui::GetCurrentContext() != nullptr && ImGui::FindWindowByName(windowTitle) != nullptr) {
        ImGui::SetWindowCollapsed(windowTitle, false);
        ImGui::SetWindowFocus(windowTitle);
    }
}

}  // namespace Lantern
