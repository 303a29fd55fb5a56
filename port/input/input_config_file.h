#pragma once
// Where the controller configuration lives, reading it at start-up and replacing it
// atomically.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "port/input/input_configuration.h"

namespace velkor::input {

inline constexpr std::size_t kInputConfigLimit = 65536;

// VELKOR_INPUT_CONFIG when set and not empty; else "VelkorZenvar/input.cfg" in the per-user
// data folder; else empty.
std::filesystem::path input_config_path();

// The configuration of input_config_path, or the defaults with the reason appended to
// `errors`. The file is never changed.
InputConfiguration load_input_config(std::vector<std::string>& errors);

// Replaces `path` with the configuration's text: a reader sees the old file or the new one,
// and the old one stays beside it as "<temporary name>.previous". False with one message in
// `error` on failure, the target then untouched.
bool save_input_config(const InputConfiguration& configuration, const std::filesystem::path& path, std::string& error);

// What the saver takes from its surroundings: the millisecond ticks that name the temporary
// file, and a check run once the temporary file is complete (a failure it reports is handled
// like any failure of the later steps).
struct InputConfigSaveSeam {
    std::function<std::uint64_t()> ticks;
    std::function<bool(const std::filesystem::path& temporary, std::string& error)> after_temporary_written;
};
bool save_input_config(const InputConfiguration& configuration, const std::filesystem::path& path, std::string& error,
                       const InputConfigSaveSeam& seam);

}  // namespace velkor::input
