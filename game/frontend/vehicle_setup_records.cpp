// In the single-participant game type the vehicle set-up screen offers up to three stored
// results of the current track to race against. This file fills the three slots with a sensible
// first choice (the best three, or the results around the player's own best), steps a slot
// through the candidates when the player changes it, drops slots whose record has gone, and
// closes the gaps before the race. Candidates come from the loaded record list and the track's
// three built-in records; every walk over the list is bounded and checks its pointers, so a
// broken or circular list cannot hang or crash the screen.
#include "game/frontend/vehicle_setup_records.h"

#include "game/core_services/player_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

constexpr std::uint32_t kSlots = 3;
// Longer lists than this are taken as broken and read no further.
constexpr std::size_t kLongestList = 1024;
constexpr std::uint32_t kLongestName = 32;
constexpr std::uint32_t kProfileOwnerA = 12;
constexpr std::uint32_t kProfileOwnerB = 16;
constexpr std::uint32_t kProfileName = 20;

bool readable(std::uint32_t address, std::uint32_t bytes) { return runtime::guest_ram_bytes_from(address) >= bytes; }

std::uint32_t slot_at(std::uint32_t s) { return g_player_save_handles.address + 4 * s; }
std::uint32_t slot(const std::uint8_t* rdram, std::uint32_t s) { return mem_u32(rdram, slot_at(s)); }
void set_slot(std::uint8_t* rdram, std::uint32_t s, std::uint32_t handle) { write_u32(rdram, slot_at(s), handle); }

// The record a handle leads to; 0 when it does not lead to a whole record in guest RAM.
std::uint32_t record_of(const std::uint8_t* rdram, std::uint32_t handle) {
    if (handle == 0 || !readable(handle, 4)) return 0;
    const std::uint32_t record = mem_u32(rdram, handle);
    return readable(record, record_entry::kBytes) ? record : 0;
}

float result_of(const std::uint8_t* rdram, std::uint32_t handle) {
    return mem_f32(rdram, record_of(rdram, handle) + record_entry::kResult);
}

// The record list's handles in order.
std::vector<std::uint32_t> list_handles(const std::uint8_t* rdram) {
    std::vector<std::uint32_t> handles;
    std::uint32_t handle = mem_u32(rdram, g_recording_list.address + 8);
    while (handle != 0 && handles.size() < kLongestList) {
        const std::uint32_t record = record_of(rdram, handle);
        // A handle met again closes a circle: the list ends before it.
        if (record == 0 || std::find(handles.begin(), handles.end(), handle) != handles.end()) break;
        handles.push_back(handle);
        handle = mem_u32(rdram, record + record_entry::kNext);
    }
    return handles;
}

std::uint32_t builtin(const std::uint8_t* rdram, std::uint32_t index) {
    return mem_u32(rdram, g_fe_builtin_records.address) + 4 * index;
}
bool is_builtin(const std::uint8_t* rdram, std::uint32_t handle) {
    return handle == builtin(rdram, 0) || handle == builtin(rdram, 1) || handle == builtin(rdram, 2);
}

// The candidates of the defaults: the list, then the built-ins marked for them.
std::vector<std::uint32_t> default_candidates(const std::uint8_t* rdram) {
    std::vector<std::uint32_t> handles = list_handles(rdram);
    for (std::uint32_t i = 0; i < kSlots; ++i) {
        const std::uint32_t record = record_of(rdram, builtin(rdram, i));
        if (record != 0 && mem_u32(rdram, record + record_entry::kDefaults) != 0) handles.push_back(builtin(rdram, i));
    }
    return handles;
}

bool matches(const std::uint8_t* rdram, std::uint32_t handle) {
    const std::uint32_t record = record_of(rdram, handle);
    if (record == 0) return false;
    return mem_u8(rdram, record + record_entry::kTrack) == mem_u8(rdram, g_current_track.address) &&
           mem_u8(rdram, record + record_entry::kVariant) == mem_u8(rdram, g_model_variant_option.address);
}

bool usable(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle) {
    const std::uint32_t record = record_of(rdram, handle);
    if (record == 0) return false;
    if (mem_u32(rdram, record + record_entry::kPakLink) == 0) return true;
    return GuestCall(rdram, ctx).u32(handle).call(routine::save_file_open_for) != 0;
}

bool same_text(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b) {
    for (std::uint32_t i = 0; i < kLongestName; ++i) {
        const std::uint8_t x = mem_u8(rdram, a + i);
        if (x != mem_u8(rdram, b + i)) return false;
        if (x == 0) return true;
    }
    return true;
}

