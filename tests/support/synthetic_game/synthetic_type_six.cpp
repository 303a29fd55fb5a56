// The second overlay's data in the synthetic game. The stretch from its first table to its last
// constant is laid out whole: zeros where the synthetic game gives no value (the offsets of the
// items on the vehicles, the launch offsets, game type 4's templates, texts and places), and:
// - the name tables the pools' set-up resolves, the side and flag icons' object names, the model a
//   resting projectile leaves and the images of the impact flash and of the ground mark, all names
//   the front end's model resource holds (its tables carry type_six_object_names() and
//   type_six_image_names());
// - the HUD of game type 6: ten descriptor templates, a frame and a bar for each player's hit
//   points (the bar's parameter is the player in bits 4 to 7 and 1 in bits 0 to 3; the bar is an
//   image of the front end's as wide as the bar, lit whole, which the callback draws in the
//   player's bar colours, opaque by the data's alpha bytes), then the scores
//   and the items' uses drawn as text; the bars', scores' and icons' places for each view count;
//   the four thresholds of the bar colours; the formats of the scores and uses and the markers of
//   a flying score;
// - the colours (the flash parts', the icons', the bubble's, the trails', the ground mark's), the
//   alpha of the fading item node for each countdown step, the view masks, and the floats of the
//   item display, trails, projectiles, damage, aim, bubble and icons: small positive values a
//   player would not notice, so that every timer runs out and every scale shows something.
// The names' strings lie packed in a gap of the data that no routine reads (between the homing
// turn steps and the held projectile's tilt), which they fill.
#include "tests/support/synthetic_game/synthetic_type_six.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/ui/sprite_descriptors.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace test_support {

namespace {

// The data stretch: from the first table to the start of the cleared data.
constexpr std::uint32_t kDataStart = game::kOverlayBEventNames;
constexpr std::uint32_t kDataEnd = game::kSecondOverlayBssStart;
// The gap that holds the names' strings, one after the other.
constexpr std::uint32_t kNamesAt = game::kOverlayBHomePitchDown + 4;
constexpr std::uint32_t kNamesEnd = game::kOverlayBHeldTilt;

constexpr const char* kFlagName = "T6FLAG";
constexpr const char* kPartName = "T6PART";
constexpr const char* kShotName = "T6SHOT";
constexpr const char* kSideName = "T6SIDE";
constexpr const char* kImageName = "T6IMG";
constexpr const char* kStrings[] = {kFlagName, kPartName, kShotName, kSideName, kImageName, kTypeSixBarImageName};

constexpr std::uint32_t kTypeSixTemplates = 10;
constexpr std::uint32_t kPlayers = 4;
constexpr std::uint32_t kViewCounts = 4;
constexpr std::uint32_t kModels = 13;

std::uint32_t string_at(const char* name) {
    std::uint32_t at = kNamesAt;
    for (const char* string : kStrings) {
        if (std::string(string) == name) return at;
        at += static_cast<std::uint32_t>(std::strlen(string)) + 1;
    }
    throw std::logic_error("no string for a name");
}

class DataStretch {
public:
    DataStretch() : image_(kDataStart) { image_.zeros(kDataEnd - kDataStart); }

