// Picking connects the shown image with the debugger's tree: a right click lists every draw of
// the frame under the cursor, nearest first (triangles by their interpolated depth, rectangles
// by drawing order, later ones nearer); hovering a row of that list highlights the draw in the
// image and clicking it opens the tree at that draw.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "lantern/src/common/matrix_functions.h"
#include "lantern/src/inspector/debugger_inspector.h"
#include "lantern/src/inspector/debugger_text.h"
#include "lantern/src/inspector/debugger_widgets.h"

namespace Lantern {

namespace {

// A draw under the cursor with its sort key. Triangles and rectangles share one 0..1 scale,
// smaller being nearer, so that they can be sorted together.
struct PickCandidate {
    PickedDrawCall drawCall;
    float depth = 0.0f;
};

// Goes through two tables, face index to vertex and vertex to screen position, and checks the
// bounds of each. A bad index gives NAN, which makes triangleHit pass over the triangle instead of
// reading outside the arrays.
Float4 screenVertex(const DrawData& data, std::size_t faceIndexPosition) {
    if (faceIndexPosition >= data.srcFaceIndices.size()) return {NAN, NAN, NAN, NAN};
    const std::uint32_t vertex = data.srcFaceIndices[faceIndexPosition];
    if (vertex >= data.screenPositions.size()) return {NAN, NAN, NAN, NAN};
    return data.screenPositions[vertex];
}

Float4 rawVertex(const DrawData& data, std::size_t vertex) {
    // Vertices are stored as four floats each, so the last one is what must fit: with 8 floats,
    // vertex 1 ends at index 7 and is read, while vertex 2 would end at 11 and gives NAN.
    if (4 * vertex + 3 >= data.triPosFloats.size()) return {NAN, NAN, NAN, NAN};
    const float* p = &data.triPosFloats[4 * vertex];
    return {p[0], p[1], p[2], p[3]};
}

// The depth at the cursor of the first of the draw's triangles that covers it within 0..1.
bool triangleHit(const DrawData& data, const Projection& projection, const DrawCall& drawCall, const Float4& cursor,
                 float& depth) {
    // Perspective and orthographic draws find their corners through the face indices; the others
    // read consecutive raw vertices. The start offset must come from the same choice, since the
    // two count in different arrays.
    const bool screen = projection.isPerspectiveOrOrthographic();
    const std::size_t start = screen ? drawCall.faceIndexStart : drawCall.rawVertexStart;
    for (std::uint32_t i = 0; i < drawCall.triangleCount; ++i) {
        Float4 v[3];
        for (int corner = 0; corner < 3; ++corner) {
            // With start 12, corner 1 of triangle 2 is at 12 + 6 + 1 = 19. The 3ull keeps the
            // product in 64 bits.
            const std::size_t position = start + 3ull * i + corner;
            v[corner] = screen ? screenVertex(data, position) : rawVertex(data, position);
        }
        const std::array<float, 2> uv = barycentricCoordinates(cursor, v[0], v[1], v[2]);
        const float u = uv[0];
        const float w = uv[1];
        // Written as a negated test so that NAN coordinates are rejected as well: every comparison
        // with NAN is false.
        if (!(u >= 0.0f && w >= 0.0f && u + w <= 1.0f)) continue;
        // Starts from the first corner's depth and adds the weighted differences. Depths 0.2, 0.6
        // and 0.4 with u = 0.5 and w = 0.25 give 0.2 + 0.2 + 0.05 = 0.45.
        const float z = v[0][2] + u * (v[1][2] - v[0][2]) + w * (v[2][2] - v[0][2]);
        // A triangle covering the cursor outside this depth range does not end the search; a later
        // triangle of the draw may still count.
        if (z >= 0.0f && z <= 1.0f) {
            depth = z;
            return true;
        }
    }
    return false;
}

}  // namespace

void DebuggerInspector::pickDrawCalls(DebuggerWidgets& widgets, const Workload& workload, float x, float y) {
    // Rectangles are tested in quarter pixels, rounded to the nearest: x = 10.3 becomes 41.
    // Triangles use the unrounded cursor.
    const std::int32_t qx = std::int32_t(std::lround(x * 4.0f));
    const std::int32_t qy = std::int32_t(std::lround(y * 4.0f));
    const Float4 cursor = {x, y, 0.0f, 0.0f};
    std::vector<PickCandidate> candidates;
    std::uint32_t n = 0;
    for (std::uint32_t p = 0; p < workload.framebufferPairCount && p < workload.framebufferPairs.size(); ++p) {
        const FramebufferPair& pair = workload.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount && j < pair.projections.size(); ++j) {
            const Projection& projection = pair.projections[j];
            // n advances in the loop header, so it counts triangle draws and missed rectangles too
            // and stays the draw's position in the whole frame.
            for (std::uint32_t k = 0; k < projection.drawCallCount && k < projection.drawCalls.size(); ++k, ++n) {
                const DrawCall& drawCall = projection.drawCalls[k];
                if (projection.type == kProjectionRectangle) {
                    if (drawCall.rect.contains(qx, qy)) {
                        // Of 4 draws, the first gets depth 1.0 and the last 0.25, so later
                        // rectangles sort nearer.
                        candidates.push_back({{p, j, k}, 1.0f - float(n) / float(workload.drawCallCount)});
                    }
                    continue;
                }
                float depth = 0.0f;
                if (triangleHit(workload.drawData, projection, drawCall, cursor, depth)) {
                    candidates.push_back({{p, j, k}, depth});
                }
            }
        }
    }
    // A click that hits no draw leaves the earlier list as it was and opens no popup.
    if (candidates.empty()) return;
    pickedDrawCalls.clear();
    // Stable, so draws of equal depth stay in drawing order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PickCandidate& a, const PickCandidate& b) { return a.depth < b.depth; });
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> listed;
    for (const PickCandidate& candidate : candidates) {
        const PickedDrawCall& d = candidate.drawCall;
        if (listed.insert({d.framebufferPair, d.projection, d.drawCall}).second) pickedDrawCalls.push_back(d);
    }
    widgets.openPopup(kPickPopup);
}

