// The tests' own reader of display lists. Address words are direct (a cached or uncached
// segment address of guest RAM) or segmented (segment number in the top byte, resolved
// through the segment table that G_MOVEWORD sets). Matrix commands carry their push flag
// inverted in the parameter byte; a pop takes w1 / 64 matrices.
#include "tests/game/render/display_list_decoder.h"

#include <array>
#include <cstdio>

#include "runtime/base/guest_memory.h"

namespace render_test {

namespace {

// Bounds the commands run, so a list that branches back to itself is reported instead of hanging
// the test.
constexpr int kStepBudget = 200000;
constexpr int kMostCalls = 16;

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

}  // namespace

std::string command_words(std::uint32_t w0, std::uint32_t w1) { return hex(w0) + " " + hex(w1); }

std::vector<std::string> DecodedList::words() const {
    std::vector<std::string> out;
    for (const DecodedCommand& c : commands) out.push_back(command_words(c.w0, c.w1));
    return out;
}

std::vector<DecodedCommand> DecodedList::with_opcode(std::uint8_t opcode) const {
    std::vector<DecodedCommand> out;
    for (const DecodedCommand& c : commands) {
        if (c.opcode() == opcode) out.push_back(c);
    }
    return out;
}

DisplayListDecoder& DisplayListDecoder::allow(std::uint32_t begin, std::uint32_t bytes, std::string name) {
    ranges_.push_back({begin, begin + bytes, std::move(name)});
    return *this;
}

// The whole span must lie in guest RAM and inside one range. Adjacent ranges are not joined, so
// data that crosses from one into the next is refused.
bool DisplayListDecoder::allowed(std::uint32_t address, std::uint32_t bytes) const {
    if (address < runtime::kGuestMemoryBase || address + bytes > runtime::kGuestMemoryBase + runtime::kGuestRamSize) {
        return false;
    }
    for (const Range& r : ranges_) {
        if (address >= r.begin && address + bytes <= r.end) return true;
    }
    return false;
}

DecodedList DisplayListDecoder::decode(std::uint32_t list) const {
    DecodedList out;
    // Unset segments are zero, so 0x05000000 resolves to the start of guest RAM and is reported
    // unless a test allows that memory.
    std::array<std::uint32_t, 16> segments{};
    struct Call {
        std::uint32_t return_to;
        int matrix_depth;
    };
    std::vector<Call> calls;
    int depth = 0;
    std::uint32_t pc = list;
    const auto problem = [&](const std::string& what, std::uint32_t at) {
        out.problems.push_back(what + " at " + hex(at));
    };
    const auto resolve = [&](std::uint32_t word) {
        // Cached and uncached forms become one address: 0xA0200000 gives 0x80200000. With segment
        // 6 set to 0x00210000, the word 0x06000040 gives 0x80210040.
        if (word >= 0x80000000u) return 0x80000000u | (word & 0x1FFFFFFFu);
        const std::uint32_t segment = (word >> 24) & 0xFu;
        return 0x80000000u | ((segments[segment] + (word & 0xFFFFFFu)) & 0x1FFFFFFFu);
    };
    const auto check = [&](std::uint32_t word, std::uint32_t bytes, const char* what, std::uint32_t at) {
        const std::uint32_t address = resolve(word);
        // A bad address is recorded but still returned, so one list can report several problems. A
        // bad jump target then stops decoding at the next fetch.
        if (!allowed(address, bytes)) problem(std::string(what) + " " + hex(word) + " outside the allowed memory", at);
        return address;
    };

    for (int step = 0; step < kStepBudget; ++step) {
        if (!allowed(pc, 8)) {
            problem("display list runs outside the allowed memory", pc);
            return out;
        }
        const std::uint32_t w0 = runtime::mem_u32(rdram_, pc);
        const std::uint32_t w1 = runtime::mem_u32(rdram_, pc + 4);
        const std::uint32_t here = pc;
        pc += 8;
        const std::uint8_t op = static_cast<std::uint8_t>(w0 >> 24);
        switch (op) {
            case 0x01:
                // The vertex count is in bits 12 to 19, at 16 bytes each: 0x01004008 loads 4
                // vertices and needs 64 bytes.
                check(w1, 16u * ((w0 >> 12) & 0xFFu), "vertex address", here);
                break;
            case 0xDA: {
                check(w1, 64, "matrix address", here);
                // Undoes the inverted push bit: a low byte of 0x02 becomes 3 and pushes, 0x03
                // becomes 2 and does not. Projection matrices are left out of the depth.
                const std::uint32_t params = (w0 & 0xFFu) ^ 1u;
                const bool push = (params & 1u) != 0;
                const bool projection = (params & 4u) != 0;
                if (push && !projection) ++depth;
                if (depth > out.most_pushed) out.most_pushed = depth;
                break;
            }
            case 0xD8:
                depth -= static_cast<int>(w1 / 64);
                if (depth < 0) {
                    problem("matrix pop without a push", here);
                    // Starting again from zero keeps one extra pop from making later balanced
                    // pairs look wrong.
                    depth = 0;
                }
                break;
            case 0xDC:
                check(w1, ((w0 >> 19) & 0x1Fu) * 8 + 8, "memory address", here);
                break;
            case 0xDB:
                // The low half is a byte offset into a table of words, so 0x18 selects segment 6.
                if (((w0 >> 16) & 0xFFu) == 0x06) segments[((w0 & 0xFFFFu) / 4) & 0xFu] = w1 & 0x1FFFFFFFu;
                break;
            case 0xFD:
                check(w1, 8, "image address", here);
                break;
            case 0xFF:
                // Setting the top bit makes the word direct, so it is not looked up as segment 0.
                check(w1 | 0x80000000u, 8, "colour image", here);
                break;
            default:
                break;
        }
        // Recorded after the matrix depth has changed but before a call is entered or left, so a
        // call carries its caller's depth and an end that of the list it closes.
        out.commands.push_back({here, w0, w1, static_cast<int>(calls.size()), depth});
        if (op == 0xDE) {
            if (w1 == 0) {
                problem("branch to an unpatched address", here);
                return out;
            }
            const std::uint32_t target = check(w1, 8, "list address", here);
            // Zero here is a call, which saves the already advanced pc. A branch saves nothing, so
            // an end reached through it returns to the enclosing caller.
            if (((w0 >> 16) & 0xFFu) == 0) {
                if (calls.size() >= kMostCalls) {
                    problem("calls nest too deep", here);
                    return out;
                }
                calls.push_back({pc, depth});
            }
            pc = target;
        } else if (op == 0xDF) {
            if (calls.empty()) {
                out.ended = true;
                if (depth != 0) problem(std::to_string(depth) + " matrix pushes left without a pop", here);
                return out;
            }
            // The depth is reported but not restored, so a push left by a called list also counts
            // when the outer list ends.
            if (calls.back().matrix_depth != depth) problem("a called list leaves the matrix stack changed", here);
            pc = calls.back().return_to;
            calls.pop_back();
        }
    }
    problem("display list does not end", pc);
    return out;
}

}  // namespace render_test
