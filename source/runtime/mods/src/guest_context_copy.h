#pragma once
// Copying a register context whole. A context points into itself (the view of the odd float
// registers), so a copy must point into the copy, at the same place. Private to the mod
// system's sources.
#include <cstring>

#include "runtime/base/guest_cpu_context.h"

namespace runtime::mods {

inline void copy_guest_context(GuestCpuContext& destination, const GuestCpuContext& source) {
    const std::ptrdiff_t odd_view = source.f_odd - reinterpret_cast<const std::uint8_t*>(&source);
    std::memcpy(static_cast<void*>(&destination), &source, sizeof(GuestCpuContext));
    destination.f_odd = reinterpret_cast<std::uint8_t*>(&destination) + odd_view;
}

}  // namespace runtime::mods
