// The debugger's window, top to bottom: pause, the frame controls, one pass over the frame that
// counts and colours its draws, the statistics, the free camera, the VI registers, the warnings,
// the 2D command groups, the draw-data lists and the frame tree. It reads the workload the
// render state designates for the inspector and writes only the draws' highlight colours and
// its own state.
#include "lantern/src/inspector/debugger_inspector.h"

#include <algorithm>

#include "lantern/src/common/matrix_functions.h"
#include "lantern/src/inspector/debugger_frame_tree.h"
#include "lantern/src/inspector/debugger_text.h"
#include "lantern/src/inspector/debugger_widgets.h"
#include "lantern/src/inspector/texture_replacement_inspector.h"

namespace Lantern {

namespace {

// Channels go in as floats from 0 to 1. The 32-bit result is the form stored in a draw's
// highlightColor, where 0 means no highlight.
std::uint32_t packed(float r, float g, float b, float a) { return packColorRGBA8({r, g, b, a}); }

// These four colours serve the native sampler view: grey for a draw without tiles, green when each
// tile is native, red when none is, blue for a mix.
const std::uint32_t kNoTiles = packed(0.25f, 0.25f, 0.25f, 0.5f);
const std::uint32_t kAllNative = packed(0.25f, 0.75f, 0.25f, 0.5f);
const std::uint32_t kNoneNative = packed(0.75f, 0.25f, 0.25f, 0.5f);
const std::uint32_t kSomeNative = packed(0.25f, 0.25f, 0.75f, 0.5f);
// Shares its value with kNoTiles, which stays unambiguous because a draw is coloured by one view
// at a time.
const std::uint32_t kGroupZero = packed(0.25f, 0.25f, 0.25f, 0.5f);

// Reads frame data through indices that may lie past the end of the list. Such an index yields a
// value-initialised T instead of an out-of-bounds read, and the result is a copy, so callers
// cannot change the list through it.
template <typename T>
T elementOr(const std::vector<T>& list, std::size_t index) {
    return index < list.size() ? list[index] : T{};
}

std::uint32_t nativeSamplerColour(const Workload& workload, const DrawCall& drawCall) {
    // Handled first because zero native tiles out of zero would otherwise satisfy the equality
    // below and show as fully native.
    if (drawCall.tileCount == 0) return kNoTiles;
    std::uint32_t native = 0;
    for (std::uint32_t t = 0; t < drawCall.tileCount; ++t) {
        // The sum is formed in size_t, so where that is 64 bits wide a large tileIndex cannot wrap
        // round to a low, valid tile.
        if (elementOr(workload.drawData.rdpTiles, std::size_t(drawCall.tileIndex) + t).nativeSampler != 0) native++;
    }
    // With tileCount 3, a count of 3 gives green, 0 gives red, and 1 or 2 gives blue.
    if (native == drawCall.tileCount) return kAllNative;
    return native == 0 ? kNoneNative : kSomeNative;
}

// Finds the draw's matrix group through its lowest world matrix and turns the group's id into a
// colour. Draws that share an ordinary id get the same seed and so the same colour, which makes a
// group visible across the frame.
std::uint32_t transformGroupColour(const Workload& workload, const DrawCall& drawCall) {
    const DrawData& data = workload.drawData;
    const std::uint32_t groupIndex = elementOr(data.worldTransformGroupIndices, drawCall.minWorldMatrix);
    // A group index past the list counts as id 0 and ends up grey, like a draw whose group really
    // has that id.
    const std::uint32_t id = groupIndex < data.matrixGroups.size() ? data.matrixGroups[groupIndex].id : 0u;
    if (id == 0) return kGroupZero;
    // The id 0xFFFFFFFF is shared by unrelated draws, so seeding with it would paint them all
    // alike. The matrix index takes its place as the seed and tells them apart.
    std::uint32_t state = id == 0xFFFFFFFFu ? drawCall.minWorldMatrix : id;
    // The two numbers are drawn in separate statements because the evaluation order of function
    // arguments is unspecified; calling the generator inside packed() could swap them between
    // compilers.
    const float r1 = nextRandomFloat(state);
    const float r2 = nextRandomFloat(state);
    // Hue separates the two kinds: blue dominates for 0xFFFFFFFF, red for other ids. With r1 and
    // r2 both 0.5, this line gives (0, 0.125, 0.625) and the next gives (0.625, 0.125, 0).
    if (id == 0xFFFFFFFFu) return packed(0.0f, 0.25f * r2, 0.25f + 0.75f * r1, 0.5f);
    return packed(0.25f + 0.75f * r2, 0.25f * r1, 0.0f, 0.5f);
}

// Register fields of the VI section: a label and the bits it shows.
struct RegisterField {
    // Must hold exactly one conversion for an unsigned value, since fieldLines passes a single
    // std::uint32_t to it.
    const char* format;
    // Position of the field's lowest bit, counted from 0.
    int low;
    // Width in bits. It has to stay below 32, because the mask is built by shifting 1u by this
    // amount.
    int count;
};

void fieldLines(DebuggerWidgets& widgets, std::uint32_t value, std::initializer_list<RegisterField> fields) {
    for (const RegisterField& field : fields) {
        // Shifts the field down to bit 0 and masks off what lies above it. For low 20 and count
        // 10, a register value of 0x00A00000 becomes 10 after the shift, and the mask 0x3FF leaves
        // it at 10.
        widgets.text(formatString(field.format, (value >> field.low) & ((1u << field.count) - 1)));
    }
}

void burstLines(DebuggerWidgets& widgets, const char* title, std::uint32_t value) {
    widgets.text(title);
    widgets.indent();
    fieldLines(widgets, value,
               {{"H Sync Width: %u", 0, 8},
                {"Color Width: %u", 8, 8},
                {"V Sync Width: %u", 16, 4},
                {"Color Start: %u", 20, 10}});
    widgets.unindent();
}

void transformLines(DebuggerWidgets& widgets, const char* title, const char* scale, const char* offset,
                    std::uint32_t value) {
    widgets.text(title);
    widgets.indent();
    // The scale sits in the low 12 bits as a step with 10 fractional bits, and the line below
    // shows its reciprocal: 0x200 is 512, so 1024 / 512 prints 2.0. A zero step prints 0.0 rather
    // than dividing by zero.
    const std::uint32_t divisor = value & 0xFFF;
    widgets.text(formatString(scale, divisor != 0 ? 1024.0 / divisor : 0.0));
    // The offset occupies bits 16 to 27 with the same 10 fractional bits, so a raw 512 prints 0.5.
    widgets.text(formatString(offset, double((value >> 16) & 0xFFF) / 1024.0));
    widgets.unindent();
}

void drawVISection(DebuggerWidgets& widgets, const VIRegisters& vi) {
    widgets.indent();
    widgets.text("Status:");
    widgets.indent();
    // The type and, further down, the anti-aliasing mode are shown by name. Both helpers take the
    // whole status register, which is why the field lists here leave out bits 0 to 1 and 8 to 9.
    labelled(widgets, "Type:", viStatusTypeName(vi.status));
    fieldLines(widgets, vi.status,
               {{"Gamma Dither Enable: %u", 2, 1},
                {"Gamma Correction Enable: %u", 3, 1},
                {"Divot Enable: %u", 4, 1},
                {"V Bus Clock Enable: %u", 5, 1},
                {"Serrate: %u", 6, 1},
                {"Test Mode: %u", 7, 1}});
    labelled(widgets, "Anti-Aliasing Mode:", viAntialiasingName(vi.status));
    fieldLines(widgets, vi.status,
               {{"Reserved: %u", 10, 1},
                {"Diagnostics: %u", 11, 1},
                {"Pixel Advance: %u", 12, 4},
                {"Dither Filter: %u", 16, 1}});
    widgets.unindent();
    widgets.text(formatString("Origin: %u / 0x%X", vi.origin, vi.origin));
    widgets.text(formatString("Width: %u", vi.width));
    widgets.text(formatString("Intr: %u", vi.intr));
    widgets.text(formatString("V Current Line: %u", vi.currentLine));
    burstLines(widgets, "Burst:", vi.burst);
    widgets.text(formatString("V Sync: %u", vi.vSync));
    widgets.text("H Sync:");
    widgets.indent();
    fieldLines(widgets, vi.hSync, {{"H Sync: %u", 0, 12}, {"Leap: %u", 16, 5}});
    widgets.unindent();
    widgets.text("Leap:");
    widgets.indent();
    fieldLines(widgets, vi.leap, {{"Leap A: %u", 16, 12}, {"Leap B: %u", 0, 12}});
    widgets.unindent();
    widgets.text("H Region:");
    widgets.indent();
    fieldLines(widgets, vi.hStart, {{"H Start: %u", 16, 10}, {"H End: %u", 0, 10}});
    widgets.unindent();
    widgets.text("V Region:");
    widgets.indent();
    fieldLines(widgets, vi.vStart, {{"V Start: %u", 16, 10}, {"V End: %u", 0, 10}});
    widgets.unindent();
    burstLines(widgets, "V Burst:", vi.vBurst);
    transformLines(widgets, "X Transform:", "X Scale: %f", "X Offset: %f", vi.xScale);
    transformLines(widgets, "Y Transform:", "Y Scale: %f", "Y Offset: %f", vi.yScale);
    widgets.unindent();
}

// A header whose lines are indented, drawn only when its list has any.
template <typename List, typename Line>
void listHeader(DebuggerWidgets& widgets, const char* title, const List& list, Line line) {
    // The emptiness test comes first so that the short circuit keeps the header itself from being
    // submitted for an empty list.
    if (list.empty() || !widgets.collapsingHeader(title)) return;
    widgets.indent();
    for (std::size_t i = 0; i < list.size(); ++i) line(i, list[i]);
    widgets.unindent();
}

void drawDrawDataLists(DebuggerWidgets& widgets, const DrawData& data) {
    listHeader(widgets, "Fog", data.rspFogVector, [&](std::size_t i, const RSPFog& fog) {
        widgets.text(formatString("Fog #%zu: Mul %f Offset %f", i, double(fog.mul), double(fog.offset)));
    });
    listHeader(widgets, "Lights", data.rspLightVector, [&](std::size_t i, const RSPLight& l) {
        widgets.text(formatString("Light #%zu: DirPos %f %f %f COL %f %f %f COLC %f %f %f KC %u KL %u KQ %u", i,
                                  double(l.posDir[0]), double(l.posDir[1]), double(l.posDir[2]), double(l.col[0]),
                                  double(l.col[1]), double(l.col[2]), double(l.colc[0]), double(l.colc[1]),
                                  double(l.colc[2]), l.kc, l.kl, l.kq));
    });
    listHeader(widgets, "LookAt", data.rspLookAtVector, [&](std::size_t i, const RSPLookAt& l) {
        widgets.text(formatString("LookAt #%zu: X %f %f %f Y %f %f %f", i, double(l.x[0]), double(l.x[1]),
                                  double(l.x[2]), double(l.y[0]), double(l.y[1]), double(l.y[2])));
    });
    // srcModifyPos is a flat list of two-word entries. They are paired up first so that listHeader
    // can count, hide and number them like the other lists.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> modifies;
    // Testing i + 1 drops a lone trailing word and also keeps an empty list from being read.
    for (std::size_t i = 0; i + 1 < data.srcModifyPos.size(); i += 2) {
        modifies.emplace_back(data.srcModifyPos[i], data.srcModifyPos[i + 1]);
    }
    listHeader(widgets, "Modify", modifies, [&](std::size_t, const std::pair<std::uint32_t, std::uint32_t>& m) {
        // Bit 0 of the first word chooses Z or XY and the remaining bits are the index. A first
        // word of 7 therefore shows "Modify Z" with #3, and 6 shows "Modify XY" with #3.
        widgets.text((m.first & 1) != 0 ? "Modify Z" : "Modify XY");
        widgets.sameLine();
        widgets.text(formatString("#%u: %u (Raw value)", m.first >> 1, m.second));
    });
}

}  // namespace

// Opaque enough to stand out from the view colours, none of which mixes full red with full blue.
const std::uint32_t DebuggerInspector::HOVER_HIGHLIGHT = packed(1.0f, 0.0f, 1.0f, 0.5f);

// Runs once per shown frame, and the order of its sections matters: the controls set the view
// state that the colouring pass reads, and that pass must finish before the sections that paint
// hover highlights over its result.
void DebuggerInspector::draw(DebuggerServices& services, const VIRegisters& videoInterface, Workload& workload,
                             DrawCallKey& keyOut, bool& createDrawCallModOut) {
    DebuggerWidgets& widgets = services.widgets;
    TextureReplacementInspector replacements(services.textures, "Replace error", "Replace outdated",
                                             "Replace directory only");
    // Cleared on entry, so a true value seen by the caller comes from this very call.
    createDrawCallModOut = false;
    widgets.beginChild("##debugger");

    // Button and key share one condition, so using both in the same frame toggles the pause once,
    // not twice.
    if (widgets.button(paused ? "Resume (F4)" : "Pause (F4)") || widgets.keyPressed(kPauseScancode, true)) {
        paused = !paused;
    }
    drawFrameControls(widgets, workload);

    // colourDrawCalls adds to these two, so they must start at zero.
    std::uint32_t syncs = 0;
    std::uint32_t triangles = 0;
    colourDrawCalls(workload, syncs, triangles);
    widgets.text("Frame stats");
    widgets.text(formatString("Draw calls: %u", workload.drawCallCount));
    widgets.text(formatString("Triangles: %u", triangles));
    widgets.text(formatString("Framebuffer Pairs: %u", workload.framebufferPairCount));
    widgets.text(formatString("RDRAM Synchronizations: %u", syncs));
    widgets.newLine();

    drawFreeCameraControl(widgets, workload);
    if (widgets.collapsingHeader("VI")) drawVISection(widgets, videoInterface);
    drawWarnings(widgets, workload);
    drawS2DCommands(services, replacements, workload);
    drawDrawDataLists(widgets, workload.drawData);
    widgets.newLine();
    // The members are references initialised by position, so this list has to follow the
    // declaration order in DebuggerFrameTree. The tree lives only for this call and keeps no state
    // of its own.
    DebuggerFrameTree tree{*this, services, replacements, workload, keyOut, createDrawCallModOut};
    tree.draw();
    widgets.endChild();
    // Cleared only after the tree has been drawn. A warning clicked above sets the flag earlier in
    // this call, so its path opens at once; clearing it sooner would lose the request, and leaving
    // it set would force the path open each frame.
    selectionRequested = false;
}

void DebuggerInspector::drawFrameControls(DebuggerWidgets& widgets, const Workload& workload) {
    const int pairs = int(workload.framebufferPairCount);
    int framebuffer = viewFramebufferIndex;
    widgets.sliderInt("View Framebuffer", framebuffer, -1, pairs - 1, "%d");
    // The frame may hold fewer pairs than the last one, so the old index is capped again here.
    // Without pairs the cap is -1, which means no framebuffer is chosen.
    viewFramebufferIndex = std::min(framebuffer, pairs - 1);
    widgets.sameLine();
    // The depth choice applies to a chosen framebuffer, so the checkbox is greyed out at -1.
    widgets.beginDisabled(viewFramebufferIndex < 0);
    widgets.checkbox("View Depth Buffer", viewDepthBuffer);
    widgets.endDisabled();
    const int calls = int(workload.drawCallCount);
    int drawCall = viewDrawCallIndex;
    widgets.sliderInt("View Draw Call", drawCall, -1, calls, "%d");
    viewDrawCallIndex = std::min(drawCall, calls);
    widgets.sliderFloat("Interpolation Weight", interpolationWeight, 0.0f, 1.0f, "%.3f");
    widgets.checkbox("View Transform Groups", viewTransformGroups);
    widgets.checkbox("View Native Samplers", viewNativeSamplers);
    widgets.newLine();
}

// Walks each draw of the frame, resets its highlight to the colour of the active view and adds to
// the caller's totals. The loops are bounded by both the recorded counts and the vector sizes, so
// entries beyond either are ignored.
void DebuggerInspector::colourDrawCalls(Workload& workload, std::uint32_t& syncs, std::uint32_t& triangles) {
    const std::uint32_t pairCount =
        std::min<std::uint32_t>(workload.framebufferPairCount, workload.framebufferPairs.size());
    for (std::uint32_t p = 0; p < pairCount; ++p) {
        FramebufferPair& pair = workload.framebufferPairs[p];
        // An index of -1 matches no pair here, and viewAddress then keeps its previous value.
        if (std::int32_t(p) == viewFramebufferIndex) {
            viewAddress = viewDepthBuffer ? pair.depthImageAddress : pair.colorImageAddress;
        }
        // The last pair counts whether or not it is flagged, and never twice: flags of 0, 1, 0
        // give 2 synchronizations.
        if (pair.syncRequired != 0 || p + 1 == pairCount) syncs++;
        for (std::uint32_t j = 0; j < pair.projectionCount && j < pair.projections.size(); ++j) {
            Projection& projection = pair.projections[j];
            for (std::uint32_t k = 0; k < projection.drawCallCount && k < projection.drawCalls.size(); ++k) {
                DrawCall& drawCall = projection.drawCalls[k];
                // Added before the hover test, so the hovered draw still counts towards the total.
                triangles += drawCall.triangleCount;
                // The triple is 0 when nothing is hovered, which would otherwise name the first draw.
                if (drawCallHovered && p == hoveredFramebufferPair && j == hoveredProjection && k == hoveredDrawCall) {
                    // Leaves the draw's existing colour alone, so the highlight set while hovering
                    // survives this pass.
                    continue;
                }
                // Native samplers win when both views are ticked. With neither, the 0 below
                // removes colours and hover highlights left from the previous pass.
                if (viewNativeSamplers) {
                    drawCall.highlightColor = nativeSamplerColour(workload, drawCall);
                } else if (viewTransformGroups && projection.isPerspectiveOrOrthographic()) {
                    drawCall.highlightColor = transformGroupColour(workload, drawCall);
                } else {
                    drawCall.highlightColor = 0;
                }
            }
        }
    }
}

void DebuggerInspector::drawFreeCameraControl(DebuggerWidgets& widgets, const Workload& workload) {
    // Goes on only in the frame in which the box is switched on. Estimating again in later frames
    // would overwrite the camera the user has since moved.
    if (!widgets.checkbox("Free Camera Enabled", freeCamera.enabled) || !freeCamera.enabled) return;
    for (std::uint32_t p = 0; p < workload.framebufferPairCount && p < workload.framebufferPairs.size(); ++p) {
        const FramebufferPair& pair = workload.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount && j < pair.projections.size(); ++j) {
            if (pair.projections[j].type == kProjectionPerspective) {
                estimateCamera(workload, p, j);
                break;
            }
        }
    }
}

