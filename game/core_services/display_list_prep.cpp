// Display-list preparation walks command lists that come from the ROM, so every command,
// vertex and target it follows is checked against the span it may touch (a resource's block,
// or the console's RAM for direct guest calls), each walk has a step budget, and calls nest
// to a fixed depth. A walk that meets a fault stops there and notes it. Lists of valid
// resources never meet these limits and are prepared exactly as the game does.
#include "game/core_services/display_list_prep.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/core_services/display_list_commands.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace dl = display_list;

// A vertex is 16 bytes, with a flag halfword at offset 6 and the texture coordinate that mirroring
// changes at offset 8.
constexpr std::uint32_t kVertexSize = 16;
constexpr std::uint32_t kVertexFlags = 6;
constexpr std::uint32_t kVertexS = 8;
// In the flag halfword, bit 15 says that another vertex follows directly, bit 14 marks a vertex
// that was already prepared, and the low nine bits hold a width. A width of 0 leaves the
// coordinate as it is even in mirror mode.
constexpr std::uint16_t kVertexFollows = 0x8000;
constexpr std::uint16_t kVertexPrepared = 0x4000;
constexpr std::uint16_t kVertexWidthMask = 0x1FF;
constexpr std::uint32_t kWalkStepCap = 1u << 20;

std::uint8_t command_byte(std::uint32_t w0) { return static_cast<std::uint8_t>(w0 >> 24); }
std::uint8_t second_byte(std::uint32_t w0) { return static_cast<std::uint8_t>(w0 >> 16); }

// Commands worth of the span: enough steps for any walk that does not loop.
std::uint32_t step_budget(GuestSpan bounds) { return (bounds.end - bounds.begin) / dl::kCommandBytes + 1; }

// The command byte after `command`, or -1 when the next command lies outside the span.
int next_command_byte(const std::uint8_t* rdram, std::uint32_t command, GuestSpan bounds) {
    // The last command of a span has no successor to read, so the peek is checked first. The -1
    // equals no command byte, and the callers' comparisons simply fail.
    const std::uint32_t next = command + dl::kCommandBytes;
    return bounds.holds(next, dl::kCommandBytes) ? mem_u8(rdram, next) : -1;
}

// Tells whether w1 holds an address that must be moved. `next` matters only for an address holder,
// whose word is relocated just when the following command is one that uses it; before anything
// else it stays untouched.
bool relocated_by_lod_select(std::uint8_t command, int next) {
    switch (command) {
        case dl::kVertexLoad:
        case dl::kMatrix:
        case dl::kMoveMemory:
        case dl::kLoadMicrocode:
        case dl::kCallOrBranch:
        case 0xFD:
        case 0xFE:
        case 0xFF:
            return true;
        case dl::kAddressHolder:
            return next == dl::kDepthBranch || next == dl::kLoadMicrocode;
        default:
            return false;
    }
}

void prepare_vertices(std::uint8_t* rdram, std::uint32_t address, bool mirror, GuestSpan bounds, WalkFaults& faults) {
    // relocate_address_word leaves bits 28 to 31 clear, so the memory base is put back here before
    // the address is compared with the span.
    std::uint32_t vertex = address | runtime::kGuestMemoryBase;
    for (std::uint32_t steps = step_budget(bounds); steps > 0; --steps) {
        if (!bounds.holds(vertex, kVertexSize)) {
            faults.note("vertex run outside the resource");
            return;
        }
        std::uint16_t flags = mem_u16(rdram, vertex + kVertexFlags);
        // Mirroring is its own inverse, so the mark has to prevent a second pass over a vertex
        // that several lists share. With a width of 64, a coordinate of 300 becomes 64 * 32 - 300
        // = 1748, and doing it again would give 300 back.
        if ((flags & kVertexPrepared) == 0) {
            flags |= kVertexPrepared;
            write_u16(rdram, vertex + kVertexFlags, flags);
            const std::uint32_t width = flags & kVertexWidthMask;
            if (mirror && width != 0) {
                write_u16(rdram, vertex + kVertexS,
                          static_cast<std::uint16_t>(width * 32 - mem_u16(rdram, vertex + kVertexS)));
            }
        }
        // Vertices that were already prepared are still stepped over, so the run goes on to its
        // last vertex even when its start was done earlier.
        if ((flags & kVertexFollows) == 0) return;
        vertex += kVertexSize;
    }
    faults.note("vertex run without an end");
}

