// PNG writing through stb_image_write, compiled here for PNG alone and with its functions kept
// private to this file. Its adaptive choice of a filter per row is turned off: every row carries
// filter 0, which every reader takes.
#include "port/png_file.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace velkor {

namespace {

// Encodes RGB pixels to a PNG in memory, then puts that image on disk through a temporary file
// beside the target. An empty vector from png_image is its failure signal, which write_png_file
// checks before it touches the disk.
constexpr int kChannels = 3;

// stb allocates the image with malloc by default, so it must go back through free, not delete.
struct FreeStbBuffer {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

}  // namespace

std::vector<std::uint8_t> png_image(int width, int height, std::span<const std::uint8_t> rgb) {
    // The signs are tested before the casts, which would turn a negative size into a huge one. A 2
    // x 2 picture must bring 2 * 2 * 3 = 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * std::size_t(height) * kChannels) return {};
    stbi_write_force_png_filter = 0;
    int length = 0;
    const std::unique_ptr<unsigned char, FreeStbBuffer> image(
        stbi_write_png_to_mem(rgb.data(), width * kChannels, width, height, kChannels, &length));
    if (image == nullptr) return {};
    return {image.get(), image.get() + length};
}

bool write_png_file(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgb,
                    std::string& error) {
    const std::vector<std::uint8_t> image = png_image(width, height, rgb);
    if (image.empty()) {
        error = "The picture has no pixels to write.";
        return false;
    }
    std::filesystem::path part = file;
    // Appends to the name itself, so a.png becomes a.png.part in the same folder.
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        // Closing flushes the buffered bytes, so the check below also catches a late write error,
        // as well as a failed open.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            error = "The picture could not be written to " + part.string() + ".";
            return false;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(part, file, renamed);
    if (renamed) {
        // A separate code keeps the rename's own reason in renamed for the message.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        error = "The picture could not be renamed to " + file.string() + " (" + renamed.message() + ").";
        return false;
    }
    return true;
}

}  // namespace velkor
