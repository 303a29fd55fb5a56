#pragma once
// The Controller Pak image: the player's pak file, created on first use when
// VELKOR_CONTROLLER_PAK names it.
namespace velkor_pak {

// Whether the run has a Controller Pak image. Throws std::runtime_error with the player's
// sentence when the image cannot be created.
bool image_available();

}  // namespace velkor_pak
