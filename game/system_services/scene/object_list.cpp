// Once per drawn frame every active game object gets its update, then the marks that are
// fading out lose a little alpha. An update routine may free its own object, so each object's
// successor is read before its routine runs; objects linked during the pass go to the front
// of the list and first run in the next frame. The fade is faster when few element nodes are
// free, so a busy track sheds its oldest marks sooner. Both walks stop after as many steps as
// their pool has records: a chain that loops is never followed for ever.
#include "game/system_services/scene/object_list.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kUpdateArgument = 1;
constexpr std::uint32_t kQuadVertices = 4;
constexpr std::uint32_t kFinishedLevel = 255;
constexpr std::uint32_t kHighestAlpha = 192;

std::uint32_t element_pool_steps(const std::uint8_t* rdram) {
    const std::int32_t count = mem_s32(rdram, g_ui_element_list.address + pool_list::kItemCount);
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

std::uint32_t free_node_count(const std::uint8_t* rdram) {
    std::uint32_t count = 0;
    std::uint32_t node = mem_u32(rdram, g_ui_element_list.address + pool_list::kFirstFree);
    for (std::uint32_t steps = element_pool_steps(rdram); node != 0 && count < steps; ++count) {
        node = mem_u32(rdram, node + element_node::kNext);
    }
    return count;
}

float fade_seconds(std::uint32_t free_nodes) {
    const float doubled = 2.0f * static_cast<float>(free_nodes);
    return 2.0f + doubled / 100.0f;
}

// The alpha level `age` seconds after the last update over a fade of `duration` seconds; 255
// or more (unsigned, so a negative level too) means the node is finished.
std::uint32_t fade_level(float age, float duration) {
    const float level = 63.0f + 255.0f * (age / duration);
    return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(level, runtime::GuestRoundingMode::TowardZero));
}

void finish_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t node) {
    GuestCall(rdram, ctx).u32(mem_u32(rdram, node + element_node::kElement)).call(routine::ui_element_release);
    GuestCall(rdram, ctx).u32(g_ui_element_list.address).u32(node).call(routine::pool_list_remove);
}

void apply_alpha(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t node, std::uint32_t level) {
    std::uint32_t alpha = (kFinishedLevel - level) & 0xFFu;
    if (alpha > kHighestAlpha) alpha = kHighestAlpha;
    runtime::write_u8(rdram, node + element_node::kAlpha, static_cast<std::uint8_t>(alpha));
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, node + element_node::kElement))
        .u32(kQuadVertices)
        .u32(0)
        .u32(0)
        .u32(node + element_node::kColour)
        .u32(0)
        .u32(0)
        .call(routine::func_8008C074);
}

}  // namespace

void ui_element_list_fade(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const float duration = fade_seconds(free_node_count(rdram));
    std::uint32_t node = mem_u32(rdram, g_ui_element_list.address + pool_list::kFirstUsed);
    for (std::uint32_t steps = element_pool_steps(rdram); node != 0 && steps > 0; --steps) {
        const std::uint32_t next = mem_u32(rdram, node + element_node::kNext);
        if (mem_u32(rdram, node + element_node::kFading) != 0) {
            const float age =
                mem_f32(rdram, g_frame_elapsed.address) - mem_f32(rdram, node + element_node::kLastUpdate);
            const std::uint32_t level = fade_level(age, duration);
            if (level >= kFinishedLevel) {
                finish_node(rdram, ctx, node);
            } else {
                apply_alpha(rdram, ctx, node, level);
            }
        }
        node = next;
    }
}

void object_list_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t object = mem_u32(rdram, g_object_list.address);
    for (std::uint32_t steps = kGameObjectCapacity; object != 0 && steps > 0; --steps) {
        const std::uint32_t next = mem_u32(rdram, object + game_object::kNext);
        const std::uint32_t routine = mem_u32(rdram, object + game_object::kRoutine);
        if (routine != 0) GuestCall(rdram, ctx).u32(object).u32(kUpdateArgument).call(routine);
        object = next;
    }
    ui_element_list_fade(rdram, ctx);
}

namespace {

constexpr runtime::GuestFunctionRow kObjectListRows[] = {
    {routine::ui_element_list_fade, ui_element_list_fade, 0},
    {routine::object_list_run, object_list_run, 0},
};

}  // namespace

runtime::GuestFunctionRows object_list_rows() { return kObjectListRows; }

}  // namespace game