    void byte(std::uint32_t at, std::uint8_t value) { image_.patch_u8(at, value); }
    void word(std::uint32_t at, std::uint32_t value) { image_.patch_u32(at, value); }
    void half(std::uint32_t at, std::uint16_t value) { image_.patch_u16(at, value); }
    void f32(std::uint32_t at, float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        word(at, bits);
    }
    void text(std::uint32_t at, const std::string& value) {
        for (std::size_t i = 0; i <= value.size(); ++i)
            image_.patch_u8(at + static_cast<std::uint32_t>(i),
                            i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0);
    }
    const GuestImage& image() const { return image_; }

private:
    GuestImage image_;
};

void names(DataStretch& d) {
    std::uint32_t bytes = 0;
    for (const char* name : kStrings) bytes += static_cast<std::uint32_t>(std::strlen(name)) + 1;
    if (kNamesAt + bytes > kNamesEnd) throw std::logic_error("the names do not fit their gap");
    for (const char* name : kStrings) d.text(string_at(name), name);
    for (std::uint32_t k = 0; k < 10; ++k) d.word(game::kOverlayBObjectNamesA + 4 * k, string_at(kShotName));
    for (std::uint32_t k = 0; k < 7; ++k) d.word(game::kOverlayBObjectNamesB + 4 * k, string_at(kPartName));
    for (std::uint32_t k = 0; k < 5; ++k) {
        d.word(game::kOverlayBImageNamesA + 4 * k, string_at(kImageName));
        d.word(game::kOverlayBImageNamesB + 4 * k, string_at(kImageName));
    }
    for (std::uint32_t side = 0; side < 4; ++side)
        d.word(game::kOverlayBSideIconNames + 4 * side, string_at(kSideName));
    for (std::uint32_t kind : {1u, 2u}) d.word(game::kOverlayBFlagIconNames + 4 * kind, string_at(kFlagName));
    d.text(game::kOverlayBRestModel, kPartName);
    d.text(game::kOverlayBFlashImageName, kImageName);
    d.text(game::kOverlayBMarkImageName, kTypeSixMarkImageName);
}

// One descriptor template of game type 6's HUD.
void hud_template(DataStretch& d, std::uint32_t k, std::uint32_t image, std::int16_t width, std::int16_t height,
                  std::uint32_t update, std::uint32_t parameter) {
    namespace st = game::sprite_template;
    const std::uint32_t t = game::kOverlayBHudTemplatesTypeSix + st::kBytes * k;
    d.word(t + st::kImage, image);
    d.half(t + st::kWidth, static_cast<std::uint16_t>(width));
    d.half(t + st::kHeight, static_cast<std::uint16_t>(height));
    for (std::uint32_t r = 0; r < 4; ++r) d.half(t + st::kRanges + 2 * r, 0xFFFF);
    d.word(t + st::kAlpha, 255);
    d.word(t + st::kUpdate, update);
    d.word(t + st::kFlags, parameter);
}

void hud(DataStretch& d) {
    constexpr std::uint32_t kDefaultImage = 0;
    constexpr std::uint32_t kNoImage = 0xFFFFFFFFu;
    // The bar is an image drawn in its player's two colours: the callback makes the player's
    // colour record (the bar colours) the colour source of the bar's image, so a bar without an
    // image would be a solid fill in the first word of that record, which is not a colour. The
    // frame keeps the default image, whose colour the synthetic game leaves clear.
    const std::uint32_t bar_image = string_at(kTypeSixBarImageName);
    for (std::uint32_t p = 0; p < kPlayers; ++p) {
        hud_template(d, 2 * p, kDefaultImage, kTypeSixBarWidth, kTypeSixBarHeight,
                     game::routine::overlay_b_health_bar_update, p << 4);
        hud_template(d, 2 * p + 1, bar_image, kTypeSixBarWidth, kTypeSixBarHeight - 4,
                     game::routine::overlay_b_health_bar_update, p << 4 | 1);
        // The callback writes the colours' red, green and blue only: their alpha is the data's.
        d.byte(game::kOverlayBBarColours + 8 * p + 3, 255);
        d.byte(game::kOverlayBBarColours + 8 * p + 7, 255);
    }
    hud_template(d, 8, kNoImage, 0, 0, game::routine::overlay_b_scores_draw, 0);
    hud_template(d, 9, kNoImage, 0, 0, game::routine::overlay_b_item_uses_draw, 0);
    static_assert(kTypeSixTemplates == 10);
    for (std::uint32_t vc = 1; vc <= kViewCounts; ++vc) {
        for (std::uint32_t p = 0; p < kPlayers; ++p) {
            const TypeSixBarPlace bar = type_six_bar_place(vc, p);
            const std::uint32_t words = 32 * (vc - 1) + 8 * p;
            d.word(game::kOverlayBBarPlaces + words, static_cast<std::uint32_t>(bar.x));
            d.word(game::kOverlayBBarPlaces + words + 4, static_cast<std::uint32_t>(bar.y));
            d.word(game::kOverlayBScorePlaces + words, static_cast<std::uint32_t>(bar.x + 48));
            d.word(game::kOverlayBScorePlaces + words + 4, static_cast<std::uint32_t>(bar.y));
            const std::uint32_t points = 16 * (vc - 1) + 4 * p;
            d.half(game::kOverlayBItemIconPoints + points, static_cast<std::uint16_t>(bar.x - 48));
            d.half(game::kOverlayBItemIconPoints + points + 2, static_cast<std::uint16_t>(bar.y + 24));
            d.half(game::kOverlayBFlagIconPoints + points, static_cast<std::uint16_t>(bar.x + 48));
            d.half(game::kOverlayBFlagIconPoints + points + 2, static_cast<std::uint16_t>(bar.y + 24));
        }
    }
    for (std::uint32_t k = 0; k < 4; ++k) d.f32(game::kOverlayBBarThresholds + 4 * k, kTypeSixBarThresholds[k]);
    d.text(game::kOverlayBScoreFormat, "%d");
    d.text(game::kOverlayBUsesFormat, "%d");
    d.text(game::kOverlayBSelfMarker, "-");
    d.text(game::kOverlayBPairMarker, "+");
}

void colours(DataStretch& d) {
    for (std::uint32_t view = 0; view < 4; ++view) d.word(game::kOverlayBViewMasks + 4 * view, 1u << view);
    d.word(game::kOverlayBEventIconColour, 0xFFFFFFFFu);
    d.word(game::kOverlayBItemIconColour, 0xFFFFFFFFu);
    d.word(game::kOverlayBFlashPartColour, 0xFFFFFFC0u);
    d.word(game::kOverlayBBubbleColour, 0x80C0FF80u);
    for (std::uint32_t k = 0; k < 4; ++k) d.word(game::kOverlayBTrailColours + 4 * k, 0xFFC08080u);
    for (std::uint32_t k = 0; k < 5; ++k) d.word(game::kOverlayBMarkParameters + 4 * k, kTypeSixMarkColour);
    constexpr std::uint8_t kAlphaSteps[] = {255, 220, 180, 140, 100, 80, 60, 48};
    for (std::uint32_t k = 0; k < std::size(kAlphaSteps); ++k) d.byte(game::kOverlayBAlphaTable + k, kAlphaSteps[k]);
}

void floats(DataStretch& d) {
    for (std::uint32_t m = 0; m < kModels; ++m) d.f32(game::kOverlayBBubbleMaxScales + 4 * m, 2.0f);
    struct Value {
        std::uint32_t at;
        float value;
    };
    namespace g = game;
    constexpr Value kValues[] = {
        {g::kOverlayBKind1FlashTime, 0.1f},
        {g::kOverlayBKind1FirstScale, 1.0f},
        {g::kOverlayBKind1SecondScale, 0.8f},
        {g::kOverlayBKind0StepTime, 0.05f},
        {g::kOverlayBKind0FlashTime, 0.1f},
        {g::kOverlayBKind0FirstStep, 0.05f},
        {g::kOverlayBKind0PartScale, 1.0f},
        {g::kOverlayBTrailFadeStep, 0.05f},
        {g::kOverlayBTrailFadeStart, 0.5f},
        {g::kOverlayBTrailInterval, 0.05f},
        {g::kOverlayBTrailHeightKind3, 0.5f},
        {g::kOverlayBTrailHeightKind2, 0.5f},
        {g::kOverlayBTrailIntervalMany, 0.1f},
        {g::kOverlayBTrailLifeKind3, 1.0f},
        {g::kOverlayBTrailFirstDelay, 0.1f},
        {g::kOverlayBTrailStartHeightKind2, 0.5f},
        {g::kOverlayBTrailStartHeightKind3, 0.5f},
        {g::kOverlayBPartStretchLong, 1.0f},
        {g::kOverlayBPartStretchShort, 1.0f},
        {g::kOverlayBDamageScale, 0.5f},
        {g::kOverlayBBlastPushMiddle, 0.5f},
        {g::kOverlayBBlastLift, 10.0f},
        {g::kOverlayBBlastReach, 30.0f},
        {g::kOverlayBFrontAreaFactor, 0.5f},
        {g::kOverlayBFrontAreaCone, 0.5f},
        {g::kOverlayBSweepMovement, 0.01f},
        {g::kOverlayBFrontHitCone, 0.5f},
        {g::kOverlayBHomeYawRight, -0.05f},
        {g::kOverlayBHomeYawLeft, 0.05f},
        {g::kOverlayBHomePitchUp, 0.05f},
        {g::kOverlayBHomePitchDown, -0.05f},
        {g::kOverlayBHeldTilt, 0.3f},
        {g::kOverlayBKind3Drag, 0.98f},
        {g::kOverlayBAfterBlast, 0.5f},
        {g::kOverlayBAfterImpact, 0.3f},
        {g::kOverlayBKind3Bounce, 0.5f},
        {g::kOverlayBKind2Bounce, 0.5f},
        {g::kOverlayBRaisedDamage, 2.0f},
        {g::kOverlayBGrowthAge, 0.5f},
        {g::kOverlayBGrowthStep, 0.1f},
        {g::kOverlayBAimYawDown, 0.02f},
        {g::kOverlayBAimYawUp, 0.02f},
        {g::kOverlayBAimPitchStep, 0.02f},
        {g::kOverlayBEffectEndTime, 0.5f},
        {g::kOverlayBBubbleTurn, 0.1f},
        {g::kOverlayBBubbleGrowth, 0.1f},
        {g::kOverlayBBubbleGrowthTime, 0.05f},
        {g::kOverlayBBubbleSmallest, 0.5f},
        {g::kOverlayBBubbleShrink, 0.1f},
        {g::kOverlayBBubbleShrinkTime, 0.05f},
        {g::kOverlayBBubblePause, 1.0f},
        {g::kOverlayBCooldown, 0.5f},
        {g::kOverlayBKind2Timer, 3.0f},
        {g::kOverlayBKind1Cooldown, 0.1f},
        {g::kOverlayBKind1YawRange, 0.1f},
        {g::kOverlayBKind1YawOffset, 0.05f},
        {g::kOverlayBKind1PitchRange, 0.1f},
        {g::kOverlayBKind1PitchOffset, 0.05f},
        {g::kOverlayBCasingRollRange, 1.0f},
        {g::kOverlayBCasingRoll, 0.5f},
        {g::kOverlayBCasingLifeRange, 0.5f},
        {g::kOverlayBCasingThrow, 0.5f},
        {g::kOverlayBFlagIconScale, 1.0f},
        {g::kOverlayBItemIconScale, 1.0f},
        {g::kOverlayBItemIconScaleKind7, 1.0f},
        {g::kOverlayBSideIconScale, 1.0f},
        {g::kOverlayBSideIconTilt, 0.3f},
        {g::kOverlayBSideIconScaleMany, 0.7f},
        {g::kOverlayBEventScaleTwo, 0.7f},
        {g::kOverlayBEventScale, 1.0f},
        {g::kOverlayBEventFade, 0.5f},
        {g::kOverlayBEventIconTime, 3.0f},
        {g::kOverlayBEventTextTime, 3.0f},
    };
    for (const Value& v : kValues) d.f32(v.at, v.value);
}

}  // namespace

