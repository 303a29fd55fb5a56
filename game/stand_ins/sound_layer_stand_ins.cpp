// Stands in for the sound layer's positional sound update and sound sequence update: neither
// has anything to update.
#include <cstdint>

#include "game/core_services/sound_retrace_update.h"
#include "game/stand_ins/stand_ins.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sound_positional_update(std::uint8_t*, runtime::GuestCpuContext*) {}

void sound_sequences_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr runtime::GuestFunctionRow kSoundLayerStandInRows[] = {
    {kSoundPositionalUpdate, sound_positional_update, 0},
    {kSoundSequencesUpdate, sound_sequences_update, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_layer_stand_in_rows() { return kSoundLayerStandInRows; }

}  // namespace game
