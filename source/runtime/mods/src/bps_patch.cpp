// The BPS patch applier. Every number and length comes from the patch, so each read is checked
// against the end of the patch and each copy against what it copies from; a number that would
// not fit 64 bits is as malformed as one that runs off the end. The output may not grow past the
// target size the patch declares, nor past a ceiling far above any cartridge, so that a few
// bytes of patch cannot ask for unbounded memory.
#include "runtime/mods/bps_patch.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace runtime::mods {

namespace {

constexpr std::size_t kFooterBytes = 12;
constexpr std::uint64_t kMaximumTargetBytes = 512ull << 20;

class PatchReader {
public:
    explicit PatchReader(std::span<const std::uint8_t> patch) : patch_(patch) {}

    std::optional<std::uint64_t> number(std::size_t limit) {
        std::uint64_t value = 0, shift = 1;
        while (position_ < limit) {
            const std::uint8_t byte = patch_[position_++];
            const std::uint64_t part = std::uint64_t{byte & 0x7Fu};
            if (shift > (~0ull >> 8) || part > (~0ull - value) / shift) return std::nullopt;
            value += part * shift;
            if ((byte & 0x80u) != 0) return value;
            shift <<= 7;
            if (value > ~0ull - shift) return std::nullopt;
            value += shift;
        }
        return std::nullopt;
    }
    std::optional<std::int64_t> signed_number(std::size_t limit) {
        std::optional<std::uint64_t> raw = number(limit);
        if (!raw) return std::nullopt;
        const auto magnitude = static_cast<std::int64_t>(*raw >> 1);
        return (*raw & 1) != 0 ? -magnitude : magnitude;
    }
    std::size_t position() const { return position_; }
    void skip(std::size_t bytes) { position_ += bytes; }
    const std::uint8_t* at() const { return patch_.data() + position_; }

private:
    std::span<const std::uint8_t> patch_;
    std::size_t position_ = 0;
};

}  // namespace

BpsResult apply_bps_patch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch,
                          std::vector<std::uint8_t>& target) {
    if (patch.size() < 4 || std::memcmp(patch.data(), "BPS1", 4) != 0) return BpsResult::Malformed;
    PatchReader reader(patch);
    reader.skip(4);
    std::optional<std::uint64_t> source_size = reader.number(patch.size());
    std::optional<std::uint64_t> target_size = reader.number(patch.size());
    std::optional<std::uint64_t> metadata_size = reader.number(patch.size());
    if (!source_size || !target_size || !metadata_size) return BpsResult::Malformed;
    if (*metadata_size >= patch.size() - reader.position()) return BpsResult::Malformed;
    reader.skip(static_cast<std::size_t>(*metadata_size));
    if (*source_size != source.size()) return BpsResult::WrongSource;
    if (patch.size() < kFooterBytes || reader.position() > patch.size() - kFooterBytes) return BpsResult::Malformed;

    const std::size_t actions_end = patch.size() - kFooterBytes;
    const std::uint64_t output_limit = std::min(*target_size, kMaximumTargetBytes);
    std::vector<std::uint8_t> output;
    output.reserve(static_cast<std::size_t>(output_limit));
    std::int64_t source_offset = 0, target_offset = 0;
    while (reader.position() < actions_end) {
        std::optional<std::uint64_t> action = reader.number(actions_end);
        if (!action) return BpsResult::Malformed;
        const std::uint64_t command = *action & 3;
        const std::uint64_t length = (*action >> 2) + 1;
        if (length > output_limit - output.size()) return BpsResult::Malformed;
        switch (command) {
            case 0:  // source read
                if (output.size() + length > source.size()) return BpsResult::Malformed;
                output.insert(output.end(), source.begin() + static_cast<std::ptrdiff_t>(output.size()),
                              source.begin() + static_cast<std::ptrdiff_t>(output.size() + length));
                break;
            case 1:  // target read
                if (length > actions_end - reader.position()) return BpsResult::Malformed;
                output.insert(output.end(), reader.at(), reader.at() + length);
                reader.skip(static_cast<std::size_t>(length));
                break;
            case 2: {  // source copy
                std::optional<std::int64_t> delta = reader.signed_number(actions_end);
                if (!delta) return BpsResult::Malformed;
                source_offset += *delta;
                if (source_offset < 0 || static_cast<std::uint64_t>(source_offset) > source.size() ||
                    length > source.size() - static_cast<std::uint64_t>(source_offset)) {
                    return BpsResult::Malformed;
                }
                output.insert(output.end(), source.begin() + source_offset,
                              source.begin() + source_offset + static_cast<std::ptrdiff_t>(length));
                source_offset += static_cast<std::int64_t>(length);
                break;
            }
            default: {  // target copy
                std::optional<std::int64_t> delta = reader.signed_number(actions_end);
                if (!delta) return BpsResult::Malformed;
                target_offset += *delta;
                if (target_offset < 0 || static_cast<std::uint64_t>(target_offset) >= output.size()) {
                    return BpsResult::Malformed;
                }
                // The copy is defined byte by byte, so one overlapping its own output repeats the
                // bytes between its start and the output's end. Copied instead in runs from its
                // start, each run the whole repeated part written so far (a whole number of
                // repetitions, so the next run starts the pattern again) and so twice the last:
                // a few bytes of patch may fill hundreds of megabytes this way, and one byte at a
                // time took seconds.
                const std::size_t from = static_cast<std::size_t>(target_offset);
                for (std::size_t left = static_cast<std::size_t>(length); left > 0;) {
                    const std::size_t end = output.size();
                    const std::size_t run = std::min(left, end - from);
                    output.resize(end + run);
                    std::memcpy(output.data() + end, output.data() + from, run);
                    left -= run;
                }
                target_offset += static_cast<std::int64_t>(length);
                break;
            }
        }
    }
    if (reader.position() != actions_end) return BpsResult::Malformed;
    target = std::move(output);
    return BpsResult::Ok;
}

}  // namespace runtime::mods