// The player's own record: same name and owner as player 0's profile.
bool owned_by(const std::uint8_t* rdram, std::uint32_t handle, std::uint32_t profile) {
    const std::uint32_t record = record_of(rdram, handle);
    return record != 0 && same_text(rdram, record + record_entry::kName, profile + kProfileName) &&
           mem_u32(rdram, record + record_entry::kOwnerA) == mem_u32(rdram, profile + kProfileOwnerA) &&
           mem_u32(rdram, record + record_entry::kOwnerB) == mem_u32(rdram, profile + kProfileOwnerB);
}

std::uint32_t player_zero_profile(const std::uint8_t* rdram) {
    const std::uint32_t cell = mem_u32(rdram, player_record(0) + player_field::kSaveContext);
    if (!readable(cell, 4)) return 0;
    const std::uint32_t profile = mem_u32(rdram, cell);
    return readable(profile, kProfileName + kLongestName) ? profile : 0;
}

// The best three usable results, fastest first; ties keep their arrival order.
void choose_best_three(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t c : default_candidates(rdram)) {
        if (!matches(rdram, c)) continue;
        for (std::uint32_t s = 1; s <= kSlots; ++s) {
            const std::uint32_t held = slot(rdram, s);
            if (held != 0 && !(result_of(rdram, held) > result_of(rdram, c))) continue;
            if (!usable(rdram, ctx, c)) continue;
            for (std::uint32_t k = kSlots; k > s; --k) set_slot(rdram, k, slot(rdram, k - 1));
            set_slot(rdram, s, c);
            break;
        }
    }
}

// The two results just faster and the two just slower around the player's own best.
void choose_around_own_best(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t own) {
    std::uint32_t places[5] = {0, 0, own, 0, 0};
    const float own_result = result_of(rdram, own);
    for (std::uint32_t c : default_candidates(rdram)) {
        if (c == own || !matches(rdram, c)) continue;
        const float r = result_of(rdram, c);
        if (r < own_result) {
            if (places[1] == 0 || r > result_of(rdram, places[1])) {
                if (!usable(rdram, ctx, c)) continue;
                places[0] = places[1];
                places[1] = c;
            } else if (places[0] == 0 || r > result_of(rdram, places[0])) {
                if (usable(rdram, ctx, c)) places[0] = c;
            }
        } else {
            if (places[3] == 0 || r < result_of(rdram, places[3])) {
                if (!usable(rdram, ctx, c)) continue;
                places[4] = places[3];
                places[3] = c;
            } else if (places[4] == 0 || r < result_of(rdram, places[4])) {
                if (usable(rdram, ctx, c)) places[4] = c;
            }
        }
    }
    std::uint32_t s = 1;
    for (std::uint32_t handle : places) {
        if (handle != 0 && s <= kSlots) set_slot(rdram, s++, handle);
    }
}

// Without an own record: the three slowest results, slot 3 the slowest, then the gaps closed.
void choose_slowest_three(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t c : default_candidates(rdram)) {
        if (!matches(rdram, c)) continue;
        for (std::uint32_t s = kSlots; s >= 1; --s) {
            const std::uint32_t held = slot(rdram, s);
            if (held != 0 && !(result_of(rdram, held) < result_of(rdram, c))) continue;
            if (usable(rdram, ctx, c)) {
                for (std::uint32_t k = 1; k < s; ++k) set_slot(rdram, k, slot(rdram, k + 1));
                set_slot(rdram, s, c);
            }
            break;
        }
    }
    bool moved = true;
    while (moved) {
        moved = false;
        for (std::uint32_t s = 1; s < kSlots && !moved; ++s) {
            if (slot(rdram, s) == 0 && slot(rdram, s + 1) != 0) {
                set_slot(rdram, s, slot(rdram, s + 1));
                set_slot(rdram, s + 1, 0);
                moved = true;
            }
        }
    }
}

std::uint32_t own_best(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t profile = player_zero_profile(rdram);
    if (profile == 0) return 0;
    std::uint32_t best = 0;
    for (std::uint32_t c : default_candidates(rdram)) {
        if (!matches(rdram, c) || !owned_by(rdram, c, profile) || !usable(rdram, ctx, c)) continue;
        if (best == 0 || result_of(rdram, best) > result_of(rdram, c)) best = c;
    }
    return best;
}

bool held_by_slot(const std::uint8_t* rdram, std::uint32_t handle) {
    for (std::uint32_t s = 1; s <= kSlots; ++s) {
        if (slot(rdram, s) == handle) return true;
    }
    return false;
}

