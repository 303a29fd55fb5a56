#pragma once
// The positional sound update: once a retrace, every emitter of a live positional sound is
// mixed against the listeners (one per player view) into one volume, pan and front/back
// balance, which go to the sound with the emitter's pitch as a parameter change. Sounds whose
// voice has ended are released here, with their emitter.
//
// The sound engine keeps emitters and listeners of its own under the same names; the layer's
// live in namespace sound_layer. The start-up declares the record and count words under its
// own names (game/flow), so they are not listed again here.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

namespace sound_layer {}  // namespace sound_layer

// SoundListener (60 bytes).
namespace sound_listener {
inline constexpr std::uint32_t kSize = 60;
inline constexpr std::uint32_t kOnFreeList = 0x08;
inline constexpr std::uint32_t kInUse = 0x09;
inline constexpr std::uint32_t kPosition = 0x0C;  // 3 floats
inline constexpr std::uint32_t kAxisA = 0x24;     // 3 floats, the facing direction
inline constexpr std::uint32_t kAxisB = 0x30;     // 3 floats
}  // namespace sound_listener

// At most this many listeners are mixed.
inline constexpr std::uint32_t kSoundListenersMixed = 5;

// What one emitter sounds like to the listeners.
struct SoundMix {
    float volume;   // 0..1
    float pan;      // -1..1
    float balance;  // -1..1, towards the listeners' facing direction
};

// For resident code: mixes one emitter against the listeners on the listener list.
SoundMix mix_sound_emitter(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t emitter);

// Guest routine: sound_positional_update, no arguments; takes the sound lock itself.
void sound_positional_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_positional_rows();

}  // namespace game
