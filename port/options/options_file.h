#pragma once
// The player's game options (`options.json` in the player-data folder, named by
// VELKOR_OPTIONS_CONFIG): loaded and checked at start-up and by the options overlay, and
// saved whole through a staging file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "port/options/json_config.h"

namespace velkor::options {

inline constexpr int kOptionsSchema = 5;

struct Options {
    JsonConfig store{"None"};
    std::filesystem::path path;  // empty, or absolute
    float uiScale = 1.0f;
    std::int32_t resolution = 2;  // 0 "Original", 1 "Original 2x", 2 "Window scale"
    std::int32_t windowSize = 6;  // presets 0..5, 6 custom
    std::int32_t windowWidth = 800;
    std::int32_t windowHeight = 600;
    std::int32_t refreshRate = 60;
    bool vsync = true;
    std::array<std::int32_t, 4> controllerPaks = {0, 0, 0, 0};  // 0 Controller Pak, 1 Rumble Pak
    bool fullscreen = false;
    bool diagnostics = false;
    bool fillFullscreen = true;
    bool updateAutoCheck = false;
    // Set when the file at `path` was refused: the next save moves it aside first.
    bool refused_file_kept = false;

    // Throws std::runtime_error with the player's sentence for an invalid value.
    void validate() const;
    // Validates, then writes every option into the store.
    void sync_store();
    // Validates, then gives the preset's size or the custom size.
    std::pair<int, int> window_size() const;
};

// Defaults, then the file at `path` when there is one. An empty path gives the defaults; a
// missing file gives the defaults (saved on the first save). Throws std::runtime_error or the
// JSON library's exceptions for a file that is refused; the file is never changed.
Options load_options(const std::filesystem::path& path);

// Writes the options to their path through "<path>.new"; does nothing for an empty path.
// Throws std::runtime_error with the player's sentence; a failed save leaves the file as it was.
// A save that is in place but whose folder the system could not flush throws SaveNotConfirmed
// (port/options/staging_file.h) instead, with a sentence that says so.
void save_options(Options& options);

// For callers that must go on with defaults when the file is refused: the options and, when
// the file was refused, the reason. The refused file stays as it is for this run; the first
// save moves it aside ("<path>.damaged", or "-1", "-2", ... after that name) before writing.
struct LoadedOptions {
    Options options;
    std::optional<std::string> refused_because;
};
LoadedOptions load_options_or_defaults(const std::filesystem::path& path);

}  // namespace velkor::options
