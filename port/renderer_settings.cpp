// The renderer context's checks and setting translations, kept apart from the renderer so that
// they can be read and tested as tables. A graphics task comes from guest memory, so every
// address in it is checked against the console's 8 MiB before the renderer follows it.
#include "port/renderer_settings.h"

#include <algorithm>
#include <stdexcept>

namespace velkor {

namespace {

constexpr std::uint32_t kPhysicalMask = 0x1FFFFFFF;
constexpr std::uint32_t kRdramSize = 0x800000;
constexpr std::uint32_t kGraphicsTaskType = 1;

}  // namespace

std::string_view graphics_task_refusal(const guestos::OSTask& task) {
    if (task.type != kGraphicsTaskType) return "Invalid graphics task";
    const std::uint32_t text = task.ucode & kPhysicalMask;
    const std::uint32_t data = task.ucode_data & kPhysicalMask;
    const std::uint32_t list = task.data_ptr & kPhysicalMask;
    // The display list must be 8-byte aligned and start inside RDRAM; its size must end there too.
    const bool list_outside = (task.data_ptr & 0x1F800007u) != 0 || task.data_size > kRdramSize - list;
    if (text > 0x7FE000 || data > 0x7FF000 || list_outside) return "Graphics task outside N64 RDRAM";
    return {};
}

bool apply_graphics_config(const guestos::renderer::GraphicsConfig& config, bool fill_screen,
                           Lantern::UserConfiguration& user, bool& fill_screen_active) {
    if (config.api_option != 0 && config.api_option != 2) return false;
    user.developerMode = config.developer_mode;
    user.resolution = config.res_option == 2 ? Lantern::Resolution::WindowIntegerScale : Lantern::Resolution::Manual;
    user.resolutionMultiplier = config.res_option == 1 ? 2.0 : 1.0;
    user.downsampleMultiplier = std::max(1, config.ds_option);
    const bool fullscreen = config.wm_option == 1;
    fill_screen_active = fullscreen && fill_screen;
    user.aspectRatio = fill_screen_active ? 0u : static_cast<std::uint32_t>(config.ar_option);
    user.refreshRate = static_cast<std::uint32_t>(config.rr_option);
    user.refreshRateTarget = std::max(1, config.rr_manual_value);
    user.internalColorFormat = config.hpfb_option == 1   ? Lantern::InternalColorFormat::High
                               : config.hpfb_option == 2 ? Lantern::InternalColorFormat::Standard
                                                         : Lantern::InternalColorFormat::Automatic;
    user.antialiasing = static_cast<std::uint32_t>(config.msaa_option);
    user.clampValues();
    return true;
}

std::array<std::uint8_t, 64> renderer_rom_header(std::span<const std::uint8_t> rom) {
    if (rom.size() < 64) throw std::runtime_error("Renderer requires the original ROM header");
    std::array<std::uint8_t, 64> header{};
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = rom[i ^ 3];
    return header;
}

bool is_absolute_path(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace velkor
