// The settings record is plain data: the application holds the master copy, the frame-shared
// state a published copy. The file form keeps every key, written sorted by name, so a person
// can read and edit it; a damaged file never stops the renderer from starting.

#include "lantern/src/common/user_configuration.h"
#include "lantern/src/common/user_configuration_json.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace Lantern {

namespace {

using Json = nlohmann::json;
using Names = std::vector<const char*>;

// In each of these lists a name's position is the number stored in the record, so the order must
// match the constants used in clampValues. The spelling is what the file holds: a renamed entry is
// no longer recognised in existing files and reads as entry 0.
const Names GraphicsAPINames = {"D3D12", "Vulkan", "Metal", "Automatic"};
const Names ResolutionNames = {"Original", "WindowIntegerScale", "Manual"};
const Names AntialiasingNames = {"None", "MSAA2X", "MSAA4X", "MSAA8X"};
const Names FilteringNames = {"Nearest", "Linear", "AntiAliasedPixelScaling"};
const Names AspectRatioNames = {"Original", "Expand", "Manual"};
const Names Upscale2DNames = {"Original", "ScaledOnly", "All"};
const Names RefreshRateNames = {"Original", "Display", "Manual"};
const Names ColorFormatNames = {"Standard", "High", "Automatic"};
const Names HardwareResolveNames = {"Disabled", "Enabled", "Automatic"};

// Widened from float, this is about 0.1000000015, so an aspect target of exactly 0.1 is raised
// very slightly by the clamp.
const double MinimumAspectTarget = double(0.1f);

// Only a missing key gives the fallback. A value that is not a string, or a name not in the list,
// gives 0, the first name: a filtering of "Cubic" becomes Nearest whatever the default is.
uint32_t enumFromJson(const Json& object, const char* key, const Names& names, uint32_t fallback) {
    auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    if (!found->is_string()) {
        return 0;
    }
    const std::string& text = found->get_ref<const std::string&>();
    for (uint32_t i = 0; i < names.size(); i++) {
        if (text == names[i]) {
            return i;
        }
    }
    return 0;
}

// Returns its argument so that the read can be chained onto it. The exception reaches the catch in
// load, so a single number written as a string sends the whole record back to defaults, unlike an
// unknown enum name.
const Json& requireNumber(const Json& value) {
    if (!value.is_number()) {
        throw Json::type_error::create(302, std::string("type must be number, but is ") + value.type_name(), &value);
    }
    return value;
}

// Integers are read through double and saturated, so an out-of-range number in the file
// becomes the nearest representable value (which the clamp then brings into range).
template <typename T>
T numberFromJson(const Json& object, const char* key, T fallback) {
    auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    const double value = requireNumber(*found).get<double>();
    if constexpr (std::is_floating_point_v<T>) {
        return value;
    } else {
        // The limits of the 32-bit types used here are exact in a double. For uint32_t -5 becomes
        // 0, for int32_t 1e12 becomes 2147483647, and a fraction is cut off, 2.9 giving 2.
        const double low = double(std::numeric_limits<T>::min());
        const double high = double(std::numeric_limits<T>::max());
        // NaN is handled first because std::clamp would let it through, and converting it to an
        // integer is undefined.
        return std::isnan(value) ? T(0) : T(std::clamp(value, low, high));
    }
}

// A present value must be a JSON true or false; 0, 1 or a string throws and makes load fall back
// to defaults.
bool boolFromJson(const Json& object, const char* key, bool fallback) {
    auto found = object.find(key);
    return found == object.end() ? fallback : found->get<bool>();
}

// A value past the end of the list is written as the first name, which keeps the index in bounds
// and mirrors how enumFromJson treats unknown names.
const char* enumName(const Names& names, uint32_t value) { return names[value < names.size() ? value : 0]; }

template <typename T>
void clampInto(T& value, T low, T high) {
    value = std::clamp(value, low, high);
}

}  // namespace

