// The data the screens after a race read, in the game's own layouts: two one-descriptor
// templates naming the screens' drawing call-backs, the menu title's place, the default entrants'
// name table with its names, the time and rank formats, the generator's seed factor and the
// courses' base times. The names lie between the results tables' formats and the results pages'
// formats, a stretch of the section's data that nothing else reads.
#include "tests/support/synthetic_game/synthetic_results_screens.h"

#include <stdexcept>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/section0_data.h"
#include "game/ui/sprite_descriptors.h"

namespace test_support::results_screens {

namespace {

constexpr std::uint32_t kEntrantNameTexts = 0x80120400u;
constexpr std::uint32_t kEntrantNameSpacing = 16;
constexpr int kTracks = 19;
// The courses' names follow the entrants' names in the same stretch.
constexpr std::uint32_t kCourseNameTexts = 0x80120460u;
constexpr std::uint32_t kCourseNameSpacing = 16;
constexpr std::uint32_t kUnlockLineFormatSpacing = 8;

GuestImage text_at(std::uint32_t address, const char* text) {
    GuestImage image(address);
    for (const char* c = text; *c != 0; ++c) image.u8(static_cast<std::uint8_t>(*c));
    image.u8(0);
    return image;
}

// One descriptor of the default image at the group's origin, run every frame by `update`.
GuestImage one_descriptor_template(std::uint32_t address, std::uint32_t update) {
    GuestImage image(address);
    image.u32(0);  // the default image
    image.u16(0);  // x, y
    image.u16(0);
    image.u16(0);  // width, height
    image.u16(0);
    for (int range = 0; range < 4; ++range) image.u16(0xFFFF);
    image.u32(0);    // depth
    image.u32(255);  // alpha
    image.u32(update);
    image.u32(0);  // flags
    if (image.bytes().size() != game::sprite_template::kBytes) throw std::logic_error("a template's size");
    return image;
}

std::vector<std::string> page_names() {
    std::vector<std::string> names;
    for (int page = 0; page < kRecordsPages; ++page) names.push_back(records_page_name(page));
    return names;
}

}  // namespace

std::vector<ScreenMessage> messages() {
    return {{kMenuTitle, kMenuTitleText},
            {205, kLapFormat},
            {208, "TIME"},
            {210, "BEST"},
            {215, kNoTimeText},
            {kRecordsTitle, kRecordsTitleText},
            {kUnlockHeadings[0], kUnlockHeadingTexts[0]},
            {kUnlockHeadings[1], kUnlockHeadingTexts[1]},
            {kRecordsEverythingTitle, kRecordsEverythingText}};
}

std::string records_page_name(int page) { return "PAGE " + std::to_string(page); }

std::string course_name(int track) { return "COURSE " + std::to_string(track); }

std::vector<std::string> place_texts() { return {"CAR", "VAN", "TRUCK", "BUS", "JEEP", "BIKE"}; }

std::vector<ChoiceGroup> choice_groups() {
    return {{45, {"VIEW", "RETRY", "TRACK", "VEHICLE", "TYPE", "SERIES", "QUIT"}},
            {kRecordsRowGroup, {kRecordsRowTexts[0], kRecordsRowTexts[1], kRecordsRowTexts[2]}},
            {kRecordsHeadGroup, {kRecordsHeadTexts[0], kRecordsHeadTexts[1]}},
            {kRecordsPageGroup, page_names()},
            {54, place_texts()},
            {55, {"ST", "ND", "RD", "TH", "TH"}},
            {27, {kPageTitles[0], kPageTitles[1], kPageTitles[2]}}};
}

std::string choice_text(std::uint32_t group, std::uint32_t choice) {
    for (const ChoiceGroup& g : choice_groups())
        if (g.number == group && choice < g.texts.size()) return g.texts[choice];
    return "";
}

float base_time(int track) { return 60.0f + 5.0f * static_cast<float>(track); }

std::vector<GuestImage> main_section_data() {
    std::vector<GuestImage> data;
    GuestImage menu = one_descriptor_template(game::kPostRaceMenuTemplates, game::routine::func_80102F30);
    menu.u8(kMenuTitleX);
    menu.u8(kMenuTitleY);
    data.push_back(menu);
    data.push_back(one_descriptor_template(game::kResultsTemplate, game::routine::func_80105480));
    GuestImage names(game::kEntrantNames);
    for (std::uint32_t k = 0; k < kEntrants; ++k) {
        names.u32(kEntrantNameTexts + kEntrantNameSpacing * (k % kEntrantNames.size()));
    }
    data.push_back(names);
    for (std::uint32_t k = 0; k < kEntrantNames.size(); ++k) {
        data.push_back(text_at(kEntrantNameTexts + kEntrantNameSpacing * k, kEntrantNames[k]));
    }
    GuestImage courses(game::kUnlockNamesA);
    for (int track = 0; track < kTracks; ++track) {
        const std::uint32_t at = kCourseNameTexts + kCourseNameSpacing * static_cast<std::uint32_t>(track);
        courses.u32(at);
        data.push_back(text_at(at, course_name(track).c_str()));
    }
    data.push_back(courses);
    data.push_back(text_at(game::kRaceTableComputerName, "CPU"));
    for (std::uint32_t format : {game::kRaceTableTotalFormat, game::kRaceTableBestFormat, game::kResultsDefaultFormat,
                                 game::kResultsStoredFormat}) {
        data.push_back(text_at(format, kTimeFormat));
    }
    data.push_back(text_at(game::kRecordsRankFormat, "%d"));
    // The new-unlock panels' line formats, one for each of the five tables whose lines are
    // formatted, and the layout of the one panel a race of one player and one view shows.
    for (std::uint32_t table = 0; table < 5; ++table)
        data.push_back(text_at(game::kUnlockLineFormats + kUnlockLineFormatSpacing * table, kUnlockLineFormat));
    GuestImage panel(game::kResultsPanels);
    for (std::int16_t value : {kOneViewPanel.x, kOneViewPanel.y, kOneViewPanel.width, kOneViewPanel.height,
                               kOneViewPanel.centre_x, kOneViewPanel.centre_y})
        panel.u16(static_cast<std::uint16_t>(value));
    data.push_back(panel);
    GuestImage seed(game::kResultsSeedFactor);
    seed.f32(kSeedFactor);
    data.push_back(seed);
    return data;
}

std::vector<GuestImage> section0_data() {
    GuestImage times(game::kDefaultCourseTimes);
    for (int track = 0; track < kTracks; ++track) times.f32(base_time(track));
    // The padding the formatted output copies for a field wider than its digits ("%02d" of 5 is
    // "05"): without it a padded field ends the text where its padding starts.
    GuestImage padding(game::section0::kBlankPadding);
    for (std::uint32_t i = 0; i < game::section0::kPaddingTextLength; ++i) padding.u8(' ');
    if (padding.here() != game::section0::kZeroPadding) throw std::logic_error("the padding texts' places");
    for (std::uint32_t i = 0; i < game::section0::kPaddingTextLength; ++i) padding.u8('0');
    return {times, padding};
}

std::vector<GuestImage> with_records_screen_data(std::vector<GuestImage> records_screen) {
    GuestImage window(game::kRecordPanelDepthWindow);
    window.f32(kRecordsSteadyBound);
    window.f32(kRecordsHideBounds[1]);
    window.f32(kRecordsHideBounds[0]);
    records_screen.push_back(window);
    GuestImage head(game::kRecordHeadHideRange);
    head.f32(kRecordsHideBounds[0]);
    head.f32(kRecordsHideBounds[1]);
    head.f32(kRecordsSteadyBound);
    records_screen.push_back(head);
    records_screen.push_back(text_at(game::kRecordTimePlaceholder, kRecordsNoTime));
    records_screen.push_back(text_at(game::kRecordTimeFormat, kTimeFormat));
    return records_screen;
}

}  // namespace test_support::results_screens
