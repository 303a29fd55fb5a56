#pragma once
// ROM patches in the BPS format: "BPS1", the source and target sizes, metadata, a list of
// actions that copy from the source, the patch or the output itself, and a footer of three
// check sums.
#include <cstdint>
#include <span>
#include <vector>

namespace runtime::mods {

enum class BpsResult : std::int32_t {
    Ok = 0,
    Malformed = 1,
    WrongSource = 2,  // the patch was made for a source of another size
};

// Applies `patch` to `source`; on success `target` is replaced by the result, on failure it is
// left as it was. The footer's check sums are not compared.
BpsResult apply_bps_patch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch,
                          std::vector<std::uint8_t>& target);

}  // namespace runtime::mods
