#pragma once

// Every Vulkan entry point of the back end comes from volk's function pointers, which the
// interface fills from the system loader; nothing links against the loader directly.
#include <volk.h>

// A zeroed Vulkan record with its structure type set.
template <typename T>
T makeVkStruct(VkStructureType type) {
    T record{};
    record.sType = type;
    return record;
}
