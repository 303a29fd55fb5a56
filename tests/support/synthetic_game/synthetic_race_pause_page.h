#pragma once
// The race's pause page and its questions as the synthetic game lays them out, in the game's own
// formats: the point the page is centred on (its title's centre and top), the descriptor templates
// of the page's groups (the pause menu's colour, the title, the entries, the quit and restart
// question, the rumble page), the title's format and the page's texts: the title and the eight
// entries (group 56), the question (message 216). The boxes the game lays round them follow from
// these and the synthetic font: the page lies inside the 320 x 220 screen, over its left, where it
// leaves the paused race's view round the player's vehicle to be seen.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::race_pause_page {

// The title's centre and top line; the entries start two title lines below it. Texts and boxes
// of the page keep within kPageHalfWidth of the centre.
inline constexpr std::int16_t kPageHalfWidth = 44;
inline constexpr std::int16_t kCentreX = 48;
inline constexpr std::int16_t kTitleTop = 40;

// Group 56: choice 0 is the page's name in its title, choices 1 to 8 the entries (resume, the
// four settings pages, the rumble page, restart, quit); the titles of the restart and the quit
// question are choices 7 and 8, the entries they answer.
inline constexpr std::uint32_t kMenuGroup = 56;
inline const std::vector<std::string> kMenuTexts = {"PAUSE",  "RESUME", "OPTIONS", "CONTROLS", "SOUND",
                                                    "SCREEN", "RUMBLE", "RESTART", "QUIT"};
inline constexpr std::uint32_t kQuestionMessage = 216;
inline constexpr const char* kQuestion = "ARE YOU SURE?";
// The title: the player's name, then the page's name; for a player whose controller is gone, the
// player's number, then the word for it. The title's box is measured with formats of its own,
// the same texts.
inline constexpr const char* kTitleFormat = "%s %s";
inline constexpr const char* kNumberedTitleFormat = "P%d %s";

std::vector<std::pair<std::uint32_t, const char*>> messages();
struct Group {
    std::uint32_t number;
    std::vector<std::string> texts;
};
std::vector<Group> groups();

// The main section's data: the centre point, the templates and the title's format.
std::vector<GuestImage> main_section_data();

}  // namespace test_support::race_pause_page
