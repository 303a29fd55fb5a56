#pragma once
// Command handlers that several microcode families share: display-list flow, the RDP-half
// words, microcode loads, the extended-GBI control command, other-mode and texture commands,
// and the image commands whose addresses go through the segment table.
#include "lantern/src/hle/display_list.h"

namespace Lantern {

namespace gbi_common {

void doNothing(RenderState* state, DisplayList** cursor);
void displayList(RenderState* state, DisplayList** cursor);
void endDisplayList(RenderState* state, DisplayList** cursor);
void rdpHalf1(RenderState* state, DisplayList** cursor);
void rdpHalf2(RenderState* state, DisplayList** cursor);
void loadUCode(RenderState* state, DisplayList** cursor);
void extendedControl(RenderState* state, DisplayList** cursor);
void setOtherModeL(RenderState* state, DisplayList** cursor);
void setOtherModeH(RenderState* state, DisplayList** cursor);
void clearGeometryMode(RenderState* state, DisplayList** cursor);
void setGeometryMode(RenderState* state, DisplayList** cursor);
void setTextureImage(RenderState* state, DisplayList** cursor);
void setDepthImage(RenderState* state, DisplayList** cursor);
void setColorImage(RenderState* state, DisplayList** cursor);
// Texture with the texture-on field of w0 starting at `onShift` (F3D 0, F3DEX2 1).
void texture(RenderState* state, DisplayList** cursor, int onShift);
// Move word of the F3D family; `fogIndex` false leaves index 8 ignored (S2DEX).
void moveWordF3D(RenderState* state, DisplayList** cursor, bool fogIndex);
void moveWordF3DEX2(RenderState* state, DisplayList** cursor, bool fogIndex);

// The task-start hook of the F3D and F3DEX families.
void f3dTaskStart(RenderState* state);

}  // namespace gbi_common

}  // namespace Lantern