// Each missing key takes its value from the default record d, so a file with only some settings
// still loads, and unknown keys are ignored. Ranges are not enforced here: a resolutionMultiplier
// of 40 comes back as 40 until clampValues lowers it to 32.
UserConfiguration userConfigurationFromJson(const Json& object) {
    const UserConfiguration d;
    UserConfiguration c;
    c.graphicsAPI = enumFromJson(object, "graphicsAPI", GraphicsAPINames, d.graphicsAPI);
    c.resolution = enumFromJson(object, "resolution", ResolutionNames, d.resolution);
    c.displayBuffering = numberFromJson<uint32_t>(object, "displayBuffering", d.displayBuffering);
    c.antialiasing = enumFromJson(object, "antialiasing", AntialiasingNames, d.antialiasing);
    c.resolutionMultiplier = numberFromJson<double>(object, "resolutionMultiplier", d.resolutionMultiplier);
    c.downsampleMultiplier = numberFromJson<int32_t>(object, "downsampleMultiplier", d.downsampleMultiplier);
    c.filtering = enumFromJson(object, "filtering", FilteringNames, d.filtering);
    c.aspectRatio = enumFromJson(object, "aspectRatio", AspectRatioNames, d.aspectRatio);
    c.aspectTarget = numberFromJson<double>(object, "aspectTarget", d.aspectTarget);
    c.extAspectRatio = enumFromJson(object, "extAspectRatio", AspectRatioNames, d.extAspectRatio);
    c.extAspectTarget = numberFromJson<double>(object, "extAspectTarget", d.extAspectTarget);
    c.upscale2D = enumFromJson(object, "upscale2D", Upscale2DNames, d.upscale2D);
    c.threePointFiltering = boolFromJson(object, "threePointFiltering", d.threePointFiltering);
    c.refreshRate = enumFromJson(object, "refreshRate", RefreshRateNames, d.refreshRate);
    c.refreshRateTarget = numberFromJson<int32_t>(object, "refreshRateTarget", d.refreshRateTarget);
    c.internalColorFormat = enumFromJson(object, "internalColorFormat", ColorFormatNames, d.internalColorFormat);
    c.hardwareResolve = enumFromJson(object, "hardwareResolve", HardwareResolveNames, d.hardwareResolve);
    c.idleWorkActive = boolFromJson(object, "idleWorkActive", d.idleWorkActive);
    c.developerMode = boolFromJson(object, "developerMode", d.developerMode);
    return c;
}

// The keys and name lists must match those in userConfigurationFromJson, or a saved setting would
// come back as its default. A new setting needs a line in both functions, and a range in
// clampValues if it has one. The JSON object sorts its keys itself, so the order of assignment has
// no effect on the file.
Json userConfigurationToJson(const UserConfiguration& c) {
    Json object = Json::object();
    object["graphicsAPI"] = enumName(GraphicsAPINames, c.graphicsAPI);
    object["resolution"] = enumName(ResolutionNames, c.resolution);
    object["displayBuffering"] = c.displayBuffering;
    object["antialiasing"] = enumName(AntialiasingNames, c.antialiasing);
    object["resolutionMultiplier"] = c.resolutionMultiplier;
    object["downsampleMultiplier"] = c.downsampleMultiplier;
    object["filtering"] = enumName(FilteringNames, c.filtering);
    object["aspectRatio"] = enumName(AspectRatioNames, c.aspectRatio);
    object["aspectTarget"] = c.aspectTarget;
    object["extAspectRatio"] = enumName(AspectRatioNames, c.extAspectRatio);
    object["extAspectTarget"] = c.extAspectTarget;
    object["upscale2D"] = enumName(Upscale2DNames, c.upscale2D);
    object["threePointFiltering"] = c.threePointFiltering;
    object["refreshRate"] = enumName(RefreshRateNames, c.refreshRate);
    object["refreshRateTarget"] = c.refreshRateTarget;
    object["internalColorFormat"] = enumName(ColorFormatNames, c.internalColorFormat);
    object["hardwareResolve"] = enumName(HardwareResolveNames, c.hardwareResolve);
    object["idleWorkActive"] = c.idleWorkActive;
    object["developerMode"] = c.developerMode;
    return object;
}

void UserConfiguration::clampValues() {
    // The type is spelled out where the bounds are enum constants or plain ints, since the
    // template could not deduce one type from mixed arguments. For unsigned fields only the upper
    // bound can take effect.
    clampInto<uint32_t>(graphicsAPI, 0, GraphicsAPI::Automatic);
    clampInto<uint32_t>(resolution, 0, Resolution::Manual);
    clampInto<uint32_t>(displayBuffering, 0, 1);
    clampInto<uint32_t>(antialiasing, 0, Antialiasing::MSAA8X);
    clampInto(resolutionMultiplier, 0.0, 32.0);
    clampInto(downsampleMultiplier, 1, 32);
    clampInto<uint32_t>(filtering, 0, Filtering::AntiAliasedPixelScaling);
    clampInto<uint32_t>(aspectRatio, 0, AspectRatio::Manual);
    clampInto(aspectTarget, MinimumAspectTarget, 100.0);
    clampInto<uint32_t>(extAspectRatio, 0, AspectRatio::Manual);
    clampInto(extAspectTarget, MinimumAspectTarget, 100.0);
    clampInto<uint32_t>(upscale2D, 0, Upscale2D::All);
    clampInto<uint32_t>(refreshRate, 0, RefreshRate::Manual);
    clampInto(refreshRateTarget, 10, 1000);
    clampInto<uint32_t>(internalColorFormat, 0, InternalColorFormat::Automatic);
    clampInto<uint32_t>(hardwareResolve, 0, HardwareResolve::Automatic);
    // Metal lies inside the allowed range, so the clamp above lets it through and it has to be
    // replaced separately.
    if (graphicsAPI == GraphicsAPI::Metal) {
        graphicsAPI = GraphicsAPI::Automatic;
    }
}

