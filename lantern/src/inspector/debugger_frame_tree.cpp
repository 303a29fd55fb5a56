// The frame tree shows the records as the interpreter left them. The lists a draw refers to
// (tiles, load operations, face indices, raw vertices, transforms) are indexed workload-wide and
// read with bounds checks: a frame cut short leaves them shorter than its draws expect.
#include "lantern/src/inspector/debugger_frame_tree.h"

#include <cmath>
#include <fstream>

#include "lantern/src/common/matrix_functions.h"
#include "lantern/src/gpu/shaders/raster_shader.h"
#include "lantern/src/hle/combiner_decoding.h"
#include "lantern/src/inspector/debugger_inspector.h"
#include "lantern/src/inspector/debugger_text.h"
#include "lantern/src/inspector/debugger_widgets.h"
#include "lantern/src/inspector/file_dialog.h"
#include "lantern/src/inspector/inspection_sources.h"
#include "lantern/src/inspector/texture_replacement_inspector.h"

namespace Lantern {

namespace {

// Walks the workload as nested widgets, from pair to projection to draw call, and looks up what a
// call refers to in workload.drawData by the call's index ranges. Hover travels down as a flag and
// ends as a highlight colour written into the draw calls; a request for a new mod leaves through
// keyOut and createDrawCallModOut. While debugger.selectionRequested is set, the levels open or
// close to match the selected path and the selected item is scrolled to. Each pushId, indent and
// opened tree node must be undone on the same path, or the widgets after it are misplaced.
template <typename T>
T elementOr(const std::vector<T>& list, std::size_t index) {
    // The element is returned by value, and an index past the end gives a value-initialised T: 0
    // for numbers, the member defaults for a record such as MatrixGroup.
    return index < list.size() ? list[index] : T{};
}

// Turns a coordinate with two fraction bits into texels: 130 becomes 32.5.
double quarter(std::uint32_t value) { return double(value) / 4.0; }

// Prints the raw field beside its converted value, so both the command's bits and the texel
// position can be read.
void cornerLines(DebuggerWidgets& w, std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs, std::uint32_t lrt) {
    w.text(formatString("Upper left S %u (%0.2f)", uls, quarter(uls)));
    w.text(formatString("Upper left T %u (%0.2f)", ult, quarter(ult)));
    w.text(formatString("Lower right S %u (%0.2f)", lrs, quarter(lrs)));
    w.text(formatString("Lower right T %u (%0.2f)", lrt, quarter(lrt)));
}

// Shared by load operations and texture tiles, so a change here shows in both.
void tileLines(DebuggerWidgets& w, const LoadTile& tile) {
    labelled(w, "Addressing S", addressingName(tile.cms));
    labelled(w, "Addressing T", addressingName(tile.cmt));
    w.text(formatString("Mask S %u", tile.masks));
    w.text(formatString("Mask T %u", tile.maskt));
    w.text(formatString("Shift S %u", tile.shifts));
    w.text(formatString("Shift T %u", tile.shiftt));
    cornerLines(w, tile.uls, tile.ult, tile.lrs, tile.lrt);
    formatImageFormat(w, "Color format:", tile.fmt);
    formatImageSize(w, "Pixel size:", tile.siz);
    w.text(formatString("Line %u", tile.line));
    w.text(formatString("TMEM %u", tile.tmem));
    w.text(formatString("Palette %u", tile.palette));
}

// The format comes in as a parameter and must hold exactly four floating-point conversions; c must
// point to at least four floats.
void colourLine(DebuggerWidgets& w, const char* format, const float* c) {
    w.text(formatString(format, double(c[0]), double(c[1]), double(c[2]), double(c[3])));
}

// The viewport's clip rectangle in quarter pixels: the edges the four clip ratios put it at.
SubpixelRect clipRect(const RSPViewport& viewport, const std::int16_t ratios[4]) {
    // One clip edge on an axis, times 4 and rounded to quarter pixels. With translate 160 and
    // scale 160, ratio 1 gives 0 and ratio -1 gives 320 pixels, that is 1280.
    auto edge = [&](int axis, std::int16_t ratio) {
        return std::int32_t(lroundf((viewport.translate[axis] - ratio * viewport.scale[axis]) * 4.0f));
    };
    // Ratios 0 and 2 belong to the horizontal axis, 1 and 3 to the vertical one.
    const std::int32_t a = edge(0, ratios[0]);
    const std::int32_t b = edge(1, ratios[1]);
    const std::int32_t c = edge(0, ratios[2]);
    const std::int32_t d = edge(1, ratios[3]);
    // The signs of ratio and scale decide which edge of a pair is the smaller, so the corners are
    // ordered here.
    return SubpixelRect(std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d));
}

// Replaces an existing file. The path is taken as UTF-8, so names outside the system code page
// work on Windows too. If the file cannot be opened, nothing is written.
void writeFile(const std::string& path, const void* bytes, std::size_t size, std::ios::openmode mode) {
    std::ofstream file(std::filesystem::u8path(path), mode | std::ios::trunc);
    if (file) file.write(static_cast<const char*>(bytes), std::streamsize(size));
}

}  // namespace

