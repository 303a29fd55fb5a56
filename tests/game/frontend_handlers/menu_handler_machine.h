#pragma once
// The menu handlers' machine: the text tests' machine with the synthetic game's font in four
// variants under fonts 10 to 13 (different spacing and line heights, so a wrong font shows in
// the glyph positions), the colour table and the pulse colours of the synthetic game's data, a
// text bank written into guest memory, the main menu's entry test at its address, and a fake
// projection that places each 3D anchor where the test says.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/game/ui/text_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace handler_test {

inline constexpr std::uint32_t kDefaultPulse[2] = {0x11223344u, 0x55667788u};

// A draw of the model the tests compare against: font, colour (an index, or an RGBA word when
// `index` is -1), alpha, the position the text library is asked for and the text.
struct Draw {
    std::int32_t font;
    std::int32_t index;
    std::uint32_t rgba;
    float alpha;
    std::int32_t x, y;
    std::string text;
};

class MenuHandlerTest : public ui_test::TextTest {
protected:
    MenuHandlerTest();

    // Message n, group string (g, i) and list string (e, j) of the bound bank.
    void message(std::uint32_t n, const std::string& text);
    void group_string(std::uint32_t g, std::uint32_t i, const std::string& text);
    void list_string(std::uint32_t e, std::uint32_t j, const std::string& text);
    // Writes the bank's index and tables; call after the strings.
    void bind_text_bank();
    // Where project_point_to_screen puts the anchor at `point`.
    void project(std::uint32_t point, std::int32_t x, std::int32_t y) { projections_[point] = {x, y}; }

    // The 20.101 text state a callback starts from and must leave.
    void set_default_text_state();
    void expect_default_text_state();

    // Runs the callback at `vram` with a0 = a descriptor; its library words and v0.
    std::vector<std::string> run_callback(std::uint32_t vram, std::int32_t* result = nullptr);
    // The two lists of library words agree; on a difference, says where.
    static void expect_same_words(const std::vector<std::string>& drawn, const std::vector<std::string>& expected);
    // The words the real library appends for the model's draws, made under the same alignment.
    std::vector<std::string> model(const std::vector<Draw>& draws, std::int32_t h_align, std::int32_t v_align);

private:
    std::map<std::uint32_t, std::string> messages_;
    std::map<std::uint32_t, std::map<std::uint32_t, std::string>> groups_;
    std::map<std::uint32_t, std::map<std::uint32_t, std::string>> lists_;
    std::map<std::uint32_t, std::pair<std::int32_t, std::int32_t>> projections_;
    std::unique_ptr<test_support::FakeGuestFunction> projection_;
    std::uint32_t next_model_text_ = 0;
};

}  // namespace handler_test
