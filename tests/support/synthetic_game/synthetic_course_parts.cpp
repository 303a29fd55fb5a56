// The kinds' flags: all get a game object running the row's update routine and are built in a
// race without the memory expansion. The pickups' data is their part type's static data (type 1,
// whose static word the synthetic game points at the turn rates); the mine's is a marker record
// (type 5, taken from the marker pool), so its kind carries the per-type data flag.
#include "tests/support/synthetic_game/synthetic_course_parts.h"

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/model_instances.h"

namespace test_support {

namespace {

// Main-section data nothing else of the synthetic game uses: the prefixes, the models' name and
// the pickup's turn rates.
constexpr std::uint32_t kStrings = 0x80119D00u;
constexpr std::uint32_t kPickupPrefixAt = kStrings;
constexpr std::uint32_t kMinePrefixAt = kStrings + 0x10;
constexpr std::uint32_t kHealPrefixAt = kStrings + 0x20;
constexpr std::uint32_t kTurnRates = kStrings + 0x30;
constexpr std::uint32_t kStringBytes = 0x10;

constexpr std::int16_t kPickupTest = 0;
constexpr std::int16_t kMineTest = 2;
constexpr std::int8_t kPickupType = 1;
constexpr std::int8_t kMineType = 5;
constexpr std::int16_t kMineHandleIndex = -1;
constexpr std::uint32_t kNoSound = 0;

void put_string(GuestImage& image, const char* s, std::uint32_t bytes) {
    std::uint32_t n = 0;
    for (; s[n] != 0; ++n) image.u8(static_cast<std::uint8_t>(s[n]));
    image.zeros(bytes - n);
}

struct Row {
    std::int32_t index;
    std::uint32_t prefix;
    std::uint32_t action;
    std::uint32_t update;
    std::int16_t test;
    std::uint16_t flags;
    std::int16_t type_id;
    std::int8_t type;
    float radius;
};

GuestImage row(const Row& r) {
    namespace pk = game::part_kind;
    GuestImage kind(game::kCoursePartTypes + pk::kSize * static_cast<std::uint32_t>(r.index));
    kind.u32(r.prefix);
    kind.u32(kMinePrefixAt);  // both models are the resting projectile's
    kind.u32(r.action);
    kind.u32(r.update);
    kind.u16(static_cast<std::uint16_t>(r.test));
    kind.u16(r.flags);
    kind.u16(static_cast<std::uint16_t>(r.type_id));
    kind.u8(static_cast<std::uint8_t>(r.type));
    kind.u8(0);  // per-type multiplier
    kind.f32(r.radius);
    kind.u32(kNoSound);
    kind.zeros(pk::kSize - (kind.here() - kind.base()));
    return kind;
}

}  // namespace

std::vector<GuestImage> course_part_data() {
    namespace pk = game::part_kind;
    namespace r = game::routine;
    std::vector<GuestImage> data;
    GuestImage strings(kStrings);
    put_string(strings, kSyntheticPickupPrefix, kStringBytes);
    put_string(strings, kSyntheticMinePrefix, kStringBytes);
    put_string(strings, kSyntheticHealPrefix, kStringBytes);
    for (float turn : {0.0f, kSyntheticPickupTurn, 0.0f}) strings.f32(turn);
    data.push_back(strings);
    static_assert(kTurnRates == kStrings + 3 * kStringBytes);

    constexpr std::uint16_t kFlags = pk::kGameObject | pk::kSmallMemory;
    data.push_back(row({kSyntheticPickupRow, kPickupPrefixAt, r::func_8010D3C0, r::func_8010D680, kPickupTest, kFlags,
                        kSyntheticPickupKind, kPickupType, kSyntheticPickupRadius}));
    data.push_back(
        row({kSyntheticMineRow, kMinePrefixAt, r::part_action_damage, r::mine_object_update, kMineTest,
             static_cast<std::uint16_t>(kFlags | pk::kTypeData), kMineHandleIndex, kMineType, kSyntheticMineRadius}));
    data.push_back(row({kSyntheticHealRow, kHealPrefixAt, r::func_8010D3C0, r::func_8010D680, kPickupTest, kFlags,
                        kSyntheticHealKind, kPickupType, kSyntheticHealRadius}));

    GuestImage tests(game::kTriggerTests);
    for (std::uint32_t test : {r::part_test_cylinder_high, r::part_test_cylinder_low, r::part_test_sphere,
                               r::part_test_surface_zone, r::part_test_box_collide, r::part_test_none})
        tests.u32(test);
    data.push_back(tests);

    GuestImage counts(game::kPickupItemCounts);
    for (std::uint32_t count : kSyntheticItemCounts) counts.u32(count);
    data.push_back(counts);

    GuestImage statics(game::kModelTypeDataStatic + 4 * static_cast<std::uint32_t>(kPickupType));
    statics.u32(kTurnRates);
    data.push_back(statics);

    GuestImage period(game::kMineRingPeriod);
    period.f32(kSyntheticMineRingPeriod);
    data.push_back(period);

    GuestImage sides(game::kSideRgb);
    for (const auto& side : kSyntheticSideColours)
        for (std::uint8_t c : side) sides.u8(c);
    data.push_back(sides);
    return data;
}

}  // namespace test_support