void DebuggerFrameTree::draw() {
    // The pair count is stored apart from the vector, so the smaller of the two bounds the loop.
    const std::uint32_t count =
        std::min<std::uint32_t>(workload.framebufferPairCount, workload.framebufferPairs.size());
    for (std::uint32_t p = 0; p < count; ++p) drawPair(p);
}

// Tests only the first two levels of the selection; drawCall adds the draw call index itself.
bool DebuggerFrameTree::selectedPath(std::uint32_t p, std::uint32_t j) const {
    return p == debugger.selectedFramebufferPair && j == debugger.selectedProjection;
}

// Writes to the records themselves, which is why the projection is taken by mutable reference.
void DebuggerFrameTree::highlightProjection(Projection& projection) {
    for (DrawCall& call : projection.drawCalls) call.highlightColor = DebuggerInspector::HOVER_HIGHLIGHT;
}

void DebuggerFrameTree::highlightPair(FramebufferPair& pair) {
    for (Projection& projection : pair.projections) highlightProjection(projection);
}

void DebuggerFrameTree::drawPair(std::uint32_t p) {
    DebuggerWidgets& w = services.widgets;
    FramebufferPair& pair = workload.framebufferPairs[p];
    // Projections and calls are numbered from 0 again under each parent, so the index on the id
    // stack keeps their widgets apart.
    w.pushId(int(p));
    // Must come before the header it applies to. Pairs off the selected path get false, so a new
    // selection also folds them up.
    if (debugger.selectionRequested) w.requestNextOpen(p == debugger.selectedFramebufferPair);
    const bool open = w.collapsingHeader(framebufferPairLabel(p));
    // Hover refers to the last item drawn, so it is read before the details put other items after
    // the header.
    const bool hovered = w.lastItemHovered();
    if (open) {
        drawPairDetails(pair);
        drawOperations(pair);
        for (std::uint32_t j = 0; j < pair.projectionCount && j < pair.projections.size(); ++j) {
            // An open pair hands its hover down, and the calls get marked further below.
            drawProjection(p, j, hovered);
        }
    } else if (hovered) {
        // A closed pair draws no children that could take the hover, so its calls are marked
        // directly.
        highlightPair(pair);
    }
    w.popId();
}

void DebuggerFrameTree::drawPairDetails(const FramebufferPair& pair) {
    DebuggerWidgets& w = services.widgets;
    w.indent();
    w.text(formatString("Display List Address: 0x%08X", pair.displayListAddress));
    // The cast makes the argument match %llu on platforms where std::uint64_t is unsigned long.
    w.text(formatString("Display List Counter: %llu", static_cast<unsigned long long>(pair.displayListCounter)));
    labelled(w, "Flush Reason:", flushReasonText(pair.flushReason));
    w.newLine();
    w.text("Color:");
    w.indent();
    w.text(formatString("Address: %u / 0x%X", pair.colorImageAddress, pair.colorImageAddress));
    formatImageFormat(w, "Color format:", pair.colorImageFormat);
    formatImageSize(w, "Pixel size:", pair.colorImagePixelSize);
    w.text(formatString("Width: %u", pair.colorImageWidth));
    w.unindent();
    w.text("Depth:");
    w.indent();
    w.text(formatString("Address: %u / 0x%X", pair.depthImageAddress, pair.depthImageAddress));
    w.text(formatString("Read: %d", pair.depthRead));
    w.text(formatString("Write: %d", pair.depthWrite));
    w.unindent();
    const SubpixelRect& c = pair.drawColorArea;
    const SubpixelRect& d = pair.drawDepthArea;
    // Both areas are printed in raw quarter pixels: 1280 stands for 320 pixels.
    w.text(formatString("Draw Color Area: %d %d %d %d", c.ulx, c.uly, c.lrx, c.lry));
    w.text(formatString("Draw Depth Area: %d %d %d %d", d.ulx, d.uly, d.lrx, d.lry));
    w.unindent();
    w.newLine();
}

void DebuggerFrameTree::drawOperations(const FramebufferPair& pair) {
    DebuggerWidgets& w = services.widgets;
    // Index 0 holds the start operations and 1 the end operations; the label and the id below
    // depend on this order.
    const std::vector<FramebufferOperation> lists[2] = {pair.startOperations, pair.endOperations};
    for (int list = 0; list < 2; ++list) {
        if (lists[list].empty()) continue;
        // Both lists number their operations from 0, so the list index goes on the id stack to
        // tell them apart.
        w.pushId(list);
        const std::string label = std::string("Framebuffer Operations") + (list == 0 ? "(Start)" : "(End)");
        if (w.treeNode(label, label)) {
            w.indent();
            for (std::size_t n = 0; n < lists[list].size(); ++n) {
                const std::string node = "Operation #" + std::to_string(n);
                // A closed node has pushed nothing, so skipping ahead here leaves no indent or pop
                // owed.
                if (!w.treeNode(node, node)) continue;
                w.indent();
                drawOperation(lists[list][n]);
                w.unindent();
                w.treePop();
            }
            w.unindent();
            w.treePop();
        }
        w.popId();
    }
}

