#pragma once
// Textures of the front-end screens' models: an image of the loaded resources, found by name,
// put on every texture slot of a model record's scene node.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// The last loaded resource slot, the end of every name search of the screens.
std::uint32_t last_loaded_resource_slot(const std::uint8_t* rdram);

// Looks `image_name` up among the loaded resources and puts the image on all texture slots of
// `node`.
void node_texture_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t node, std::uint32_t image_name);

// Looks `image_name` up and puts the image on all texture slots of the node of the PanelEntry
// at `record`; nothing for a record without a node.
void model_texture_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record,
                       std::uint32_t image_name);

}  // namespace game
