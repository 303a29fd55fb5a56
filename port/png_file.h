#pragma once
// PNG files of RGB pictures, as a lockstep run writes the frames a harness asks for: 8-bit RGB,
// not interlaced, every row unfiltered, so that a small reader of the harness's own can read them.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace velkor {

// The PNG image of a `width` x `height` picture given as three bytes a pixel (red, green, blue),
// rows from the top; empty when the picture is empty or its bytes are not width x height pixels.
std::vector<std::uint8_t> png_image(int width, int height, std::span<const std::uint8_t> rgb);

// Writes the PNG image to `file`: to `file` with ".part" added first, then renamed over `file`,
// so that a reader never sees half a picture. False with `error` set to one sentence (and no
// ".part" left behind) when it cannot.
bool write_png_file(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgb,
                    std::string& error);

}  // namespace velkor