// The address a walker follows for an address word.
std::uint32_t resolve_address_word(std::uint32_t word) {
    if ((word & 0x0F000000u) != 0) return word & 0xF0FFFFFFu;
    // A word with an empty top byte is a plain memory offset, the form relocation with segment 0
    // leaves behind: 0x00212340 is followed at 0x80212340.
    if ((word & 0xFF000000u) == 0) return runtime::kGuestMemoryBase + word;
    return word;
}

// The state of one walk. `step` handles a single command and `walk` repeats it up to the end
// command, entering `walk` again for calls; all nested lists draw on the same budget and note into
// the same faults. The struct is filled by position in walk_display_list, so the order of its
// fields matters.
struct DisplayListWalk {
    std::uint8_t* rdram;
    GuestCpuContext* ctx;
    // Compared with the resolved target of a call, not with the raw address word, so it must be
    // given in resolved form.
    std::uint32_t match;
    std::uint32_t replacement;
    std::uint32_t flags;
    std::uint32_t callback;
    GuestSpan bounds;
    WalkFaults& faults;
    // Counts down over the whole walk, nested lists included, and is not renewed for a called
    // list.
    std::uint32_t budget;

    bool usable(std::uint32_t command) {
        if (bounds.holds(command, dl::kCommandBytes)) return true;
        faults.note("display list leaves its memory");
        return false;
    }

    // Handles the command at `cursor`; returns where the walk goes on, or nothing to stop.
    bool step(std::uint32_t& cursor, std::uint32_t depth) {
        const std::uint32_t w0 = mem_u32(rdram, cursor);
        const std::uint32_t w1 = mem_u32(rdram, cursor + 4);
        const std::uint8_t command = command_byte(w0);
        if (command == dl::kCallOrBranch) {
            const std::uint32_t target = resolve_address_word(w1);
            // The target was resolved before this write, so the walk itself still goes through the
            // old list while the command now names the replacement.
            if ((flags & kWalkReplaceCalls) != 0 && target == match) write_u32(rdram, cursor + 4, replacement);
            // A non-zero second byte means a branch without return: the walk moves to the target
            // at the same depth, and the rest of this list is not visited. kWalkSkipCalls has no
            // effect on it.
            if (second_byte(w0) != 0) {
                cursor = target;
                return true;
            }
            // A call that meets a fault in its own list still returns true, and the walk resumes
            // behind the call; false comes back only when the shared budget is spent.
            if ((flags & kWalkSkipCalls) == 0 && !walk(target, depth + 1)) return false;
            cursor += dl::kCommandBytes;
            return true;
        }
        if (command == dl::kAddressHolder) {
            if (next_command_byte(rdram, cursor, bounds) == dl::kDepthBranch) {
                const std::uint32_t target = resolve_address_word(w1);
                // Taking the branch wins over following it when both flags are set. Taking leaves
                // this list for good, while following walks the target as a nested list and then
                // resumes behind the pair.
                if ((flags & kWalkTakeDepthBranches) != 0) {
                    cursor = target;
                    return true;
                }
                if ((flags & kWalkFollowDepthBranches) != 0 && !walk(target, depth + 1)) return false;
            }
            // The holder is passed together with the command after it, whatever that is, so the
            // callback sees neither of them.
            cursor += 2 * dl::kCommandBytes;
            return true;
        }
        if (callback == 0) {
            cursor += dl::kCommandBytes;
            return true;
        }
        // The callback may rewrite the command and decides how far the walk moves: 2 words advance
        // it by 8 bytes. A result of 0 would leave the cursor in place, and then the budget ends
        // the walk.
        const auto words = static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx).u32(cursor).call(callback));
        cursor += static_cast<std::uint32_t>(words) * 4u;
        return true;
    }

    // False when the whole walk must stop (its budget is spent).
    bool walk(std::uint32_t list, std::uint32_t depth) {
        // The outermost list has depth 0, so sixteen levels of calls below it are walked.
        // Returning true lets the caller continue behind the call that was too deep.
        if (depth > kDisplayListCallDepth) {
            faults.note("display list calls nest too deep");
            return true;
        }
        // The end is recognised by the whole first word here, whereas prepare_display_list looks
        // only at the command byte.
        if (!usable(list) || mem_u32(rdram, list) == gfx::kEndList.w0) return true;
        std::uint32_t cursor = list;
        do {
            if (budget == 0) {
                faults.note("display list walk without an end");
                return false;
            }
            --budget;
            if (!step(cursor, depth)) return false;
            // Leaving the span ends this list alone; a list that called it carries on.
            if (!usable(cursor)) return true;
        } while (mem_u32(rdram, cursor) != gfx::kEndList.w0);
        return true;
    }
};

