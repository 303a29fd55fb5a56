// The sound layer's primitives. A handle is the instance's index under a serial taken when the
// instance was handed out; a free instance carries its bare index, so every handle from an
// earlier use stops resolving the moment the instance is released. An instance is always on
// exactly one of three lists (free, active, voiced) and names that list in its word +8. An
// instance released while posted commands still name it stays where it is in the stopped
// state: the last of those commands, when handled, releases it again and so frees it.
//
// Mend: a positional instance gives its emitter back to the emitter free list only when the
// emitter is not already there, so a second release cannot link it in twice.
#include "game/core_services/sound_layer.h"

#include "game/core_services/guest_lists.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace si = sound_instance;

std::uint32_t head_of(const std::uint8_t* rdram, std::uint32_t list) {
    return mem_u32(rdram, list + guest_list::kHead);
}

// Moves the instance from the list it names to the head of `list`.
void move_to_head(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t list) {
    guest_list_remove(rdram, mem_u32(rdram, instance + si::kList), instance);
    guest_list_insert(rdram, list, instance, head_of(rdram, list));
    write_u32(rdram, instance + si::kList, list);
}

void return_emitter(std::uint8_t* rdram, std::uint32_t instance) {
    const std::uint32_t emitter = mem_u32(rdram, instance + si::kSource);
    if (emitter == 0) return;
    if (mem_u8(rdram, emitter + sound_emitter::kOnList) != 0) {
        guest_list_remove(rdram, g_sound_emitter_list.address, emitter);
        write_u8(rdram, emitter + sound_emitter::kOnList, 0);
    }
    if (mem_u8(rdram, emitter + sound_emitter::kOnFreeList) == 0) {
        guest_list_insert(rdram, g_sound_emitter_free_list.address, emitter,
                          head_of(rdram, g_sound_emitter_free_list.address));
        write_u8(rdram, emitter + sound_emitter::kOnFreeList, 1);
    }
    write_u32(rdram, instance + si::kSource, 0);
}

}  // namespace

std::uint32_t take_sound_command(std::uint8_t* rdram) {
    for (std::uint32_t i = 0; i < kSoundCommandCount; ++i) {
        const std::uint32_t command = g_sound_cmd_pool.address + kSoundCommandSize * i;
        if (mem_u8(rdram, command + kSoundCommandInUse) != 0) continue;
        write_u8(rdram, command + kSoundCommandInUse, 1);
        runtime::write_u16(rdram, command + kSoundCommandMark, 0xFFFF);
        return command;
    }
    return 0;
}

std::uint32_t resolve_sound_handle(const std::uint8_t* rdram, std::uint32_t handle) {
    if (handle == 0xFFFFFFFFu) return 0;
    const std::uint32_t index = handle & mem_u32(rdram, g_sound_handle_mask.address);
    if (index >= mem_u32(rdram, g_sound_instance_count.address)) return 0;
    const std::uint32_t instance = mem_u32(rdram, g_sound_instances.address) + si::kSize * index;
    return mem_u32(rdram, instance + si::kHandle) == handle ? instance : 0;
}

std::uint32_t take_sound_instance(std::uint8_t* rdram) {
    const std::uint32_t instance = head_of(rdram, g_sound_free_list.address);
    if (instance == 0) return 0;
    const std::uint32_t shift = mem_u32(rdram, g_sound_handle_shift.address);
    const std::uint32_t mask = mem_u32(rdram, g_sound_handle_mask.address);
    const std::uint32_t serial = mem_u32(rdram, g_sound_handle_serial.address);
    write_u32(rdram, instance + si::kHandle, (serial << shift) | (mem_u32(rdram, instance + si::kHandle) & mask));
    const std::uint32_t last = shift + 1 < 32 ? ~mask >> (shift + 1) : 0;
    write_u32(rdram, g_sound_handle_serial.address, serial < last ? serial + 1 : 1);
    write_u32(rdram, instance + si::kSource, 0);
    runtime::write_f32(rdram, instance + si::kVolume, 0.0f);
    runtime::write_f32(rdram, instance + si::kPan, 0.0f);
    runtime::write_f32(rdram, instance + si::kBalance, 0.0f);
    runtime::write_f32(rdram, instance + si::kAge, -1.0f);
    runtime::write_f32(rdram, instance + si::kPitch, 1.0f);
    guest_list_remove(rdram, g_sound_free_list.address, instance);
    guest_list_insert(rdram, g_sound_active_list.address, instance, head_of(rdram, g_sound_active_list.address));
    write_u32(rdram, instance + si::kList, g_sound_active_list.address);
    return instance;
}

void release_sound_instance(std::uint8_t* rdram, std::uint32_t instance) {
    write_u32(rdram, instance + si::kHandle,
              mem_u32(rdram, instance + si::kHandle) & mem_u32(rdram, g_sound_handle_mask.address));
    write_u32(rdram, instance + si::kState, kSoundStopped);
    if (static_cast<std::int32_t>(mem_u32(rdram, instance + si::kKind)) == 1) return_emitter(rdram, instance);
    if (mem_u8(rdram, instance + si::kPending) != 0) return;
    if (mem_u32(rdram, instance + si::kList) == g_sound_free_list.address) return;
    move_to_head(rdram, instance, g_sound_free_list.address);
}

void requeue_sound_instance(std::uint8_t* rdram, std::uint32_t instance) {
    write_u32(rdram, instance + si::kState, kSoundWaiting);
    move_to_head(rdram, instance, g_sound_active_list.address);
}

void sound_cmd_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) { runtime::return_u32(ctx, take_sound_command(rdram)); }

void sound_handle_resolve(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, resolve_sound_handle(rdram, runtime::arg_u32(rdram, ctx, 0)));
}

void sound_instance_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t instance = take_sound_instance(rdram);
    ctx->r[runtime::kS0] = runtime::sign_extend(instance);
    ctx->r[runtime::kS1] = runtime::sign_extend(g_sound_active_list.address);
    runtime::return_u32(ctx, instance);
}

void sound_instance_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto instance = runtime::guest_address(ctx->r[runtime::kS0]);
    ctx->r[runtime::kS1] = runtime::sign_extend(mem_u32(rdram, instance + si::kList));
    ctx->r[runtime::kS2] = runtime::sign_extend(g_sound_free_list.address);
    release_sound_instance(rdram, instance);
}

void sound_instance_requeue(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto instance = runtime::guest_address(ctx->r[runtime::kS0]);
    ctx->r[runtime::kS1] = runtime::sign_extend(g_sound_active_list.address);
    requeue_sound_instance(rdram, instance);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundLayerRows[] = {
    {routine::sound_cmd_alloc, sound_cmd_alloc, 0},
    {routine::sound_handle_resolve, sound_handle_resolve, 0},
    {routine::sound_instance_alloc, sound_instance_alloc, 0},
    {routine::sound_instance_release, sound_instance_release, 0},
    {routine::sound_instance_requeue, sound_instance_requeue, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_layer_rows() { return kSoundLayerRows; }

}  // namespace game
