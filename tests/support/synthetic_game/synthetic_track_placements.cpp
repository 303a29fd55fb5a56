// The part kind table's other 121 entries stay zero: an entry without a prefix matches no name.
#include "tests/support/synthetic_game/synthetic_track_placements.h"

#include "game/symbols/main_section_globals.h"
#include "game/system_services/scene/model_instances.h"

namespace test_support {

namespace {

// Main-section data nothing else of the synthetic game uses: the kind's prefix and model name.
constexpr std::uint32_t kKindStrings = 0x80119C40u;
constexpr std::uint32_t kModelNameAt = kKindStrings + 0x10;
constexpr std::uint32_t kTagBytes = 4;
constexpr std::int16_t kNoHandleIndex = -1;
// The kind's radius: the board's half width.
constexpr float kBoardRadius = 4.0f;

void text(GuestImage& image, const char* s, std::uint32_t bytes) {
    std::uint32_t n = 0;
    for (; s[n] != 0; ++n) image.u8(static_cast<std::uint8_t>(s[n]));
    image.zeros(bytes - n);
}

}  // namespace

std::vector<GuestImage> track_placement_data() {
    namespace pk = game::part_kind;
    std::vector<GuestImage> data;
    GuestImage strings(kKindStrings);
    text(strings, kSyntheticBoardKindPrefix, kModelNameAt - kKindStrings);
    text(strings, kSyntheticBoardModel, 0x10);
    data.push_back(strings);

    GuestImage kind(game::kCoursePartTypes);
    kind.u32(kKindStrings);
    kind.u32(kModelNameAt);
    kind.u32(0);  // no set-up routine
    kind.u32(0);  // nor update routine
    kind.u16(0);  // group
    kind.u16(static_cast<std::uint16_t>(pk::kSmallMemory));
    kind.u16(static_cast<std::uint16_t>(kNoHandleIndex));
    kind.u8(0);  // type
    kind.u8(0);  // per-type multiplier
    kind.f32(kBoardRadius);
    kind.zeros(pk::kSize - (kind.here() - kind.base()));
    data.push_back(kind);

    GuestImage tags(game::kModelTagStrings);
    for (const char* tag : kSyntheticModelTags) text(tags, tag, kTagBytes);
    data.push_back(tags);
    return data;
}

}  // namespace test_support
