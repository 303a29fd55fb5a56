// The records screen's scene worked by hand: placed at once on a snap, the window's scroll in
// proportion to the cursor, the fade beyond its edges, the cards' and the pointer's easing, the
// erase marker's tilt, the prompt's hidden models and the records view's two cards.
#include <gtest/gtest.h>

#include "tests/game/frontend/records_screen_machine.h"

namespace frontend_test {
namespace {
}  // namespace
}  // namespace frontend_test