void DebuggerInspector::drawWarnings(DebuggerWidgets& widgets, const Workload& workload) {
    if (workload.warnings.empty() || !widgets.collapsingHeader("Warnings")) return;
    widgets.indent();
    for (std::size_t i = 0; i < workload.warnings.size(); ++i) {
        const WorkloadWarning& warning = workload.warnings[i];
        // Ids come from the position, so two warnings with the same text remain separate items.
        widgets.pushId(int(i));
        if (widgets.selectable(warning.message)) {
            switch (warning.type) {
                // Types 0 and 1 carry just an index, into the load operations or the texture
                // tiles, and the draw that owns it has to be searched for. Type 2 names pair,
                // projection and draw directly.
                case 0:
                case 1:
                    selectByRange(workload, warning.values[0], warning.type == 0);
                    break;
                case 2:
                    selectedFramebufferPair = warning.values[0];
                    selectedProjection = warning.values[1];
                    selectedDrawCall = warning.values[2];
                    // This kind of warning concerns the whole draw, so any load or tile picked
                    // earlier is dropped.
                    selectedLoadOperation = selectedTextureTile = -1;
                    selectionRequested = true;
                    break;
                default:
                    break;
            }
        }
        widgets.popId();
    }
    widgets.unindent();
}

// Turns an index into the frame's load operations or tiles into a selection by looking for draws
// whose range contains it. The scan runs to the end, so the last match stands; without a match the
// selection and the request flag are untouched.
void DebuggerInspector::selectByRange(const Workload& workload, std::uint32_t index, bool loadOperations) {
    for (std::uint32_t p = 0; p < workload.framebufferPairCount && p < workload.framebufferPairs.size(); ++p) {
        const FramebufferPair& pair = workload.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount && j < pair.projections.size(); ++j) {
            const Projection& projection = pair.projections[j];
            for (std::uint32_t k = 0; k < projection.drawCallCount && k < projection.drawCalls.size(); ++k) {
                const DrawCall& d = projection.drawCalls[k];
                // Held in 64 bits so that start + count cannot wrap.
                const std::uint64_t start = loadOperations ? d.loadIndex : d.tileIndex;
                const std::uint64_t count = loadOperations ? d.loadCount : d.tileCount;
                // The range is half-open: start 10 with count 4 matches 10 to 13, and a count of 0
                // matches nothing.
                if (index < start || index >= start + count) continue;
                (loadOperations ? selectedLoadOperation : selectedTextureTile) = std::int32_t(index);
                selectedFramebufferPair = p;
                selectedProjection = j;
                selectedDrawCall = k;
                selectionRequested = true;
            }
        }
    }
}

