#pragma once
// The track's animated textures, stepped once a frame: colour cycles, block swaps, traffic
// lights and light bars in 16-bit palettes, scrolling textures and flip-books, all by rewriting
// palette entries and display-list commands in place.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// TextureAnimRecord (20 bytes, a list ends at a record whose name word is 0).
namespace texture_anim {
inline constexpr std::uint32_t kName = 0x00;    // u32 address of the asset's name
inline constexpr std::uint32_t kFirst = 0x04;   // s16: first entry, or the scroll offset
inline constexpr std::uint32_t kLast = 0x06;    // s16: last entry, or the scroll period
inline constexpr std::uint32_t kStep = 0x08;    // s8: block gap, step counter or scroll speed
inline constexpr std::uint32_t kKind = 0x09;    // u8
inline constexpr std::uint32_t kPeriod = 0x0A;  // s16, in period units
inline constexpr std::uint32_t kTime = 0x0C;    // f32 seconds left
inline constexpr std::uint32_t kTarget = 0x10;  // u32 colour table or display list
inline constexpr std::uint32_t kSize = 20;
}  // namespace texture_anim

// TextureFlipRecord (20 bytes, a list ends at a record whose frame count is 0).
namespace texture_flip {
inline constexpr std::uint32_t kCount = 0x00;      // s16
inline constexpr std::uint32_t kTarget = 0x02;     // s16 frame-table entry naming the target image
inline constexpr std::uint32_t kDirection = 0x04;  // s16: 0 backwards
inline constexpr std::uint32_t kFrame = 0x06;      // s16
inline constexpr std::uint32_t kTime = 0x08;       // f32
inline constexpr std::uint32_t kDuration = 0x0C;   // f32
inline constexpr std::uint32_t kFrames = 0x10;     // u32 frame table (12-byte entries)
inline constexpr std::uint32_t kSize = 20;
inline constexpr std::uint32_t kFrameBytes = 12;
inline constexpr std::uint32_t kFrameEntry = 0x04;  // u32 the image's asset entry
inline constexpr std::uint32_t kFrameImage = 0x08;  // u32 image data or display list
}  // namespace texture_flip

// The most records a list is walked for; a list without its end record stops there.
inline constexpr std::uint32_t kTextureAnimRecordLimit = 256;

// Whether the animations run at all: not in the mode that keeps memory for other use on a
// console without the memory expansion.
bool texture_animations_enabled(const std::uint8_t* rdram);
// The address of the current track's list in `table` (0 = none).
std::uint32_t current_track_list(const std::uint8_t* rdram, std::uint32_t table);
// Whether the flip-book with frame table `frames` is left alone on this console and track.
bool flip_book_skipped(const std::uint8_t* rdram, std::uint32_t frames);
// Prints "TEXTURE_DATA_BOUNDED: <what> at 0x<address>" (a walk that met damaged data).
void report_texture_data_bounded(const char* what, std::uint32_t address);

// The guest's texture_image_set for resident callers.
void guest_texture_image_set(std::uint8_t* rdram, std::uint32_t list, std::uint32_t image);

// race_setup_1: no arguments.
void race_setup_1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// texture_scroll_apply: a0 display list, a1 upper-left s, a2 upper-left t, a3 lower-right s,
// sp+16 lower-right t; a negative value leaves its field.
void texture_scroll_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// texture_image_set: a0 display list, a1 image address.
void texture_image_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows texture_animation_rows();

}  // namespace game
