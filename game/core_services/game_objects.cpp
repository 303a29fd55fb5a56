// The object pool. Objects are pushed at the head of the active list, so the runner visits
// the newest first; freeing hides the object's node in every view (the node stays in use:
// its owner frees it) and puts the record back at the head of the free list. Walks of the
// active list are bounded by the pool's size.
#include "game/core_services/game_objects.h"

#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace go = game_object;

// The six parts whose colour model_set_colour sets.
constexpr std::uint32_t kColouredParts[] = {0x00, 0x10, 0x1C, 0x20, 0x24, 0x28};

// Keeps the live count and its peak as signed 16-bit words. The peak moves only when the new count
// passes it: with both at 41, a step of +1 makes both 42, and a following step of -1 leaves the
// count at 41 and the peak at 42.
void add_to_count(std::uint8_t* rdram, std::int32_t step) {
    const auto count = static_cast<std::int16_t>(mem_s16(rdram, g_object_count.address) + step);
    write_u16(rdram, g_object_count.address, static_cast<std::uint16_t>(count));
    if (mem_s16(rdram, g_object_high_mark.address) < count) {
        write_u16(rdram, g_object_high_mark.address, static_cast<std::uint16_t>(count));
    }
}

void unlink_active(std::uint8_t* rdram, std::uint32_t object) {
    // `link` is the address of the word that points at the current object, first the list head and
    // then some object's next word, so the first object and a later one are taken out by the same
    // write.
    std::uint32_t link = g_object_list.address;
    // A full list of 100 objects needs 100 steps to reach its last record; the one extra step
    // reads the 0 that ends it. An object that is not found leaves the list unchanged.
    for (std::uint32_t steps = kGameObjectCapacity + 1; steps > 0; --steps) {
        const std::uint32_t at = mem_u32(rdram, link);
        if (at == 0) return;
        if (at == object) {
            write_u32(rdram, link, mem_u32(rdram, object + go::kNext));
            return;
        }
        link = at + go::kNext;
    }
}

}  // namespace

std::int32_t model_part_node(const std::uint8_t* rdram, std::int32_t model, std::uint32_t offset) {
    // Only the low half of the word counts: 0x00120034 gives node 52, and a low half of 0xFFFF
    // gives -1. `model` indexes the table directly, so it must lie in 0..51.
    return static_cast<std::int16_t>(mem_u32(rdram, model_record(model) + offset) & 0xFFFFu);
}

std::uint32_t guest_object_alloc(std::uint8_t* rdram) {
    // An empty free list returns 0 before the count or any record is touched.
    const std::uint32_t object = mem_u32(rdram, g_object_free_list.address);
    if (object == 0) return 0;
    add_to_count(rdram, 1);
    // The free list has to move on to the next record before the following line clears that link;
    // otherwise the rest of the free chain would be lost.
    write_u32(rdram, g_object_free_list.address, mem_u32(rdram, object + go::kNext));
    write_u32(rdram, object + go::kNext, 0);
    write_u16(rdram, object + go::kFrame, 0);
    write_u16(rdram, object + go::kNode, 0xFFFFu);
    write_u16(rdram, object + go::kVehicle, 0);
    write_u32(rdram, object + go::kWord, 0);
    write_u32(rdram, object + go::kRoutine, 0);
    runtime::write_f32(rdram, object + go::kTimer, 0.0f);
    return object;
}

// With `unlink` false the caller must already have taken the object off the active list. The link
// word is reused for the free list, so a walk of the active list that still reached this object
// would run on into free records.
void guest_object_free(std::uint8_t* rdram, std::uint32_t object, bool unlink) {
    const std::int32_t node = mem_s16(rdram, object + go::kNode);
    if (node >= 0) guest_scene_node_set_flags(rdram, node, 1, kAllViews);
    write_u32(rdram, object + go::kRoutine, 0);
    write_u16(rdram, object + go::kNode, 0xFFFFu);
    // Must come before the next word is rewritten below, because the unlink joins the neighbours
    // through the object's old next link.
    if (unlink) unlink_active(rdram, object);
    write_u32(rdram, object + go::kNext, mem_u32(rdram, g_object_free_list.address));
    write_u32(rdram, g_object_free_list.address, object);
    add_to_count(rdram, -1);
}

// Overwrites the object's only link, so the object must be on neither list, as it is straight
// after `guest_object_alloc`.
void guest_object_list_push(std::uint8_t* rdram, std::uint32_t object) {
    write_u32(rdram, object + go::kNext, mem_u32(rdram, g_object_list.address));
    write_u32(rdram, g_object_list.address, object);
}

void guest_model_set_colour(std::uint8_t* rdram, std::int32_t model, std::uint32_t rgba) {
    for (std::uint32_t part : kColouredParts)
        guest_scene_node_set_colour(rdram, model_part_node(rdram, model, part), rgba);
}

void game_object_pool_init(std::uint8_t* rdram, GuestCpuContext*) {
    for (std::uint32_t i = 0; i < kGameObjectCapacity; ++i) {
        const std::uint32_t object = g_game_objects.address + kGameObjectSize * i;
        // Record 99 gets 0 and ends the chain; each earlier one points 24 bytes further on. The
        // remaining fields can stay as they are, since `guest_object_alloc` clears them when a
        // record is taken.
        write_u32(rdram, object + go::kNext, i + 1 < kGameObjectCapacity ? object + kGameObjectSize : 0);
        write_u16(rdram, object + go::kNode, 0xFFFFu);
    }
    write_u32(rdram, g_object_free_list.address, g_game_objects.address);
    write_u32(rdram, g_object_list.address, 0);
    write_u16(rdram, g_object_count.address, 0);
}

void object_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) { runtime::return_u32(ctx, guest_object_alloc(rdram)); }

void object_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_object_free(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) != 0);
}

void object_list_push(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_object_list_push(rdram, arg_u32(rdram, ctx, 0));
}

void model_set_colour(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_model_set_colour(rdram, static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)),
                           mem_u32(rdram, arg_u32(rdram, ctx, 1)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kGameObjectRows[] = {
    {routine::object_list_push, object_list_push, 0},
    {routine::object_alloc, object_alloc, 0},
    {routine::object_free, object_free, 0},
    {routine::model_set_colour, model_set_colour, 0},
    {routine::game_object_pool_init, game_object_pool_init, 0},
};

}  // namespace

runtime::GuestFunctionRows game_object_rows() { return kGameObjectRows; }

}  // namespace game