GuestSpan slot_block(const std::uint8_t* rdram, std::uint32_t slot) {
    const std::uint32_t data = resource_data_address(rdram, slot);
    const std::uint32_t size = mem_u32(rdram, resource_slot_address(slot) + resource_slot::kBlockSize);
    const GuestSpan ram = guest_ram_span();
    // The check comes before the sum below, so `data + size` is formed only for a block that lies
    // inside RAM. Otherwise the empty span makes the later checks of addresses fail.
    if (!ram.holds(data, size)) return {0, 0};
    return {data, data + size};
}

}  // namespace

std::uint32_t relocate_address_word(std::uint32_t word, std::uint32_t base, std::int32_t segment) {
    // With base 0x80200000, the word 0x06000100 becomes 0x06200100 for a negative segment and
    // 0x00200100 for segment 0. The addition is cut to 24 bits, so the base's top byte cannot
    // spill into the segment.
    const std::uint32_t segment_bits =
        segment < 0 ? (word & 0x0F000000u) : (static_cast<std::uint32_t>(segment) & 15u) << 24;
    return segment_bits | ((base + word) & 0x00FFFFFFu);
}

// Works through one list in place without entering the lists it calls; their addresses are only
// relocated. Relocated commands carry no mark, so a second pass over the same list would add the
// base again.
void prepare_display_list(std::uint8_t* rdram, std::uint32_t list, std::uint32_t base, std::int32_t segment,
                          bool mirror, std::uint32_t lod_flags, GuestSpan bounds, WalkFaults& faults) {
    std::uint32_t cursor = list;
    std::uint32_t remembered = 0;
    bool vertices_prepared = false;
    for (std::uint32_t steps = step_budget(bounds); steps > 0; --steps) {
        if (!bounds.holds(cursor, dl::kCommandBytes)) {
            faults.note("display list leaves the resource");
            return;
        }
        std::uint32_t w0 = mem_u32(rdram, cursor);
        std::uint32_t w1 = mem_u32(rdram, cursor + 4);
        const std::uint8_t command = command_byte(w0);
        // Relocation comes before the switch because the address holder and the vertex load below
        // use the new w1, not the one from the resource.
        if (relocated_by_lod_select(command, next_command_byte(rdram, cursor, bounds))) {
            w1 = relocate_address_word(w1, base, segment);
            write_u32(rdram, cursor + 4, w1);
        }
        switch (command) {
            case dl::kEnd:
                return;
            case dl::kAddressHolder:
                remembered = w1;
                break;
            case dl::kDepthBranch:
                // Preparation goes on at the second command of the remembered list: 0x00201000
                // leads to 0x80201008. The `continue` skips the usual advance, and the commands
                // behind the branch in this list are not visited.
                cursor = (remembered | runtime::kGuestMemoryBase) + dl::kCommandBytes;
                continue;
            case dl::kNoOp:
                // A marker has 1 in its second byte, and its low five bits pick a bit of
                // `lod_flags`. 0xE0010003 tests bit 3: with flags 0x7 the bit is clear and the
                // marker becomes a branch, with 0x8 it stays a no-op. The loop then continues
                // behind the marker, not at the branch's target.
                if (second_byte(w0) == 1 && (lod_flags & (1u << (w0 & 31u))) == 0) {
                    write_u32(rdram, cursor, gfx::list_branch(0).w0);
                    write_u32(rdram, cursor + 4, relocate_address_word(w1, base, segment));
                }
                break;
            case dl::kVertexLoad:
                // Only the first vertex load starts a run, since prepare_vertices finds the
                // following vertices through their own flags. Later loads just have their address
                // relocated.
                if (!vertices_prepared) {
                    vertices_prepared = true;
                    prepare_vertices(rdram, w1, mirror, bounds, faults);
                }
                break;
            default:
                break;
        }
        cursor += dl::kCommandBytes;
    }
    faults.note("display list without an end");
}

