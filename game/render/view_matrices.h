#pragma once
// The float matrices of the view being drawn: the camera (look-at) matrix, the camera
// rotation that turns billboards to face the camera, its vertical-axis form, and a scratch
// copy scaled for one node. 4 x 4 floats, rows of 16 bytes.
#include "game/symbols/main_section_globals.h"
