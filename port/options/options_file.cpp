// The options file. Loading is strict: a file with an unknown schema, a value of the wrong type
// or a value out of range is refused with a sentence saying the file was preserved, and the
// caller decides whether to stop or go on with defaults. Saving writes the whole file to a
// staging sibling, flushes it and moves it over the old file, so the file on disk is always
// either the old or the new one.
//
// A staging file can be left behind by a run that died between creating and moving it. Such a
// file belongs to no one, so a save removes it instead of failing for good; only a staging file
// that a save of this process is writing right now makes a save fail.
#include "port/options/options_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <span>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/durable_file.h"
#include "port/options/staging_file.h"

namespace velkor::options {

namespace {

using nlohmann::json;

constexpr const char* kUnsupportedFile = "Unsupported options file; preserved unchanged";
constexpr const char* kInvalidLegacyWindowSize = "Invalid legacy window size; preserved unchanged";
constexpr const char* kInvalidPak = "Invalid controller Pak preference; saved configuration preserved";
constexpr const char* kInvalidOptions =
    "Invalid options; custom windows require width 640\u2013"
    "7680 and height 360\u2013"
    "4320; saved "
    "configuration preserved";
constexpr const char* kRelativePath = "Options path must be absolute";
constexpr const char* kMissingFolder = "Options folder must already exist";
constexpr const char* kStagingBlocked = "Cannot create options staging file; existing files preserved";
constexpr const char* kSaveFailed = "Options save failed; previous configuration retained";
constexpr const char* kSaveNotConfirmed = "Options saved, but the system could not confirm they reached the disk";

constexpr std::array<std::pair<int, int>, 6> kWindowSizePresets = {{
    {640, 480},
    {1280, 720},
    {1920, 1080},
    {2560, 1440},
    {3440, 1440},
    {3840, 2160},
}};
constexpr int kCustomWindowSize = 6;
constexpr std::array<std::int32_t, 7> kRefreshRates = {60, 120, 144, 165, 180, 200, 240};
// Schema 1 numbered the window-size presets differently.
constexpr std::array<std::int32_t, 6> kLegacyWindowSizes = {0, 0, 1, 2, 3, 5};

// ----- reading values with the JSON library's conversions, but without overflow -----

template <typename Target, typename Source>
Target saturate(Source value) {
    if (value < static_cast<Source>(std::numeric_limits<Target>::lowest()))
        return std::numeric_limits<Target>::lowest();
    if (value > static_cast<Source>(std::numeric_limits<Target>::max())) return std::numeric_limits<Target>::max();
    return static_cast<Target>(value);
}

// Numbers beyond 32 bits saturate, so they fail validation instead of wrapping into range.
std::int32_t read_int32(const json& value) {
    if (value.is_number_unsigned()) {
        return saturate<std::int32_t>(static_cast<long double>(value.get<std::uint64_t>()));
    }
    if (value.is_number_integer()) return saturate<std::int32_t>(value.get<std::int64_t>());
    if (value.is_number_float()) return saturate<std::int32_t>(value.get<double>());
    return value.get<std::int32_t>();  // booleans convert; other types raise the type error
}

float read_float(const json& value) {
    if (value.is_number()) {
        double number = value.get<double>();
        if (std::fabs(number) > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
        return static_cast<float>(number);
    }
    return value.get<float>();  // booleans convert; other types raise the type error
}

template <typename Reader, typename Field>
void read_if_present(const json& root, const char* key, Field& field, Reader reader) {
    auto found = root.find(key);
    if (found != root.end()) field = reader(*found);
}

bool read_bool(const json& value) { return value.get<bool>(); }

std::array<std::int32_t, 4> read_controller_paks(const json& value) {
    if (!value.is_array()) (void)value.get<std::vector<json>>();  // raises "type must be array, but is ..."
    std::array<std::int32_t, 4> paks{};
    for (std::size_t port = 0; port < paks.size(); ++port) paks[port] = read_int32(value.at(port));
    return paks;
}

// ----- load -----

json parse_options_file(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(path)) throw std::runtime_error(kUnsupportedFile);
    std::ifstream file(path);
    if (!file.is_open()) throw std::runtime_error(kUnsupportedFile);
    return json::parse(file);
}

int schema_of(const json& root) {
    if (!root.is_object()) throw std::runtime_error(kUnsupportedFile);
    auto found = root.find("schema");
    int schema = found == root.end() ? 0 : read_int32(*found);
    if (schema < 1 || schema > kOptionsSchema) throw std::runtime_error(kUnsupportedFile);
    return schema;
}

void read_options(const json& root, Options& options) {
    read_if_present(root, "uiScale", options.uiScale, read_float);
    read_if_present(root, "resolution", options.resolution, read_int32);
    read_if_present(root, "windowSize", options.windowSize, read_int32);
    read_if_present(root, "fullscreen", options.fullscreen, read_bool);
    read_if_present(root, "fillFullscreen", options.fillFullscreen, read_bool);
    read_if_present(root, "updateAutoCheck", options.updateAutoCheck, read_bool);
    read_if_present(root, "windowWidth", options.windowWidth, read_int32);
    read_if_present(root, "windowHeight", options.windowHeight, read_int32);
    read_if_present(root, "diagnostics", options.diagnostics, read_bool);
    read_if_present(root, "refreshRate", options.refreshRate, read_int32);
    read_if_present(root, "vsync", options.vsync, read_bool);
    read_if_present(root, "controllerPaks", options.controllerPaks, read_controller_paks);
}

void upgrade_legacy_window_size(Options& options) {
    auto legacy = static_cast<std::uint32_t>(options.windowSize);
    if (legacy >= kLegacyWindowSizes.size()) throw std::runtime_error(kInvalidLegacyWindowSize);
    options.windowSize = kLegacyWindowSizes[legacy];
}

// ----- save -----

void require_existing_folder(const std::filesystem::path& path) {
    std::filesystem::file_status folder = std::filesystem::status(path.parent_path());
    if (!std::filesystem::is_directory(folder)) throw std::runtime_error(kMissingFolder);
}

std::string options_text(const JsonConfig& store, const Options& options) {
    json nested = store.flat_copy().unflatten();
    nested["controllerPaks"] = json::array();
    for (std::int32_t pak : options.controllerPaks) nested["controllerPaks"].push_back(pak);
    return nested.dump(2) + "\n";
}

}  // namespace

void Options::validate() const {
    for (std::int32_t pak : controllerPaks) {
        if (pak != 0 && pak != 1) throw std::runtime_error(kInvalidPak);
    }
    bool scale_ok = std::isfinite(uiScale) && uiScale >= 0.75f && uiScale <= 2.0f;
    bool resolution_ok = static_cast<std::uint32_t>(resolution) <= 2;
    bool window_size_ok = static_cast<std::uint32_t>(windowSize) <= kCustomWindowSize;
    bool width_ok = windowWidth >= 640 && windowWidth <= 7680;
    bool height_ok = windowHeight >= 360 && windowHeight <= 4320;
    bool rate_ok = std::find(kRefreshRates.begin(), kRefreshRates.end(), refreshRate) != kRefreshRates.end();
    if (!(scale_ok && resolution_ok && window_size_ok && width_ok && height_ok && rate_ok)) {
        throw std::runtime_error(kInvalidOptions);
    }
}

void Options::sync_store() {
    validate();
    store.set_bool("updateAutoCheck", updateAutoCheck);
    store.set_int("schema", kOptionsSchema);
    for (std::size_t port = 0; port < controllerPaks.size(); ++port) {
        store.set_int("controllerPaks." + std::to_string(port), controllerPaks[port]);
    }
    store.set_int("refreshRate", refreshRate);
    store.set_bool("vsync", vsync);
    store.set_float("uiScale", uiScale);
    store.set_int("resolution", resolution);
    store.set_int("windowSize", windowSize);
    store.set_int("windowWidth", windowWidth);
    store.set_int("windowHeight", windowHeight);
    store.set_bool("fullscreen", fullscreen);
    store.set_bool("fillFullscreen", fillFullscreen);
    store.set_bool("diagnostics", diagnostics);
}

std::pair<int, int> Options::window_size() const {
    validate();
    if (windowSize == kCustomWindowSize) return {windowWidth, windowHeight};
    return kWindowSizePresets[static_cast<std::size_t>(windowSize)];
}

Options load_options(const std::filesystem::path& path) {
    Options options;
    options.path = path;
    if (path.empty()) return options;
    if (!path.is_absolute()) throw std::runtime_error(kRelativePath);
    if (!std::filesystem::exists(path)) {
        options.sync_store();
        return options;
    }
    json root = parse_options_file(path);
    int schema = schema_of(root);
    read_options(root, options);
    if (schema == 1) upgrade_legacy_window_size(options);
    options.sync_store();
    return options;
}

void save_options(Options& options) {
    options.sync_store();
    if (options.path.empty()) return;
    require_existing_folder(options.path);

    std::filesystem::path staging = options.path;
    staging += ".new";
    StagingClaim claim(staging);
    if (!claim.claimed()) throw std::runtime_error(kStagingBlocked);
    if (!remove_stale_staging_file(staging)) throw std::runtime_error(kStagingBlocked);
    if (options.refused_file_kept) {
        std::string error;
        std::error_code status_error;
        if (std::filesystem::exists(std::filesystem::symlink_status(options.path, status_error)) &&
            !move_damaged_file_aside(options.path, error)) {
            throw std::runtime_error(kSaveFailed);
        }
        options.refused_file_kept = false;
    }
    write_through_staging(staging, options.path, options_text(options.store, options), kSaveFailed, kSaveFailed,
                          kSaveNotConfirmed);
}

LoadedOptions load_options_or_defaults(const std::filesystem::path& path) {
    try {
        return {load_options(path), std::nullopt};
    } catch (const std::exception& refusal) {
        LoadedOptions fallback;
        // A relative path is itself what was refused: nothing is ever written there.
        if (path.is_absolute()) {
            fallback.options.path = path;
            fallback.options.refused_file_kept = true;
        }
        fallback.options.sync_store();
        fallback.refused_because = refusal.what();
        return fallback;
    }
}

}  // namespace velkor::options
