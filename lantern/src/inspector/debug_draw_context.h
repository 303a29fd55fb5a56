#pragma once
// An immediate-mode 3D drawing context: during a frame, points, lines and triangles would be
// submitted in layers; at the end of the frame they become draw lists, those of the sorted set
// back to front from the view origin. One context lives for the whole process and every
// inspector frame begins and ends it; nothing in this program submits to it yet, so its frames
// end with empty lists.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "lantern/src/common/shader_records.h"

namespace Lantern {

class DebugDrawContext {
public:
    enum Primitive : std::uint32_t { Triangles = 0, Lines = 1, Points = 2, None = 3 };

    struct Vertex {
        float position[3] = {};
        std::uint32_t values[2] = {};
    };
    static_assert(sizeof(Vertex) == 20);

    struct DrawList {
        std::uint32_t layer = 0;
        std::uint32_t primitive = 0;
        const Vertex* vertices = nullptr;
        std::uint32_t vertexCount = 0;
    };

    struct TextDrawList {
        std::uint32_t layer = 0;
        const char* text = nullptr;
        std::uint32_t count = 0;
        const std::vector<char>* buffer = nullptr;
    };

    // What whoever drives the context sets before a frame begins.
    struct Inputs {
        bool keysDown[5] = {};
        float viewOrigin[3] = {};
        float viewDirection[3] = {0.0f, 0.0f, 1.0f};
        std::array<std::array<float, 4>, 6> planes;
        bool leaveOutFirstPlane = false;
        Inputs();
    };

    DebugDrawContext();

    // The process-wide context.
    static DebugDrawContext& current();

    void beginFrame();
    void endFrame();
    void pushLayer(std::uint32_t id);
    // The vertex lists a primitive kind of the current layer is added to.
    std::vector<Vertex>& unsortedList(Primitive kind) { return unsorted_[3 * currentLayer_ + kind]; }
    std::vector<Vertex>& sortedList(Primitive kind) { return sorted_[3 * currentLayer_ + kind]; }

    Inputs inputs;
    const std::vector<DrawList>& drawLists() const { return drawLists_; }
    const std::vector<TextDrawList>& textDrawLists() const { return textDrawLists_; }
    const std::vector<std::array<float, 4>>& activePlanes() const { return activePlanes_; }
    std::uint32_t mode() const { return mode_; }
    bool toggled() const { return toggled_; }
    bool frameEnded() const { return frameEnded_; }

private:
    void sortLayers();
    void readKeyEdges();

    std::vector<std::uint32_t> colorStack_{0xFFFFFFFFu};
    std::vector<float> sizeStack_{1.0f};
    std::vector<float> lineWidthStack_{1.0f};
    std::vector<std::uint8_t> depthTestStack_{0};
    std::vector<Matrix4> matrixStack_{Matrix4::identity()};
    std::vector<std::uint32_t> idStack_{0x811C9DC5u};
    std::vector<std::uint32_t> layerStack_;

    std::vector<std::uint32_t> layers_;
    std::vector<std::vector<Vertex>> unsorted_;
    std::vector<std::vector<Vertex>> sorted_;
    std::vector<std::vector<char>> texts_;
    std::uint32_t currentLayer_ = 0;
    std::vector<char> textBuffer_;

    std::vector<DrawList> drawLists_;
    std::vector<TextDrawList> textDrawLists_;
    bool sortingDone_ = false;
    bool frameEnded_ = false;
    std::uint32_t primitiveInProgress_ = None;
    std::uint32_t primitiveVertexCount_ = 0;

    bool lastKeysDown_[5] = {};
    bool keysDown_[5] = {};
    std::vector<std::array<float, 4>> activePlanes_;
    bool toggled_ = false;
    std::uint32_t mode_ = 0;
    std::uint32_t selection_[2] = {};
    std::uint64_t selectionKey_ = 0;
    float selectionDistance_ = std::numeric_limits<float>::max();
};

}  // namespace Lantern