void relocate_texture_loads(std::uint8_t* rdram, std::uint32_t first, std::uint32_t end, std::uint32_t base,
                            GuestSpan bounds) {
    // Goes straight over the range without stopping at an end command. Leaving the span ends it
    // silently, as there are no faults to note into.
    for (std::uint32_t command = first; command < end; command += dl::kCommandBytes) {
        if (!bounds.holds(command, dl::kCommandBytes)) return;
        const std::uint8_t code = mem_u8(rdram, command);
        if (code == dl::kSetImage ||
            (code == dl::kAddressHolder && next_command_byte(rdram, command, bounds) == dl::kDepthBranch)) {
            const std::uint32_t w1 = mem_u32(rdram, command + 4);
            // Gives the same result as relocate_address_word with a negative segment: the word's
            // own segment bits survive.
            write_u32(rdram, command + 4, (w1 & 0x0F000000u) | ((w1 + base) & 0x00FFFFFFu));
        }
    }
}

void walk_display_list(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t list, std::uint32_t match,
                       std::uint32_t replacement, std::uint32_t flags, std::uint32_t callback, GuestSpan bounds,
                       WalkFaults& faults) {
    // Shared lists are walked once per call of them, so a walk may take many more steps than
    // its span holds commands; the cap still ends a walk that loops.
    const std::uint32_t budget = std::min<std::uint64_t>(64ull * step_budget(bounds), kWalkStepCap);
    DisplayListWalk walk{rdram, ctx, match, replacement, flags, callback, bounds, faults, budget};
    walk.walk(list, 0);
}

void refresh_slot_objects(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    if (slot >= kResourceSlotCount) return;
    const std::uint32_t record = resource_slot_address(slot);
    const bool mirror = mem_u8(rdram, g_mirror_mode.address) != 0;
    if (mem_u8(rdram, record + resource_slot::kHasChunks) == 0) return;
    // The winding flip undoes itself, so the lists are walked only when the mode differs from the
    // stored state; a walk in the same mode would turn the triangles the wrong way.
    if (mirror == (mem_u8(rdram, record + resource_slot::kMirrorState) != 0)) return;
    const GuestSpan block = slot_block(rdram, slot);
    // Each slot has 8 bytes in this table, the address of its definitions and then their count.
    const std::uint32_t entries = mem_u32(rdram, g_object_def_tables.address + 8 * slot);
    const std::uint32_t count = mem_u32(rdram, g_object_def_tables.address + 8 * slot + 4);
    WalkFaults faults;
    // The product is formed in 64 bits so that a huge count cannot wrap around to a small size and
    // pass the check.
    if (count != 0 && !block.holds(entries, std::uint64_t{count} * kObjectDefSize)) {
        faults.note("object definitions outside the resource");
    } else {
        for (std::uint32_t i = 0; i < count; ++i) {
            for (std::uint32_t j = 0; j < kObjectDefMaxParts; ++j) {
                const std::uint32_t list =
                    mem_u32(rdram, entries + kObjectDefSize * i + kObjectDefParts + kObjectDefPartSize * j);
                // A zero address stands for a part without a list. The callback is the guest
                // address of the flip routine, which runs once per command handed to it.
                if (list != 0)
                    walk_display_list(rdram, ctx, list, 0, 0, kWalkTakeDepthBranches, routine::gfx_tri_flip_winding,
                                      block, faults);
            }
        }
    }
    // Stored even after a fault, because some lists may already be flipped and another call in the
    // same mode must not flip them back.
    runtime::write_u8(rdram, record + resource_slot::kMirrorState, mirror ? 1 : 0);
    faults.report("RESOURCE_REFRESH_BOUNDED", "slot " + std::to_string(slot));
}

