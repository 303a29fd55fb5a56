#pragma once
// What the synthetic game gives the vehicle set-up's part previews, the pieces that ride on the
// single player's vehicle while a part item is under the cursor: a part kind per piece slot, each
// kind's name format and the anchor's name, all naming the wheels' object every vehicle model
// brings (the least a model loaded for the set-up holds), and the two light sets, grey ambient
// and one white light for the normal set, a brighter ambient for the highlighted one.
#include <cstdint>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::vehicle_parts {

// The part kind of each of the eleven piece slots: two body pieces, four wheel pieces of kind 2,
// four of kind 3 and a trim piece.
inline constexpr std::int16_t kSlotKinds[11] = {0, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4};
// The object the anchor and every piece are made of, whatever the variant.
inline constexpr const char* kPieceName = "WHEEL";

// Writes the name formats, the slot kinds and the light sets into the vehicle set-up's state
// stretch, which holds zeros there.
void patch_part_tables(GuestImage& state);
// The anchor's name, which the name formats point at too.
GuestImage anchor_name();

}  // namespace test_support::vehicle_parts