bool DebuggerInspector::drawFramebufferList(DebuggerWidgets& widgets, Workload& workload) {
    // Hovering is worked out afresh on each call. Zero is also a valid index, so these three mean
    // something only while drawCallHovered is true.
    hoveredFramebufferPair = hoveredProjection = hoveredDrawCall = 0;
    drawCallHovered = false;
    if (!widgets.beginPopup(kPickPopup)) {
        // A popup that is not open has no use for its list, and endPopup must not be called when
        // beginPopup returned false.
        pickedDrawCalls.clear();
        return selectionRequested;
    }
    for (const PickedDrawCall& picked : pickedDrawCalls) {
        const std::uint32_t p = picked.framebufferPair;
        const std::uint32_t j = picked.projection;
        const std::uint32_t k = picked.drawCall;
        // The list outlives the call that filled it, while the workload is passed in anew, so each
        // index is checked again before use and rows that no longer fit are left out.
        if (p >= workload.framebufferPairCount || p >= workload.framebufferPairs.size()) continue;
        FramebufferPair& pair = workload.framebufferPairs[p];
        if (j >= pair.projectionCount || j >= pair.projections.size()) continue;
        Projection& projection = pair.projections[j];
        if (k >= projection.drawCallCount || k >= projection.drawCalls.size()) continue;
        const std::string label =
            framebufferPairLabel(p) + " - " + projectionName(workload, p, j) + " - Call #" + std::to_string(k);
        const bool clicked = widgets.selectable(label);
        // Must directly follow the selectable, because it asks about the last widget drawn.
        if (widgets.lastItemHovered()) {
            // Written into the workload's own draw call, which is why the workload is not const
            // here.
            projection.drawCalls[k].highlightColor = HOVER_HIGHLIGHT;
            hoveredFramebufferPair = p;
            hoveredProjection = j;
            hoveredDrawCall = k;
            drawCallHovered = true;
        }
        if (clicked) {
            selectedFramebufferPair = p;
            selectedProjection = j;
            selectedDrawCall = k;
            // -1 clears any load or tile selection, which belonged to the draw selected before.
            selectedLoadOperation = selectedTextureTile = -1;
            selectionRequested = true;
            widgets.closeCurrentPopup();
            // Leaves only the loop, so endPopup still balances beginPopup.
            break;
        }
    }
    widgets.endPopup();
    return selectionRequested;
}

}  // namespace Lantern