TypeSixBarPlace type_six_bar_place(std::uint32_t view_count, std::uint32_t player) {
    // One view: the bars stacked at the top; two: a bar at the top of each half; more: one at the
    // top of each quarter.
    if (view_count <= 1) return {160, 16 + 14 * static_cast<std::int32_t>(player)};
    if (view_count == 2) return {160, 16 + 110 * static_cast<std::int32_t>(player % 2)};
    return {80 + 160 * static_cast<std::int32_t>(player % 2), 16 + 110 * static_cast<std::int32_t>(player / 2)};
}

std::vector<GuestImage> type_six_main_section_data() {
    // One byte per pool; the marker pool is pool 5, its records 136 bytes. Without it the pool's
    // sixteen records were given a block of no bytes, and freeing them wrote over the heap's next
    // block header.
    constexpr std::uint32_t kMarkerPool = 5;
    constexpr std::uint8_t kMarkerRecordBytes = 136;
    GuestImage strides(game::g_instance_pool_sizes.address);
    for (std::uint32_t pool = 0; pool < game::g_instance_pool_sizes.width; ++pool)
        strides.u8(pool == kMarkerPool ? kMarkerRecordBytes : 0);
    return {strides};
}

std::vector<GuestImage> type_six_overlay_data() {
    DataStretch d;
    names(d);
    hud(d);
    colours(d);
    floats(d);
    return {d.image()};
}

void place_type_six_data(std::vector<std::uint8_t>& second_overlay) {
    for (const GuestImage& stretch : type_six_overlay_data()) {
        const std::size_t at = stretch.base() - SyntheticRom::kSecondOverlay.destination;
        if (at + stretch.bytes().size() > second_overlay.size())
            throw std::out_of_range("past the second overlay's image");
        std::copy(stretch.bytes().begin(), stretch.bytes().end(),
                  second_overlay.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

const std::vector<std::string>& type_six_object_names() {
    static const std::vector<std::string> names = {kFlagName, kPartName, kShotName, kSideName};
    return names;
}

const std::vector<std::string>& type_six_image_names() {
    static const std::vector<std::string> names = {kTypeSixBarImageName, kImageName, kTypeSixMarkImageName};
    return names;
}

}  // namespace test_support