void DebuggerFrameTree::drawOperation(const FramebufferOperation& op) {
    DebuggerWidgets& w = services.widgets;
    auto id = [](std::uint64_t value) { return static_cast<unsigned long long>(value); };
    // The type decides which fields of the record are shown, so a new operation type needs its own
    // case or it appears as "Unknown".
    switch (op.type) {
        case FramebufferOperation::WriteChanges:
            w.text("WriteChanges");
            w.text(formatString("Address: 0x%08X", op.address));
            w.text(formatString("Tile ID: %llu", id(op.tileId)));
            break;
        case FramebufferOperation::CreateTileCopy:
            w.text("CreateTileCopy");
            // The operation and its tile each carry an address, so the two are labelled
            // separately.
            w.text(formatString("Address (Operation): 0x%08X", op.address));
            w.text(formatString("Tile ID: %llu", id(op.tileId)));
            w.text(formatString("Address (Tile): 0x%08X", op.tile.address));
            w.text(formatString("Left: %u", op.tile.left));
            w.text(formatString("Top: %u", op.tile.top));
            w.text(formatString("Right: %u", op.tile.right));
            w.text(formatString("Bottom: %u", op.tile.bottom));
            formatImageSize(w, "Pixel Size:", op.tile.siz);
            formatImageFormat(w, "Pixel Format:", op.tile.fmt);
            break;
        case FramebufferOperation::ReinterpretTile:
            w.text("ReinterpretTile");
            w.text(formatString("Source Tile ID: %llu", id(op.srcTileId)));
            formatImageSize(w, "Source Pixel Size:", op.srcSiz);
            formatImageFormat(w, "Source Pixel Format:", op.srcFmt);
            w.text(formatString("Destination Tile ID: %llu", id(op.dstTileId)));
            formatImageSize(w, "Destination Pixel Size:", op.dstSiz);
            formatImageFormat(w, "Destination Pixel Format:", op.dstFmt);
            w.text(formatString("UL Scale S: %d", op.ulScaleS));
            w.text(formatString("UL Scale T: %d", op.ulScaleT));
            w.text(formatString("Texel Shift: %u %u", op.texelShift[0], op.texelShift[1]));
            w.text(formatString("Texel Mask: 0x%X 0x%X", op.texelMask[0], op.texelMask[1]));
            w.text(formatString("TLUT Hash: 0x%016llx", id(op.tlutHash)));
            break;
        default:
            w.text("Unknown");
            break;
    }
}

void DebuggerFrameTree::drawProjection(std::uint32_t p, std::uint32_t j, bool pairHovered) {
    DebuggerWidgets& w = services.widgets;
    Projection& projection = workload.framebufferPairs[p].projections[j];
    w.indent();
    w.pushId(int(j));
    // Compares pair and projection together, because the same projection index occurs under other
    // pairs too.
    if (debugger.selectionRequested) w.requestNextOpen(selectedPath(p, j));
    const bool open = w.collapsingHeader(projectionName(workload, p, j));
    // Hovering the pair's header counts as hovering this projection, so the highlight reaches
    // calls inside open projections.
    const bool hovered = pairHovered || w.lastItemHovered();
    if (open) {
        w.indent();
        drawProjectionDetails(projection);
        // Bounded by the recorded count as well as by the vector's size, as in the loop over
        // projections.
        for (std::uint32_t k = 0; k < projection.drawCallCount && k < projection.drawCalls.size(); ++k) {
            drawCall(p, j, k, hovered);
        }
        w.unindent();
    } else if (hovered) {
        // With the header closed, drawCall does not run for these calls, so the highlight is set
        // from here.
        highlightProjection(projection);
    }
    w.popId();
    w.unindent();
}