// Direct guest calls name no resource, so the whole of RAM serves as the span and also sets the
// step budget.
void entity_lod_select(std::uint8_t* rdram, GuestCpuContext* ctx) {
    WalkFaults faults;
    prepare_display_list(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), runtime::arg_s32(rdram, ctx, 2),
                         arg_u32(rdram, ctx, 3) != 0, arg_u32(rdram, ctx, 4), guest_ram_span(), faults);
    faults.report("DISPLAY_LIST_BOUNDED", "level-of-detail walk");
}

void vertex_run_prepare(std::uint8_t* rdram, GuestCpuContext* ctx) {
    WalkFaults faults;
    prepare_vertices(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) != 0, guest_ram_span(), faults);
    faults.report("DISPLAY_LIST_BOUNDED", "vertex run");
}

void texture_list_relocate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    relocate_texture_loads(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                           guest_ram_span());
}

void display_list_walk(std::uint8_t* rdram, GuestCpuContext* ctx) {
    WalkFaults faults;
    walk_display_list(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                      arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4), guest_ram_span(), faults);
    faults.report("DISPLAY_LIST_BOUNDED", "display list walk");
}

void resource_refresh_objects(std::uint8_t* rdram, GuestCpuContext* ctx) {
    refresh_slot_objects(rdram, ctx, arg_u32(rdram, ctx, 0));
}

void gfx_tri_flip_winding(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t command = arg_u32(rdram, ctx, 0);
    // Exchanges two vertex indices of a triangle, which reverses its winding: 0x05000204 becomes
    // 0x05000402, and a second swap restores it.
    auto swap_low_bytes = [](std::uint32_t word) {
        return (word & 0xFFFF0000u) | ((word & 0xFFu) << 8) | ((word >> 8) & 0xFFu);
    };
    const std::uint32_t w0 = mem_u32(rdram, command);
    const std::uint8_t code = command_byte(w0);
    if (code == dl::kTriangle || code == dl::kTwoTriangles || code == dl::kQuad) {
        write_u32(rdram, command, swap_low_bytes(w0));
        // The commands with two triangles keep the second one in w1, so both words are swapped to
        // keep the pair facing the same way.
        if (code != dl::kTriangle) write_u32(rdram, command + 4, swap_low_bytes(mem_u32(rdram, command + 4)));
    }
    // The result is the command's length in words, also for commands left unchanged, and
    // DisplayListWalk advances by it.
    runtime::return_u32(ctx, 2);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kDisplayListPrepRows[] = {
    {routine::gfx_tri_flip_winding, gfx_tri_flip_winding, 0},
    {routine::display_list_walk, display_list_walk, 0},
    {routine::resource_refresh_objects, resource_refresh_objects, 0},
    {routine::vertex_run_prepare, vertex_run_prepare, 0},
    {routine::entity_lod_select, entity_lod_select, 0},
    {routine::texture_list_relocate, texture_list_relocate, 0},
};

}  // namespace

runtime::GuestFunctionRows display_list_prep_rows() { return kDisplayListPrepRows; }

}  // namespace game
