// Node addresses are computed from the index the caller gives, as the game does, without
// checking it against the table: callers pass nodes they hold. The one safeguard is that a
// computed address outside the console's RAM is not written, since the index comes in a full
// register for one of these setters.
#include "game/system_services/scene/node_field_setters.h"

#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kObjectNode = 0x06;
constexpr std::uint32_t kWord34 = 0x34;

std::uint32_t node_of_halfword(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return scene_node_address(static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)));
}
bool in_ram(std::uint32_t address, std::uint32_t bytes) { return runtime::guest_ram_bytes_from(address) >= bytes; }

void set_word(std::uint8_t* rdram, std::uint32_t address, std::uint32_t value) {
    if (in_ram(address, 4)) runtime::write_u32(rdram, address, value);
}

}  // namespace

void scene_node_set_extra(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t node = scene_node_address(static_cast<std::int32_t>(arg_u32(rdram, ctx, 0)));
    if (in_ram(node, kSceneNodeSize)) {
        runtime::write_u16(rdram, node + scene_node::kLighting, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
        runtime::write_u32(rdram, node + scene_node::kLights, arg_u32(rdram, ctx, 2));
    }
    runtime::return_u32(ctx, node);
}

void scene_node_set_word_34(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_word(rdram, node_of_halfword(rdram, ctx) + kWord34, arg_u32(rdram, ctx, 1));
}

void scene_node_set_word_38(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_word(rdram, node_of_halfword(rdram, ctx) + scene_node::kOverride, arg_u32(rdram, ctx, 1));
}

void scene_node_colour_ptr(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, node_of_halfword(rdram, ctx) + scene_node::kColour);
}

void object_set_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    if (in_ram(object + kObjectNode, 2))
        runtime::write_u16(rdram, object + kObjectNode, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kNodeFieldSetterRows[] = {
    {routine::scene_node_set_word_34, scene_node_set_word_34, 0},
    {routine::scene_node_set_word_38, scene_node_set_word_38, 0},
    {routine::scene_node_colour_ptr, scene_node_colour_ptr, 0},
    {routine::object_set_node, object_set_node, 0},
    {routine::scene_node_set_extra, scene_node_set_extra, 0},
};

}  // namespace

runtime::GuestFunctionRows node_field_setter_rows() { return kNodeFieldSetterRows; }

}  // namespace game
