#pragma once
// A reader of the display lists the game's rendering writes, made for the tests from the
// command encodings alone and independent of the renderer's interpreter. It runs a list as
// the microcode would, calls and branches included (a culling block is read as not culled),
// and reports every address word that points outside the memory a test allowed, every list
// that does not end, and matrix pushes and pops that do not balance.
#include <cstdint>
#include <string>
#include <vector>

namespace render_test {

struct DecodedCommand {
    std::uint32_t address;  // where the command is
    std::uint32_t w0;
    std::uint32_t w1;
    int call_depth;    // 0 in the list decoding started from
    int matrix_depth;  // pushed model-view matrices after the command
    std::uint8_t opcode() const { return static_cast<std::uint8_t>(w0 >> 24); }
};

struct DecodedList {
    std::vector<DecodedCommand> commands;  // in the order they run
    std::vector<std::string> problems;
    int most_pushed = 0;
    bool ended = false;

    // "W0W0W0W0 W1W1W1W1" for each command, in upper-case hexadecimal.
    std::vector<std::string> words() const;
    // The commands with one of these opcodes.
    std::vector<DecodedCommand> with_opcode(std::uint8_t opcode) const;
    std::size_t count(std::uint8_t opcode) const { return with_opcode(opcode).size(); }
};

class DisplayListDecoder {
public:
    explicit DisplayListDecoder(const std::uint8_t* rdram) : rdram_(rdram) {}

    // A range of guest memory that address words (and the lists themselves) may point into.
    DisplayListDecoder& allow(std::uint32_t begin, std::uint32_t bytes, std::string name);

    DecodedList decode(std::uint32_t list) const;

private:
    struct Range {
        std::uint32_t begin;
        std::uint32_t end;
        std::string name;
    };
    bool allowed(std::uint32_t address, std::uint32_t bytes) const;

    const std::uint8_t* rdram_;
    std::vector<Range> ranges_;
};

// The words of a command as the decoder prints them.
std::string command_words(std::uint32_t w0, std::uint32_t w1);

}  // namespace render_test