void DebuggerFrameTree::drawProjectionDetails(const Projection& projection) {
    DebuggerWidgets& w = services.widgets;
    const SubpixelRect& s = projection.bounds;
    w.text(formatString("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry));
    w.newLine();
    // Rectangle and triangle projections stop here; the viewport and matrices below are looked up
    // for the perspective and orthographic kinds only.
    if (!projection.isPerspectiveOrOrthographic()) return;
    const DrawData& data = workload.drawData;
    const std::uint32_t t = projection.transformsIndex;
    const RSPViewport viewport = elementOr(data.rspViewportVector, t);
    std::int16_t ratios[4] = {};
    // The ratios lie in one flat list, four per transform: transform 2 reads entries 8 to 11. The
    // 4ull does the product in 64 bits, so a large index cannot wrap.
    for (int i = 0; i < 4; ++i) ratios[i] = elementOr(data.viewportClipRatios, 4ull * t + i);
    // Derived for display from the viewport and ratios above, not read from a record.
    const SubpixelRect rect = clipRect(viewport, ratios);
    w.newLine();
    w.text(formatString("Viewport Scale: %f %f %f", double(viewport.scale[0]), double(viewport.scale[1]),
                        double(viewport.scale[2])));
    w.text(formatString("Viewport Translate: %f %f %f", double(viewport.translate[0]), double(viewport.translate[1]),
                        double(viewport.translate[2])));
    w.text(formatString("Viewport Clip Ratios: %d %d %d %d", ratios[0], ratios[1], ratios[2], ratios[3]));
    w.text(formatString("Viewport Rect: %d %d %d %d", rect.ulx, rect.uly, rect.lrx, rect.lry));
    w.newLine();
    // Two lookups lead to the group: transform to group index, then index to record. A missing
    // index reads as 0 and so shows group 0.
    const std::uint32_t group = elementOr(data.viewProjTransformGroupIndices, t);
    formatMatrixFlags(w, "Matrix group:", elementOr(data.matrixGroups, group));
    printMatrix(w, "View (estimate):", elementOr(data.viewTransforms, t));
    w.newLine();
    printMatrix(w, "Projection (estimate):", elementOr(data.projTransforms, t));
    w.newLine();
    printMatrix(w, "Merged projection (RSP):", elementOr(data.viewProjTransforms, t));
    w.newLine();
    w.newLine();
}

void DebuggerFrameTree::drawCall(std::uint32_t p, std::uint32_t j, std::uint32_t k, bool projectionHovered) {
    DebuggerWidgets& w = services.widgets;
    FramebufferPair& pair = workload.framebufferPairs[p];
    Projection& projection = pair.projections[j];
    DrawCall& call = projection.drawCalls[k];
    w.pushId(int(k));
    bool scrollHere = false;
    if (debugger.selectionRequested) {
        // The draw call index means something only within its own pair and projection, so all
        // three must match.
        const bool selected = selectedPath(p, j) && k == debugger.selectedDrawCall;
        w.requestNextOpen(selected);
        scrollHere = selected;
    }
    const bool open = w.collapsingHeader("Call #" + std::to_string(k));
    // Scrolls right after the header, so the header comes into view and not the end of its
    // details.
    if (scrollHere) w.scrollToHere();
    // The colour goes into the draw call record, for the header's own hover as well as one handed
    // down from the projection or pair.
    if (projectionHovered || w.lastItemHovered()) call.highlightColor = DebuggerInspector::HOVER_HIGHLIGHT;
    if (open) {
        w.indent();
        drawCallDetails(pair, projection, call);
        w.unindent();
    }
    w.popId();
}

// The pair is needed only for its colour image's pixel size, which decides how the fill colour is
// unpacked; the projection's kind selects the geometry view.
void DebuggerFrameTree::drawCallDetails(const FramebufferPair& pair, const Projection& projection,
                                        const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    if (w.button("Create draw call mod")) {
        // The key is built from the call and its tiles while both are at hand; the flag set next
        // tells the owner that keyOut holds a new key.
        keyOut = DrawCallKey(call, workload.drawData.callTiles);
        createDrawCallModOut = true;
    }
    const DrawAttributeChanges changes(call.drawAttributeChanges);
    if (changes.any()) {
        w.text("Draw Attributes Changed");
        w.indent();
        // Covers bits 0 to 27, where RDPExtended is the highest; a flag added above it needs a
        // higher limit here.
        for (std::uint32_t bit = 0; bit < 28; ++bit) {
            if (changes.test(bit)) w.text(DrawAttributeChanges::name(bit));
        }
        w.unindent();
    }
    if (projection.type == kProjectionRectangle) {
        const SubpixelRect& r = call.rect;
        w.newLine();
        w.text(formatString("Rect: %d %d %d %d (%0.2f %0.2f %0.2f %0.2f)", r.ulx, r.uly, r.lrx, r.lry, r.ulx / 4.0,
                            r.uly / 4.0, r.lrx / 4.0, r.lry / 4.0));
        // The step is sign-extended before it is printed as unsigned, so -1024 shows as 4294966272
        // next to its real value -1.000000 (1024 is one texel per pixel).
        w.text(formatString("Dsdx: %u (%0.6f)", std::uint32_t(std::int32_t(call.rectDsdx)), call.rectDsdx / 1024.0));
        w.text(formatString("Dtdy: %u (%0.6f)", std::uint32_t(std::int32_t(call.rectDtdy)), call.rectDtdy / 1024.0));
    }
    w.newLine();
    w.text(formatString("Triangle count: %u", call.triangleCount));
    drawGeometry(projection, call);
    drawLoadOperations(call);
    drawTextureTiles(call);
    drawCombine(call);
    drawOtherModeLow(call);
    drawOtherModeHigh(call);
    drawGeometryMode(call);
    drawColours(pair, call);
    drawShaderDumps(call);
}

void DebuggerFrameTree::drawGeometry(const Projection& projection, const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    const DrawData& data = workload.drawData;
    // Computed in 64 bits, so neither the product nor the loop ends below can wrap at 32 bits.
    const std::uint64_t corners = 3ull * call.triangleCount;
    if (!projection.isPerspectiveOrOrthographic()) {
        // Returning on a closed node is fine because nothing has been pushed or indented yet.
        if (!w.treeNode("Triangle contents", "Triangle contents")) return;
        // The 2D lists have no face indices in between: corner m indexes the floats directly.
        // Corner 5 reads position floats 20 to 23, texture coordinates 10 and 11, and colour
        // floats 20 to 23.
        for (std::uint64_t m = call.rawVertexStart; m < call.rawVertexStart + corners; ++m) {
            auto f = [&](const std::vector<float>& list, std::uint64_t i) { return double(elementOr(list, i)); };
            w.text(formatString("#%u: POS %0.3f %0.3f %0.3f %0.3f TC %0.3f %0.3f COL %0.3f %0.3f %0.3f %0.3f",
                                std::uint32_t(m), f(data.triPosFloats, 4 * m), f(data.triPosFloats, 4 * m + 1),
                                f(data.triPosFloats, 4 * m + 2), f(data.triPosFloats, 4 * m + 3),
                                f(data.triTcFloats, 2 * m), f(data.triTcFloats, 2 * m + 1),
                                f(data.triColorFloats, 4 * m), f(data.triColorFloats, 4 * m + 1),
                                f(data.triColorFloats, 4 * m + 2), f(data.triColorFloats, 4 * m + 3)));
        }
        w.treePop();
        return;
    }
    w.text(formatString("Face Indices Start: %u", call.faceIndexStart));
    if (w.treeNode("Vertex contents", "Vertex contents")) {
        for (std::uint64_t m = call.faceIndexStart; m < call.faceIndexStart + corners; ++m) {
            // A 3D corner goes through the face index list first, so a vertex shared by several
            // faces is printed once per use. A missing index reads as 0 and shows vertex 0.
            const std::uint32_t v = elementOr(data.srcFaceIndices, m);
            auto f = [&](const std::vector<float>& list, std::uint64_t i) { return double(elementOr(list, i)); };
            // Widens the byte to unsigned, the type that %u expects.
            auto b = [&](std::uint64_t i) { return unsigned(elementOr(data.srcCol, i)); };
            const Float4 transformed = elementOr(data.transformedPositions, v);
            const Float4 screen = elementOr(data.screenPositions, v);
            // The arguments must follow the format's order exactly. Each source list has its own
            // stride: vertex 7 reads srcPos 21 to 23, srcTc 14 and 15, and srcCol 28 to 31.
            w.text(formatString(
                "#%u: INDEX %u POS %0.2f %0.2f %0.2f TC %0.2f %0.2f NORM/COL %u %u %u %u VIEWPROJ %u WORLD %u FOG %u "
                "LIGHT %u/%u LOOKAT %u POS_TF %0.2f %0.2f %0.2f %0.2f POS_SCR %0.2f %0.2f %0.4f",
                std::uint32_t(m), v, f(data.srcPos, 3ull * v), f(data.srcPos, 3ull * v + 1),
                f(data.srcPos, 3ull * v + 2), f(data.srcTc, 2ull * v), f(data.srcTc, 2ull * v + 1), b(4ull * v),
                b(4ull * v + 1), b(4ull * v + 2), b(4ull * v + 3), unsigned(elementOr(data.srcViewProjIndices, v)),
                unsigned(elementOr(data.srcWorldIndices, v)), unsigned(elementOr(data.srcFogIndices, v)),
                unsigned(elementOr(data.srcLightIndices, v)), unsigned(elementOr(data.srcLightCounts, v)),
                unsigned(elementOr(data.srcLookAtIndices, v)), double(transformed[0]), double(transformed[1]),
                double(transformed[2]), double(transformed[3]), double(screen[0]), double(screen[1]),
                double(screen[2])));
        }
        w.treePop();
    }
    drawModelMatrices(call);
    w.newLine();
}

void DebuggerFrameTree::drawModelMatrices(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    const DrawData& data = workload.drawData;
    // The first string stays fixed while the label carries the numbers, so the node keeps its
    // identity when the matrix range changes.
    if (!w.treeNode("Min/Max model matrix",
                    formatString("Min/Max model matrix: %u/%u", call.minWorldMatrix, call.maxWorldMatrix))) {
        return;
    }
    w.indent();
    // When the draw uses one matrix, minimum and maximum are equal and the same matrix is printed
    // twice.
    for (const auto& [index, name] : {std::pair{call.minWorldMatrix, "Min"}, std::pair{call.maxWorldMatrix, "Max"}}) {
        w.text(formatString("%s matrix segmented address: 0x%08X", name,
                            elementOr(data.worldTransformSegmentedAddresses, index)));
        w.text(formatString("%s matrix physical address: 0x%08X", name,
                            elementOr(data.worldTransformPhysicalAddresses, index)));
        // The same two-step lookup as for the projection's group, here through the world
        // transform's own index list.
        const std::uint32_t group = elementOr(data.worldTransformGroupIndices, index);
        formatMatrixFlags(w, std::string(name) + " matrix group:", elementOr(data.matrixGroups, group));
        printMatrix(w, std::string(name) + " matrix:", elementOr(data.worldTransforms, index));
    }
    w.unindent();
    w.treePop();
}

void DebuggerFrameTree::drawLoadOperations(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    for (std::uint32_t m = 0; m < call.loadCount; ++m) {
        // Two numberings are in use: m counts within the call and serves for the id and label, g
        // is the workload-wide index that the selection uses. With loadIndex 10, m = 2 is labelled
        // #2 but is operation 12.
        const std::uint32_t g = call.loadIndex + m;
        const LoadOperation load = elementOr(workload.drawData.loadOperations, g);
        w.pushId(int(m));
        const bool selected = debugger.selectionRequested && std::int32_t(g) == debugger.selectedLoadOperation;
        if (debugger.selectionRequested) w.requestNextOpen(selected);
        const bool open = w.treeNode("Load operation", formatString("Load operation #%d:", int(m)));
        // Placed before the contents, so the view moves to the node itself.
        if (selected) w.scrollToHere();
        if (open) {
            w.indent();
            w.text("Texture");
            w.indent();
            w.text(formatString("Address: 0x%08X", load.texture.address));
            formatImageFormat(w, "Color format:", load.texture.fmt);
            formatImageSize(w, "Pixel size:", load.texture.siz);
            w.text(formatString("Width: %u", load.texture.width));
            w.unindent();
            w.text("Tile");
            w.indent();
            tileLines(w, load.tile);
            w.unindent();
            w.text("Operation");
            w.indent();
            w.text("Type:");
            w.sameLine();
            switch (load.type) {
                case LoadType::Tile:
                // Tile and palette loads give their four coordinates the same meaning, so they
                // differ only in the name printed.
                case LoadType::Palette:
                    w.text(load.type == LoadType::Tile ? "Tile" : "TLUT");
                    w.text(formatString("Tile #%u", load.tileIndex));
                    cornerLines(w, load.uls, load.ult, load.lrs, load.lrt);
                    break;
                // Blocks cannot use cornerLines: their fourth field holds DXT instead of a lower
                // right T, so it is printed raw without the quarter conversion.
                case LoadType::Block:
                    w.text("Block");
                    w.text(formatString("Tile #%u", load.tileIndex));
                    w.text(formatString("Upper left S %u (%0.2f)", load.uls, quarter(load.uls)));
                    w.text(formatString("Upper left T %u (%0.2f)", load.ult, quarter(load.ult)));
                    w.text(formatString("Lower right S %u (%0.2f)", load.lrs, quarter(load.lrs)));
                    w.text(formatString("DXT %u", load.lrt));
                    break;
                // Other types add nothing after the "Type:" label, and the closing calls below
                // still run.
                default:
                    break;
            }
            w.unindent();
            w.unindent();
            w.treePop();
        }
        w.popId();
    }
}

void DebuggerFrameTree::drawTextureTiles(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    // Cycle type 2 is the RDP's copy mode, which passes texels through without filtering.
    const bool copyMode = cycleType(call.otherModeH) == 2;
    // Bits 12 and 13 of the high word hold the texture filter, and 0 is point sampling.
    const bool pointFiltered = ((call.otherModeH >> 12) & 3) == 0;
    // The shift is 2 only for filtered draws outside copy mode. Cycle type 0 with filter field 2
    // gives 2; cycle type 2 gives 0 whatever the filter says.
    const std::uint32_t shift = !copyMode && !pointFiltered ? 2 : 0;
    for (std::uint32_t t = 0; t < call.tileCount; ++t) {
        const std::uint32_t g = call.tileIndex + t;
        const DrawCallTile tile = elementOr(workload.drawData.callTiles, g);
        w.pushId(int(t));
        // Selections name tiles by the workload-wide index g, not by the position t within the
        // call.
        const bool selected = debugger.selectionRequested && std::int32_t(g) == debugger.selectedTextureTile;
        if (debugger.selectionRequested) w.requestNextOpen(selected);
        const bool open = w.treeNode("Texture tile", formatString("Texture tile #%d:", int(t)));
        if (selected) w.scrollToHere();
        if (open) {
            w.indent();
            tileLines(w, tile.loadTile);
            w.text(formatString("Sample Width %u", tile.sampleWidth));
            w.text(formatString("Sample Height %u", tile.sampleHeight));
            // The bounds are left out when either axis has its maximum below its minimum, as they
            // then describe no texels.
            if (tile.maxS >= tile.minS && tile.maxT >= tile.minT) {
                w.text(formatString("Min Texcoord: %d %d", tile.minS, tile.minT));
                w.text(formatString("Max Texcoord: %d %d", tile.maxS, tile.maxT));
            }
            // This flag decides what the hash field means: a tile-copy id to look up when set, a
            // texture hash for the replacement inspector otherwise.
            if (tile.fromTileCopy) {
                // The copy may no longer be found under its id; the tile then shows no copy node.
                if (const std::optional<TileCopySummary> copy = services.tileCopies.findTileCopy(tile.hash)) {
                    if (w.treeNode("Tile Copy",
                                   formatString("Tile Copy ID %llu", static_cast<unsigned long long>(copy->id)))) {
                        w.indent();
                        w.text(formatString("Address %u / 0x%X", copy->address, copy->address));
                        w.text(formatString("Left %u", copy->left));
                        w.text(formatString("Top %u", copy->top));
                        w.text(formatString("Width %u", copy->width));
                        w.text(formatString("Height %u", copy->height));
                        w.unindent();
                        w.treePop();
                    }
                }
            } else {
                // Receives the filter-dependent shift computed once above, which is the same for
                // all tiles of the call.
                replacements.inspect(w, services.dialogs, tile.hash, shift);
            }
            if (w.button("Dump TMEM")) dumpTMEM(tile.hash);
            w.unindent();
            w.treePop();
        }
        w.popId();
    }
}

void DebuggerFrameTree::dumpTMEM(std::uint64_t hash) {
    // The bytes are fetched before the dialog opens, so no file name is asked for when there is
    // nothing to save.
    const std::optional<std::vector<std::uint8_t>> bytes = services.textures.tmemBytes(hash, workload.frameNumber);
    if (!bytes) return;
    const std::string path = services.dialogs.saveFile({{"BIN Files", "bin"}});
    // An empty path means that no file was chosen. Binary mode matters on Windows, where text mode
    // would write an extra 0x0D before each 0x0A byte.
    if (!path.empty()) writeFile(path, bytes->data(), bytes->size(), std::ios::binary);
}

void DebuggerFrameTree::drawCombine(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    // The first word is the low half of the packed 64-bit value; swapping the two words would
    // decode a different formula.
    const std::uint32_t first = call.combineW0();
    const std::uint32_t second = call.combineW1();
    if (!w.treeNode("Combine", formatString("Combine: %u %u", first, second))) return;
    w.indent();
    // Both cycles are listed whatever the draw's cycle type is.
    for (std::uint32_t cycle = 0; cycle < 2; ++cycle) {
        w.text(formatString("Cycle #%u:", cycle));
        w.indent();
        w.text("Color: " + colorCombinerFormula(first, second, cycle));
        w.text("Alpha: " + alphaCombinerFormula(first, second, cycle));
        w.unindent();
    }
    w.unindent();
    w.treePop();
}

void DebuggerFrameTree::drawOtherModeLow(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    const std::uint32_t l = call.otherModeL;
    if (!w.treeNode("Other mode low", formatString("Other mode low: %u", l))) return;
    w.indent();
    // Gives a single flag as 0 or 1.
    auto bit = [&](int b) { return int((l >> b) & 1); };
    w.text(alphaCompareLine(l));
    w.text(coverageDestinationLine(l));
    w.text(formatString("Coverage multiply alpha: %d", bit(12)));
    w.text(formatString("Alpha coverage select: %d", bit(13)));
    w.text(formatString("Color on coverage: %d", bit(7)));
    w.text(formatString("Anti-aliasing enabled: %d", bit(3)));
    w.text(zSourceLine(l));
    w.text(formatString("Z compare: %d", bit(4)));
    w.text(formatString("Z update: %d", bit(5)));
    w.text(zModeLine(l));
    w.text(formatString("Force blender: %d", bit(14)));
    // The blender selectors occupy the upper half of this same word, so they are listed inside
    // this node.
    drawBlender(call);
    w.unindent();
    w.treePop();
}

void DebuggerFrameTree::drawBlender(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    // The decoder takes both mode words as one value, with the high word in the upper 32 bits.
    const BlenderAnalysis blender = decodeBlenderCycles(call.otherMode());
    const std::uint32_t cycles = cycleType(call.otherModeH);
    // Two-cycle mode (1) uses two blender cycles, one-cycle mode (0) uses one, copy and fill use
    // none.
    const int used = cycles == 1 ? 2 : cycles == 0 ? 1 : 0;
    // Bit 14, the same flag that drawOtherModeLow prints as "Force blender".
    const bool force = (call.otherModeL & 0x4000) != 0;
    // Without the force flag the last cycle's blend is not counted as computed: two-cycle mode
    // drops from 2 to 1 and one-cycle mode from 1 to 0.
    const int computed = force ? used : (cycles == 1 ? 1 : 0);
    const bool simple = blender.fastPath != 0;
    w.text(formatString("Blender cycles used: %d", used));
    w.text(formatString("Blender cycles computed: %d", computed));
    w.text(formatString("Blender simple emulation: %d", int(simple)));
    // The approximation mode is shown only when no fast path was found for the blender.
    if (!simple) w.text(formatString("Blender approximation: %d", int(blender.mode)));
    for (int c = 0; c < 2; ++c) {
        const std::uint32_t l = call.otherModeL;
        // The selectors of the two cycles are interleaved in two-bit fields, cycle 0 just above
        // cycle 1, in the order P, A, M, B from the top. A word of 0x00500000 has bits 22 and 20
        // set, so M is 1 in both cycles and the other selectors are 0.
        const std::uint32_t pSel = (l >> (c == 0 ? 30 : 28)) & 3;
        const std::uint32_t aSel = (l >> (c == 0 ? 26 : 24)) & 3;
        const std::uint32_t mSel = (l >> (c == 0 ? 22 : 20)) & 3;
        const std::uint32_t bSel = (l >> (c == 0 ? 18 : 16)) & 3;
        w.text(formatString("Cycle #%d:", c));
        w.indent();
        w.text(formatString("P: %s", blenderColorName(pSel)));
        w.text(formatString("M: %s", blenderColorName(mSel)));
        w.text(formatString("A: %s", blenderAlphaName(aSel)));
        w.text(formatString("B: %s", blenderFactorName(bSel)));
        w.text(formatString("Color = (%s * %s + %s * %s)", blenderColorName(pSel), blenderAlphaName(aSel),
                            blenderColorName(mSel), blenderFactorName(bSel)));
        // The division by A + B is shown for the last computed cycle only. Forced two-cycle mode
        // puts it on cycle 1, unforced on cycle 0; with nothing computed the comparison is against
        // -1 and no cycle gets it.
        if (c == computed - 1) {
            // Joins the divisor to the formula printed just before, so no other text may come
            // between them.
            w.sameLine();
            w.text(formatString(" / (%s + %s)", blenderAlphaName(aSel), blenderFactorName(bSel)));
        }
        if (!simple) {
            const BlenderCycle& flags = blender.cycles[c];
            w.text(formatString("Passthrough: %d", int(flags.trivial)));
            w.text(formatString("Numerator can overflow: %d", int(flags.nonTrivialB)));
            w.text(formatString("Uses framebuffer color: %d", int(flags.readsMemory)));
        }
        w.unindent();
    }
}

void DebuggerFrameTree::drawOtherModeHigh(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    const std::uint32_t h = call.otherModeH;
    if (!w.treeNode("Other mode high", formatString("Other mode high: %u", h))) return;
    w.indent();
    // Each helper gets the whole high word and picks out its own field, so no shifting is done
    // here.
    labelled(w, "Cycle type:", cycleTypeName(h));
    labelled(w, "Texture filtering:", textureFilterName(h));
    labelled(w, "Texture detail:", textureDetailName(h));
    labelled(w, "Texture LUT:", textureLUTName(h));
    labelled(w, "Alpha Dither:", alphaDitherName(h));
    labelled(w, "RGB Dither:", rgbDitherName(h));
    w.text(formatString("Combiner key: %s", combinerKeyName(h)));
    w.text(formatString("Texture LOD: %s", textureLODName(h)));
    w.text(formatString("Texture perspective: %s", texturePerspectiveName(h)));
    w.unindent();
    w.treePop();
}

void DebuggerFrameTree::drawGeometryMode(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    const std::uint32_t g = call.geometryMode;
    if (!w.treeNode("Geometry mode", formatString("Geometry mode: %u", g))) return;
    w.indent();
    auto bit = [&](int b) { return int((g >> b) & 1); };
    w.text(formatString("Lighting: %d", bit(17)));
    w.text(formatString("Point lighting: %d", bit(22)));
    w.text(formatString("Texture gen: %d", bit(18)));
    w.text(formatString("Texture gen linear: %d", bit(19)));
    w.text(formatString("Fog: %d", bit(16)));
    // Cull and smooth-shading bits sit at different positions in different microcodes, so the call
    // brings its own masks. This line prints the masked bits as a number, not as 0 or 1.
    w.text(formatString("Cull flags: %u", g & call.cullBothBits));
    w.text(formatString("Shading: %u", (g >> 2) & 1));
    // Reduced to 0 or 1, because the position of the masked bit depends on the microcode.
    w.text(formatString("Shading smooth: %u", (g & call.shadingSmoothBits) != 0 ? 1u : 0u));
    w.unindent();
    w.treePop();
}

void DebuggerFrameTree::drawColours(const FramebufferPair& pair, const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    colourLine(w, "Prim color: %f %f %f %f", call.primColor);
    // The minimum is stored as an integer and must be converted to double, because %f would
    // misread an integer argument.
    w.text(formatString("Prim LOD (Frac/Min): %f %f", double(call.primLODFrac), double(call.primLODMin)));
    w.text(formatString("Prim depth (Z/DZ): %f %f", double(call.primDepth[0]), double(call.primDepth[1])));
    colourLine(w, "Env color: %f %f %f %f", call.envColor);
    colourLine(w, "Fog color: %f %f %f %f", call.fogColor);
    // The fill register has no format of its own, so the colour image decides: pixel size 3 reads
    // all 32 bits, other sizes the low 16. At size 2, 0x0001F801 is unpacked as 0xF801.
    const Float4 fill = pair.colorImagePixelSize == 3 ? unpackColorRGBA32(call.fillColor)
                                                      : unpackColorRGBA16(std::uint16_t(call.fillColor & 0xFFFF));
    colourLine(w, "Fill color: %f %f %f %f", fill.data());
    colourLine(w, "Blend color: %f %f %f %f", call.blendColor);
    const std::int32_t* k = call.convertK;
    w.text(formatString("Convert K: %d %d %d %d %d %d", k[0], k[1], k[2], k[3], k[4], k[5]));
    w.text(formatString("Key center: %f %f %f", double(call.keyCenter[0]), double(call.keyCenter[1]),
                        double(call.keyCenter[2])));
    w.text(formatString("Key scale: %f %f %f", double(call.keyScale[0]), double(call.keyScale[1]),
                        double(call.keyScale[2])));
    const SubpixelRect& s = call.scissorRect;
    // Raw quarter pixels, in the same units as the projection's scissor, which is the union of
    // these.
    w.text(formatString("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry));
    w.text(formatString("Scissor Mode: %u", unsigned(call.scissorMode)));
}

void DebuggerFrameTree::drawShaderDumps(const DrawCall& call) {
    DebuggerWidgets& w = services.widgets;
    // Both results are stored before they are tested, so both buttons get drawn; calling them
    // inside one condition could skip the second.
    const bool pixel = w.button("Dump Pixel Shader");
    const bool vertex = w.button("Dump Vertex Shader");
    if (!pixel && !vertex) return;
    // Generated only after a click, from the call's shader key; the vertex text comes first in the
    // returned pair.
    const auto [vertexText, pixelText] = RasterShader::generateShaderText(call.shaderKey);
    const std::string path = services.dialogs.saveFile({{"HLSL", "hlsl"}});
    if (path.empty()) return;
    // One file is written per click, and the pixel shader takes precedence should both flags be
    // set.
    const std::string& text = pixel ? pixelText : vertexText;
    // Shader source is written in text mode, so line ends follow the platform, unlike the TMEM
    // dump.
    writeFile(path, text.data(), text.size(), std::ios::out);
}

}  // namespace Lantern
