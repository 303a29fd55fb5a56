#pragma once

// The renderer settings that persist between runs, their defaults, clamp ranges and JSON form.

#include <cstdint>
#include <iosfwd>

namespace Lantern {

// Enumerations are u32 in the record and strings in the file (value 0 is the first string).
namespace GraphicsAPI {
enum : uint32_t { D3D12 = 0, Vulkan = 1, Metal = 2, Automatic = 3 };
}
namespace Resolution {
enum : uint32_t { Original = 0, WindowIntegerScale = 1, Manual = 2 };
}
namespace Antialiasing {
enum : uint32_t { None = 0, MSAA2X = 1, MSAA4X = 2, MSAA8X = 3 };
}
namespace Filtering {
enum : uint32_t { Nearest = 0, Linear = 1, AntiAliasedPixelScaling = 2 };
}
namespace AspectRatio {
enum : uint32_t { Original = 0, Expand = 1, Manual = 2 };
}
namespace Upscale2D {
enum : uint32_t { Original = 0, ScaledOnly = 1, All = 2 };
}
namespace RefreshRate {
enum : uint32_t { Original = 0, Display = 1, Manual = 2 };
}
namespace InternalColorFormat {
enum : uint32_t { Standard = 0, High = 1, Automatic = 2 };
}
namespace HardwareResolve {
enum : uint32_t { Disabled = 0, Enabled = 1, Automatic = 2 };
}

struct UserConfiguration {
    uint32_t graphicsAPI = GraphicsAPI::Automatic;
    uint32_t resolution = Resolution::WindowIntegerScale;
    uint32_t displayBuffering = 0;  // 0: two swap-chain images, 1: three
    uint32_t antialiasing = Antialiasing::None;
    double resolutionMultiplier = 2.0;
    int32_t downsampleMultiplier = 1;
    uint32_t filtering = Filtering::AntiAliasedPixelScaling;
    uint32_t aspectRatio = AspectRatio::Original;
    double aspectTarget = double(16.0f / 9.0f);
    uint32_t extAspectRatio = AspectRatio::Original;
    double extAspectTarget = double(16.0f / 9.0f);
    uint32_t upscale2D = Upscale2D::ScaledOnly;
    bool threePointFiltering = true;
    uint32_t refreshRate = RefreshRate::Original;
    int32_t refreshRateTarget = 60;
    uint32_t internalColorFormat = InternalColorFormat::Automatic;
    uint32_t hardwareResolve = HardwareResolve::Automatic;
    bool idleWorkActive = true;
    bool developerMode = false;

    // Clamps every ranged field into its range; Metal then becomes Automatic.
    void clampValues();
    // Replaces the record with the file's "configuration" (defaults for missing keys).
    // A JSON error prints one line, resets the record to the defaults and returns false.
    bool load(std::istream& stream);
    bool save(std::ostream& stream) const;
    uint32_t msaaSampleCount() const;

    // Direct3D 12 only in a Windows build that holds the DXIL shaders; never Metal.
    static bool isGraphicsAPIAvailable(uint32_t api);
    // Automatic resolves to Direct3D 12 when it is available and not under Wine, to Vulkan otherwise.
    static uint32_t resolveGraphicsAPI(uint32_t api);

    bool operator==(const UserConfiguration&) const = default;
};

// 1, 2, 4, 8 for None, MSAA2X, MSAA4X, MSAA8X; 1 for any other value.
uint32_t antialiasingSampleCount(uint32_t antialiasing);

}  // namespace Lantern
