#pragma once
// The front-end handlers' text fixture: the real text library with the synthetic font installed
// as fonts 10, 11, 13 and 14 (each in its own resource slots, so a glyph's texture tells its
// font) and the synthetic colours. What a handler drew is read back from the library list as
// runs of glyphs: characters (from their texels), font, colour (the primitive colour in force)
// and position.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/ui/text_machine.h"

namespace frontend_handlers_test {

inline constexpr std::int32_t kHandlerFonts[] = {10, 11, 13, 14};

// One run of glyphs drawn together: one font and colour, on one line, each glyph close after
// the last.
struct TextRun {
    std::string text;
    std::int32_t x0, x1, y;  // x1: the last glyph's right column
    std::int32_t font;
    std::uint32_t colour;
};

std::ostream& operator<<(std::ostream& out, const TextRun& run);

class HandlerTextTest : public ui_test::TextTest {
protected:
    HandlerTextTest();

    // Runs the routine at `vram` with a0 a descriptor address and reads back what it drew; its v0
    // goes to result_.
    std::vector<TextRun> drawn_by(std::uint32_t vram);
    std::vector<TextRun> runs_since(std::uint32_t mark);

    // The run is centred on `centre` (the text library starts it half its width to the left).
    static bool centred_on(const TextRun& run, std::int32_t centre);

    std::uint32_t white() const;

    std::uint32_t pulse_ = 0;  // the pulsing colour as the library shows it
    std::uint32_t result_ = 0;
};

}  // namespace frontend_handlers_test