// Overwrites the colours from colourDrawCalls, so it has to run after that pass. Pair and
// projection indices outside the workload make it do nothing.
void DebuggerInspector::highlightS2DCommand(Workload& workload, const S2DCommand& command) {
    if (command.framebufferPairIndex >= workload.framebufferPairs.size()) return;
    FramebufferPair& pair = workload.framebufferPairs[command.framebufferPairIndex];
    if (command.projectionIndex >= pair.projections.size()) return;
    std::vector<DrawCall>& calls = pair.projections[command.projectionIndex].drawCalls;
    for (std::uint32_t k = 0; k < command.drawCallCount; ++k) {
        const std::size_t index = std::size_t(command.firstDrawCallIndex) + k;
        // Each draw is checked by itself, so a range that runs past the end is highlighted in
        // part: first 5 and count 3 in a list of 7 marks 5 and 6.
        if (index < calls.size()) calls[index].highlightColor = HOVER_HIGHLIGHT;
    }
}

void DebuggerInspector::drawS2DCommands(DebuggerServices& services, TextureReplacementInspector& replacements,
                                        Workload& workload) {
    DebuggerWidgets& widgets = services.widgets;
    if (workload.s2dCommands.empty()) return;
    const bool open = widgets.collapsingHeader("S2D Commands");
    // The hover query refers to the item submitted last, so it must directly follow the header. It
    // also comes before the early return, which lets a closed header highlight the draws of its
    // commands.
    if (widgets.lastItemHovered()) {
        for (const S2DCommand& command : workload.s2dCommands) highlightS2DCommand(workload, command);
    }
    if (!open) return;
    widgets.indent();
    for (std::size_t i = 0; i < workload.s2dCommands.size(); ++i) {
        const S2DCommand command = workload.s2dCommands[i];
        widgets.pushId(int(i));
        const bool commandOpen = widgets.collapsingHeader("Command #" + std::to_string(i));
        if (widgets.lastItemHovered()) highlightS2DCommand(workload, command);
        if (commandOpen) replacements.inspect(widgets, services.dialogs, command.key, 2);
        widgets.popId();
    }
    widgets.unindent();
}

