#pragma once
// How an engine instance comes into being, and the script commands that play notes: child
// instances and their stop, the note and its fine tune (set, relative, random, from a
// frequency), the voice's sample, envelope and release, and the instance's priority group
// and steal priority.
#include <cstdint>

#include "game/sound/script_commands.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 start word, a1 owner, a2 note byte, a3 level, sp+16 pan, sp+20 row, sp+24 player code,
// sp+28 first command index, sp+32 category, sp+36 handle mode, sp+40 fader code; v0 the
// handle or -1.
void sound_engine_instance_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
struct InstanceStart {
    std::uint32_t word = 0;  // script id << 16 | priority group << 8 | same-sound limit
    std::uint16_t owner = 0;
    std::uint8_t note = 0;  // bit 7: a controller row of its own
    std::uint8_t level = 0;
    std::uint8_t pan = 0;
    std::uint8_t row = 255;
    std::uint8_t player_code = 255;
    std::uint32_t first_command = 0;
    std::uint8_t category = 255;
    std::uint32_t handle_mode = 0;
    std::uint8_t fader_code = 0;
};
std::uint32_t start_instance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const InstanceStart& start);

// Handlers.
std::uint32_t script_note_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
std::uint32_t script_notes_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
std::uint32_t script_note_random(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                 std::uint32_t command, std::uint32_t sub);
std::uint32_t script_note_add_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t sub);
std::uint32_t script_note_set_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t sub);
std::uint32_t script_note_from_previous_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                             std::uint32_t command, std::uint32_t sub);
std::uint32_t script_tune(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                          std::uint32_t command, std::uint32_t sub);
std::uint32_t script_sample_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                  std::uint32_t command, std::uint32_t sub);
std::uint32_t script_voice_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t sub);
std::uint32_t script_voice_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
std::uint32_t script_envelope(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                              std::uint32_t command, std::uint32_t sub);
std::uint32_t script_class_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                               std::uint32_t command, std::uint32_t sub);
std::uint32_t script_class_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                               std::uint32_t command, std::uint32_t sub);
std::uint32_t script_priority_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                  std::uint32_t command, std::uint32_t sub);
std::uint32_t script_priority_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                  std::uint32_t command, std::uint32_t sub);
std::uint32_t script_priority_decay(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                    std::uint32_t command, std::uint32_t sub);
std::uint32_t script_priority_from_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                         std::uint32_t command, std::uint32_t sub);

runtime::GuestFunctionRows instance_start_rows();

}  // namespace game
