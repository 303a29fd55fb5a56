// Menu sounds: 40 moves to the previous entry (bit 0x400), 39 to the next; 41 lowers a value
// (bit 0x1000), 44 raises it; 46, 37 and 38 answer the buttons 0x1, 0x2 and any other choice,
// the first bit set winning. They play whatever the sound-effects switch says; the screens that
// must respect it use sound_play_if_enabled.
#include "game/ui/menu_sounds.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t sound) {
    runtime::return_u32(ctx, GuestCall(rdram, ctx).s32(sound).u32(0).u32(1).u32(0).call(routine::sound_play));
}

}  // namespace

void menu_sound_move(std::uint8_t* rdram, GuestCpuContext* ctx) {
    play(rdram, ctx, (arg_u32(rdram, ctx, 0) & 0x400) != 0 ? 40 : 39);
}

void menu_sound_adjust(std::uint8_t* rdram, GuestCpuContext* ctx) {
    play(rdram, ctx, (arg_u32(rdram, ctx, 0) & 0x1000) != 0 ? 41 : 44);
}

void menu_sound_choice(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t buttons = arg_u32(rdram, ctx, 0);
    play(rdram, ctx, (buttons & 0x1) != 0 ? 46 : (buttons & 0x2) != 0 ? 37 : 38);
}

void sound_play_if_enabled(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t sound = runtime::arg_s32(rdram, ctx, 0);
    if (runtime::mem_u8(rdram, g_sound_effects_enabled.address) == 0 || sound == -1) {
        runtime::return_s32(ctx, -1);
        return;
    }
    const std::uint32_t a1 = arg_u32(rdram, ctx, 1);
    const std::uint32_t a2 = arg_u32(rdram, ctx, 2);
    const std::uint32_t a3 = arg_u32(rdram, ctx, 3) & 0xFFu;
    runtime::return_u32(ctx, GuestCall(rdram, ctx).s32(sound).u32(a1).u32(a2).u32(a3).call(routine::sound_play));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kMenuSoundRows[] = {
    {routine::menu_sound_move, menu_sound_move, 0},
    {routine::menu_sound_adjust, menu_sound_adjust, 0},
    {routine::menu_sound_choice, menu_sound_choice, 0},
    {routine::sound_play_if_enabled, sound_play_if_enabled, 0},
};

}  // namespace

runtime::GuestFunctionRows menu_sound_rows() { return kMenuSoundRows; }

}  // namespace game
