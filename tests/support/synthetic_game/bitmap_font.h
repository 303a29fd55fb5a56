#pragma once
// Fonts in the game's format whose glyphs are the letters, digits and signs of a packaged bitmap
// font, so that the synthetic game's screens can be read; and the one its ROM holds.
#include "tests/support/synthetic_game/font_writer.h"
#include "tests/support/synthetic_game/pcf_font.h"

namespace test_support {

// Glyphs '!' to '~' of `source`, each cut to its inked columns (its advance is their number) and
// to the font's rows (ascent and descent, so that every glyph keeps its place against the
// baseline), packed on 4-bit pages of 128 x 16, two rows of glyphs a page. One pixel of character
// spacing, a space of 4, a line gap of 2 and a line spacing of 1; the kerning of 'A' after 'V'
// (1 pixel), 'o' after 'T' (1) and 'B' after '!' (3, never applied: '!' is the first glyph).
FontDescription lettered_font(const BitmapFont& source);

// The packaged font the synthetic game's glyphs are shaped from, read once.
const BitmapFont& synthetic_bitmap_font();
// The synthetic game's font, as its ROM holds it under every font number: lettered_font of
// synthetic_bitmap_font.
const FontDescription& synthetic_game_font();

}  // namespace test_support
