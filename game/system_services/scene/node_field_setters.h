#pragma once
// Small setters the model and screen code use on scene nodes and game objects: the lighting
// fields, the override words, the colour word's address and an object's node.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// scene_node_set_extra: a0 node, a1 halfword (+0x1A), a2 word (+0x1C); v0 the node's address.
void scene_node_set_extra(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_set_word_34 / _38: a0 node (s16), a1 the word for +0x34 / +0x38.
void scene_node_set_word_34(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_set_word_38(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_colour_ptr: a0 node (s16); v0 the address of its colour word (+0x3C).
void scene_node_colour_ptr(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_set_node: a0 game object, a1 the node halfword for +6.
void object_set_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows node_field_setter_rows();

}  // namespace game
