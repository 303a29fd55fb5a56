#pragma once
// The 3D objects of the front-end settings pages (the sound settings page and the options page):
// a label and a value object per row, a spinning pointer beside the selected row and three still
// decorations, all drawn by the scene tree. The two pages are members of one family that shares
// the record, the set-up and most of the animation.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// MenuObject, 64 bytes per object.
namespace menu_object {
inline constexpr std::uint32_t kSize = 64;
inline constexpr std::uint32_t kKind = 0;       // word: index into the page's object name table
inline constexpr std::uint32_t kNode = 4;       // word: scene node index, -1 = none
inline constexpr std::uint32_t kNodeHalf = 6;   // the node index as a halfword
inline constexpr std::uint32_t kAngle = 8;      // float: a row's tilt progress, the pointer's spin
inline constexpr std::uint32_t kMatrix = 12;    // 3x3 floats
inline constexpr std::uint32_t kPosition = 48;  // x, y, z floats
inline constexpr std::uint32_t kAlpha = 60;     // byte: a row's fade (options page)
}  // namespace menu_object

enum class MenuPage { kSound, kOptions };

// Creates the page's objects that have no node yet, textures and places the pointer and the
// decorations, and marks the objects shown with their first frame to come (front end only).
void menu_objects_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, MenuPage page);
// Frees every object's node of the page (node word back to -1); the shown flag is the page's to
// clear.
void menu_objects_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, MenuPage page);

// sound_page_animate and options_page_animate: no arguments; one frame of the page's objects,
// nothing unless the page's objects are shown.
void sound_page_animate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void options_page_animate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows menu_objects_rows();

}  // namespace game