// The record is replaced only after every key has been read, so a failure halfway never leaves a
// mixture of old and new settings. A valid file without a configuration section gives defaults and
// still counts as loaded; an empty or malformed one gives defaults and false.
bool UserConfiguration::load(std::istream& stream) {
    try {
        const Json file = Json::parse(stream);
        // Looking up a key in a JSON array simply finds nothing, so without this check a file
        // holding [] would pass for one that lacks the section. The check on the section itself
        // below serves the same purpose.
        if (!file.is_object()) {
            throw Json::type_error::create(302, std::string("type must be object, but is ") + file.type_name(), &file);
        }
        auto found = file.find("configuration");
        if (found == file.end()) {
            *this = UserConfiguration();
        } else {
            if (!found->is_object()) {
                throw Json::type_error::create(302, std::string("type must be object, but is ") + found->type_name(),
                                               &*found);
            }
            *this = userConfigurationFromJson(*found);
        }
        return !stream.bad();
    } catch (const Json::exception& error) {
        std::fprintf(stderr, "JSON parsing error: %s\n", error.what());
        *this = UserConfiguration();
        return false;
    }
}

bool UserConfiguration::save(std::ostream& stream) const {
    Json file = Json::object();
    file["configuration"] = userConfigurationToJson(*this);
    // The flush in std::endl pushes buffered text out, so a write error can show in the stream
    // state before it is tested.
    stream << file.dump(4) << std::endl;
    return !stream.bad();
}

uint32_t UserConfiguration::msaaSampleCount() const { return antialiasingSampleCount(antialiasing); }

uint32_t antialiasingSampleCount(uint32_t value) {
    switch (value) {
        case Antialiasing::MSAA2X:
            return 2;
        case Antialiasing::MSAA4X:
            return 4;
        case Antialiasing::MSAA8X:
            return 8;
        // None and any value outside the list mean one sample per pixel, so the result is never 0.
        default:
            return 1;
    }
}

bool UserConfiguration::isGraphicsAPIAvailable(uint32_t api) {
    if (api == GraphicsAPI::D3D12) {
        // Direct3D 12 draws with DXIL shaders, which only a build given a DXIL compiler holds.
#if defined(_WIN32) && defined(LANTERN_DXIL_SHADERS)
        return true;
#else
        return false;
#endif
    }
    // Every value other than D3D12 and Metal counts as available, including Automatic, which
    // resolveGraphicsAPI turns into a concrete choice.
    return api != GraphicsAPI::Metal;
}

namespace {

// Wine's Direct3D 12 lacks what the renderer needs, while its Vulkan passes the host's through.
bool runningUnderWine() {
#ifdef _WIN32
    // Wine's ntdll exports wine_get_version and the Windows one does not. The library is already
    // loaded in every Windows process, so a handle lookup is enough and nothing has to be
    // released.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace

// An explicit choice is returned unchanged even if this build cannot run it;
// isGraphicsAPIAvailable answers that question.
uint32_t UserConfiguration::resolveGraphicsAPI(uint32_t api) {
    if (api != GraphicsAPI::Automatic) {
        return api;
    }
    // Without Direct3D 12 in this build, or under Wine, the automatic choice is Vulkan.
    static const uint32_t automaticAnswer =
        isGraphicsAPIAvailable(GraphicsAPI::D3D12) && !runningUnderWine() ? GraphicsAPI::D3D12 : GraphicsAPI::Vulkan;
    // The static is worked out on the first automatic request and kept for the life of the
    // process, with initialisation that is safe across threads. The Wine test runs only when
    // Direct3D 12 is in the build.
    return automaticAnswer;
}

}  // namespace Lantern
