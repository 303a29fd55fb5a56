// Strings are unsigned bytes ending in 0. The walks stop at the end of the console's RAM as
// well, so a string without its terminator cannot lead a walk out of guest memory. The binary
// search follows the game's halving exactly (including its one extra comparison at the end),
// because callers count on which element it finds among equal ones.
#include "game/core_services/string_search.h"

#include <algorithm>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/service_threads.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kNameCompareLength = 15;

// Returns the difference of the first unequal bytes, or 0 when both strings end together or the
// limit runs out. "ab" against "abc" gives 0 - 99 = -99. Bytes are unsigned, so 0x80 ranks above
// 0x7F.
std::int32_t compare(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::uint32_t limit) {
    std::int32_t difference = 0;
    for (std::uint32_t i = 0; i < limit; ++i) {
        const std::uint8_t x = mem_u8(rdram, a + i);
        const std::uint8_t y = mem_u8(rdram, b + i);
        difference = static_cast<std::int32_t>(x) - static_cast<std::int32_t>(y);
        if (x == 0 || x != y) break;
    }
    return difference;
}

// The key goes first and the element second, so a negative result means the key belongs before the
// element. The guest's word is taken as signed: 0xFFFFFFFF is -1.
std::int32_t call_compare(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t key,
                          std::uint32_t element) {
    return static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx).u32(key).u32(element).call(routine));
}

}  // namespace

std::int32_t guest_strcmp(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b) {
    return compare(rdram, a, b, std::min(guest_ram_bytes_from(a), guest_ram_bytes_from(b)));
}

std::int32_t guest_strncmp(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::uint32_t n) {
    if (n == 0) return 0;
    return compare(rdram, a, b, std::min({n, guest_ram_bytes_from(a), guest_ram_bytes_from(b)}));
}

// Fills n bytes, RAM permitting: the string, then zeros. Copying "ab" with n = 4 writes a, b, 0,
// 0; copying "abcdef" with n = 4 writes abcd and no terminator, which the caller must allow for.
void guest_strncpy(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t n) {
    std::uint32_t i = 0;
    const std::uint32_t limit = std::min({n, guest_ram_bytes_from(destination), guest_ram_bytes_from(source)});
    for (; i < limit; ++i) {
        const std::uint8_t byte = mem_u8(rdram, source + i);
        runtime::write_u8(rdram, destination + i, byte);
        if (byte == 0) {
            ++i;
            break;
        }
    }
    // The source's distance to the end of RAM no longer limits this loop, so a source cut off
    // there still has the rest of its n bytes filled with 0.
    for (; i < std::min(n, guest_ram_bytes_from(destination)); ++i) runtime::write_u8(rdram, destination + i, 0);
}

// Needs an array sorted by the comparator and returns an element's address, or 0. Among equal
// elements it returns the first one probed, not the lowest: with four equal elements that is index
// 2.
std::uint32_t guest_bsearch(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t key, std::uint32_t base,
                            std::uint32_t count, std::uint32_t size, std::uint32_t compare_routine) {
    if (count == 0 || size == 0 || base == 0) return 0;
    const std::uint32_t end = base + count * size;
    while (count != 0) {
        const std::uint32_t middle = count / 2;
        const std::uint32_t element = base + middle * size;
        const std::int32_t order = call_compare(rdram, ctx, compare_routine, key, element);
        if (order == 0) return element;
        if (order < 0) {
            count = middle;
        } else {
            base = element + size;
            // Leaves out the probed element: of 5 elements with middle 2, 2 remain above it; of 4
            // with middle 2, only 1 remains, hence middle - 1.
            count = (count & 1u) != 0 ? middle : middle - 1;
        }
    }
    // base has reached end when the key ranks above every element probed, and the test then keeps
    // the comparator from being handed an address past the array.
    if (base < end && call_compare(rdram, ctx, compare_routine, key, base) == 0) return base;
    return 0;
}

void strcmp(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, guest_strcmp(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

void strncmp(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx,
                        guest_strncmp(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2)));
}

void strncpy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = arg_u32(rdram, ctx, 0);
    guest_strncpy(rdram, destination, arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
    runtime::return_u32(ctx, destination);
}

void bsearch(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t key = arg_u32(rdram, ctx, 0);
    const std::uint32_t base = arg_u32(rdram, ctx, 1);
    const std::uint32_t count = arg_u32(rdram, ctx, 2);
    const std::uint32_t size = arg_u32(rdram, ctx, 3);
    const std::uint32_t routine = arg_u32(rdram, ctx, 4);
    runtime::return_u32(ctx, guest_bsearch(rdram, ctx, key, base, count, size, routine));
}

// A null on either side gives -1, never equal, so a null key passed through guest_bsearch goes to
// the lower half each time and ends as not found.
void object_name_compare(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t key = arg_u32(rdram, ctx, 0);
    const std::uint32_t element = arg_u32(rdram, ctx, 1);
    if (key == 0 || element == 0) {
        runtime::return_s32(ctx, -1);
        return;
    }
    runtime::return_s32(ctx, guest_strncmp(rdram, key, element, kNameCompareLength));
}

void asset_name_compare(std::uint8_t* rdram, GuestCpuContext* ctx) { strcmp(rdram, ctx); }

// The strings lie inside the two records, 4 bytes in; no pointer is followed to reach them.
void name_field_compare(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, guest_strcmp(rdram, arg_u32(rdram, ctx, 0) + 4, arg_u32(rdram, ctx, 1) + 4));
}

// A start later than the clock is taken to mean that the clock has wrapped since, so the end moves
// back by one wrap. With a wrap of W, start W - 1 and duration 3, the end becomes 2 after the
// wrap: a clock of 1 gives 0, a clock of 2.5 gives 1. Reaching the end exactly still gives 0.
void game_clock_passed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float start = runtime::fpr_float(*ctx, 12);
    const float duration = runtime::fpr_float(*ctx, 14);
    const float clock = mem_f32(rdram, g_game_clock.address);
    float end = start + duration;
    if (start > clock) end = end - kGameClockWrap;
    runtime::return_u32(ctx, clock > end ? 1 : 0);
}

void game_clock_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, mem_f32(rdram, g_game_clock.address));
}

// The second and third arguments are addresses of colour words, not colours; both words go to the
// same node. The first argument is cut to a signed 16-bit number before the node is looked up.
void model_node_set_colours(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t node = model_part_node(rdram, static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)), 0x14);
    guest_scene_node_set_colour(rdram, node, runtime::mem_u32(rdram, arg_u32(rdram, ctx, 1)));
    guest_scene_node_set_colour_b(rdram, node, runtime::mem_u32(rdram, arg_u32(rdram, ctx, 2)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kStringSearchRows[] = {
    {routine::strcmp, strcmp, 0},
    {routine::name_field_compare, name_field_compare, 0},
    {routine::model_node_set_colours, model_node_set_colours, 0},
    {routine::bsearch, bsearch, 0},
    {routine::strncpy, strncpy, 0},
    {routine::asset_name_compare, asset_name_compare, 0},
    {routine::strncmp, strncmp, 0},
    {routine::object_name_compare, object_name_compare, 0},
    {routine::game_clock_passed, game_clock_passed, 0},
    {routine::game_clock_get, game_clock_get, 0},
};

}  // namespace

runtime::GuestFunctionRows string_search_rows() { return kStringSearchRows; }

}  // namespace game
