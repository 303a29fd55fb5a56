#pragma once
// A writer of the sound engine's instance scripts: 8-byte commands (b0..b7 in memory order,
// the command code in b3) built from their operands, and a script laid out big-endian at a
// GuestImage's address. Only the commands the tests use have a builder; `raw` makes any other.
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support {

using ScriptCommandBytes = std::array<std::uint8_t, 8>;

// A value reference of the value commands: kind 0 is a variable (index 0..15 the instance's,
// 16..31 the shared ones), another kind a controller source by its code.
struct ScriptValue {
    std::uint8_t kind;
    std::uint8_t index;
};
inline constexpr ScriptValue instance_variable(std::uint8_t k) { return {0, k}; }
inline constexpr ScriptValue shared_variable(std::uint8_t k) { return {0, static_cast<std::uint8_t>(16 + k)}; }

namespace script {

ScriptCommandBytes raw(std::uint8_t op, std::uint8_t b0 = 0, std::uint8_t b1 = 0, std::uint8_t b2 = 0,
                       std::uint8_t b4 = 0, std::uint8_t b5 = 0, std::uint8_t b6 = 0, std::uint8_t b7 = 0);
ScriptCommandBytes end();
ScriptCommandBytes ret();
// A wait of `duration` ticks of the musical tempo (measured from the last wake), or of
// milliseconds (from the clock). 0xFFFF waits without end. `ends_on_stop` ends it on a stop
// request; `with_voice` ends it when the voice falls silent.
ScriptCommandBytes wait_ticks(std::uint16_t duration, bool ends_on_stop = false, bool with_voice = false);
ScriptCommandBytes wait_ms(std::uint16_t duration, bool ends_on_stop = false, bool with_voice = false);
// Jumps back to command `index` `count` times (0xFFFF: until the instance ends, or, with
// `until_stop`, until a stop request).
ScriptCommandBytes loop(std::uint16_t count, std::uint16_t index, bool until_stop = false);
ScriptCommandBytes call(std::uint16_t id, std::uint16_t index);
ScriptCommandBytes release_at(std::uint16_t id, std::uint16_t index);
ScriptCommandBytes release_clear();
// Shared variable `k` := `value`.
ScriptCommandBytes shared_set(std::uint8_t k, std::uint8_t value);
// Codes 96..99: destination := destination (+, -, x, /) source.
ScriptCommandBytes value_operation(std::uint8_t operation, ScriptValue destination, ScriptValue source);
// Code 100: destination := source + amount.
ScriptCommandBytes value_add(ScriptValue destination, ScriptValue source, std::int16_t amount);
ScriptCommandBytes value_set(ScriptValue destination, std::int16_t value);
// Codes 112 (equal) and 113 (less): jump to `index` when `a` compares with `b` (or not, with
// `negate`).
ScriptCommandBytes value_branch(bool less, ScriptValue a, ScriptValue b, bool negate, std::uint16_t index);
// Code 8: a child instance of script `id` from command `index`, `note_offset` semitones from
// the parent's start note, in priority group `group` with same-sound limit `limit`.
ScriptCommandBytes note_start(std::uint16_t id, std::int8_t note_offset, std::uint8_t group, std::uint8_t limit,
                              std::uint16_t index);
// Code 16: prepares the voice for sample `id`, from sample `start` (b0 = 0: as given).
ScriptCommandBytes sample_start(std::uint16_t id, std::uint32_t start = 0);
// Code 9: stops the running instances of script `id` whose note is `note_offset` semitones
// above this instance's start note.
ScriptCommandBytes notes_stop(std::uint16_t id, std::uint8_t note_offset);

}  // namespace script

// The commands, one after another from the image's current end; returns the first one's
// address.
std::uint32_t write_script(GuestImage& image, const std::vector<ScriptCommandBytes>& commands);

}  // namespace test_support
