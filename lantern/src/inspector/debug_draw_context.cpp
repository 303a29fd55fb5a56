// The debug-draw context's frame: begin clears last frame's lists and takes the application's
// inputs (keys, view, clip planes); end turns the submitted vertex lists into draw lists, the
// sorted set's primitives merged across kinds from the farthest to the nearest.
#include "lantern/src/inspector/debug_draw_context.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

namespace {

// Vertices are kept per layer and primitive kind: slot 3 * layer + kind of both list sets belongs
// to layers_[layer], and layers with their slots outlive the frame. A frame runs from beginFrame,
// which empties the slots and takes over the inputs, through submission by layer, to endFrame,
// which emits the unsorted lists, then the sorted runs, then the text. The draw lists point into
// the slots instead of owning vertices, so they hold only until a slot changes or the next
// beginFrame clears it.
constexpr std::uint32_t kVerticesPerPrimitive[3] = {3, 2, 1};

struct SortEntry {
    // Mean squared distance from the view origin; a larger key is drawn earlier.
    float key;
    // Index of the primitive's first vertex in its list; sortLayers rewrites it once the vertices
    // have moved.
    std::uint32_t first;
};

// Dividing by the vertex count makes keys comparable across kinds. A point at distance 2 gets 4, a
// line with ends at distances 1 and 3 gets (1 + 9) / 2 = 5 and is drawn first. A count of 0 would
// divide by zero.
float meanSquaredDistance(const DebugDrawContext::Vertex* vertices, std::uint32_t count, const float* origin) {
    float sum = 0.0f;
    for (std::uint32_t v = 0; v < count; ++v) {
        float squared = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float d = vertices[v].position[i] - origin[i];
            squared += d * d;
        }
        sum += squared;
    }
    return sum / static_cast<float>(count);
}

}  // namespace

DebugDrawContext::Inputs::Inputs() {
    const float infinity = std::numeric_limits<float>::infinity();
    // An infinite fourth component marks a plane as unset, and beginFrame leaves such planes out.
    for (auto& plane : planes) plane = {infinity, infinity, infinity, infinity};
}

// Layer 0 exists from the start, so currentLayer_ indexes real slots before anyone pushes a layer.
DebugDrawContext::DebugDrawContext() { pushLayer(0); }

DebugDrawContext& DebugDrawContext::current() {
    static DebugDrawContext context;
    return context;
}

// A known id gets its old slots back, while a new one adds three to each set. That growth can move
// the outer vectors, so a reference taken earlier from unsortedList or sortedList may dangle.
void DebugDrawContext::pushLayer(std::uint32_t id) {
    const auto found = std::find(layers_.begin(), layers_.end(), id);
    if (found != layers_.end()) {
        currentLayer_ = static_cast<std::uint32_t>(found - layers_.begin());
    } else {
        currentLayer_ = static_cast<std::uint32_t>(layers_.size());
        layers_.push_back(id);
        unsorted_.resize(unsorted_.size() + 3);
        sorted_.resize(sorted_.size() + 3);
        texts_.emplace_back();
    }
    layerStack_.push_back(id);
}

void DebugDrawContext::beginFrame() {
    primitiveInProgress_ = None;
    primitiveVertexCount_ = 0;
    // Clearing keeps the capacity for the next frame, but last frame's draw lists now point at
    // dead vertices, so they are cleared as well.
    for (auto& list : unsorted_) list.clear();
    for (auto& list : sorted_) list.clear();
    for (auto& text : texts_) text.clear();
    drawLists_.clear();
    textDrawLists_.clear();
    textBuffer_.clear();
    sortingDone_ = false;
    frameEnded_ = false;

    float* direction = inputs.viewDirection;
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // A zero direction stays as it is, since normalising it would divide by zero.
    if (length > 0.0f) {
        for (int i = 0; i < 3; ++i) direction[i] /= length;
    }
    // The old key state must be saved before the new one replaces it, or readKeyEdges would find
    // no edges.
    std::copy(std::begin(keysDown_), std::end(keysDown_), lastKeysDown_);
    std::copy(std::begin(inputs.keysDown), std::end(inputs.keysDown), keysDown_);

    activePlanes_.clear();
    for (std::size_t i = 0; i < inputs.planes.size(); ++i) {
        if (i == 0 && inputs.leaveOutFirstPlane) continue;
        if (std::fabs(inputs.planes[i][3]) < std::numeric_limits<float>::infinity())
            activePlanes_.push_back(inputs.planes[i]);
    }
    readKeyEdges();
}