// The candidate after `handle` in the step cycle: empty, the list in order, B, B+4, B+8, empty.
// A reset (direction 0) steps backward, except from B+8, where it empties the slot.
std::uint32_t next_candidate(const std::uint8_t* rdram, const std::vector<std::uint32_t>& list, std::uint32_t handle,
                             std::int8_t direction) {
    const bool forward = direction > 0;
    const std::uint32_t b0 = builtin(rdram, 0);
    const std::uint32_t b1 = builtin(rdram, 1);
    const std::uint32_t b2 = builtin(rdram, 2);
    if (handle == b0) return forward ? b1 : (list.empty() ? 0 : list.back());
    if (handle == b1) return forward ? b2 : b0;
    if (handle == b2) return forward || direction == 0 ? 0 : b1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != handle) continue;
        if (forward) return i + 1 < list.size() ? list[i + 1] : b0;
        return i == 0 ? 0 : list[i - 1];
    }
    return 0;
}

bool offered(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle) {
    if (!matches(rdram, handle) || held_by_slot(rdram, handle) || !usable(rdram, ctx, handle)) return false;
    const std::uint32_t record = record_of(rdram, handle);
    return record != 0 && mem_u32(rdram, record + record_entry::kOffered) != 0;
}

// Whether a slot's handle is still a record the player may race: a built-in, or a list handle
// whose pak (if any) is still there.
bool still_there(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle) {
    if (is_builtin(rdram, handle)) return true;
    for (std::uint32_t h : list_handles(rdram)) {
        if (h != handle) continue;
        const std::uint32_t link = mem_u32(rdram, record_of(rdram, h) + record_entry::kPakLink);
        if (link == 0) return true;
        if (!readable(link, 4)) continue;
        const std::uint32_t pak = mem_u32(rdram, link);
        if (!readable(pak + 16, 1)) continue;
        if (GuestCall(rdram, ctx).u32(mem_u8(rdram, pak + 16)).call(routine::pak_port_flag_1) != 0) return true;
    }
    return false;
}

}  // namespace

void fe_record_slots_default(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t s = 0; s <= kSlots; ++s) set_slot(rdram, s, 0);
    for (std::uint32_t p = 1; p < 4; ++p) runtime::write_u16(rdram, g_fe_saved_vehicle.address + 2 * p, 0xFFFF);
    if (runtime::mem_s32(rdram, g_game_type.address) != kGameTypeTimeTrial) return;
    if (mem_u8(rdram, g_record_selection_kind.address) != 0) {
        choose_best_three(rdram, ctx);
    } else if (const std::uint32_t own = own_best(rdram, ctx); own != 0) {
        choose_around_own_best(rdram, ctx, own);
    } else {
        choose_slowest_three(rdram, ctx);
    }
    if (mem_u8(rdram, g_ram_expanded.address) != 0) return;
    for (std::uint32_t s = 2; s <= kSlots; ++s) {
        const std::uint32_t handle = slot(rdram, s);
        if (handle == 0) continue;
        GuestCall(rdram, ctx).u32(handle).call(routine::save_buffer_free);
        set_slot(rdram, s, 0);
    }
}

void fe_record_slot_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t current = static_cast<std::uint32_t>(ctx->r[runtime::kS1]);
    const std::int8_t direction = static_cast<std::int8_t>(ctx->r[runtime::kS2] & 0xFF);
    const bool forward = direction > 0;
    const std::vector<std::uint32_t> list = list_handles(rdram);
    std::uint32_t candidate = current;
    if (current == 0) candidate = forward ? (list.empty() ? builtin(rdram, 0) : list.front()) : builtin(rdram, 2);
    // One round of the cycle at most: the list, three built-ins and the empty place.
    bool found = false;
    for (std::size_t tries = 0; candidate != 0 && !found && tries <= list.size() + kSlots; ++tries) {
        found = offered(rdram, ctx, candidate);
        if (!found) candidate = next_candidate(rdram, list, candidate, direction);
    }
    if (!found) candidate = 0;
    ctx->r[runtime::kS1] = runtime::sign_extend(candidate);
    ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(static_cast<std::int32_t>(direction)));
    runtime::return_u32(ctx, candidate);
}

void vehicle_setup_record_slots_check(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t s = 1; s <= kSlots; ++s) {
        const std::uint32_t handle = slot(rdram, s);
        if (handle != 0 && !still_there(rdram, ctx, handle)) set_slot(rdram, s, 0);
    }
}

void vehicle_setup_record_slots_compact(std::uint8_t* rdram) {
    const std::uint32_t count = mem_u8(rdram, g_fe_record_slot_count.address);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t s = 1; s + 1 <= count && s < kSlots; ++s) {
            if (slot(rdram, s) != 0) continue;
            set_slot(rdram, s, slot(rdram, s + 1));
            set_slot(rdram, s + 1, 0);
        }
    }
}

}  // namespace game
