// Instance scripts for the sound engine's tests, command by command.
#include "tests/support/synthetic_game/sound_script_writer.h"

namespace test_support {

namespace script {

namespace {

constexpr std::uint8_t kEnd = 0;
constexpr std::uint8_t kReturn = 1;
constexpr std::uint8_t kWait = 4;
constexpr std::uint8_t kLoop = 5;
constexpr std::uint8_t kCall = 6;
constexpr std::uint8_t kNoteStart = 8;
constexpr std::uint8_t kNotesStop = 9;
constexpr std::uint8_t kSampleStart = 16;
constexpr std::uint8_t kReleaseSet = 40;
constexpr std::uint8_t kReleaseClear = 41;
constexpr std::uint8_t kSharedSet = 50;
// The first of four consecutive codes, 96 to 99; value_operation adds the operation number to it.
constexpr std::uint8_t kValueOperation = 96;
constexpr std::uint8_t kValueAdd = 100;
constexpr std::uint8_t kValueSet = 101;
// The base of two codes: 112 compares for equality, and value_branch adds 1 for less.
constexpr std::uint8_t kValueBranch = 112;

std::uint8_t high(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
std::uint8_t low(std::uint16_t v) { return static_cast<std::uint8_t>(v); }

// The unit is a flag in b6, so both public waits share one command code. A plain wait of 500 ms
// (0x01F4) becomes 00 00 00 04 01 F4 01 00.
ScriptCommandBytes wait(std::uint16_t duration, bool in_ms, bool ends_on_stop, bool with_voice) {
    return raw(kWait, with_voice ? 1 : 0, 0, ends_on_stop ? 1 : 0, high(duration), low(duration), in_ms ? 1 : 0, 0);
}

}  // namespace

// The code comes first among the parameters but fourth in memory, and there is no b3 parameter:
// the fifth argument is b4, not b3.
ScriptCommandBytes raw(std::uint8_t op, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b4,
                       std::uint8_t b5, std::uint8_t b6, std::uint8_t b7) {
    return {b0, b1, b2, op, b4, b5, b6, b7};
}

ScriptCommandBytes end() { return raw(kEnd); }
ScriptCommandBytes ret() { return raw(kReturn, 0, 0, 1); }
ScriptCommandBytes wait_ticks(std::uint16_t duration, bool ends_on_stop, bool with_voice) {
    return wait(duration, false, ends_on_stop, with_voice);
}
ScriptCommandBytes wait_ms(std::uint16_t duration, bool ends_on_stop, bool with_voice) {
    return wait(duration, true, ends_on_stop, with_voice);
}
ScriptCommandBytes loop(std::uint16_t count, std::uint16_t index, bool until_stop) {
    return raw(kLoop, 0, 0, until_stop ? 1 : 0, high(count), low(count), high(index), low(index));
}
ScriptCommandBytes call(std::uint16_t id, std::uint16_t index) {
    return raw(kCall, high(id), low(id), 0, 0, 0, high(index), low(index));
}
ScriptCommandBytes release_at(std::uint16_t id, std::uint16_t index) {
    return raw(kReleaseSet, high(id), low(id), 0, 0, 0, high(index), low(index));
}
ScriptCommandBytes release_clear() { return raw(kReleaseClear); }
// The operands are stored in reverse, value in b1 and variable in b2. `k` is stored without the 16
// that shared_variable adds: shared_set(3, 7) writes 3 in b2, while shared_variable(3) has index
// 19.
ScriptCommandBytes shared_set(std::uint8_t k, std::uint8_t value) { return raw(kSharedSet, 0, value, k); }
// `operation` must be 0 to 3, as 4 would produce the code of value_add. The source is split around
// the command, its kind in b0 and its index in b7.
ScriptCommandBytes value_operation(std::uint8_t operation, ScriptValue destination, ScriptValue source) {
    return raw(static_cast<std::uint8_t>(kValueOperation + operation), source.kind, destination.index, destination.kind,
               0, 0, 0, source.index);
}
// The amount sits in b5 and b6, because b7 holds the source's index. Converting to unsigned first
// keeps the two's complement bits: -2 is stored as FF FE.
ScriptCommandBytes value_add(ScriptValue destination, ScriptValue source, std::int16_t amount) {
    const auto a = static_cast<std::uint16_t>(amount);
    return raw(kValueAdd, source.kind, destination.index, destination.kind, 0, high(a), low(a), source.index);
}
// With no source to store, the value takes b6 and b7, one byte later than the amount in value_add.
ScriptCommandBytes value_set(ScriptValue destination, std::int16_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    return raw(kValueSet, 0, destination.index, destination.kind, 0, 0, high(v), low(v));
}
// `a` takes the bytes a destination has in the other value commands, and `b` those of a source.
// Setting both `less` and `negate` jumps when `a` is greater than or equal to `b`.
ScriptCommandBytes value_branch(bool less, ScriptValue a, ScriptValue b, bool negate, std::uint16_t index) {
    return raw(static_cast<std::uint8_t>(kValueBranch + (less ? 1 : 0)), b.kind, a.index, a.kind, high(index),
               low(index), negate ? 1 : 0, b.index);
}
// The limit goes before the group in memory (b4, then b5), the reverse of the parameters. A
// negative offset is stored as its two's complement byte, so -12 becomes 0xF4.
ScriptCommandBytes note_start(std::uint16_t id, std::int8_t note_offset, std::uint8_t group, std::uint8_t limit,
                              std::uint16_t index) {
    return raw(kNoteStart, high(id), low(id), static_cast<std::uint8_t>(note_offset), limit, group, high(index),
               low(index));
}
ScriptCommandBytes notes_stop(std::uint16_t id, std::uint8_t note_offset) {
    return raw(kNotesStop, high(id), low(id), note_offset);
}

// The id lies in b1 and b2 here, one byte later than in the other commands that take one, since b0
// is kept at 0. The start fills b4 to b7, high byte first.
ScriptCommandBytes sample_start(std::uint16_t id, std::uint32_t start) {
    return raw(kSampleStart, 0, high(id), low(id), static_cast<std::uint8_t>(start >> 24),
               static_cast<std::uint8_t>(start >> 16), static_cast<std::uint8_t>(start >> 8),
               static_cast<std::uint8_t>(start));
}

}  // namespace script

// Command n lies 8 * n bytes after the returned address. No end command is added, so the list has
// to bring its own, and command indexes are stored as given: inserting a command ahead of a jump
// target means adjusting them. An empty list writes nothing and returns the image's current end.
std::uint32_t write_script(GuestImage& image, const std::vector<ScriptCommandBytes>& commands) {
    const std::uint32_t first = image.here();
    for (const ScriptCommandBytes& command : commands) image.bytes(command);
    return first;
}

}  // namespace test_support
