#pragma once
// The save panels' machine: the text tests' machine (the real text library, fonts of the tests'
// font writer, the library list read back through the decoder) with the panels and the save
// lists' queries registered, a fabricated text bank, preview records whose positions are their
// screen points (the projection is a recording fake that passes x and y through), and recording
// fakes of the depth curve and the box placement. Colour changes are logged before the real
// routine runs, so a test sees which colour each text took.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/ui/text_machine.h"

namespace frontend_handlers_test {

inline constexpr std::uint32_t kTextBank = 0x80290000u;  // messages, groups and their strings
inline constexpr std::uint32_t kNotes = 0x80298000u;     // fabricated save entries
inline constexpr std::uint32_t kCharacters = 0x8029C000u;

class SavePanelTest : public ui_test::TextTest {
protected:
    SavePanelTest();

    // Message n of the text bank becomes `text`.
    void set_message(std::uint32_t n, const std::string& text);
    // Group string (g, i).
    void set_group_string(std::uint32_t group, std::uint32_t index, const std::string& text);

    void set_players(std::int32_t count);
    void set_state(std::int32_t p, std::int32_t state);
    // Panel layout [count - 1][p].
    void set_layout(std::int32_t count, std::int32_t p, std::int32_t top, std::int32_t width, std::int32_t height,
                    std::int32_t centre);
    // Preview record m of player p at screen point (x, y), depth z, key and alpha.
    void place_record(std::int32_t p, std::uint32_t m, float x, float y, float z, float key = 0.0f,
                      std::uint8_t alpha = 255, std::uint32_t kind = 0);
    // An open save entry on `port` named `name`, appended to the list; its cell.
    std::uint32_t add_note(std::int32_t port, const std::string& name);

    // Runs the descriptor callback; v0.
    std::uint32_t run_callback();
    // The glyphs a reference draw of `text` centred on x at y (alignment (0, 3)) makes.
    std::vector<ui_test::GlyphRect> centred_reference(const std::string& text, std::int32_t x, std::int32_t y);

    // Lines of the call log starting with `prefix`.
    std::vector<std::string> logged(const std::string& prefix);

    std::uint32_t next_string_ = kTextBank + 0x1000;

private:
    std::uint32_t notes_ = 0;
};

}  // namespace frontend_handlers_test
