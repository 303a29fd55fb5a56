// Keys live in the elements' link records (list A at +8, list B at +4). Removing an element
// of list A also clears every player's reference to it and takes its address out of every
// group list. A group-list place emptied by a removal is filled from the places after it, so
// the place is looked at again; -1 marks an empty place, which is why -1 itself cannot be
// removed (the places would never stop refilling with it).
#include "game/core_services/keyed_lists.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/player_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kListAKey = 8;
constexpr std::uint32_t kListBKey = 4;
constexpr std::uint32_t kWalkLimit = 0x10000;

// The element of `list` whose link record holds `key` at `key_offset`, or 0.
std::uint32_t find_keyed(const std::uint8_t* rdram, std::uint32_t list, std::uint32_t key_offset, std::uint32_t key) {
    std::uint32_t element = mem_u32(rdram, list + guest_list::kHead);
    for (std::uint32_t steps = kWalkLimit; element != 0 && steps > 0; --steps) {
        const std::uint32_t links = mem_u32(rdram, element);
        if (mem_u32(rdram, links + key_offset) == key) return element;
        element = mem_u32(rdram, links + guest_list::kNext);
    }
    return 0;
}

std::uint32_t place(std::uint32_t group, std::uint32_t list, std::uint32_t position) {
    return g_group_lists.address + 60 * group + 20 * list + 4 * position;
}

std::uint32_t value_word(std::uint32_t group, std::uint32_t list, std::uint32_t position) {
    return kGroupListValues + 96 * group + 20 * list + 4 * position;
}

void close_gap(std::uint8_t* rdram, std::uint32_t group, std::uint32_t list, std::uint32_t position) {
    for (std::uint32_t p = position; p + 1 < kPlacesPerList; ++p) {
        write_u32(rdram, place(group, list, p), mem_u32(rdram, place(group, list, p + 1)));
        write_u32(rdram, value_word(group, list, p), mem_u32(rdram, value_word(group, list, p + 1)));
    }
    write_u32(rdram, place(group, list, kPlacesPerList - 1), kEmptyPlace);
    write_u32(rdram, value_word(group, list, kPlacesPerList - 1), 0);
}

void clear_player_references(std::uint8_t* rdram, std::uint32_t element) {
    const std::int32_t players = runtime::mem_s16(rdram, g_player_count.address);
    for (std::int32_t i = 0; i < players; ++i) {
        const std::uint32_t reference = player_record(static_cast<std::uint32_t>(i)) + player_field::kSaveContext;
        if (mem_u32(rdram, reference) == element) write_u32(rdram, reference, 0);
    }
}

}  // namespace

void guest_group_lists_remove_value(std::uint8_t* rdram, std::uint32_t value) {
    if (value == kEmptyPlace) return;
    for (std::uint32_t group = 0; group < kGroupCount; ++group) {
        for (std::uint32_t list = 0; list < kListsPerGroup; ++list) {
            for (std::uint32_t position = 0; position < kPlacesPerList;) {
                if (mem_u32(rdram, place(group, list, position)) == value) {
                    close_gap(rdram, group, list, position);
                } else {
                    ++position;
                }
            }
        }
    }
}

void keyed_lists_replace_key(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t old_key = arg_u32(rdram, ctx, 0);
    const std::uint32_t new_key = arg_u32(rdram, ctx, 1);
    if (const std::uint32_t a = find_keyed(rdram, g_profile_list.address, kListAKey, old_key); a != 0) {
        write_u32(rdram, mem_u32(rdram, a) + kListAKey, new_key);
        return;
    }
    if (const std::uint32_t b = find_keyed(rdram, g_recording_list.address, kListBKey, old_key); b != 0) {
        write_u32(rdram, mem_u32(rdram, b) + kListBKey, new_key);
    }
}

void keyed_lists_remove_key(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t key = arg_u32(rdram, ctx, 0);
    if (const std::uint32_t a = find_keyed(rdram, g_profile_list.address, kListAKey, key); a != 0) {
        clear_player_references(rdram, a);
        guest_group_lists_remove_value(rdram, a);
        guest_list_remove(rdram, g_profile_list.address, a);
        return;
    }
    if (const std::uint32_t b = find_keyed(rdram, g_recording_list.address, kListBKey, key); b != 0) {
        guest_list_remove(rdram, g_recording_list.address, b);
        write_u32(rdram, b, 0);
    }
}

void group_lists_remove_value(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_group_lists_remove_value(rdram, arg_u32(rdram, ctx, 0));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kKeyedListRows[] = {
    {routine::keyed_lists_replace_key, keyed_lists_replace_key, 0},
    {routine::group_lists_remove_value, group_lists_remove_value, 0},
    {routine::keyed_lists_remove_key, keyed_lists_remove_key, 0},
};

}  // namespace

runtime::GuestFunctionRows keyed_list_rows() { return kKeyedListRows; }

}  // namespace game
