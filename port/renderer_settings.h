#pragma once
// The decisions of the port's renderer context that need no renderer: which graphics tasks it
// accepts, how the options' graphics settings map onto the renderer's user configuration, the
// ROM header as the renderer reads it, and which paths count as absolute.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "lantern/src/common/user_configuration.h"
#include "runtime/base/sp_task.h"
#include "runtime/hardware/renderer_context.h"

namespace velkor {

// The sentence a graphics task is refused with, or empty when the renderer may run it.
std::string_view graphics_task_refusal(const guestos::OSTask& task);

// Writes a changed graphics configuration into the renderer's user configuration; false, with
// nothing changed, for a graphics interface other than automatic or Vulkan. `fill_screen` is the
// options' fill-screen switch; `fill_screen_active` tells whether it took effect.
bool apply_graphics_config(const guestos::renderer::GraphicsConfig& config, bool fill_screen,
                           Lantern::UserConfiguration& user, bool& fill_screen_active);

// The first 64 bytes of the stored ROM as sixteen words in host order, the layout of guest
// memory; throws std::runtime_error when the ROM is shorter.
std::array<std::uint8_t, 64> renderer_rom_header(std::span<const std::uint8_t> rom);

bool is_absolute_path(std::string_view path);

}  // namespace velkor