void DebugDrawContext::readKeyEdges() {
    // True only in the frame where the key goes down; holding it does not repeat.
    auto pressed = [&](int key) { return keysDown_[key] && !lastKeysDown_[key]; };
    auto clearSelection = [&] {
        selection_[0] = selection_[1] = 0;
        selectionKey_ = 0;
        selectionDistance_ = std::numeric_limits<float>::max();
    };
    if (pressed(4) || pressed(2) || pressed(3)) {
        // If several go down together, key 4 wins over 2, and 2 over 3.
        mode_ = pressed(4) ? 0 : pressed(2) ? 1 : 2;
        clearSelection();
    }
    if (pressed(1)) {
        toggled_ = !toggled_;
        clearSelection();
    }
}

void DebugDrawContext::endFrame() {
    frameEnded_ = true;
    for (std::size_t index = 0; index < unsorted_.size(); ++index) {
        const std::vector<Vertex>& list = unsorted_[index];
        if (list.empty()) continue;
        // Slot 7, for example, is layer index 2, kind 1 (lines).
        drawLists_.push_back({layers_[index / 3], static_cast<std::uint32_t>(index % 3), list.data(),
                              static_cast<std::uint32_t>(list.size())});
    }
    if (!sortingDone_) sortLayers();
    for (std::size_t layer = 0; layer < texts_.size(); ++layer) {
        if (texts_[layer].empty()) continue;
        textDrawLists_.push_back(
            {layers_[layer], texts_[layer].data(), static_cast<std::uint32_t>(texts_[layer].size()), &textBuffer_});
    }
}

void DebugDrawContext::sortLayers() {
    // Reused by every sort, so that a frame allocates only when it has more than before.
    static std::vector<SortEntry> entries[3];
    static std::vector<Vertex> reordered;
    for (std::size_t layer = 0; layer < layers_.size(); ++layer) {
        // Marks where this layer's sorted runs begin, so that a run is not appended to an unsorted
        // list of the same layer and kind.
        std::size_t lastListOfLayer = drawLists_.size();
        for (std::uint32_t kind = 0; kind < 3; ++kind) {
            std::vector<Vertex>& list = sorted_[3 * layer + kind];
            const std::uint32_t per = kVerticesPerPrimitive[kind];
            entries[kind].clear();
            // A trailing incomplete primitive is dropped: seven triangle vertices give entries at
            // 0 and 3 only.
            for (std::uint32_t first = 0; first + per <= list.size(); first += per) {
                entries[kind].push_back({meanSquaredDistance(&list[first], per, inputs.viewOrigin), first});
            }
            std::sort(entries[kind].begin(), entries[kind].end(),
                      [](const SortEntry& a, const SortEntry& b) { return a.key > b.key; });
            reordered.clear();
            for (SortEntry& entry : entries[kind]) {
                const std::uint32_t moved = static_cast<std::uint32_t>(reordered.size());
                reordered.insert(reordered.end(), list.begin() + entry.first, list.begin() + entry.first + per);
                // Sorted neighbours now lie side by side in memory, which lets one draw list cover
                // a run of them.
                entry.first = moved;
            }
            list.swap(reordered);
        }
        std::size_t next[3] = {};
        std::uint32_t lastKind = 0;
        for (;;) {
            int chosen = -1;
            for (std::uint32_t step = 0; step < 3; ++step) {
                const std::uint32_t kind = (lastKind + step) % 3;
                if (next[kind] >= entries[kind].size()) continue;
                // The search starts at the last kind and needs a strictly larger key, so a tie
                // continues the current run instead of opening a new draw list.
                if (chosen < 0 || entries[kind][next[kind]].key > entries[chosen][next[chosen]].key) chosen = int(kind);
            }
            if (chosen < 0) break;
            const std::uint32_t kind = static_cast<std::uint32_t>(chosen);
            const SortEntry& entry = entries[kind][next[kind]++];
            const bool sameList = drawLists_.size() > lastListOfLayer && drawLists_.back().layer == layers_[layer] &&
                                  drawLists_.back().primitive == kind;
            if (!sameList) {
                // Starts empty; the line below adds the vertices of this and each following
                // primitive of the run.
                drawLists_.push_back({layers_[layer], kind, &sorted_[3 * layer + kind][entry.first], 0});
            }
            drawLists_.back().vertexCount += kVerticesPerPrimitive[kind];
            lastKind = kind;
        }
    }
    sortingDone_ = true;
}

}  // namespace Lantern
