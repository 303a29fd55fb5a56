// Each of the page's groups is one template of no size. The groups that draw texts have no image:
// such a descriptor holds its routine, which the sprites' drawing calls with the descriptor (its
// word 4) every frame to draw the group's texts with the text library over the boxes the race
// state machine lays out. The pause menu's own group sets the page's colour once: its routine is
// an update routine, which writes the pause menu's colour record into word 4, a descriptor's colour
// record when it has an image. Its template therefore names the default image (a colour and no
// picture): were it a holder of no image, the drawing would call the routine next with the colour
// record in place of a descriptor, which it would treat as one, publishing whatever lies there
// into some sprite slot every frame from the first pause on.
#include "tests/support/synthetic_game/synthetic_race_pause_page.h"

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/sprite_descriptors.h"
#include "tests/support/synthetic_game/synthetic_race_views.h"

namespace test_support::race_pause_page {

namespace {

constexpr std::uint32_t kNoImage = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultImage = 0;

GuestImage one_template(std::uint32_t at, std::uint32_t routine, std::uint32_t image = kNoImage) {
    GuestImage templates(at);
    race_views::append_template(templates, image, 0, 0, routine, 0);
    return templates;
}

}  // namespace

std::vector<std::pair<std::uint32_t, const char*>> messages() { return {{kQuestionMessage, kQuestion}}; }

std::vector<Group> groups() { return {{kMenuGroup, kMenuTexts}}; }

std::vector<GuestImage> main_section_data() {
    namespace r = game::routine;
    std::vector<GuestImage> data;
    GuestImage centre(game::g_race_title_pos.address);
    centre.u16(static_cast<std::uint16_t>(kCentreX));
    centre.u16(static_cast<std::uint16_t>(kTitleTop));
    data.push_back(centre);
    data.push_back(one_template(game::kPauseMenuTemplates, r::pause_menu_colour_set_once, kDefaultImage));
    data.push_back(one_template(game::kRacePageFrameTemplates, r::race_menu_title_draw));
    data.push_back(one_template(game::kPauseMenuItemTemplates, r::pause_menu_items_draw));
    data.push_back(one_template(game::kRaceConfirmTemplates, r::quit_confirm_draw));
    data.push_back(one_template(game::kRaceMessageTemplates, r::rumble_status_page_draw));
    const std::pair<std::uint32_t, const char*> formats[] = {{game::kRaceMenuNameFormat, kTitleFormat},
                                                             {game::kRaceTitleFormat, kTitleFormat},
                                                             {game::kRaceMenuNumberedFormat, kNumberedTitleFormat},
                                                             {game::kRaceTitleNumberedFormat, kNumberedTitleFormat}};
    for (const auto& [at, text] : formats) {
        GuestImage format(at);
        for (const char* c = text; *c != 0; ++c) format.u8(static_cast<std::uint8_t>(*c));
        format.u8(0);
        data.push_back(format);
    }
    return data;
}

}  // namespace test_support::race_pause_page
