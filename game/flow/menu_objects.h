#pragma once
// The 3D objects of the front-end settings pages (the sound settings page and the options page):
// a label and a value object per row, a spinning pointer beside the selected row and three still
// decorations, all drawn by the scene tree. The two pages are members of one family that shares
// the record, the set-up and most of the animation.
#include <cstdint>

#include "game/flow/page_objects.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// MenuObject: the page object record.
namespace menu_object = page_object;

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