// Starts the free camera from the matrices the frame itself used, so it begins at the game's
// viewpoint. View and projection share one transform index, and the inverse, planes and field of
// view are derived from those two, so the matrices must be assigned first.
void DebuggerInspector::estimateCamera(const Workload& workload, std::uint32_t pairIndex,
                                       std::uint32_t projectionIndex) {
    freeCamera.enabled = true;
    freeCamera.group = 0;
    // Index 0 remains in use when the pair or projection does not exist; should the transform
    // lists be empty too, elementOr supplies value-initialised matrices.
    std::uint32_t transform = 0;
    if (pairIndex < workload.framebufferPairs.size() &&
        projectionIndex < workload.framebufferPairs[pairIndex].projections.size()) {
        transform = workload.framebufferPairs[pairIndex].projections[projectionIndex].transformsIndex;
    }
    const DrawData& data = workload.drawData;
    freeCamera.viewMatrix = elementOr(data.viewTransforms, transform);
    freeCamera.invViewMatrix = inverseMatrix(freeCamera.viewMatrix);
    freeCamera.projMatrix = elementOr(data.projTransforms, transform);
    freeCamera.nearPlane = projectionNearPlane(freeCamera.projMatrix);
    freeCamera.farPlane = projectionFarPlane(freeCamera.projMatrix);
    freeCamera.fovRadians = projectionFieldOfView(freeCamera.projMatrix);
}

}  // namespace Lantern
